/*
 * Passes a frame's texture through a channel: the AC prediction flags, the run class and the DC
 * model as plain bits, then one segment of coefficient events. A value goes into the channel and
 * is replaced by what comes back, so the same templates decode and encode. codeTexture drives an
 * EventCoder, which walks the macroblocks in raster order and fills the event list from its start.
 * Intra flags and coded block patterns are only read here, so the frame must hold them beforehand.
 * The sums kept for a block help to choose the models of its later neighbours.
 */
#include "converter/block_planes.h"
#include "converter/qm51/coefficient_models.h"
#include "converter/qm51/frame_syntax.h"

namespace qumo::converter {
namespace {

constexpr int kEscapedLevelBits = 12;
constexpr int kMaxSum = 255;

// A block lends context to blocks of its own kind only. One that is not coded counts as inter.
enum class BlockKind : uint8_t { Outside, Intra, Inter };

// The sums stop at kMaxSum. One neighbour that high already lifts the average of three above kMaxAverage.
struct BlockEnergy {
    BlockKind kind;
    uint8_t levelSum;
    uint8_t positionSum;
};

// A block with no neighbour of its kind keeps kNoNeighbour in both, and the class tables are
// indexed with that as with an average.
struct Averages {
    int level = kNoNeighbour;
    int position = kNoNeighbour;
};

// The caller must have set site.own.kind. With level sums 10 and 5 beside a third neighbour of
// another kind, the level average is 15 / 2 = 7.
Averages averagesAround(const BlockSite<BlockEnergy>& site) {
    int count = 0;
    int levels = 0;
    int positions = 0;
    for (const BlockEnergy& neighbour : {site.left, site.aboveLeft, site.above}) {
        if (neighbour.kind != site.own.kind) continue;
        ++count;
        levels += neighbour.levelSum;
        positions += neighbour.positionSum;
    }
    if (count == 0) return {};
    return {std::min(levels / count, kMaxAverage), std::min(positions / count, kMaxAverage)};
}

// Each of the three parts of an event has its own class.
struct BlockClasses {
    int run;
    int level;
    int last;
};

// The last flag probabilities are a copy because coding adapts them; each EventCoder thus starts
// from the table's values.
struct AdaptiveModels {
    explicit AdaptiveModels(const EventModels& models) : fixed(models), lastProbabilities(models.lastProbabilities) {}

    const EventModels& fixed;
    LastProbabilities lastProbabilities;
};

template <class Channel>
class EventCoder {
public:
    EventCoder(Channel& channel, Qm51Frame& frame)
        : channel_(channel), frame_(frame), dcProbabilities_(dcModels[frame.dcModel]) {}

    DecoderResult codeFrame() {
        if (!energies_.allocate(frame_.mbColumns, frame_.mbRows)) return RESULT_OUT_OF_MEMORY;
        for (int y = 0; y < frame_.mbRows; ++y) {
            for (int x = 0; x < frame_.mbColumns; ++x) {
                // The block coders index the list unchecked. An event takes up at least one
                // coefficient, so a block adds kBlockCoefficients events at most.
                if (!frame_.reserveEvents(nextEvent_)) return RESULT_OUT_OF_MEMORY;
                if (!codeMacroblock(x, y)) return RESULT_INVALID;
            }
        }
        return RESULT_OK;
    }

private:
    bool codeMacroblock(int x, int y) {
        const bool intra = frame_.intraPlane(x, y);
        const int cbp = frame_.cbp(x, y);
        for (int block = 0; block < kBlocksPerMacroblock; ++block) {
            const BlockSite<BlockEnergy> site = energies_.site(x, y, block);
            const bool coded = (cbp & cbpBit(block)) != 0;
            // Set before the averages are taken, and for blocks without events too, as later
            // blocks compare their kind with it.
            site.own.kind = intra ? BlockKind::Intra : BlockKind::Inter;
            // Every intra block has a DC, whatever its pattern bit says; the bit speaks for the AC
            // events alone.
            if (intra && !codeDc(coded)) return false;
            if (coded && !(intra ? codeIntraAc(site) : codeInterBlock(site))) return false;
        }
        return true;
    }

    bool codeDc(bool coded) {
        CoeffEvent& event = frame_.eventList[nextEvent_++];
        const std::optional<int> dc =
            codeSignedValue(channel_, event.level, dcProbabilities_, kDcRate, kDcMagnitudeBits);
        // A DC with no AC events behind it is also the last event of its block.
        if (dc) event = {!coded, 0, static_cast<int16_t>(*dc)};
        return dc.has_value();
    }

