// Decoding the 8x8 blocks of the current macroblock into the picture. A block that fails leaves the picture alone.
#pragma once

#include "mpeg4/core/decoder_instance.h"

namespace qumo::mpeg4 {

// Block 0 has the top bit of a coded block pattern.
inline constexpr int kAllBlocksCoded = 63;
constexpr bool isCoded(int cbp, int blockIndex) { return (cbp & 32 >> blockIndex) != 0; }

inline bool intraDcVlcUsed(const VopHeader& vop) { return useIntraDcVlc(vop.quantiser, vop.intraDcVlcThr); }

// dct_dc_size and dct_dc_differential.
int readIntraDc(Mpeg4BitReader& reader, int blockIndex);

// `dcDifferential` is 0 where the DC comes among the coefficients. A block whose levels fail is not written, but
// leaves its predictors, of what was read, to the blocks after it.
bool decodeBlockIntra(DecoderInstance& instance, int blockIndex, bool coded, int dcDifferential);

bool decodeBlockIntraShortHeader(DecoderInstance& instance, int blockIndex, bool coded);

// Leaves the residual in coefficientBlock; untransformed while profiles are being checked.
bool decodeBlockInter(DecoderInstance& instance);

// Decodes the coded blocks and adds them to the prediction, up to the first that fails.
bool decodeResidual(DecoderInstance& instance, int cbp);

// The same where a failure is ignored: what was read of the block is added as it is.
void decodeResidualRegardless(DecoderInstance& instance, int cbp, bool add);

}  // namespace qumo::mpeg4
