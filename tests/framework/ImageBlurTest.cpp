#include "framework/ImageBlur.h"

#include "tests/support/TestSysApp.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Four guard floats after every row, and a row of guards after the image, so that a write outside the
// image shows.
constexpr int c_nPadFloats = 4;
constexpr float c_fGuard = -12345.0f;

// A W x H float RGB image in rows of 12 W + 16 bytes, the padding and a row after the last one set to
// the guard value.
class CTestImage
{
public:
    CTestImage(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight),
          m_vFloats(static_cast<std::size_t>(RowFloats()) * static_cast<std::size_t>(nHeight + 1), c_fGuard)
    {
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                Set(x, y, glm::vec3(0.0f));
    }

    int RowFloats() const { return 3 * m_nWidth + c_nPadFloats; }
    int Pitch() const { return RowFloats() * 4; }
    char* Bits() { return reinterpret_cast<char*>(m_vFloats.data()); }

    glm::vec3 Get(int x, int y) const
    {
        const float* p = &m_vFloats[static_cast<std::size_t>(y * RowFloats() + 3 * x)];
        return glm::vec3(p[0], p[1], p[2]);
    }
    void Set(int x, int y, const glm::vec3& c)
    {
        float* p = &m_vFloats[static_cast<std::size_t>(y * RowFloats() + 3 * x)];
        p[0] = c.x;
        p[1] = c.y;
        p[2] = c.z;
    }

    bool GuardsIntact() const
    {
        for (int y = 0; y <= m_nHeight; ++y)
            for (int i = (y < m_nHeight ? 3 * m_nWidth : 0); i < RowFloats(); ++i)
                if (m_vFloats[static_cast<std::size_t>(y * RowFloats() + i)] != c_fGuard)
                    return false;
        return true;
    }

    const std::vector<float>& Floats() const { return m_vFloats; }

    void FillRandom(unsigned int uiSeed)
    {
        std::mt19937 cRandom(uiSeed);
        std::uniform_real_distribution<float> cValue(0.0f, 4.0f);
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                Set(x, y, glm::vec3(cValue(cRandom), cValue(cRandom), cValue(cRandom)));
    }

    int m_nWidth;
    int m_nHeight;

private:
    std::vector<float> m_vFloats;
};

// A plain separable convolution in double, straight from the definition: every output pixel sums the
// kernel over the source positions x - h ... x + h of the unblurred line, wrapped or clamped.
std::vector<glm::dvec3> ReferenceBlur(const CTestImage& cImage, const std::vector<double>& vKernel,
                                      bool bWrapX, bool bWrapY)
{
    const int nW = cImage.m_nWidth;
    const int nH = cImage.m_nHeight;
    const int nHalf = static_cast<int>(vKernel.size()) / 2;
    auto fnIndex = [](int p, int nLength, bool bWrap)
    { return bWrap ? ((p % nLength) + nLength) % nLength : std::clamp(p, 0, nLength - 1); };
    std::vector<glm::dvec3> vSource(static_cast<std::size_t>(nW * nH));
    for (int y = 0; y < nH; ++y)
        for (int x = 0; x < nW; ++x)
            vSource[static_cast<std::size_t>(y * nW + x)] = glm::dvec3(cImage.Get(x, y));
    std::vector<glm::dvec3> vRows(vSource.size());
    for (int y = 0; y < nH; ++y)
        for (int x = 0; x < nW; ++x)
        {
            glm::dvec3 c(0.0);
            for (int t = 0; t < static_cast<int>(vKernel.size()); ++t)
                c += vKernel[static_cast<std::size_t>(t)] *
                     vSource[static_cast<std::size_t>(y * nW + fnIndex(x - nHalf + t, nW, bWrapX))];
            vRows[static_cast<std::size_t>(y * nW + x)] = c;
        }
    std::vector<glm::dvec3> vOut(vSource.size());
    for (int y = 0; y < nH; ++y)
        for (int x = 0; x < nW; ++x)
        {
            glm::dvec3 c(0.0);
            for (int t = 0; t < static_cast<int>(vKernel.size()); ++t)
                c += vKernel[static_cast<std::size_t>(t)] *
                     vRows[static_cast<std::size_t>(fnIndex(y - nHalf + t, nH, bWrapY) * nW + x)];
            vOut[static_cast<std::size_t>(y * nW + x)] = c;
        }
    return vOut;
}

