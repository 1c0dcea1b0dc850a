// What both filter players, on Linux and on Windows, tell the decoder filter: the output type asked for, and the
// settings of --set through the filter's settings interface.
#pragma once

#include "options.h"
#include "platform/dshow/streams.h"
#include "qumo/filter.h"

namespace qumo::host {

GUID subtypeOf(const PictureFormat& format);

// Stored in the filter's settings, which it gives the decoder when the first chunk arrives.
void applySettings(IDecoderSettings& settings, const Options& options);

}  // namespace qumo::host
