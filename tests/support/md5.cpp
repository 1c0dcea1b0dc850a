/*
 * Computes MD5 digests in memory and reads the checksum list kept beside a stream. md5 runs
 * digestBlock over the whole blocks of the data and then over a padded copy of the rest, with the
 * four state words carried from block to block.
 */
#include "support/md5.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace qumo::test {
namespace {

constexpr size_t kBlockSize = 64;
using State = std::array<uint32_t, 4>;

void digestBlock(State& state, const uint8_t* block) {
    // Left rotations by round and by step within the round; a round repeats its four numbers four
    // times.
    static constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    static const auto sines = [] {
        std::array<uint32_t, 64> table{};
        for (int i = 0; i < 64; ++i) table[i] = static_cast<uint32_t>(std::ldexp(std::abs(std::sin(i + 1)), 32));
        return table;
    }();

    uint32_t words[16];
    // Copies the bytes as they lie in memory, which gives MD5's little-endian words on a
    // little-endian machine; the digest's bytes are read back in the same way.
    std::memcpy(words, block, kBlockSize);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 64
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        const uint32_t mixed = round == 0   ? ((b & c) | (~b & d)) + words[step % 16]
                               : round == 1 ? ((b & d) | (~d & c)) + words[(5 * step + 1) % 16]
                               : round == 2 ? (b ^ c ^ d) + words[(3 * step + 5) % 16]
                                            : (c ^ (b | ~d)) + words[7 * step % 16];
        const uint32_t next = b + std::rotl(a + mixed + sines[step], kRotations[round][step % 4]);
        a = d, d = c, c = b, b = next;
    }
    state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

}  // namespace

std::string md5(std::span<const uint8_t> data) {
    State state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    const uint64_t bitCount = uint64_t{8} * data.size();
    for (; data.size() >= kBlockSize; data = data.subspan(kBlockSize)) digestBlock(state, data.data());

    // The tail is the rest, one byte 0x80, zeros and the bit count in eight bytes, lowest first. A
    // rest of 55 bytes fills one block exactly; 56 bytes no longer leave room for the count and
    // take two.
    std::vector<uint8_t> tail(data.begin(), data.end());
    tail.push_back(0x80);
    while ((tail.size() + sizeof bitCount) % kBlockSize != 0) tail.push_back(0);
    for (int shift = 0; shift < 64; shift += 8) tail.push_back(static_cast<uint8_t>(bitCount >> shift));
    for (size_t at = 0; at < tail.size(); at += kBlockSize) digestBlock(state, &tail[at]);

    std::string text;
    for (const uint8_t byte : std::bit_cast<std::array<uint8_t, sizeof state>>(state)) {
        for (const int digit : {byte / 16, byte % 16}) text += "0123456789abcdef"[digit];
    }
    return text;
}

// The path comes by value, so replacing its extension leaves the caller's alone. A file that
// cannot be opened gives an empty `whole` and no pictures.
Checksums readChecksums(std::filesystem::path stream) {
    std::ifstream file(stream.replace_extension(".md5"));
    Checksums sums;
    file >> sums.whole;
    for (std::string start; file >> start;) sums.pictures.push_back(start);
    return sums;
}

}  // namespace qumo::test
