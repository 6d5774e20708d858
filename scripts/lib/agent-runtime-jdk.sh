# Which JDK the agent's runtime is linked from, shared by the staging script and the test run (which starts
# the agent's tests on that same Java). Sourced; defines functions only.

# The release number of the JDK at $1 (17, 25, ...).
jdk_feature() {
  sed -n 's/^JAVA_VERSION="\([0-9]*\).*/\1/p' "$1/release"
}

# The release number of the JDK at $1 when it can link a runtime (jlink, jdeps, a release file); else nothing.
linking_jdk_feature() {
  if [ -x "$1/bin/jlink" ] && [ -x "$1/bin/jdeps" ] && [ -f "$1/release" ]; then jdk_feature "$1"; fi
}

# The JDK named by ORVEK_AGENT_RUNTIME_JDK (a packager's choice, or a test of one path); else the newest
# JDK of release 25 or later under /usr/lib/jvm (Debian's place; a Temurin JDK beside the build's), else the
# JDK whose javac builds the agent. From 25 on, the runtime's archive can hold the agent's classes already
# loaded and linked, which starts the agent sooner than Java 17's archive of parsed classes. The agent is
# built for Java 17 and runs on either.
agent_runtime_jdk() {
  local best="" best_feature=24 home feature
  if [ -n "${ORVEK_AGENT_RUNTIME_JDK:-}" ]; then
    home="${ORVEK_AGENT_RUNTIME_JDK%/}"
    feature="$(linking_jdk_feature "$home")"
    if [ -z "$feature" ] || [ "$feature" -lt 17 ]; then
      echo "ORVEK_AGENT_RUNTIME_JDK=$ORVEK_AGENT_RUNTIME_JDK is not a JDK of release 17 or later with jlink and jdeps" >&2
      return 1
    fi
    echo "$home"
    return
  fi
  for home in /usr/lib/jvm/*/; do
    home="${home%/}"
    feature="$(linking_jdk_feature "$home")"
    if [ -n "$feature" ] && [ "$feature" -gt "$best_feature" ]; then
      best="$home" best_feature="$feature"
    fi
  done
  if [ -n "$best" ]; then echo "$best"; else dirname "$(dirname "$(readlink -f "$(command -v javac)")")"; fi
}
