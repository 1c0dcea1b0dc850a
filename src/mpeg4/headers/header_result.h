// How reading a header ended.
#pragma once

namespace qumo::mpeg4 {

enum class HeaderResult {
    Ok,
    Absent,       // its start code does not come next
    Invalid,      // a forbidden value
    Unsupported,  // a coding tool that the decoder does not have; see unsupportedReason
};

}  // namespace qumo::mpeg4
