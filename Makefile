# The two commands a new machine needs:
#   make run   installs the packages, builds, and starts Zivo
#   make test  installs the packages, builds, and runs every test
# and two checks:
#   make fuzz      builds the fuzz targets with clang into build-fuzz and runs
#                  each for FUZZ_SECONDS (default 30)
#   make sanitize  builds with AddressSanitizer and UndefinedBehaviorSanitizer
#                  into build-sanitize and runs every test
# CMAKE_ARGS adds options to the main build's configuration.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
SANITIZE_DIR ?= build-sanitize
# g++ 12 reports false maybe-uninitialized warnings in code the sanitizers
# instrument (none in the plain build), and warnings fail every build.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  -Wno-maybe-uninitialized
# Leak checking on; the only leaks let through are those inside system
# libraries, listed with their reasons in scripts/lsan-suppressions.txt.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1

.PHONY: deps configure build test run clean fuzz sanitize

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	bash scripts/run $(BUILD_DIR)

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DZIVO_FUZZ=ON -DZIVO_BUILD_TESTS=OFF -DZIVO_BUILD_BENCHMARKS=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	bash scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DZIVO_BUILD_BENCHMARKS=OFF -DZIVO_OPTIMIZATION=-O1 \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR)
