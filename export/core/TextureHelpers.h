#pragma once
// Small tools shared by texture loading and saving: the sRGB curve, byte conversion, a curve sampled
// into a table that threads may read, and ownership of image-library bitmaps.

#include <cstdint>
#include <cstring>
#include <vector>

class OrlBezierSpline;
struct FIBITMAP;

namespace dvtexture
{
// Linear to sRGB: c x 12.92 up to 0.0031308, else 1.055 x c ^ (1 / 2.4) - 0.055.
float LinearToSrgb(float c);

// int(c x 255) within [0, 255]; NaN gives 0.
inline std::uint8_t ToByte(float c)
{
    const float f = c * 255.0f;
    return f > 0.0f ? (f < 255.0f ? static_cast<std::uint8_t>(f) : std::uint8_t(255)) : std::uint8_t(0);
}

namespace srgb
{
// The tables of the conversions below, made once at start-up and only read after; inline, because the
// pixel passes call them for every channel.
constexpr int c_nLinearSteps = 4096;
// The float 2^-12, below every input that reaches byte 1, and the bucket width of the byte lookup: floats
// are grouped by their exponent and their 8 leading mantissa bits.
constexpr std::uint32_t c_uiBucketsFrom = 0x39800000u;
constexpr int c_nBucketShift = 15;
// The float 2, which converts to 255 as every larger input does.
constexpr std::uint32_t c_uiTwo = 0x40000000u;
constexpr int c_nBuckets = static_cast<int>((c_uiTwo - c_uiBucketsFrom) >> c_nBucketShift);

struct STables
{
    STables();
    // The sRGB curve at c_nLinearSteps even steps over [0, 1], and its last value once more.
    float m_afToLinear[c_nLinearSteps + 2];
    // The smallest input whose byte is at least k at k - 1, and one past the last that no input reaches.
    float m_afFrom[256];
    // The byte at the start of each bucket.
    std::uint8_t m_auiBucket[c_nBuckets];
};
extern const STables c_sTables;

float ExactToLinear(float c);
} // namespace srgb

// sRGB to linear: c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055) ^ 2.4; within [0, 1] interpolated
// in a table, within 1e-6 of the exact value.
inline float SrgbToLinear(float c)
{
    if (!(c >= 0.0f && c <= 1.0f))
        return srgb::ExactToLinear(c);
    const float f = c * static_cast<float>(srgb::c_nLinearSteps);
    const int i = static_cast<int>(f);
    const float t = f - static_cast<float>(i);
    const float* p = srgb::c_sTables.m_afToLinear + i;
    return p[0] + t * (p[1] - p[0]);
}

// ToByte(LinearToSrgb(c)) without the power function: the byte is found among the smallest inputs that
// reach each byte value, worked out once from the exact conversion.
inline std::uint8_t LinearToSrgbByte(float c)
{
    // Not above 0 (or NaN) gives 0; every threshold is above 0.
    if (!(c > 0.0f))
        return 0;
    if (c >= 2.0f)
        return 255;
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &c, sizeof(c));
    const int nByte =
        uiBits < srgb::c_uiBucketsFrom
            ? 0
            : srgb::c_sTables.m_auiBucket[(uiBits - srgb::c_uiBucketsFrom) >> srgb::c_nBucketShift];
    // Buckets are far narrower than the distance between two thresholds (150,000 float steps at the least,
    // near 1), so at most one threshold follows a bucket's start.
    return static_cast<std::uint8_t>(nByte + (c >= srgb::c_sTables.m_afFrom[nByte] ? 1 : 0));
}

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
