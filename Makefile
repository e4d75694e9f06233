# The user-facing entry points. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps deps-windows build demo test test-windows tsan bench fuzz screenshots format clean

all: build

deps:
	@./scripts/install-deps

deps-windows:
	@./scripts/install-deps windows

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# The demo needs the two hosts and the modules they load, not the test suites.
demo: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target orvix orvix-ide orvixvc8 orvix_satellite orvix_wwhiz_module
	@./scripts/demo

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(CTEST_JOBS)

# The Windows build (MinGW-w64) for 32 and 64 bits, its suites run under Wine.
test-windows: deps-windows
	@JOBS=$(JOBS) CTEST_JOBS=$(CTEST_JOBS) ./scripts/test-windows

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(CTEST_JOBS) -L tsan

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@./scripts/run-benchmarks build/release

fuzz: deps
	@./scripts/fuzz

screenshots: deps
	cmake --preset dev
	@JOBS=$(JOBS) ./scripts/screenshots

format:
	find src hosts modules tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
