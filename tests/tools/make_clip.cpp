// Writes a short clip that the project made itself, for `make run`: make-clip OUTPUT.avi
#include <cstdio>
#include <exception>

#include "support/drawn_clip.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-clip OUTPUT.avi\n", stderr);
        return 2;
    }
    try {
        qumo::test::writeAvi(argv[1], qumo::test::family::makeDrawnClip(320, 240, 50));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-clip: %s\n", error.what());
        return 1;
    }
    return 0;
}
