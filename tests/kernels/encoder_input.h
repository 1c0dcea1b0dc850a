// Input for the encoder's kernels, and their predictions written out plainly.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "encoder_kernels/tables.h"
#include "kernels/catalogue.h"

namespace qumo::test {

template <class Function>
using Members = std::initializer_list<Kernel<Function>>;
using Pixels = const uint8_t*;

struct Rows {
    uint8_t* origin;
    int stride;
};

inline int randomStride(Trial& trial, int width) {
    const int distance = width + trial.random.between(0, 19);
    return trial.number() > 0 && trial.random.oneIn(4) ? -distance : distance;
}

// At any alignment, in an array that ends with its outermost samples. A height below 1 gives no array at all.
inline Rows randomRows(Trial& trial, int width, int height, int stride) {
    if (height < 1) return {nullptr, stride};
    uint8_t* first = trial.pixels(width, height, std::abs(stride), trial.random.between(0, 15));
    return {stride < 0 ? first - (height - 1) * stride : first, stride};
}

inline Rows randomRows(Trial& trial, int width, int height) {
    return randomRows(trial, width, height, randomStride(trial, width));
}

// `usual` for the benchmark, else anything from `low` to `high`.
inline int usually(Trial& trial, int usual, int low, int high) {
    return trial.number() == 0 ? usual : trial.random.between(low, high);
}

struct HalfStep {
    int dx, dy;
    Rows ref;  // with only the samples that the step needs
};

inline HalfStep randomHalfStep(Trial& trial, int width, int height) {
    const int dx = trial.number() == 0 ? 1 : trial.every(0, 1);
    const int dy = trial.number() == 0 ? 1 : trial.every(0, 1);
    return {dx, dy, randomRows(trial, width + dx, height + dy)};
}

// Repeating samples makes the four-sample formula that of every mode.
inline int halfSample(const uint8_t* at, int stride, int dx, int dy, int r) {
    const int sum = at[0] + at[dx] + at[dy * stride] + at[dy * stride + dx];
    return dx && dy ? (sum + 2 - r) >> 2 : (sum / 2 + 1 - r) >> 1;
}

// The portable kernel shares its walk with the members, so it is itself held against a formula.
template <class Function, class Scenario>
void familyOf(Function* formula, Kernel<Function> portable, Members<Function> members, Scenario scenario) {
    family(model(formula), {portable}, scenario);
    family(portable, members, scenario);
}

}  // namespace qumo::test
