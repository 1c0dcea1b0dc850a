/*
 * Converts pictures of the older family into MPEG-4 records. The family311 functions read the
 * stream and keep their own predictors in maps_, while intraPredictor_ and PredictMotionVector
 * derive the differences that MPEG-4 would code. ReadHeader parses the picture header and
 * allocates both sets. ParseMacroblock must then be called in raster order, from the first
 * macroblock to the last, where the picture trailer is read.
 */
#include "converter/readers/parser311.h"

#include <cstdio>

#include "converter/mp4_syntax.h"
#include "family311/intra_levels.h"
#include "family311/motion_vector.h"

namespace qumo::converter {
namespace {

// Its range, -64 to 63 half samples, holds every vector of the older family.
constexpr int kFcode = 2;

}  // namespace

DecoderResult Parser311::ReadHeader(StreamBitReader& reader, StreamParams& params, FrameHeader& header) {
    // The size is not read from the picture here, so params must already have it.
    if (!params.hasUsableSize()) return RESULT_BAD_SIZE;
    // The pointer leads into params, which must therefore stay in place while the macroblocks are
    // parsed.
    picture_ = &params.olderFamily;
    family311::parsePictureHeader_311(reader, *picture_);
    if (picture_->quantiser < mpeg4::kMinQuantiser) return RESULT_INVALID;

    params.vol.vopTimeIncrementResolution = kDefaultTimeResolution;
    header = {.usable = true,
              .vopCodingType = picture_->type == family311::PictureType::I ? VopType::I : VopType::P,
              .vopCoded = true,
              .vopRoundingType = picture_->roundingType,
              .vopQuant = picture_->quantiser,
              .vopFcodeForward = kFcode};
    // This follows the picture header because the intra predictor takes the picture's quantiser.
    return AllocateArrays(params.mbColumns(), params.mbRows()) ? RESULT_OK : RESULT_OUT_OF_MEMORY;
}

bool Parser311::AllocateArrays(int mbColumns, int mbRows) {
    auto& [luma, u, v] = maps_.intraPredictors;
    const auto allocateGrids = [&](auto&... grids) { return (grids.allocate(mbColumns, mbRows) && ...); };
    // Chroma has one block to a macroblock; luma has two across and two down, and so twice the
    // width and height.
    return allocateGrids(maps_.mbTypes, maps_.mbMotion, codedPatterns_, u, v) &&
           luma.allocate(2 * mbColumns, 2 * mbRows) && intraPredictor_.allocate(mbColumns, mbRows, picture_->quantiser);
}

bool Parser311::ParseMacroblock(StreamBitReader& reader, int x, int y, MacroblockRecord& record) {
    // The predictors are prepared at the start of each row, which is why a row must begin with its
    // first macroblock.
    if (x == 0) family311::beginPredictorRow(maps_, *picture_, y);
    const family311::MacroblockHeader mb = family311::readMacroblockHeader_311(reader, *picture_, codedPatterns_, x, y);
    maps_.mbTypes(x, y) = mb.type;

    record.notCoded = mb.type == MbType::NotCoded;
    record.mbType = mb.type;
    record.acPred = mb.acPredFlag;
    record.mcsel = false;
    record.dquant = 0;
    // The block readers below only add bits to the pattern, so it has to start empty.
    record.cbp = 0;
    const bool carried = record.notCoded || (record.isIntra() ? readIntraMacroblock(reader, x, y, mb, record)
                                                              : readInterMacroblock(reader, x, y, mb.pattern, record));

    const bool isLast = x == maps_.mbTypes.width() - 1 && y == maps_.mbTypes.height() - 1;
    if (isLast) family311::parsePictureTrailer_311(reader, *picture_);
    return carried;
}

bool Parser311::readInterMacroblock(StreamBitReader& reader, int x, int y, int pattern, MacroblockRecord& record) {
    const MotionVector vector = family311::decodeMotionVector_311(reader, *picture_, maps_.mbMotion, x, y);
    const MotionVector predictor = PredictMotionVector(maps_.mbMotion, x, y);
    const auto difference = [](int to, int from) {
        // The wrap brings the difference into the range of kFcode: from -10 to 60 is 70, which
        // becomes 70 - 128 = -58.
        return static_cast<int16_t>(wrapMotionComponent(to - from, kFcode));
    };
    record.mvd[0] = {difference(vector.x, predictor.x), difference(vector.y, predictor.y)};

    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        BlockEvents& events = record.blocks[block];
        events.eventCount = 0;
        if (family311::isCoded(pattern, block) && !blockInter_311(reader, events)) return false;
        // The events found decide the bit, not the pattern from the stream: a block whose first
        // run leads beyond its end has none, and counts as not coded.
        if (events.eventCount > 0) record.cbp |= cbpBit(block);
    }
    return true;
}

bool Parser311::readIntraMacroblock(StreamBitReader& reader, int x, int y, const family311::MacroblockHeader& mb,
                                    MacroblockRecord& record) {
    family311::resetDcPredictors_311(maps_, *picture_, x, y);
    for (int block = 0; block < kBlocksPerMacroblock; ++block) {
        if (!blockIntra_311(reader, x, y, mb, block, record.blocks[block])) return false;
        // The first event is the DC, which every intra block has, so only a second one means AC
        // coefficients.
        if (record.blocks[block].eventCount > 1) record.cbp |= cbpBit(block);
    }
    return true;
}

// As in the decoder, a run that leads beyond a block ends it, and the events before it stand.
bool Parser311::blockInter_311(StreamBitReader& reader, BlockEvents& events) const {
    bool carried = true;
    int next = 0;
    const std::optional<int> overrun =
        family311::readEvents(reader, picture_->interCoeffDecoder311, 0, [&](int position, int level) {
            // A level beyond the limits does not stop the reading, but it makes the whole
            // macroblock fail.
            carried = carried && isValidLevel(level);
            // Positions are absolute here, while a record wants runs: positions 0 and 3 give runs
            // 0 and 2.
            events.add({false, static_cast<uint8_t>(position - next), static_cast<int16_t>(level)});
            next = position + 1;
        });
    if (overrun) std::printf("OOPS: blockInter_311: event index = %d\n", *overrun);
    // Which event is the last is known only when reading has ended, all the more when an overrun
    // ended it.
    if (events.eventCount > 0) events.markLast();
    return carried;
}

bool Parser311::blockIntra_311(StreamBitReader& reader, int x, int y, const family311::MacroblockHeader& mb, int block,
                               BlockEvents& events) {
    // Coefficients that no event reaches must be zero, as encodeBlock looks at the whole block.
    mpeg4::CoefficientBlock levels{};
    const std::optional<int> overrun =
        family311::readIntraLevels(reader, *picture_, mb, block, mpeg4::predictorSite(maps_, x, y, block), levels);
    if (overrun) std::printf("OOPS: blockIntra_311: event index = %d\n", *overrun);
    // The levels are complete at this point, with the older family's prediction resolved, and are
    // now predicted again in MPEG-4's way.
    return intraPredictor_.encodeBlock(x, y, block, mb.acPredFlag, levels, events);
}

Owned<StreamParser> createParser311() { return makeOwned<Parser311>(); }

}  // namespace qumo::converter
