// The fixed and generated models of QM51's coefficient events: the shapes, sums and entries that the format fixes.
#include <gmock/gmock.h>

#include <numeric>

#include "converter/qm51/coefficient_models.h"

namespace qumo::converter {
namespace {

uint32_t sumOf(const StoredModel& model) {
    const SymbolModel symbols = model.model();
    return std::accumulate(symbols.begin(), symbols.end(), uint32_t{0});
}

struct Kind {
    const char* name;
    const EventModels& models;
    int minLevelSymbols;
    int maxLevelSymbols;
    std::array<Probability, 4> firstLastProbabilities;
};

TEST(Qm51Models, EveryModelHasItsShapeAndSumsToCertainty) {
    const Kind kinds[] = {
        {"intra", intraModels(), 5, 63, {13413, 14915, 15604, 17428}},
        {"inter", interModels(), 3, 40, {7278, 10910, 11760, 13136}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const StoredModel& run : kind.models.runModels) {
            ASSERT_EQ(run.symbolCount, 64);
            ASSERT_EQ(sumOf(run), kCertainty);
            ASSERT_THAT(run.model(), testing::Each(testing::Gt(0)));
        }
        for (const StoredModel& level : kind.models.levelModels) {
            ASSERT_GE(level.symbolCount, kind.minLevelSymbols);
            ASSERT_LE(level.symbolCount, kind.maxLevelSymbols);
            ASSERT_EQ(sumOf(level), kCertainty);
            ASSERT_THAT(level.model(), testing::Each(testing::Gt(0)));
        }
        const LastProbabilities& last = kind.models.lastProbabilities;
        EXPECT_TRUE(std::equal(kind.firstLastProbabilities.begin(), kind.firstLastProbabilities.end(), last.begin()));
        EXPECT_THAT(last, testing::Each(testing::Gt(0)));
        EXPECT_EQ(kind.models.runModelIndex.size(), 8192U);
        EXPECT_EQ(kind.models.levelModelIndex.size(), 8192U);
        EXPECT_EQ(kind.models.lastIndex.size(), 8192U);
    }
}

// Magnitudes fall towards the high frequencies: a late position never finds a level model of higher odds than an
// early one in the same context.
TEST(Qm51Models, ContextsChooseModelsInOrder) {
    for (const EventModels* models : {&intraModels(), &interModels()}) {
        for (int blockClass = 0; blockClass < kBlockClasses; ++blockClass) {
            for (int count = 0; count < EventContext::kCounts; ++count) {
                const EventContext early{.count = count, .previous = 0, .position = 1};
                const EventContext late{.count = count, .previous = 0, .position = 31};
                EXPECT_LE(models->levelModelIndex[late.index(blockClass)],
                          models->levelModelIndex[early.index(blockClass)]);
            }
        }
    }
}

TEST(Qm51Models, TheClassTablesAreThoseOfTheFormat) {
    struct Range {
        int from, to, blockClass;
    };
    const auto expectRanges = [](const ClassTable& table, std::initializer_list<Range> ranges) {
        for (const Range& range : ranges) {
            for (int average = range.from; average <= range.to; ++average) {
                EXPECT_EQ(table[average], range.blockClass) << average;
            }
        }
    };
    expectRanges(
        intraEnergyClass,
        {{0, 2, 0}, {3, 4, 1}, {5, 6, 2}, {7, 10, 3}, {11, 18, 4}, {19, 35, 5}, {36, 61, 6}, {62, 62, 7}, {63, 63, 0}});
    expectRanges(
        interLevelClass,
        {{0, 0, 7}, {1, 1, 6}, {2, 4, 5}, {5, 6, 4}, {7, 10, 3}, {11, 14, 2}, {15, 30, 1}, {31, 62, 0}, {63, 63, 2}});
    expectRanges(
        interLastClass,
        {{0, 0, 0}, {1, 1, 1}, {2, 4, 2}, {5, 10, 3}, {11, 18, 4}, {19, 35, 5}, {36, 61, 6}, {62, 62, 7}, {63, 63, 5}});
}

}  // namespace
}  // namespace qumo::converter
