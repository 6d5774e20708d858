#!/usr/bin/env bash
# run-tests.sh in a checkout where builds are missing: it fails at once, names each unbuilt suite and
# starts nothing (no broker, no suite).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
checkout="$(mktemp -d)"
trap 'rm -rf "$checkout"' EXIT
# No local-kafka.sh in the copy: a run that got as far as starting the sandbox would say so.
install -D "$root/scripts/run-tests.sh" "$checkout/scripts/run-tests.sh"

failures=0
# expect <case> <suites that must be named> -- <suites that must not be>
expect() {
  local case="$1" output code=0
  shift
  output="$("$checkout/scripts/run-tests.sh" 2>&1)" || code=$?
  local named=true suite
  if ((code == 0)); then
    echo "run-tests.test: $case: exited 0"; failures=$((failures + 1)); return
  fi
  if grep -q "local-kafka\|===.*passed" <<<"$output"; then
    echo "run-tests.test: $case: started something before failing:"; echo "$output"; failures=$((failures + 1)); return
  fi
  for suite in "$@"; do
    if [ "$suite" = -- ]; then named=false; continue; fi
    if $named && ! grep -q "^=== $suite cannot run" <<<"$output"; then
      echo "run-tests.test: $case: $suite is not named:"; echo "$output"; failures=$((failures + 1))
    elif ! $named && grep -q "^=== $suite cannot run" <<<"$output"; then
      echo "run-tests.test: $case: $suite is named though built:"; echo "$output"; failures=$((failures + 1))
    fi
  done
}

expect "nothing built" scripts sandbox sandbox-faults host host-windows package agent-faults interface-unit interface-e2e
mkdir -p "$checkout/build/host" && touch "$checkout/build/host/CTestTestfile.cmake"
expect "only the host built" scripts sandbox sandbox-faults host-windows package agent-faults interface-unit interface-e2e -- host

if ((failures)); then exit 1; fi
echo "run-tests.test: a missing build fails the run and names its suite"
