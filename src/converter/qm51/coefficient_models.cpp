// Every table comes from one idea: a context gives the odds that something goes on, be it a run of zeros, the growth
// of a magnitude or the block itself, and the odds choose the model. The arithmetic is integer, so that every
// compiler and processor builds the same tables.
#include "converter/qm51/coefficient_models.h"

namespace qumo::converter {
namespace {

// Odds count in hundredths: kEven is one to one.
constexpr int kEven = 100;

using OddsByClass = std::array<int, kBlockClasses>;

// All that sets intra and inter blocks apart.
struct BlockKind {
    int firstCount;         // EventContext::count at the first event
    OddsByClass runOdds;    // that a block starts with a zero
    OddsByClass levelOdds;  // that its lowest frequency has a magnitude above 1
    OddsByClass moreOdds;   // that a lone low coefficient is followed by another
    int minLevelSymbols;
    int maxLevelSymbols;
    std::array<Probability, 4> firstLastProbabilities;
};

// The classes rise with the neighbours' energy.
constexpr BlockKind kIntra = {
    .firstCount = 1,
    .runOdds = {90, 80, 70, 60, 50, 40, 30, 20},
    .levelOdds = {60, 80, 110, 150, 220, 350, 550, 1000},
    .moreOdds = {80, 120, 160, 220, 320, 500, 800, 1400},
    .minLevelSymbols = 5,
    .maxLevelSymbols = 63,
    .firstLastProbabilities = {13413, 14915, 15604, 17428},
};

// The run class falls with the frame's mean first run, the level class falls with the neighbours' levels, and the last
// class rises with how far their events reach.
constexpr BlockKind kInter = {
    .firstCount = 0,
    .runOdds = {280, 190, 150, 120, 105, 95, 70, 40},
    .levelOdds = {250, 130, 80, 60, 45, 30, 20, 15},
    .moreOdds = {50, 50, 60, 80, 100, 130, 170, 260},
    .minLevelSymbols = 3,
    .maxLevelSymbols = 40,
    .firstLastProbabilities = {7278, 10910, 11760, 13136},
};

// What a context tells of the block so far.
struct Progress {
    int blockClass;
    int events;    // before this one
    int previous;  // magnitude less one
    int position;

    // Once the count has reached its cap, a third of the further positions are taken to hold events.
    Progress(const BlockKind& kind, int itsClass, EventContext context)
        : blockClass(itsClass),
          events(std::max(context.count - kind.firstCount, 0)),
          previous(context.previous),
          position(context.position) {
        if (context.count == EventContext::kCounts - 1) events += std::max(position - events, 0) / 3;
    }

