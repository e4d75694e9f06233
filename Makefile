# The user-facing entry points. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps deps-windows build demo test test-windows tsan bench fuzz screenshots package package-test ui-ids format clean

# The builds are make runs inside make: no "Entering directory" lines around each.
MAKEFLAGS += --no-print-directory

all: build

deps:
	@./scripts/install-deps

deps-windows:
	@./scripts/install-deps windows

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# The demo needs the two hosts and the modules they load, not the test suites. It prints
# the build's progress, the tour and errors.
demo: deps
	@JOBS=$(JOBS) ./scripts/quiet-build dev orvix orvix-ide orvixvc8 orvix_satellite orvix_wwhiz_module
	@./scripts/demo

# The Debian package build/package/orvix_VERSION_ARCH.deb, checked by lintian.
package: deps
	cmake --preset package --log-level=WARNING
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack --config CPackConfig.cmake
	lintian --fail-on error --display-info build/package/orvix_*.deb

# Installs the package, runs it from /usr and removes it again (as root only).
package-test: package
	@./scripts/package-test build/package/orvix_*.deb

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

# Writes docs/ui-script.md, the reference of UI-script ids, from the dialogs themselves.
ui-ids: deps
	@cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target orvix-ui-ids
	QT_QPA_PLATFORM=offscreen build/dev/bin/orvix-ui-ids docs/ui-script.md

format:
	find src hosts modules tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
