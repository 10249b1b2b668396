# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages, configure and build first.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test setup build

run: build
	scripts/run_sample.sh $(BUILD)/bin

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 900 -j$(JOBS)

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

setup:
	scripts/setup.sh
