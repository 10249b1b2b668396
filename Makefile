# The two commands of the README, `make run` and `make test`, and `make
# install`, `make deb` and `make check`, which CI runs after `make test`.
# Each installs missing Debian packages and configures first; `make run`,
# `make install` and `make deb` build only the six programs (and what the
# package holds), `make test` builds everything. `make check` checks the
# formatting, runs the fuzz targets over their seeds and the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, each build in a
# folder of its own.
BUILD := build
SANITIZED_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
JOBS := $(shell nproc 2>/dev/null || echo 2)
PROGRAMS := stemma picshow hardpic sidejoin stackpic reframe
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test install deb check check-format check-fuzz check-sanitized setup configure build programs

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

check: check-format check-fuzz check-sanitized

check-format: setup
	scripts/check_format.sh

check-fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets
	cd $(FUZZ_BUILD) && ctest --output-on-failure --timeout 900 -j$(JOBS)

check-sanitized: setup
	cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEMMA_SANITIZE=ON
	cmake --build $(SANITIZED_BUILD) -j$(JOBS)
	cd $(SANITIZED_BUILD) && ctest --output-on-failure --timeout 900 -j$(JOBS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

programs: configure
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

setup:
	scripts/setup.sh
