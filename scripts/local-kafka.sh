#!/usr/bin/env bash
# Runs a one-node Kafka broker (KRaft) on loopback with PLAINTEXT, SASL, SSL, SASL_SSL and mutual-TLS listeners for development and tests.
set -euo pipefail

# ORVEK_SANDBOX_BROKERS=3 runs the three-node cluster instead (scripts/sandbox/cluster.sh).
case "${ORVEK_SANDBOX_BROKERS:-1}" in
  1) ;;
  3) exec "$(dirname "${BASH_SOURCE[0]}")/sandbox/cluster.sh" "$@" ;;
  *) echo "local-kafka: ORVEK_SANDBOX_BROKERS must be 1 or 3" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A second broker (fault tests stop theirs) takes its own folder and ports.
state="${ORVEK_SANDBOX_DIR:-$root/build/sandbox}"
libs="$state/libs"
ssl="$state/ssl"
pid_file="$state/broker.pid"
log_file="$state/broker.log"
out_file="$state/broker.out"

# Test fixtures, not product secrets: the only place these values are defined.
plaintext_port="${ORVEK_SANDBOX_PLAINTEXT_PORT:-9092}"
sasl_port="${ORVEK_SANDBOX_SASL_PORT:-9093}"
ssl_port="${ORVEK_SANDBOX_SSL_PORT:-9094}"
controller_port="${ORVEK_SANDBOX_CONTROLLER_PORT:-9095}"
sasl_ssl_port="${ORVEK_SANDBOX_SASL_SSL_PORT:-9096}"
mtls_port="${ORVEK_SANDBOX_MTLS_PORT:-9097}"
plain_user=orvek
plain_password=orvek-secret
scram_user=orvek-scram
scram_password=orvek-scram-secret
truststore_password=orvek-trust
keystore_password=orvek-keystore
client_keystore_password=orvek-client

source "$root/scripts/lib/sandbox-common.sh"

