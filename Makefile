# Vexil: the two commands a newcomer needs are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test-deps configure build run test install e2e clean format update-pictures

all: build

# `make run` installs what building and running need; `make test` adds the test tools.
# The tests and benchmarks are built once their tools are there.
deps:
	@tools/setup-deps.sh run

test-deps:
	@tools/setup-deps.sh test

TESTS_SWITCH = $(shell tools/setup-deps.sh --check test && echo ON || echo OFF)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVEXIL_TESTS=$(TESTS_SWITCH) -DVEXIL_BENCHMARKS=$(TESTS_SWITCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/vexil

test: test-deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Installs under PREFIX (default /usr/local), staged under DESTDIR when it is set.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# After a deliberate visual change: the headless pictures become the references in
# tests/pictures/ (review them with git diff before committing).
update-pictures: build
	@VEXIL_UPDATE_PICTURES=1 $(BUILD)/tests/test_pictures --gtest_brief=1

clean:
	rm -rf $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
