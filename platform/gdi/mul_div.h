#pragma once
// MulDiv: number * numerator / denominator with a 64-bit intermediate, rounded half away from
// zero; -1 when the denominator is 0 or the result does not fit 32 bits.
#include "platform/com/types.h"

int MulDiv(int number, int numerator, int denominator);
