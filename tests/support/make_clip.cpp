// Draws a short scene and encodes it, with B-VOPs, to an AVI file that the example program can play:
//
//     qumo-make-clip [--size WIDTHxHEIGHT] [--pictures N] [--quantiser Q] OUTPUT.avi
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "support/drawn_scene.h"

namespace {

// Returns the exit status for a bad command line, so that main can write `return usage()`. It is
// 2, apart from the 1 of a failed run.
int usage() {
    std::fprintf(stderr, "usage: qumo-make-clip [--size WIDTHxHEIGHT] [--pictures N] [--quantiser Q] OUTPUT.avi\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qumo::test;
    int width = 320;
    int height = 240;
    int pictures = 75;
    int quantiser = 3;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            // The `i + 1 < argc` tests let `++i` take the value; an option that comes last without
            // one falls through to the usage text. Both numbers must be read: `320` alone gives 1
            // from sscanf and is refused.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return usage();
        } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
            pictures = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quantiser") == 0 && i + 1 < argc) {
            quantiser = std::atoi(argv[++i]);
        } else if (argv[i][0] != '-' && output == nullptr) {
            output = argv[i];
        } else {
            return usage();
        }
    }
    // This also catches values that are no numbers, since atoi turns them into 0, which is below
    // the least picture count and quantiser.
    if (output == nullptr || width < 16 || height < 16 || width > 1280 || height > 720 || pictures < 1 ||
        pictures > 1000 || quantiser < 1 || quantiser > 31) {
        return usage();
    }

    // Drawing, encoding and writing share one handler, so an exception from one of them ends in a
    // message and status 1.
    try {
        const visual::EncoderSettings settings{.quantiser = quantiser, .bVops = 2, .gop = 25, .searchRange = 6};
        const visual::EncodedClip encoded = visual::encodeClip(visual::drawScene(width, height, pictures), settings);
        writeAvi(output, encoded.clip);
        std::printf("%s: %d pictures of %dx%d, MPEG-4 with B-VOPs\n", output, pictures, width, height);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qumo-make-clip: %s\n", error.what());
        return 1;
    }
    return 0;
}
