/*
 * Codes the motion vector differences of a frame, macroblock by macroblock in raster order. The
 * mean magnitude of the differences already coded nearby chooses the row of probabilities for each
 * component, and these adapt through the frame. The number of vectors comes from the frame and not
 * from this segment, so the modes must be in place first.
 */
#include "converter/qm51/fixed_models.h"
#include "converter/qm51/frame_syntax.h"

namespace qumo::converter {
namespace {

// The largest f_code wraps differences of up to 4096 half samples.
constexpr int kMaxComponentDigits = 13;

// Neighbours count up to this many macroblocks away.
constexpr int kReach = 2;

// The magnitudes of the vector differences already coded nearby.
struct Neighbourhood {
    int count = 0;
    int sumX = 0;
    int sumY = 0;

    void add(MotionVector vector) {
        ++count;
        sumX += std::abs(vector.x);
        sumY += std::abs(vector.y);
    }

    // Row 0 means no vectors nearby, row 1 a mean of 0. A mean of 5 has three digits and gives row
    // 4, or row 3 in a macroblock of several vectors; 32 and above give row 7, or 6.
    int context(int sum, bool fourVectors) const {
        if (count == 0) return 0;
        const int digits = static_cast<int>(std::bit_width(static_cast<unsigned>(sum / count)));
        const int context = std::min(digits + 1, kMotionContexts - 1);
        return fourVectors && context > 1 ? context - 1 : context;
    }
};

Neighbourhood neighbourhoodOf(const Qm51Frame& frame, int mbX, int mbY) {
    Neighbourhood around;
    for (int y = std::max(mbY - kReach, 0); y <= mbY; ++y) {
        // The rows above reach two columns to the right, but the current row stops before this
        // macroblock, since a decoder has nothing beyond it yet. That makes at most 5 + 5 + 2
        // macroblocks.
        const int end = y < mbY ? std::min(mbX + kReach + 1, frame.mbColumns) : mbX;
        for (int x = std::max(mbX - kReach, 0); x < end; ++x) {
            const int count = frame.vectorCount(x, y);
            for (int i = 0; i < count; ++i) around.add(frame.motionVectors(x, y)[i]);
        }
    }
    return around;
}

template <class Channel>
bool codeComponent(Channel& channel, int16_t& component, std::span<Probability> probabilities, int context) {
    const std::optional<int> value =
        codeSignedValue(channel, component, probabilities.subspan(context * kProbabilitiesPerMotionContext),
                        kMotionVectorRate, kMaxComponentDigits);
    // Thirteen digits make at most 8191, so the cast loses nothing.
    if (value) component = static_cast<int16_t>(*value);
    return value.has_value();
}

template <class Channel>
bool codeMacroblockVectors(Channel& channel, Qm51Frame& frame, int x, int y, std::span<Probability> probabilities) {
    const int count = frame.vectorCount(x, y);
    if (count == 0) return true;

    Neighbourhood around = neighbourhoodOf(frame, x, y);
    for (MotionVector& vector : std::span(frame.motionVectors(x, y)).first(count)) {
        if (!codeComponent(channel, vector.x, probabilities, around.context(around.sumX, count > 1))) return false;
        if (!codeComponent(channel, vector.y, probabilities, around.context(around.sumY, count > 1))) return false;
        // Added after both components, so x has no influence on the context of its own y, while
        // the macroblock's next vector already counts this one.
        around.add(vector);
    }
    return true;
}

}  // namespace

template <class Channel>
DecoderResult codeMotionVectors(Channel& channel, Qm51Frame& frame) {
    // A copy that adapts over the whole frame; the next frame starts from the table again.
    auto probabilities = motionVectorModel;
    channel.beginSegment();
    for (int y = 0; y < frame.mbRows; ++y) {
        for (int x = 0; x < frame.mbColumns; ++x) {
            if (!codeMacroblockVectors(channel, frame, x, y, probabilities)) return RESULT_INVALID;
        }
    }
    channel.endSegment();
    return RESULT_OK;
}

template DecoderResult codeMotionVectors(DecodingChannel&, Qm51Frame&);
template DecoderResult codeMotionVectors(EncodingChannel&, Qm51Frame&);

}  // namespace qumo::converter
