#pragma once
// Variant cells holding one value, for the model tests' tables of cases.

#include "framework/OrlVariant.h"

namespace dvtest
{
inline OrlVariant IntValue(int n)
{
    OrlVariant v;
    v = n;
    return v;
}

inline OrlVariant FloatValue(float f)
{
    OrlVariant v;
    v = f;
    return v;
}

// A Boolean cell: the first byte 1, the other bytes 0.
inline OrlVariant TrueValue()
{
    OrlVariant v;
    v = true;
    return v;
}
} // namespace dvtest
