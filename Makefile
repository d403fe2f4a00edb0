# Two commands matter: `make run` builds and starts the program, `make test`
# installs what the build needs, builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
TEST_RELEASE_DIR := build/test-release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz

.PHONY: run test test-release deps build-release build-test build-test-release bench fuzz clean

deps:
	tools/install-deps

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TESTS=OFF

build-release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	$(RELEASE_DIR)/app/quirefold

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQF_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The same tests built as the program is (optimised, no sanitizers), where
# faults that depend on the optimiser show.
$(TEST_RELEASE_DIR)/build.ninja:
	cmake -S . -B $(TEST_RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build-test-release: deps $(TEST_RELEASE_DIR)/build.ninja
	cmake --build $(TEST_RELEASE_DIR) -j $(JOBS)

test-release: build-test-release
	cd $(TEST_RELEASE_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQF_TESTS=OFF -DQF_BENCH=ON

bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)

$(FUZZ_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQF_TESTS=OFF -DQF_FUZZ=ON

fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS)

clean:
	rm -rf build
