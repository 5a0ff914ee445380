# A thin front for CMake. Every target installs the Debian packages that it misses.

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

NATIVE_PACKAGES = cmake ninja-build g++ clang-19 libomp-19-dev libgtest-dev libbenchmark-dev \
                  libmemkind-dev
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h')

.PHONY: lib dll example test test-avx512 bench install format check-format clean configure

lib: configure
	cmake --build build/native --parallel $(JOBS) --target zor

dll:
	@scripts/install-packages cmake ninja-build g++-mingw-w64-i686
	cmake --preset win32 --log-level=WARNING
	cmake --build build/win32 --parallel $(JOBS) --target zor

example: configure
	cmake --build build/native --parallel $(JOBS) --target tour
	build/native/examples/tour

test: configure
	cmake --build build/native --parallel $(JOBS)
	ctest --test-dir build/native --parallel $(JOBS) --output-on-failure

# v1's tests on a processor without AVX-512, compiled for AVX2: its results, not its speed.
test-avx512:
	@scripts/install-packages $(NATIVE_PACKAGES)
	@cmake --preset emulated-avx512 --log-level=WARNING >/dev/null
	cmake --build build/emulated-avx512 --parallel $(JOBS)
	ctest --test-dir build/emulated-avx512 --parallel $(JOBS) --output-on-failure

bench: configure
	cmake --build build/native --parallel $(JOBS) --target bench

install: lib
	cmake --install build/native --prefix $(PREFIX)

format:
	@scripts/install-packages clang-format-19
	@clang-format-19 -i $(wildcard $(SOURCES))

check-format:
	@scripts/install-packages clang-format-19
	@clang-format-19 --dry-run --Werror $(wildcard $(SOURCES))

clean:
	rm -rf build

configure:
	@scripts/install-packages $(NATIVE_PACKAGES)
	@cmake --preset native --log-level=WARNING >/dev/null
