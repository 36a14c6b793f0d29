#pragma once
// Small tools shared by texture loading and saving: the sRGB curve, byte conversion, a curve sampled
// into a table that threads may read, and ownership of image-library bitmaps.

#include <cstdint>
#include <vector>

class OrlBezierSpline;
struct FIBITMAP;

namespace dvtexture
{
// sRGB to linear: c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055) ^ 2.4.
float SrgbToLinear(float c);
// Linear to sRGB: c x 12.92 up to 0.0031308, else 1.055 x c ^ (1 / 2.4) - 0.055.
float LinearToSrgb(float c);

// int(c x 255) within [0, 255]; NaN gives 0.
inline std::uint8_t ToByte(float c)
{
    const float f = c * 255.0f;
    return f > 0.0f ? (f < 255.0f ? static_cast<std::uint8_t>(f) : std::uint8_t(255)) : std::uint8_t(0);
}

// ToByte(LinearToSrgb(c)) without the power function: the byte is found among the smallest inputs that
// reach each byte value, worked out once from the exact conversion.
std::uint8_t LinearToSrgbByte(float c);

// A curve read once on the calling thread, then evaluated from any thread without touching the curve:
// the constant and diagonal shapes by themselves, any other shape from its table of 1000 evenly spaced
// values, interpolated. Results are clamped to [0, 1]; a curve without points gives 0.
class CCurveTable
{
public:
    explicit CCurveTable(const OrlBezierSpline& cSpline);
    float Value(float x) const;

private:
    int m_nShortCut = 0;
    std::vector<float> m_vValues;
};

// Releases an image-library bitmap.
struct SBitmapRelease
{
    void operator()(FIBITMAP* pBitmap) const;
};
} // namespace dvtexture