std::vector<double> BoxKernel(int nSize)
{
    return std::vector<double>(static_cast<std::size_t>(nSize), 1.0 / nSize);
}

std::vector<double> Widen(const std::vector<float>& vKernel)
{
    return std::vector<double>(vKernel.begin(), vKernel.end());
}

void ExpectNearReference(const CTestImage& cImage, const std::vector<glm::dvec3>& vExpected,
                         double dTolerance)
{
    int nFailures = 0;
    for (int y = 0; y < cImage.m_nHeight && nFailures < 5; ++y)
        for (int x = 0; x < cImage.m_nWidth && nFailures < 5; ++x)
        {
            const glm::dvec3 cGot(cImage.Get(x, y));
            const glm::dvec3& cWant = vExpected[static_cast<std::size_t>(y * cImage.m_nWidth + x)];
            for (int c = 0; c < 3; ++c)
                if (!(std::abs(cGot[c] - cWant[c]) <= dTolerance))
                {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << cGot[c]
                                  << " instead of " << cWant[c];
                    ++nFailures;
                    break;
                }
        }
    EXPECT_TRUE(cImage.GuardsIntact()) << "the blur wrote outside the image";
}

class ImageBlur : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
};
} // namespace

TEST_F(ImageBlur, TheGaussianKernelHasTheTapsOfItsRadiusAndImage)
{
    struct SCase
    {
        float m_fRadius;
        int m_nWidth;
        int m_nHeight;
        std::size_t m_nTaps;
    };
    // σ = radius / 2; weights stop before exp(-i² / 2σ²) drops below e^-10, and at the shorter side.
    const SCase aCases[] = {
        {2.0f, 64, 64, 9},    // σ 1: i = 0 ... 4
        {1.25f, 64, 64, 5},   // σ 0.625: i = 0 ... 2
        {10.0f, 64, 64, 45},  // σ 5: i² up to 500, i = 0 ... 22
        {10.0f, 64, 3, 5},    // the shorter side of 3 allows i = 0 ... 2
        {10.0f, 3, 64, 5},    //
        {40.0f, 1, 100, 1},   // one pixel wide: the kernel is the pixel itself
        {0.00001f, 8, 8, 1},  //
        {0.000009f, 8, 8, 0}, // below the smallest radius
        {0.0f, 8, 8, 0},      //
        {-3.0f, 8, 8, 0},     //
        {std::numeric_limits<float>::quiet_NaN(), 8, 8, 0},
        {std::numeric_limits<float>::infinity(), 8, 8, 0},
        {2.0f, 0, 8, 0},
    };
    for (const SCase& sCase : aCases)
    {
        const std::vector<float> vKernel = GaussianKernel(sCase.m_fRadius, sCase.m_nWidth, sCase.m_nHeight);
        EXPECT_EQ(vKernel.size(), sCase.m_nTaps)
            << "radius " << sCase.m_fRadius << " on " << sCase.m_nWidth << " x " << sCase.m_nHeight;
        if (vKernel.empty())
            continue;
        EXPECT_NEAR(std::accumulate(vKernel.begin(), vKernel.end(), 0.0), 1.0, 1e-6);
        for (std::size_t i = 0; i < vKernel.size(); ++i)
            EXPECT_EQ(vKernel[i], vKernel[vKernel.size() - 1 - i]);
    }
    // Radius 2: the weights are exp(-i² / 2) over their sum.
    const std::vector<float> vKernel = GaussianKernel(2.0f, 64, 64);
    double dTotal = 0.0;
    for (int i = -4; i <= 4; ++i)
        dTotal += std::exp(-i * i / 2.0);
    for (int i = -4; i <= 4; ++i)
        EXPECT_NEAR(vKernel[static_cast<std::size_t>(i + 4)], std::exp(-i * i / 2.0) / dTotal, 1e-7);
}

