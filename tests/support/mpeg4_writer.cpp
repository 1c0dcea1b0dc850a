/*
 * Encodes a list of frames as an MPEG-4 Part 2 clip, or as one with H.263 short headers, and keeps
 * beside the chunks the pictures that a decoder should show for them. encodeClip picks the
 * reference pictures, writes the headers and leaves I-, P- and B-VOPs to one VopWriter. A
 * macroblock is predicted, transformed, quantised and written, then rebuilt from its dequantised
 * levels, so later VOPs predict from decoded pictures and not from the source. Macroblocks must go
 * in raster order, because their predictors read neighbours written before. A reference must be
 * written before the B-VOPs shown ahead of it, which read its picture and its ReferenceInfo.
 */
#include "support/mpeg4_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string_view>

#include "framework/fourcc.h"
#include "mpeg4/tables/coefficient_codes.h"
#include "mpeg4/tables/macroblock_codes.h"
#include "mpeg4/tables/motion_codes.h"
#include "mpeg4/tables/scans.h"
#include "support/bit_writer.h"

namespace qumo::test::visual {

// The planes' sizes are worked out from members set earlier in the same list. Members are
// initialised in the order of their declaration, so width and height must be declared before the
// planes, and u before v.
Frame::Frame(int width_, int height_)
    : width(width_),
      height(height_),
      y(static_cast<size_t>(width_) * height_),
      u(static_cast<size_t>(chromaWidth()) * chromaHeight()),
      v(u.size()) {}

namespace {

using qumo::mpeg4::BMode;
using qumo::mpeg4::CoefficientEvent;
using qumo::mpeg4::MbType;
using qumo::mpeg4::Mcbpc;

constexpr int kTicksPerSecond = 25;  // one tick a picture
// Five bits are the fewest that hold the ticks 0 to 24, so this width has to follow
// kTicksPerSecond if that changes.
constexpr int kTimeIncrementBits = 5;
// An encoder version of 500 or more, and "p" for packed B-VOPs.
constexpr std::string_view kUserDataText = "Qumo503b1393p";
// With f_codes of 1 the resync marker of every VOP type has 17 bits.
constexpr int kResyncMarkerLength = 17;

// ISO/IEC 14496-2 table 7-1.
int dcScalerOf(int quantiser, bool luma) {
    // The step grows in pieces with the quantiser. At 10, luma has 10 + 8 = 18 and chroma (10 +
    // 13) / 2 = 11; at 28 they are 2 * 28 - 16 = 40 and 28 - 6 = 22.
    if (quantiser <= 4) return 8;
    if (!luma) return quantiser <= 24 ? (quantiser + 13) / 2 : quantiser - 6;
    if (quantiser <= 8) return 2 * quantiser;
    return quantiser <= 24 ? quantiser + 8 : 2 * quantiser - 16;
}

// ---- Pictures

// A plane of whole macroblocks. Reads outside it take the nearest sample, as the decoder's extended edges do.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> samples;

    uint8_t at(int x, int y) const {
        return samples[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    }
    // Unlike at(), this does not limit the position, so the caller must stay inside the plane.
    uint8_t& operator()(int x, int y) { return samples[static_cast<size_t>(y) * width + x]; }
};

struct Picture {
    std::array<Plane, 3> planes;  // Y, U, V
};

// Widens a frame to whole macroblocks by repeating its last column and row. A width of 100 takes 7
// macroblocks, or 112 luma columns, and columns 100 to 111 copy column 99. The stream still
// carries the true size, and croppedCopy takes the added samples off again.
Picture alignedCopy(const Frame& frame, int columns, int rows) {
    Picture picture;
    const std::vector<uint8_t>* sources[3] = {&frame.y, &frame.u, &frame.v};
    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        const int sourceWidth = p == 0 ? frame.width : frame.chromaWidth();
        const int sourceHeight = p == 0 ? frame.height : frame.chromaHeight();
        Plane& plane = picture.planes[p];
        plane.width = columns * 16 >> shift;
        plane.height = rows * 16 >> shift;
        plane.samples.resize(static_cast<size_t>(plane.width) * plane.height);
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                plane(x, y) = (*sources[p])[static_cast<size_t>(std::min(y, sourceHeight - 1)) * sourceWidth +
                                            std::min(x, sourceWidth - 1)];
            }
        }
    }
    return picture;
}

Frame croppedCopy(const Picture& picture, int width, int height) {
    Frame frame(width, height);
    std::vector<uint8_t>* targets[3] = {&frame.y, &frame.u, &frame.v};
    for (int p = 0; p < 3; ++p) {
        const int w = p == 0 ? width : frame.chromaWidth();
        const int h = p == 0 ? height : frame.chromaHeight();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) (*targets[p])[static_cast<size_t>(y) * w + x] = picture.planes[p].at(x, y);
        }
    }
    return frame;
}

// ---- Motion compensation

// In half samples.
struct Vector {
    int x = 0;
    int y = 0;
    bool operator==(const Vector&) const = default;
};

// A vector in half samples of luma is half as long on chroma, and a position between half samples
// goes to the half sample. So 4 becomes 2, 3 becomes 1, 5 becomes 3 and -3 becomes -1; the
// arithmetic shift with the odd bit put back gives this for both signs.
Vector halveToOdd(Vector v) { return {v.x >> 1 | (v.x & 1), v.y >> 1 | (v.y & 1)}; }

// The chroma vector of four luma vectors: their sum in sixteenths, rounded as the standard's table says.
Vector chromaOfFour(const std::array<Vector, 4>& vectors) {
    // The index is the remainder of the sum by 16, the value is in half samples. A sum of 21 gives
    // 21 / 16 * 2 + 1 = 3, one of 14 gives 0 + 2 = 2. The sign is put back afterwards, so that -21
    // gives -3.
    static constexpr int kSixteenths[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    const auto round = [](int sum) {
        const int size = std::abs(sum) / 16 * 2 + kSixteenths[std::abs(sum) % 16];
        return sum < 0 ? -size : size;
    };
    int x = 0;
    int y = 0;
    for (const Vector& v : vectors) {
        x += v.x;
        y += v.y;
    }
    return {round(x), round(y)};
}

// The six blocks of a macroblock: 16 x 16 luma, then U and V.
struct MacroblockSamples {
    std::array<int, 256> luma{};
    std::array<std::array<int, 64>, 2> chroma{};

    int& at(int block, int x, int y) {
        // Blocks 0 to 3 are the quarters of the luma square in raster order, 4 and 5 are U and V.
        // Sample (2, 1) of block 3 is at (8 + 1) * 16 + 8 + 2 = 154.
        if (block < 4) return luma[(8 * (block / 2) + y) * 16 + 8 * (block % 2) + x];
        return chroma[block - 4][y * 8 + x];
    }
    // The cast is there to share the index arithmetic; the other overload computes a reference and
    // changes nothing, and this one returns a copy.
    int at(int block, int x, int y) const { return const_cast<MacroblockSamples&>(*this).at(block, x, y); }
};

// A block of `plane` at (x, y), moved by `v`, with the rounding of ISO/IEC 14496-2 7.6.2.
int predictSample(const Plane& plane, int x, int y, Vector v, int rounding) {
    // The shift rounds down, also below zero, and the odd bit then adds half a sample: -3 starts
    // two samples to the left and averages with the next, which is 1.5 to the left.
    const int ix = x + (v.x >> 1);
    const int iy = y + (v.y >> 1);
    const int a = plane.at(ix, iy);
    const int b = plane.at(ix + 1, iy);
    const int c = plane.at(ix, iy + 1);
    const int d = plane.at(ix + 1, iy + 1);
    // With `rounding` at 1 a tie goes down instead of up: samples 10 and 11 average to 11 with 0
    // and to 10 with 1. The value must equal the one in the VOP's header, or the decoder's
    // pictures drift from these.
    if ((v.x & 1) && (v.y & 1)) return (a + b + c + d + 2 - rounding) >> 2;
    if (v.x & 1) return (a + b + 1 - rounding) >> 1;
    if (v.y & 1) return (a + c + 1 - rounding) >> 1;
    return a;
}

// Luma is fetched as four 8 x 8 blocks with a vector for each, even where the macroblock has a
// single vector; the two chroma blocks share the one the caller derived.
MacroblockSamples predict(const Picture& ref, int mbX, int mbY, const std::array<Vector, 4>& luma, Vector chroma,
                          int rounding) {
    MacroblockSamples out;
    for (int block = 0; block < 6; ++block) {
        const bool isLuma = block < 4;
        const int x0 = isLuma ? 16 * mbX + 8 * (block % 2) : 8 * mbX;
        const int y0 = isLuma ? 16 * mbY + 8 * (block / 2) : 8 * mbY;
        // Blocks 4 and 5 map to planes 1 and 2.
        const Plane& plane = ref.planes[isLuma ? 0 : block - 3];
        const Vector v = isLuma ? luma[block] : chroma;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) out.at(block, x, y) = predictSample(plane, x0 + x, y0 + y, v, rounding);
        }
    }
    return out;
}

