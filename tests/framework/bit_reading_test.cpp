/*
 * Round trips and small literal payloads check the bit readers. BitWriter lays down fields or
 * codes, and a BitWindow over the resulting bytes has to return them in the same order. RbspReader
 * is instead moved to a given position and asked whether the stop bit lies there.
 */
#include <gtest/gtest.h>

#include "framework/code_table.h"
#include "framework/rbsp_reader.h"
#include "support/bit_writer.h"
#include "support/random.h"

namespace qumo::test {
namespace {

TEST(BitWindow, ReadsWhatWasWrittenAndZerosPastTheEnd) {
    Random random;
    for (int fields = 0; fields < 20; ++fields) {
        BitWriter writer;
        std::vector<Code> written;
        for (int i = 0; i < fields; ++i) {
            const int count = random.between(0, 32);
            // A count of 0 shifts by 32, which is undefined for a 32-bit value, hence the
            // widening.
            written.emplace_back(static_cast<uint32_t>(uint64_t{random.next()} >> (32 - count)), count);
            writer.put(written.back());
        }
        const Bytes exact = writer.bytes();
        BitWindow window(exact.data(), exact.size());
        for (const Code& field : written) ASSERT_EQ(window.get(field.length), field.bits);

        window.alignToByte();
        EXPECT_EQ(window.bitsLeft(), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(window.get(32), 0U);
        EXPECT_EQ(window.bitsLeft(), -128);
    }
}

TEST(RbspReader, FindsTheTrailingBits) {
    const struct {
        Bytes payload;
        // Index of the last set bit, counted from the top bit of the first byte: 0x40 in the third
        // byte gives 2 * 8 + 1 = 17. Without a set bit it is 0, and atTrailingBits stays false
        // even at position 0.
        size_t stopBit;
        int consumed;
        bool atTrailingBits;
    } cases[] = {
        {{0x12, 0x34, 0x40, 0, 0}, 17, 17, true},
        {{0xAA, 0x80}, 8, 8, true},
        {{0xAA, 0x81}, 15, 8, false},
        {{0xAA, 0x00, 0x80}, 16, 8, false},
        {{0xAA, 0xB0}, 11, 11, true},
        {{0xAA, 0xB0}, 11, 12, false},
        {{0, 0}, 0, 0, false},
        {{}, 0, 0, false},
    };
    for (const auto& c : cases) {
        RbspReader reader(c.payload.data(), c.payload.size());
        reader.skip(c.consumed);
        EXPECT_EQ(reader.stopBitPosition(), c.stopBit);
        EXPECT_EQ(reader.atTrailingBits(), c.atTrailingBits) << "stop bit " << c.stopBit << ", at " << c.consumed;
    }
}

constexpr CodeRow<int> kRows[] = {
    {"1", 1}, {"011", 2}, {"0100", 3}, {"0101 1", 4}, {"0010 0101", 5}, {"0000 0000 0000 0000 0000 0000 0000 0001", 6},
};

TEST(CodeTable, FindsCodesAtEveryDepthAndConsumesNothingOfAnUndefinedOne) {
    BitWriter writer;
    for (const auto& row : kRows) writer.put(findCode(kRows, row.symbol));
    // Agrees with "0101 1" in four bits but matches no row, so the failed read must leave its 5
    // bits in place.
    writer.put("0101 0");

    BitWindow window(writer.bytes().data(), writer.bytes().size());
    for (const auto& row : kRows) EXPECT_EQ((kCodeLookup<kRows, 3>.read(window)), row.symbol);
    EXPECT_EQ((kCodeLookup<kRows, 3>.read(window)), std::nullopt);
    EXPECT_EQ(window.position(), writer.position() - 5);
}

}  // namespace
}  // namespace qumo::test
