/*
 * Checks how extra feature points are cut into a branch surface, and how vertices get their
 * colours. Points come from custom vertices, painted density or a cutout mesh; they are kept as
 * flat x, y pairs on the unrolled branch, given padding rows by Pad, and turned into index triples
 * by TriangulateFeaturePoints. A discarded point can stay in the list as a copy of point 0, which
 * the triangulation leaves out, so the numbers of later points do not shift. The fixtures test
 * these steps alone first, then the whole path through ComputeSkin, including the case where no
 * triangulation exists.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlMathConstants.h"

#include "model/node/CNodeRecords.h"

#include "assets/CAssets.h"

#include "geometry/CVertexEditor.h"

#include "tests/support/DomainAsserts.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// Two doubles make one point, so a list of six values holds three points. Indices and seam entries
// count points, not doubles.
std::size_t PointCount(const std::vector<double>& vPoints)
{
    return vPoints.size() / 2;
}

// Twice the signed area of triangle t in point space (positive: counter-clockwise).
double SignedArea(const std::vector<double>& vPoints, const std::vector<unsigned int>& vIndices,
                  std::size_t t)
{
    // Corner k of triangle t is point vIndices[3 * t + k]; its x sits at twice that number and its
    // y directly after.
    const auto X = [&](std::size_t k) { return vPoints[2 * vIndices[3 * t + k]]; };
    const auto Y = [&](std::size_t k) { return vPoints[2 * vIndices[3 * t + k] + 1]; };
    // The cross product of the two edges that leave corner 0. For (0, 0), (1, 0), (0, 1) it is 1,
    // twice the area of 0.5; swapping two corners turns it into -1.
    return (X(1) - X(0)) * (Y(2) - Y(0)) - (Y(1) - Y(0)) * (X(2) - X(0));
}

TEST(BranchFeaturePad, MakesAWholeRowWithItsSeamTwin)
{
    struct SCase
    {
        const char* szName;
        unsigned int uiRing;
        float fScaleU;
        std::vector<double> vBefore;
        OrlBox2 cBox;
        bool bKeepInside;
        std::vector<double> vExpectedAdded;
    };
    const double t = static_cast<double>(1.0f / 3.0f);
    const double tt = static_cast<double>(2.0f / 3.0f);
    // A row begins with (0, y) and its twin (1, y), then come the inner points. Ring 5 has spacing
    // 1/4 and so x 0.25, 0.5 and 0.75; ring 2 is raised to four points with spacing 1/3. In the
    // near case the existing point is about 0.054 from (1/3, 0.5), under the quarter spacing of
    // 0.083, so that slot holds point 0, (0.9, 0.1). In the box case 1/3 lies between 0.3 and 0.35
    // and its entry is missing altogether.
    const SCase aCases[] = {
        {"never fewer than four", 2, 1.0f, {}, OrlBox2(), true, {0.0, 0.5, 1.0, 0.5, t, 0.5, tt, 0.5}},
        {"scaled ring count",
         5,
         1.0f,
         {},
         OrlBox2(),
         true,
         {0.0, 0.5, 1.0, 0.5, 0.25, 0.5, 0.5, 0.5, 0.75, 0.5}},
        // A point within a quarter spacing of an existing one becomes a copy of point 0.
        {"near an existing point",
         2,
         1.0f,
         {0.9, 0.1, t + 0.05, 0.52},
         OrlBox2(),
         true,
         {0.0, 0.5, 1.0, 0.5, 0.9, 0.1, tt, 0.5}},
        // Inside the grown feature box a row leaves a gap unless told to keep it.
        {"keep-out box",
         2,
         1.0f,
         {},
         OrlBox2(OrlVec2(0.3f, 0.4f), OrlVec2(0.35f, 0.6f)),
         false,
         {0.0, 0.5, 1.0, 0.5, tt, 0.5}},
        {"kept inside the box",
         2,
         1.0f,
         {},
         OrlBox2(OrlVec2(0.3f, 0.4f), OrlVec2(0.35f, 0.6f)),
         true,
         {0.0, 0.5, 1.0, 0.5, t, 0.5, tt, 0.5}},
    };
    for (const SCase& sCase : aCases)
    {
        std::vector<double> vPoints = sCase.vBefore;
        std::vector<unsigned int> vSeams;
        CBranchNode::Pad(0.5f, 1.0f, sCase.fScaleU, sCase.cBox, sCase.uiRing, vPoints, vSeams,
                         sCase.bKeepInside);
        // Pad appends to the list it is given, so whatever lies past the earlier points is the new
        // row.
        const std::vector<double> vAdded(vPoints.begin() + static_cast<std::ptrdiff_t>(sCase.vBefore.size()),
                                         vPoints.end());
        ASSERT_EQ(vAdded.size(), sCase.vExpectedAdded.size()) << sCase.szName;
        for (std::size_t i = 0; i < vAdded.size(); ++i)
        {
            EXPECT_NEAR(vAdded[i], sCase.vExpectedAdded[i], 1e-6) << sCase.szName << " coordinate " << i;
        }
        // The twin at x = 1 follows point (0, y) and is recorded in the seam list.
        ASSERT_EQ(vSeams.size(), 1u) << sCase.szName;
        // The row's first point gets the next free number and the twin the one after it: with two
        // points before, (0, y) is point 2 and the seam list holds 3.
        EXPECT_EQ(vSeams[0], PointCount(sCase.vBefore) + 1) << sCase.szName;
    }
}

TEST(BranchFeatureColour, BlendsTheSpineColoursAndAddsThePaint)
{
    // Red sits in the lowest byte and alpha in the highest, so 0x8000FF00 means red 0, green 255,
    // blue 0 and alpha 128.
    CSpineVertex sLower;
    sLower.m_uiColor = 0xFF0000FFu;
    CSpineVertex sUpper;
    sUpper.m_uiColor = 0x8000FF00u;
    struct SCase
    {
        float t;
        // A negative value stands for no paint: the node then gets no freehand data and the
        // pointer stays null.
        float fRedPaint;
        std::uint8_t aucExpected[4];
    };
    // Halfway between the two colours red is 127.5 and comes out as 128, and alpha is 191.5 and
    // comes out as 192. Red paint of 0.25 adds 63.75, which gives 64 on a red of 0; paint of 1
    // adds 255 to 127.5 and stops at 255.
    const SCase aCases[] = {
        {0.0f, -1.0f, {255, 0, 0, 255}},
        {1.0f, -1.0f, {0, 255, 0, 128}},
        {0.5f, -1.0f, {128, 128, 0, 192}},
        // Paint adds to its channel and the sum is clamped; alpha is only blended.
        {0.5f, 1.0f, {255, 128, 0, 192}},
        {1.0f, 0.25f, {64, 255, 0, 128}},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode cNode;
        if (sCase.fRedPaint >= 0.0f)
        {
            cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
            CNode::SFreeHandData::SPaint& sRed = cNode.m_pFreeHandData->m_sPaintRed;
            // A size of 2 means 2 x 2 values, the four filled below. They are all equal, so the
            // place at which the paint is sampled does not matter.
            sRed.Allocate(2);
            std::fill(sRed.m_pData.get(), sRed.m_pData.get() + 4, sCase.fRedPaint);
        }
        CSkinVertex cVertex;
        cNode.ColorVertex(cVertex, &sLower, &sUpper, sCase.t, 0.5f, 0.5f);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(cVertex.m_aucColor[c], sCase.aucExpected[c]) << "t " << sCase.t << " channel " << c;
        }
    }
}

class BranchFeatureTriangles : public testing::Test
{
protected:
    // A grid of nColumns x nRows points over [0, fWidth] x [0, 1], then the given extra points.
    static std::vector<double> Grid(int nColumns, int nRows, double fWidth)
    {
        std::vector<double> vPoints;
        for (int r = 0; r < nRows; ++r)
        {
            for (int c = 0; c < nColumns; ++c)
            {
                // Both divisions need at least two columns and two rows. Grid(5, 4, 2.0) steps x
                // by 0.5 and y by 1/3, row by row, with (0, 0) as point 0.
                vPoints.push_back(fWidth * c / (nColumns - 1));
                vPoints.push_back(static_cast<double>(r) / (nRows - 1));
            }
        }
        return vPoints;
    }
};

TEST_F(BranchFeatureTriangles, EveryTriangleTurnsCounterClockwiseAndDuplicatesStayOut)
{
    std::vector<double> vPoints = Grid(5, 4, 2.0);
    // A feature point inside, and a discarded point (a copy of point 0).
    vPoints.insert(vPoints.end(), {0.7, 0.4, vPoints[0], vPoints[1]});
    std::vector<unsigned int> vIndices;
    CBranchNode::TriangulateFeaturePoints(vPoints, vIndices);
    ASSERT_FALSE(vIndices.empty());
    ASSERT_EQ(vIndices.size() % 3, 0u);
    // The copy was added last: 20 grid points plus 2 make 22, so it is number 21. The other 21
    // must all be used, which also shows that the feature point went in.
    const unsigned int uiDiscarded = static_cast<unsigned int>(PointCount(vPoints) - 1);
    std::set<unsigned int> setUsed(vIndices.begin(), vIndices.end());
    EXPECT_EQ(setUsed.count(uiDiscarded), 0u);
    EXPECT_EQ(setUsed.size(), PointCount(vPoints) - 1);
    double fArea = 0.0;
    for (std::size_t t = 0; t < vIndices.size() / 3; ++t)
    {
        const double a = SignedArea(vPoints, vIndices, t);
        EXPECT_GT(a, 0.0) << "triangle " << t;
        fArea += a * 0.5;
    }
    // Half of each doubled area adds up to the rectangle of 2 by 1. As every term is positive, a
    // hole would make the sum too small and an overlap too large.
    EXPECT_NEAR(fArea, 2.0, 1e-9);
}

TEST_F(BranchFeatureTriangles, PointsWithoutATriangulationThrow)
{
    struct SCase
    {
        const char* szName;
        std::vector<double> vPoints;
    };
    const SCase aCases[] = {
        {"all at one percent", {0.0, 0.5, 0.3, 0.5, 0.9, 0.5, 1.2, 0.5}},
        {"two distinct points", {0.0, 0.0, 1.0, 1.0, 0.0, 0.0}},
        // Points that the rounding grid of 0.00001 merges into one line.
        {"one line after rounding", {0.0, 0.0, 1.0, 0.0, 0.5, 0.000001}},
        {"none", {}},
    };
    for (const SCase& sCase : aCases)
    {
        std::vector<unsigned int> vIndices;
        EXPECT_THROW(CBranchNode::TriangulateFeaturePoints(sCase.vPoints, vIndices), std::invalid_argument)
            << sCase.szName;
    }
}

TEST_F(BranchFeatureTriangles, OneAndSixteenThreadsGiveTheSameTriangles)
{
    // 79 x 59 cells of two triangles each make 9322 triangles, well past the 4096 asked for below.
    const std::vector<double> vPoints = Grid(80, 60, 3.0);
    const int nThreads = omp_get_max_threads();
    std::vector<unsigned int> vOne;
    std::vector<unsigned int> vMany;
    omp_set_num_threads(1);
    CBranchNode::TriangulateFeaturePoints(vPoints, vOne);
    omp_set_num_threads(16);
    CBranchNode::TriangulateFeaturePoints(vPoints, vMany);
    omp_set_num_threads(nThreads);
    ASSERT_GT(vOne.size(), 3u * 4096u);
    // Compares the order of the triangles and of their corners too, not just which triangles there
    // are.
    EXPECT_EQ(vOne, vMany);
}

class BranchFeatures : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_cTree.Model().SetNumLods(1);
        m_pNode = &AddBranch(nullptr);
        // Sampling takes the three computed samples as they are.
        m_cGenerator.m_bResolutionLocked = true;
        Set(*m_pNode, 1, 2);
        Set(*m_pNode, 2, 0.0f);
        // Set to true so that the test without a triangulation can see ComputeSkin turn it off.
        m_pNode->m_bValidPosition.store(true);
    }

    // A straight spine up +Z of nCount samples over fLength for the frame pass's output.
    static std::vector<CSpineVertex> Spine(int nCount, float fLength)
    {
        std::vector<CSpineVertex> vSpine;
        for (int i = 0; i < nCount; ++i)
        {
            CSpineVertex sSample;
            // Needs at least two samples. Spine(3, 2.0f) gives percents 0, 0.5 and 1 at heights 0,
            // 1 and 2.
            const float f = static_cast<float>(i) / static_cast<float>(nCount - 1);
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, f * fLength);
            sSample.m_fLength = f * fLength;
            sSample.m_fPercent = f;
            sSample.m_fRadius = 1.0f;
            vSpine.push_back(sSample);
        }
        return vSpine;
    }

    // Computes the branch with one custom vertex at (fAround, fAlong).
    void ComputeWithCustomVertex(float fAround, float fAlong, float fRadius)
    {
        // Spine and radius go in first, then the node is prepared for editing, and only then is
        // its editor fetched and filled; ComputeSkin comes last because it has to find the custom
        // vertex. The spine is set afresh on each call, so the helper can run several times on one
        // node.
        m_pNode->m_vSpine = Spine(3, 2.0f);
        m_pNode->m_fRadius = fRadius;
        m_pNode->PrepareToBeVertexEdited();
        CVertexEditor* pEditor = m_pNode->GetVertexEditor(0, 0, true);
        // A failed ASSERT returns from this helper alone; the calling test goes on with its own
        // checks.
        ASSERT_NE(pEditor, nullptr);
        // Replaces the whole list, so a second call still leaves one custom vertex and not two.
        pEditor->CustomVertices().assign(1, OrlVec2(fAround, fAlong));
        m_pNode->ComputeSkin();
    }

    // Ring vertices come first in the skin and feature vertices follow, so this sum is also the
    // index of the first feature vertex.
    unsigned int RingVertices() const
    {
        unsigned int uiCount = 0;
        for (const CSpineVertex& sSample : m_pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            uiCount += static_cast<unsigned int>(sSample.m_nBranchVertexCount);
        }
        return uiCount;
    }

    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchFeatures, ACustomVertexIsCutIntoTheSurface)
{
    ComputeWithCustomVertex(0.3f, 0.5f, 0.5f);
    const CSkin& cSkin = m_pNode->m_cLod0.m_cGeometry.m_cSkin;
    ASSERT_TRUE(m_pNode->m_cLod0.m_bHasFeatures);
    EXPECT_TRUE(Reports().empty());
    const unsigned int uiRing = RingVertices();
    // One custom vertex adds exactly one vertex to those of the rings. The test stops here
    // otherwise, since the next line reads at index uiRing.
    ASSERT_EQ(cSkin.GetNumVertices(), uiRing + 1);
    // The feature vertex lies on the surface: at the branch radius from the spine, halfway up.
    const CSkinVertex& cFeature = cSkin.GetVertices()[uiRing];
    const float fRadius = std::hypot(cFeature.m_vecPosition.x, cFeature.m_vecPosition.y);
    // Sample 1 of the three stands halfway up, at the same height as the feature, so its radius
    // can be compared directly.
    const float fSampleRadius = m_pNode->m_cLod0.m_cGeometry.m_vSamples[1].m_fRadius;
    EXPECT_NEAR(fRadius, fSampleRadius, 1e-3f);
    // Halfway along a spine of length 2 is height 1.
    EXPECT_NEAR(cFeature.m_vecPosition.z, 1.0f, 1e-4f);
    // 0.3 of a turn is about 1.885, less than pi, so atan2 returns it as it is. A fraction above
    // 0.5 would come back negative.
    EXPECT_NEAR(std::atan2(cFeature.m_vecPosition.y, cFeature.m_vecPosition.x), 0.3f * c_fTwoPi, 1e-3f);
    // A vertex can be in the skin without any triangle using it; the index set shows that this one
    // is really part of the surface.
    std::set<unsigned int> setUsed(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    EXPECT_EQ(setUsed.count(uiRing), 1u);
    // The seam pairs of every ring end with one position and one frame.
    for (const CSpineVertex& sSample : m_pNode->m_cLod0.m_cGeometry.m_vSamples)
    {
        const CSkinVertex& a = cSkin.GetVertices()[sSample.m_nBranchVertexStart];
        const CSkinVertex& b =
            cSkin.GetVertices()[sSample.m_nBranchVertexStart + sSample.m_nBranchVertexCount - 1];
        // Compared without tolerance, because even a small difference between the two ends of a
        // ring can show as a crack or a shading edge along the seam.
        EXPECT_EQ(a.m_vecPosition, b.m_vecPosition);
        EXPECT_EQ(a.m_vecNormal, b.m_vecNormal);
        EXPECT_EQ(a.m_vecBinormal, b.m_vecBinormal);
        EXPECT_EQ(a.m_vecTangent, b.m_vecTangent);
    }
}

TEST_F(BranchFeatures, PaintedFeaturesGiveTheSameSkinOnOneAndSixteenThreads)
{
    m_pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    CNode::SFreeHandData::SPaint& sPaint = m_pNode->m_pFreeHandData->m_sPaintVertices;
    sPaint.Allocate(8);
    for (int i = 0; i < 64; ++i)
    {
        // The values run from 0 to 1 in steps of 1/6. As 7 does not divide the row length of 8,
        // each row is shifted against the one before and the density varies both ways.
        sPaint.m_pData[static_cast<std::size_t>(i)] = static_cast<float>(i % 7) / 6.0f;
    }
    Set(*m_pNode, CBranchNode::REC_FEATURES_FREEHAND_DENSITY, 1.0f);
    // Returns the skin by value, so the first result survives the second run on the same node. The
    // thread limit is put back within each call.
    const auto Compute = [this](int nThreads)
    {
        const int nBefore = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        ComputeWithCustomVertex(0.3f, 0.5f, 0.5f);
        omp_set_num_threads(nBefore);
        return m_pNode->m_cLod0.m_cGeometry.m_cSkin;
    };
    const CSkin cOne = Compute(1);
    const CSkin cMany = Compute(16);
    ASSERT_TRUE(m_pNode->m_cLod0.m_bHasFeatures);
    EXPECT_TRUE(Reports().empty());
    // One custom vertex could not give this many triangles on three rings, so the bound also
    // proves that the painted points arrived.
    ASSERT_GT(cOne.GetNumTriangles(), 4096u);
    ASSERT_EQ(cOne.GetNumVertices(), cMany.GetNumVertices());
    // The counts must match before the comparison below, since std::equal with three iterators
    // takes the second range's length for granted.
    ASSERT_EQ(cOne.GetNumIndices(), cMany.GetNumIndices());
    EXPECT_TRUE(std::equal(cOne.GetIndices(), cOne.GetIndices() + cOne.GetNumIndices(), cMany.GetIndices()));
    for (unsigned int v = 0; v < cOne.GetNumVertices(); ++v)
    {
        EXPECT_EQ(cOne.GetVertices()[v].m_vecPosition, cMany.GetVertices()[v].m_vecPosition) << v;
        EXPECT_EQ(cOne.GetVertices()[v].m_vecNormal, cMany.GetVertices()[v].m_vecNormal) << v;
    }
}

// A radius of 0 makes the unrolled width, 2 pi times the radius, 0 as well. All points then share
// x = 0, whatever their height. TriangulateFeaturePoints throws on such a set, while ComputeSkin
// is expected to report it, mark the branch invalid and leave an empty skin.
TEST_F(BranchFeatures, AFeatureSetWithoutATriangulationDestroysTheGeometry)
{
    // Without girth every point lies on one line of the unrolled branch.
    ComputeWithCustomVertex(0.3f, 0.5f, 0.0f);
    EXPECT_EQ(Count(CBranchNode::MSG_INVALID_TRIANGULATION), 1);
    EXPECT_FALSE(m_pNode->m_bValidPosition.load());
    EXPECT_EQ(m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumIndices(), 0u);
}

// Feeds BuildFeaturePoints a LOD made by hand, without ComputeSkin. A test calls Rings first, then
// Cutout or the paint set-up, and reads the added points through Points.
class BranchFeaturePoints : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        // This radius gives a girth of 1. With a length of 1 the unrolled branch is the unit
        // square, so expected x values are plain u and y values plain percent.
        m_pNode->m_fRadius = 1.0f / c_fTwoPi;
        m_pNode->m_cLod0.m_cGeometry.m_fLength = 1.0f;
        // The same id as the material that Cutout makes, which is how the branch finds its cutout
        // mesh.
        m_pNode->m_uiMaterialId = 5;
    }

    // Three samples from percent 0 to fTop with V from vA to vB, each with a ring of 5 vertices whose u
    // runs 0..1.
    void Rings(float fTop, float vA, float vB)
    {
        CBranchNode::SGeometry& sGeometry = m_pNode->m_cLod0.m_cGeometry;
        sGeometry.m_vSamples.clear();
        sGeometry.m_cSkin.SetNumVertices(15);
        for (int i = 0; i < 3; ++i)
        {
            CSpineVertex sSample;
            sSample.m_fPercent = fTop * static_cast<float>(i) / 2.0f;
            sSample.m_fLength = sSample.m_fPercent;
            // V runs linearly along the spine, so a texture V can be turned back into a percent:
            // from 0 to 0.9, V 0.45 lies at percent 0.5.
            sSample.m_fBaseV = vA + (vB - vA) * static_cast<float>(i) / 2.0f;
            sSample.m_nBranchVertexStart = 5 * i;
            sSample.m_nBranchVertexCount = 5;
            sGeometry.m_vSamples.push_back(sSample);
            for (int k = 0; k < 5; ++k)
            {
                CSkinVertex& cVertex = sGeometry.m_cSkin.GetVertices()[5 * i + k];
                CSkinVertex::SetDefaultValues(&cVertex);
                // Gives u 0, 0.25, 0.5, 0.75 and 1; the first and last vertex are the two sides of
                // the seam.
                cVertex.m_fU = static_cast<float>(k) / 4.0f;
                CSkinVertexExtra& cExtra = sGeometry.m_cSkin.GetExtras()[5 * i + k];
                CSkinVertexExtra::SetDefaultValues(&cExtra);
                cExtra.m_afSurfaceValues[0] = cVertex.m_fU;
                cExtra.m_afSurfaceValues[1] = sSample.m_fPercent;
            }
        }
    }

    // A cutout mesh of the branch material whose first LOD has vertices at the given texture coordinates.
    void Cutout(const std::vector<OrlVec2>& vUvs)
    {
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("bark", 5)];
        // Ties material 5 to mesh 7, the id given to the mesh below. If the two differed, the
        // cutout would not be found and no points would come of it.
        sMaterial.m_nCutoutMeshId = 7;
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("knot", 7)];
        sMesh.m_vLods.resize(3);
        // Cutout is called repeatedly with the same ids, and vertices from an earlier call must
        // not add to the new ones.
        sMesh.m_vLods[0].m_vVertices.clear();
        for (const OrlVec2& vecUv : vUvs)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecTexCoords = vecUv;
            sMesh.m_vLods[0].m_vVertices.push_back(sVertex);
        }
        Set(*m_pNode, CBranchNode::REC_FEATURES_MESH_ENABLED, true);
        // With style 0 a feature brings no padding row. A test that wants style 1 has to set it
        // after Cutout, which puts it back to 0 each time.
        Set(*m_pNode, CBranchNode::REC_FEATURES_STITCHING_STYLE, 0);
    }

    std::vector<double> Points()
    {
        std::vector<double> vPoints;
        std::vector<unsigned int> vSeams;
        m_pNode->BuildFeaturePoints(m_pNode->m_cLod0, 0, 0.0f, vPoints, vSeams);
        // The list starts with the 15 ring vertices, 30 doubles; they are cut off so that tests
        // see just the points added for features. Rings must have run before.
        return std::vector<double>(vPoints.begin() + 30, vPoints.end());
    }

    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchFeaturePoints, CutoutVerticesOnTheRingsEdgesGiveNoPoint)
{
    struct SCase
    {
        float u;
        std::size_t uiPoints;
    };
    // The seam itself, u 0 and 1, gives nothing because ring vertices already lie there, while
    // 0.001 to either side is enough for a point.
    const SCase aCases[] = {{0.0f, 0}, {1.0f, 0}, {0.001f, 1}, {0.999f, 1}, {0.5f, 1}};
    Rings(1.0f, 0.0f, 0.9f);
    for (const SCase& sCase : aCases)
    {
        Cutout({OrlVec2(sCase.u, 0.45f)});
        const std::vector<double> vPoints = Points();
        ASSERT_EQ(PointCount(vPoints), sCase.uiPoints) << "u " << sCase.u;
        if (sCase.uiPoints == 1)
        {
            // With a girth of 1 the x of the point is the texture u itself, and V 0.45 out of 0.9
            // puts y at 0.5.
            EXPECT_NEAR(vPoints[0], sCase.u, 1e-6) << "u " << sCase.u;
            EXPECT_NEAR(vPoints[1], 0.5, 1e-6) << "u " << sCase.u;
        }
    }
    // V running backwards along the spine places no mesh point at all.
    Rings(1.0f, 0.9f, 0.0f);
    Cutout({OrlVec2(0.5f, 0.45f)});
    EXPECT_TRUE(Points().empty());
}

TEST_F(BranchFeaturePoints, PreservingTheCrossSectionPadsAcrossEachFeature)
{
    struct SCase
    {
        const char* szName;
        float fKeepChance;
        std::vector<double> vExpected;
    };
    // Read as pairs: the feature at (0.5, 0.25), since V 0.225 of 0.9 is percent 0.25; the row's
    // ends (0, 0.25) and (1, 0.25); then x 0.25, the copy of point 0 in the place of x 0.5, and x
    // 0.75. Point 0 is the first ring vertex, (0, 0).
    const SCase aCases[] = {
        // A feature lower than a ring spacing gets one row through its middle, between the rings; the
        // row point that falls on the feature point is kept as a copy of point 0.
        {"kept", 1.0f, {0.5, 0.25, 0.0, 0.25, 1.0, 0.25, 0.25, 0.25, 0.0, 0.0, 0.75, 0.25}},
        // Keep chance 0 drops every tile: no feature point, no row.
        {"dropped", 0.0f, {}},
    };
    Rings(1.0f, 0.0f, 0.9f);
    for (const SCase& sCase : aCases)
    {
        Cutout({OrlVec2(0.5f, 0.225f)});
        // Must follow Cutout, which sets the style to 0.
        Set(*m_pNode, CBranchNode::REC_FEATURES_STITCHING_STYLE, 1);
        Set(*m_pNode, CBranchNode::REC_FEATURES_KEEP_CHANCE, sCase.fKeepChance);
        const std::vector<double> vPoints = Points();
        ASSERT_EQ(vPoints.size(), sCase.vExpected.size()) << sCase.szName;
        for (std::size_t i = 0; i < vPoints.size(); ++i)
        {
            EXPECT_NEAR(vPoints[i], sCase.vExpected[i], 1e-6) << sCase.szName << " coordinate " << i;
        }
    }
}

TEST_F(BranchFeaturePoints, ACutoutMeshOfTheBranchMaterialMakesFeatures)
{
    Rings(1.0f, 0.0f, 0.9f);
    m_pNode->CheckForFeatures(m_pNode->m_cLod0, 0);
    EXPECT_FALSE(m_pNode->m_cLod0.m_bHasFeatures);
    Cutout({OrlVec2(0.5f, 0.45f)});
    m_pNode->CheckForFeatures(m_pNode->m_cLod0, 0);
    EXPECT_TRUE(m_pNode->m_cLod0.m_bHasFeatures);
    Set(*m_pNode, CBranchNode::REC_FEATURES_MESH_ENABLED, false);
    // The flag was true before this call, so the check shows that CheckForFeatures also lowers it
    // again and does not just raise it.
    m_pNode->CheckForFeatures(m_pNode->m_cLod0, 0);
    EXPECT_FALSE(m_pNode->m_cLod0.m_bHasFeatures);
}

TEST_F(BranchFeaturePoints, PaintedPointsFollowTheDensityAndStayOnTheSpine)
{
    m_pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    CNode::SFreeHandData::SPaint& sPaint = m_pNode->m_pFreeHandData->m_sPaintVertices;
    sPaint.Allocate(4);
    // Full paint everywhere, so the density record alone decides how many points there are.
    std::fill(sPaint.m_pData.get(), sPaint.m_pData.get() + 16, 1.0f);
    struct SCase
    {
        float fDensity;
        float fTop;
        std::size_t uiMin;
        std::size_t uiMax;
    };
    // The lower bound of 10302 is 101 rows of 101 points with one twin a row; the upper one of
    // 10403 leaves room for a second extra point a row. The capped case has the same form: 100
    // steps in place of c_nMaxPaintSteps would give 101 * 103 = 10403.
    const SCase aCases[] = {
        {0.0f, 1.0f, 0, 0},
        // One point per percent each way over the width 1: 101 x 101 grid points with seam twins.
        {1.0f, 1.0f, 101 * 101 + 101, 101 * 101 + 2 * 101},
        // A density beyond any sense is capped: the grid keeps to its largest size.
        {1e9f, 1.0f, 1,
         static_cast<std::size_t>(CBranchNode::c_nMaxPaintSteps + 1) *
             static_cast<std::size_t>(CBranchNode::c_nMaxPaintSteps + 3)},
    };
    for (const SCase& sCase : aCases)
    {
        // Rebuilt for each case with V equal to percent for a top of 1.
        Rings(sCase.fTop, 0.0f, 1.0f);
        Set(*m_pNode, CBranchNode::REC_FEATURES_FREEHAND_DENSITY, sCase.fDensity);
        const std::size_t uiPoints = PointCount(Points());
        EXPECT_GE(uiPoints, sCase.uiMin) << sCase.fDensity;
        EXPECT_LE(uiPoints, sCase.uiMax) << sCase.fDensity;
    }
    // A spine that ends at half the percent range keeps the painted points above it only as copies of
    // point 0.
    Rings(0.5f, 0.0f, 1.0f);
    Set(*m_pNode, CBranchNode::REC_FEATURES_FREEHAND_DENSITY, 0.1f);
    const std::vector<double> vPoints = Points();
    ASSERT_FALSE(vPoints.empty());
    std::size_t uiDiscarded = 0;
    for (std::size_t j = 0; j < PointCount(vPoints); ++j)
    {
        // The rings end at percent 0.5, so a point above that would have no pair of samples to lie
        // between.
        if (vPoints[2 * j + 1] > 0.5)
        {
            ADD_FAILURE() << "point " << j << " above the spine";
        }
        // Exact zeros are the right test here: a discarded point is a plain copy of ring vertex 0
        // at (0, 0), with no arithmetic that could round it.
        uiDiscarded += vPoints[2 * j] == 0.0 && vPoints[2 * j + 1] == 0.0 ? 1 : 0;
    }
    EXPECT_GT(uiDiscarded, 0u);
}
} // namespace
