/*
 * Takes the layer header and the headers before it apart, one group of fields per function,
 * storing the values in VolHeader, returning them or passing over their bits. The functions share
 * only the reader's position and the VolHeader, so they must run in stream order: each begins at
 * the bit where the one before stopped. Judging the values is largely left to the caller.
 */
#include "mpeg4/headers/layer_fields.h"

#include <array>

#include "mpeg4/tables/scans.h"

namespace qumo::mpeg4 {
namespace {

void parseVideoSignalType(Mpeg4BitReader& reader) {
    if (!reader.getFlag()) return;
    reader.skip(3 + 1);                        // video_format, video_range
    if (reader.getFlag()) reader.skip(3 * 8);  // primaries, transfer characteristics, matrix
}

// A zero ends the list of weights and repeats the last of them; as the first it is an error.
bool readQuantMatrix(Mpeg4BitReader& reader, QuantMatrix& matrix, const QuantMatrix& standard) {
    if (!reader.getFlag()) {
        matrix = standard;
        return true;
    }
    // Bytes 8, 16, 0 give the first zigzag position 8 and the other 63 positions 16; nothing is
    // read after the zero.
    uint8_t weight = 0;
    bool ended = false;
    for (const int index : zigzagScan) {
        const auto value = static_cast<uint8_t>(ended ? 0 : reader.get(8));
        ended = value == 0;
        if (!ended) weight = value;
        // Only a zero in first place leaves the weight at 0, so a refused matrix has not been
        // written to.
        if (weight == 0) return false;
        matrix[index] = weight;
    }
    return true;
}

}  // namespace

bool skipVisualObjectSequence(Mpeg4BitReader& reader) {
    if (!accept(reader, kVisualObjectSequenceStartCode)) return false;
    reader.skip(8);  // profile_and_level_indication
    return true;
}

bool skipVisualObject(Mpeg4BitReader& reader) {
    constexpr int kVideo = 1;
    constexpr int kStillTexture = 2;

    if (!accept(reader, kVisualObjectStartCode)) return false;
    if (reader.getFlag()) reader.skip(4 + 3);  // visual_object_verid, visual_object_priority
    const int type = readInt(reader, 4);
    if (type == kVideo || type == kStillTexture) parseVideoSignalType(reader);
    reader.alignToByte();
    return true;
}

bool acceptLayerStartCodes(Mpeg4BitReader& reader) {
    if (accept(reader, kVideoObjectStartCode)) reader.skip(5);
    // If the object's start code was there but the layer's is not, the result is false with the
    // first already consumed.
    return accept(reader, kVideoObjectLayerStartCode);
}

bool readLayerIdentity(Mpeg4BitReader& reader) {
    reader.skip(4 + 1 + 8);  // video_object_layer_id, random_accessible_vol, video_object_type_indication
    if (!reader.getFlag()) return false;
    const int verid = readInt(reader, 4);
    reader.skip(3);  // video_object_layer_priority
    return verid != 1;
}

std::optional<int> readPixelAspect(Mpeg4BitReader& reader, VolHeader& vol) {
    struct Ratio {
        int width, height;
    };
    constexpr int kFirstListedCode = 2;
    constexpr std::array<Ratio, 4> kListed = {{{12, 11}, {10, 11}, {16, 11}, {40, 33}}};
    constexpr int kExtendedCode = 15;

    const int code = readInt(reader, 4);
    const bool listed = code >= kFirstListedCode && code - kFirstListedCode < std::ssize(kListed);
    // Code 2 gives 12:11 and code 5 gives 40:33; code 1 and the unlisted ones apart from 15 are
    // taken as 1:1.
    Ratio ratio = listed ? kListed[code - kFirstListedCode] : Ratio{1, 1};
    // A braced list is evaluated from left to right, so the width is read before the height.
    if (code == kExtendedCode) ratio = {readInt(reader, 8), readInt(reader, 8)};
    vol.parWidth = ratio.width;
    vol.parHeight = ratio.height;
    return listed || code == kExtendedCode ? std::optional(code) : std::nullopt;
}

void skipControlParameters(Mpeg4BitReader& reader) {
    constexpr int kVbvParameterBits = 79;

    if (!reader.getFlag()) return;
    reader.skip(2 + 1);  // chroma_format, low_delay
    if (reader.getFlag()) reader.skip(kVbvParameterBits);
}

int readTimeResolution(Mpeg4BitReader& reader, VolHeader& vol) {
    skipMarker(reader);
    // Stored first, since the width of the fixed increment below follows from the resolution.
    vol.vopTimeIncrementResolution = readInt(reader, 16);
    vol.timeResolutionKnown = true;
    skipMarker(reader);
    return reader.getFlag() ? readInt(reader, vol.timeIncrementBits()) : 0;
}

LayerSize readLayerSize(Mpeg4BitReader& reader) {
    skipMarker(reader);
    const int width = readInt(reader, 13);
    skipMarker(reader);
    const int height = readInt(reader, 13);
    skipMarker(reader);
    return {width, height};
}

void readSpriteDefinition(Mpeg4BitReader& reader, VolHeader& vol, bool version2) {
    vol.spriteEnable = static_cast<SpriteMode>(reader.get(version2 ? 2 : 1));
    // The fields below keep the values of an earlier layer here, so they mean something only while
    // hasSprites() holds.
    if (!vol.hasSprites()) return;

    const bool isStatic = vol.spriteEnable == SpriteMode::Static;
    if (isStatic) reader.skip(4 * (13 + 1));  // the sprite's size and position
    vol.noOfSpriteWarpingPoints = readInt(reader, 6);
    vol.spriteWarpingAccuracy = readInt(reader, 2);
    vol.spriteBrightnessChange = reader.getFlag();
    if (isStatic) reader.skip(1);  // low_latency_sprite_enable
}

bool readQuantMatrices(Mpeg4BitReader& reader, VolHeader& vol) {
    return readQuantMatrix(reader, vol.intraQuantMatrix, kDefaultIntraMatrix) &&
           readQuantMatrix(reader, vol.nonIntraQuantMatrix, kDefaultNonIntraMatrix);
}

void readErrorResilience(Mpeg4BitReader& reader, VolHeader& vol) {
    vol.resyncMarkerDisable = reader.getFlag();
    vol.dataPartitioned = reader.getFlag();
    // The flag is sent only with data partitioning; otherwise no bit is read and the field is
    // cleared.
    vol.reversibleVlc = vol.dataPartitioned && reader.getFlag();
}

void skipToNextStartCode(Mpeg4BitReader& reader) {
    reader.alignToByte();
    // A header that already ends on a byte boundary is followed by a whole byte of stuffing, which
    // aligning does not pass. A copy looks beyond that byte, and the reader moves only if a start
    // code begins there.
    Mpeg4BitReader ahead = reader;
    ahead.skip(8);
    if (nextIs(ahead, kStartCodePrefix)) reader = ahead;
}

}  // namespace qumo::mpeg4
