#!/usr/bin/env bash
# Runs a three-node Kafka cluster (KRaft, each node a broker and a controller voter) on loopback, and takes single nodes away and back.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
state="${ORVEK_SANDBOX_DIR:-$root/build/sandbox-cluster}"
libs="$state/libs"
nodes=(1 2 3)
# Node N listens on base+N-1 (PLAINTEXT) and base+N+2 (controller): 9192-9194 and 9195-9197 by default.
base_port="${ORVEK_SANDBOX_CLUSTER_PORT:-9192}"
# Small heaps: three of these share a two-core machine with other JVMs.
heap=(-Xms96m -Xmx384m)

plaintext_port() { echo $((base_port + $1 - 1)); }
controller_port() { echo $((base_port + $1 + 2)); }
node_dir() { echo "$state/node-$1"; }
pid_file() { echo "$(node_dir "$1")/broker.pid"; }

source "$root/scripts/lib/sandbox-common.sh"

is_running() {
  local pid_file
  pid_file="$(pid_file "$1")"
  [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null
}

require_node() {
  case "${1:-}" in
    1 | 2 | 3) ;;
    *) echo "cluster: name a node, 1, 2 or 3" >&2; exit 2 ;;
  esac
}

voters() {
  local n list=""
  for n in "${nodes[@]}"; do list+="${list:+,}$n@127.0.0.1:$(controller_port "$n")"; done
  echo "$list"
}

write_config() {
  local n="$1" dir
  dir="$(node_dir "$n")"
  mkdir -p "$dir"
  cat > "$dir/server.properties" <<PROPS
process.roles=broker,controller
node.id=$n
controller.quorum.voters=$(voters)
controller.listener.names=CONTROLLER
listeners=PLAINTEXT://127.0.0.1:$(plaintext_port "$n"),CONTROLLER://127.0.0.1:$(controller_port "$n")
advertised.listeners=PLAINTEXT://127.0.0.1:$(plaintext_port "$n")
listener.security.protocol.map=PLAINTEXT:PLAINTEXT,CONTROLLER:PLAINTEXT
inter.broker.listener.name=PLAINTEXT
log.dirs=$dir/data
num.partitions=1
default.replication.factor=3
min.insync.replicas=2
auto.create.topics.enable=false
offsets.topic.replication.factor=3
transaction.state.log.replication.factor=3
transaction.state.log.min.isr=2
share.coordinator.state.topic.replication.factor=3
share.coordinator.state.topic.min.isr=2
group.initial.rebalance.delay.ms=0
# A node that comes back gets its preferred leaderships again within seconds, not five minutes.
leader.imbalance.check.interval.seconds=10
num.network.threads=2
num.io.threads=2
background.threads=2
log.cleaner.threads=1
PROPS
}

run_java() {
  local n="$1"
  shift
  "$(java_bin)" "${heap[@]}" -Dlog4j2.configurationFile="$root/scripts/sandbox/log4j2.properties" \
    -Dkafka.logs.dir="$(node_dir "$n")" -cp "$libs/*" "$@"
}

format_storage() {
  local n="$1"
  [ -f "$(node_dir "$n")/data/meta.properties" ] && return
  if [ ! -f "$state/cluster.id" ]; then
    run_java "$n" kafka.tools.StorageTool random-uuid | tail -n 1 > "$state/cluster.id"
  fi
  run_java "$n" kafka.tools.StorageTool format -t "$(cat "$state/cluster.id")" \
    -c "$(node_dir "$n")/server.properties" >/dev/null
}

launch() {
  local n="$1" dir
  dir="$(node_dir "$n")"
  if is_running "$n"; then return; fi
  write_config "$n"
  format_storage "$n"
  : > "$dir/broker.log"
  nohup "$(java_bin)" "${heap[@]}" -XX:+UseG1GC \
    -Dlog4j2.configurationFile="$root/scripts/sandbox/log4j2.properties" -Dkafka.logs.dir="$dir" \
    -cp "$libs/*" kafka.Kafka "$dir/server.properties" >>"$dir/broker.out" 2>&1 &
  echo $! > "$(pid_file "$n")"
}

# A node is ready once its broker listener accepts connections; the brokers wait for the quorum before opening it.
wait_ready() {
  local n deadline=$((SECONDS + 120))
  for n in "$@"; do
    until port_open "$(plaintext_port "$n")"; do
      if ! is_running "$n" || ((SECONDS >= deadline)); then
        echo "cluster: node $n did not come up; last lines of its log:" >&2
        tail -n 40 "$(node_dir "$n")/broker.log" "$(node_dir "$n")/broker.out" >&2 2>/dev/null || true
        return 1
      fi
      sleep 0.5
    done
  done
}

start() {
  mkdir -p "$state"
  resolve_broker_jars "$root" "$libs" cluster
  local n
  for n in "${nodes[@]}"; do launch "$n"; done
  if ! wait_ready "${nodes[@]}"; then
    stop >/dev/null 2>&1 || true
    exit 1
  fi
  echo "cluster: running nodes 1, 2, 3 on 127.0.0.1:$(plaintext_port 1), :$(plaintext_port 2), :$(plaintext_port 3) PLAINTEXT" \
    "(controllers :$(controller_port 1)-$(controller_port 3))"
}

# Graceful: the node hands its leaderships over before it exits, as in a rolling restart.
stop_node() {
  local n="$1" pid
  if ! is_running "$n"; then
    rm -f "$(pid_file "$n")"
    return
  fi
  pid="$(cat "$(pid_file "$n")")"
  kill "$pid"
  for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$(pid_file "$n")"
}

stop() {
  local n
  # In parallel: a node that waits for its peers' controlled shutdown would otherwise time out one after the other.
  for n in "${nodes[@]}"; do stop_node "$n" & done
  wait
  echo "cluster: stopped"
}

stop_broker() {
  require_node "$1"
  stop_node "$1"
  echo "cluster: node $1 stopped"
}

start_broker() {
  require_node "$1"
  resolve_broker_jars "$root" "$libs" cluster
  launch "$1"
  wait_ready "$1"
  echo "cluster: node $1 running on 127.0.0.1:$(plaintext_port "$1")"
}

status() {
  local n up=0
  for n in "${nodes[@]}"; do
    if is_running "$n" && port_open "$(plaintext_port "$n")"; then
      echo "cluster: node $n running (pid $(cat "$(pid_file "$n")")) on 127.0.0.1:$(plaintext_port "$n")"
      up=$((up + 1))
    else
      echo "cluster: node $n not running"
    fi
  done
  ((up == ${#nodes[@]}))
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) status ;;
  stop-broker) stop_broker "${2:-}" ;;
  start-broker) start_broker "${2:-}" ;;
  *) echo "usage: $0 start|stop|status|stop-broker N|start-broker N" >&2; exit 2 ;;
esac
