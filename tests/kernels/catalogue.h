// The catalogue of kernel families. One test holds every member against its family's reference, and one benchmark
// times them all. A family says how to make random input and how to call a kernel on it:
//
//     KERNEL_FAMILIES(transforms) {
//         family(KERNEL(idct8x8_generic), {KERNEL(idct8x8_mmx), KERNEL(idct8x8_sse2)}, [](auto kernel, Trial& trial) {
//             int16_t* block = trial.values<int16_t>(64, -256, 255);
//             return [=] { kernel(block); };
//         });
//     }
//
// Reference and member get the same input. They must return the same value and leave every array the same.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/cpu.h"
#include "support/random.h"

namespace qumo::test {

// The input and output of one call. Every array is a block of its exact size, aligned to 16 bytes plus `misalign`.
class Trial {
public:
    explicit Trial(int number, int fixedTrials = kFixedTrials)
        : random(number + 1), number_(number), fixedTrials_(fixedTrials) {}

    // Counts from 0. The benchmark times trial 0, which should be a typical call.
    int number() const { return number_; }

    // Values from `low` to `high`: in turn spread evenly, at the two bounds only, smooth, or mostly nearest to zero.
    template <class T>
    T* values(size_t count, int low, int high, size_t misalign = 0) {
        T* array = zeros<T>(count, misalign);
        int previous = random.between(low, high);
        for (size_t i = 0; i < count; ++i) array[i] = static_cast<T>(previous = nextValue(previous, low, high));
        return array;
    }

    // The samples of `height` rows of `width`, `stride` apart; the array ends with the last of them. After
    // useFixedInputs, the pattern of the trial.
    uint8_t* pixels(int width, int height, int stride, size_t misalign = 0);

    // A family of filters calls this first to have, in trials 1 to `fixedTrials`, the same inputs whatever the seed:
    // each call of `every` counts through its values, and `pixels` draws one of kPatterns. Two are ramps whose slopes
    // put the half positions of every symmetric filter, and the means of whole and half samples, exactly on their
    // rounding; the others are samples of 0 and 255 that bring the sums of six-tap filters to their extremes, and
    // samples of 0 and 255 in turn. Random inputs seldom come near either.
    static constexpr int kFixedTrials = 256;
    static constexpr int kPatterns = 4;
    void useFixedInputs() { fixed_ = number_ >= 1 && number_ <= fixedTrials_; }

    // After a fixed trial is set up: how many fixed trials it takes for every combination of the values that its
    // calls of `every` count through to meet every pattern. A family makes the same calls in each fixed trial.
    int fixedCases() const { return kPatterns * counted_; }

    // From `low` to `high`: at random, or counting through them.
    int every(int low, int high);

    template <class T>
    T* zeros(size_t count, size_t misalign = 0) {
        return static_cast<T*>(allocate(count * sizeof(T), misalign));
    }

    template <class T>
    T oneOf(std::initializer_list<T> choices) {
        return choices.begin()[random.between(0, static_cast<int>(choices.size()) - 1)];
    }

    // Where the arrays of two trials differ; empty when nowhere.
    std::string firstDifference(const Trial& other) const;

    Random random;

private:
    struct Array {
        std::shared_ptr<uint8_t> block;
        const uint8_t* bytes;
        size_t size;
    };

    void* allocate(size_t size, size_t misalign);
    int nextValue(int previous, int low, int high);

    int number_;
    int fixedTrials_;
    bool fixed_ = false;
    int counted_ = 1;  // the product of the counts of the values that `every` has counted through in this trial
    std::vector<Array> arrays_;
};

template <class Function>
struct Kernel {
    const char* name;  // null for a model
    Function* function;
};

// A kernel of the library. The level that it needs is read from its name.
#define KERNEL(function) ::qumo::test::namedKernel(#function, function)

template <class Function>
Kernel<Function> namedKernel(const char* name, Function* function) {
    return {name, function};
}

// A reference written in the tests, for members whose arithmetic differs from the portable kernel's.
template <class Function>
Kernel<Function> model(Function* function) {
    return {nullptr, function};
}

using AnyKernel = void (*)();
using KernelCall = std::function<int64_t()>;
using KernelSetUp = std::function<KernelCall(Trial&)>;

bool kernelRunsOn(const std::string& name, CpuFlags flags);

struct CatalogueEntry {
    std::string name;
    AnyKernel address;
    KernelSetUp setUp;
    KernelSetUp setUpReference;  // empty for a kernel that is itself a reference

    bool runsOn(CpuFlags flags) const { return kernelRunsOn(name, flags); }
};

std::vector<CatalogueEntry>& kernelCatalogue();

template <class Function, class Scenario>
void family(Kernel<Function> reference, std::initializer_list<Kernel<Function>> members, Scenario scenario) {
    const auto setUpFor = [scenario](Function* function) -> KernelSetUp {
        return [=](Trial& trial) -> KernelCall {
            return [call = scenario(function, trial)]() mutable -> int64_t {
                if constexpr (std::is_void_v<decltype(call())>) {
                    call();
                    return 0;
                } else {
                    return call();
                }
            };
        };
    };
    const auto list = [&](Kernel<Function> kernel, const KernelSetUp& setUpReference) {
        const auto address = reinterpret_cast<AnyKernel>(kernel.function);
        kernelCatalogue().push_back({kernel.name, address, setUpFor(kernel.function), setUpReference});
    };
    if (reference.name != nullptr) list(reference, {});
    for (const Kernel<Function>& member : members) list(member, setUpFor(reference.function));
}

// Opens a function that lists families, and has it run before main.
#define KERNEL_FAMILIES(group)                                   \
    static void group##Families();                               \
    static const bool group##Listed = (group##Families(), true); \
    static void group##Families()

}  // namespace qumo::test
