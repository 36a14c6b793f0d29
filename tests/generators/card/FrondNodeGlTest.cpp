// What a selected frond draws over the view: its ribs (points and lines in pale cyan) by the model's
// lighting-anchor hint, the parent-puffiness anchor in orange with its lines to the skin when the frond
// has puffiness, nothing for a frond that is not selected; and its skin's points as the indicator.
#include "generators/card/CFrondNode.h"

#include "model/tree/CTreeModel.h"

#include "tests/generators/card/FrondNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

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
