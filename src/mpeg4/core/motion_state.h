// What motion compensation keeps for a VOP.
#pragma once

namespace qumo::mpeg4 {

struct MotionState {};

}  // namespace qumo::mpeg4
