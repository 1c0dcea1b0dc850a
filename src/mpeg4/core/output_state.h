// The output format, the options and the state of the output stage.
#pragma once

namespace qumo::mpeg4 {

struct OutputState {};

}  // namespace qumo::mpeg4
