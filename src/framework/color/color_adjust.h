// Brightness, contrast and saturation, which every colour converter applies on the way.
#pragma once

namespace qumo {

inline constexpr int kNeutralGain = 256;

// Neutral when default-constructed.
struct ColorAdjust {
    int brightness = 0;             // added to luma, -127 to 127
    int contrast = kNeutralGain;    // the gain of luma around 128, 0 to 510
    int saturation = kNeutralGain;  // the gain of chroma around 128, 0 to 510

    [[gnu::always_inline]] bool isIdentity() const {
        return brightness == 0 && contrast == kNeutralGain && saturation == kNeutralGain;
    }
    bool operator==(const ColorAdjust&) const = default;
};

}  // namespace qumo
