// What a stitch draws over the view: the node dot (40 pixels wide at any zoom, yellow when selected), the
// probe rays of an invalid stitch (with every ray missed, only contacts 10, 20 and 30 in red), the
// clearance and height bands (the Cut style's two radii tall without the dark line), and the flat preview
// of the blend texture. Drawn into an offscreen framebuffer in the fixed-function picture, with pixels
// checked beside the reference images.
#include "generators/kind/KindIcon.h"
#include "generators/stitch/CStitchNode.h"

#include "model/generator/CGenerator.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlCameraDescription.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using S = CStitchNode;
constexpr int c_nSize = 100;
constexpr float c_fTwoPi = 6.28318530718f;

class StitchMarks : public dvtest::CStitchFixture
{
protected:
    void SetUp() override
    {
        CStitchFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pStitch = &AddStitch();
        m_pStitch->m_vAnchorPoint = OrlVec3(50.0f, 50.0f, 0.0f);
        Camera(1.0f);
    }
    // The framebuffer's own view (one unit a pixel) seen through the camera record, zoomed by fZoom.
    void Camera(float fZoom)
    {
        m_cCamera = OrlCameraDescription();
        const double dSize = static_cast<double>(c_nSize);
        const double dHalf = dSize / 2.0 / static_cast<double>(fZoom);
        // Column-major orthographic matrix over [50 - half, 50 + half] in x and y.
        const double l = 50.0 - dHalf;
        const double r = 50.0 + dHalf;
        double* P = m_cCamera.m_adProjection;
        for (int i = 0; i < 16; ++i)
        {
            P[i] = 0.0;
            m_cCamera.m_adModelView[i] = i % 5 == 0 ? 1.0 : 0.0;
        }
        P[0] = 2.0 / (r - l);
        P[5] = 2.0 / (r - l);
        P[10] = -1.0;
        P[12] = -(r + l) / (r - l);
        P[13] = -(r + l) / (r - l);
        P[15] = 1.0;
        m_cCamera.m_aiViewport[2] = c_nSize;
        m_cCamera.m_aiViewport[3] = c_nSize;
        m_cCamera.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
        m_cCamera.m_vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
        m_fZoom = fZoom;
    }
    template <class Draw>
    std::vector<unsigned char> Grab(Draw&& fDraw)
    {
        m_pFramebuffer->Begin();
        if (m_fZoom != 1.0f)
        {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixd(m_cCamera.m_adProjection);
            glMatrixMode(GL_MODELVIEW);
        }
        fDraw();
        return m_pFramebuffer->ReadPixels();
    }
    static const unsigned char* At(const std::vector<unsigned char>& v, int x, int y)
    {
        return &v[static_cast<std::size_t>((y * c_nSize + x) * 4)];
    }
    // The lit pixels of a row, and the columns of the first and last.
    static int LitInRow(const std::vector<unsigned char>& v, int y, int& nFirst, int& nLast)
    {
        int nLit = 0;
        nFirst = -1;
        nLast = -1;
        for (int x = 0; x < c_nSize; ++x)
        {
            const unsigned char* p = At(v, x, y);
            if (p[0] > 0 || p[1] > 0 || p[2] > 0)
            {
                ++nLit;
                nLast = x;
                nFirst = nFirst < 0 ? x : nFirst;
            }
        }
        return nLit;
    }
    // 32 contacts on a circle of radius fRadius about the anchor in the view's plane, contact 31 on 0.
    void Contacts(float fRadius, bool bHit)
    {
        m_pStitch->m_vContacts.assign(S::c_nContacts, S::SContact());
        for (int k = 0; k < S::c_nContacts; ++k)
        {
            const float a = c_fTwoPi * static_cast<float>(k % 31) / 31.0f;
            m_pStitch->m_vContacts[static_cast<std::size_t>(k)].m_vPosition =
                m_pStitch->m_vAnchorPoint + OrlVec3(std::cos(a), std::sin(a), 0.0f) * fRadius;
            m_pStitch->m_vContacts[static_cast<std::size_t>(k)].m_bHit = bHit;
        }
        m_pStitch->m_nMissedContacts = bHit ? 0 : S::c_nContacts;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CStitchNode* m_pStitch = nullptr;
    OrlCameraDescription m_cCamera;
    float m_fZoom = 1.0f;
};

TEST_F(StitchMarks, TheNodeDotIsFortyPixelsWideAtAnyZoomAndYellowWhenSelected)
{
    // With the program's icons the dot is its icon, which has its own margins: inside the square.
    m_pStitch->m_bValidPosition.store(true);
    dvkind::ReleaseKindIcons();
    const std::vector<unsigned char> vIcon = Grab([&] { m_pStitch->DrawNodeDot(&m_cCamera); });
    int nIconFirst = 0;
    int nIconLast = 0;
    EXPECT_GT(LitInRow(vIcon, 50, nIconFirst, nIconLast), 0);
    EXPECT_GE(nIconFirst, 30);
    EXPECT_LE(nIconLast, 69);
    // Without icon files (a program folder with no app_data beside it) the dot is a plain square.
    QTemporaryDir cNoIcons;
    const std::string strExePath = dvtest::SysApp().GetExePath();
    dvtest::SysApp().SetExePath(cNoIcons.path().toStdString() + "/bin");
    dvkind::ReleaseKindIcons();
    struct SRestore
    {
        std::string m_strPath;
        ~SRestore()
        {
            dvtest::SysApp().SetExePath(m_strPath);
            dvkind::ReleaseKindIcons();
        }
    } sRestore{strExePath};
    for (float fZoom : {1.0f, 4.0f})
    {
        SCOPED_TRACE(fZoom);
        Camera(fZoom);
        m_pStitch->m_bValidPosition.store(true);
        const std::vector<unsigned char> v = Grab([&] { m_pStitch->DrawNodeDot(&m_cCamera); });
        int nFirst = 0;
        int nLast = 0;
        EXPECT_EQ(LitInRow(v, 50, nFirst, nLast), 40);
        EXPECT_EQ(nFirst, 30);
        EXPECT_EQ(nLast, 69);
        // The GL state is the caller's again.
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
        GLdouble adRange[2] = {-1.0, -1.0};
        glGetDoublev(GL_DEPTH_RANGE, adRange);
        EXPECT_EQ(adRange[1], 1.0);
    }
    Camera(1.0f);
    dvtest::SysApp().SetEditMode(1);
    m_pStitch->Select(true);
    dvtest::SysApp().SetEditMode(0);
    ASSERT_TRUE(m_pStitch->IsSelected());
    const std::vector<unsigned char> v = Grab([&] { m_pStitch->DrawNodeDot(&m_cCamera); });
    const unsigned char* p = At(v, 50, 50);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 200);
    // Without an icon file the dot is the plain colour: yellow has no blue.
    EXPECT_LT(p[2], 60);
}

