// The mesh converter's preview overlay: the tile's height from the overlay's width and the course's
// proportions, 1 or 2 to 11 repeats by the window's height, and the picture (black frame, the tile, the
// tile-colour strip with its markers and the blend markers) compared with its reference; a course of no
// radius draws nothing; the stage shaders that "Preview:Options" asks for, bound with the tile-capture
// switches and the overlay's projection in the shared constants, which are given back afterwards.
#include "generators/tools/CConversionToolsNode.h"

#include "framework/CShaderConstants.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/StitchableTube.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using C = CConversionToolsNode;
constexpr int c_nSize = 200;
constexpr float c_fTwoPi = 6.2831855f;

struct SPixel
{
    int r, g, b;
};

SPixel At(const std::vector<unsigned char>& vPixels, int x, int y)
{
    const std::size_t i = static_cast<std::size_t>(y * c_nSize + x) * 4;
    return {vPixels[i], vPixels[i + 1], vPixels[i + 2]};
}

// A stage drawing that notes each stage shader's binding with the shared constants at that moment.
class CNotingStageDraw : public CStageDrawServices
{
public:
    struct SBind
    {
        int m_nStage;
        float m_fTileBlend;
        float m_fTileTexture;
        float m_fShadow;
        std::array<float, 48> m_afMatrices;
    };
    void BindShader(CTreeModel*, int nStage, int, unsigned int) override
    {
        SBind s{nStage,
                g_cShaderConstants[C::c_nTileBlendConstant],
                g_cShaderConstants[C::c_nTileTextureConstant],
                g_cShaderConstants[C::c_nShadowTermConstant],
                {}};
        std::copy(g_cShaderConstants.Data(), g_cShaderConstants.Data() + 48, s.m_afMatrices.begin());
        m_vBinds.push_back(s);
    }
    void UnbindShader() override { ++m_nUnbinds; }
    std::vector<SBind> m_vBinds;
    int m_nUnbinds = 0;
};

TEST(ConversionPreviewSizes, TheTileKeepsTheCoursesProportionsAndRepeatsUpTheWindow)
{
    EXPECT_EQ(C::PreviewTileHeight(140, 1.0f, 1.0f / c_fTwoPi), 140) << "L = 2 pi R: square";
    EXPECT_EQ(C::PreviewTileHeight(140, 2.0f, 1.0f / c_fTwoPi), 280);
    EXPECT_EQ(C::PreviewTileHeight(140, 1.0f, 0.0f), 0) << "no radius: no tile";
    EXPECT_EQ(C::PreviewTileHeight(140, 0.0f, 1.0f), 0) << "no length: no tile";
    struct SCase
    {
        bool m_bShow;
        int m_nWindowHeight;
        int m_nTileHeight;
        int m_nRepeats;
    };
    const SCase aCases[] = {
        {true, 700, 100, 7}, {false, 700, 100, 1}, {true, 700, 0, 1},
        {true, 150, 100, 2}, {true, 5000, 10, 11},
    };
    for (const SCase& s : aCases)
    {
        EXPECT_EQ(C::PreviewRepeats(s.m_bShow, s.m_nWindowHeight, s.m_nTileHeight), s.m_nRepeats)
            << s.m_nWindowHeight << " high, tile " << s.m_nTileHeight;
    }
}

class ConversionPreviewDrawing : public dvtest::TKindFixture<CConversionToolsNode>
{
protected:
    void SetUp() override
    {
        dvtest::TKindFixture<CConversionToolsNode>::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pSource =
            m_cTree.AddNode(std::make_unique<dvtest::CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        m_pNode = &AddNode(m_pSource);
        m_pNode->ComputeFrame();
        ASSERT_TRUE(m_pNode->m_bValidPosition.load());
        // A course as long as its turn: the tile is as high as it is wide (40 pixels in a 200 window).
        m_pNode->m_vSamples.back().m_fLength = 1.0f;
        m_pNode->m_fTileRadius = 1.0f / c_fTwoPi;
        m_pNode->m_asBlendData[0].m_bValid = true;
        m_pNode->m_asBlendData[0].m_fLengthRatio = 0.25f;
        m_pNode->m_asBlendData[1].m_bValid = true;
        m_pNode->m_asBlendData[1].m_fLengthRatio = 0.5f;
    }

    std::vector<unsigned char> Draw(bool& bDrawn)
    {
        m_pFramebuffer->Begin();
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bDrawn = m_pNode->DrawPreviewOverlay(c_nSize, c_nSize);
        return m_pFramebuffer->ReadPixels();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    dvtest::CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<dvtest::CStitchableTubeSource>());
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    dvtest::CStitchableTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
};

TEST_F(ConversionPreviewDrawing, TheTileSitsInItsFrameWithTheStripAndBlendMarkersBeside)
{
    bool bDrawn = false;
    const std::vector<unsigned char> vPixels = Draw(bDrawn);
    ASSERT_TRUE(bDrawn);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/conversion_preview", 2, 40)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    // The frame, 5 pixels wider than the 40-pixel tile at (50, 50).
    const SPixel sFrame = At(vPixels, 47, 70);
    EXPECT_EQ(sFrame.r + sFrame.g + sFrame.b, 0);
    // The tile-colour strip from x = 95 to 100 (between its marker triangles).
    const SPixel sStrip = At(vPixels, 97, 70);
    EXPECT_NEAR(sStrip.r, 255, 2);
    EXPECT_NEAR(sStrip.g, 153, 2);
    EXPECT_NEAR(sStrip.b, 204, 2);
    // The top blend marker, a quarter of the tile down from its top; the bottom one half up from its bottom.
    const SPixel sTop = At(vPixels, 102, 85);
    EXPECT_NEAR(sTop.r, 255, 2);
    EXPECT_NEAR(sTop.g, 191, 2);
    EXPECT_NEAR(sTop.b, 64, 2);
    const SPixel sBottom = At(vPixels, 102, 55);
    EXPECT_NEAR(sBottom.r, 204, 2);
    EXPECT_NEAR(sBottom.g, 102, 2);
    EXPECT_NEAR(sBottom.b, 178, 2);
    // Beyond the overlay the picture is untouched.
    const SPixel sAway = At(vPixels, 150, 150);
    EXPECT_NEAR(sAway.r, 128, 1);
}

TEST_F(ConversionPreviewDrawing, ACourseWithoutRadiusDrawsNothing)
{
    m_pNode->m_fTileRadius = 0.0f;
    bool bDrawn = true;
    const std::vector<unsigned char> vPixels = Draw(bDrawn);
    EXPECT_FALSE(bDrawn);
    for (int y = 0; y < c_nSize; y += 7)
    {
        for (int x = 0; x < c_nSize; x += 7)
        {
            EXPECT_NEAR(At(vPixels, x, y).r, 128, 1);
        }
    }
}
} // namespace