    bool codeIntraAc(const BlockSite<BlockEnergy>& site) {
        const int energyClass = intraEnergyClass[averagesAround(site).level];
        return codeEvents(intra_, {energyClass, energyClass, energyClass}, 1, site.own);
    }

    bool codeInterBlock(const BlockSite<BlockEnergy>& site) {
        const Averages around = averagesAround(site);
        return codeEvents(inter_,
                          {frame_.interRunClass, interLevelClass[around.level], interLastClass[around.position]}, 0,
                          site.own);
    }

    // The events behind the first `skipped` coefficients.
    bool codeEvents(AdaptiveModels& models, BlockClasses classes, int skipped, BlockEnergy& energy) {
        const EventModels& fixed = models.fixed;
        int levelSum = 0;
        int positionSum = 0;
        for (EventContext context{.count = skipped};; ++context.count) {
            // All coefficients are used up, yet the event before did not say it was the last.
            if (skipped + context.position == kBlockCoefficients) return false;
            CoeffEvent& event = frame_.eventList[nextEvent_++];

            const StoredModel& runs = fixed.runModels[fixed.runModelIndex[context.index(classes.run)]];
            const int run = channel_.symbol(event.run, runs.model());
            // Position counts the coefficients passed, not the skipped ones. The level and last
            // models are chosen with this new position, the run model with the old one, so the
            // order of these steps is part of the format.
            context.position += run + 1;

            const StoredModel& levels = fixed.levelModels[fixed.levelModelIndex[context.index(classes.level)]];
            const int magnitude = codeMagnitude(std::abs(event.level), levels);
            const int level = channel_.uniform(event.level < 0 ? 1 : 0, 1) != 0 ? -magnitude : magnitude;
            context.previous = magnitude - 1;
            // With one coefficient skipped and position at 60, a run of 2 just fills the block of
            // 64, and a run of 3 is refused.
            if (skipped + context.position > kBlockCoefficients || !isValidLevel(level)) return false;

            Probability& goesOn = models.lastProbabilities[fixed.lastIndex[context.index(classes.last)]];
            const bool last = channel_.bit(event.last, goesOn, kLastFlagRate);
            event = {last, static_cast<uint8_t>(run), static_cast<int16_t>(level)};
            levelSum += magnitude;
            // Runs of 0 and 2 give positions 1 and 4, and so a sum of 5.
            positionSum += context.position;
            if (last) break;
        }
        energy.levelSum = static_cast<uint8_t>(std::min(levelSum, kMaxSum));
        energy.positionSum = static_cast<uint8_t>(std::min(positionSum, kMaxSum));
        return true;
    }

    // The highest symbol is the escape. With 8 symbols, magnitude 3 is symbol 2; magnitude 20 is
    // symbol 7 followed by 19 in kEscapedLevelBits bits.
    int codeMagnitude(int magnitude, const StoredModel& levels) {
        const int escape = levels.symbolCount - 1;
        const int symbol = channel_.symbol(std::min(magnitude - 1, escape), levels.model());
        return 1 + (symbol == escape ? channel_.uniform(magnitude - 1, kEscapedLevelBits) : symbol);
    }

    Channel& channel_;
    Qm51Frame& frame_;
    size_t nextEvent_ = 0;
    BlockPlanes<BlockEnergy> energies_;
    DcProbabilities dcProbabilities_;
    AdaptiveModels intra_{intraModels()};
    AdaptiveModels inter_{interModels()};
};

}  // namespace

template <class Channel>
DecoderResult codeTexture(Channel& channel, Qm51Frame& frame) {
    frame.forEachMacroblock([&](int x, int y) {
        if (frame.intraPlane(x, y)) frame.acPredPlane(x, y) = channel.plainBits(frame.acPredPlane(x, y), 1) != 0;
    });
    frame.interRunClass = channel.plainBits(frame.interRunClass, kRunClassBits);
    frame.dcModel = channel.plainBits(frame.dcModel, kDcModelBits);

    channel.beginSegment();
    // The constructor picks the DC probabilities by frame.dcModel, so that has to be coded first.
    // The segment is ended on failure too.
    const DecoderResult result = EventCoder<Channel>(channel, frame).codeFrame();
    channel.endSegment();
    return result;
}

template DecoderResult codeTexture(DecodingChannel&, Qm51Frame&);
template DecoderResult codeTexture(EncodingChannel&, Qm51Frame&);

}  // namespace qumo::converter
