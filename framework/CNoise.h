#pragma once
// Noise sources of generators and curve properties.
// CNoise: smooth seeded noise in two or three dimensions, one octave of cubic value noise or a fractal
// (FBm) sum of octaves. CQuickNoise: a cheap one-dimensional noise of period 1, four bands of linear
// segments filled once from a CRandom stream.
// Both are only read once set up, so a configured source may be shared by threads.

#include "platform/noise/ValueNoise.h"

class CRandom;

class CNoise
{
public:
    // One octave: plain value noise at frequency 1.75 x fScale, amplitude 0.9. Otherwise FBm of iOctaves
    // octaves (none or fewer: 0 everywhere) at frequency 1.63 x fScale, amplitude 1.4.
    CNoise(int iOctaves, float fScale);

    // Callers may set its seed before use and sample it with GetNoise at two or three coordinates,
    // multiplying each result by m_fAmplitude.
    CValueNoise m_cFastNoise;
    float m_fAmplitude;
};

class CQuickNoise
{
public:
    static constexpr int c_nValues = 75;

    // Fills the four bands with 75 draws from pRandom; a null stream leaves a flat zero noise.
    void Init(CRandom* pRandom);

    // A value in [-1.875, 1.875], periodic with period 1 and continuous; 0 for a non-finite x.
    float Noise(float x) const;

private:
    // Bands of 5, 10, 20 and 40 cells one after the other, scaled by 1, 1/2, 1/4 and 1/8.
    float m_afValues[c_nValues] = {};
};
