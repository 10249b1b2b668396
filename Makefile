# The two commands of the README, `make run` and `make test`, and `make
# install` and `make deb`. Each installs missing Debian packages and
# configures first; `make run`, `make install` and `make deb` build only the
# six programs (and what the package holds), `make test` builds everything.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PROGRAMS := stemma picshow hardpic sidejoin stackpic reframe
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test install deb setup configure build programs

run: programs
	scripts/run_sample.sh $(BUILD)/bin

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 900 -j$(JOBS)

# The programs are installed stripped.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# build/stemma_VERSION_ARCH.deb
deb: programs
	cmake --build $(BUILD) -j$(JOBS) --target package_files
	cd $(BUILD) && cpack -G DEB

build: configure
	cmake --build $(BUILD) -j$(JOBS)

programs: configure
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

setup:
	scripts/setup.sh
