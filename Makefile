# A short front for the CMake presets. Each target first installs the Debian packages that it misses.

BUILD_PACKAGES = g++ cmake ninja-build python3
TEST_PACKAGES = $(BUILD_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev pkg-config

.PHONY: all run test asan tsan fuzz bench format lint clean with-tests

all:
	@scripts/install-packages $(BUILD_PACKAGES)
	cmake --preset release
	cmake --build --preset release --target qumo-decode qumo

# Draws a short clip of the older family, encodes it, and decodes it to a YUV4MPEG2 file and a picture.
run:
	@scripts/install-packages $(TEST_PACKAGES)
	cmake --preset test
	cmake --build --preset test --target qumo-decode make-clip
	mkdir -p build/run
	build/make-clip build/run/drawn.avi
	build/qumo-decode -o build/run/drawn.y4m build/run/drawn.avi
	build/qumo-decode -o build/run/last.bmp --format RGB24 build/run/drawn.avi
	@echo "The pictures are in build/run/drawn.y4m, and the last one in build/run/last.bmp."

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
	sed 's/ -fconstexpr-ops-limit=[0-9]*//' build/compile_commands.json > build/tidy/compile_commands.json
	run-clang-tidy -quiet -p build/tidy '^$(CURDIR)/(src|host)/'

clean:
	rm -rf build
