#pragma once
// Seeded value noise: pseudo-random values on the integer lattice, joined by cubic (Catmull-Rom)
// interpolation into a smooth field in two or three dimensions, optionally summed over octaves as
// fractal Brownian motion (FBm). A configured generator is only read when sampled, so it may be shared
// by threads; equal settings give equal values on every machine.

#include <cstddef>
#include <memory>
#include <vector>

// What CValueNoise::GetNoiseRing keeps from one ring to the next for one caller (one per thread): per
// block of a ring's points and octave, the points, their cells along x and y, and the lattice planes along
// z last interpolated along x and y.
class CValueNoiseRings
{
public:
    struct SBlock;

    CValueNoiseRings();
    ~CValueNoiseRings();
    CValueNoiseRings(const CValueNoiseRings&) = delete;
    CValueNoiseRings& operator=(const CValueNoiseRings&) = delete;

    // Block i, made when first asked for.
    SBlock& Block(std::size_t i);

private:
    std::vector<std::unique_ptr<SBlock>> m_vBlocks;
};

class CValueNoise
{
public:
    enum class EFractal
    {
        None,
        FBm
    };

    // The most octaves summed; more are clamped to this.
    static constexpr int c_nMaxOctaves = 30;

    CValueNoise() = default;

    void SetSeed(int iSeed) { m_iSeed = iSeed; }
    int GetSeed() const { return m_iSeed; }

    // Coordinates are multiplied by the frequency before the lattice is sampled.
    void SetFrequency(float fFrequency) { m_fFrequency = fFrequency; }
    float GetFrequency() const { return m_fFrequency; }

    void SetFractal(EFractal eFractal) { m_eFractal = eFractal; }
    EFractal GetFractal() const { return m_eFractal; }

    // Octaves of the FBm sum, clamped to [0, c_nMaxOctaves]; zero octaves give 0 everywhere.
    void SetOctaves(int nOctaves);
    int GetOctaves() const { return m_nOctaves; }

    // Frequency factor from one octave to the next.
    void SetLacunarity(float fLacunarity) { m_fLacunarity = fLacunarity; }
    float GetLacunarity() const { return m_fLacunarity; }

    // Amplitude factor from one octave to the next.
    void SetGain(float fGain) { m_fGain = fGain; }
    float GetGain() const { return m_fGain; }

    // The factor that keeps the FBm sum within [-1, 1]: one over the sum of the octaves' amplitudes;
    // 1 below two octaves or without a fractal.
    float GetFractalBounding() const;

    // Noise in [-1, 1] at a point; 0 where a coordinate is not finite.
    float GetNoise(float x, float y) const;
    float GetNoise(float x, float y, float z) const;

    // The 3D noise at nCount points (pX[i], pY[i], pZ[i]) into pOut[i], the values of one point at a time
    // bit for bit. Points in one z cell and close together in x and y, such as the vertices of a ring of a
    // skin at one height, share the lattice values of their cells and cost much less so; pass one such
    // group per call.
    void GetNoise(const float* pX, const float* pY, const float* pZ, int nCount, float* pOut) const;
    // GetNoise of the nCount points (pX[i], pY[i], z) of one ring, bit for bit. Rings that share their x and
    // y and step along z, such as those of a skin, share the lattice planes along z that they both lie
    // between: cRings keeps those of the last ring, so a ring interpolates along x and y only in the planes
    // that the ring before it did not reach.
    void GetNoiseRing(const float* pX, const float* pY, float z, int nCount, float* pOut,
                      CValueNoiseRings& cRings) const;

private:
    int m_iSeed = 1337;
    float m_fFrequency = 1.0f;
    EFractal m_eFractal = EFractal::None;
    int m_nOctaves = 3;
    float m_fLacunarity = 2.0f;
    float m_fGain = 0.5f;
};
