# The two front doors: `make demo` and `make test`; `make package` builds the
# Debian package of a kiosk.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build demo test package bench soak format clean

all: build

deps:
	scripts/ensure-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	scripts/devdb start
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display here. The demo database is running; to see the kiosk on a virtual screen:"; \
	    echo "  xvfb-run -a -s '-screen 0 1366x768x24' $(BUILD_DIR)/lumora-kiosk --windowed --config .local/kiosk.ini"; \
	    echo "(or run 'make demo' from a desktop session)."; \
	else \
	    $(BUILD_DIR)/lumora-kiosk --windowed --config .local/kiosk.ini; \
	fi

test: build
	BUILD_DIR=$(BUILD_DIR) scripts/run-tests

package: build
	cmake --build $(BUILD_DIR) --target package

bench: build
	scripts/devdb start
	$(BUILD_DIR)/bench/bench_startup --config .local/kiosk.ini
	$(BUILD_DIR)/bench/bench_posting --config .local/kiosk.ini
	$(BUILD_DIR)/bench/bench_statement --config .local/kiosk.ini
	$(BUILD_DIR)/bench/bench_report --config .local/kiosk.ini

# The load and fault harness against the demo database: 8 kiosks for 60 s, a
# session killed every 200 ms (in turn a random one, the numbering lock's
# holder, one in COMMIT) and one restart of the server; non-zero on any violation.
soak: build
	scripts/devdb start
	$(BUILD_DIR)/bench/bench_soak --config .local/kiosk.ini --kiosks 8 --seconds 60 --kill-every 200 \
	    --kill-lock-holder --kill-at-commit --restart-at 30

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
