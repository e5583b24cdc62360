#pragma once
// The late-bound automation client and its conversion and error-information helpers, under the
// names the control's code uses. They live in the platform library, so hosts that drive the
// control use them without holding any of the control's code.
#include "platform/dispatch/dispatch_driver.h"

namespace label_control {

using platform::com::AnsiToBstrCp;
using platform::com::AttachVariant;
using platform::com::BstrToAnsiCp;
using platform::com::DispatchDriver;
using platform::com::FillExcepInfo;
using platform::com::FormatExcepInfo;
using platform::com::kMaxResolveDepth;
using platform::com::MultiByteToBstr;
using platform::com::RaiseExcepInfo;
using platform::com::ResolveVariantValue;
using platform::com::WideToMultiByte;

}  // namespace label_control
