# Two commands set up a fresh Debian machine and run the program or its tests.
BUILD ?= build
JOBS ?= $(shell nproc)
TEST_ENV = QT_QPA_PLATFORM=offscreen TZ=Africa/Algiers LANG=C.UTF-8 LC_ALL=C.UTF-8

.PHONY: run test bench setup configure build clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/vantrel

# Each test runs once: a test that fails once is a fault to find. A crashing test prints its name
# and stack.
test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $(TEST_ENV) $$b; done

clean:
	rm -rf $(BUILD)