// Halves go up here whatever the rounding control says. It joins the two directions of a B-VOP,
// for direct and for interpolated macroblocks.
MacroblockSamples average(const MacroblockSamples& a, const MacroblockSamples& b) {
    MacroblockSamples out;
    for (size_t i = 0; i < a.luma.size(); ++i) out.luma[i] = (a.luma[i] + b.luma[i] + 1) >> 1;
    for (int p = 0; p < 2; ++p) {
        for (size_t i = 0; i < 64; ++i) out.chroma[p][i] = (a.chroma[p][i] + b.chroma[p][i] + 1) >> 1;
    }
    return out;
}

// With zero vectors predictSample returns the sample itself, so this is a plain read of the
// macroblock.
MacroblockSamples samplesOf(const Picture& picture, int mbX, int mbY) { return predict(picture, mbX, mbY, {}, {}, 0); }

// The samples narrow from int to uint8_t without a check, so they must lie within 0 to 255
// already. Predictions do, being averages of samples, and the rebuilt macroblocks are limited
// where they are made.
void store(Picture& picture, int mbX, int mbY, const MacroblockSamples& samples) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) picture.planes[0](16 * mbX + x, 16 * mbY + y) = samples.luma[y * 16 + x];
    }
    for (int p = 0; p < 2; ++p) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) picture.planes[p + 1](8 * mbX + x, 8 * mbY + y) = samples.chroma[p][y * 8 + x];
        }
    }
}

// The sum of absolute differences, over luma alone: chroma has no say in the choice of vectors and
// modes.
int lumaDistance(const MacroblockSamples& a, const MacroblockSamples& b) {
    int sum = 0;
    for (size_t i = 0; i < a.luma.size(); ++i) sum += std::abs(a.luma[i] - b.luma[i]);
    return sum;
}

// ---- Transform and quantisation

using Block = std::array<int, 64>;  // raster order

const std::array<double, 64>& cosines() {
    static const std::array<double, 64> table = [] {
        std::array<double, 64> c{};
        for (int u = 0; u < 8; ++u) {
            for (int x = 0; x < 8; ++x) {
                // These scales make the basis orthonormal, so forward and inverse transforms share
                // one table without a further factor. A flat block of 100 has a DC coefficient of
                // 64 * 100 / 8 = 800.
                const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
                c[u * 8 + x] = scale * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
            }
        }
        return c;
    }();
    return table;
}

// The plain double sum over 64 samples for each of 64 coefficients. `v` counts rows of the result
// and `u` columns, so out[0] is the DC and out[1] the lowest horizontal frequency.
std::array<double, 64> forwardDct(const Block& samples) {
    const auto& c = cosines();
    std::array<double, 64> out{};
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) sum += c[v * 8 + y] * c[u * 8 + x] * samples[y * 8 + x];
            }
            out[v * 8 + u] = sum;
        }
    }
    return out;
}

// The reference inverse transform of IEEE 1180, rounded and limited to -256..255.
Block inverseDct(const Block& coefficients) {
    const auto& c = cosines();
    Block out{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v) {
                for (int u = 0; u < 8; ++u) sum += c[v * 8 + y] * c[u * 8 + x] * coefficients[v * 8 + u];
            }
            // The floor rounds to the nearest integer below zero as well: -2.7 gives floor(-2.2) =
            // -3, where a cast alone would cut -2.2 to -2.
            out[y * 8 + x] = std::clamp(static_cast<int>(std::floor(sum + 0.5)), -256, 255);
        }
    }
    return out;
}

// H.263 quantisation (quant_type 0), ISO/IEC 14496-2 7.4.4.2 in reverse.
constexpr int kLargestLevel = 2047;

int quantiseAc(double coefficient, int quantiser, bool intra) {
    const int magnitude = static_cast<int>(std::abs(coefficient) + 0.5);
    // Inter levels have a wider dead zone than intra ones. With quantiser 5 a coefficient of 31
    // gives 31 / 10 = 3 as intra but (31 - 2) / 10 = 2 as inter. The sign is left out of the
    // division and put back at the end.
    const int level = intra ? magnitude / (2 * quantiser) : std::max(magnitude - quantiser / 2, 0) / (2 * quantiser);
    return std::min(level, kLargestLevel) * (coefficient < 0 ? -1 : 1);
}

int dequantiseAc(int level, int quantiser) {
    // Zero has to leave first, since the formula below would give it a magnitude. Level 3 gives 5
    // * 7 = 35 at quantiser 5 and 4 * 7 - 1 = 27 at quantiser 4; even quantisers lose one so that
    // the result is odd.
    if (level == 0) return 0;
    const int magnitude = quantiser * (2 * std::abs(level) + 1) - (quantiser % 2 == 0 ? 1 : 0);
    return std::clamp(level < 0 ? -magnitude : magnitude, -2048, 2047);
}

// ---- Variable-length codes

template <const auto& Rows>
std::optional<Code> coefficientCode(int last, int run, int level) {
    // The event holds bytes, so larger numbers must be turned away before the casts: a level of
    // 256 would wrap to 0 and be looked up as another event. A code of length 0 below means that
    // the table has none.
    if (run > 63 || level > 255) return std::nullopt;
    const CoefficientEvent event{static_cast<uint8_t>(last), static_cast<uint8_t>(run), static_cast<uint8_t>(level)};
    const Code code = findCode(Rows, event);
    return code.length == 0 ? std::nullopt : std::optional(code);
}

template <const auto& Rows>
int largestLevel(int last, int run) {
    // Stays 0 if the table has no row for this pair, which putEvent takes as no first escape.
    int best = 0;
    for (const auto& row : Rows) {
        if (row.symbol.last == last && row.symbol.run == run) best = std::max<int>(best, row.symbol.level);
    }
    return best;
}

template <const auto& Rows>
int largestRun(int last, int level) {
    // Starts at -1 and not at 0, because a run of 0 is a real answer.
    int best = -1;
    for (const auto& row : Rows) {
        if (row.symbol.last == last && row.symbol.level == level) best = std::max<int>(best, row.symbol.run);
    }
    return best;
}

// One (last, run, level) event, with the first escape that reaches it (ISO/IEC 14496-2 7.4.1.3).
template <const auto& Rows>
void putEvent(BitWriter& bits, int last, int run, int level) {
    const int magnitude = std::abs(level);
    const Code escape = findCode(Rows, qumo::mpeg4::kEscapeEvent);
    const auto putSigned = [&](Code code) {
        bits.put(code);
        bits.putFlag(level < 0);
    };
    // From here the forms are tried from the table's own code to the fixed-length one, and the
    // first that fits is written.
    if (const auto code = coefficientCode<Rows>(last, run, magnitude)) return putSigned(*code);
    // The first escape sends the level less the largest that the table has for this last and run.
    // Were that 12, a level of 15 would go as escape, 0 and the code for level 3. The sign still
    // follows the code.
    if (const int lmax = largestLevel<Rows>(last, run); lmax > 0) {
        if (const auto code = coefficientCode<Rows>(last, run, magnitude - lmax)) {
            bits.put(escape);
            bits.put(0, 1);
            return putSigned(*code);
        }
    }
    // The second escape shortens the run by the largest in the table and one more. Were that 10, a
    // run of 14 would go as 14 - 10 - 1 = 3.
    if (const int rmax = largestRun<Rows>(last, magnitude); rmax >= 0 && run > rmax) {
        if (const auto code = coefficientCode<Rows>(last, run - rmax - 1, magnitude)) {
            bits.put(escape);
            bits.put(0b10, 2);
            return putSigned(*code);
        }
    }
    // The third escape spells the event out. The level is twelve bits in two's complement, -3
    // being 0xFFD, so no sign bit follows, and marker bits stand on both sides of it.
    bits.put(escape);
    bits.put(0b11, 2);
    bits.put(last, 1);
    bits.put(run, 6);
    bits.putFlag(true);
    bits.put(static_cast<uint32_t>(level) & 0xFFF, 12);
    bits.putFlag(true);
}

// H.263 has one table for all blocks, and one escape: last, run and an 8-bit level.
void putH263Event(BitWriter& bits, int last, int run, int level) {
    if (const auto code = coefficientCode<qumo::mpeg4::kInterCoefficientCodes>(last, run, std::abs(level))) {
        bits.put(*code);
        bits.putFlag(level < 0);
        return;
    }
    bits.put(findCode(qumo::mpeg4::kInterCoefficientCodes, qumo::mpeg4::kEscapeEvent));
    bits.put(last, 1);
    bits.put(run, 6);
    // Two's complement in eight bits, -3 being 0xFD. VopWriter::limit keeps levels within -127 to
    // 127 so that they fit.
    bits.put(static_cast<uint32_t>(level) & 0xFF, 8);
}

