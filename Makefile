# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (as root) and build as needed.

BUILD ?= build
DIR ?= $(CURDIR)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test clean

all: build

deps:
	@sh scripts/deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the utility in DIR (default: the folder make was started from);
# its two files are written there.
run: build
	cd "$(DIR)" && "$(abspath $(BUILD))/app/vantrel-setup"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
