/*
 * The orientation transforms applied to every device quaternion read from the VR
 * system, selected by set_transform (init selects mode 1).
 */
#pragma once

#include "quat_math.h"

namespace orvixt {

/* Mode numbers a caller can select; any other number keeps the mode in force. */
inline constexpr int kTransformNone = -1; // before init: quaternions pass unchanged
inline constexpr int kTransformInitMode = 1;

/* True for 0, 1, 2 and 3. */
bool isTransformMode(int mode);

/* 0 or 3: unchanged; 1: (-x, -y, z, w); 2: (z, -x, -y, w); anything else: unchanged. */
Quat applyTransform(int mode, const Quat& q);

} // namespace orvixt
