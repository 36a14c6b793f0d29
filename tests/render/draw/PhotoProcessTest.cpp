// The photo's arithmetic without GL: the aperture grid and its lens samples, the focus share, and the
// post-processing of small float images: bloom, tone mappers, the effects, dither, both byte orders and
// the same bytes on 1 and 16 threads.
#include "render/draw/CPhotoRenderer.h"

#include "framework/ImageBlur.h"

#include "tests/support/ScopedThreadCount.h"

#include <FreeImage.h>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// unique_ptr calls the deleter only for a pointer that is not null, so a test can wrap a result
// directly and check it for null afterwards.
struct SBitmapDeleter
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

using dvtest::ScopedThreadCount;

// A float RGB image whose pixel (x, y) is fnPixel(x, y).
template <typename TPixel>
BitmapPtr FloatImage(int nWidth, int nHeight, const TPixel& fnPixel)
{
    // FIT_RGBF stores three floats a pixel, which the cast to OrlVec3 below relies on. FreeImage
    // counts scan lines from the bottom, so y = 0 is the bottom row of the image.
    BitmapPtr p(FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        auto* pRow = reinterpret_cast<OrlVec3*>(FreeImage_GetScanLine(p.get(), y));
        for (int x = 0; x < nWidth; ++x)
            pRow[x] = fnPixel(x, y);
    }
    return p;
}

// The fixed seed repeats the same values on each run of one build. The language leaves open which
// of the three draws becomes x, and the distribution may differ between standard libraries, so
// expected values have to come from the image itself, not from stored numbers.
BitmapPtr RandomImage(int nWidth, int nHeight, float fMost)
{
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cValue(0.0f, fMost);
    return FloatImage(nWidth, nHeight,
                      [&](int, int) { return OrlVec3(cValue(cRandom), cValue(cRandom), cValue(cRandom)); });
}

// Expects a 24-bit image and copies just the pixel bytes. FreeImage pads each row to a multiple of
// 4 bytes: a row 2 pixels wide takes 8 bytes, of which 6 are copied, so padding cannot disturb a
// comparison.
std::vector<unsigned char> Bytes(FIBITMAP* p)
{
    std::vector<unsigned char> v;
    for (unsigned int y = 0; y < FreeImage_GetHeight(p); ++y)
    {
        const BYTE* pRow = FreeImage_GetScanLine(p, static_cast<int>(y));
        v.insert(v.end(), pRow, pRow + 3 * FreeImage_GetWidth(p));
    }
    return v;
}

// Settings that leave a colour as the tone mapper "None" and the sRGB curve make it: no bloom, no vignette.
SPhotoSettings Plain()
{
    SPhotoSettings s;
    s.m_fBloomAmount = 0.0f;
    s.m_fVignette = 0.0f;
    return s;
}

// Compares bits, not values within a tolerance, so 0 and -0 would differ. The size comes from the
// first image alone; the pitch and height checks run before memcmp and keep it inside the second
// image.
bool SameFloats(FIBITMAP* a, FIBITMAP* b)
{
    const std::size_t nBytes = static_cast<std::size_t>(FreeImage_GetPitch(a)) * FreeImage_GetHeight(a);
    return FreeImage_GetPitch(a) == FreeImage_GetPitch(b) &&
           FreeImage_GetHeight(a) == FreeImage_GetHeight(b) &&
           std::memcmp(FreeImage_GetBits(a), FreeImage_GetBits(b), nBytes) == 0;
}
} // namespace