is_running() {
  [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null
}

all_ports_open() {
  local port
  for port in "$plaintext_port" "$sasl_port" "$ssl_port" "$sasl_ssl_port" "$mtls_port"; do
    port_open "$port" || return 1
  done
}

# Open ports prove little: out of file handles, the broker keeps its listeners but answers nothing.
# Prints the probe's verdict; bounded in case the JVM itself hangs.
broker_answers() {
  timeout 20 "$(java_bin)" -cp "$libs/*" "$root/scripts/sandbox/BrokerProbe.java" "127.0.0.1:$plaintext_port" 2>&1
}

# Faults after which the broker does not recover by waiting, in the words of its log.
fatal_patterns=('Too many open files' 'Address already in use' 'No space left on device' 'OutOfMemoryError'
  'Map failed' 'all log dirs')

# The last line of its logs naming a fault the broker does not recover from by waiting.
known_cause() {
  local pattern line
  for pattern in "${fatal_patterns[@]}"; do
    line="$(grep -h -F -- "$pattern" "$log_file" "$out_file" 2>/dev/null | tail -n 1)"
    if [ -n "$line" ]; then
      echo "${line:0:400}"
      return
    fi
  done
}

# The likeliest reason the broker is not serving: a known fault, else its last error.
log_cause() {
  local line
  line="$(known_cause)"
  [ -n "$line" ] || line="$(grep -h -E '^\[[^]]*\] (ERROR|FATAL) ' "$log_file" 2>/dev/null | tail -n 1)"
  echo "${line:0:400}"
}

# Says why the broker is not serving, with a way out when it ran out of file handles.
report_cause() {
  local cause
  cause="$(log_cause)"
  if [ -z "$cause" ]; then
    echo "local-kafka: its log names no cause; its last lines:" >&2
    tail -n 20 "$log_file" "$out_file" >&2 2>/dev/null || true
    return
  fi
  echo "local-kafka: cause from its log: $cause" >&2
  if [[ "$cause" == *"Too many open files"* ]]; then
    echo "local-kafka: the broker keeps a file open per partition (the README says how many fit);" \
      "delete topics, or stop it and remove $state/data to start empty" >&2
  fi
}

# The broker opens a file per partition segment: give it every handle the hard limit allows.
raise_file_limit() {
  ulimit -Sn "$(ulimit -Hn)" 2>/dev/null || echo "local-kafka: could not raise the open-file limit above $(ulimit -Sn)" >&2
}

make_certificates() {
  mkdir -p "$ssl"
  local keytool
  keytool="$(jdk_tool keytool)"
  if [ ! -f "$ssl/client.truststore.p12" ]; then
    echo "local-kafka: creating the sandbox broker's TLS certificate"
    rm -f "$ssl/server.keystore.p12"
    "$keytool" -genkeypair -noprompt -alias broker -keyalg RSA -keysize 2048 -validity 3650 \
      -dname "CN=localhost, O=Orvek sandbox" -ext "SAN=dns:localhost,ip:127.0.0.1" \
      -storetype PKCS12 -keystore "$ssl/server.keystore.p12" -storepass "$keystore_password"
    "$keytool" -exportcert -alias broker -keystore "$ssl/server.keystore.p12" \
      -storepass "$keystore_password" -file "$ssl/broker.crt"
    "$keytool" -importcert -noprompt -alias broker -file "$ssl/broker.crt" \
      -storetype PKCS12 -keystore "$ssl/client.truststore.p12" -storepass "$truststore_password"
  fi
  # The client identity the mutual-TLS listener asks for.
  if [ ! -f "$ssl/client.keystore.p12" ]; then
    echo "local-kafka: creating the sandbox client's TLS certificate"
    rm -f "$ssl/server.truststore.p12"
    "$keytool" -genkeypair -noprompt -alias client -keyalg RSA -keysize 2048 -validity 3650 \
      -dname "CN=orvek-client, O=Orvek sandbox" \
      -storetype PKCS12 -keystore "$ssl/client.keystore.p12" -storepass "$client_keystore_password"
    "$keytool" -exportcert -alias client -keystore "$ssl/client.keystore.p12" \
      -storepass "$client_keystore_password" -file "$ssl/client.crt"
    "$keytool" -importcert -noprompt -alias client -file "$ssl/client.crt" \
      -storetype PKCS12 -keystore "$ssl/server.truststore.p12" -storepass "$keystore_password"
  fi
}

write_config() {
  cat > "$state/server.properties" <<PROPS
process.roles=broker,controller
node.id=1
controller.quorum.bootstrap.servers=127.0.0.1:$controller_port
controller.listener.names=CONTROLLER
listeners=PLAINTEXT://127.0.0.1:$plaintext_port,SASL_PLAINTEXT://127.0.0.1:$sasl_port,SSL://127.0.0.1:$ssl_port,SASL_SSL://127.0.0.1:$sasl_ssl_port,MTLS://127.0.0.1:$mtls_port,CONTROLLER://127.0.0.1:$controller_port
advertised.listeners=PLAINTEXT://127.0.0.1:$plaintext_port,SASL_PLAINTEXT://127.0.0.1:$sasl_port,SSL://127.0.0.1:$ssl_port,SASL_SSL://127.0.0.1:$sasl_ssl_port,MTLS://127.0.0.1:$mtls_port,CONTROLLER://127.0.0.1:$controller_port
listener.security.protocol.map=PLAINTEXT:PLAINTEXT,SASL_PLAINTEXT:SASL_PLAINTEXT,SSL:SSL,SASL_SSL:SASL_SSL,MTLS:SSL,CONTROLLER:PLAINTEXT
inter.broker.listener.name=PLAINTEXT
sasl.enabled.mechanisms=PLAIN,SCRAM-SHA-256,SCRAM-SHA-512
PROPS
  local name
  for name in sasl_plaintext sasl_ssl; do
    cat >> "$state/server.properties" <<PROPS
listener.name.$name.plain.sasl.jaas.config=org.apache.kafka.common.security.plain.PlainLoginModule required user_$plain_user="$plain_password";
listener.name.$name.scram-sha-256.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
listener.name.$name.scram-sha-512.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
PROPS
  done
  for name in ssl sasl_ssl mtls; do
    cat >> "$state/server.properties" <<PROPS
listener.name.$name.ssl.keystore.type=PKCS12
listener.name.$name.ssl.keystore.location=$ssl/server.keystore.p12
listener.name.$name.ssl.keystore.password=$keystore_password
listener.name.$name.ssl.key.password=$keystore_password
PROPS
  done
  cat >> "$state/server.properties" <<PROPS
listener.name.mtls.ssl.client.auth=required
listener.name.mtls.ssl.truststore.type=PKCS12
listener.name.mtls.ssl.truststore.location=$ssl/server.truststore.p12
listener.name.mtls.ssl.truststore.password=$keystore_password
log.dirs=$state/data
num.partitions=1
auto.create.topics.enable=false
offsets.topic.replication.factor=1
transaction.state.log.replication.factor=1
transaction.state.log.min.isr=1
share.coordinator.state.topic.replication.factor=1
share.coordinator.state.topic.min.isr=1
group.initial.rebalance.delay.ms=0
PROPS
}

run_java() {
  "$(java_bin)" -Xms256m -Xmx768m -Dlog4j2.configurationFile="$root/scripts/sandbox/log4j2.properties" \
    -Dkafka.logs.dir="$state" -cp "$libs/*" "$@"
}

format_storage() {
  [ -f "$state/data/meta.properties" ] && return
  echo "local-kafka: formatting the broker's storage"
  local cluster_id
  cluster_id="$(run_java kafka.tools.StorageTool random-uuid | tail -n 1)"
  run_java kafka.tools.StorageTool format --standalone -t "$cluster_id" -c "$state/server.properties" \
    --add-scram "SCRAM-SHA-256=[name=$scram_user,password=$scram_password]" \
    --add-scram "SCRAM-SHA-512=[name=$scram_user,password=$scram_password]" >/dev/null
}

start() {
  if is_running; then
    if ! wait_ready; then
      echo "local-kafka: it runs (pid $(cat "$pid_file")) but does not serve; stop it and start again" >&2
      exit 1
    fi
    echo "local-kafka: already running (pid $(cat "$pid_file"))"
    return
  fi
  mkdir -p "$state"
  resolve_broker_jars "$root" "$libs" local-kafka
  make_certificates
  write_config
  format_storage
  : > "$log_file"
  : > "$out_file"
  raise_file_limit
  nohup "$(java_bin)" -Xms256m -Xmx768m -XX:+UseG1GC \
    -Dlog4j2.configurationFile="$root/scripts/sandbox/log4j2.properties" -Dkafka.logs.dir="$state" \
    -cp "$libs/*" kafka.Kafka "$state/server.properties" >>"$out_file" 2>&1 &
  echo $! > "$pid_file"
  if ! wait_ready; then
    stop >/dev/null 2>&1 || true
    exit 1
  fi
  echo "local-kafka: running (pid $(cat "$pid_file")) on 127.0.0.1:$plaintext_port PLAINTEXT, :$sasl_port SASL_PLAINTEXT," \
    ":$ssl_port SSL, :$sasl_ssl_port SASL_SSL, :$mtls_port SSL with client certificates"
}

# Waits until every listener is open and the broker answers a metadata request; says why not otherwise.
wait_ready() {
  local deadline=$((SECONDS + 90)) verdict=""
  while :; do
    if all_ports_open && verdict="$(broker_answers)"; then
      return 0
    fi
    if ! is_running || [ -n "$(known_cause)" ] || ((SECONDS >= deadline)); then
      echo "local-kafka: the broker did not come up${verdict:+ ($verdict)}" >&2
      report_cause
      return 1
    fi
    sleep 0.5
  done
}

stop() {
  if ! is_running; then
    rm -f "$pid_file"
    echo "local-kafka: not running"
    return
  fi
  local pid
  pid="$(cat "$pid_file")"
  kill "$pid"
  for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$pid_file"
  echo "local-kafka: stopped"
}

# Running means answering: a broker that lost its files or died is reported with the cause from its log.
status() {
  if ! [ -f "$pid_file" ]; then
    echo "local-kafka: not running"
    return 1
  fi
  if ! is_running; then
    echo "local-kafka: not running: the broker (pid $(cat "$pid_file")) has exited" >&2
    report_cause
    return 1
  fi
  local verdict
  if ! verdict="$(broker_answers)"; then
    echo "local-kafka: not serving: the broker (pid $(cat "$pid_file")) runs but gives $verdict" >&2
    report_cause
    return 1
  fi
  echo "local-kafka: running (pid $(cat "$pid_file")), $verdict"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) status ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
