# Two commands matter: `make run` installs what building and running the
# program needs, builds it and starts it; `make test` also installs the test
# libraries and the programs the oracle tests compare with, builds with the
# sanitizers and runs every test.
JOBS ?= $(shell nproc)
# More CMake options for every configuration made here (CI gives
# -DQF_WERROR=ON); they take effect when a build folder is first configured.
CMAKE_ARGS ?=
RELEASE_DIR := build/release
TEST_DIR := build/test
TEST_RELEASE_DIR := build/test-release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
CLANG_DIR := build/clang

.PHONY: run test test-release deps deps-test deps-bench deps-fuzz deps-check build-release build-test build-test-release \
  bench fuzz fuzz-run build-clang check clean

deps:
	tools/install-deps run

deps-test:
	tools/install-deps run test

deps-bench:
	tools/install-deps run bench

deps-fuzz:
	tools/install-deps run fuzz

deps-check:
	tools/install-deps run check

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TESTS=OFF $(CMAKE_ARGS)

build-release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	$(RELEASE_DIR)/app/quirefold

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQF_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" $(CMAKE_ARGS)

build-test: deps-test $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The same tests built as the program is (optimised, no sanitizers), where
# faults that depend on the optimiser show.
$(TEST_RELEASE_DIR)/build.ninja:
	cmake -S . -B $(TEST_RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build-test-release: deps-test $(TEST_RELEASE_DIR)/build.ninja
	cmake --build $(TEST_RELEASE_DIR) -j $(JOBS)

test-release: build-test-release
	cd $(TEST_RELEASE_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_TESTS=OFF -DQF_BENCH=ON $(CMAKE_ARGS)

bench: deps-bench $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)

$(FUZZ_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQF_TESTS=OFF -DQF_FUZZ=ON $(CMAKE_ARGS)

fuzz: deps-fuzz $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each fuzz target for a few seconds on its seeds: a smoke test, not a search.
FUZZ_SECONDS ?= 5
fuzz-run: fuzz
	tools/fuzz/run-seeds $(FUZZ_DIR) $(FUZZ_SECONDS)

# Everything, tests and benchmarks too, compiled with clang (not run): what
# only clang warns of or refuses shows here.
$(CLANG_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQF_BENCH=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-O0 $(CMAKE_ARGS)

build-clang: deps-test deps-bench deps-fuzz $(CLANG_DIR)/build.ninja
	cmake --build $(CLANG_DIR) -j $(JOBS)

# The checks of the sources themselves: layers, the map, formatting.
check: deps-check
	tools/check-layers
	tools/check-map
	git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run --Werror

clean:
	rm -rf build
