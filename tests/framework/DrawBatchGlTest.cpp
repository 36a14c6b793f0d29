// The draw batch in a shown window: translucent quads of several textures and smoothed line strips,
// overlapping or apart, from below a pixel to larger than the view, give through the batch the very
// picture that drawing each on its own in order gives; primitives that share no pixel are drawn together
// whatever lies between them, those that do keep their order, and what shows in no pixel is left out.
// The entry points past GL 1.1 are declared with the header.
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlDrawBatch.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"

#include <QImage>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 120;
// Eight pixels a unit.
const OrlBox2 c_cView(OrlVec2(-10.0f, -7.5f), OrlVec2(10.0f, 7.5f));

struct SPrimitive
{
    bool m_bLine = false;
    // The index into the test's textures (quads); -1 for an untextured quad.
    int m_nTexture = 0;
    float m_fWidth = 1.0f;
    std::array<float, 4> m_afColour{{1.0f, 1.0f, 1.0f, 1.0f}};
    std::vector<OrlQuadCorner> m_vCorners;
    std::vector<OrlVec2> m_vPoints;
};

// An axis-aligned quad from (x0, y0) to (x1, y1) with the whole texture on it.
SPrimitive Quad(int nTexture, float fX0, float fY0, float fX1, float fY1,
                const std::array<float, 4>& afColour)
{
    SPrimitive sQuad;
    sQuad.m_nTexture = nTexture;
    sQuad.m_afColour = afColour;
    sQuad.m_vCorners = {OrlQuadCorner{0.0f, 0.0f, fX0, fY0}, OrlQuadCorner{0.0f, 1.0f, fX0, fY1},
                        OrlQuadCorner{1.0f, 1.0f, fX1, fY1}, OrlQuadCorner{1.0f, 0.0f, fX1, fY0}};
    return sQuad;
}

class DrawBatchWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        // Three textures of distinct translucent patterns, linearly filtered and clamped to their edges
        // (as the batch is asked to clamp them).
        for (int n = 0; n < 3; ++n)
        {
            std::array<std::uint8_t, 4 * 4 * 4> aucTexels{};
            for (std::size_t i = 0; i < 16; ++i)
            {
                aucTexels[4 * i] = static_cast<std::uint8_t>(60 * n + 13 * i);
                aucTexels[4 * i + 1] = static_cast<std::uint8_t>(255 - 17 * i);
                aucTexels[4 * i + 2] = static_cast<std::uint8_t>(90 + 40 * n);
                aucTexels[4 * i + 3] = static_cast<std::uint8_t>(100 + 9 * i);
            }
            GLuint uiTexture = 0;
            glGenTextures(1, &uiTexture);
            glBindTexture(GL_TEXTURE_2D, uiTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucTexels.data());
            m_auiTextures[static_cast<std::size_t>(n)] = uiTexture;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void TearDown() override
    {
        m_cHost.MakeCurrent();
        glDeleteTextures(3, m_auiTextures.data());
    }

    static void SetUpView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(c_cView.m_vecMin.x, c_cView.m_vecMax.x, c_cView.m_vecMin.y, c_cView.m_vecMax.y, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glEnable(GL_LINE_SMOOTH);
    }

    // Each primitive drawn on its own, in order.
    QImage DrawOneByOne(const std::vector<SPrimitive>& vPrimitives)
    {
        return m_cHost.Draw(
            [&]
            {
                SetUpView();
                for (const SPrimitive& sPrimitive : vPrimitives)
                {
                    glColor4fv(sPrimitive.m_afColour.data());
                    if (sPrimitive.m_bLine)
                    {
                        glDisable(GL_TEXTURE_2D);
                        glLineWidth(sPrimitive.m_fWidth);
                        glBegin(GL_LINE_STRIP);
                        for (const OrlVec2& vecPoint : sPrimitive.m_vPoints)
                            glVertex2f(vecPoint.x, vecPoint.y);
                        glEnd();
                        continue;
                    }
                    if (sPrimitive.m_nTexture < 0)
                    {
                        glDisable(GL_TEXTURE_2D);
                    }
                    else
                    {
                        glEnable(GL_TEXTURE_2D);
                        glBindTexture(GL_TEXTURE_2D,
                                      m_auiTextures[static_cast<std::size_t>(sPrimitive.m_nTexture)]);
                    }
                    glBegin(GL_QUADS);
                    for (const OrlQuadCorner& sCorner : sPrimitive.m_vCorners)
                    {
                        glTexCoord2f(sCorner.m_fU, sCorner.m_fV);
                        glVertex2f(sCorner.m_fX, sCorner.m_fY);
                    }
                    glEnd();
                }
            });
    }

    QImage DrawBatched(const std::vector<SPrimitive>& vPrimitives)
    {
        return m_cHost.Draw(
            [&]
            {
                SetUpView();
                m_cBatch.Begin(c_cView, c_nWidth, c_nHeight);
                for (const SPrimitive& sPrimitive : vPrimitives)
                {
                    if (sPrimitive.m_bLine)
                        m_cBatch.AddLineStrip(sPrimitive.m_fWidth, sPrimitive.m_afColour,
                                              sPrimitive.m_vPoints.data(), sPrimitive.m_vPoints.size());
                    else
                        m_cBatch.AddQuads(
                            sPrimitive.m_nTexture < 0
                                ? 0u
                                : m_auiTextures[static_cast<std::size_t>(sPrimitive.m_nTexture)],
                            true, sPrimitive.m_afColour, sPrimitive.m_vCorners.data(),
                            sPrimitive.m_vCorners.size() / 4);
                }
                m_cBatch.Draw();
            });
    }

    // Both drawings of the primitives, which must be equal; answers the batch's draw calls.
    std::size_t ExpectSamePicture(const std::vector<SPrimitive>& vPrimitives)
    {
        const QImage cAlone = DrawOneByOne(vPrimitives);
        const QImage cBatched = DrawBatched(vPrimitives);
        EXPECT_FALSE(cAlone.isNull()) << m_cHost.Error();
        EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cAlone, cBatched, 0), 0);
        return m_cBatch.GetDrawCount();
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    std::array<GLuint, 3> m_auiTextures{};
    OrlDrawBatch m_cBatch;
};

