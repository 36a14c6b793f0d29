#pragma once
// The circle constants in single precision, defined once for every layer.

constexpr float c_fPi = 3.14159265358979f;
constexpr float c_fTwoPi = 2.0f * c_fPi;

// The two are the floats nearest to pi and two pi (0x40490FDB and 0x40C90FDB).
static_assert(c_fPi == 3.1415927f && c_fTwoPi == 6.2831855f, "the nearest floats");
