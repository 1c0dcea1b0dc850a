// The macroblocks of a whole VOP, laid out as QM51 codes them: a plane for each decision, and one list of events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/frame_header.h"
#include "converter/macroblock_record.h"
#include "framework/grid.h"
#include "framework/memory.h"

namespace qumo::converter {

template <class T>
using Plane = Grid<T, 0>;

struct FlagPlane : Plane<bool> {
    int seedIndex = 0;  // into flagPlaneSeeds
};

// Whatever a macroblock does not have is zero in every plane.
struct Qm51Frame {
    [[nodiscard]] bool allocate(int columns, int rows, VopType type);

    // Makes room for the events of one more macroblock behind the first `used`.
    [[nodiscard]] bool reserveEvents(size_t used);

    // Macroblocks go in, and come out, in raster order.
    [[nodiscard]] bool store(int x, int y, const MacroblockRecord& record);
    void load(int x, int y, MacroblockRecord& record);

    int cbpy(int x, int y) const;
    int cbp(int x, int y) const { return cbpy(x, y) << kChromaBlocks | chromaCbpPlane(x, y); }
    void setCbp(int x, int y, int cbp);

    bool isInter(int x, int y) const { return !notCodedPlane(x, y) && !intraPlane(x, y); }
    int vectorCount(int x, int y) const {
        return !isInter(x, y) || mcselPlane(x, y) ? 0 : inter4vPlane(x, y) ? kLumaBlocks : 1;
    }

    template <class Visit>
    void forEachMacroblock(Visit visit) const {
        for (int y = 0; y < mbRows; ++y) {
            for (int x = 0; x < mbColumns; ++x) visit(x, y);
        }
    }

    int mbColumns = 0;  // at least two
    int mbRows = 0;
    VopType vopType = VopType::I;

    FlagPlane notCodedPlane;
    FlagPlane intraPlane;
    FlagPlane inter4vPlane;
    FlagPlane lumaCbpPlane;  // a flag for each block
    FlagPlane mcselPlane;
    Plane<uint8_t> chromaCbpPlane;
    Plane<bool> acPredPlane;
    Plane<int8_t> dquantPlane;
    Plane<MacroblockVectors> motionVectors;

    Buffer<CoeffEvent> eventList;  // block after block
    size_t nextEvent = 0;          // where `store` or `load` goes on

    // The writer's choices, besides the seeds.
    bool anyInter4v = false;
    bool anyDquant = false;
    int dquantModel = 0;
    int interRunClass = 0;
    int dcModel = 0;
};

}  // namespace qumo::converter
