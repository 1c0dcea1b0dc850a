// Writing the variable-length elements of ISO/IEC 14496-2.
#pragma once

#include "converter/frame_header.h"
#include "converter/macroblock_record.h"
#include "converter/stream_bit_writer.h"

namespace qumo::converter {

inline void WriteMarker(StreamBitWriter& writer) { writer.PutFlag(true); }

// A `dquant` other than 0 makes the type InterQ or IntraQ.
void WriteMcbpc(StreamBitWriter& writer, VopType vopType, MbType type, int cbp, int dquant);
void WriteCbpy(StreamBitWriter& writer, int cbp, bool intra);
void WriteDquant(StreamBitWriter& writer, int dquant);  // nothing for 0

// The value is wrapped into the range of the f_code.
void WriteMotionComponent(StreamBitWriter& writer, int fcode, int value);

void WriteIntraDc(StreamBitWriter& writer, int differential, bool luma);

// In the shortest of the four forms that can hold the event.
void WriteIntraCoeff(StreamBitWriter& writer, CoeffEvent event);
void WriteInterCoeff(StreamBitWriter& writer, CoeffEvent event);

// Without the marker that follows it.
void WriteWarpingMvCode(StreamBitWriter& writer, int value);

}  // namespace qumo::converter
