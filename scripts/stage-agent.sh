#!/usr/bin/env bash
# Stages the agent next to the host executable: build/orvek/agent/orvek-agent.jar and a jlink runtime with only the modules it needs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jar="$root/backend/agent/build/libs/orvek-agent.jar"
bundle="$root/build/orvek/agent"
runtime="$bundle/runtime"
# Class-data sharing: the classes one training start loaded (from Java 25 on, also linked), mapped by
# every later start instead of loaded again. Kept as the runtime's default archive, which the JVM finds
# beside itself wherever the bundle is moved. The JVM checks the class path recorded in it literally (or as
# the same file), so it names the jar relative to its folder, the folder the host starts the agent in.
# Java 25.0.3 leaves the jar itself unchecked (JDK-8377932, mended in 25.0.4): the archive is made anew here
# whenever the jar changes, and the packages carry the two together.
archive="$runtime/lib/server/classes.jsa"
# shellcheck source=lib/agent-runtime-jdk.sh
. "$root/scripts/lib/agent-runtime-jdk.sh"
# shellcheck source=lib/agent-listening.sh
. "$root/scripts/lib/agent-listening.sh"
jdk="$(agent_runtime_jdk)"
feature="$(jdk_feature "$jdk")"

if [ ! -f "$jar" ]; then
  echo "stage-agent: $jar is missing; run 'make agent' first" >&2
  exit 1
fi

mkdir -p "$bundle"
# Copied only when it changed: the class archive is valid for exactly this file and its time stamp.
cmp -s "$jar" "$bundle/orvek-agent.jar" || install -m 0644 "$jar" "$bundle/orvek-agent.jar"

# SQLite's native library for this machine, in native/ beside the jar: the agent loads it from there
# instead of copying it out of the jar on every start. Taken from this very jar, so the two always match.
stage_sqlite_library() {
  local arch unpacked library
  case "$(uname -m)" in
    x86_64) arch=x86_64 ;;
    aarch64) arch=aarch64 ;;
    *) rm -rf "$bundle/native"; return ;;
  esac
  unpacked="$(mktemp -d)"
  library="$unpacked/org/sqlite/native/Linux/$arch/libsqlitejdbc.so"
  (cd "$unpacked" && "$jdk/bin/jar" xf "$bundle/orvek-agent.jar" "org/sqlite/native/Linux/$arch/libsqlitejdbc.so")
  if [ -f "$library" ]; then
    cmp -s "$library" "$bundle/native/libsqlitejdbc.so" || install -D -m 0644 "$library" "$bundle/native/libsqlitejdbc.so"
  else
    rm -rf "$bundle/native"
  fi
  rm -rf "$unpacked"
}
stage_sqlite_library

# A training start, and the archive made of what it loaded: Java 25 writes it as the start exits; Java 17
# lists the classes, and a second run dumps the archive from the list.
train_class_archive() {
  local data port="" record
  data="$(mktemp -d)"
  # The training start must not map the archive it replaces.
  rm -f "$archive"
  if ((feature >= 25)); then
    record=(-XX:AOTCacheOutput="$data/classes.jsa")
  else
    record=(-Xshare:off -XX:DumpLoadedClassList="$data/classes.list")
  fi
  (cd "$bundle" && ORVEK_AGENT_PORT=0 ORVEK_AGENT_DATA_DIR="$data" exec "$runtime/bin/java" "${record[@]}" \
    -jar orvek-agent.jar >"$data/agent.log" 2>&1) &
  local pid=$!
  port="$(agent_listening_port "$data/agent.log" "$pid")"
  if [ -n "$port" ]; then
    # The calls the interface makes first, so their classes are in the archive too.
    curl -fs -o /dev/null "http://127.0.0.1:$port/actuator/health" || true
    curl -fs -o /dev/null "http://127.0.0.1:$port/api/v1/clusters?page=0&size=100" || true
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  if [ -n "$port" ] && dump_class_archive "$data"; then
    echo "stage-agent: class archive recorded"
  else
    rm -f "$archive"
    echo "stage-agent: no class archive; the agent starts without one" >&2
    tail -5 "$data/dump.log" "$data/agent.log" >&2 2>/dev/null || true
  fi
  rm -rf "$data"
}