const std::array<float, 4> c_afHalf{{1.0f, 0.8f, 0.6f, 0.5f}};
const std::array<float, 4> c_afThird{{0.4f, 0.9f, 1.0f, 0.35f}};
} // namespace

TEST_F(DrawBatchWindow, ManyPrimitivesOfEverySizeGiveTheSamePictureInFewerDraws)
{
    std::mt19937 cRandom(17);
    std::uniform_real_distribution<float> cX(-12.0f, 12.0f);
    std::uniform_real_distribution<float> cY(-9.0f, 9.0f);
    std::uniform_real_distribution<float> cUnit(0.0f, 1.0f);
    std::uniform_int_distribution<int> cTexture(0, 2);
    std::vector<SPrimitive> vPrimitives;
    for (int n = 0; n < 400; ++n)
    {
        const std::array<float, 4> afColour{
            {cUnit(cRandom), cUnit(cRandom), cUnit(cRandom), 0.2f + 0.6f * cUnit(cRandom)}};
        const float fX = cX(cRandom);
        const float fY = cY(cRandom);
        if (n % 5 == 4)
        {
            // A wavy strip of a few to many points, one pixel or a pixel and a half wide.
            SPrimitive sLine;
            sLine.m_bLine = true;
            sLine.m_fWidth = n % 2 == 0 ? 1.0f : 1.5f;
            sLine.m_afColour = afColour;
            const int nPoints = 2 + static_cast<int>(cUnit(cRandom) * 30.0f);
            const float fLength = 0.2f + 6.0f * cUnit(cRandom);
            for (int i = 0; i < nPoints; ++i)
            {
                const float fT = static_cast<float>(i) / static_cast<float>(nPoints - 1);
                sLine.m_vPoints.emplace_back(fX + fLength * fT, fY + 0.5f * fLength * fT * fT);
            }
            vPrimitives.push_back(sLine);
            continue;
        }
        // Sizes from a tenth of a pixel to most of the view.
        const float fSize =
            n % 7 == 0 ? 0.0125f + 0.1f * cUnit(cRandom) : 0.05f + 2.0f * cUnit(cRandom) * cUnit(cRandom);
        vPrimitives.push_back(
            Quad(cTexture(cRandom), fX, fY, fX + fSize * (n % 37 == 0 ? 20.0f : 1.0f), fY + fSize, afColour));
    }
    const std::size_t uiDraws = ExpectSamePicture(vPrimitives);
    EXPECT_GT(uiDraws, 0u);
    EXPECT_LT(uiDraws, vPrimitives.size() / 4);
}

