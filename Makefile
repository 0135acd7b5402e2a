# Akari top-level targets. Each one does the whole set-up it needs on a fresh Debian 12 machine.
#   make run    build the engine, the tools and the demo game, then play the demo in a window
#   make test   build with AddressSanitizer/UBSan and run the whole test suite (unit, end-to-end, fuzz replay)
#   make bench  release build, then run the benchmarks (ratio/figure lines at the end)
#   make fuzz   build the fuzz targets with clang/libFuzzer and fuzz each for FUZZ_SECONDS, FUZZ_JOBS
#               targets at a time (FUZZ_TARGETS="interp scene" for some only); prints executions,
#               coverage and findings per target, and keeps each finding as a seed
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZ_TARGETS ?=
# Benchmarks run pinned to one core, so that figures are per-core medians that do not jump as the
# scheduler moves the process between busy and idle cores.
BENCH_CPU ?= $(shell [ $$(nproc) -gt 1 ] && echo 1 || echo 0)
CMAKE_GEN := -G Ninja

.PHONY: all deps build build-test run test bench fuzz clean demo

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build -j $(JOBS)

demo: build
	@if [ -d demo ] && [ -f demo/config.ini ]; then \
	  ./build/akaritool build demo build/demo; \
	else echo "make run: the demo game (demo/config.ini) is not there yet; built the engine and tools only"; fi

run: demo
	@if [ -f build/demo/_CONFIG.KVE ]; then ./build/akari build/demo; \
	else echo "make run: nothing to play yet"; fi

build-test: deps
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DAKARI_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: build-test
	@cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@taskset -c $(BENCH_CPU) ./build/akari-bench $(BENCH_ARGS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAKARI_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@./scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf build