TEST_F(ImageBlur, RadiiAndSizesThatBlurNothingLeaveEveryByte)
{
    CTestImage cImage(7, 5);
    cImage.FillRandom(3);
    const std::vector<float> vBefore = cImage.Floats();
    for (const float fRadius : {0.0f, 0.000009f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()})
        GaussianBlur<glm::vec3, glm::vec3>(fRadius, cImage.Bits(), 7, 5, cImage.Pitch(), true, false);
    for (const int nSize : {1, 0, -5})
        BoxBlur<glm::vec3, glm::dvec3>(nSize, cImage.Bits(), 7, 5, cImage.Pitch(), false, true);
    // A one-pixel-wide image leaves a box no room.
    CTestImage cColumn(1, 6);
    cColumn.FillRandom(4);
    const std::vector<float> vColumnBefore = cColumn.Floats();
    BoxBlur<glm::vec3, glm::vec3>(9, cColumn.Bits(), 1, 6, cColumn.Pitch(), true, true);
    EXPECT_TRUE(cImage.Floats() == vBefore);
    EXPECT_TRUE(cColumn.Floats() == vColumnBefore);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(ImageBlur, BothBlursMatchAPlainConvolutionWrappedOrClampedInEitherDirection)
{
    // A random image, not square, so that rows and columns differ; each blur against the separable
    // convolution of its kernel, for every wrap setting and both accumulators.
    struct SWrap
    {
        bool m_bX;
        bool m_bY;
    };
    for (const SWrap sWrap : {SWrap{false, false}, SWrap{true, false}, SWrap{false, true}, SWrap{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "wrap x " << sWrap.m_bX << ", wrap y " << sWrap.m_bY);
        CTestImage cSource(23, 17);
        cSource.FillRandom(11);

        CTestImage cGauss = cSource;
        const std::vector<double> vGauss = Widen(GaussianKernel(3.0f, 23, 17));
        GaussianBlur<glm::vec3, glm::vec3>(3.0f, cGauss.Bits(), 23, 17, cGauss.Pitch(), sWrap.m_bX,
                                           sWrap.m_bY);
        ExpectNearReference(cGauss, ReferenceBlur(cSource, vGauss, sWrap.m_bX, sWrap.m_bY), 2e-5);

        CTestImage cGaussDouble = cSource;
        GaussianBlur<glm::vec3, glm::dvec3>(3.0f, cGaussDouble.Bits(), 23, 17, cGaussDouble.Pitch(),
                                            sWrap.m_bX, sWrap.m_bY);
        ExpectNearReference(cGaussDouble, ReferenceBlur(cSource, vGauss, sWrap.m_bX, sWrap.m_bY), 2e-6);

        // An even size is raised by one.
        CTestImage cBox = cSource;
        BoxBlur<glm::vec3, glm::vec3>(6, cBox.Bits(), 23, 17, cBox.Pitch(), sWrap.m_bX, sWrap.m_bY);
        ExpectNearReference(cBox, ReferenceBlur(cSource, BoxKernel(7), sWrap.m_bX, sWrap.m_bY), 2e-5);

        CTestImage cBoxDouble = cSource;
        BoxBlur<glm::vec3, glm::dvec3>(5, cBoxDouble.Bits(), 23, 17, cBoxDouble.Pitch(), sWrap.m_bX,
                                       sWrap.m_bY);
        ExpectNearReference(cBoxDouble, ReferenceBlur(cSource, BoxKernel(5), sWrap.m_bX, sWrap.m_bY), 2e-6);
    }
}

TEST_F(ImageBlur, ABoxWiderThanTheImageIsNarrowedToItsShorterSide)
{
    // On 4 x 3 the half width stays at 2 (a box of 5), so that wrapped reads stay inside the lines.
    for (const bool bWrap : {false, true})
    {
        CTestImage cSource(4, 3);
        cSource.FillRandom(5);
        CTestImage cBox = cSource;
        BoxBlur<glm::vec3, glm::dvec3>(101, cBox.Bits(), 4, 3, cBox.Pitch(), bWrap, bWrap);
        ExpectNearReference(cBox, ReferenceBlur(cSource, BoxKernel(5), bWrap, bWrap), 2e-6);
    }
}

TEST_F(ImageBlur, AConstantImageStaysConstantToItsBorders)
{
    CTestImage cImage(19, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 19; ++x)
            cImage.Set(x, y, glm::vec3(0.25f, 1.5f, 3.0f));
    GaussianBlur<glm::vec3, glm::vec3>(6.0f, cImage.Bits(), 19, 13, cImage.Pitch(), false, false);
    BoxBlur<glm::vec3, glm::vec3>(9, cImage.Bits(), 19, 13, cImage.Pitch(), false, false);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 19; ++x)
        {
            const glm::vec3 c = cImage.Get(x, y);
            EXPECT_NEAR(c.x, 0.25f, 1e-5f);
            EXPECT_NEAR(c.y, 1.5f, 1e-5f);
            EXPECT_NEAR(c.z, 3.0f, 1e-5f);
        }
    EXPECT_TRUE(cImage.GuardsIntact());
}

TEST_F(ImageBlur, ABrightPixelSpreadsIntoASymmetricSpotOfTheSameSum)
{
    CTestImage cImage(31, 31);
    cImage.Set(15, 15, glm::vec3(100.0f, 50.0f, 10.0f));
    GaussianBlur<glm::vec3, glm::dvec3>(4.0f, cImage.Bits(), 31, 31, cImage.Pitch(), false, false);
    glm::dvec3 cTotal(0.0);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x)
        {
            const glm::vec3 c = cImage.Get(x, y);
            cTotal += glm::dvec3(c);
            // Mirrored in x, in y and across the diagonal.
            EXPECT_NEAR(c.x, cImage.Get(30 - x, y).x, 1e-5f);
            EXPECT_NEAR(c.x, cImage.Get(x, 30 - y).x, 1e-5f);
            EXPECT_NEAR(c.x, cImage.Get(y, x).x, 1e-5f);
        }
    EXPECT_NEAR(cTotal.x, 100.0, 1e-4);
    EXPECT_NEAR(cTotal.y, 50.0, 1e-4);
    EXPECT_NEAR(cTotal.z, 10.0, 1e-4);
    EXPECT_LT(cImage.Get(15, 15).x, 100.0f);
    EXPECT_GT(cImage.Get(18, 15).x, 0.0f);
}

