/*
 * Passes the headers around the layer, of which only the user data leaves a trace in the decoder
 * state. parseUserData clears the marks, reads the text and takes the version; a text with the
 * build tag then gives just its build, while others go through applyVersionAndMarks for
 * workarounds and marks. Several units of user data may follow a header, and the marks of the last
 * one stand.
 */
#include "mpeg4/headers/sequence_headers.h"

#include "mpeg4/core/decoder_instance.h"
#include "mpeg4/headers/layer_fields.h"
#include "mpeg4/headers/user_text.h"

namespace qumo::mpeg4 {
namespace {

// Needs encoderVersion to be set already. "Qumo503b1393p" comes with version 503 and gives build
// 1393 and the packed mark. Workarounds are only added here, so those from earlier user data
// remain.
void applyVersionAndMarks(const UserText& text, DecoderState& state) {
    EncoderIdentity& encoder = state.encoder;
    if (encoder.encoderVersion >= 500) setMvClipExtent(state);
    if (encoder.encoderVersion >= 400 && encoder.encoderVersion <= 502) encoder.add(Workaround::OldQuarterSample);

    // The build tested is that of the previous user data. Stored streams may rely on it.
    if (encoder.isEarlyGmcBuild()) encoder.add(Workaround::OldSpriteTrajectory);
    encoder.encoderBuild = text.numberAfter(kBuildMark).value_or(encoder.encoderBuild);

    encoder.packedBitstream = encoder.packedMode = text.hasMark('p');
    encoder.userDataFlagM = encoder.userDataModeM = text.hasMark('m');
    state.profile.notePacking(encoder.packedBitstream);
}

}  // namespace

void parseVisualObjectSequence(Mpeg4BitReader& reader, DecoderState& state) {
    if (!skipVisualObjectSequence(reader)) return;
    while (parseUserData(reader, state)) {
    }
}

void parseVisualObject(Mpeg4BitReader& reader, DecoderState& state) {
    if (!skipVisualObject(reader)) return;
    while (parseUserData(reader, state)) {
    }
}

bool parseUserData(Mpeg4BitReader& reader, DecoderState& state) {
    if (!accept(reader, kUserDataStartCode)) return false;
    EncoderIdentity& encoder = state.encoder;
    // Cleared before the tag is looked for, so a text without it drops the marks but keeps the
    // version and build.
    encoder.packedBitstream = encoder.packedMode = encoder.userDataFlagM = encoder.userDataModeM = false;

    const UserText text(reader);
    const std::optional<int> version = text.numberAfter(kEncoderTag);
    if (!version) return true;
    encoder.encoderVersion = *version;

    // "Qumo412Build1520" gives build 1520, and the marks stay cleared.
    if (const std::optional<int> build = text.numberAfter(kBuildTag)) {
        encoder.encoderBuild = *build;
    } else {
        applyVersionAndMarks(text, state);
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
