# The two commands of the README, `make run` and `make test`, and `make install`.
# Each installs missing Debian packages and configures first; `make run` and
# `make install` build only the six programs, `make test` builds everything.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PROGRAMS := stemma picshow hardpic sidejoin stackpic reframe
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test install setup configure build programs

run: programs
	scripts/run_sample.sh $(BUILD)/bin

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 900 -j$(JOBS)

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

build: configure
	cmake --build $(BUILD) -j$(JOBS)

programs: configure
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

setup:
	scripts/setup.sh
