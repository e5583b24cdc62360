#pragma once
// Cursor and accelerator-table resources by id. A module registers its cursors (each one of
// the system's pointer shapes) and its accelerator tables at start-up; the windowing layer
// loads them by module handle and id.
#include <vector>

#include "platform/resource/module.h"

namespace platform::resource {

// The pointer shapes a cursor resource can take.
enum class CursorShape {
  kArrow,
  kSizeAll,     // four-headed arrow (move)
  kSizeWE,      // left-right arrow
  kSizeNS,      // up-down arrow
  kSizeNWSE,    // diagonal arrow
  kSizeNESW,
  kPointingHand,
  kCross,
  kIBeam,
  kWait,
};

// One accelerator: flags (FVIRTKEY, FSHIFT, FCONTROL, FALT of the windowing layer), the key
// (a virtual-key code with FVIRTKEY, else a character) and the command id it sends.
struct AcceleratorEntry {
  unsigned char flags = 0;
  unsigned short key = 0;
  unsigned short command = 0;
};

void RegisterCursor(HMODULE module, unsigned id, CursorShape shape);
bool FindCursor(HMODULE module, unsigned id, CursorShape* shape);

void RegisterAccelerators(HMODULE module, unsigned id, std::vector<AcceleratorEntry> table);
bool FindAccelerators(HMODULE module, unsigned id, std::vector<AcceleratorEntry>* table);

}  // namespace platform::resource
