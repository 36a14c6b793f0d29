/*
 * Checks what a light uploads and draws through OpenGL in a real window context. The tests build a
 * light on the fixture's 200 by 150 window, set its properties by path, then bind or draw it and
 * read the outcome back as GL state, texels or pixels. The window's context has to be current
 * before the light or the label font touches GL, and the light index counter is reset before a
 * draw. The macro stands ahead of the includes so that glext.h declares functions such as
 * glActiveTexture.
 */
#define GL_GLEXT_PROTOTYPES
#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlLightObject.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The window, the camera's viewport and the pixel rectangles in the checks share these two sizes,
// so a change here moves the corner the overlay test looks at.
constexpr int c_nWidth = 200;
constexpr int c_nHeight = 150;

// The channels vary in different ways, so a swapped axis or channel shows: red rises with the row
// from 0.2 to about 2.18, green waves between 0 and 2 along the columns, and blue drops from 20 to
// 0.5 at column 30. Values above 1 need a float image.
std::string WriteSky(const dvtest::TempDir& cDir)
{
    FIBITMAP* pImage = FreeImage_AllocateT(FIT_RGBF, 256, 128);
    for (int y = 0; y < 128; ++y)
    {
        FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pImage, y));
        for (int x = 0; x < 256; ++x)
        {
            pRow[x] = FIRGBF{0.2f + static_cast<float>(y) / 64.0f,
                             1.0f + std::sin(static_cast<float>(x) / 20.0f), x < 30 ? 20.0f : 0.5f};
        }
    }
    const std::string strPath = cDir.File("sky.exr");
    // EXR_FLOAT keeps 32-bit channels; by default FreeImage writes EXR channels as half floats,
    // which would round the source.
    EXPECT_TRUE(FreeImage_Save(FIF_EXR, pImage, strPath.c_str(), EXR_FLOAT));
    FreeImage_Unload(pImage);
    return strPath;
}

// A camera looking along +X with +Z up over the whole window, which sees the light's arrow from the side.
OrlCameraDescription Camera()
{
    OrlCameraDescription cCamera;
    cCamera.m_vecLook = OrlVec3(1.0f, 0.0f, 0.0f);
    cCamera.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    // Right is look cross up: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). The three axes have to stay
    // consistent when one is changed.
    cCamera.m_vecRight = OrlVec3(0.0f, -1.0f, 0.0f);
    cCamera.m_aiViewport[2] = c_nWidth;
    cCamera.m_aiViewport[3] = c_nHeight;
    cCamera.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_ALL;
    return cCamera;
}

// The grey of a view's background, which the half-transparent black label darkens.
constexpr float c_afBackground[3] = {0.6f, 0.6f, 0.6f};

void ClearToBackground()
{
    // Depth is cleared along with colour so that what an earlier draw left behind cannot hide the
    // next one.
    glClearColor(c_afBackground[0], c_afBackground[1], c_afBackground[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Whether any pixel of the rectangle (x, y from the top left) differs from the background.
bool AnyLit(const QImage& cImage, int nX0, int nY0, int nX1, int nY1)
{
    // The background is sampled from the bottom left pixel, not computed from the 0.6 grey, so
    // framebuffer rounding does not matter. That pixel must therefore stay undrawn in the images
    // passed in.
    const QRgb uiBackground = cImage.pixel(0, cImage.height() - 1);
    for (int y = nY0; y < nY1; ++y)
    {
        for (int x = nX0; x < nX1; ++x)
        {
            // The mask drops alpha and compares only red, green and blue. The right and bottom
            // edges of the rectangle are exclusive, so an empty rectangle gives false.
            if ((cImage.pixel(x, y) & 0xFFFFFFu) != (uiBackground & 0xFFFFFFu))
            {
                return true;
            }
        }
    }
    return false;
}

// Google Test constructs a new fixture for each test, so each one gets its own window and context.
// The members exist before SetUp runs.
class LightGl : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so the tests can rely on a valid host and a
        // loaded font.
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        // The font's texture belongs to the window's context: each test builds it anew.
        OrlTextureText::DestroyFont();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_APP_DATA_SOURCE_DIR) + "/DejaVuSans.fnt", strReason))
            << strReason;
        // Cleared last, so that messages from setting up the window and font are not counted by
        // the tests.
        dvtest::SysApp().Clear();
    }
    // Runs even after a failed SetUp. The context is made current first because deleting GL
    // objects acts on whichever context is current.
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        OrlTextureText::DestroyFont();
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
};
} // namespace