TEST_F(ImageBlur, AWrappedSeamBlursAlikeAtBothEnds)
{
    // Left half 1, right half 0, wrapped along the rows: the seam between the last and the first column
    // is an edge like the one in the middle, so column x and column W - 1 - x add up to 1. Clamped, the
    // last column keeps its 0 and the first its 1.
    constexpr int c_nW = 16;
    for (const bool bBox : {false, true})
    {
        SCOPED_TRACE(bBox ? "box" : "gauss");
        CTestImage cWrapped(c_nW, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < c_nW / 2; ++x)
                cWrapped.Set(x, y, glm::vec3(1.0f));
        CTestImage cClamped = cWrapped;
        if (bBox)
        {
            BoxBlur<glm::vec3, glm::vec3>(5, cWrapped.Bits(), c_nW, 5, cWrapped.Pitch(), true, false);
            BoxBlur<glm::vec3, glm::vec3>(5, cClamped.Bits(), c_nW, 5, cClamped.Pitch(), false, false);
        }
        else
        {
            GaussianBlur<glm::vec3, glm::vec3>(2.5f, cWrapped.Bits(), c_nW, 5, cWrapped.Pitch(), true, false);
            GaussianBlur<glm::vec3, glm::vec3>(2.5f, cClamped.Bits(), c_nW, 5, cClamped.Pitch(), false,
                                               false);
        }
        for (int x = 0; x < c_nW; ++x)
            EXPECT_NEAR(cWrapped.Get(x, 2).x + cWrapped.Get(c_nW - 1 - x, 2).x, 1.0f, 1e-5f)
                << "column " << x;
        // The seam's two sides are the middle edge's, mirrored.
        EXPECT_NEAR(cWrapped.Get(0, 2).x, cWrapped.Get(c_nW / 2 - 1, 2).x, 1e-5f);
        EXPECT_NEAR(cWrapped.Get(c_nW - 1, 2).x, cWrapped.Get(c_nW / 2, 2).x, 1e-5f);
        EXPECT_LT(cWrapped.Get(0, 2).x, 0.9f);
        EXPECT_GT(cWrapped.Get(c_nW - 1, 2).x, 0.1f);
        EXPECT_NEAR(cClamped.Get(0, 2).x, 1.0f, 1e-5f);
        EXPECT_NEAR(cClamped.Get(c_nW - 1, 2).x, 0.0f, 1e-5f);
    }
}

