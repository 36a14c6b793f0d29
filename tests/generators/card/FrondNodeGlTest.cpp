// What a selected frond draws over the view: its ribs (points and lines in pale cyan) by the model's
// lighting-anchor hint, the parent-puffiness anchor in orange with its lines to the skin when the frond
// has puffiness, nothing for a frond that is not selected; its skin's points as the indicator; and its
// four handles at the tip, drawn from what they record.
#include "generators/card/CFrondNode.h"

#include "model/node/SManipulatorHandle.h"
#include "model/tree/CTreeModel.h"

#include "tests/generators/card/FrondNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using F = CFrondNode;
constexpr int c_nSize = 100;
constexpr int c_nHintLightingAnchors = 0x80;

class FrondGl : public dvtest::CFrondFixture
{
protected:
    void SetUp() override
    {
        CFrondFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // A flat frond in the view's plane: five rows up the middle from y = 20 to y = 80, its ribs reaching
    // out along x, three samples each.
    CFrondNode& FlatFrond()
    {
        CFrondNode& cFrond = AddFrond(5);
        for (std::size_t i = 0; i < m_pParent->m_vSpine.size(); ++i)
        {
            CSpineVertex& cSample = m_pParent->m_vSpine[i];
            cSample.m_vPosition = OrlVec3(50.0f, 20.0f + 15.0f * static_cast<float>(i), 0.0f);
            cSample.m_fLength = 15.0f * static_cast<float>(i);
            // Growth along +y, the ribs along the frame's y axis, here the view's x.
            cSample.m_mFrame =
                OrlMatrix3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
        }
        for (int nRecord : {F::REC_GRAVITY, F::REC_FOLD, F::REC_CURL, F::REC_ROLL, F::REC_LEFT_RIGHT_AMOUNT})
        {
            Set(cFrond, nRecord, 0.0f);
        }
        Set(cFrond, F::REC_SEGMENTS_ACCURACY, 3);
        Set(cFrond, F::REC_SCALE_WIDTH, 0.5f);
        Set(cFrond, F::REC_LIGHTING_STYLE, 1);
        Set(cFrond, F::REC_PUFFINESS_AMOUNT, 0.0f);
        EXPECT_TRUE(Compute(cFrond));
        return cFrond;
    }
    std::vector<unsigned char> Draw(CFrondNode& cFrond, int nHints)
    {
        Model().m_nHintFlags = nHints;
        m_pFramebuffer->Begin();
        cFrond.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }
    // The pixels of one colour, each channel within 8.
    static int Pixels(const std::vector<unsigned char>& vPixels, int r, int g, int b)
    {
        int nCount = 0;
        for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
        {
            nCount += std::abs(vPixels[i] - r) <= 8 && std::abs(vPixels[i + 1] - g) <= 8 &&
                      std::abs(vPixels[i + 2] - b) <= 8;
        }
        return nCount;
    }
    static bool Lit(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const std::size_t i = 4u * static_cast<std::size_t>(y * c_nSize + x);
        return vPixels[i] > 0 || vPixels[i + 1] > 0 || vPixels[i + 2] > 0;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(FrondGl, ASelectedFrondDrawsItsRibsByTheHintAndOnlyThem)
{
    CFrondNode& cFrond = FlatFrond();
    ASSERT_EQ(cFrond.m_vSuperVertices.size(), 5u);
    // Not selected: nothing.
    EXPECT_EQ(Pixels(Draw(cFrond, c_nHintLightingAnchors), 0, 0, 0), c_nSize * c_nSize);
    dvtest::SysApp().SetEditMode(1);
    cFrond.Select(true);
    EXPECT_EQ(Pixels(Draw(cFrond, 0), 0, 0, 0), c_nSize * c_nSize);
    const std::vector<unsigned char> vPixels = Draw(cFrond, c_nHintLightingAnchors);
    // Pale cyan ribs; no puffiness anchor without puffiness.
    EXPECT_GT(Pixels(vPixels, 128, 255, 255), 200);
    EXPECT_EQ(Pixels(vPixels, 255, 128, 0), 0);
    // The rows' points on the spine, and the ribs' tips out to either side of the first and last rows.
    const CSpineVertex& cTip = cFrond.m_vSuperVertices.front().m_vRib0.back();
    EXPECT_TRUE(Lit(vPixels, 50, 20));
    EXPECT_TRUE(Lit(vPixels, 50, 80));
    EXPECT_TRUE(Lit(vPixels, static_cast<int>(cTip.m_vPosition.x + 0.5f),
                    static_cast<int>(cTip.m_vPosition.y + 0.5f)));
    EXPECT_FALSE(Lit(vPixels, 50, 95));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/frond_selected_ribs", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(FrondGl, PuffinessDrawsItsAnchorInOrange)
{
    CFrondNode& cFrond = FlatFrond();
    Set(cFrond, F::REC_PUFFINESS_AMOUNT, 0.5f);
    dvtest::SysApp().SetEditMode(1);
    cFrond.Select(true);
    const std::vector<unsigned char> vPixels = Draw(cFrond, c_nHintLightingAnchors);
    EXPECT_GT(Pixels(vPixels, 255, 128, 0), 0);
    EXPECT_GT(Pixels(vPixels, 128, 255, 255), 200);
}

TEST_F(FrondGl, TheIndicatorDrawsTheSkinsPoints)
{
    CFrondNode& cFrond = FlatFrond();
    m_pFramebuffer->Begin();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cFrond.DrawImmediateModeIndicator(0);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    // Points of 10 pixels on the skin's corners: the middle of the first row and the far corners.
    EXPECT_TRUE(Lit(vPixels, 50, 20));
    EXPECT_TRUE(Lit(vPixels, 50, 80));
    EXPECT_FALSE(Lit(vPixels, 50, 97));
    EXPECT_GT(Pixels(vPixels, 255, 255, 255), 5 * 50);
}

namespace
{
constexpr int c_nRing = 4;
constexpr int c_nArrow = 5;
// The view of the handles: four times larger, about the frond's tip.
constexpr float c_fZoom = 4.0f;

// The handles as the view shows them: a flat ring sector (its inner and outer arcs and their ends) in the
// xy plane of the handle's frame about its centre, an arrow as the line from its centre to its tip, each
// handle in a colour of its own; zoomed about vecAt, which comes to the middle of the view.
void DrawHandles(const std::vector<SManipulatorHandle>& vHandles, const OrlVec3& vecAt)
{
    static const float c_aafColours[4][3] = {
        {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, c_nSize, 0.0, c_nSize, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f * c_nSize, 0.5f * c_nSize, 0.0f);
    glScalef(c_fZoom, c_fZoom, c_fZoom);
    glTranslatef(-vecAt.x, -vecAt.y, -vecAt.z);
    for (std::size_t h = 0; h < vHandles.size() && h < 4; ++h)
    {
        const SManipulatorHandle& s = vHandles[h];
        if (!s.m_bEnabled)
        {
            continue;
        }
        glColor3fv(c_aafColours[h]);
        if (s.m_eShape == c_nRing)
        {
            const int n = std::max(s.m_nSegments, 2);
            const auto Point = [&s](float fRadius, int k, int nCount)
            {
                const float a = s.m_fArcStart + (s.m_fArcEnd - s.m_fArcStart) * static_cast<float>(k) /
                                                    static_cast<float>(nCount - 1);
                return s.m_vPosition +
                       s.m_mOrientation * OrlVec3(fRadius * std::cos(a), fRadius * std::sin(a), 0.0f);
            };
            glBegin(GL_LINE_LOOP);
            for (int k = 0; k < n; ++k)
            {
                const OrlVec3 p = Point(s.m_fInnerRadius, k, n);
                glVertex3f(p.x, p.y, p.z);
            }
            for (int k = n - 1; k >= 0; --k)
            {
                const OrlVec3 p = Point(s.m_fOuterRadius, k, n);
                glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
        }
        else if (s.m_eShape == c_nArrow)
        {
            glBegin(GL_LINES);
            glVertex3f(s.m_vPosition.x, s.m_vPosition.y, s.m_vPosition.z);
            glVertex3f(s.m_vTip.x, s.m_vTip.y, s.m_vTip.z);
            glEnd();
        }
    }
}

// Where a point of the frond's plane lands in the zoomed view.
void InView(const OrlVec3& p, const OrlVec3& vecAt, float& x, float& y)
{
    x = 0.5f * c_nSize + c_fZoom * (p.x - vecAt.x);
    y = 0.5f * c_nSize + c_fZoom * (p.y - vecAt.y);
}
} // namespace

TEST_F(FrondGl, TheFourHandlesSitAtTheTipAndDrawWhereTheyRecord)
{
    CFrondNode& cFrond = FlatFrond();
    std::vector<SManipulatorHandle> vHandles;
    cFrond.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(vHandles.size(), 4u);
    const OrlVec3 T = cFrond.m_vSuperVertices.back().m_vPosition;
    m_pFramebuffer->Begin();
    DrawHandles(vHandles, T);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/frond_handles", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    // Every handle shows, each in its own colour.
    const int nRoll = Pixels(vPixels, 255, 0, 0);
    const int nWidth = Pixels(vPixels, 0, 255, 0);
    const int nFold = Pixels(vPixels, 0, 0, 255);
    const int nCurl = Pixels(vPixels, 255, 255, 0);
    EXPECT_GT(nRoll, 20);
    EXPECT_GT(nWidth, 3);
    EXPECT_GT(nFold, 10);
    EXPECT_GT(nCurl, 10);
    // The width arrow runs across the frond beyond its tip, from one end to the other.
    float x = 0.0f;
    float y = 0.0f;
    // An end is lit within a pixel of where it lands.
    const auto LitNear = [&vPixels](float fx, float fy)
    {
        bool bLit = false;
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                bLit = bLit || Lit(vPixels, static_cast<int>(fx) + dx, static_cast<int>(fy) + dy);
            }
        }
        return bLit;
    };
    InView(vHandles[1].m_vPosition, T, x, y);
    const float fFromX = x;
    EXPECT_TRUE(LitNear(x, y));
    InView(vHandles[1].m_vTip, T, x, y);
    EXPECT_TRUE(LitNear(x, y));
    EXPECT_NEAR(std::fabs(x - fFromX), c_fZoom * 1.5f, 1.0f);
    EXPECT_GT(y, 0.5f * c_nSize);
    // The rings lie within their outer radius of their centres: "Roll" beyond the tip, "Fold" and "Curl"
    // before it, "Curl" the outer of the two.
    const float r = 0.3f * cFrond.m_fMaxRibExtent;
    struct SRing
    {
        int m_nHandle;
        int m_anColour[3];
        float m_fOuter;
    };
    const SRing asRings[] = {
        {0, {255, 0, 0}, r + 0.5625f}, {2, {0, 0, 255}, r + 0.5625f}, {3, {255, 255, 0}, r + 1.4625f}};
    float afFarthest[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const SRing& sRing : asRings)
    {
        float cx = 0.0f;
        float cy = 0.0f;
        InView(vHandles[static_cast<std::size_t>(sRing.m_nHandle)].m_vPosition, T, cx, cy);
        for (int py = 0; py < c_nSize; ++py)
        {
            for (int px = 0; px < c_nSize; ++px)
            {
                const std::size_t i = 4u * static_cast<std::size_t>(py * c_nSize + px);
                if (std::abs(vPixels[i] - sRing.m_anColour[0]) > 8 ||
                    std::abs(vPixels[i + 1] - sRing.m_anColour[1]) > 8 ||
                    std::abs(vPixels[i + 2] - sRing.m_anColour[2]) > 8)
                {
                    continue;
                }
                const float d =
                    std::hypot(static_cast<float>(px) + 0.5f - cx, static_cast<float>(py) + 0.5f - cy);
                afFarthest[sRing.m_nHandle] = std::max(afFarthest[sRing.m_nHandle], d);
                EXPECT_LE(d, c_fZoom * sRing.m_fOuter + 1.5f) << sRing.m_nHandle;
            }
        }
    }
    EXPECT_GT(afFarthest[3], afFarthest[2]);
    const float fTipY = 0.5f * c_nSize;
    InView(vHandles[0].m_vPosition, T, x, y);
    EXPECT_GT(y, fTipY);
    InView(vHandles[2].m_vPosition, T, x, y);
    EXPECT_LT(y, fTipY);
}