    int zeros() const { return std::max(position - events, 0); }
};

// Runs go on as they have in this block, with the class counting for two events. They lengthen towards the high
// frequencies and shorten after a large level.
int runOdds(const BlockKind& kind, const Progress& block) {
    const int prior = kind.runOdds[block.blockClass];
    if (block.events == 0) return prior;
    const int mean = (kEven * block.zeros() + 2 * prior) / (block.events + 2) + kEven * block.position / 20;
    return mean * 2 / (2 + block.previous);
}

// Magnitudes fall with the frequency, follow the previous one, and are small where zeros abound.
int levelOdds(const BlockKind& kind, const Progress& block) {
    constexpr std::array<int, EventContext::kPreviousLevels> kAfterPrevious = {10, 50, 90, 220};
    const int prior = kind.levelOdds[block.blockClass] * 4 / (3 + std::max(block.position, 1));
    const int odds = block.events == 0 ? prior : prior / 2 + kAfterPrevious[block.previous];
    return odds * 2 * (block.events + 3) / (2 * (block.events + 3) + block.zeros());
}

// A block is the likelier to go on the more events it has had, the larger this one is and the fewer zeros lie between.
int moreOdds(const BlockKind& kind, const Progress& block) {
    const int odds = kind.moreOdds[block.blockClass] * (3 + block.events) * (2 + 3 * block.previous) / 6;
    return odds * 24 / (22 + block.zeros());
}

// The odds of the static models rise with the square of their number, from 1 : 64 to 17 : 1.
constexpr int kOddsScale = 4096;
constexpr int modelOdds(int number) { return (number + 8) * (number + 8); }  // times kOddsScale

// The first number that is `enough`, which must rise with it; else the last.
template <class Predicate>
uint8_t firstModel(Predicate enough) {
    int number = 0;
    for (int step = kModelCount / 2; step > 0; step /= 2) {
        if (!enough(number + step - 1)) number += step;
    }
    return static_cast<uint8_t>(number);
}

uint8_t staticModelFor(int odds) {
    return firstModel([odds](int number) { return modelOdds(number) * kEven >= odds * kOddsScale; });
}

// A geometric distribution with a heavy tail: each symbol passed raises the odds of passing the next by a sixth. Every
// symbol has a frequency of 1 besides its share, and the last takes what is left.
StoredModel makeModel(int number, int symbolCount) {
    StoredModel model{symbolCount, {}};
    int unshared = static_cast<int>(kCertainty) - symbolCount;
    for (int symbol = 0; symbol < symbolCount; ++symbol) {
        const int odds = modelOdds(number) + symbol * kOddsScale / 6;
        const int share = symbol < symbolCount - 1 ? unshared * kOddsScale / (kOddsScale + odds) : unshared;
        model.frequencies[symbol] = static_cast<uint16_t>(1 + share);
        unshared -= share;
    }
    return model;
}

// After the first few they rise in equal steps.
LastProbabilities makeLastProbabilities(const BlockKind& kind) {
    constexpr int kHighest = 65000;
    const int lastGiven = static_cast<int>(kind.firstLastProbabilities.size()) - 1;
    const int lowest = kind.firstLastProbabilities.back();

    LastProbabilities probabilities{};
    std::copy(kind.firstLastProbabilities.begin(), kind.firstLastProbabilities.end(), probabilities.begin());
    for (int number = lastGiven + 1; number < kModelCount; ++number) {
        const int rise = (kHighest - lowest) * (number - lastGiven) / (kModelCount - 1 - lastGiven);
        probabilities[number] = static_cast<Probability>(lowest + rise);
    }
    return probabilities;
}

uint8_t lastProbabilityFor(int odds, const LastProbabilities& probabilities) {
    const int wanted = static_cast<int>(kCertainty - kCertainty * kEven / (kEven + odds));
    return firstModel([&](int number) { return probabilities[number] >= wanted; });
}

struct GeneratedModels : EventModels {
    explicit GeneratedModels(const BlockKind& kind) : EventModels{} {
        for (int number = 0; number < kModelCount; ++number) {
            runModels[number] = makeModel(number, kBlockCoefficients);
            levelModels[number] = makeModel(number, std::min(kind.minLevelSymbols + number, kind.maxLevelSymbols));
        }
        lastProbabilities = makeLastProbabilities(kind);

        for (int index = 0; index < static_cast<int>(runModelIndex.size()); ++index) {
            const int history = index % EventContext::kPerClass / EventContext::kPositions;
            const EventContext context = {.count = history / EventContext::kPreviousLevels,
                                          .previous = history % EventContext::kPreviousLevels,
                                          .position = index % EventContext::kPositions};
            const Progress block(kind, index / EventContext::kPerClass, context);
            runModelIndex[index] = staticModelFor(runOdds(kind, block));
            levelModelIndex[index] = staticModelFor(levelOdds(kind, block));
            lastIndex[index] = lastProbabilityFor(moreOdds(kind, block), lastProbabilities);
        }
    }
};

}  // namespace

const EventModels& intraModels() {
    static const GeneratedModels models(kIntra);
    return models;
}

const EventModels& interModels() {
    static const GeneratedModels models(kInter);
    return models;
}

}  // namespace qumo::converter