// Reading the image and uploading it are separate steps. After RunPendingWork the computed texels
// are waiting and the texture id is still 0; BindHDRI creates the texture and empties the waiting
// list.
TEST_F(LightGl, TheEnvironmentIsUploadedAtTheNextBindAndReadsBackAsComputed)
{
    dvtest::TempDir cDir;
    OrlLight cLight;
    cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(WriteSky(cDir));
    cLight.RunPendingWork();
    ASSERT_FALSE(cLight.GetPendingEnvironment().empty());
    EXPECT_EQ(cLight.GetEnvironmentTexture(), 0u);
    // Copied before the bind, which leaves the pending list empty.
    const std::vector<float> vExpected = cLight.GetPendingEnvironment();

    cLight.BindHDRI();
    const GLuint uiTexture = cLight.GetEnvironmentTexture();
    ASSERT_NE(uiTexture, 0u);
    EXPECT_TRUE(cLight.GetPendingEnvironment().empty());
    EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[CShaderConstants::c_nEnvironmentSpecular], 0.5f);

    // GL_TEXTURE_BINDING_2D reports the active unit only, so the environment's unit is selected
    // before the queries and unit 0 is put back after them.
    glActiveTexture(GL_TEXTURE0 + OrlLight::c_uiEnvironmentUnit);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(static_cast<GLuint>(nBound), uiTexture);
    GLint nWrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &nWrapT);
    EXPECT_EQ(nWrapT, GL_CLAMP_TO_EDGE);
    GLint nFormat = 0;
    GLint nWidth = 0;
    GLint nHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &nFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    EXPECT_EQ(nFormat, GL_RGB16F);
    EXPECT_EQ(nWidth, 128);
    EXPECT_EQ(nHeight, 1024);
    // glGetTexImage writes width x height x 3 floats with no bound of its own: 128 x 1024 x 3 =
    // 393216 here.
    std::vector<float> vRead(vExpected.size());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, vRead.data());
    glActiveTexture(GL_TEXTURE0);
    float fWorst = 0.0f;
    for (std::size_t i = 0; i < vRead.size(); ++i)
    {
        // The error is relative to the expected value. The floor of 6.1e-5, about the smallest
        // normal half float, keeps zeros and tiny values from dividing by almost nothing.
        fWorst =
            std::max(fWorst, std::fabs(vRead[i] - vExpected[i]) / std::max(std::fabs(vExpected[i]), 6.1e-5f));
    }
    // Half precision keeps 11 significant bits.
    EXPECT_LT(fWorst, 1.0f / 1024.0f);

    // The three colours bind the fallback with the flag 0; the environment stays for later.
    cLight.GetProperty("Environment:Ambient:Type")->SetAsInt(0);
    cLight.BindHDRI();
    EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag], 0.0f);
    glActiveTexture(GL_TEXTURE0 + OrlLight::c_uiEnvironmentUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_NE(nBound, 0);
    // The fallback is a texture of its own, so the shader's sampler has something bound while the
    // flag is 0.
    EXPECT_NE(static_cast<GLuint>(nBound), uiTexture);
    EXPECT_EQ(cLight.GetEnvironmentTexture(), uiTexture);
    EXPECT_FALSE(dvtest::SysApp().Contains("ambient3color"));

    // A new image replaces the texture; the destruction of the GL resources ends it.
    cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(std::string());
    cLight.RunPendingWork();
    // The id already reads 0 once the pending work has run; the old GL object is only required to
    // be gone after the next bind.
    EXPECT_EQ(cLight.GetEnvironmentTexture(), 0u);
    cLight.BindHDRI();
    EXPECT_EQ(glIsTexture(uiTexture), GL_FALSE);
    cLight.DestroyOpenGL();
}

