// The syntax of the layer header and of the headers before it, group by group. These functions refuse nothing and need
// no decoder, so the stream converter reads with them too.
#pragma once

#include <optional>

#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/vol_header.h"

namespace qumo::mpeg4 {

// Each is false when its start code does not come next. User data is left unread.
bool skipVisualObjectSequence(Mpeg4BitReader& reader);
bool skipVisualObject(Mpeg4BitReader& reader);
bool acceptLayerStartCodes(Mpeg4BitReader& reader);

// Returns whether the layer has the fields that the second version of the standard added.
bool readLayerIdentity(Mpeg4BitReader& reader);

// Returns aspect_ratio_info where it names anything but square pixels.
std::optional<int> readPixelAspect(Mpeg4BitReader& reader, VolHeader& vol);

void skipControlParameters(Mpeg4BitReader& reader);

// Returns fixed_vop_time_increment, or 0 where the rate is not fixed.
int readTimeResolution(Mpeg4BitReader& reader, VolHeader& vol);

struct LayerSize {
    int width;
    int height;
};
LayerSize readLayerSize(Mpeg4BitReader& reader);

void readSpriteDefinition(Mpeg4BitReader& reader, VolHeader& vol, bool version2);

// False for a matrix that begins with a zero.
bool readQuantMatrices(Mpeg4BitReader& reader, VolHeader& vol);

void readErrorResilience(Mpeg4BitReader& reader, VolHeader& vol);

// Passes the stuffing at the end of the header, which may be missing.
void skipToNextStartCode(Mpeg4BitReader& reader);

}  // namespace qumo::mpeg4
