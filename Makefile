# Thin wrapper around CMake + Ninja.  `make run` starts discorb on a sample catalogue,
# `make test` builds everything and runs every test.  Each target first installs the Debian
# packages its own work needs (tools/install-deps.sh, by group), and every build made here
# treats a compiler warning as an error.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
SAMPLE     ?= $(BUILD)/sample
FUZZ_SECONDS ?= 30
N          ?= 50
CMAKE_FLAGS = -G Ninja -DDISCORB_WERROR=ON

# The package groups of tools/install-deps.sh; a target adds the groups it needs, and its
# prerequisites (the configure step) see them.
DEPS_GROUPS = build
test e2e-repeat: DEPS_GROUPS += test

.PHONY: all deps deps-fuzz build run test e2e-repeat sanitize fuzz bench install clean

all: build

deps:
	@bash tools/install-deps.sh $(DEPS_GROUPS)

deps-fuzz:
	@bash tools/install-deps.sh fuzz

# A build tree is configured again when this Makefile changes, so that the flags set here
# reach trees configured before.
$(BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# A fresh sample catalogue each time, so a session never starts on a half-edited one.
run: build
	rm -rf $(SAMPLE) && mkdir -p $(SAMPLE)
	$(BUILD)/discorb-sample --dir $(SAMPLE) --cds 40
	cd $(SAMPLE) && $(CURDIR)/$(BUILD)/discorb

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The end-to-end tests N times in a row; counts the runs and tests that failed.
e2e-repeat: build
	bash tools/repeat-e2e.sh $(BUILD) $(N)

$(ASAN_BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DDISCORB_SANITIZE=ON

sanitize: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt \
	  ctest --output-on-failure -j $(JOBS) -E '^e2e\.'

$(FUZZ_BUILD)/build.ninja: Makefile | deps-fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDISCORB_FUZZ=ON -DDISCORB_TESTS=OFF

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: build
	$(BUILD)/bench/discorb_bench --benchmark_counters_tabular=true

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
