// Writes the chunk that the installed example decodes: the layer headers and one I-VOP of the tests' encoder, 32 by
// 32 pixels, white above and black below.
//
//     qumo-halves OUTPUT
#include <algorithm>
#include <cstdio>
#include <exception>

#include "support/mpeg4_writer.h"

int main(int argc, char** argv) {
    using namespace qumo::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: qumo-halves OUTPUT\n");
        return 2;
    }
    visual::Frame picture(32, 32);
    std::fill(picture.y.begin(), picture.y.begin() + 32 * 16, 235);
    std::fill(picture.y.begin() + 32 * 16, picture.y.end(), 16);
    std::fill(picture.u.begin(), picture.u.end(), 128);
    std::fill(picture.v.begin(), picture.v.end(), 128);
    try {
        writeFile(argv[1], visual::encodeClip({picture}).clip.chunks.at(0));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qumo-halves: %s\n", error.what());
        return 1;
    }
    return 0;
}
