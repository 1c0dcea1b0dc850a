/*
 * Keeps a frame as planes of modes and vectors plus one flat list of events, and converts
 * macroblock records to and from that form. The events carry no macroblock position: store and
 * load both advance nextEvent, so macroblocks must be loaded in the order in which their events
 * were written.
 */
#include "converter/qm51/qm51_frame.h"

#include <algorithm>

namespace qumo::converter {

bool Qm51Frame::allocate(int columns, int rows, VopType type) {
    *this = {};
    mbColumns = columns;
    mbRows = rows;
    vopType = type;
    const auto allocatePlanes = [&](auto&... planes) { return (planes.allocate(columns, rows) && ...); };
    return lumaCbpPlane.allocate(2 * columns, 2 * rows) &&
           allocatePlanes(notCodedPlane, intraPlane, inter4vPlane, mcselPlane, chromaCbpPlane, acPredPlane, dquantPlane,
                          motionVectors);
}

// Makes room for a macroblock with an event for every coefficient, so that store can append
// unchecked. The size goes from 0 to 4096 to 8192 and so on. It is not tested again after growing,
// so kInitialEvents must cover one such macroblock. On failure the old list stays as it was.
bool Qm51Frame::reserveEvents(size_t used) {
    constexpr size_t kInitialEvents = 4096;
    if (used + kBlocksPerMacroblock * kBlockCoefficients <= eventList.size()) return true;

    Buffer<CoeffEvent> larger;
    if (!larger.allocate(std::max(2 * eventList.size(), kInitialEvents))) return false;
    std::copy_n(eventList.begin(), used, larger.begin());
    eventList.swap(larger);
    return true;
}

bool Qm51Frame::store(int x, int y, const MacroblockRecord& record) {
    notCodedPlane(x, y) = record.notCoded;
    // The other planes keep their values here, and no events are added.
    if (record.notCoded) return true;

    intraPlane(x, y) = record.isIntra();
    inter4vPlane(x, y) = record.mbType == MbType::Inter4V;
    mcselPlane(x, y) = record.mcsel;
    acPredPlane(x, y) = record.isIntra() && record.acPred;
    dquantPlane(x, y) = static_cast<int8_t>(record.dquant);
    setCbp(x, y, record.cbp);
    std::copy_n(record.mvd.begin(), record.vectorCount(), motionVectors(x, y).begin());

    if (!reserveEvents(nextEvent)) return false;
    for (const BlockEvents& block : record.blocks) {
        for (const CoeffEvent& event : block.all()) eventList[nextEvent++] = event;
    }
    return true;
}

void Qm51Frame::load(int x, int y, MacroblockRecord& record) {
    record.notCoded = notCodedPlane(x, y);
    if (record.notCoded) return;

    // Intra takes precedence over the four-vector flag, and mcsel below survives only for a
    // macroblock with a single vector.
    record.mbType = intraPlane(x, y) ? MbType::Intra : inter4vPlane(x, y) ? MbType::Inter4V : MbType::Inter;
    record.cbp = cbp(x, y);
    record.acPred = acPredPlane(x, y);
    record.mcsel = mcselPlane(x, y) && record.mbType == MbType::Inter;
    record.dquant = dquantPlane(x, y);
    record.mvd = motionVectors(x, y);

    for (int index = 0; index < kBlocksPerMacroblock; ++index) {
        BlockEvents& block = record.blocks[index];
        block.eventCount = 0;
        // The step reads the `last` flag of the event just added and then moves on. An intra or
        // coded block therefore needs at least one event, and its final one must be marked, or the
        // blocks after it would get the wrong events.
        for (bool more = record.isIntra() || record.isCoded(index); more; more = !eventList[nextEvent++].last) {
            block.add(eventList[nextEvent]);
        }
    }
}

// Block 0 ends up in the highest bit: blocks 0 and 3 alone give binary 1001, or 9. This number
// selects the row of chromaCbpModels, so the bit order is part of the format.
int Qm51Frame::cbpy(int x, int y) const {
    int pattern = 0;
    for (int block = 0; block < kLumaBlocks; ++block) {
        pattern = pattern << 1 | (lumaCbpPlane(2 * x + block % 2, 2 * y + block / 2) ? 1 : 0);
    }
    return pattern;
}

void Qm51Frame::setCbp(int x, int y, int cbp) {
    for (int block = 0; block < kLumaBlocks; ++block) {
        lumaCbpPlane(2 * x + block % 2, 2 * y + block / 2) = (cbp & cbpBit(block)) != 0;
    }
    chromaCbpPlane(x, y) = static_cast<uint8_t>(cbp & kChromaCbpMask);
}

}  // namespace qumo::converter
