// The two sizes of the logo, drawn with one character a sample.

#include <array>
#include <cstddef>
#include <string_view>

#include "postproc/logo.h"

namespace qumo::postproc {
namespace {

// From nothing to the brightest, in equal steps.
constexpr std::string_view kShades = " .+*#";

constexpr char kSmallDrawing[16][48 + 1] = {
    "                                                ", "     .+++.                                      ",
    "   .######+                                     ", "  .##+..+*#*                                    ",
    "  ##.     *#+                                   ", " +#+       #*  *+    *+ .*+**+ +**.    .+**+.   ",
    " *#        *#  #*    #* +##########+  .######.  ", " *#        +#. #*    #* +#* .*#+ .##  ##+  +##  ",
    " *#.       *#  #*    #* +#+  +#.  *# +#+    +#+ ", " +#+   .* .#*  #*    #* +#+  +#.  *# +#.    .#+ ",
    "  *#+  +#**#.  ##   .#* +#+  +#.  *# .#*    *#. ", "  .##*+++##+   +#*++##* +#+  +#.  *#  *#*++*#*  ",
    "   .*######*    *#####* +#+  +#.  *#   *####*   ", "     .... *#*    .+. ..  +    +   ..    ....    ",
    "           **                                   ", "                                                ",
};

constexpr char kLargeDrawing[32][80 + 1] = {
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "        .+*##*+.                                                                ",
    "      .*########*.                                                              ",
    "     .############.                                                             ",
    "    .####+.  .+####.                                                            ",
    "    *##*.      .*##*                                                            ",
    "   +###.        .###+                                                           ",
    "   *##.          .##*                                                           ",
    "  .##*            *##.   .+.       .+.   .+..+++.   .+++.           .++.        ",
    "  +##+            +##+   ###       ###   ########+ +#####+        +######+      ",
    "  *##.            .##*   ###       ###   #########*#######*     .*########*.    ",
    "  ###              ###   ###       ###   ####*+*#####*+*###+    *###*++*###*    ",
    "  ###              ###   ###       ###   ###+   +###+   +##*   +###.    .###+   ",
    "  ###              ###   ###       ###   ###     ###     ###   ###.      .###   ",
    "  *##.            .##*   ###       ###   ###     ###     ###  .##*        *##.  ",
    "  +##+            +##+   ###       ###   ###     ###     ###  +##+        +##+  ",
    "  .##*       ++   *##.   ###       ###   ###     ###     ###  +##+        +##+  ",
    "   *##.     +##+ .##*    ###       ###   ###     ###     ###  .##*        *##.  ",
    "   +###.    +###.###+    ###.     .###   ###     ###     ###  .###        ###.  ",
    "    *##*.    *#####*     *##+     +###   ###     ###     ###   *##*      *##*   ",
    "    .####+.  .*####.     .###+. .+####   ###     ###     ###   .###*.  .*###.   ",
    "     .############*       +###########   ###     ###     ###    +##########+    ",
    "      .*###########+       +##########   ###     ###     ###     +########+     ",
    "        .+*##*+.+###.       .*###*.+#+   +#+     +#+     +#+      .+*##*+.      ",
    "                 *###.                                                          ",
    "                  *##+                                                          ",
    "                  .##.                                                          ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

template <size_t Height, size_t RowLength>
constexpr auto render(const char (&drawing)[Height][RowLength]) {
    constexpr size_t kWidth = RowLength - 1;
    std::array<uint8_t, kWidth * Height> samples{};
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t shade = kShades.find(drawing[i / kWidth][i % kWidth]);
        samples[i] = shade == std::string_view::npos ? 0 : shade * UINT8_MAX / (kShades.size() - 1);
    }
    return samples;
}

constexpr auto kSmallSamples = render(kSmallDrawing);
constexpr auto kLargeSamples = render(kLargeDrawing);

}  // namespace

const LogoBitmap smallLogoBitmap = {48, 16, kSmallSamples.data()};
const LogoBitmap largeLogoBitmap = {80, 32, kLargeSamples.data()};

}  // namespace qumo::postproc
