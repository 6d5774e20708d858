#!/usr/bin/env bash
# Registers the local sandbox broker with the staged agent if it is not registered yet, then opens the app.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${ORVEK_SANDBOX_PLAINTEXT_PORT:-9092}"
agent="http://127.0.0.1:8090"

# The registration is made before the window opens, so the first cluster list already shows it.
register_sandbox() {
  # The malloc settings the host starts the agent with.
  MALLOC_ARENA_MAX=2 MALLOC_MMAP_THRESHOLD_=131072 ORVEK_AGENT_PORT=8090 "$root/build/orvek/agent/runtime/bin/java" -jar "$root/build/orvek/agent/orvek-agent.jar" >/dev/null &
  local seeding=$!
  for _ in $(seq 1 60); do
    curl -fs "$agent/actuator/health" >/dev/null 2>&1 && break
    sleep 0.5
  done
  if curl -fs "$agent/api/v1/clusters?search=127.0.0.1:$port" | grep -q '"totalElements":0'; then
    curl -fs -X POST -H 'Content-Type: application/json' "$agent/api/v1/clusters" --data @- >/dev/null <<JSON
{"name":"Local sandbox","bootstrapServers":"127.0.0.1:$port","description":"Development broker on loopback",
 "color":"","securityProtocol":"PLAINTEXT","saslMechanism":null,"saslUsername":null,"saslPassword":null,
 "oauthTokenEndpoint":null,"oauthClientId":null,"oauthClientSecret":null,"oauthScope":null,
 "sslTruststoreLocation":null,"sslTruststorePassword":null,"sslKeystoreLocation":null,"sslKeystorePassword":null,"sslKeyPassword":null}
JSON
  fi
  kill "$seeding"
  wait "$seeding" 2>/dev/null || true
}

register_sandbox || echo "run-app: could not register the sandbox broker; add it in the app" >&2
exec "$root/build/orvek/orvek"
