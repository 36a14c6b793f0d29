// An edit helper's square: 40 pixels wide at size 1 whatever the zoom, in the helper's colour (yellow while
// selected), drawn only in the pass that draws helpers and only while its node shows it. The program's
// folder is one without the helpers' images, so that the squares are drawn plain, as with a missing image.
// The picture is compared with its reference.
#include "generators/tools/CTopoHelper.h"

#include "generators/tools/CConversionToolsNode.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlCameraDescription.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;

class TopoHelperDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        dvtest::SysApp().SetExePath("/nonexistent/bin");
    }
    void TearDown() override { dvtest::SysApp().SetExePath(""); }

    // The view: x and y in pixels over 0..100 (units per pixel fUnits), looking down Z.
    std::vector<unsigned char> Draw(CTopoHelper& cHelper, float fUnits, bool bDraw = true)
    {
        m_pFramebuffer->Begin();
        const double dExtent = c_nSize * static_cast<double>(fUnits);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, dExtent, 0, dExtent, -50, 50);
        OrlCameraDescription cCamera;
        glGetDoublev(GL_PROJECTION_MATRIX, cCamera.m_adProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glGetDoublev(GL_MODELVIEW_MATRIX, cCamera.m_adModelView);
        glGetIntegerv(GL_VIEWPORT, cCamera.m_aiViewport);
        cCamera.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
        cCamera.m_vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
        cCamera.m_fUnitsPerPixel = fUnits;
        cHelper.Draw3D(10000000, false, &cCamera, bDraw);
        return m_pFramebuffer->ReadPixels();
    }

    // The lit pixels of the middle row.
    static int LitWidth(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int x = 0; x < c_nSize; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(50 * c_nSize + x) * 4;
            nLit += vPixels[i] > 0 || vPixels[i + 1] > 0 || vPixels[i + 2] > 0;
        }
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CConversionToolsNode m_cNode;
};
} // namespace

TEST_F(TopoHelperDrawing, TheSquareIsFortyPixelsWideAtAnyZoom)
{
    CTopoHelper cHelper(&m_cNode, 0, 1.0f, CConversionToolsNode::c_vecTileColor);
    cHelper.PlaceQuietly(OrlVec3(50.5f, 50.5f, 0.0f));
    const std::vector<unsigned char> vPixels = Draw(cHelper, 1.0f);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/topo_helper_square")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    EXPECT_EQ(LitWidth(vPixels), 40);
    const std::size_t uiMiddle = static_cast<std::size_t>(50 * c_nSize + 40) * 4;
    EXPECT_NEAR(vPixels[uiMiddle], 255, 2);
    EXPECT_NEAR(vPixels[uiMiddle + 1], 153, 2);
    // Zoomed out four times: still 40 pixels.
    cHelper.PlaceQuietly(OrlVec3(202.0f, 202.0f, 0.0f));
    EXPECT_EQ(LitWidth(Draw(cHelper, 4.0f)), 40);
    // Selected: yellow.
    cHelper.OrlDisplayObject::Select(true);
    cHelper.PlaceQuietly(OrlVec3(50.5f, 50.5f, 0.0f));
    const std::vector<unsigned char> vSelected = Draw(cHelper, 1.0f);
    EXPECT_NEAR(vSelected[uiMiddle], 255, 2);
    EXPECT_NEAR(vSelected[uiMiddle + 1], 255, 2);
    EXPECT_NEAR(vSelected[uiMiddle + 2], 0, 2);
    cHelper.ForgetNode();
}

TEST_F(TopoHelperDrawing, NothingOutsideTheHelpersPassOrWhileTheNodeHidesIt)
{
    CTopoHelper cHelper(&m_cNode, 2, 1.0f, CConversionToolsNode::c_vecCustomColor);
    cHelper.PlaceQuietly(OrlVec3(50.5f, 50.5f, 0.0f));
    // The custom point's helper shows only with the custom blend source.
    EXPECT_EQ(LitWidth(Draw(cHelper, 1.0f)), 0);
    m_cNode.m_eBlendSource = CConversionToolsNode::BLEND_CUSTOM_POINT;
    EXPECT_EQ(LitWidth(Draw(cHelper, 1.0f)), 40);
    EXPECT_EQ(LitWidth(Draw(cHelper, 1.0f, false)), 0);
    // A helper without a node draws nothing.
    CTopoHelper cLoose(nullptr, 0, 1.0f, CConversionToolsNode::c_vecTileColor);
    cLoose.PlaceQuietly(OrlVec3(50.5f, 50.5f, 0.0f));
    EXPECT_EQ(LitWidth(Draw(cLoose, 1.0f)), 0);
    cHelper.ForgetNode();
}