// The levels of a block from position `first` of `scan` on.
void putCoefficients(BitWriter& bits, const Block& levels, bool intra, int first,
                     const qumo::mpeg4::Scan& scan = qumo::mpeg4::zigzagScan, bool h263 = false) {
    // The code of the last level differs from the others, so its position must be known before the
    // first is written. A block without levels writes nothing at all.
    int lastPosition = -1;
    for (int i = first; i < 64; ++i) {
        if (levels[scan[i]] != 0) lastPosition = i;
    }
    int run = 0;
    // `run` counts the zeros since the level before. Levels 5, 0, 0, -1 and then zeros become the
    // events (last 0, run 0, level 5) and (last 1, run 2, level -1); the zeros behind need no
    // code.
    for (int i = first; i <= lastPosition; ++i) {
        const int level = levels[scan[i]];
        if (level == 0) {
            ++run;
            continue;
        }
        const int last = i == lastPosition ? 1 : 0;
        if (h263) {
            putH263Event(bits, last, run, level);
        } else if (intra) {
            putEvent<qumo::mpeg4::kIntraCoefficientCodes>(bits, last, run, level);
        } else {
            putEvent<qumo::mpeg4::kInterCoefficientCodes>(bits, last, run, level);
        }
        run = 0;
    }
}

void putDcDifferential(BitWriter& bits, int difference, bool luma) {
    // The size is the number of bits of the magnitude, and a difference of 0 has size 0 and no
    // further bits.
    const int size = std::bit_width(static_cast<unsigned>(std::abs(difference)));
    const auto symbol = static_cast<uint8_t>(size);
    bits.put(luma ? findCode(qumo::mpeg4::kDcSizeLumaCodes, symbol)
                  : findCode(qumo::mpeg4::kDcSizeChromaCodes, symbol));
    if (size == 0) return;
    // Negative differences are sent with their magnitude's bits inverted: 5 has size 3 and bits
    // 101, -5 has the same size and -5 + 8 - 1 = 2, which is 010. A leading 1 thus means positive.
    bits.put(static_cast<uint32_t>(difference > 0 ? difference : difference + (1 << size) - 1), size);
    // The syntax has a marker bit after differences of more than eight bits.
    if (size > 8) bits.putFlag(true);
}

// One component of a vector difference, with f_code `fcode` (ISO/IEC 14496-2 7.6.3).
void putVectorComponent(BitWriter& bits, int difference, int fcode) {
    const int f = 1 << (fcode - 1);
    // The decoder wraps the sum of predictor and difference into the range of the f_code, so the
    // shorter way round may be sent. With f_code 1 the range is -32 to 31, and a difference of 40
    // goes as 40 - 64 = -24.
    if (difference < -32 * f) difference += 64 * f;
    if (difference > 32 * f - 1) difference -= 64 * f;
    if (difference == 0) {
        bits.put(findCode(qumo::mpeg4::kMvdCodes, int8_t{0}));
        return;
    }
    const int magnitude = std::abs(difference) - 1;
    // The table codes the magnitude in steps of `f`, and the rest goes as plain bits. With f_code
    // 2 a difference of 7 gives magnitude 6, code 6 / 2 + 1 = 4 and rest 0 in one bit.
    const int code = magnitude / f + 1;
    bits.put(findCode(qumo::mpeg4::kMvdCodes, static_cast<int8_t>(difference < 0 ? -code : code)));
    if (f > 1) bits.put(magnitude % f, fcode - 1);
}

// Written with f_code 1, which must agree with the f_codes that putVopHeader sends.
void putVector(BitWriter& bits, Vector vector, Vector predictor) {
    putVectorComponent(bits, vector.x - predictor.x, 1);
    putVectorComponent(bits, vector.y - predictor.y, 1);
}

// A zero, then ones up to the byte boundary (ISO/IEC 14496-2 5.2.4).
void putStuffing(BitWriter& bits) {
    // The zero is written even where the stream is aligned, which then gains a whole byte of 0x7F.
    bits.putFlag(false);
    while (!bits.aligned()) bits.putFlag(true);
}

void putStartCode(BitWriter& bits, uint32_t code) { bits.put(code, 32); }

// ---- Headers

void putLayerHeaders(BitWriter& bits, int width, int height, const EncoderSettings& settings) {
    // Partitioned data is laid out packet by packet, so it leaves resync markers enabled even
    // where no packet size is set.
    const bool resyncMarkers = settings.packetMacroblocks > 0 || settings.dataPartitioned;
    const bool partitioned = settings.dataPartitioned;
    const bool globalMotion = settings.spriteVops;
    putStartCode(bits, 0x1B0);  // visual_object_sequence
    bits.put(0xF5, 8);          // Advanced Simple, level 5
    if (settings.userData) {
        putStartCode(bits, 0x1B2);  // user_data
        for (const char c : kUserDataText) {
            // The only `p` is the last character of the text, so a stream that is not packed
            // carries the same text without it.
            if (settings.packed || c != 'p') bits.put(static_cast<uint8_t>(c), 8);
        }
    }
    putStartCode(bits, 0x1B5);  // visual_object
    bits.put(0, 1);             // is_visual_object_identifier
    bits.put(1, 4);             // video
    bits.put(0, 1);             // video_signal_type
    putStuffing(bits);
    putStartCode(bits, 0x100);  // video_object
    putStartCode(bits, 0x120);  // video_object_layer
    bits.put(0, 1);             // random_accessible_vol
    // The object type and version chosen here decide which fields come later. With version 2
    // sprite_enable takes two bits, and quarter_sample and the newpred pair are present; without
    // the identifier they are absent. The `globalMotion` tests below must therefore stay together
    // with this one.
    if (globalMotion) {
        bits.put(17, 8);  // Advanced Simple object
        bits.put(1, 1);   // is_object_layer_identifier
        bits.put(2, 4);   // video_object_layer_verid
        bits.put(1, 3);   // video_object_layer_priority
    } else {
        bits.put(1, 8);  // simple object
        bits.put(0, 1);  // is_object_layer_identifier
    }
    bits.put(1, 4);  // square samples
    bits.put(0, 1);  // vol_control_parameters
    bits.put(0, 2);  // rectangular
    bits.putFlag(true);
    // Ticks in a second. With this resolution the decoder reads the VOP's time increment in
    // kTimeIncrementBits bits.
    bits.put(kTicksPerSecond, 16);
    bits.putFlag(true);
    bits.put(0, 1);  // fixed_vop_rate
    bits.putFlag(true);
    bits.put(width, 13);
    bits.putFlag(true);
    bits.put(height, 13);
    bits.putFlag(true);
    bits.put(0, 1);  // interlaced
    bits.put(1, 1);  // obmc_disable
    if (globalMotion) {
        bits.put(2, 2);  // sprite_enable: global motion compensation
        bits.put(1, 6);  // no_of_sprite_warping_points
        bits.put(0, 2);  // sprite_warping_accuracy: half samples
        bits.put(0, 1);  // sprite_brightness_change
    } else {
        bits.put(0, 1);  // sprite_enable
    }
    bits.put(0, 1);                    // not_8_bit
    bits.put(0, 1);                    // quant_type: H.263
    if (globalMotion) bits.put(0, 1);  // quarter_sample
    bits.put(1, 1);                    // complexity_estimation_disable
    bits.putFlag(!resyncMarkers);      // resync_marker_disable
    bits.putFlag(partitioned);         // data_partitioned
    if (partitioned) bits.put(0, 1);   // reversible_vlc
    if (globalMotion) bits.put(0, 2);  // newpred_enable, reduced_resolution_vop_enable
    bits.put(0, 1);                    // scalability
    putStuffing(bits);
}

// The values are the two-bit vop_coding_type, written as they are.
enum class VopKind { I = 0, P = 1, B = 2, S = 3 };

// warping_mv_code of ISO/IEC 14496-2 6.2.5.4: dmv_length, then the displacement in that many bits, ones below zero
// counting from the most negative value of the length.
void putWarpingCode(BitWriter& bits, int displacement) {
    static constexpr Code kLengthCodes[] = {
        Code("00"),        Code("010"),         Code("011"),          Code("100"),           Code("101"),
        Code("110"),       Code("1110"),        Code("1111 0"),       Code("1111 10"),       Code("1111 110"),
        Code("1111 1110"), Code("1111 1111 0"), Code("1111 1111 10"), Code("1111 1111 110"), Code("1111 1111 1110")};
    // The length is the number of bits of the magnitude. For -5 it is 3 and the value -5 + 8 - 1 =
    // 2, which is 010; 0 sends the code of length 0 alone. The table ends at length 14, so a
    // displacement must stay within -16383 to 16383.
    int length = 0;
    while ((std::abs(displacement) >> length) != 0) ++length;
    bits.put(kLengthCodes[length]);
    if (length == 0) return;
    const int value = displacement > 0 ? displacement : displacement + (1 << length) - 1;
    bits.put(static_cast<uint32_t>(value), length);
}

