#include "framework/OrlImageBlur.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SImage
{
    SImage(int nWidth, int nHeight, glm::vec3 vecFill)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(static_cast<std::size_t>(nWidth) * nHeight, vecFill)
    {
    }
    glm::vec3& At(int x, int y) { return m_vPixels[static_cast<std::size_t>(y) * m_nWidth + x]; }
    char* Bits() { return reinterpret_cast<char*>(m_vPixels.data()); }
    int Pitch() const { return m_nWidth * static_cast<int>(sizeof(glm::vec3)); }
    template <typename TAccum>
    void Blur(float fRadius, bool bWrapX, bool bWrapY)
    {
        GaussianBlur<glm::vec3, TAccum>(fRadius, Bits(), m_nWidth, m_nHeight, Pitch(), bWrapX, bWrapY);
    }

    int m_nWidth;
    int m_nHeight;
    std::vector<glm::vec3> m_vPixels;
};
} // namespace

TEST(ImageBlur, KernelsHaveTheirDocumentedLengths)
{
    EXPECT_TRUE(OrlImageBlur::GaussianKernel(0.000001f, 64, 64).empty());
    EXPECT_EQ(OrlImageBlur::GaussianKernel(2.0f, 64, 64).size(), 9u);
    EXPECT_EQ(OrlImageBlur::GaussianKernel(1.25f, 64, 64).size(), 5u);
    // The shorter side bounds the half width.
    EXPECT_LE(OrlImageBlur::GaussianKernel(40.0f, 128, 3).size(), 5u);
    float fSum = 0.0f;
    for (float f : OrlImageBlur::GaussianKernel(3.0f, 64, 64))
    {
        fSum += f;
    }
    EXPECT_NEAR(fSum, 1.0f, 1e-5f);
}

TEST(ImageBlur, ASpotSpreadsSymmetricallyAndKeepsItsSum)
{
    for (bool bDouble : {false, true})
    {
        SImage cImage(21, 15, glm::vec3(0.0f));
        cImage.At(10, 7) = glm::vec3(10.0f, 20.0f, 30.0f);
        if (bDouble)
            cImage.Blur<glm::dvec3>(2.0f, false, false);
        else
            cImage.Blur<glm::vec3>(2.0f, false, false);
        glm::vec3 vecSum(0.0f);
        for (const glm::vec3& v : cImage.m_vPixels)
            vecSum += v;
        EXPECT_NEAR(vecSum.x, 10.0f, 1e-3f);
        EXPECT_NEAR(vecSum.z, 30.0f, 1e-3f);
        EXPECT_FLOAT_EQ(cImage.At(8, 7).x, cImage.At(12, 7).x);
        EXPECT_FLOAT_EQ(cImage.At(10, 5).y, cImage.At(10, 9).y);
        EXPECT_GT(cImage.At(10, 7).x, cImage.At(11, 7).x);
    }
}

TEST(ImageBlur, EdgesRepeatOrWrap)
{
    // A constant image stays constant without wrapping, borders included.
    SImage cConstant(9, 6, glm::vec3(0.25f, 0.5f, 1.0f));
    cConstant.Blur<glm::vec3>(3.0f, false, false);
    for (const glm::vec3& v : cConstant.m_vPixels)
    {
        EXPECT_NEAR(v.x, 0.25f, 1e-6f);
        EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    }
    // With wrapping, different left and right columns blur across the seam alike at both ends.
    SImage cSeam(16, 4, glm::vec3(0.0f));
    for (int y = 0; y < 4; ++y)
        cSeam.At(0, y) = glm::vec3(1.0f);
    cSeam.Blur<glm::vec3>(2.0f, true, false);
    EXPECT_FLOAT_EQ(cSeam.At(1, 2).x, cSeam.At(15, 2).x);
    EXPECT_FLOAT_EQ(cSeam.At(2, 2).x, cSeam.At(14, 2).x);
    EXPECT_GT(cSeam.At(15, 2).x, 0.0f);
    // Without wrapping nothing reaches the far side.
    SImage cEdge(16, 4, glm::vec3(0.0f));
    for (int y = 0; y < 4; ++y)
        cEdge.At(0, y) = glm::vec3(1.0f);
    cEdge.Blur<glm::vec3>(2.0f, false, false);
    EXPECT_EQ(cEdge.At(15, 2).x, 0.0f);
    EXPECT_GT(cEdge.At(0, 2).x, cEdge.At(1, 2).x);
}
