// The installation's render modes drawing the shipped sample tree in a shown window: its programs built
// by the model from each mode, its buffers drawn stage by stage through the installed drawing layer,
// and the grabs compared with their committed references.
#include "render/draw/ModelShaders.h"

#include "render/display/CShader.h"
#include "render/draw/RenderServices.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CShaderConstants.h"
#include "tests/render/draw/SampleDrawing.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/SampleTreeView.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// The sample, computed, in a shown window with the shaders of a test installation and the drawing
// layer installed.
class RenderModesGl : public testing::Test
{
protected:
    static constexpr int c_nSize = dvtest::c_nSampleViewSize;

    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
        ASSERT_TRUE(m_sDrawing.Load(m_cHost)) << m_sDrawing.SamplePath();
        // The installation has no app_data: the lightmap grid's warning is not this test's.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
    }

    void TearDown() override
    {
        m_sDrawing.Unload(m_cHost);
        dvtest::SysApp().Clear();
    }

    CTreeModel& Model() { return m_sDrawing.Model(); }

    // One frame of the model in the mode.
    QImage Draw(const std::string& strMode, EDrawType eType = DRAW_SHADED)
    {
        m_cHost.MakeCurrent();
        Model().SetRenderMode(strMode);
        Model().LoadShaders();
        return m_cHost.Draw([&] { dvtest::PaintSampleTree(Model(), eType); });
    }

    dvtest::GlWindowHost m_cHost{c_nSize, c_nSize};
    dvtest::ShaderTestInstallation m_cInstall;
    dvtest::SSampleDrawing m_sDrawing;
};
} // namespace

namespace
{
// The mean red of the left or right third of the tree's pixels on the rows from nFromY to nToY.
double MeanRedOfThird(const QImage& cImage, int nFromY, int nToY, bool bLeft)
{
    double fSum = 0.0;
    int nCount = 0;
    for (int y = nFromY; y < nToY; ++y)
    {
        int nLeft = cImage.width();
        int nRight = -1;
        for (int x = 0; x < cImage.width(); ++x)
            if ((cImage.pixel(x, y) & 0xffffffu) != 0)
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
        const int nThird = (nRight - nLeft + 1) / 3;
        if (nThird <= 0)
            continue;
        const int nFrom = bLeft ? nLeft : nRight + 1 - nThird;
        for (int x = nFrom; x < nFrom + nThird; ++x)
        {
            fSum += cImage.pixelColor(x, y).red();
            ++nCount;
        }
    }
    return nCount > 0 ? fSum / nCount : 0.0;
}

int CountTreePixels(const QImage& cImage)
{
    int nCount = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
            nCount += (cImage.pixel(x, y) & 0xffffffu) != 0 ? 1 : 0;
    return nCount;
}
} // namespace

// The light comes from the front left above: the left of the trunk is brighter than its right.
TEST_F(RenderModesGl, TheStandardModeShowsTheTreeLitFromTheLightAndShaded)
{
    // A little ambient light, brighter from the sky, as the view hands it on from the scene's light.
    const float afAmbient[13] = {0.16f, 0.17f, 0.2f,  1.0f,  0.1f, 0.1f, 0.1f,
                                 1.0f,  0.05f, 0.04f, 0.03f, 1.0f, 1.0f};
    for (int i = 0; i < 13; ++i)
        g_cShaderConstants[static_cast<std::size_t>(110 + i)] = afAmbient[i];
    const QImage cImage = Draw("_____Standard.fx");
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_standard", 3, 0).Matches(cImage));
    EXPECT_GT(CountTreePixels(cImage), 1000);
    // The trunk's rows.
    EXPECT_GT(MeanRedOfThird(cImage, 100, 122, true), MeanRedOfThird(cImage, 100, 122, false) + 40.0)
        << "lit from the left";
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << dvtest::SysApp().Messages().front();
}

// The four modes of the program's test images, each against its reference; opacity is written in green.
TEST_F(RenderModesGl, TheModesOfTheTestImagesDrawTheSample)
{
    const struct
    {
        const char* m_szMode;
        const char* m_szReference;
    } asCases[] = {{"_Material/____Opacity.fx", "render_modes/sample_opacity"},
                   {"_Material/____Color.fx", "render_modes/sample_color"},
                   {"_Material/___Normal.fx", "render_modes/sample_normal"},
                   {"___AO.fx", "render_modes/sample_ao"}};
    for (const auto& sCase : asCases)
    {
        const QImage cImage = Draw(sCase.m_szMode);
        ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
        EXPECT_EQ(Model().GetRenderMode(), sCase.m_szMode);
        EXPECT_TRUE(dvtest::GlReferenceImage(sCase.m_szReference, 3, 0).Matches(cImage)) << sCase.m_szMode;
        EXPECT_GT(CountTreePixels(cImage), 1000) << sCase.m_szMode;
    }
    const QImage cOpacity = Draw("_Material/____Opacity.fx");
    for (int y = 0; y < cOpacity.height(); ++y)
        for (int x = 0; x < cOpacity.width(); ++x)
        {
            const QColor c = cOpacity.pixelColor(x, y);
            ASSERT_EQ(c.red() + c.blue(), 0) << x << ", " << y;
            ASSERT_TRUE(c.green() == 0 || c.green() == 255) << x << ", " << y << ": " << c.green();
        }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << dvtest::SysApp().Messages().front();
}