void putVopHeader(BitWriter& bits, VopKind kind, int time, int baseSeconds, bool coded, int rounding,
                  const EncoderSettings& settings) {
    putStartCode(bits, 0x1B6);
    bits.put(static_cast<uint32_t>(kind), 2);
    // Sends a 1 for each whole second since `baseSeconds`, then a 0. Picture 53 with a base of 1
    // is in second 53 / 25 = 2, so a single 1 goes out, and the increment below is 3.
    // `baseSeconds` must be the number the decoder holds at this point.
    for (int second = baseSeconds; second < time / kTicksPerSecond; ++second) bits.putFlag(true);
    bits.putFlag(false);
    bits.putFlag(true);
    bits.put(time % kTicksPerSecond, kTimeIncrementBits);
    bits.putFlag(true);
    bits.putFlag(coded);
    // A VOP that is not coded ends here, with no quantiser and no macroblocks.
    if (!coded) return putStuffing(bits);
    // I- and B-VOPs have no rounding bit, so B-VOPs must be predicted with a rounding of 0.
    if (kind == VopKind::P || kind == VopKind::S) bits.put(rounding, 1);
    bits.put(settings.intraDcVlcThr, 3);
    if (kind == VopKind::S) {
        putWarpingCode(bits, settings.spriteShiftX);
        bits.putFlag(true);
        putWarpingCode(bits, settings.spriteShiftY);
        bits.putFlag(true);
    }
    bits.put(settings.quantiser, 5);
    if (kind != VopKind::I) bits.put(1, 3);  // vop_fcode_forward
    if (kind == VopKind::B) bits.put(1, 3);  // vop_fcode_backward
}

// The H.263 picture header of ISO/IEC 14496-2 6.2.7.1, for the standard sizes alone.
int shortHeaderFormat(int width, int height) {
    // The position plus one is the source_format: 176 x 144 gives 2. The 0 for other sizes makes
    // encodeClip give up.
    static constexpr int kSizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    for (int i = 0; i < 5; ++i) {
        if (width == kSizes[i][0] && height == kSizes[i][1]) return i + 1;
    }
    return 0;
}

void putShortHeader(BitWriter& bits, int temporalReference, int sourceFormat, bool intra, int quantiser) {
    bits.put(0x20, 22);  // short_video_start_marker
    // Eight bits of the picture's number, which starts again at 0 after 255.
    bits.put(temporalReference & 0xFF, 8);
    bits.putFlag(true);
    bits.put(0, 4);  // zero_bit, split_screen, document_camera, full_picture_freeze_release
    bits.put(sourceFormat, 3);
    bits.putFlag(!intra);
    bits.put(0, 4);
    bits.put(quantiser, 5);
    bits.put(0, 2);  // zero_bit, pei
}

// ---- The picture layers

enum class Kind : uint8_t { Intra, Inter, NotCoded };

// What a reference VOP leaves for the B-VOPs that follow it.
struct ReferenceInfo {
    // B-VOPs take an intra reference as one without motion, whatever the vectors hold.
    bool intraVop = true;
    // One entry for each macroblock, in raster order, with four vectors to a macroblock even where
    // one was sent.
    std::vector<Kind> kinds;
    std::vector<std::array<Vector, 4>> vectors;
};

// One writer serves a whole clip. It keeps what the macroblocks written so far leave for the
// prediction of the next ones, and startVop clears that between VOPs.
class VopWriter {
public:
    VopWriter(const EncoderSettings& settings, int columns, int rows)
        : settings_(settings),
          columns_(columns),
          rows_(rows),
          kinds_(columns * rows),
          vectors_(columns * rows),
          intra_(columns * rows) {}

    // I- and P-VOPs. `ref` is null for an I-VOP.
    void writeReference(BitWriter& bits, const Picture& source, const Picture* ref, int rounding, Picture& out,
                        ReferenceInfo& info, EncodedClip& stats) {
        const bool intraVop = ref == nullptr;
        // Must come before the first macroblock, or neighbours of the VOP before would serve as
        // predictors.
        startVop();
        vopBits_ = &bits;
        // The marker that ends the first partition differs by VOP type: after the DCs of an I-VOP
        // and after the vectors of a P-VOP.
        partitionMarker_ = intraVop ? Code("110 1011 0000 0000 0001") : Code("1 1111 0000 0000 0001");
        for (int index = 0; index < columns_ * rows_; ++index) {
            // Has to precede the macroblock's own bits, because it may close the packet before and
            // move packetStart_, on which the predictors depend.
            startMacroblock(bits, index);
            const int mbX = index % columns_;
            const int mbY = index / columns_;
            currentRow_ = mbY;
            const MacroblockSamples src = samplesOf(source, mbX, mbY);
            if (intraVop) {
                if (settings_.iVopStuffing) {
                    part(0).put(findCode(qumo::mpeg4::kMcbpcICodes, Mcbpc{MbType::Stuffing, 0}));
                }
                store(out, mbX, mbY, writeIntra(src, index, true, stats));
                continue;
            }
            store(out, mbX, mbY, writeInterOrIntra(src, *ref, index, rounding, stats));
        }
        // Writes out the last packet's partitions. This must happen before vopBits_ is cleared,
        // since partitioned() is false without it.
        finishPacket();
        vopBits_ = nullptr;
        // A short header VOP is filled with zeros and gains nothing if already aligned, whereas
        // putStuffing adds at least one bit.
        if (shortHeader()) {
            while (!bits.aligned()) bits.putFlag(false);
        } else {
            putStuffing(bits);
        }
        saveInfo(info, intraVop);
    }

    // Copies, since the writer clears its own kinds and vectors for the next VOP, the following
    // B-VOPs included.
    void saveInfo(ReferenceInfo& info, bool intraVop) const {
        info.intraVop = intraVop;
        info.kinds = kinds_;
        info.vectors = vectors_;
    }

    // Direct mode with a zero delta: the co-located vectors scaled by the distances. It is usable where none of
    // them points past the border.
    MacroblockSamples predictDirect(const Picture& past, const Picture& future, const ReferenceInfo& futureInfo,
                                    int index, int trb, int trd, bool& usable) const {
        const int mbX = index % columns_;
        const int mbY = index / columns_;
        std::array<Vector, 4> forward{};
        std::array<Vector, 4> backward{};
        // An intra or uncoded co-located macroblock counts as one that does not move, so its
        // direct prediction averages both references in place.
        const bool colocatedMoves = !futureInfo.intraVop && futureInfo.kinds[index] == Kind::Inter;
        usable = true;
        for (int block = 0; block < 4; ++block) {
            const Vector col = colocatedMoves ? futureInfo.vectors[index][block] : Vector{};
            // The forward vector is the co-located one scaled by trb / trd, the backward one by
            // (trb - trd) / trd, and both divisions cut towards zero. With trb 1, trd 3 and a
            // component of 7 they are 7 / 3 = 2 and -14 / 3 = -4.
            forward[block] = {trb * col.x / trd, trb * col.y / trd};
            backward[block] = {(trb - trd) * col.x / trd, (trb - trd) * col.y / trd};
            const int x = 16 * mbX + 8 * (block % 2);
            const int y = 16 * mbY + 8 * (block / 2);
            usable = usable && reachable(x, y, 8, forward[block]) && reachable(x, y, 8, backward[block]);
        }
        return average(predict(past, mbX, mbY, forward, chromaOfFour(forward), 0),
                       predict(future, mbX, mbY, backward, chromaOfFour(backward), 0));
    }