TEST_F(ImageBlur, TheWideAndTheNarrowVectorsGiveTheSameSums)
{
    // The wide vectors serve where the processor has them; both must make the same IEEE sums in the same
    // order (a fused multiply-add or a reordered sum would change the last bits). Counts that fill whole
    // blocks of either width and ones that leave a short block.
    if (!ImageBlurDetail::HasWideVectors())
        GTEST_SKIP() << "no wide vectors on this processor";
    std::mt19937 cRandom(41);
    std::uniform_real_distribution<float> cValue(-3.0f, 3.0f);
    std::vector<float> vSource(4096);
    for (float& fValue : vSource)
        fValue = cValue(cRandom);
    const std::vector<float> vKernel = GaussianKernel(5.0f, 256, 256);
    const std::vector<double> vDoubles(vKernel.begin(), vKernel.end());
    const int nTaps = static_cast<int>(vKernel.size());
    for (const int nCount : {96, 768, 37, 5})
    {
        SCOPED_TRACE(testing::Message() << nCount << " outputs");
        std::vector<float> vWide(static_cast<std::size_t>(nCount));
        std::vector<float> vNarrow(vWide.size());
        ImageBlurDetail::WeighTaps(true, vDoubles.data(), nTaps, vSource.data(), 3, nCount, vWide.data());
        ImageBlurDetail::WeighTaps(false, vDoubles.data(), nTaps, vSource.data(), 3, nCount, vNarrow.data());
        EXPECT_EQ(std::memcmp(vWide.data(), vNarrow.data(), vWide.size() * sizeof(float)), 0) << "double";
        ImageBlurDetail::WeighTaps(true, vKernel.data(), nTaps, vSource.data(), 100, nCount, vWide.data());
        ImageBlurDetail::WeighTaps(false, vKernel.data(), nTaps, vSource.data(), 100, nCount, vNarrow.data());
        EXPECT_EQ(std::memcmp(vWide.data(), vNarrow.data(), vWide.size() * sizeof(float)), 0) << "float";
        EXPECT_NE(vWide[0], 0.0f);
    }
}

TEST_F(ImageBlur, OneAndSixteenThreadsGiveTheSameBytes)
{
    // A small image, which the blurs keep on one thread, and one large enough to be shared among four.
    const int nThreads = omp_get_max_threads();
    for (const auto& aSides : {std::array<int, 2>{97, 61}, std::array<int, 2>{1100, 500}})
    {
        const int nWidth = aSides[0];
        const int nHeight = aSides[1];
        SCOPED_TRACE(testing::Message() << nWidth << " x " << nHeight);
        CTestImage cSource(nWidth, nHeight);
        cSource.FillRandom(21);
        auto fnBlur = [&](int nThreadCount)
        {
            omp_set_num_threads(nThreadCount);
            CTestImage cImage = cSource;
            GaussianBlur<glm::vec3, glm::vec3>(5.0f, cImage.Bits(), nWidth, nHeight, cImage.Pitch(), true,
                                               false);
            GaussianBlur<glm::vec3, glm::dvec3>(2.0f, cImage.Bits(), nWidth, nHeight, cImage.Pitch(), false,
                                                true);
            BoxBlurGaussian<glm::vec3, glm::vec3>(12.0f, cImage.Bits(), nWidth, nHeight, cImage.Pitch(),
                                                  false, true);
            EXPECT_TRUE(cImage.GuardsIntact());
            return cImage.Floats();
        };
        const std::vector<float> vOne = fnBlur(1);
        const std::vector<float> vSixteen = fnBlur(16);
        ASSERT_EQ(vOne.size(), vSixteen.size());
        EXPECT_EQ(std::memcmp(vOne.data(), vSixteen.data(), vOne.size() * sizeof(float)), 0);
    }
    omp_set_num_threads(nThreads);
}

