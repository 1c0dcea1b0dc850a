#include <string.h>

#include "readme_example.c"

/* A raw picture of 2 by 2 pixels, white above black. */
int main(void) {
    const uint8_t chunk[] = {235, 235, 16, 16, 128, 128};
    const uint8_t expected[] = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    uint8_t pixels[sizeof expected] = {0};
    return decodeOnePicture(QUMO_FOURCC('Y', 'V', '1', '2'), 2, 2, chunk, sizeof chunk, pixels) != RESULT_OK ||
           memcmp(pixels, expected, sizeof expected) != 0;
}