// Tens of thousands of vertices in batches of one kind each, drawn in pieces with the rasteriser flushed
// between them: overlapping translucent quads of one texture, many strips and one strip longer than all
// the rest together, every piece starting where the last ended.
TEST_F(DrawBatchWindow, BatchesOfManyVerticesAreDrawnWholeAndInOrder)
{
    std::mt19937 cRandom(5);
    std::uniform_real_distribution<float> cX(-10.0f, 9.0f);
    std::uniform_real_distribution<float> cY(-7.5f, 6.5f);
    std::uniform_real_distribution<float> cUnit(0.0f, 1.0f);
    std::vector<SPrimitive> vPrimitives;
    for (int n = 0; n < 12000; ++n)
    {
        const float fX = cX(cRandom);
        const float fY = cY(cRandom);
        const float fSize = 0.2f + 0.8f * cUnit(cRandom);
        vPrimitives.push_back(Quad(1, fX, fY, fX + fSize, fY + fSize,
                                   {{cUnit(cRandom), cUnit(cRandom), cUnit(cRandom), 0.3f}}));
    }
    const auto Strip = [&](int nPoints, float fY0, float fAmplitude)
    {
        SPrimitive sLine;
        sLine.m_bLine = true;
        sLine.m_fWidth = 1.5f;
        sLine.m_afColour = {{cUnit(cRandom), cUnit(cRandom), 1.0f, 0.6f}};
        for (int i = 0; i < nPoints; ++i)
        {
            const float fT = static_cast<float>(i) / static_cast<float>(nPoints - 1);
            sLine.m_vPoints.emplace_back(-9.5f + 19.0f * fT, fY0 + fAmplitude * std::sin(40.0f * fT));
        }
        return sLine;
    };
    for (int n = 0; n < 60; ++n)
        vPrimitives.push_back(Strip(700, -7.0f + 0.23f * static_cast<float>(n), 0.1f));
    vPrimitives.push_back(Strip(60000, 0.0f, 6.0f));
    const std::size_t uiDraws = ExpectSamePicture(vPrimitives);
    EXPECT_GT(uiDraws, 2u);
    EXPECT_LT(uiDraws, vPrimitives.size() / 100);
}

TEST_F(DrawBatchWindow, QuadsApartJoinTheirTextureAcrossOthersWhileOverlapsKeepTheirOrder)
{
    struct SCase
    {
        const char* m_pszWhat;
        std::vector<SPrimitive> m_vPrimitives;
        std::size_t m_uiDraws;
    };
    const std::vector<SCase> vCases = {
        {"a quad of the first texture beside the second's joins the first",
         {Quad(0, -8.0f, -2.0f, -6.0f, 2.0f, c_afHalf), Quad(1, -7.0f, -2.0f, -5.0f, 2.0f, c_afThird),
          Quad(0, 2.0f, -2.0f, 4.0f, 2.0f, c_afHalf)},
         2},
        {"one over the second's is drawn after it",
         {Quad(0, -8.0f, -2.0f, -6.0f, 2.0f, c_afHalf), Quad(1, -7.0f, -2.0f, -5.0f, 2.0f, c_afThird),
          Quad(0, -5.5f, -2.0f, -3.0f, 2.0f, c_afHalf)},
         3},
        {"a gap of less than two pixels counts as touching",
         {Quad(0, -8.0f, -2.0f, -6.0f, 2.0f, c_afHalf), Quad(1, -7.0f, -2.0f, -5.0f, 2.0f, c_afThird),
          Quad(0, -4.8f, -2.0f, -3.0f, 2.0f, c_afHalf)},
         3},
        {"untextured panels under the quads they back, each over the quad before it",
         {Quad(-1, -9.0f, -3.0f, -6.5f, 3.0f, c_afHalf), Quad(0, -8.5f, -2.0f, -7.0f, 2.0f, c_afThird),
          Quad(-1, -7.5f, -3.0f, -5.0f, 3.0f, c_afHalf), Quad(0, -7.0f, -2.0f, -5.5f, 2.0f, c_afThird),
          Quad(-1, 4.0f, -3.0f, 6.0f, 3.0f, c_afHalf), Quad(0, 4.5f, -2.0f, 5.5f, 2.0f, c_afThird)},
         4},
        {"quads outside the view and one holding no pixel centre draw nothing",
         {Quad(0, 11.0f, -2.0f, 13.0f, 2.0f, c_afHalf), Quad(1, -7.0f, -9.0f, -5.0f, -8.0f, c_afThird),
          Quad(2, 0.07f, 0.07f, 0.18f, 0.18f, c_afHalf)},
         0},
    };
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        EXPECT_EQ(ExpectSamePicture(sCase.m_vPrimitives), sCase.m_uiDraws);
    }
}
