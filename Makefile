# Orvek: every build, run and test job has one entry here; each is idempotent and can run alone.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
export PATH := $(CURDIR)/build/tools/node/bin:$(PATH)

AGENT_JAR := backend/agent/build/libs/orvek-agent.jar
INTERFACE_DIST := interface/dist/orvek/browser
NODE_MODULES := interface/node_modules/.package-lock.json

.PHONY: deps host host-windows agent interface build package run test soak bench sandbox-start sandbox-stop clean

deps:
	@scripts/install-deps.sh

# The whole Java build: the agent jar, the test support, the fault tests, the benchmarks and the sandbox checks.
agent: deps
	mvn -B -q -DskipTests package

$(NODE_MODULES): interface/package-lock.json
	cd interface && npm ci --no-audit --no-fund
	touch $@

interface: deps $(NODE_MODULES)
	cd interface && npm run build

# Embeds the interface's production build when there is one, the host's own fixture otherwise.
host: deps
	assets="$(abspath $(INTERFACE_DIST))"; \
	[ -f "$$assets/index.html" ] || assets=""; \
	if [ -n "$$assets" ]; then assets_flag="-DORVEK_ASSETS_DIR=$$assets"; else assets_flag="-UORVEK_ASSETS_DIR"; fi; \
	cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Release "$$assets_flag"
	cmake --build build/host
	install -D -m 0755 build/host/orvek build/orvek/orvek

# The host's core and its unit tests for Windows, cross-compiled; `make test` runs them under wine.
host-windows: deps
	cmake -S host -B build/host-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE="$(abspath host/cmake/mingw-w64.cmake)"
	cmake --build build/host-windows

build: interface agent
	$(MAKE) host
	$(MAKE) host-windows
	scripts/stage-agent.sh

# build/package/: the .deb and the relocatable tar.gz of the staged bundle.
package: build
	scripts/package.sh

run: build sandbox-start
	scripts/run-app.sh

test: build package
	scripts/run-tests.sh

# The long fault and load tests (minutes each), kept out of `make test`.
soak: agent sandbox-start
	ORVEK_AGENT_JAR="$(abspath $(AGENT_JAR))" mvn -B -q -pl tests/agent-faults -am verify -Psoak

bench: build
	scripts/bench/run.sh

sandbox-start: deps
	scripts/local-kafka.sh start

sandbox-stop:
	scripts/local-kafka.sh stop

clean:
	rm -rf build backend/agent/build tests/support/build tests/agent-faults/build scripts/bench/build scripts/sandbox/build interface/dist