TEST_F(StitchMarks, AllRaysMissedDrawsContactsTenTwentyAndThirtyInRed)
{
    m_pParent->m_fSize = 1000.0f;
    Contacts(40.0f, false);
    m_pStitch->m_bValidPosition.store(false);
    const std::vector<unsigned char> v = Grab([&] { m_pStitch->DrawInvalidStitch(&m_cCamera); });
    // Inner radius 0.005 x 1000 = 5, outer 5 x 5 = 25, each red ray out to 1.1 x 25.
    const auto Red = [&](int k, float fDistance)
    {
        const float a = c_fTwoPi * static_cast<float>(k % 31) / 31.0f;
        const int x = static_cast<int>(std::lround(50.0f + std::cos(a) * fDistance));
        const int y = static_cast<int>(std::lround(50.0f + std::sin(a) * fDistance));
        const unsigned char* p = At(v, x, y);
        return p[0] > 128 && p[1] == 0;
    };
    for (int k = 0; k < S::c_nContacts; ++k)
    {
        EXPECT_EQ(Red(k, 15.0f), k == 10 || k == 20 || k == 30) << k;
    }
    EXPECT_FALSE(Red(10, 2.0f));
    EXPECT_FALSE(Red(10, 30.0f));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/stitch_missed_rays", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(v, c_nSize, c_nSize)));

    // Some rays hit: the hits in green out to their contacts, every miss in red.
    Contacts(40.0f, true);
    m_pStitch->m_vContacts[5].m_bHit = false;
    m_pStitch->m_nMissedContacts = 1;
    const std::vector<unsigned char> w = Grab([&] { m_pStitch->DrawInvalidStitch(&m_cCamera); });
    const float a5 = c_fTwoPi * 5.0f / 31.0f;
    const unsigned char* pMiss = At(w, static_cast<int>(std::lround(50.0f + std::cos(a5) * 20.0f)),
                                    static_cast<int>(std::lround(50.0f + std::sin(a5) * 20.0f)));
    EXPECT_GT(pMiss[0], 128);
    const unsigned char* pHit = At(w, 50 + 20, 50);
    EXPECT_GT(pHit[1], 128);
    EXPECT_EQ(pHit[0], 0);
}