TEST(PhotoLens, TheSmallestGridWithACircleTakesTheCentreAndItsFourNeighboursInRowOrder)
{
    // A blur of 0 still gives the smallest grid, so 5 passes.
    ASSERT_EQ(CPhotoRenderer::ApertureGrid(CPhotoRenderer::Aperture(0.0f), 640, 480, true), 1);
    // ASSERT rather than EXPECT, because the sample list below is worked out for a grid of exactly
    // 1.
    ASSERT_EQ(CPhotoRenderer::ApertureGrid(CPhotoRenderer::Aperture(0.0f), 640, 480, false), 1);
    // The default blur of 0.25 at 640 pixels: 0.025 × √640 × 8 = 5.06, twice as fine for the final image.
    EXPECT_EQ(CPhotoRenderer::ApertureGrid(CPhotoRenderer::Aperture(0.25f), 640, 480, true), 5);
    // With the sides swapped, the 640 still has to count: 480 would give 0.025 × √480 × 8 = 4.38,
    // and twice that is too little for 10.
    EXPECT_EQ(CPhotoRenderer::ApertureGrid(CPhotoRenderer::Aperture(0.25f), 480, 640, false), 10);
    // Grid 1 has the nine points with x and y in -1, 0 and 1. The four corners lie √2 from the
    // centre, outside the circle, which leaves five. The expected order runs through x within each
    // y.
    const std::vector<OrlVec2> v = CPhotoRenderer::LensSamples(0, 1, 100, 100);
    const std::vector<OrlVec2> vExpected = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
    ASSERT_EQ(v.size(), vExpected.size());
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_EQ(v[i].x, vExpected[i].x) << i;
        EXPECT_EQ(v[i].y, vExpected[i].y) << i;
    }
}

TEST(PhotoLens, EverySampleLiesInsideItsApertureAndIsSqueezedToTheImage)
{
    // Shapes 1 to 6 count down from 8 blades to 3. Shape 0 and the values outside that range, 7
    // and -1, give 0 blades, which stands for the full circle.
    const struct
    {
        int m_nShape;
        int m_nBlades;
    } aCases[] = {{0, 0}, {1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 0}, {-1, 0}};
    for (const auto& c : aCases)
    {
        ASSERT_EQ(CPhotoRenderer::ApertureBlades(c.m_nShape), c.m_nBlades) << c.m_nShape;
        const std::vector<OrlVec2> v = CPhotoRenderer::LensSamples(c.m_nBlades, 6, 100, 100);
        EXPECT_GT(v.size(), 1u) << c.m_nBlades;
        const std::size_t nInsideCircle = CPhotoRenderer::LensSamples(0, 6, 100, 100).size();
        // The polygon has its corners on the unit circle, so it can never hold more points of the
        // same grid than the circle does.
        EXPECT_LE(v.size(), nInsideCircle) << c.m_nBlades;
        for (const OrlVec2& p : v)
        {
            // Inside the polygon: on the inner side of (or on) every edge.
            for (int k = 0; k < c.m_nBlades; ++k)
            {
                // Corner k lies at the angle 2πk / blades, the first at (1, 0). With 0 blades the
                // loop does not run, so nothing is divided by zero.
                const float a0 = 6.2831855f * k / c.m_nBlades, a1 = 6.2831855f * (k + 1) / c.m_nBlades;
                const OrlVec2 e(std::cos(a1) - std::cos(a0), std::sin(a1) - std::sin(a0));
                const OrlVec2 q(p.x - std::cos(a0), p.y - std::sin(a0));
                // The corners run anticlockwise, so an inner point gives a cross product of at
                // least 0. With 4 blades and k = 0, e is (-1, 1) and the centre gives q = (-1, 0),
                // hence 0 + 1 = 1. The small negative bound allows for rounding of samples on an
                // edge.
                EXPECT_GE(e.x * q.y - e.y * q.x, -1e-4f) << c.m_nBlades << " " << p.x << " " << p.y;
            }
            EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 1.0f + 1e-6f);
        }
    }
    // A wide image squeezes x by H'/W, a tall one y by W/H'.
    for (const OrlVec2& p : CPhotoRenderer::LensSamples(0, 1, 200, 100))
        EXPECT_LE(std::fabs(p.x), 0.5f);
    // Here the factor is 100 / 400, so the grid's point (0, 1) lands at (0, 0.25).
    for (const OrlVec2& p : CPhotoRenderer::LensSamples(0, 1, 100, 400))
        EXPECT_LE(std::fabs(p.y), 0.25f);
    // A hostile aperture keeps the sample count finite.
    EXPECT_LE(CPhotoRenderer::ApertureGrid(std::numeric_limits<float>::infinity(), 100, 100, false), 2000);
}

