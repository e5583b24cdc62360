#include <cstdlib>

#include "platform/com/stream.h"

void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes != 0 ? bytes : 1); }

void CoTaskMemFree(void* p) { std::free(p); }
