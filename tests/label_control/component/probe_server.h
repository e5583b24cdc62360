#pragma once
// The ids of the in-process server the creation tests register and create.
#include "platform/com/guid.h"

// {5D3A7E20-42B1-4C77-9E21-6A0B3C4D5E6F}
inline constexpr CLSID kServedProbeClsid{0x5D3A7E20, 0x42B1, 0x4C77, {0x9E, 0x21, 0x6A, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F}};
inline constexpr const char* kServedProbeProgId = "Tessary.DriverProbe.1";
inline constexpr const char* kServedProbeIndependentProgId = "Tessary.DriverProbe";
