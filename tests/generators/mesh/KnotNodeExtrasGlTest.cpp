// The extras drawn over a selected knot: the vertex frames (normal, tangent and binormal lines) of its
// inner wall, rim and core at the chosen level, a tenth of the rim's box long (here 20 units: 2 times the
// vectors), only with the model's frames bit and only while the knot or its generator is selected and
// shown.
#include "generators/mesh/CKnotNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;
constexpr unsigned int c_uiDrawFrames = 0x100;

class KnotExtras : public dvtest::TKindFixture<CKnotNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // One triangle in each part, the rim at the bottom left, the inner wall at the top, the core at the
    // right; each vertex with short vectors.
    CKnotNode& Knot()
    {
        CKnotNode& cKnot = AddNode();
        const OrlVec3 aavecCorners[3][3] = {
            {{10.0f, 10.0f, 0.0f}, {30.0f, 10.0f, 0.0f}, {10.0f, 30.0f, 0.0f}},
            {{40.0f, 60.0f, 0.0f}, {60.0f, 60.0f, 0.0f}, {40.0f, 80.0f, 0.0f}},
            {{70.0f, 20.0f, 0.0f}, {90.0f, 20.0f, 0.0f}, {70.0f, 40.0f, 0.0f}}};
        CKnotNode::SLod& sLod = *cKnot.GetLod(0);
        CSkin* apSkins[3] = {&sLod.m_cRimSkin, &sLod.m_cInnerSkin, &sLod.m_cCoreSkin};
        for (int k = 0; k < 3; ++k)
        {
            CSkin& cSkin = *apSkins[k];
            cSkin.SetNumVertices(3);
            cSkin.SetNumIndices(3);
            for (unsigned int i = 0; i < 3; ++i)
            {
                CSkinVertex& cVertex = cSkin.GetVertices()[i];
                cVertex.m_vecPosition = aavecCorners[k][i];
                cVertex.m_vecNormal = OrlVec3(0.0f, 2.5f, 0.0f);
                cVertex.m_vecTangent = OrlVec3(2.5f, 0.0f, 0.0f);
                cVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 2.5f);
                cSkin.GetIndices()[i] = i;
            }
        }
        OrlBox3 cBox;
        sLod.m_cRimSkin.AddExtents(cBox);
        sLod.m_cRimSkin.SetProcessingValues(cBox);
        dvtest::SysApp().SetEditMode(1);
        cKnot.Select(true);
        return cKnot;
    }

    std::vector<unsigned char> Draw(CKnotNode& cKnot, unsigned int uiFlags)
    {
        m_cTree.Model().SetDrawFlags(uiFlags);
        m_pFramebuffer->Begin();
        cKnot.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    static int LitPixels(const std::vector<unsigned char>& vPixels, int x0, int y0, int x1, int y1)
    {
        int nLit = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
                nLit += p[0] > 0 || p[1] > 0 || p[2] > 0;
            }
        }
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(KnotExtras, ASelectedKnotDrawsTheFramesOfItsThreeParts)
{
    CKnotNode& cKnot = Knot();
    const std::vector<unsigned char> vPixels = Draw(cKnot, c_uiDrawFrames);
    EXPECT_GT(LitPixels(vPixels, 5, 5, 40, 40), 0);
    EXPECT_GT(LitPixels(vPixels, 35, 55, 70, 90), 0);
    EXPECT_GT(LitPixels(vPixels, 65, 15, 100, 50), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/knot_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(KnotExtras, NothingWithoutTheFramesBitTheSelectionOrWhileCulled)
{
    CKnotNode& cKnot = Knot();
    EXPECT_EQ(0, LitPixels(Draw(cKnot, 0), 0, 0, c_nSize, c_nSize));
    cKnot.Select(false);
    EXPECT_EQ(0, LitPixels(Draw(cKnot, c_uiDrawFrames), 0, 0, c_nSize, c_nSize));
    cKnot.Select(true);
    cKnot.m_bCulled.store(true);
    EXPECT_EQ(0, LitPixels(Draw(cKnot, c_uiDrawFrames), 0, 0, c_nSize, c_nSize));
}