TEST_F(StitchMarks, TheCutBandIsTwoRadiiTallWithoutTheDarkLine)
{
    // The axis up the view (+y), the contacts in the plane across it; seen from the side.
    CStitchNode& c = *m_pStitch;
    c.m_matStartOrientation =
        OrlMatrix3(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    c.m_vAnchorPoint = OrlVec3(50.0f, 10.0f, 0.0f);
    c.m_fContactRadius = 10.0f;
    Set(c, S::REC_BLEND_CLEARANCE, 1.0f);
    Set(c, S::REC_BLEND_CLEARANCE_SPREAD, 0.0f);
    c.m_vContacts.assign(S::c_nContacts, S::SContact());
    for (int k = 0; k < S::c_nContacts; ++k)
    {
        const float a = c_fTwoPi * static_cast<float>(k % 31) / 31.0f;
        c.m_vContacts[static_cast<std::size_t>(k)].m_vPosition =
            c.m_vAnchorPoint + OrlVec3(std::cos(a), 0.0f, std::sin(a)) * 10.0f;
    }
    const auto Column = [&](int nStyle, float fHeight)
    {
        c.m_eStyle = nStyle;
        Set(c, S::REC_BLEND_HEIGHT, fHeight);
        const std::vector<unsigned char> v = Grab(
            [&]
            {
                // The framebuffer's view, deep enough for the ring across it.
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(0.0, c_nSize, 0.0, c_nSize, -1000.0, 1000.0);
                glMatrixMode(GL_MODELVIEW);
                c.DrawClearanceAndHeightIndicator();
            });
        std::vector<int> vColumn;
        for (int y = 0; y < c_nSize; ++y)
        {
            vColumn.push_back(At(v, 50, y)[0]);
        }
        return std::make_pair(vColumn, v);
    };
    const auto [vCut, vCutPixels] = Column(S::STYLE_CUT, 0.05f);
    // Band 1 at half white from the anchor (y = 10) to two radii (y = 30); band 2 fades from there to
    // five times that height (y = 110): 0.5 x (1 - 40 / 80) at y = 70.
    EXPECT_NEAR(vCut[20], 128, 3);
    EXPECT_NEAR(vCut[70], 64, 3);
    EXPECT_EQ(vCut[5], 0);
    for (int y = 11; y < 40; ++y)
    {
        EXPECT_GT(vCut[static_cast<std::size_t>(y)], 100) << y;
    }
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/stitch_cut_band", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vCutPixels, c_nSize, c_nSize)));

    // Wrap with a height of 0.3 radii of 100 (30 pixels): the dark line from the height (y = 40) to 0.02
    // radii above it.
    c.m_fContactRadius = 100.0f;
    c.m_vAnchorPoint = OrlVec3(50.0f, 10.0f, 0.0f);
    Set(c, S::REC_BLEND_CLEARANCE, 0.1f);
    const auto [vWrap, vWrapPixels] = Column(S::STYLE_WRAP, 0.3f);
    EXPECT_NEAR(vWrap[25], 128, 3);
    EXPECT_LT(vWrap[41], 10);
    EXPECT_GT(vWrap[45], 100);
}

TEST_F(StitchMarks, TheBlendTexturePreviewDrawsTheBackgroundFlatInItsFrame)
{
    CStitchNode& c = *m_pStitch;
    c.m_bValidPosition.store(true);
    c.m_fContactRadius = 1.0f;
    c.m_fSmallestContactDistance = 1.0f;
    c.m_vBasePoint = OrlVec3(0.0f, 0.0f, 0.0f);
    // An axis of a quarter of the mean circumference: an aspect of 0.25. The preview needs a view wider
    // than 100 pixels, so this one is 200 wide.
    c.m_vTopPoint = OrlVec3(0.0f, 0.0f, c_fTwoPi * 0.25f);
    for (int i = 0; i < 6; ++i)
    {
        c.m_afBackgroundUvBounds[i] = 1.0f;
    }
    std::vector<CSkinVertex> vVertices(3);
    for (CSkinVertex& cVertex : vVertices)
    {
        CSkinVertex::SetDefaultValues(&cVertex);
    }
    c.m_cBackgroundSkin.Clear();
    c.m_cBackgroundSkin.CopyVertices(vVertices);
    c.m_cBackgroundSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2});
    const float afCoordinates[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 4.0f}};
    for (int i = 0; i < 3; ++i)
    {
        c.m_cBackgroundSkin.GetExtras()[i].m_afSurfaceValues[0] = afCoordinates[i][0];
        c.m_cBackgroundSkin.GetExtras()[i].m_afSurfaceValues[1] = afCoordinates[i][1];
    }
    dvtest::GlFramebuffer cWide(200);
    ASSERT_TRUE(cWide.IsComplete());
    for (int nShow : {2, 3})
    {
        Set(c, S::REC_BAND_TEXTURE_BLEND_SHOW, nShow);
        cWide.Begin();
        c.DrawBlendTexture();
        const std::vector<unsigned char> v = cWide.ReadPixels();
        // W = 100, H = 25: the picture from (50, 50) to (150, 75), the background's triangle white in it.
        const unsigned char* pInside = &v[static_cast<std::size_t>((55 * 200 + 60) * 4)];
        EXPECT_EQ(pInside[0] > 200, nShow == 2) << nShow;
        // Nothing outside the scissor.
        const unsigned char* pAbove = &v[static_cast<std::size_t>((90 * 200 + 55) * 4)];
        EXPECT_EQ(pAbove[0], 0);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    }
    // No extent: nothing.
    c.m_afBackgroundUvBounds[2] = 0.0f;
    Set(c, S::REC_BAND_TEXTURE_BLEND_SHOW, 2);
    cWide.Begin();
    c.DrawBlendTexture();
    const std::vector<unsigned char> v = cWide.ReadPixels();
    EXPECT_EQ(v[static_cast<std::size_t>((55 * 200 + 60) * 4)], 0);
}
} // namespace