TEST(PhotoFocus, RangeZeroIsLinearAndADistanceOfZeroIsInFocusNotANumber)
{
    // An exponent of 1 leaves the share unchanged, which is what makes range 0 linear.
    EXPECT_EQ(CPhotoRenderer::RangeExponent(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CPhotoRenderer::FocusShare(2.0f, 1.0f, 1.0f), 0.5f);
    // The share is the gap between the first two arguments divided by the first, raised to the
    // third: (|4 - 1| / 4)² = 0.75² = 0.5625.
    EXPECT_FLOAT_EQ(CPhotoRenderer::FocusShare(4.0f, 1.0f, 2.0f), 0.5625f);
    EXPECT_EQ(CPhotoRenderer::FocusShare(1.0f, 1.0f, 1.0f), 0.0f);
    // Here the quotient is 1.5 / 0.5 = 3, which is limited to 1.
    EXPECT_EQ(CPhotoRenderer::FocusShare(0.5f, 2.0f, 1.0f), 1.0f);
    // This would be 0 / 0, and a NaN would spread through everything computed from it. The
    // negative distance below must give 0 as well.
    EXPECT_EQ(CPhotoRenderer::FocusShare(0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(CPhotoRenderer::FocusShare(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_NEAR(CPhotoRenderer::ShadowJitter(1.0f), 0.01f, 1e-6f);
    EXPECT_EQ(CPhotoRenderer::ShadowJitter(0.0f), 5.0f);
    // The depth buffer's ends are the clip distances.
    EXPECT_FLOAT_EQ(CPhotoRenderer::Distance(0.0f, 0.5f, 50.0f), 0.5f);
    EXPECT_FLOAT_EQ(CPhotoRenderer::Distance(1.0f, 0.5f, 50.0f), 50.0f);
}

TEST(PhotoProcess, BloomUsesTheGaussianBelowRadiusTenAndFiveBoxesFromTen)
{
    // Cutoff 0 takes every pixel into the bright pass; a 20-pixel side and blur b give the radius 10 b.
    const BitmapPtr pColour = RandomImage(20, 24, 4.0f);
    // The expected bright pass, built independently of Bloom: the square root of each channel,
    // with no pixel dropped.
    const BitmapPtr pBright = FloatImage(20, 24,
                                         [&](int x, int y)
                                         {
                                             const OrlVec3 c = reinterpret_cast<const OrlVec3*>(
                                                 FreeImage_GetScanLine(pColour.get(), y))[x];
                                             return OrlVec3(std::sqrt(c.x), std::sqrt(c.y), std::sqrt(c.z));
                                         });
    SPhotoSettings s;
    s.m_fBloomCutoff = 0.0f;
    // The two blurs sit on either side of the switch: 20 × 0.5 × 1 = 10 takes the boxes, 20 × 0.5
    // × 0.999 = 9.99 the Gaussian.
    for (const float fBlur : {1.0f, 0.999f})
    {
        s.m_fBloomBlur = fBlur;
        const BitmapPtr pBloom(CPhotoRenderer::Bloom(pColour.get(), s));
        ASSERT_NE(pBloom, nullptr);
        // The blur functions work in place on the bits they are given, so they get a copy; pBright
        // is needed again further down.
        BitmapPtr pExpected(FreeImage_Clone(pBright.get()));
        char* pBits = reinterpret_cast<char*>(FreeImage_GetBits(pExpected.get()));
        const int nPitch = static_cast<int>(FreeImage_GetPitch(pExpected.get()));
        const float fRadius = 20.0f * 0.5f * fBlur;
        if (fBlur == 1.0f)
            BoxBlurGaussian<glm::vec3, glm::dvec3>(fRadius, pBits, 20, 24, nPitch, false, false);
        else
            GaussianBlur<glm::vec3, glm::dvec3>(fRadius, pBits, 20, 24, nPitch, false, false);
        // Bit equality holds only while Bloom reaches the same radius in float and calls the same
        // blur with the same arguments. A reordered product there can break this test.
        EXPECT_TRUE(SameFloats(pBloom.get(), pExpected.get())) << fBlur;
    }
    // Strength 0 makes no bloom image; a radius too small to blur keeps the bright pass.
    s.m_fBloomAmount = 0.0f;
    EXPECT_EQ(CPhotoRenderer::Bloom(pColour.get(), s), nullptr);
    s.m_fBloomAmount = 1.0f;
    s.m_fBloomBlur = 0.0f;
    // A blur of exactly 0 switches bloom off like a strength of 0, unlike the tiny blur in the
    // next step.
    EXPECT_EQ(CPhotoRenderer::Bloom(pColour.get(), s), nullptr);
    // The radius is 20 × 0.5 × 0.0000005 = 0.000005: above zero, so an image is still made, but
    // too small to change it.
    s.m_fBloomBlur = 0.0000005f;
    const BitmapPtr pUnblurred(CPhotoRenderer::Bloom(pColour.get(), s));
    ASSERT_NE(pUnblurred, nullptr);
    EXPECT_TRUE(SameFloats(pUnblurred.get(), pBright.get()));
    // Only pixels at or above the threshold 100 × cutoff^10 bloom.
    s.m_fBloomBlur = 0.0000005f;
    // The threshold is now 100 × 1 = 100, while the colours stay below 4. The outcome is a black
    // image, not null.
    s.m_fBloomCutoff = 1.0f;
    const BitmapPtr pNone(CPhotoRenderer::Bloom(pColour.get(), s));
    const BitmapPtr pBlack = FloatImage(20, 24, [](int, int) { return OrlVec3(0.0f, 0.0f, 0.0f); });
    EXPECT_TRUE(SameFloats(pNone.get(), pBlack.get()));
}

TEST(PhotoProcess, ToneMappersAndTheirWhiteScales)
{
    const OrlVec3 c(0.25f, 1.0f, 4.0f);
    // The exposure factor that mappers 3 to 7 apply themselves; 0, 1 and 2 work on the colour as
    // it comes.
    const float k = 1.4166666f;
    const auto f = [](float v) { return v * (2.51f * v + 0.03f) / (v * (2.43f * v + 0.59f) + 0.14f); };
    // The Rec. 709 luminance weights: 0.05315 + 0.7152 + 0.2888 = 1.05715 for this colour.
    const float L = 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
    // The factor after each curve is one over that curve's value at 2.4, which therefore maps to
    // 1. For mapper 4 that is (2.4 + 1) / 2.4 = 1.4166666, equal to k only in number. Mappers 1
    // and 5 scale the whole colour by one luminance ratio, keeping its channels at 1 : 4 : 16,
    // while 0, 2 and 4 bend each channel alone. Numbers outside the list act like 6.
    const struct
    {
        int m_nTonemap;
        OrlVec3 m_vecExpected;
    } aCases[] = {
        {0, OrlVec3(f(c.x), f(c.y), f(c.z)) * 1.0704218f},
        {1, c * (f(L) * 1.0704218f / L)},
        {2,
         OrlVec3(std::pow(c.x / (c.x + 0.155f) * 1.019f, 2.2f), std::pow(c.y / (c.y + 0.155f) * 1.019f, 2.2f),
                 std::pow(c.z / (c.z + 0.155f) * 1.019f, 2.2f)) *
             1.1010625f},
        {4, OrlVec3(k * c.x / (k * c.x + 1), k * c.y / (k * c.y + 1), k * c.z / (k * c.z + 1)) * 1.4166666f},
        {5, c * ((k * L / (k * L + 1)) * 1.4166666f / L)},
        {6, c * k},
        {7, c * k},
        {-3, c * k},
    };
    for (const auto& t : aCases)
    {
        const OrlVec3 r = CPhotoRenderer::Tonemap(c, t.m_nTonemap);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[i], t.m_vecExpected[i], 1e-5f) << t.m_nTonemap << " " << i;
    }
    // Uncharted at 0 lies at the curve's foot, its white scale brings 1 near 1.
    const float u = 2.0f * k;
    // The subtracted 0.06666666 is 0.004 / 0.06, the fraction's value at u = 0, so black stays
    // black. The last factor again brings the curve to 1 at u = 2.4.
    const float fUncharted =
        ((u * (0.15f * u + 0.05f) + 0.004f) / (u * (0.15f * u + 0.5f) + 0.06f) - 0.06666666f) * 2.5094516f;
    EXPECT_NEAR(CPhotoRenderer::Tonemap(OrlVec3(1, 1, 1), 3).x, fUncharted, 1e-5f);
    // The luminance mappers leave black black.
    for (const int t : {1, 5})
        EXPECT_EQ(CPhotoRenderer::Tonemap(OrlVec3(0, 0, 0), t).x, 0.0f);
    EXPECT_EQ(CPhotoRenderer::WhiteScale(6), 1.0f);
    EXPECT_EQ(CPhotoRenderer::WhiteScale(99), 1.0f);
}

TEST(PhotoProcess, BrightnessContrastAndDitherAtTheirEnds)
{
    EXPECT_EQ(CPhotoRenderer::BrightnessExponent(-1.0f), 11.0f);
    // Any value to the power 0 is 1, and pow returns 1 for 0 to the power 0 too, so even a black
    // image can turn white.
    EXPECT_EQ(CPhotoRenderer::BrightnessExponent(1.0f), 0.0f);
    EXPECT_EQ(CPhotoRenderer::BrightnessExponent(0.0f), 1.0f);
    EXPECT_EQ(CPhotoRenderer::ContrastFactor(-1.0f), 0.0f);
    EXPECT_EQ(CPhotoRenderer::ContrastFactor(1.0f), 3.0f);
    // The start values lie outside the range of the offsets, so the first cell replaces both.
    float fLow = 1.0f, fHigh = -1.0f;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            fLow = std::min(fLow, CPhotoRenderer::DitherOffset(x, y));
            fHigh = std::max(fHigh, CPhotoRenderer::DitherOffset(x, y));
            // The pattern repeats every 8 pixels in both directions, so these 64 cells cover the
            // whole of it.
            EXPECT_EQ(CPhotoRenderer::DitherOffset(x, y), CPhotoRenderer::DitherOffset(x + 8, y + 16));
        }
    // This is -1/128, almost two steps of a byte: 0.0078125 × 255 = 1.99. No offset reaches 0, so
    // the dither only ever darkens.
    EXPECT_EQ(fLow, -0.0078125f);
    EXPECT_NEAR(fHigh, -0.0000919f, 1e-7f);

    // Contrast −1 makes every channel 0.5 before the dither; brightness +1 makes it 1, black included.
    const BitmapPtr pColour = RandomImage(16, 9, 3.0f);
    SPhotoSettings s = Plain();
    s.m_fContrast = -1.0f;
    const BitmapPtr pGrey(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
    // 0.5 × 255 = 127.5, and the dither takes off between 0.02 and 1.99, which leaves 125.51 to
    // 127.48.
    for (const unsigned char c : Bytes(pGrey.get()))
        EXPECT_TRUE(c >= 125 && c <= 127) << int(c);
    s = Plain();
    s.m_fBrightness = 1.0f;
    const BitmapPtr pBlack = FloatImage(16, 9, [](int, int) { return OrlVec3(0, 0, 0); });
    const BitmapPtr pWhite(CPhotoRenderer::ProcessImage(pBlack.get(), s, false));
    // White less the largest offset is 255 - 1.99 = 253.01, so 252 leaves a step to spare.
    for (const unsigned char c : Bytes(pWhite.get()))
        EXPECT_GE(c, 252) << int(c);
    // Saturation −1 gives grey.
    s = Plain();
    s.m_fSaturation = -1.0f;
    const BitmapPtr pNoColour(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
    const std::vector<unsigned char> v = Bytes(pNoColour.get());
    // The dither offset depends on the pixel's position and not on the channel, so three equal
    // channels must still be equal as bytes.
    for (std::size_t i = 0; i < v.size(); i += 3)
        EXPECT_TRUE(v[i] == v[i + 1] && v[i + 1] == v[i + 2]) << i;
}

TEST(PhotoProcess, BothByteOrdersAndRowOrders)
{
    // Bottom row red, top row blue; the left pixels bright, the right ones dark.
    const BitmapPtr pColour = FloatImage(2, 2,
                                         [](int x, int y)
                                         {
                                             // Each of the four pixels has its own colour, so
                                             // swapped columns show up as well as swapped rows or
                                             // bytes.
                                             const float f = x == 0 ? 1.0f : 0.1f;
                                             return y == 0 ? OrlVec3(f, 0, 0) : OrlVec3(0, 0, f);
                                         });
    const SPhotoSettings s = Plain();
    const BitmapPtr pFile(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
    const BitmapPtr pPreview(CPhotoRenderer::ProcessImage(pColour.get(), s, true));
    ASSERT_NE(pFile, nullptr);
    ASSERT_NE(pPreview, nullptr);
    ASSERT_EQ(FreeImage_GetBPP(pFile.get()), 24u);
    const BYTE* pFileBottom = FreeImage_GetScanLine(pFile.get(), 0);
    // The file's bottom row is the image's bottom row, blue, green, red: red in byte 2.
    EXPECT_GT(pFileBottom[2], 200);
    EXPECT_EQ(pFileBottom[0], 0);
    // The preview's rows run top down, bytes red, green, blue: scan line 0 is the image's top row (blue).
    EXPECT_GT(FreeImage_GetScanLine(pPreview.get(), 0)[2], 200);
    EXPECT_GT(FreeImage_GetScanLine(pPreview.get(), 1)[0], 200);
    // The same pixels either way.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const BYTE* a = FreeImage_GetScanLine(pFile.get(), y) + 3 * x;
            const BYTE* b = FreeImage_GetScanLine(pPreview.get(), 1 - y) + 3 * x;
            EXPECT_TRUE(a[0] == b[2] && a[1] == b[1] && a[2] == b[0]) << x << " " << y;
        }
}

TEST(PhotoProcess, NotANumberBecomesBlackAndBadSettingsAreLimited)
{
    // NaN fails every ordered comparison, so a plain limit written with < and > can let it through
    // to the byte conversion.
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const BitmapPtr pColour = FloatImage(4, 4, [&](int, int) { return OrlVec3(fNan, fNan, fNan); });
    for (const int t : {0, 1, 2, 3, 4, 5, 6})
    {
        SPhotoSettings s = Plain();
        s.m_nTonemap = t;
        const BitmapPtr pOut(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
        // The dither offsets are negative, so black falls below 0 before it becomes a byte. It has
        // to stop at 0 and not wrap round to a bright value.
        for (const unsigned char c : Bytes(pOut.get()))
            EXPECT_EQ(c, 0) << t;
    }
    SPhotoSettings s;
    s.m_fExposure = -5.0f;
    s.m_fBrightness = 7.0f;
    s.m_fContrast = fNan;
    s.m_nApertureShape = 12;
    s.m_fFocusDistance = -1.0f;
    s.m_vecSepiaColor = OrlVec3(2.0f, -1.0f, fNan);
    // Limited returns its result and the test keeps it apart from s, which still holds the bad
    // values for the calls below.
    const SPhotoSettings l = s.Limited();
    EXPECT_EQ(l.m_fExposure, 0.0f);
    EXPECT_EQ(l.m_fBrightness, 1.0f);
    EXPECT_EQ(l.m_fContrast, 0.0f);
    // A shape outside the range falls back to 0, the circle, and not to the nearest valid shape.
    EXPECT_EQ(l.m_nApertureShape, 0);
    EXPECT_EQ(l.m_fFocusDistance, 0.0f);
    EXPECT_EQ(l.m_vecSepiaColor.x, 1.0f);
    EXPECT_EQ(l.m_vecSepiaColor.y, 0.0f);
    // A NaN has no nearest limit, so this channel takes the default colour's value, while its
    // finite neighbours are clamped to 1 and 0.
    EXPECT_EQ(l.m_vecSepiaColor.z, SPhotoSettings().m_vecSepiaColor.z);
    // No image, or one of the wrong kind, gives none.
    EXPECT_EQ(CPhotoRenderer::ProcessImage(nullptr, s, false), nullptr);
    // A 24-bit image holds bytes where the processing expects three floats a pixel, so reading it
    // as floats would run past its rows.
    BitmapPtr pBytes(FreeImage_Allocate(4, 4, 24));
    EXPECT_EQ(CPhotoRenderer::ProcessImage(pBytes.get(), s, false), nullptr);
    // Without a rendered photo each call has to report failure by its own means: null, false, or
    // false with a message. This also shows that these paths need no GL context.
    CPhotoRenderer cRenderer;
    EXPECT_EQ(cRenderer.Process(s, true), nullptr);
    float fDistance = 0.0f;
    EXPECT_FALSE(cRenderer.DepthAt(0.5f, 0.5f, fDistance));
    std::string strError;
    EXPECT_FALSE(cRenderer.Save(s, "/tmp/photo.png", strError));
    EXPECT_NE(strError.find("nothing was rendered"), std::string::npos) << strError;
}

TEST(PhotoProcess, TheSameBytesOnOneAndSixteenThreads)
{
    // Process gives a thread to each 131,072 pixels: an image of sixteen times that runs on all sixteen.
    const BitmapPtr pColour = RandomImage(2048, 1031, 8.0f);
    // Bloom, vignette, sepia, brightness, contrast and saturation are all set away from zero, so
    // each effect takes part in the comparison.
    SPhotoSettings s;
    s.m_fBloomAmount = 2.0f;
    s.m_fBloomCutoff = 0.6f;
    s.m_fVignette = 0.7f;
    s.m_fSepia = 0.3f;
    s.m_fBrightness = -0.2f;
    s.m_fContrast = 0.4f;
    s.m_fSaturation = 0.5f;
    // Even measured by the shorter side the radii are 1031 × 0.5 × 0.05 = 25.8 and 257.8, so both
    // blurs take the box path.
    for (const float fBlur : {0.05f, 0.5f})
        for (const int t : {0, 3, 5})
        {
            s.m_fBloomBlur = fBlur;
            s.m_nTonemap = t;
            std::vector<unsigned char> vOne, vSixteen;
            {
                // The block ends this guard's life before the next one sets 16, so the two counts
                // never overlap.
                ScopedThreadCount cThreads(1);
                const BitmapPtr p(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
                vOne = Bytes(p.get());
            }
            {
                ScopedThreadCount cThreads(16);
                const BitmapPtr p(CPhotoRenderer::ProcessImage(pColour.get(), s, false));
                vSixteen = Bytes(p.get());
                // The count a small image asks for is given back.
                const BitmapPtr pSmall(
                    CPhotoRenderer::ProcessImage(RandomImage(40, 30, 8.0f).get(), s, false));
                // 40 × 30 is 1,200 pixels, far less than one thread's share. The OpenMP maximum
                // outlives the call, so a lowered count left behind would slow or change whatever
                // runs next on this thread.
                EXPECT_EQ(omp_get_max_threads(), 16);
            }
            EXPECT_EQ(vOne, vSixteen) << fBlur << " " << t;
        }
}
