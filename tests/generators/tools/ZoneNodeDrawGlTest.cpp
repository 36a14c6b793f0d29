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
#include "tests/support/TestSysApp.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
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

// The generator's icon: the mesh zone's picture while "Meshes:Enable" is on, the disk zone's otherwise,
// each the cached texture of its own file.
TEST_F(ZoneNodeExtras, TheGeneratorIconFollowsTheMeshSwitch)
{
    m_cGenerator.BuildDerivedProperties();
    m_cGenerator.SetDerivedDefaults();
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    struct SCase
    {
        bool m_bMesh;
        const char* m_szFile;
    };
    GLint anBound[2] = {0, 0};
    for (const SCase& s : {SCase{false, "/../app_data/generator_zone.tga"},
                           SCase{true, "/../app_data/generator_zone_mesh.tga"}})
    {
        vProperties[CZoneNode::REC_ENABLE]->SetAsBool(s.m_bMesh);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_cTemplate.BindGeneratorIconTexture(vProperties);
        GLint& nBound = anBound[s.m_bMesh ? 1 : 0];
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        OrlTexture cExpected;
        ASSERT_TRUE(cExpected.LoadFromFile(OrlSysApp::m_pOrlSysApp->GetExePath() + s.m_szFile, false))
            << s.m_szFile;
        EXPECT_EQ(nBound, static_cast<GLint>(cExpected.GetGlTexture())) << s.m_szFile;
        EXPECT_EQ(cExpected.GetWidth(), 32u);
        EXPECT_TRUE(cExpected.HasAlpha());
    }
    EXPECT_NE(anBound[0], anBound[1]);
    EXPECT_FALSE(dvtest::SysApp().Contains("failed to load"));
}