    // Tries four predictions for a macroblock, keeps the one nearest to the source in luma and
    // codes the rest of the difference. `past` and `future` must be reconstructed pictures, and
    // `futureInfo` must belong to `future`. Intra macroblocks do not occur here.
    void writeB(BitWriter& bits, const Picture& source, const Picture& past, const Picture& future,
                const ReferenceInfo& futureInfo, int trb, int trd, Picture& out, EncodedClip& stats) {
        startVop();
        Vector forwardPredictor;
        Vector backwardPredictor;
        for (int index = 0; index < columns_ * rows_; ++index) {
            const int mbX = index % columns_;
            const int mbY = index / columns_;
            // A packet that a lossy channel took: the decoder fills its macroblocks from the forward reference.
            const int every = settings_.packetMacroblocks;
            // Nothing is written for the odd packets. With four macroblocks to a packet, 4 to 7
            // are left out; number 8 then opens a new packet whose header carries its number, so
            // the decoder can find its place again.
            if (settings_.dropBPackets && every > 0 && index / every % 2 == 1) {
                store(out, mbX, mbY, predict(past, mbX, mbY, {}, {}, 0));
                continue;
            }
            // startMacroblock stands first because the `||` would skip it at the start of a row if
            // the two were swapped, and a packet header would be lost. The predictors begin at
            // zero in a new row and in a new packet.
            if (startMacroblock(bits, index) || mbX == 0) forwardPredictor = backwardPredictor = {};
            // The decoder knows from the later reference that this macroblock is skipped and reads
            // no bits for it, so nothing may be written. It shows the earlier reference in place.
            if (!futureInfo.intraVop && futureInfo.kinds[index] == Kind::NotCoded) {
                store(out, mbX, mbY, predict(past, mbX, mbY, {}, {}, 0));
                ++stats.bMacroblocks[4];
                continue;
            }
            const MacroblockSamples src = samplesOf(source, mbX, mbY);
            bool directUsable = true;
            const MacroblockSamples direct = predictDirect(past, future, futureInfo, index, trb, trd, directUsable);

            const Vector forwardVector = search(src, past, mbX, mbY, 0);
            const Vector backwardVector = search(src, future, mbX, mbY, 0);
            const MacroblockSamples forward = predictOne(past, mbX, mbY, forwardVector, 0);
            const MacroblockSamples backward = predictOne(future, mbX, mbY, backwardVector, 0);
            const MacroblockSamples interpolated = average(forward, backward);

            // The order must be that of BMode, as the position is cast to it below.
            const MacroblockSamples* predictions[4] = {&direct, &interpolated, &backward, &forward};
            int mode = 0;
            // Direct gets a start of 64, because without levels it costs a single bit. Where a
            // vector reaches too far it gets the worst value and another mode wins.
            int best = directUsable ? lumaDistance(src, direct) - 64 : INT32_MAX;
            for (int m = 1; m < 4; ++m) {
                const int distance = lumaDistance(src, *predictions[m]);
                if (distance < best) {
                    best = distance;
                    mode = m;
                }
            }
            ++stats.bMacroblocks[mode];

            // A copy, because codeResidual adds the decoded difference to it.
            MacroblockSamples reconstructed = *predictions[mode];
            std::array<Block, 6> levels{};
            const int cbp = codeResidual(src, reconstructed, levels);
            const auto bMode = static_cast<BMode>(mode);
            if (bMode == BMode::Direct && cbp == 0) {
                bits.putFlag(true);  // modb: neither mb_type nor cbpb
            } else {
                // modb in two bits: 01 leaves out cbpb, 00 has both mb_type and cbpb.
                bits.put(cbp == 0 ? 0b01 : 0b00, 2);
                bits.put(findCode(qumo::mpeg4::kBModeCodes, bMode));
                if (cbp != 0) bits.put(cbp, 6);
                // A zero change of quantiser. The syntax has this field for coded macroblocks
                // other than direct ones.
                if (bMode != BMode::Direct && cbp != 0) bits.put(findCode(qumo::mpeg4::kDbquantCodes, int8_t{0}));
                if (bMode == BMode::Forward || bMode == BMode::Interpolated) {
                    // Forward and backward vectors are predicted apart, each from the last of its
                    // own direction in the row. Direct macroblocks leave both predictors as they
                    // were.
                    putVector(bits, forwardVector, forwardPredictor);
                    forwardPredictor = forwardVector;
                }
                if (bMode == BMode::Backward || bMode == BMode::Interpolated) {
                    putVector(bits, backwardVector, backwardPredictor);
                    backwardPredictor = backwardVector;
                }
                // The delta of direct mode; it is zero, as predictDirect takes it to be.
                if (bMode == BMode::Direct) putVector(bits, {}, {});
                putInterBlocks(bits, levels, cbp);
            }
            store(out, mbX, mbY, reconstructed);
        }
        putStuffing(bits);
    }

private:
    // What an intra block leaves for the prediction of its neighbours.
    struct IntraBlock {
        int dc = 0;                // dequantised
        // Entry 0 of both is the DC's level, which AC prediction passes over by starting at 1.
        std::array<int, 8> row{};  // the levels of the first row, and of the first column
        std::array<int, 8> column{};
    };
    using IntraBlocks = std::array<IntraBlock, 6>;

    bool shortHeader() const { return settings_.shortHeader; }

    // H.263 keeps levels in eight bits, and the intra DC step at 8.
    int limit(int level) const { return shortHeader() ? std::clamp(level, -127, 127) : level; }
    int dcScaler(int block) const { return shortHeader() ? 8 : dcScalerOf(settings_.quantiser, block < 4); }

    // ISO/IEC 14496-2 table 6-21.
    bool dcHasItsOwnCode() const {
        // At threshold 0 the DC has its own code for all quantisers, at 7 for none. Between them
        // the limit rises by two: threshold 3 gives it to quantisers below 17.
        const int threshold = settings_.intraDcVlcThr;
        return threshold == 0 || (threshold < 7 && settings_.quantiser < 11 + 2 * threshold);
    }

    // B-VOPs are not partitioned: vopBits_ is null while one is written, and startMacroblock can
    // then call finishPacket without effect.
    bool partitioned() const { return settings_.dataPartitioned && vopBits_ != nullptr; }

    // Where part n of a macroblock goes: the VOP's writer, or the n-th partition of the packet.
    BitWriter& part(int n) { return partitioned() ? partitions_[n] : *vopBits_; }

    // The partitions of a packet, with the marker after the first (ISO/IEC 14496-2 6.2.5.2).
    void finishPacket() {
        if (!partitioned()) return;
        // Macroblocks fill the three parts side by side, but in the stream each part is in one
        // piece, so they are collected apart and joined here. Clearing them afterwards lets the
        // next packet start empty.
        vopBits_->append(partitions_[0]);
        vopBits_->put(partitionMarker_);
        vopBits_->append(partitions_[1]);
        vopBits_->append(partitions_[2]);
        partitions_ = {};
    }

    // H.263 GOBs of whole rows; every gobHeaders-th after the first has a header (ISO/IEC 14496-2 6.2.7.1).
    bool startGob(BitWriter& bits, int index) {
        // Pictures of more than 18 rows have several rows to a GOB. At 704 x 576 there are 36
        // rows, so a GOB has 36 / 18 = 2 rows, or 2 * 44 = 88 macroblocks.
        const int gobMacroblocks = columns_ * (rows_ > 18 ? rows_ / 18 : 1);
        const int gob = index / gobMacroblocks;
        if (index % gobMacroblocks != 0) return false;
        // Cleared at each GOB's start, so that a GOB without a header goes on predicting from the
        // row above.
        headerRow_ = -1;
        if (settings_.packetMacroblocks <= 0 || gob == 0 || gob % settings_.packetMacroblocks != 0) return false;
        while (!bits.aligned()) bits.putFlag(false);
        bits.put(1, 17);
        bits.put(gob, 5);
        bits.put(0, 2);  // gob_frame_id
        bits.put(settings_.quantiser, 5);
        headerRow_ = index / columns_;
        return true;
    }

    // Zero vectors are what intra and uncoded macroblocks keep for their neighbours' prediction,
    // so those need not store any. `intra_` keeps its old contents: intraBlockAt reads a
    // neighbour's entry only if `kinds_` says Intra, which writeIntra sets in this VOP.
    void startVop() {
        packetStart_ = 0;
        headerRow_ = -1;
        std::fill(kinds_.begin(), kinds_.end(), Kind::Inter);
        std::fill(vectors_.begin(), vectors_.end(), std::array<Vector, 4>{});
    }

    // Starts a video packet, or a GOB with a header, where one is due, and says so.
    bool startMacroblock(BitWriter& bits, int index) {
        if (shortHeader()) return startGob(bits, index);
        const int every = settings_.packetMacroblocks;
        if (every <= 0 || index == 0 || index % every != 0) return false;
        // The old packet's partitions must be in the stream before the stuffing and the marker
        // that end it.
        finishPacket();
        putStuffing(bits);
        bits.put(1, kResyncMarkerLength);
        // The macroblock's number takes as many bits as the highest one needs: 320 x 240 has 300
        // macroblocks, and 299 needs 9 bits.
        bits.put(index, std::bit_width(static_cast<unsigned>(columns_ * rows_ - 1)));
        bits.put(settings_.quantiser, 5);
        bits.putFlag(false);  // header_extension_code
        // From now on available() refuses the macroblocks before this one, as the decoder must do
        // without them if their packet is lost.
        packetStart_ = index;
        return true;
    }

    bool available(int mbX, int mbY) const {
        // In the first row of a GOB with a header the row above counts as outside. In the GOB's
        // later rows it belongs to the same GOB and may be used.
        if (shortHeader() && mbY < headerRow_ && currentRow_ == headerRow_) return false;
        // With 10 columns and a packet that starts at 13, macroblock (3, 1) is number 13 and
        // counts, while (4, 0) above and to the right is number 4 and does not.
        return mbX >= 0 && mbY >= 0 && mbX < columns_ && mbY * columns_ + mbX >= packetStart_;
    }

    // ---- Intra macroblocks

    // Block `block` of the macroblock at (mbX, mbY), or null where that is no intra block of the packet.
    const IntraBlock* intraBlockAt(int mbX, int mbY, int block) const {
        if (!available(mbX, mbY) || kinds_[mbY * columns_ + mbX] != Kind::Intra) return nullptr;
        return &intra_[mbY * columns_ + mbX][block];
    }

    // The block that predicts `block`, by the gradient rule of ISO/IEC 14496-2 7.4.3.1, and whether it lies above.
    std::pair<const IntraBlock*, bool> intraPredictor(int index, int block) const {
        const int mbX = index % columns_;
        const int mbY = index / columns_;
        const auto at = [&](int dx, int dy) -> const IntraBlock* {
            if (block >= 4) return intraBlockAt(mbX + dx, mbY + dy, block);
            const int bx = block % 2 + dx;
            const int by = block / 2 + dy;
            const int ox = bx < 0 ? -1 : 0;
            const int oy = by < 0 ? -1 : 0;
            // Turns a position that left the macroblock into the block of the neighbour that lies
            // there. Left of block 0 is bx = -1, so ox = -1 and the block is -1 + 2 = 1 of the
            // macroblock to the left.
            const int inner = (by - 2 * oy) * 2 + (bx - 2 * ox);
            // Blocks of the same macroblock are read without a check, so quantiseIntra must have
            // filled this macroblock's entries first.
            if (ox == 0 && oy == 0) return &intra_[index][inner];
            return intraBlockAt(mbX + ox, mbY + oy, inner);
        };
        const IntraBlock* left = at(-1, 0);
        const IntraBlock* corner = at(-1, -1);
        const IntraBlock* above = at(0, -1);
        // 1024 stands in for a missing neighbour; it is the DC of a flat block of 128.
        const auto dc = [](const IntraBlock* b) { return b != nullptr ? b->dc : 1024; };
        // The prediction follows the smaller change. With left and corner at 800 and above at 1000
        // the change to the left is 0 against 200, so the block above predicts. On a tie it is the
        // left one.
        const bool fromAbove = std::abs(dc(left) - dc(corner)) < std::abs(dc(corner) - dc(above));
        return {fromAbove ? above : left, fromAbove};
    }