namespace
{
// Images for the five boxes at once: sides that leave a short last group of rows and of columns, more
// groups than a thread's share, every wrap, boxes narrowed to a 9-pixel side, and an image large enough
// to be shared among four threads.
struct SBoxCase
{
    int m_nWidth;
    int m_nHeight;
    float m_fRadius;
    bool m_bWrapX;
    bool m_bWrapY;
};
constexpr SBoxCase c_aBoxCases[] = {
    {203, 131, 24.0f, false, false}, {131, 203, 61.0f, true, false}, {517, 45, 10.0f, false, true},
    {60, 70, 33.0f, true, true},     {9, 300, 400.0f, false, false}, {9, 300, 400.0f, true, true},
    {1100, 500, 24.0f, true, false},
};

testing::Message Describe(const SBoxCase& sCase)
{
    return testing::Message() << sCase.m_nWidth << " x " << sCase.m_nHeight << ", radius " << sCase.m_fRadius
                              << ", wrap " << sCase.m_bWrapX << sCase.m_bWrapY;
}
} // namespace

TEST_F(ImageBlur, TheFiveBoxesGiveTheSameBytesOnOneAndSixteenThreads)
{
    const int nThreads = omp_get_max_threads();
    for (const SBoxCase& sCase : c_aBoxCases)
    {
        SCOPED_TRACE(Describe(sCase));
        CTestImage cSource(sCase.m_nWidth, sCase.m_nHeight);
        cSource.FillRandom(31);
        auto fnBlur = [&](int nThreadCount, bool bDouble)
        {
            omp_set_num_threads(nThreadCount);
            CTestImage cImage = cSource;
            if (bDouble)
                BoxBlurGaussian<glm::vec3, glm::dvec3>(sCase.m_fRadius, cImage.Bits(), sCase.m_nWidth,
                                                       sCase.m_nHeight, cImage.Pitch(), sCase.m_bWrapX,
                                                       sCase.m_bWrapY);
            else
                BoxBlurGaussian<glm::vec3, glm::vec3>(sCase.m_fRadius, cImage.Bits(), sCase.m_nWidth,
                                                      sCase.m_nHeight, cImage.Pitch(), sCase.m_bWrapX,
                                                      sCase.m_bWrapY);
            EXPECT_TRUE(cImage.GuardsIntact());
            return cImage.Floats();
        };
        for (const bool bDouble : {true, false})
        {
            const std::vector<float> vOne = fnBlur(1, bDouble);
            const std::vector<float> vSixteen = fnBlur(16, bDouble);
            EXPECT_TRUE(vOne != cSource.Floats());
            ASSERT_EQ(vOne.size(), vSixteen.size());
            EXPECT_EQ(std::memcmp(vOne.data(), vSixteen.data(), vOne.size() * sizeof(float)), 0)
                << (bDouble ? "double" : "float") << " sums";
        }
    }
    omp_set_num_threads(nThreads);
}

TEST_F(ImageBlur, TheFiveBoxesAtOnceMatchFiveSuccessiveBoxBlurs)
{
    // BoxBlurGaussian runs its five boxes along the rows and then along the columns; five BoxBlur calls
    // alternate rows and columns box by box. The boxes commute, so only the rounding of the floats
    // between the passes may differ: within three float steps of each value (a wrong window, edge or
    // wrap would be off by far more).
    for (const SBoxCase& sCase : c_aBoxCases)
    {
        SCOPED_TRACE(Describe(sCase));
        CTestImage cAtOnce(sCase.m_nWidth, sCase.m_nHeight);
        cAtOnce.FillRandom(41);
        CTestImage cOneByOne = cAtOnce;
        BoxBlurGaussian<glm::vec3, glm::dvec3>(sCase.m_fRadius, cAtOnce.Bits(), sCase.m_nWidth,
                                               sCase.m_nHeight, cAtOnce.Pitch(), sCase.m_bWrapX,
                                               sCase.m_bWrapY);
        for (const int nSize : BoxBlurSizesForGaussian(sCase.m_fRadius))
            BoxBlur<glm::vec3, glm::dvec3>(nSize, cOneByOne.Bits(), sCase.m_nWidth, sCase.m_nHeight,
                                           cOneByOne.Pitch(), sCase.m_bWrapX, sCase.m_bWrapY);
        int nFailures = 0;
        for (int y = 0; y < sCase.m_nHeight && nFailures < 5; ++y)
            for (int x = 0; x < sCase.m_nWidth && nFailures < 5; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const float fWant = cOneByOne.Get(x, y)[c];
                    const float fGot = cAtOnce.Get(x, y)[c];
                    if (!(std::abs(fGot - fWant) <= 3.0f * std::numeric_limits<float>::epsilon() * fWant))
                    {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << fGot
                                      << " instead of " << fWant;
                        ++nFailures;
                    }
                }
        EXPECT_TRUE(cAtOnce.GuardsIntact());
    }
}

