# Thin wrapper around CMake + Ninja.  `make run` starts discorb on a sample catalogue,
# `make test` builds everything and runs every test.  Each target first installs the Debian
# packages its own work needs (tools/install-deps.sh, by group), and every build made here
# treats a compiler warning as an error.
BUILD         ?= build
ASAN_BUILD    ?= build-asan
FUZZ_BUILD    ?= build-fuzz
RELEASE_BUILD ?= build-release
DEB_DIR       ?= build-deb
PREFIX        ?= /usr/local
DESTDIR       ?=
JOBS          ?= $(shell nproc)
SAMPLE        ?= $(BUILD)/sample
FUZZ_SECONDS  ?= 30
N             ?= 50
CMAKE_FLAGS    = -G Ninja -DDISCORB_WERROR=ON
# The developer's builds have the tests and benchmarks; a plain CMake build has neither.
DEV_FLAGS      = $(CMAKE_FLAGS) -DDISCORB_TESTS=ON -DDISCORB_BENCH=ON
# What `make run` builds and starts: the programs, and the sample tool that fills the
# catalogue (the manual is copied beside them when the build is configured).
PROGRAMS       = discorb discorb-upgrade discorb-import discorb-export discorb-sample

# The package groups of tools/install-deps.sh; a target adds the groups it needs, and its
# prerequisites (the configure step) see them. `make run` asks for the test group too, so
# that a user who is not root is sent to root once, for both run and test.
DEPS_GROUPS = build
run test e2e-repeat sanitize: DEPS_GROUPS += test

.PHONY: all deps deps-fuzz deps-deb build programs run test e2e-repeat sanitize fuzz bench \
        release install deb clean

all: build

deps:
	@bash tools/install-deps.sh $(DEPS_GROUPS)

deps-fuzz:
	@bash tools/install-deps.sh fuzz

deps-deb:
	@bash tools/install-deps.sh deb

# A build tree is configured again when this Makefile changes, so that the flags set here
# reach trees configured before.
$(BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Everything: the programs, the tests and the benchmarks.
build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

programs: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# A fresh sample catalogue each time, so a session never starts on a half-edited one.
run: programs
	rm -rf $(SAMPLE) && mkdir -p $(SAMPLE)
	$(BUILD)/discorb-sample --dir $(SAMPLE) --cds 40
	cd $(SAMPLE) && $(CURDIR)/$(BUILD)/discorb

# Ends with the skipped tests and their reasons, and the line "N passed, N failed, N skipped".
test: build
	bash tools/run-tests.sh $(BUILD) $(JOBS)

# The end-to-end tests N times in a row; counts the runs and tests that failed.
e2e-repeat: programs
	bash tools/repeat-e2e.sh $(BUILD) $(N)

$(ASAN_BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(ASAN_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DDISCORB_SANITIZE=ON

sanitize: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt \
	  bash tools/run-tests.sh $(ASAN_BUILD) $(JOBS) -E '^e2e\.'

$(FUZZ_BUILD)/build.ninja: Makefile | deps-fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDISCORB_FUZZ=ON

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target discorb_bench discorb-upgrade
	$(BUILD)/bench/discorb_bench --benchmark_counters_tabular=true

# The installed programs: a Release build of their own, without tests, configured again when
# PREFIX changes, since discorb looks for its manual under it. So `make release` as a user
# and then `sudo make install` builds nothing as root.
RELEASE_STAMP = $(RELEASE_BUILD)/configured-for$(subst /,-,$(PREFIX))
$(RELEASE_STAMP): Makefile | deps
	rm -f $(RELEASE_BUILD)/configured-for*
	cmake -S . -B $(RELEASE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	touch $@

release: $(RELEASE_STAMP)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the programs stripped, their man pages,
# the manual and the bash completion.
install: release
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE_BUILD) --strip

# The Debian package, built from a copy of the tree in $(DEB_DIR) and checked there.
deb: | deps deps-deb
	bash tools/build-deb.sh $(DEB_DIR) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD) $(DEB_DIR)
