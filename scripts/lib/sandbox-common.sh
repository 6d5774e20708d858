# What the sandbox's service scripts (local-kafka.sh, sandbox/cluster.sh, local-schema-registry.sh) share.
# Sourced; defines functions only.

# The JDK's own tools: JAVA_HOME's when it has them, else the PATH's.
jdk_tool() {
  if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/$1" ]; then echo "$JAVA_HOME/bin/$1"; else command -v "$1"; fi
}

java_bin() {
  jdk_tool java
}

port_open() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# resolve_broker_jars ROOT LIBS WHO: the broker's jars (scripts/sandbox/pom.xml's runtime dependencies) copied
# into LIBS by Maven, again only when that pom changed since; WHO names the caller in the line it prints.
resolve_broker_jars() {
  local root="$1" libs="$2" who="$3" stamp="$2/.resolved"
  if [ -f "$stamp" ] && [ "$stamp" -nt "$root/scripts/sandbox/pom.xml" ]; then return; fi
  echo "$who: resolving the broker's jars with Maven"
  rm -rf "$libs"
  mvn -B -q -f "$root/scripts/sandbox/pom.xml" dependency:copy-dependencies \
    -DoutputDirectory="$libs" -DincludeScope=runtime
  touch "$stamp"
}