namespace
{
TEST_F(ConversionPreviewDrawing, TheOptionsPickTheStageShadersWhoseConstantsAreSetAndGivenBack)
{
    CNotingStageDraw cStage;
    SModelServices sServices = ModelServices();
    sServices.m_pStageDraw = &cStage;
    CModelServicesScope cScope(sServices);
    // Constants that the view had set before: they must come back unchanged.
    for (int i = 0; i < 48; ++i)
    {
        g_cShaderConstants[static_cast<std::size_t>(i)] = 0.25f + static_cast<float>(i);
    }
    g_cShaderConstants[C::c_nShadowTermConstant] = 0.7f;
    g_cShaderConstants[C::c_nTileTextureConstant] = 0.0f;

    struct SCase
    {
        const char* m_szWhat;
        int m_nOption;
        std::vector<int> m_vStages;
    };
    const SCase aCases[] = {
        {"Background & Blends", 0, {0, 1}},
        {"Blends only", 1, {1}},
        {"Background only", 2, {0}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        Set(*m_pNode, C::REC_PREVIEW_OPTIONS, sCase.m_nOption);
        Set(*m_pNode, C::REC_PREVIEW_SHOW_TILES, true);
        cStage.m_vBinds.clear();
        bool bDrawn = false;
        Draw(bDrawn);
        ASSERT_TRUE(bDrawn);
        // The 40-pixel tile is drawn once per repeat: (200 - 100) / 40 + 1 = 3 with "Preview:Show tiles".
        const int nRepeats = 3;
        ASSERT_EQ(cStage.m_vBinds.size(), sCase.m_vStages.size() * static_cast<std::size_t>(nRepeats));
        for (std::size_t i = 0; i < cStage.m_vBinds.size(); ++i)
        {
            const CNotingStageDraw::SBind& s = cStage.m_vBinds[i];
            EXPECT_EQ(s.m_nStage, sCase.m_vStages[i % sCase.m_vStages.size()]);
            EXPECT_EQ(s.m_fTileBlend, s.m_nStage == 0 ? 0.0f : 1.0f) << "the blends are drawn as blends";
            EXPECT_EQ(s.m_fTileTexture, 1.0f);
            EXPECT_EQ(s.m_fShadow, 0.0f) << "no shadow on the overlay";
            // Matrix 0 maps the window's pixels to the unit square; 1 and 2 are identities.
            EXPECT_FLOAT_EQ(s.m_afMatrices[0], 2.0f / c_nSize);
            EXPECT_FLOAT_EQ(s.m_afMatrices[5], 2.0f / c_nSize);
            EXPECT_FLOAT_EQ(s.m_afMatrices[12], -1.0f);
            for (int k = 16; k < 48; ++k)
            {
                EXPECT_EQ(s.m_afMatrices[static_cast<std::size_t>(k)], (k % 16) % 5 == 0 ? 1.0f : 0.0f) << k;
            }
        }
        for (int i = 0; i < 48; ++i)
        {
            EXPECT_EQ(g_cShaderConstants[static_cast<std::size_t>(i)], 0.25f + static_cast<float>(i)) << i;
        }
        EXPECT_EQ(g_cShaderConstants[C::c_nShadowTermConstant], 0.7f);
        EXPECT_EQ(g_cShaderConstants[C::c_nTileBlendConstant], 0.0f);
        EXPECT_EQ(g_cShaderConstants[C::c_nTileTextureConstant], 1.0f) << "until the next map export";
    }
}
} // namespace