    // Transforms and quantises the six blocks of an intra macroblock into levels, keeps what its neighbours will
    // predict from, and gives back what the decoder will reconstruct.
    MacroblockSamples quantiseIntra(const MacroblockSamples& src, int index, std::array<Block, 6>& levels) {
        const int q = settings_.quantiser;
        MacroblockSamples out;
        for (int block = 0; block < 6; ++block) {
            Block samples;
            for (int i = 0; i < 64; ++i) samples[i] = src.at(block, i % 8, i / 8);
            const std::array<double, 64> coefficients = forwardDct(samples);
            const int scaler = dcScaler(block);
            levels[block][0] =
                std::clamp(static_cast<int>(coefficients[0] / scaler + 0.5), 1, shortHeader() ? 254 : 2047 / scaler);
            // Levels are stored before any AC prediction, so neighbours predict from what the
            // decoder holds after undoing it.
            for (int i = 1; i < 64; ++i) levels[block][i] = limit(quantiseAc(coefficients[i], q, true));
            Block dequantised{};
            dequantised[0] = levels[block][0] * scaler;
            for (int i = 1; i < 64; ++i) dequantised[i] = dequantiseAc(levels[block][i], q);
            IntraBlock& stored = intra_[index][block];
            stored.dc = dequantised[0];
            for (int i = 0; i < 8; ++i) {
                stored.row[i] = levels[block][i];
                stored.column[i] = levels[block][8 * i];
            }
            const Block residue = inverseDct(dequantised);
            for (int i = 0; i < 64; ++i) out.at(block, i % 8, i / 8) = std::clamp(residue[i], 0, 255);
        }
        return out;
    }

    // `sent` goes into the stream, while the picture is rebuilt from the plain levels. `fromAbove`
    // is filled in whether AC prediction is used or not.
    struct AcChoice {
        std::array<Block, 6> sent;
        std::array<bool, 6> fromAbove;
        bool predicted;
    };

    // AC prediction takes the first row from the block above, or the first column from the block to the left
    // (ISO/IEC 14496-2 7.4.3.3); one quantiser for all needs no scaling. It is used where it leaves less to send.
    AcChoice chooseAcPrediction(int index, const std::array<Block, 6>& levels) const {
        std::array<Block, 6> predicted = levels;
        std::array<bool, 6> fromAbove{};
        int plainCost = 0;
        int predictedCost = 0;
        for (int block = 0; block < 6; ++block) {
            const auto [predictor, above] = intraPredictor(index, block);
            fromAbove[block] = above;
            for (int i = 1; i < 8; ++i) {
                const int position = above ? i : 8 * i;
                const int from = predictor == nullptr ? 0 : above ? predictor->row[i] : predictor->column[i];
                // With no predictor nothing is taken off, and the block costs the same either way.
                // The sums run over the seven predicted positions, as the other levels are equal
                // in both.
                predicted[block][position] -= from;
                plainCost += std::abs(levels[block][position]);
                predictedCost += std::abs(predicted[block][position]);
            }
        }
        // One choice covers the six blocks, because the macroblock has a single ac_pred_flag.
        const bool acPred = settings_.acPrediction && !shortHeader() && predictedCost < plainCost;
        return {acPred ? predicted : levels, fromAbove, acPred};
    }

    MacroblockSamples writeIntra(const MacroblockSamples& src, int index, bool intraVop, EncodedClip& stats) {
        kinds_[index] = Kind::Intra;
        std::array<Block, 6> levels{};
        // Must run before the predictors are asked for, as the later blocks predict from the
        // earlier ones in this macroblock.
        const MacroblockSamples out = quantiseIntra(src, index, levels);
        AcChoice choice = chooseAcPrediction(index, levels);
        std::array<Block, 6>& sent = choice.sent;
        const std::array<bool, 6>& fromAbove = choice.fromAbove;
        const bool acPred = choice.predicted;
        // Past intra_dc_vlc_thr the difference of the DC from its prediction is the first of the levels.
        const bool dcVlc = dcHasItsOwnCode();
        const auto predictedDc = [&](int block) {
            const int scaler = dcScaler(block);
            const IntraBlock* predictor = intraPredictor(index, block).first;
            // Rounds the neighbour's dequantised DC to this block's step: 1000 with a step of 16
            // gives (1000 + 8) / 16 = 63.
            return ((predictor != nullptr ? predictor->dc : 1024) + scaler / 2) / scaler;
        };
        if (!dcVlc) {
            for (int block = 0; block < 6; ++block) sent[block][0] = levels[block][0] - predictedDc(block);
        }
        int cbp = 0;
        for (int block = 0; block < 6; ++block) {
            // Block 0 has bit 32 and block 5 bit 1, so `cbp >> 2` is luma and `cbp & 3` chroma. A
            // DC with its own code does not make a block count as coded; one among the levels
            // does.
            for (int i = dcVlc ? 1 : 0; i < 64; ++i) {
                if (sent[block][i] != 0) cbp |= 32 >> block;
            }
        }
        stats.acPredictedMacroblocks += acPred;

        // Combined, each block's DC precedes its other levels. Partitioned, the DCs of an I-VOP macroblock come in
        // the first part, those of a P-VOP macroblock in the second, after cbpy.
        const Mcbpc mcbpc{MbType::Intra, static_cast<uint8_t>(cbp & 3)};
        part(0).put(intraVop ? findCode(qumo::mpeg4::kMcbpcICodes, mcbpc) : findCode(qumo::mpeg4::kMcbpcPCodes, mcbpc));
        const auto putDcs = [&](BitWriter& bits, bool withLevels) {
            for (int block = 0; block < 6; ++block) {
                if (dcVlc) putDcDifferential(bits, levels[block][0] - predictedDc(block), block < 4);
                if (withLevels) putIntraLevels(bits, sent, cbp, acPred, fromAbove, block, dcVlc);
            }
        };
        if (shortHeader()) {
            // H.263: cbpy, then each block's DC as eight bits, where 255 stands for 128, and its other levels.
            part(0).put(findCode(qumo::mpeg4::kCbpyCodes, static_cast<uint8_t>(cbp >> 2)));
            for (int block = 0; block < 6; ++block) {
                part(0).put(levels[block][0] == 128 ? 255 : levels[block][0], 8);
                if (cbp & 32 >> block) putCoefficients(part(0), levels[block], true, 1, qumo::mpeg4::zigzagScan, true);
            }
            return out;
        }
        if (intraVop && partitioned()) putDcs(part(0), false);
        part(1).putFlag(acPred);
        part(1).put(findCode(qumo::mpeg4::kCbpyCodes, static_cast<uint8_t>(cbp >> 2)));
        if (!partitioned()) {
            putDcs(part(1), true);
            return out;
        }
        if (!intraVop) putDcs(part(1), false);
        // The levels of the packet's macroblocks come last, in the third part.
        for (int block = 0; block < 6; ++block) putIntraLevels(part(2), sent, cbp, acPred, fromAbove, block, dcVlc);
        return out;
    }

    static void putIntraLevels(BitWriter& bits, const std::array<Block, 6>& levels, int cbp, bool acPred,
                               const std::array<bool, 6>& fromAbove, int block, bool dcVlc) {
        if (!(cbp & 32 >> block)) return;
        // The scan follows the prediction: taken from above, the first row has shrunk, and the
        // decoder makes the same choice from its own DCs. Without AC prediction the zigzag scan
        // holds for all blocks.
        const auto& scan = !acPred            ? qumo::mpeg4::zigzagScan
                           : fromAbove[block] ? qumo::mpeg4::alternateHorizontalScan
                                              : qumo::mpeg4::alternateVerticalScan;
        putCoefficients(bits, levels[block], true, dcVlc ? 1 : 0, scan);
    }

    // ---- Inter macroblocks

    MacroblockSamples predictOne(const Picture& ref, int mbX, int mbY, Vector v, int rounding) const {
        return predict(ref, mbX, mbY, {v, v, v, v}, halveToOdd(v), rounding);
    }

    // Whether a block at (x, y) of `size` samples, moved by `v`, stays within 8 samples of the picture. H.263
    // pictures have no extended edges: there the luma and chroma blocks stay inside.
    bool reachable(int x, int y, int size, Vector v) const {
        // A half-sample position reads one more sample, which the odd bit adds. With a margin of 8
        // a block at x = 0 may have a component of -16, which starts at -8, but not -17, which
        // starts at -9.
        const auto inside = [](int left, int top, int blockSize, Vector w, int width, int height, int margin) {
            left += w.x >> 1;
            top += w.y >> 1;
            return left >= -margin && top >= -margin && left + blockSize + (w.x & 1) <= width + margin &&
                   top + blockSize + (w.y & 1) <= height + margin;
        };
        if (!shortHeader()) return inside(x, y, size, v, 16 * columns_, 16 * rows_, 8);
        return inside(x, y, size, v, 16 * columns_, 16 * rows_, 0) &&
               inside(x / 2, y / 2, 8, halveToOdd(v), 8 * columns_, 8 * rows_, 0);
    }

