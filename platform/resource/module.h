#pragma once
// Module handles: an opaque pointer per loaded module; null stands for the main program.

struct ModuleInstance;
using HMODULE = ModuleInstance*;
using HINSTANCE = HMODULE;
