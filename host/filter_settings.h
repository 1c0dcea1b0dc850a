// What both filter players, on Linux and on Windows, tell the decoder filter: the output type asked for, and the
// settings of --set through the filter's settings interface.
#pragma once

#include "options.h"
#include "platform/dshow/streams.h"
#include "qumo/filter.h"

namespace qumo::host {

GUID subtypeOf(const PictureFormat& format);

// The filter's own settings object, not counted. Throws std::runtime_error where the filter has none.
IDecoderSettings& settingsOf(IUnknown& filter);

// Before the first chunk: postprocessing level 0, where the library starts whatever the filter has stored, and then
// the settings of --set. The filter stores them, and gives them to the decoder that it makes at the first chunk, all
// but the deblocking and deringing levels.
void applySettings(IDecoderSettings& settings, const Options& options);

// Once the first picture has come, and so the decoder: the deblocking and deringing levels of --set, in their order.
void applyDecoderOnlySettings(IDecoderSettings& settings, const Options& options);

}  // namespace qumo::host
