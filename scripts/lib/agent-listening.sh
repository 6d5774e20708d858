# Waiting for a starting agent's port, shared by the staging script's training start and its test.
# Sourced; defines functions only.

# Prints the port the agent with log $1 and process $2 says it listens on, once it says so (within 60 s);
# prints nothing when the process ends first or never says.
agent_listening_port() {
  local log="$1" pid="$2" port
  for _ in $(seq 1 240); do
    port="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || true)"
    if [ -n "$port" ]; then
      echo "$port"
      return
    fi
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.25
  done
}
