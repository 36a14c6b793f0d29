// A branch mesh's weld display: the two rings of a failed weld in red with the four arrows from the start
// ring to the end ring, their heads only with a camera, and nothing for a weld that held or a node that is
// not selected.
#include "generators/mesh/CBranchMeshNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlCameraDescription.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;

// Draws a node's extras into an offscreen framebuffer of 100 x 100 pixels whose pixels are the model's x
// and y units. The node's weld state is set by hand: rings of radius 15 about (30, 50) and (70, 50) in the
// view's plane.
class BranchMeshExtras : public testing::Test
{
protected:
    BranchMeshExtras()
    {
        m_cNode.m_vecWeldStart = OrlVec3(30.0f, 50.0f, 0.0f);
        m_cNode.m_vecWeldEnd = OrlVec3(70.0f, 50.0f, 0.0f);
        m_cNode.m_fClearance = 15.0f;
        // Local X along x and local Z along y: the rings lie in the view's plane.
        m_cNode.m_matMeshOrientation = OrlMatrix3(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f),
                                                  OrlVec3(0.0f, 1.0f, 0.0f), true);
        m_cNode.m_bWeldAttempted = true;
        m_cNode.m_bWeldFailed = true;
        m_cCamera.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    std::vector<unsigned char> Draw(const OrlCameraDescription* pCamera)
    {
        m_pFramebuffer->Begin();
        m_cNode.DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), pCamera);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[(y * c_nSize + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Red within a pixel of (x, y): lines of width 2 may fall on either neighbour.
    static bool RedNear(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const std::array<int, 3> a = Pixel(vPixels, x + dx, y + dy);
                if (a[0] == 255 && a[1] == 0 && a[2] == 0)
                {
                    return true;
                }
            }
        }
        return false;
    }
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
            nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    dvtest::CTestTreeBuilder m_cTree;
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(
        m_cTree.KeepTemplate(std::make_unique<CBranchMeshNode>()), dvtest::SGeneratorOptions().Free());
    CBranchMeshNode& m_cNode = *m_cTree.AddNode(std::make_unique<CBranchMeshNode>(), &m_cGenerator, nullptr,
                                                dvtest::SNodeOptions().Unlisted());
    OrlCameraDescription m_cCamera;
};
} // namespace

TEST_F(BranchMeshExtras, AFailedWeldOfASelectedNodeDrawsRedRingsAndArrows)
{
    m_cNode.OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vPixels = Draw(&m_cCamera);
    // The rings' points at 0, 90, 180 and 270 degrees, where the arrows start and end.
    for (const float fCentre : {30.0f, 70.0f})
    {
        for (int nQuarter = 0; nQuarter < 4; ++nQuarter)
        {
            const float a = static_cast<float>(nQuarter) * 1.5707964f;
            const int x = static_cast<int>(std::lround(fCentre + 15.0f * std::cos(a)));
            const int y = static_cast<int>(std::lround(50.0f + 15.0f * std::sin(a)));
            EXPECT_TRUE(RedNear(vPixels, x, y)) << x << ", " << y;
        }
    }
    // Between the rings, on the arrow at 90 degrees.
    EXPECT_TRUE(RedNear(vPixels, 50, 65));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/branch_mesh_failed_weld", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(BranchMeshExtras, ArrowHeadsNeedACameraAndAHeldWeldOrAnUnselectedNodeDrawsNoRings)
{
    m_cNode.OrlDisplayObject::Select(true);
    // Without a camera the rings and shafts are drawn all the same, only the heads (a tenth of the radius
    // long, here under two pixels) are left out.
    const int nWithHeads = LitPixels(Draw(&m_cCamera));
    const int nWithout = LitPixels(Draw(nullptr));
    EXPECT_GT(nWithout, 500);
    EXPECT_LE(nWithout, nWithHeads);

    m_cNode.m_bWeldFailed = false;
    EXPECT_EQ(0, LitPixels(Draw(&m_cCamera)));
    m_cNode.m_bWeldFailed = true;
    m_cNode.OrlDisplayObject::Select(false);
    EXPECT_EQ(0, LitPixels(Draw(&m_cCamera)));
}

// The model's helper node draws its failed weld rays, kept as (from, to) pairs: a large red point at each
// ray's start and a red line along it; a last entry without an end draws nothing, and a node that is not
// the helper draws no rays.
TEST_F(BranchMeshExtras, TheHelperNodeDrawsItsFailedWeldRaysAsRedStartsAndLines)
{
    m_cNode.m_bWeldAttempted = false;
    m_cNode.OrlDisplayObject::Select(true);
    m_cNode.m_vFailedWeldRays = {OrlVec3(20.0f, 20.0f, 0.0f), OrlVec3(80.0f, 20.0f, 0.0f),
                                 OrlVec3(20.0f, 80.0f, 0.0f), OrlVec3(20.0f, 40.0f, 0.0f),
                                 OrlVec3(80.0f, 80.0f, 0.0f)};
    EXPECT_EQ(0, LitPixels(Draw(&m_cCamera)));

    m_cTree.Model().SetHelperNode(&m_cNode);
    const std::vector<unsigned char> vPixels = Draw(&m_cCamera);
    m_cTree.Model().SetHelperNode(nullptr);
    // The starts as points ten pixels wide (four pixels off a start, away from its line, is still red),
    // each ray along its length and not past its end, and nothing at the unpaired last entry.
    struct SProbe
    {
        int m_nX;
        int m_nY;
        bool m_bRed;
    };
    const SProbe asProbes[] = {{20, 16, true},  {16, 80, true},  {50, 20, true}, {20, 60, true},
                               {50, 50, false}, {88, 20, false}, {80, 80, false}};
    for (const SProbe& sProbe : asProbes)
    {
        EXPECT_EQ(sProbe.m_bRed, RedNear(vPixels, sProbe.m_nX, sProbe.m_nY))
            << sProbe.m_nX << ", " << sProbe.m_nY;
    }
}