TEST_F(ImageBlur, FiveBoxesApproximateTheGaussiansVariance)
{
    // Radius 10 (σ 5): √(12 · 25 / 5 + 1) = 7.8, so boxes of 7 and 9; three of 7 give the variance
    // 3 · 48 / 12 + 2 · 80 / 12, nearest to 25.
    const std::array<int, 5> aTen = BoxBlurSizesForGaussian(10.0f);
    EXPECT_EQ(aTen, (std::array<int, 5>{7, 7, 7, 9, 9}));
    for (const float fRadius : {10.0f, 17.0f, 40.0f, 123.0f})
    {
        const double dSigma = fRadius / 2.0;
        double dVariance = 0.0;
        for (const int nSize : BoxBlurSizesForGaussian(fRadius))
        {
            EXPECT_EQ(nSize % 2, 1) << "radius " << fRadius;
            dVariance += (nSize * nSize - 1) / 12.0;
        }
        EXPECT_NEAR(dVariance, dSigma * dSigma, 0.05 * dSigma * dSigma + 2.0) << "radius " << fRadius;
    }
    EXPECT_EQ(BoxBlurSizesForGaussian(0.0f), (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(BoxBlurSizesForGaussian(std::numeric_limits<float>::quiet_NaN()),
              (std::array<int, 5>{1, 1, 1, 1, 1}));
    // A radius no image can hold still gives odd sizes, narrowed by each blur.
    for (const int nSize : BoxBlurSizesForGaussian(std::numeric_limits<float>::max()))
        EXPECT_EQ(nSize % 2, 1);

    // The five boxes come close to the Gaussian itself (a sum of boxes peaks a little lower).
    CTestImage cGauss(81, 81);
    cGauss.Set(40, 40, glm::vec3(1000.0f));
    CTestImage cBoxes = cGauss;
    GaussianBlur<glm::vec3, glm::dvec3>(10.0f, cGauss.Bits(), 81, 81, cGauss.Pitch(), false, false);
    BoxBlurGaussian<glm::vec3, glm::dvec3>(10.0f, cBoxes.Bits(), 81, 81, cBoxes.Pitch(), false, false);
    for (int x = 30; x <= 50; ++x)
        EXPECT_NEAR(cBoxes.Get(x, 40).x, cGauss.Get(x, 40).x, 0.1f * cGauss.Get(40, 40).x) << "column " << x;
}

TEST_F(ImageBlur, AnImageThatCannotBeBlurredIsReportedOnceAndLeftAlone)
{
    CTestImage cImage(8, 4);
    cImage.FillRandom(8);
    const std::vector<float> vBefore = cImage.Floats();
    // A pitch below 12 x width.
    GaussianBlur<glm::vec3, glm::vec3>(2.0f, cImage.Bits(), 8, 4, 95, false, false);
    BoxBlur<glm::vec3, glm::vec3>(3, cImage.Bits(), 0, 4, cImage.Pitch(), false, false);
    GaussianBlur<glm::vec3, glm::vec3>(2.0f, nullptr, 8, 4, cImage.Pitch(), false, false);
    EXPECT_TRUE(cImage.Floats() == vBefore);
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 3u);
    EXPECT_EQ(vMessages[0],
              "<error> GaussianBlur - cannot blur an image of 8 x 4 pixels with a pitch of 95 bytes\n");
    EXPECT_EQ(vMessages[1],
              "<error> BoxBlur - cannot blur an image of 0 x 4 pixels with a pitch of 112 bytes\n");
    EXPECT_EQ(vMessages[2], "<error> GaussianBlur - cannot blur an image of 8 x 4 pixels with a pitch of 112 "
                            "bytes and no pixels\n");
}
