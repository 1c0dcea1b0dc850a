// The converter reads its chunks as the decoders do: past the end come zeros.
#pragma once

#include "framework/bit_window.h"

namespace qumo::converter {

using StreamBitReader = BitWindow;

}  // namespace qumo::converter
