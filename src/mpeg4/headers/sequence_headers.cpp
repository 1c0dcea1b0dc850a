#include "mpeg4/headers/sequence_headers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {
namespace {

constexpr std::string_view kEncoderTag = "Qumo";
constexpr std::string_view kBuildTag = "Build";

// Always ends in a zero. A longer text wraps around and overwrites its own start.
using UserText = std::array<char, 64>;

bool dataEnds(const Mpeg4BitReader& reader) { return reader.bitsLeft() <= 0 || nextIs(reader, kStartCodePrefix); }

UserText readUserText(Mpeg4BitReader& reader) {
    UserText text{};
    for (size_t i = 0; !dataEnds(reader); i = (i + 1) % (text.size() - 1)) text[i] = static_cast<char>(reader.get(8));
    return text;
}

int numberAt(const char* digits) {
    return static_cast<int>(std::clamp<long long>(std::strtoll(digits, nullptr, 10), INT32_MIN, INT32_MAX));
}

// The tag's own letters must not count as marks.
void blankOutTags(UserText& text) {
    while (char* tag = std::strstr(text.data(), kEncoderTag.data())) std::memset(tag, '-', kEncoderTag.size());
}

void applyVersionAndMarks(const char* text, DecoderState& state) {
    EncoderIdentity& encoder = state.encoder;
    if (encoder.encoderVersion >= 500) setMvClipExtent(state);
    if (encoder.encoderVersion >= 400 && encoder.encoderVersion <= 502) encoder.add(Workaround::OldQuarterSample);

    // The build tested is that of the previous user data. Stored streams may rely on it.
    if (encoder.isEarlyGmcBuild()) encoder.add(Workaround::OldSpriteTrajectory);
    if (const char* build = std::strchr(text, 'b')) encoder.encoderBuild = numberAt(build + 1);

    encoder.packedBitstream = encoder.packedMode = std::strchr(text, 'p') != nullptr;
    encoder.userDataFlagM = encoder.userDataModeM = std::strchr(text, 'm') != nullptr;
    state.profile.notePacking(encoder.packedBitstream);
}

void parseVideoSignalType(Mpeg4BitReader& reader) {
    if (!reader.getFlag()) return;
    reader.skip(3 + 1);                        // video_format, video_range
    if (reader.getFlag()) reader.skip(3 * 8);  // primaries, transfer characteristics, matrix
}

}  // namespace

void parseVisualObjectSequence(Mpeg4BitReader& reader, DecoderState& state) {
    if (!accept(reader, kVisualObjectSequenceStartCode)) return;
    reader.skip(8);  // profile_and_level_indication
    while (parseUserData(reader, state)) {
    }
}

void parseVisualObject(Mpeg4BitReader& reader, DecoderState& state) {
    constexpr int kVideo = 1;
    constexpr int kStillTexture = 2;

    if (!accept(reader, kVisualObjectStartCode)) return;
    if (reader.getFlag()) reader.skip(4 + 3);  // visual_object_verid, visual_object_priority
    const int type = readInt(reader, 4);
    if (type == kVideo || type == kStillTexture) parseVideoSignalType(reader);
    reader.alignToByte();
    while (parseUserData(reader, state)) {
    }
}

bool parseUserData(Mpeg4BitReader& reader, DecoderState& state) {
    if (!accept(reader, kUserDataStartCode)) return false;
    EncoderIdentity& encoder = state.encoder;
    encoder.packedBitstream = encoder.packedMode = encoder.userDataFlagM = encoder.userDataModeM = false;

    UserText text = readUserText(reader);
    const char* tag = std::strstr(text.data(), kEncoderTag.data());
    if (tag == nullptr) return true;
    encoder.encoderVersion = numberAt(tag + kEncoderTag.size());

    if (const char* build = std::strstr(text.data(), kBuildTag.data())) {
        encoder.encoderBuild = numberAt(build + kBuildTag.size());
    } else {
        blankOutTags(text);
        applyVersionAndMarks(text.data(), state);
    }
    return true;
}

void skipStuffingData(Mpeg4BitReader& reader) {
    if (!accept(reader, kStuffingStartCode)) return;
    while (!dataEnds(reader)) reader.skip(8);
}

void parseGovHeader(Mpeg4BitReader& reader) {
    if (accept(reader, kGroupOfVopStartCode)) reader.skip(18 + 1 + 1);  // time_code, closed_gov, broken_link
}

}  // namespace qumo::mpeg4
