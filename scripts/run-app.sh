#!/usr/bin/env bash
# Opens the staged app and, once its agent answers, registers the local sandbox broker if it is not registered yet.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${ORVEK_SANDBOX_PLAINTEXT_PORT:-9092}"
agent="http://127.0.0.1:8090"

"$root/build/orvek/orvek" &
app=$!

register_sandbox() {
  for _ in $(seq 1 60); do
    curl -fs "$agent/actuator/health" >/dev/null 2>&1 && break
    sleep 0.5
  done
  if curl -fs "$agent/api/v1/clusters?search=127.0.0.1:$port" | grep -q '"totalElements":0'; then
    curl -fs -X POST -H 'Content-Type: application/json' "$agent/api/v1/clusters" --data @- >/dev/null <<JSON || true
{"name":"Local sandbox","bootstrapServers":"127.0.0.1:$port","description":"The development broker of scripts/local-kafka.sh",
 "color":"","securityProtocol":"PLAINTEXT","saslMechanism":null,"saslUsername":null,"saslPassword":null,
 "oauthTokenEndpoint":null,"oauthClientId":null,"oauthClientSecret":null,"oauthScope":null,
 "sslTruststoreLocation":null,"sslTruststorePassword":null,"sslKeystoreLocation":null,"sslKeystorePassword":null,"sslKeyPassword":null}
JSON
  fi
}

register_sandbox || echo "run-app: could not register the sandbox broker; add it in the app" >&2
wait "$app"