TEST_F(LightGl, TheViewsLightTakesTheLightsColours)
{
    OrlLight cLight;
    // The colour holds red in its lowest byte: 0xFF0080FF is red 0xFF, green 0x80, blue 0x00,
    // which gives the diffuse values 1, 128/255 and 0 below.
    cLight.GetProperty("Environment:Directional:Color")->SetAsColor(0xFF0080FFu);
    const OrlCameraDescription cCamera = []
    {
        OrlCameraDescription c = Camera();
        c.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_NONE;
        return c;
    }();
    float afDiffuse[4] = {};
    float afPosition[4] = {};
    GLboolean bEnabled = GL_FALSE;
    m_cHost.Draw(
        [&]
        {
            OrlLightObject::ResetIndexCounter();
            glMatrixMode(GL_MODELVIEW);
            // GL multiplies a light position by the modelview matrix in force when it is set and
            // returns the product, so a leftover matrix would show up in afPosition.
            glLoadIdentity();
            cLight.Draw3D(0, false, &cCamera, false);
            bEnabled = glIsEnabled(GL_LIGHT0);
            glGetLightfv(GL_LIGHT0, GL_DIFFUSE, afDiffuse);
            glGetLightfv(GL_LIGHT0, GL_POSITION, afPosition);
        });
    EXPECT_TRUE(bEnabled);
    EXPECT_FLOAT_EQ(afDiffuse[0], 1.0f);
    EXPECT_NEAR(afDiffuse[1], 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(afDiffuse[2], 0.0f);
    // A directional light along +Z of its frame.
    EXPECT_FLOAT_EQ(afPosition[2], 1.0f);
    EXPECT_FLOAT_EQ(afPosition[3], 0.0f);

    // The overlay pass and the shadow pass set up no light.
    OrlCameraDescription cShadow = cCamera;
    // Both passes are drawn before the flag is read once, so light 0 must also be off when the
    // callback starts.
    cShadow.m_bShadowPass = true;
    m_cHost.Draw(
        [&]
        {
            OrlLightObject::ResetIndexCounter();
            cLight.Draw3D(0, false, &cShadow, false);
            cLight.Draw3D(0, false, &cCamera, true);
            bEnabled = glIsEnabled(GL_LIGHT0);
        });
    EXPECT_FALSE(bEnabled);
}

TEST_F(LightGl, TheOverlayFillsTheTopRightCornerWithTheIntensity)
{
    OrlLight cLight;
    cLight.GetProperty("Environment:Directional:Intensity")->SetAsDouble(1.25);
    EXPECT_EQ(cLight.OverlayLabel(), "1.25");
    m_cHost.MakeCurrent();
    cLight.InitOpenGL();
    // The streamed front() is evaluated only if the check fails, and then the log holds at least
    // one message.
    EXPECT_FALSE(dvtest::SysApp().Contains("<error>")) << dvtest::SysApp().Messages().front();
    const OrlCameraDescription cCamera = Camera();
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            ClearToBackground();
            OrlLightObject::ResetIndexCounter();
            cLight.Draw3D(0, false, &cCamera, false);
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/light_overlay", 2, 0).Matches(cImage));
    // Only the corner square is drawn into.
    EXPECT_TRUE(AnyLit(cImage, c_nWidth - 65, 0, c_nWidth, 65));
    EXPECT_FALSE(AnyLit(cImage, 0, 0, c_nWidth - 65, c_nHeight));
    EXPECT_FALSE(AnyLit(cImage, c_nWidth - 65, 65, c_nWidth, c_nHeight));

    // The square follows the display scaling, and a camera without a near distance still draws it.
    dvtest::SysApp().SetDisplayScaling(1.5f);
    OrlCameraDescription cNear = cCamera;
    cNear.m_fNearPlane = 0.0f;
    const QImage cScaled = m_cHost.Draw(
        [&]
        {
            ClearToBackground();
            OrlLightObject::ResetIndexCounter();
            cLight.Draw3D(0, false, &cNear, false);
        });
    // The scaling belongs to the shared application object, so it is put back before the next
    // draw.
    dvtest::SysApp().SetDisplayScaling(1.0f);
    // Columns 103 to 133 lie left of the unscaled square, so pixels lit there prove that it grew.
    EXPECT_TRUE(AnyLit(cScaled, c_nWidth - 97, 0, c_nWidth - 66, 97));
    EXPECT_FALSE(AnyLit(cScaled, 0, 98, c_nWidth, c_nHeight));

    // Selected-only icons leave an unselected light without its widget.
    OrlCameraDescription cSelected = cCamera;
    cSelected.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_SELECTED;
    const QImage cNone = m_cHost.Draw(
        [&]
        {
            ClearToBackground();
            OrlLightObject::ResetIndexCounter();
            cLight.Draw3D(0, false, &cSelected, false);
        });
    EXPECT_FALSE(AnyLit(cNone, 0, 0, c_nWidth, c_nHeight));
    cLight.DestroyOpenGL();
}
