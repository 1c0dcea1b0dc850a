#include "mpeg4/macroblock/dequantise.h"

namespace qumo::mpeg4 {

// The loops take the DC along and restore it afterwards, so that the compiler can do them in whole vectors.

void dequantH263(CoefficientBlock& block, int quantiser) {
    const int16_t dc = block[0];
    for (int16_t& level : block) level = level == 0 ? int16_t{0} : dequantH263Level(level, quantiser);
    block[0] = dc;
}

void dequantMpegIntra(CoefficientBlock& block, int quantiser, const QuantMatrix& matrix) {
    const int16_t dc = block[0];
    block[0] = 0;
    int parity = dc;
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<int16_t>(block[i] * matrix[i] * quantiser / 8);
        parity ^= block[i];
    }
    block[0] = dc;
    controlMismatch(block, parity);
}

}  // namespace qumo::mpeg4
