#pragma once
// The sine and cosine of four floats at once for the CPU wind, whose unpacking of packed vectors takes
// them for every point: each lane has the bits of the C library's std::sin and std::cos of its float (the
// evaluations one point at a time call the library, and the four-point ones must match them bit for bit).

#include <xmmintrin.h>

// vecSin and vecCos take the sine and cosine of each lane of vecAngle. Lanes from 120 on in magnitude,
// infinities and not-a-numbers go through the library one by one; the others are worked out side by
// side the way the library works out one, when a check of the library on first use finds it working
// that way (otherwise every lane goes through the library).
void WindSinCos4(__m128 vecAngle, __m128& vecSin, __m128& vecCos);
