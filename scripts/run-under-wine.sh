#!/usr/bin/env bash
# Runs a Windows console program under wine, headless, in a private prefix inside build/
# (created on the first run, about half a minute; later starts take seconds).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}"
export WINEDEBUG=-all
# No prompts to install wine's .NET and HTML engines, which a console program never uses.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The Windows build's tests name their helpers by Linux path, which wine resolves on drive Z:.
cd "$root"
exec wine "$@"
