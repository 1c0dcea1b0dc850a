// Reading the variable-length elements of an MPEG-4 macroblock. Each gives nothing where the bits are no code.
#pragma once

#include <optional>

#include "converter/macroblock_record.h"
#include "converter/stream_bit_reader.h"

namespace qumo::converter {

// Passes over stuffing. Reports an undefined code, with the macroblock's place, on standard output.
std::optional<mpeg4::Mcbpc> ReadMcbpcIntra(StreamBitReader& reader, int x, int y);
std::optional<mpeg4::Mcbpc> ReadMcbpcInter(StreamBitReader& reader);

// Reads cbpy and, for the types that have it, dquant; sets the record's type, pattern and quantiser change.
[[nodiscard]] bool ReadCbpyAndDquant(StreamBitReader& reader, mpeg4::Mcbpc mcbpc, MacroblockRecord& record);

std::optional<int> ReadMotionVectorDelta(StreamBitReader& reader, int fcode);
std::optional<int> ReadIntraDc(StreamBitReader& reader, int block);

// They add to the block's events, and fail also where those would break the limits of a record.
[[nodiscard]] bool ReadIntraAcEvents(StreamBitReader& reader, BlockEvents& block);
[[nodiscard]] bool ReadInterEvents(StreamBitReader& reader, BlockEvents& block);

}  // namespace qumo::converter
