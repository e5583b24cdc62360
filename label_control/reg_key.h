#pragma once
// The registry key helper under the name the control's code uses; it lives in the platform
// library (hosts use it too).
#include "platform/registry/reg_key.h"

namespace label_control {

using platform::registry::RegKey;

}  // namespace label_control
