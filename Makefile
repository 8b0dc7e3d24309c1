# Vexil: the two commands a newcomer needs are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test e2e clean format update-pictures

all: build

deps:
	@tools/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/vexil

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# After a deliberate visual change: the headless pictures become the references in
# tests/pictures/ (review them with git diff before committing).
update-pictures: build
	@VEXIL_UPDATE_PICTURES=1 $(BUILD)/tests/test_pictures --gtest_brief=1

clean:
	rm -rf $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
