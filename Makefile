# The two everyday commands are `make run` and `make test`; both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
BENCH_SECONDS ?= 60

.PHONY: all bootstrap configure build run test bench package format clean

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

# The clock beside xclock on one X server: start time, CPU and wake-ups per tick, memory.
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