    // The best half-sample vector of the macroblock, or of one luma block, near `centre`.
    Vector search(const MacroblockSamples& src, const Picture& ref, int mbX, int mbY, int rounding, int block = -1,
                  Vector centre = {}, int range = -1) const {
        if (range < 0) range = settings_.searchRange;
        const int size = block < 0 ? 16 : 8;
        const int x = 16 * mbX + (block < 0 ? 0 : 8 * (block % 2));
        const int y = 16 * mbY + (block < 0 ? 0 : 8 * (block / 2));
        const auto cost = [&](Vector v) {
            // The limit of 31 keeps both components within the range of f_code 1. Vectors that may
            // not be used cost the most, so a usable one beats them.
            if (!reachable(x, y, size, v) || std::abs(v.x) > 31 || std::abs(v.y) > 31) return INT32_MAX;
            int distance = v == Vector{} ? 0 : 16;  // zero vectors win ties, which leaves more macroblocks uncoded
            const int offset = block < 0 ? 0 : (block / 2) * 8 * 16 + (block % 2) * 8;
            for (int dy = 0; dy < size; ++dy) {
                for (int dx = 0; dx < size; ++dx) {
                    const int sample = predictSample(ref.planes[0], x + dx, y + dy, v, rounding);
                    distance += std::abs(src.luma[offset + dy * 16 + dx] - sample);
                }
            }
            return distance;
        };
        Vector best = centre;
        int bestCost = cost(centre);
        // First whole samples, then the half samples around the best. A range of 6 tries 13 * 13 =
        // 169 positions. Only a lower cost replaces the best, so on a tie the earlier one stays,
        // the centre first of all.
        for (int dy = -range; dy <= range; ++dy) {
            for (int dx = -range; dx <= range; ++dx) {
                const Vector v{centre.x + 2 * dx, centre.y + 2 * dy};
                if (const int c = cost(v); c < bestCost) {
                    bestCost = c;
                    best = v;
                }
            }
        }
        // A copy, since `best` may change while its neighbours are tried.
        const Vector whole = best;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Vector v{whole.x + dx, whole.y + dy};
                if (const int c = cost(v); c < bestCost) {
                    bestCost = c;
                    best = v;
                }
            }
        }
        return best;
    }

    // The vector of luma block (bx, by) for prediction; none outside the picture or the packet.
    std::optional<Vector> candidate(int bx, int by) const {
        if (!available(bx >> 1, by >> 1) || (bx >> 1) >= columns_) return std::nullopt;
        return vectors_[(by >> 1) * columns_ + (bx >> 1)][(by & 1) * 2 + (bx & 1)];
    }

    // ISO/IEC 14496-2 7.6.5.
    Vector vectorPredictor(int index, int block) const {
        const int bx = 2 * (index % columns_) + block % 2;
        const int by = 2 * (index / columns_) + block / 2;
        // The three neighbours of each block, as offsets in 8 x 8 blocks. For block 0 the third is
        // (2, -1), in the macroblock above and to the right; for block 3 they are the three other
        // blocks of its own macroblock. A single vector is predicted as block 0.
        static constexpr int kOffsets[4][3][2] = {
            {{-1, 0}, {0, -1}, {2, -1}},
            {{-1, 0}, {0, -1}, {1, -1}},
            {{-1, 0}, {0, -1}, {1, -1}},
            {{-1, 0}, {-1, -1}, {0, -1}},
        };
        std::optional<Vector> candidates[3];
        for (int i = 0; i < 3; ++i) candidates[i] = candidate(bx + kOffsets[block][i][0], by + kOffsets[block][i][1]);
        const int valid = static_cast<int>(
            std::count_if(std::begin(candidates), std::end(candidates), [](const auto& c) { return c.has_value(); }));
        if (valid == 0) return {};
        if (valid == 1) {
            for (const auto& c : candidates) {
                if (c) return *c;
            }
        }
        const auto median = [](int a, int b, int c) { return a + b + c - std::min({a, b, c}) - std::max({a, b, c}); };
        // With two neighbours the missing one counts as zero: components 4 and 6 give the median
        // of 4, 6 and 0, which is 4. One neighbour alone was returned above, as a median with two
        // zeros would be zero.
        const Vector a = candidates[0].value_or(Vector{});
        const Vector b = candidates[1].value_or(Vector{});
        const Vector c = candidates[2].value_or(Vector{});
        return {median(a.x, b.x, c.x), median(a.y, b.y, c.y)};
    }

    // Quantises src - prediction into `levels`, adds what the decoder will add to `prediction`, and returns the
    // coded block pattern.
    int codeResidual(const MacroblockSamples& src, MacroblockSamples& prediction, std::array<Block, 6>& levels) const {
        const int q = settings_.quantiser;
        int cbp = 0;
        for (int block = 0; block < 6; ++block) {
            Block residue;
            for (int i = 0; i < 64; ++i) residue[i] = src.at(block, i % 8, i / 8) - prediction.at(block, i % 8, i / 8);
            const std::array<double, 64> coefficients = forwardDct(residue);
            Block dequantised{};
            for (int i = 0; i < 64; ++i) {
                // The DC is quantised like the other coefficients, as inter blocks have no
                // separate code for it.
                levels[block][i] = limit(quantiseAc(coefficients[i], q, false));
                dequantised[i] = dequantiseAc(levels[block][i], q);
                if (levels[block][i] != 0) cbp |= 32 >> block;
            }
            // A block without levels adds nothing, and its prediction stands.
            if (!(cbp & 32 >> block)) continue;
            const Block added = inverseDct(dequantised);
            for (int i = 0; i < 64; ++i) {
                int& sample = prediction.at(block, i % 8, i / 8);
                sample = std::clamp(sample + added[i], 0, 255);
            }
        }
        return cbp;
    }

    void putInterBlocks(BitWriter& bits, const std::array<Block, 6>& levels, int cbp) const {
        for (int block = 0; block < 6; ++block) {
            if (cbp & 32 >> block) {
                putCoefficients(bits, levels[block], false, 0, qumo::mpeg4::zigzagScan, shortHeader());
            }
        }
    }

    MacroblockSamples writeInterOrIntra(const MacroblockSamples& src, const Picture& ref, int index, int rounding,
                                        EncodedClip& stats) {
        const int mbX = index % columns_;
        const int mbY = index / columns_;
        const Vector one = search(src, ref, mbX, mbY, rounding);
        std::array<Vector, 4> vectors = {one, one, one, one};
        MacroblockSamples prediction = predictOne(ref, mbX, mbY, one, rounding);
        int distance = lumaDistance(src, prediction);

        bool four = false;
        if (settings_.fourVectors) {
            std::array<Vector, 4> blocks;
            // The block vectors are searched within two whole samples of the common one, then
            // refined to halves.
            for (int block = 0; block < 4; ++block) blocks[block] = search(src, ref, mbX, mbY, rounding, block, one, 2);
            MacroblockSamples split = predict(ref, mbX, mbY, blocks, chromaOfFour(blocks), rounding);
            // Four vectors must bring luma closer by more than 256 to be taken.
            if (const int d = lumaDistance(src, split); d + 256 < distance) {
                four = true;
                vectors = blocks;
                prediction = split;
                distance = d;
            }
        }

        // The distance of the samples from their mean serves as the measure for intra coding.
        // Intra is taken if the prediction misses by over 512 more than that.
        int mean = 0;
        for (const int s : src.luma) mean += s;
        mean /= 256;
        int spread = 0;
        for (const int s : src.luma) spread += std::abs(s - mean);
        if (distance > spread + 512) {
            ++stats.intraMacroblocksInP;
            part(0).putFlag(false);  // not_coded
            return writeIntra(src, index, false, stats);
        }

        std::array<Block, 6> levels{};
        const int cbp = codeResidual(src, prediction, levels);
        // The decoder copies an uncoded macroblock from the same place, so the vector must be zero
        // and no levels may be left.
        if (!four && one == Vector{} && cbp == 0) {
            kinds_[index] = Kind::NotCoded;
            ++stats.notCodedMacroblocks;
            part(0).putFlag(true);
            return prediction;
        }
        stats.fourVectorMacroblocks += four;
        kinds_[index] = Kind::Inter;
        // Combined: not_coded, mcbpc, cbpy, vectors, blocks. Partitioned, cbpy moves to the second part.
        part(0).putFlag(false);
        const Mcbpc mcbpc{four ? MbType::Inter4V : MbType::Inter, static_cast<uint8_t>(cbp & 3)};
        part(0).put(findCode(qumo::mpeg4::kMcbpcPCodes, mcbpc));
        // In inter macroblocks cbpy is sent inverted: with all four luma blocks coded the pattern
        // 15 goes as 0.
        const Code cbpy = findCode(qumo::mpeg4::kCbpyCodes, static_cast<uint8_t>(15 - (cbp >> 2)));
        if (!partitioned()) part(0).put(cbpy);
        for (int block = 0; block < (four ? 4 : 1); ++block) {
            const Vector predictor = vectorPredictor(index, block);
            // The later blocks predict from the earlier ones.
            for (int b = block; b < 4; ++b) vectors_[index][b] = vectors[block];
            putVector(part(0), vectors[block], predictor);
        }
        if (partitioned()) part(1).put(cbpy);
        putInterBlocks(part(2), levels, cbp);
        return prediction;
    }

    // A reference, so the settings must outlive the writer.
    const EncoderSettings& settings_;
    int columns_;
    int rows_;
    int packetStart_ = 0;
    int headerRow_ = -1;  // the first row of a GOB with a header, while it is written
    int currentRow_ = 0;
    std::vector<Kind> kinds_;
    std::vector<std::array<Vector, 4>> vectors_;
    std::vector<IntraBlocks> intra_;
    BitWriter* vopBits_ = nullptr;  // while an I- or P-VOP is written
    std::array<BitWriter, 3> partitions_;
    Code partitionMarker_;
};

