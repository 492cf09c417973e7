# The two everyday commands are `make run` and `make test`; both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
BENCH_SECONDS ?= 60
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120

.PHONY: all bootstrap configure build run test test-asan fuzz soak bench package format clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/app/uhr ]; then $(BUILD)/app/uhr; else echo "built; the clock window is not part of this build yet"; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The suite again with AddressSanitizer and UndefinedBehaviorSanitizer; leaks are checked at the
# end of every test. Left out: the e2e tests, whose waits on the X server do not always hold
# under the sanitizers on a small machine, and the fuzz run, whose targets carry both already.
test-asan: bootstrap
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DUHR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
		ctest --output-on-failure -j $(JOBS) -LE 'e2e|fuzz'

# Every fuzz target for FUZZ_SECONDS seconds, from the seeds and what earlier runs found.
fuzz: bootstrap
	@tests/fuzz/run_fuzzers $(FUZZ_BUILD) long $(FUZZ_SECONDS)

# The long runs: 200 kills of each save, a simulated week around each clock change and the
# leap day, the disk faults and the hostile names. UHR_SOAK_SEED=n replays other moments.
soak: build
	@UHR_SOAK=long QT_QPA_PLATFORM=offscreen $(BUILD)/tests/soak/soak_tests

# The clock beside xclock and a bare Qt program on one X server: start time, CPU and wake-ups
# per tick, memory.
bench: build
	@scripts/bench $(BUILD)/app/uhr $(BENCH_SECONDS)

# A Debian package of a release build installed under /usr.
package: bootstrap
	@cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DUHR_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-package -j $(JOBS)
	@cd $(BUILD)-package && cpack
	@ls $(BUILD)-package/*.deb

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
