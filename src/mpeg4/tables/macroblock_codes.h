// The codes of the macroblock header and of the intra DC size (ISO/IEC 14496-2 annex B).
#pragma once

#include <cstdint>

#include "framework/code_table.h"

namespace qumo::mpeg4 {

// From Inter to IntraQ these are the values of mb_type. The Q types change the quantiser.
enum class MbType : int8_t {
    Unavailable = -2,  // outside the picture, or before the current video packet
    NotCoded = -1,
    Inter = 0,
    InterQ = 1,
    Inter4V = 2,
    Intra = 3,
    IntraQ = 4,
    Stuffing = 7,
};

constexpr bool isIntra(MbType type) { return type == MbType::Intra || type == MbType::IntraQ; }
constexpr bool hasOneVector(MbType type) { return type == MbType::Inter || type == MbType::InterQ; }
constexpr bool hasDquant(MbType type) { return type == MbType::InterQ || type == MbType::IntraQ; }

// mb_type in B-VOPs.
enum class BMode : int8_t { Direct, Interpolated, Backward, Forward };

struct Mcbpc {
    MbType type;
    uint8_t cbpc;  // 2: U is coded, 1: V is coded

    constexpr bool operator==(const Mcbpc&) const = default;
};

// clang-format off

inline constexpr CodeRow<Mcbpc> kMcbpcICodes[] = {
    {"1", {MbType::Intra, 0}},              {"001", {MbType::Intra, 1}},
    {"010", {MbType::Intra, 2}},            {"011", {MbType::Intra, 3}},
    {"0001", {MbType::IntraQ, 0}},          {"0000 01", {MbType::IntraQ, 1}},
    {"0000 10", {MbType::IntraQ, 2}},       {"0000 11", {MbType::IntraQ, 3}},
    {"0000 0000 1", {MbType::Stuffing, 0}},
};

inline constexpr CodeRow<Mcbpc> kMcbpcPCodes[] = {
    {"1", {MbType::Inter, 0}},              {"0011", {MbType::Inter, 1}},
    {"0010", {MbType::Inter, 2}},           {"0001 01", {MbType::Inter, 3}},
    {"011", {MbType::InterQ, 0}},           {"0000 111", {MbType::InterQ, 1}},
    {"0000 110", {MbType::InterQ, 2}},      {"0000 0010 1", {MbType::InterQ, 3}},
    {"010", {MbType::Inter4V, 0}},          {"0000 101", {MbType::Inter4V, 1}},
    {"0000 100", {MbType::Inter4V, 2}},     {"0000 0101", {MbType::Inter4V, 3}},
    {"0001 1", {MbType::Intra, 0}},         {"0000 0100", {MbType::Intra, 1}},
    {"0000 0011", {MbType::Intra, 2}},      {"0000 011", {MbType::Intra, 3}},
    {"0001 00", {MbType::IntraQ, 0}},       {"0000 0010 0", {MbType::IntraQ, 1}},
    {"0000 0001 1", {MbType::IntraQ, 2}},   {"0000 0001 0", {MbType::IntraQ, 3}},
    {"0000 0000 1", {MbType::Stuffing, 0}},
};

// The coded luma blocks of an intra macroblock, block 0 on top. An inter macroblock has the complement.
inline constexpr CodeRow<uint8_t> kCbpyCodes[] = {
    {"0011", 0},    {"0010 1", 1},  {"0010 0", 2},  {"1001", 3},
    {"0001 1", 4},  {"0111", 5},    {"0000 10", 6}, {"1011", 7},
    {"0001 0", 8},  {"0000 11", 9}, {"0101", 10},   {"1010", 11},
    {"0100", 12},   {"1000", 13},   {"0110", 14},   {"11", 15},
};

inline constexpr CodeRow<BMode> kBModeCodes[] = {
    {"1", BMode::Direct}, {"01", BMode::Interpolated}, {"001", BMode::Backward}, {"0001", BMode::Forward},
};

inline constexpr CodeRow<int8_t> kDbquantCodes[] = {{"0", 0}, {"10", -2}, {"11", 2}};

inline constexpr CodeRow<uint8_t> kDcSizeLumaCodes[] = {
    {"011", 0},            {"11", 1},             {"10", 2},             {"010", 3},
    {"001", 4},            {"0001", 5},           {"0000 1", 6},         {"0000 01", 7},
    {"0000 001", 8},       {"0000 0001", 9},      {"0000 0000 1", 10},   {"0000 0000 01", 11},
    {"0000 0000 001", 12},
};

inline constexpr CodeRow<uint8_t> kDcSizeChromaCodes[] = {
    {"11", 0},              {"10", 1},              {"01", 2},              {"001", 3},
    {"0001", 4},            {"0000 1", 5},          {"0000 01", 6},         {"0000 001", 7},
    {"0000 0001", 8},       {"0000 0000 1", 9},     {"0000 0000 01", 10},   {"0000 0000 001", 11},
    {"0000 0000 0001", 12},
};

// clang-format on

}  // namespace qumo::mpeg4
