// The extras drawn over a selected fin: the vectors of its skin's vertices, a tenth of the fin's largest
// extent long, by the model's hint bit; nothing for a fin that is not selected; and its points as the
// indicator.
#include "generators/card/CFinNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;
// This bit goes into the model's hint flags. Draw passes 0 as the call's own hint argument, so the
// skin vectors can only be switched on through the model.
constexpr int c_nHintSkinVectors = 0x100;

class FinExtras : public dvtest::TKindFixture<CFinNode>
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test draws without a valid
    // context and a complete framebuffer.
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    // The edit mode lives in the shared application object and would otherwise carry over into the
    // next test.
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // A fin whose skin is one triangle with vectors, its box 100 wide (vectors of length 10).
    CFinNode& Fin()
    {
        CNode* pParent = &AddNodeOfKind(std::make_unique<dvtest::CTestNode>());
        CFinNode& cFin = AddNode(pParent);
        CSkin& cSkin = cFin.m_sLod0.m_cSkin;
        cSkin.SetNumVertices(3);
        cSkin.SetNumIndices(3);
        // The corners are 50 apart along x and y, so vectors of length 10 from neighbouring
        // vertices cannot meet: one from x = 20 ends by x = 30, well short of 70.
        const OrlVec3 avecCorners[3] = {{20.0f, 30.0f, 0.0f}, {70.0f, 30.0f, 0.0f}, {20.0f, 80.0f, 0.0f}};
        for (unsigned int i = 0; i < 3; ++i)
        {
            CSkinVertex& sVertex = cSkin.GetVertices()[i];
            sVertex.m_vecPosition = avecCorners[i];
            sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cSkin.GetIndices()[i] = i;
        }
        // The extents are set by hand because the skin is filled in directly and never computed.
        // Only the largest side counts: 100 / 10 = 10.
        cFin.SetExtents(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(100.0f, 50.0f, 10.0f)));
        return cFin;
    }

    std::vector<unsigned char> Draw(CFinNode& cFin, int nHints)
    {
        m_cTree.Model().m_nHintFlags = nHints;
        m_pFramebuffer->Begin();
        cFin.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    // Counts RGBA pixels with some red, green or blue. Alpha is ignored, so (0, 0, 0, 255) adds 0
    // and (0, 0, 1, 0) adds 1.
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
        {
            nLit += vPixels[i] > 0 || vPixels[i + 1] > 0 || vPixels[i + 2] > 0;
        }
        return nLit;
    }

    // Declared before the framebuffer so that it is destroyed after it: the framebuffer is
    // released while the context still exists.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(FinExtras, ASelectedFinDrawsItsSkinVectorsByTheHintBit)
{
    CFinNode& cFin = Fin();
    // Not selected: nothing, whatever the hints.
    EXPECT_EQ(0, LitPixels(Draw(cFin, c_nHintSkinVectors)));
    dvtest::SysApp().SetEditMode(1);
    cFin.Select(true);
    // The fin is selected by now, so a blank image here is down to the missing hint bit alone.
    EXPECT_EQ(0, LitPixels(Draw(cFin, 0)));
    const std::vector<unsigned char> vPixels = Draw(cFin, c_nHintSkinVectors);
    EXPECT_GT(LitPixels(vPixels), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/fin_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(FinExtras, TheIndicatorDrawsTheSkinsPoints)
{
    CFinNode& cFin = Fin();
    m_pFramebuffer->Begin();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cFin.DrawImmediateModeIndicator(0);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    // Three points of 10 pixels.
    EXPECT_GE(LitPixels(vPixels), 3 * 50);
    EXPECT_LE(LitPixels(vPixels), 3 * 120);
}
