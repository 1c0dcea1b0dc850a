# A short front for the CMake presets. Each target first installs the Debian packages that it misses.

BUILD_PACKAGES = g++ cmake ninja-build python3
TEST_PACKAGES = $(BUILD_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev pkg-config

.PHONY: all run test asan tsan fuzz bench format lint clean with-tests i386 windows windows-checks

all:
	@scripts/install-packages $(BUILD_PACKAGES)
	cmake --preset release
	cmake --build --preset release --target qumo-decode qumo

# Draws and encodes a short clip with the tests' own encoder, and decodes it.
run:
	@scripts/install-packages $(BUILD_PACKAGES)
	cmake --preset release
	cmake --build --preset release --target qumo-decode qumo-make-clip
	@mkdir -p build/run
	build/qumo-make-clip build/run/scene.avi
	build/qumo-decode -o build/run/scene.y4m build/run/scene.avi
	build/qumo-decode --format RGB24 -o build/run/scene.bmp build/run/scene.avi
	@echo "The pictures are in build/run: scene.y4m holds them all, scene.bmp the last one."

with-tests:
	@scripts/install-packages $(TEST_PACKAGES)
	cmake --preset test
	cmake --build --preset test

test: with-tests
	ctest --preset test

asan tsan:
	@scripts/install-packages $(TEST_PACKAGES)
	cmake --preset $@
	cmake --build --preset $@
	ctest --preset $@

# Runs every fuzzer briefly. For longer: make fuzz FUZZ_SECONDS=1200 FUZZERS="mpeg4 h264". See fuzz/run.
fuzz:
	@scripts/install-packages $(TEST_PACKAGES) clang libclang-rt-dev
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run $(FUZZERS)

# Every kernel at every instruction level, then whole clips of each codec, output format and postprocessing level.
bench: with-tests
	build/kernel-bench
	build/codec-bench

format:
	@scripts/install-packages clang-format
	scripts/format

lint: with-tests
	@scripts/install-packages clang-format clang-tidy
	scripts/format --check
	scripts/check-includes
	@# clang-tidy reads the compile commands of g++, less the flags that only g++ knows.
	mkdir -p build/tidy
	sed -e 's/ -fconstexpr-ops-limit=[0-9]*//' -e 's/ -fno-ipa-pure-const//' build/compile_commands.json \
		> build/tidy/compile_commands.json
	run-clang-tidy -quiet -p build/tidy '^$(CURDIR)/(src|host)/'

# 32-bit Linux, with the tests and streams run under qemu-i386 as a Pentium II, a Pentium III and a Core Duo.
i386:
	scripts/i386-checks

# The library and qumo-decode.exe for 32-bit and 64-bit Windows, with mingw-w64; the checks run both builds under
# Wine, each in a prefix of its own width.
windows:
	@scripts/install-packages cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
	cmake --preset win32
	cmake --build --preset win32
	cmake --preset win64
	cmake --build --preset win64

windows-checks:
	scripts/windows-checks

clean:
	rm -rf build
