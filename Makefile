# Two commands set up a fresh Debian machine and run the program or its tests.
BUILD ?= build
JOBS ?= $(shell nproc)
TEST_ENV = QT_QPA_PLATFORM=offscreen TZ=Africa/Algiers LANG=C.UTF-8 LC_ALL=C.UTF-8

.PHONY: run test bench setup configure build clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Everything: the program, its tests, the benchmarks and the developer tools.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it links: no test and no benchmark is compiled before the window opens.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vantrel
	$(BUILD)/src/vantrel

# The tests and the benchmarks are built (so the benchmarks keep compiling); the tests run.
# Each test runs once: a test that fails once is a fault to find. A crashing test prints its name
# and stack.
test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $(TEST_ENV) $$b; done

clean:
	rm -rf $(BUILD)