// Picking draws every record in its own pick colour through the depth programs.
TEST_F(RenderModesGl, TheDepthProgramWritesThePickColour)
{
    const QImage cImage = Draw("_____Standard.fx", DRAW_PICK);
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_pick", 0, 0).Matches(cImage));
    // Each record is drawn in its own identifier, which counts in drawing order: the tree generator's
    // records at the base, the trunk, then the branches, each in the red byte.
    const QColor cTrunk = cImage.pixelColor(84, 110);
    EXPECT_EQ(cTrunk.red(), 3);
    EXPECT_EQ(cTrunk.green(), 0);
    EXPECT_EQ(cTrunk.blue(), 0);
    int nBranchPixels = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QColor c = cImage.pixelColor(x, y);
            ASSERT_LE(c.red(), 4) << x << ", " << y;
            ASSERT_EQ(c.green() + c.blue(), 0) << x << ", " << y;
            nBranchPixels += c.red() == 4 ? 1 : 0;
        }
    EXPECT_GT(nBranchPixels, 200);
}

// A material with colour variations, drawn unlit in its colour on the leaf sample (its leaves and
// branches draw in the library's default material; each leaf carries its own variation value, the
// branches none): the leaves whose value chose one of the three colours are drawn blue, the others (a
// quarter of the values choose none) as before; an amount of 0 draws the frame of the plain material
// byte for byte, whatever the variation colours say.
TEST_F(RenderModesGl, AMaterialsColourVariationsTintTheLeavesThatChoseOne)
{
    std::unique_ptr<CTreeDocument> pLeaves = dvtest::LoadSampleTree(
        dvtest::DataSourceFolder() + "/samples/leaf_tree.dvm", [this] { m_cHost.MakeCurrent(); });
    ASSERT_NE(nullptr, pLeaves);
    CTreeModel& cModel = pLeaves->GetModel();
    const auto Draw = [&](const char* szMode)
    {
        m_cHost.MakeCurrent();
        cModel.SetRenderMode(szMode);
        cModel.LoadShaders();
        return m_cHost.Draw([&] { dvtest::PaintSampleTree(cModel, DRAW_SHADED); });
    };
    CAssets::SMaterial* pMaterial = &cModel.GetAssets()->GetDefaultMaterial();
    pMaterial->m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.8f, 0.6f, 0.4f);
    const QImage cPlain = Draw("_Material/____Color.fx");
    ASSERT_FALSE(cPlain.isNull()) << m_cHost.Error();
    ASSERT_GT(CountTreePixels(cPlain), 1000);
    const float afBlue[9] = {0.1f, 0.2f, 1.0f, 0.0f, 0.3f, 0.9f, 0.2f, 0.1f, 0.8f};
    std::copy(afBlue, afBlue + 9, pMaterial->m_afVariations);
    pMaterial->m_fVariationAmount = 0.0f;
    EXPECT_TRUE(Draw("_Material/____Color.fx") == cPlain) << "an amount of 0";

    pMaterial->m_fVariationAmount = 1.0f;
    const QImage cVaried = Draw("_Material/____Color.fx");
    ASSERT_FALSE(cVaried.isNull()) << m_cHost.Error();
    int nBluer = 0;
    int nKept = 0;
    for (int y = 0; y < cPlain.height(); ++y)
        for (int x = 0; x < cPlain.width(); ++x)
        {
            const QColor cBefore = cPlain.pixelColor(x, y);
            const QColor cAfter = cVaried.pixelColor(x, y);
            if ((cPlain.pixel(x, y) & 0xffffffu) == 0)
            {
                ASSERT_EQ(cBefore.rgb(), cAfter.rgb()) << x << ", " << y << ": nothing drawn there";
                continue;
            }
            // The plain material is orange (red above blue); a chosen variation turns it blue.
            if (cAfter.rgb() == cBefore.rgb())
                ++nKept;
            else
            {
                ASSERT_GT(cBefore.red(), cBefore.blue()) << x << ", " << y;
                ASSERT_GT(cAfter.blue(), cAfter.red()) << x << ", " << y;
                ++nBluer;
            }
        }
    EXPECT_GT(nBluer, 20) << "the leaves that chose a variation";
    EXPECT_GT(nKept, 100) << "the leaves that chose none and the branches";

    pMaterial->m_fVariationAmount = 0.0f;
    EXPECT_TRUE(Draw("_Material/____Color.fx") == cPlain) << "the amount back at 0";
    m_cHost.MakeCurrent();
    CShader::UnBind();
    pLeaves.reset();
}
