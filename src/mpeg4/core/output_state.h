// The output format, the options and the state of the output stage.
#pragma once

#include <climits>
#include <cstdint>

#include "framework/color/color_converter.h"
#include "mpeg4/core/geometry.h"
#include "postproc/bands.h"
#include "postproc/dering.h"
#include "postproc/filter_flags.h"
#include "postproc/logo.h"
#include "postproc/warmth.h"
#include "qumo/decoder.h"

namespace qumo::mpeg4 {

struct DecoderInstance;

// Values of outputBytesPerPixel other than the size of a packed pixel.
inline constexpr int kUserOutput = -1;  // nothing is converted
inline constexpr int kPlanarOutput = 0;

struct OutputState {
    // The format.
    uint32_t compression = OUTPUT_USER;
    int bitsPerPixel = 0;
    int outputBytesPerPixel = kUserOutput;
    bool bottomUp = false;
    int declaredWidth = INT_MAX;  // what the caller's buffer has room for, where the caller said so
    int declaredHeight = INT_MAX;
    ColorConverterDescriptor colorConverter;
    // Set: the picture road, on which a picture is filtered in bands and converted when it is complete.
    // Clear: the macroblock road, on which each row of macroblocks follows its decoding.
    bool yuvOutput = false;

    // The options.
    postproc::FilterFlags postprocFlags = 0;
    int postprocLevel = 0;
    bool showPostprocLevel = false;
    bool warmthEnabled = false;
    bool logoEnabled = false;
    ColorAdjust colorAdjust;

    // The current call.
    uint8_t* outputBuffer = nullptr;
    int outputStride = 0;  // in pixels; 0 for the width of the picture
    bool outputBufferReused = false;
    Planes lastWrittenPicture{};
    // The luma origin of the slot that outputBuffer is known to show, unfiltered and with the present options.
    const uint8_t* slotInBuffer = nullptr;

    // The current picture.
    bool outputWanted = false;
    bool skipNotCoded = false;
    int nextMacroblock = -1;  // that the macroblock road waits for; -1 when it leaves all to the end of the picture
    void (*postprocRowHook)(DecoderInstance& instance, int mbY) = nullptr;
    void (*frameFinishHook)(DecoderInstance& instance) = nullptr;

    // From picture to picture.
    int logoAlpha = postproc::kInitialLogoAlpha;
    postproc::LogoRect logoRect;
    postproc::DeringGrids deringGrids;
    postproc::WarmthState warmth;
    postproc::BandWorkers bandWorkers;
    int bandCount = 0;  // 0 for one band for each worker thread; the picture does not depend on it

    bool logoShown() const { return logoEnabled && logoAlpha < postproc::kInitialLogoAlpha; }
    bool hasEffects() const { return warmthEnabled || logoShown(); }
};

}  // namespace qumo::mpeg4