// An S-VOP whose macroblocks are all not coded: each shows the global motion's prediction, which for one warping point
// of whole samples is the reference moved, its edges repeated.
void writeSpriteVop(BitWriter& bits, const Picture& ref, Vector shift, int columns, int rows, Picture& out) {
    // Chroma has half the resolution, so the same shift is half as long there.
    const Vector chroma{shift.x / 2, shift.y / 2};
    for (int index = 0; index < columns * rows; ++index) {
        const int mbX = index % columns;
        const int mbY = index / columns;
        bits.putFlag(true);  // not_coded
        store(out, mbX, mbY, predict(ref, mbX, mbY, {shift, shift, shift, shift}, chroma, 0));
    }
    putStuffing(bits);
}

// The settings less what the chosen syntax cannot carry.
EncoderSettings usableSettings(EncoderSettings settings) {
    if (settings.shortHeader) {
        settings.bVops = 0;
        settings.fourVectors = false;
        settings.alternateRounding = false;
        settings.acPrediction = false;
        settings.dataPartitioned = false;
        settings.iVopStuffing = false;
        settings.layerHeader = false;
        settings.spriteVops = false;
    }
    // The decoder learns of packing from the user data, so without that text a packed stream could
    // not be told apart.
    if (!settings.userData) settings.packed = false;
    if (settings.spriteVops) {
        settings.bVops = 0;
        settings.packetMacroblocks = 0;
        settings.dataPartitioned = false;
    }
    return settings;
}

// The references in display order: every (bVops + 1)th picture, every gop-th, which is an I-VOP, and the last.
// The decoder looks for a packed B-VOP behind P-VOPs only, so a packed stream has none right before an I-VOP.
std::vector<int> referencePictures(int count, const EncoderSettings& settings) {
    // Keeps a setting of 0 or less from dividing by zero; each picture is then an I-VOP.
    const int gop = std::max(settings.gop, 1);
    std::vector<int> anchors;
    for (int i = 0; i < count;) {
        anchors.push_back(i);
        // With a gop of 25 and two B-VOPs the references go 21, 24, 25, 28: the step from 24 is
        // cut short at the I-VOP. With a gop of 12 an unpacked stream goes 9, 12 and a packed one
        // 9, 10, 11, 12.
        const int nextIntra = (i / gop + 1) * gop;
        int next = i + settings.bVops + 1;
        if (settings.packed && next >= nextIntra) next = i + 1;
        i = std::min(next, nextIntra);
    }
    // Pictures behind the last reference would have no later one to predict from. Five pictures
    // with two B-VOPs give 0, 3 and then 4. `count` must be above zero for back() to be valid.
    if (anchors.back() != count - 1) anchors.push_back(count - 1);
    return anchors;
}

}  // namespace

// Gives one entry of `shown` for each chunk, in the order of the chunks. The pictures should share
// the first one's size, which the headers carry. An empty list, or a size that short headers
// cannot express, gives an empty result.
EncodedClip encodeClip(const std::vector<Frame>& pictures, const EncoderSettings& chosen) {
    EncodedClip result;
    if (pictures.empty()) return result;
    const int width = pictures[0].width;
    const int height = pictures[0].height;
    const int sourceFormat = chosen.shortHeader ? shortHeaderFormat(width, height) : 0;
    if (chosen.shortHeader && sourceFormat == 0) return result;
    const EncoderSettings settings = usableSettings(chosen);
    const int columns = (width + 15) / 16;
    const int rows = (height + 15) / 16;
    result.clip = {fourCC("QM50"), width, height, {}};
    const std::vector<int> anchors = referencePictures(static_cast<int>(pictures.size()), settings);
    const int gop = std::max(settings.gop, 1);

    VopWriter writer(settings, columns, rows);
    Picture past;
    Picture future;
    ReferenceInfo futureInfo;
    int rounding = 1;
    int anchorSeconds = 0;  // of the last reference, in decoding order
    int pastSeconds = 0;    // of the one before it

    // Reads `past`, `future` and `pastSeconds` as they stand at the call, so the reference behind
    // the B-VOP must be finished. Its time counts from the reference before it in display order.
    const auto writeB = [&](BitWriter& bits, int display, int pastTime, int futureTime) {
        putVopHeader(bits, VopKind::B, display, pastSeconds, true, 0, settings);
        // Gives `out` its planes at the right size; writeB then stores every macroblock over them.
        Picture out = past;
        writer.writeB(bits, alignedCopy(pictures[display], columns, rows), past, future, futureInfo, display - pastTime,
                      futureTime - pastTime, out, result);
        result.shown.push_back(croppedCopy(out, width, height));
    };

    for (size_t k = 0; k < anchors.size(); ++k) {
        const int display = anchors[k];
        const bool intra = display % gop == 0;
        BitWriter bits;
        // As at any point where a player may start; the decoder also takes the stream's kind from them.
        if (intra && settings.layerHeader) {
            putLayerHeaders(bits, width, height, settings);
        }

        // The older second must be kept before the new one replaces it, since both this VOP and
        // its B-VOPs count from it.
        pastSeconds = anchorSeconds;
        anchorSeconds = display / kTicksPerSecond;
        // The rounding changes with each reference after an I-VOP, which sets it back to 0: the
        // sequence is 0, 1, 0, 1. It keeps rounding errors from piling up in one direction.
        if (!intra && settings.alternateRounding) rounding ^= 1;
        if (intra) rounding = 0;
        const bool sprite = !intra && settings.spriteVops && k % 2 == 1;
        const VopKind kind = intra ? VopKind::I : sprite ? VopKind::S : VopKind::P;
        if (settings.shortHeader) {
            putShortHeader(bits, display, sourceFormat, intra, settings.quantiser);
        } else {
            putVopHeader(bits, kind, display, pastSeconds, true, intra ? 0 : rounding, settings);
        }

        // The last reference becomes the earlier one. The new `future` starts as the source and is
        // overwritten with the reconstruction, hence the separate copy below to encode from.
        past = std::move(future);
        future = alignedCopy(pictures[display], columns, rows);
        const Picture source = future;
        if (sprite) {
            writeSpriteVop(bits, past, {settings.spriteShiftX, settings.spriteShiftY}, columns, rows, future);
            ++result.spriteVops;
        } else {
            writer.writeReference(bits, source, intra ? nullptr : &past, rounding, future, futureInfo, result);
        }

        // The B-VOPs between the two references follow the reference, or a packed stream's chunk holds the first
        // with it, and an empty P-VOP stands for the reference behind the last.
        const int pastTime = k == 0 ? 0 : anchors[k - 1];
        // The first chunk holds the reference and the first B-VOP but shows the B-VOP. With
        // references 0 and 3 the chunks are P3 with B1, B2 and the empty P-VOP, and they show
        // pictures 1, 2 and 3.
        if (settings.packed && display - pastTime > 1) {
            writeB(bits, pastTime + 1, pastTime, display);
            result.clip.chunks.push_back(bits.bytes());
            for (int b = pastTime + 2; b < display; ++b) {
                BitWriter next;
                writeB(next, b, pastTime, display);
                result.clip.chunks.push_back(next.bytes());
            }
            BitWriter placeholder;
            // Counts from `anchorSeconds`, because the decoder has already read the reference at
            // the same time, so no second has passed.
            putVopHeader(placeholder, VopKind::P, display, anchorSeconds, false, 0, settings);
            result.clip.chunks.push_back(placeholder.bytes());
            result.shown.push_back(croppedCopy(future, width, height));
        } else {
            // Unpacked, the chunks and the shown pictures keep decoding order: for references 0
            // and 3 that is 3, 1, 2.
            result.clip.chunks.push_back(bits.bytes());
            result.shown.push_back(croppedCopy(future, width, height));
            for (int b = pastTime + 1; b < display; ++b) {
                BitWriter next;
                writeB(next, b, pastTime, display);
                result.clip.chunks.push_back(next.bytes());
            }
        }
    }
    return result;
}

}  // namespace qumo::test::visual
