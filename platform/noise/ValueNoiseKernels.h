#pragma once
// The one-octave samplers behind CValueNoise: a plain build and an AVX2 build that give the same values
// bit for bit. Coordinates are already scaled by the frequency; a non-finite one gives 0. The AVX2 ones
// may only run where HasAvx2() holds. Only the noise and its tests call them.

#include <cstdint>

namespace dvnoise
{
bool HasAvx2();

float Sample2Plain(uint32_t uiSeed, float x, float y);
float Sample3Plain(uint32_t uiSeed, float x, float y, float z);

float Sample2Avx2(uint32_t uiSeed, float x, float y);
float Sample3Avx2(uint32_t uiSeed, float x, float y, float z);
} // namespace dvnoise
