// A zone's immediate-mode extras: a selected mesh zone draws the frames of its vertices (normal, tangent
// and binormal lines, scaled by the zone's size) while the model's frames flag is set, and nothing
// otherwise; the picture is compared with its reference.
#include "generators/tools/CZoneNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/generators/tools/ZoneNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;

int LitPixels(const std::vector<unsigned char>& vPixels)
{
    int nLit = 0;
    for (int i = 0; i < c_nSize * c_nSize; ++i)
        nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
    return nLit;
}

// A mesh zone of side 60 (a grid of 3 x 3 cells) at (20, 20) in a picture of 100 x 100 pixels whose pixels
// are the model's x and y units: the tangents (red) and binormals (green) show, the normals face the viewer.
class ZoneNodeExtras : public dvtest::CZoneFixture
{
protected:
    void SetUp() override
    {
        dvtest::CZoneFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pParent->m_vecAt = OrlVec3(20.0f, 20.0f, 0.0f);
    }

    CZoneNode& Computed()
    {
        AddGridMesh(3);
        CZoneNode& cZone = AddMeshZone();
        Set(cZone, CZoneNode::REC_USE_ACTUAL_SIZE, false);
        Set(cZone, CZoneNode::REC_SIZE, 60.0f);
        cZone.ComputeFrame();
        return cZone;
    }

    std::vector<unsigned char> Draw(CZoneNode& cZone)
    {
        m_pFramebuffer->Begin();
        cZone.DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(ZoneNodeExtras, ASelectedMeshZoneDrawsItsVertexFramesWhileTheFlagIsSet)
{
    CZoneNode& cZone = Computed();
    ASSERT_TRUE(cZone.IsMeshMode());
    cZone.OrlDisplayObject::Select(true);
    m_cTree.Model().SetDrawFlags(CTreeModel::c_uiDrawFrames);
    const std::vector<unsigned char> vPixels = Draw(cZone);
    EXPECT_GT(LitPixels(vPixels), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/zone_vertex_frames")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));

    m_cTree.Model().SetDrawFlags(0);
    EXPECT_EQ(LitPixels(Draw(cZone)), 0);
    m_cTree.Model().SetDrawFlags(CTreeModel::c_uiDrawFrames);
    cZone.OrlDisplayObject::Select(false);
    EXPECT_EQ(LitPixels(Draw(cZone)), 0);
    // Selected through its generator, but hidden.
    m_cGenerator.Select(true);
    EXPECT_GT(LitPixels(Draw(cZone)), 0);
    cZone.Hide(true);
    EXPECT_EQ(LitPixels(Draw(cZone)), 0);
}

TEST_F(ZoneNodeExtras, ADiskZoneDrawsNoFrames)
{
    CZoneNode& cZone = AddZone();
    cZone.ComputeFrame();
    cZone.OrlDisplayObject::Select(true);
    m_cTree.Model().SetDrawFlags(CTreeModel::c_uiDrawFrames);
    EXPECT_EQ(LitPixels(Draw(cZone)), 0);
}
