/*
 * Decodes two small pictures through decodeOnePicture, compares the pixels, and exits with 0 only
 * when both are right. The second check runs even if the first fails, so one run reports on both.
 */
#include <stdio.h>
#include <string.h>

#include "readme_example.c"

/* A raw picture of 2 by 2 pixels, white above black. */
static int decodesRawPicture(void) {
    const uint8_t chunk[] = {235, 235, 16, 16, 128, 128};
    /* Four bytes a pixel, the fourth 255. With both chroma samples at the neutral 128, luma 235
       becomes 255 and luma 16 becomes 0. */
    const uint8_t expected[] = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    uint8_t pixels[sizeof expected] = {0};
    return decodeOnePicture(QUMO_FOURCC('Y', 'V', '1', '2'), 2, 2, chunk, sizeof chunk, pixels) == RESULT_OK &&
           memcmp(pixels, expected, sizeof expected) == 0;
}

/* The MPEG-4 chunk in the file at `path`: a picture of 32 by 32 pixels, white above and black below. */
static int decodesMpeg4PictureTopDown(const char* path) {
    enum { kSize = 32, kRowBytes = 4 * kSize };
    static uint8_t chunk[1 << 16];
    static uint8_t pixels[kSize * kRowBytes];
    FILE* file = fopen(path, "rb");
    if (file == NULL) return 0;
    const size_t length = fread(chunk, 1, sizeof chunk, file);
    fclose(file);
    if (decodeOnePicture(QUMO_FOURCC('Q', 'M', '5', '0'), kSize, kSize, chunk, (int)length, pixels) != RESULT_OK) {
        return 0;
    }
    /* The first row in memory must be the white one. The limits 250 and 5 leave room for coding
       loss, but the fourth byte of a pixel must be exactly 255 in the black row. */
    for (int x = 0; x < kRowBytes; ++x) {
        const uint8_t top = pixels[x], bottom = pixels[(kSize - 1) * kRowBytes + x];
        const int alpha = x % 4 == 3;
        if (top < 250 || (alpha ? bottom != 255 : bottom > 5)) {
            fprintf(stderr, "byte %d of the first row is %d, of the last row %d\n", x, top, bottom);
            return 0;
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    const int raw = decodesRawPicture();
    /* Without exactly one argument this check counts as failed. */
    const int mpeg4 = argc == 2 && decodesMpeg4PictureTopDown(argv[1]);
    if (!raw) fprintf(stderr, "The raw picture is not the one expected.\n");
    if (!mpeg4) fprintf(stderr, "The MPEG-4 picture does not come top-down.\n");
    return !(raw && mpeg4);
}