# The archive from the training start's record in $1, in the runtime.
dump_class_archive() {
  if ((feature >= 25)); then
    [ -s "$1/classes.jsa" ] && mv "$1/classes.jsa" "$archive"
  else
    # The dump warns about each listed class it leaves out (proxies, JFR events); only failure matters.
    [ -s "$1/classes.list" ] &&
      (cd "$bundle" && "$runtime/bin/java" -Xshare:dump -XX:SharedClassListFile="$1/classes.list" \
        -XX:SharedArchiveFile="$archive" -cp orvek-agent.jar >"$1/dump.log" 2>&1)
  fi
}

# Rebuild the runtime only when the jar, the JDK or how this script links it changed since the last one was made.
stamp="$runtime/.built-from"
jar_sum="$( (cat "$jar" "${BASH_SOURCE[0]}" "$jdk/release" && echo "$jdk") | sha256sum | cut -d' ' -f1)"
if [ -x "$runtime/bin/java" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$jar_sum" ]; then
  if [ ! -f "$archive" ] || [ "$bundle/orvek-agent.jar" -nt "$archive" ]; then
    train_class_archive
  fi
  echo "stage-agent: runtime up to date"
  exit 0
fi

modules="$("$jdk/bin/jdeps" --ignore-missing-deps --multi-release "$feature" --print-module-deps "$jar")"
# Loaded through service lookup or reflection, which jdeps cannot see: EC ciphers for TLS,
# JMX for the Kafka client's metrics, Unsafe for compression codecs, DNS for bootstrap lookups.
modules="$(echo "$modules,jdk.crypto.ec,java.management,jdk.unsupported,jdk.naming.dns" | tr , '\n' | sort -u | paste -sd,)"
echo "stage-agent: linking a runtime with $modules"
# Also the separate archive file that bundles staged before this layout carried.
rm -rf "$runtime" "$bundle/orvek-agent.jsa"
# The agent's memory options, linked into the runtime so that every way of starting it (the host, the
# scripts, the bench, a moved or installed bundle) gets the same ones: a heap ceiling (the bench's runs
# hold about 20 MB after a collection; a live tail's buffer at most 8 MB) instead of a quarter of the
# machine, a marking stack that starts small (its default commits 32 MB), and, when idle, a collection
# every few seconds that returns the unused heap, and a trim of the C heap's free pages. The heap's own
# sizing stays the collector's: tighter free ratios or pause-time shares made browsing 1.3-1.5x slower.
# The compilers wait for four times the usual number of calls before they compile a method: at start
# they took almost half of the processor time to the first health answer, compiling code that runs a few
# hundred times and never again (0.60 s of CPU to first health, 0.45 s with it); browsing and searching
# stay as fast, their code being called far more often than that (ten times the calls made browsing ~10 % slower).
runtime_options=(
  -XX:+UseG1GC -Xms16m -Xmx256m -XX:MarkStackSize=262144 -XX:G1PeriodicGCInterval=10000
  -XX:TrimNativeHeapInterval=10000 -XX:ReservedCodeCacheSize=64m -XX:CompileThresholdScaling=4
)
# The runtime maps its default archive on every start; one that does not fit is skipped without a word.
# Java 21 renamed the compression levels; zip-6 is the old level 2.
if ((feature >= 21)); then compress=zip-6; else compress=2; fi
"$jdk/bin/jlink" --add-modules "$modules" --strip-debug --no-header-files --no-man-pages \
  --compress="$compress" --add-options="${runtime_options[*]}" --output "$runtime"
echo "$jar_sum" > "$stamp"
"$runtime/bin/java" -version
train_class_archive
