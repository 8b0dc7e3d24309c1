# Vexil: the two commands a newcomer needs are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test-deps configure build run test sanitize-build test-sanitize install e2e clean format \
	update-pictures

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

# Every test, then again under the sanitizers with the fuzz targets' short runs.
test: test-deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-sanitize

# The tests again, built by clang with AddressSanitizer and UBSan in a build folder of
# their own, and the libFuzzer targets with a short run each; the first report ends the
# test. Leak reports are suppressed only for the system libraries named in
# tools/sanitizers/lsan.supp. fuzz/run-fuzz.sh runs one target for longer.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all \
	-fno-omit-frame-pointer -fsanitize=fuzzer-no-link
sanitize-build: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DVEXIL_TESTS=ON -DVEXIL_BENCHMARKS=OFF -DVEXIL_FUZZ=ON \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	@cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -E '^e2e_'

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
