#pragma once
// Reference counting and QueryInterface for the layer's own objects (streams, error info,
// property bags). Unlike ComObject they do not hold the module lock: they belong to the platform,
// not to the component that happens to create them.
#include "platform/com/unknown.h"

namespace platform::com {

template <class... Interfaces>
using PlatformObject = RefCountedObject<false, Interfaces...>;

}  // namespace platform::com
