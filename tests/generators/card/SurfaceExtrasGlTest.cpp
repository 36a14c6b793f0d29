// The drawing extras of the kinds that lie on a surface: a selected decal or mesh detail draws the frames
// of its vertices (normal, tangent and binormal lines) while the model's frames flag is set, and nothing
// otherwise; the decal's picture is compared with its reference. A blended mesh detail draws through its
// generator's buffers in the layer of the blended stage, its strip in the opaque one.
#include "generators/card/CDecalNode.h"
#include "generators/leaf/CMeshDetailNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/generators/kind/SurfaceMeshFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/model/RenderNode.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace
{
constexpr int c_nSize = 100;
constexpr unsigned int c_uiDrawFrames = 0x100;

int LitPixels(const std::vector<unsigned char>& vPixels)
{
    int nLit = 0;
    for (int i = 0; i < c_nSize * c_nSize; ++i)
        nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
    return nLit;
}

// A kind's node of side 60 on a square at z = 0 in the middle of a picture of 100 x 100 pixels, whose
// pixels are the model's x and y units.
template <class Kind>
class SurfaceExtras : public dvtest::TSurfaceFixture<Kind>
{
protected:
    void SetUp() override
    {
        dvtest::TSurfaceFixture<Kind>::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        this->m_pParent->MakeSquare(100.0f);
        this->m_pParent->m_vecStartPosition = OrlVec3(50.0f, 50.0f, -1.0f);
    }

    Kind& Computed()
    {
        Kind& cNode = this->AddOnSurface();
        this->Set(cNode, Kind::REC_SCALE_ABSOLUTE, 60.0f);
        if constexpr (std::is_same_v<Kind, CMeshDetailNode>)
        {
            // The flat square lies on the surface: nothing to sink.
            this->Set(cNode, CMeshDetailNode::REC_ATTACH_STYLE,
                      static_cast<int>(CMeshDetailNode::ATTACH_NONE));
        }
        this->Assign(cNode, 5, dvtest::AddMesh(this->Model(), {dvtest::SquareLevel(0.0f)}));
        cNode.ComputeFrame();
        cNode.ComputeSkin();
        return cNode;
    }

    std::vector<unsigned char> Draw(Kind& cNode)
    {
        m_pFramebuffer->Begin();
        cNode.DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};

using DecalExtras = SurfaceExtras<CDecalNode>;
using MeshDetailExtras = SurfaceExtras<CMeshDetailNode>;
} // namespace

TEST_F(DecalExtras, ASelectedDecalDrawsItsVertexFramesWhileTheFlagIsSet)
{
    CDecalNode& cDecal = Computed();
    ASSERT_TRUE(cDecal.m_bValidPosition.load());
    cDecal.OrlDisplayObject::Select(true);
    Model().SetDrawFlags(c_uiDrawFrames);
    const std::vector<unsigned char> vPixels = Draw(cDecal);
    EXPECT_GT(LitPixels(vPixels), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/decal_vertex_frames")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));

    Model().SetDrawFlags(0);
    EXPECT_EQ(LitPixels(Draw(cDecal)), 0);
    Model().SetDrawFlags(c_uiDrawFrames);
    cDecal.OrlDisplayObject::Select(false);
    EXPECT_EQ(LitPixels(Draw(cDecal)), 0);
    cDecal.OrlDisplayObject::Select(true);
    cDecal.Hide(true);
    EXPECT_EQ(LitPixels(Draw(cDecal)), 0);
}

TEST_F(MeshDetailExtras, ASelectedDetailDrawsItsVertexFramesOnlyWhileShown)
{
    CMeshDetailNode& cDetail = Computed();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    m_cGenerator.Select(true);
    Model().SetDrawFlags(c_uiDrawFrames);
    EXPECT_GT(LitPixels(Draw(cDetail)), 0);
    cDetail.m_bCulled.store(true);
    EXPECT_EQ(LitPixels(Draw(cDetail)), 0);
}

// A detail welded with vertex alpha and a strip, filled into its generator's buffers: the blended skin
// draws in the blended stage's layer, the strip in the opaque stage's layer.
TEST_F(MeshDetailExtras, ABlendedDetailDrawsInTheBlendedLayerAndItsStripInTheOpaqueOne)
{
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, CMeshDetailNode::REC_SCALE_ABSOLUTE, 60.0f);
    Set(cDetail, CMeshDetailNode::REC_BLEND_VERTEX_STYLE, 2);
    Set(cDetail, CMeshDetailNode::REC_BLEND_VERTEX_DISTANCE, 2.0f);
    Set(cDetail, CMeshDetailNode::REC_ATTACH_OFFSET, 0.2f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::CubeLevel()}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    ASSERT_EQ(cDetail.m_eSkinRenderStage, 1);
    ASSERT_GT(cDetail.GetLod(0)->m_cStripSkin.GetNumIndices(), 0u);
    cDetail.m_bHierarchyValid.store(true);
    cDetail.m_bFrameDirty.store(false);
    cDetail.m_bSkinDirty.store(false);
    dvtest::StartComputing(m_cGenerator);
    m_cGenerator.CreateVertexBuffers(0, 1, false);

    const auto fnLayer = [this](int nLayer)
    {
        m_pFramebuffer->Begin();
        // The cube stands 60 units deep: the view takes its whole depth.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, c_nSize, 0.0, c_nSize, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        unsigned int uiCounter = 0;
        m_cGenerator.Draw(DRAW_SHADED, 0, nLayer, uiCounter, false);
        return m_pFramebuffer->ReadPixels();
    };
    const int nBlended = Model().GetRenderStage(1).m_nPass;
    const int nOpaque = Model().GetRenderStage(0).m_nPass;
    ASSERT_NE(nBlended, nOpaque);
    const std::vector<unsigned char> vBlended = fnLayer(nBlended);
    const std::vector<unsigned char> vOpaque = fnLayer(nOpaque);
    EXPECT_GT(LitPixels(vBlended), 0);
    EXPECT_GT(LitPixels(vOpaque), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/mesh_detail_blended_layer")
                    .Matches(dvtest::ImageFromReadBack(vBlended, c_nSize, c_nSize)));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/mesh_detail_strip_layer")
                    .Matches(dvtest::ImageFromReadBack(vOpaque, c_nSize, c_nSize)));
}
