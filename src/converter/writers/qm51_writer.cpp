/*
 * Holds back a whole VOP: macroblocks are counted and stored as they arrive, and none of their
 * bits are written before the end of the frame, because the frame-wide choices come from the
 * statistics of all of them. An I-VOP then gets its macroblock headers one by one, other types get
 * mode planes and motion vectors, and the texture follows in both cases.
 */
#include "converter/writers/qm51_writer.h"

#include "converter/qm51/frame_syntax.h"
#include "converter/writers/mp4_elements.h"

namespace qumo::converter {

bool QM51Writer::BeginFrame(const StreamParams& params, const FrameHeader& header) {
    // Without this reset, the choices for this VOP would also count the macroblocks of the one
    // before.
    statistics_ = {};
    return MP4Writer::BeginFrame(params, header) &&
           frame_.allocate(params.mbColumns(), params.mbRows(), header.vopCodingType);
}

bool QM51Writer::WriteMacroblock(StreamBitWriter& /*writer*/, int x, int y, const MacroblockRecord& record) {
    statistics_.add(record);
    return frame_.store(x, y, record);
}

bool QM51Writer::EndFrame(StreamBitWriter& writer) {
    frame_.anyInter4v = statistics_.anyInter4v();
    frame_.anyDquant = statistics_.anyDquant();
    frame_.dquantModel = statistics_.dquantModel();
    frame_.interRunClass = statistics_.interRunClass();
    frame_.dcModel = statistics_.dcModel();

    EncodingChannel channel(writer);
    if (frame_.vopType == VopType::I) {
        frame_.forEachMacroblock([&](int x, int y) { WriteIntraMacroblockHeader(writer, x, y); });
    } else {
        chooseFlagPlaneSeeds(frame_);
        codeModePlanes(channel, frame_);
        if (codeMotionVectors(channel, frame_) != RESULT_OK) return false;
    }
    return codeTexture(channel, frame_) == RESULT_OK;
}

void QM51Writer::WriteIntraMacroblockHeader(StreamBitWriter& writer, int x, int y) const {
    const int cbp = frame_.cbp(x, y);
    const int dquant = frame_.dquantPlane(x, y);
    WriteMcbpc(writer, VopType::I, MbType::Intra, cbp, dquant);
    WriteCbpy(writer, cbp, true);
    WriteDquant(writer, dquant);
}

Owned<StreamWriter> createQM51Writer() { return makeOwned<QM51Writer>(); }

}  // namespace qumo::converter
