// Which encoder wrote the stream, and what the decoder must do differently for it.
#pragma once

#include <cstdint>

namespace qumo::mpeg4 {

// What a decoder assumes until user data names a version.
enum class CoreVersion { Generic = 2, OlderFamily = 311, Qumo = 412 };

inline constexpr int kShortHeaderVersion = 263;

enum class Workaround : uint32_t {
    TruncatedChromaVector = 0x01,    // quarter-sample P-VOPs: one vector is halved toward zero for chroma
    NarrowGmcVectorRange = 0x04,     // quarter-sample S-VOPs: the mean vector is clipped at one f_code less
    TruncatedChromaVector4V = 0x08,  // the same halving for four vectors
    TruncatedChromaVectorB = 0x10,   // and in B-VOPs
    OldQuarterSample = 0x20,         // the quarter-sample filter and chroma vector of versions 400 to 502
    OldSpriteTrajectory = 0x40,      // the trajectory syntax and scale of version 500, builds 370 to 413
};

struct EncoderIdentity {
    int encoderVersion = 0;
    int encoderBuild = 0;
    uint32_t streamWorkarounds = 0;

    // Marks in the user data: "p", a B-VOP shares the chunk of the reference before it, and "m", a fixed delay.
    bool packedBitstream = false;  // of this chunk
    bool packedMode = false;       // as latched at the last I-VOP
    bool userDataFlagM = false;
    bool userDataModeM = false;

    bool has(Workaround workaround) const { return (streamWorkarounds & static_cast<uint32_t>(workaround)) != 0; }
    void add(Workaround workaround) { streamWorkarounds |= static_cast<uint32_t>(workaround); }

    // Older encoders repeated the picture's last row and column, not those of its last macroblocks.
    bool extendsFromPictureEdge() const {
        return encoderVersion > 0 && encoderVersion < 500 &&
               encoderVersion != static_cast<int>(CoreVersion::OlderFamily);
    }

    bool isEarlyGmcBuild() const { return encoderVersion == 500 && encoderBuild >= 370 && encoderBuild <= 413; }
    bool packsVops() const { return encoderVersion >= 500 && packedMode; }
};

}  // namespace qumo::mpeg4
