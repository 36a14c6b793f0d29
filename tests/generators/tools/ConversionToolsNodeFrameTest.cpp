// The mesh converter's frame pass over a welded tube cast through Embree (the tile skin covers the kept
// triangles, the same on 1 and 16 threads), its source checks and messages, the tile skin and blend
// sections over hand-made courses and meshes (selection, seams, heights, deviations), the blend setup, the
// export chunk, bad input (far and not-a-number positions, a course of no length) and the course grid's
// answers against the plain scan.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CConversionToolsCourseGrid.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/StitchableTube.h"

#include "geometry/CTreeGeometry.h"
#include "model/generator/CGenerator.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using C = CConversionToolsNode;
using SampleVector = C::SampleVector;
using dvtest::CStitchableTubeSource;

// Numbers the tests hand to Count() to find a failure among the fixture's reports. Each of the
// four courses (tile, top blend, bottom blend, aspect ratio) has its own number, so a test can
// tell which one failed.
constexpr int c_nMessageTileCourse = 1;
constexpr int c_nMessageTopBlend = 9;
constexpr int c_nMessageBottomBlend = 10;
constexpr int c_nMessageAspectCourse = 11;
constexpr int c_nMessageNotOneNode = 12;
constexpr int c_nMessageNotAMesh = 105;

// A node that is no mesh (as a branch or a leaf mesh is not) but is otherwise the tube source.
class CNotAMeshSource : public CStitchableTubeSource
{
public:
    // The one answer that differs from the tube source, so a refusal by the converter comes from
    // this and not from the tube it holds.
    bool IsMeshNode() const override { return false; }
};

// A straight course along Z from z0 to z1 in nPieces segments, of radius fRadius, with identity frames and
// no half-diameters (so the heights are the raw distances).
SampleVector StraightCourse(float z0, float z1, int nPieces, float fRadius = 1.0f)
{
    // A course of nPieces segments has nPieces + 1 samples, one at each end included. nPieces must
    // be at least 1, as the position below divides by it.
    SampleVector vSamples(static_cast<std::size_t>(nPieces) + 1);
    for (int i = 0; i <= nPieces; ++i)
    {
        C::SSample& s = vSamples[static_cast<std::size_t>(i)];
        // From 0 to 10 in 5 pieces the samples stand at z = 0, 2, 4, 6, 8 and 10, so a point at z
        // = 5 lies inside a segment and not on a sample.
        s.m_vPos = OrlVec3(0.0f, 0.0f, z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(nPieces));
        s.m_fRadius = fRadius;
    }
    // Called after the loop, once every position is in place, since the frames are worked out from
    // the run of the whole course.
    C::OrientSamples(vSamples, false);
    return vSamples;
}

// A point at a fraction of a turn about Z from +X, at radius r and height z.
OrlVec3 AtTurn(float fTurn, float r, float z)
{
    // A quarter turn gives +Y and half a turn gives -X. Over a course with identity frames the
    // fraction passed in is also the U expected back, which the seam tests rely on.
    const float a = 6.28318530718f * fTurn;
    return OrlVec3(r * std::cos(a), r * std::sin(a), z);
}

// Packs loose points and indices into the form SetTube takes. The indices are copied unchecked and
// no corners are merged, so a test can pass an index past the mesh or a position that is not a
// number.
dvtest::STube Mesh(const std::vector<OrlVec3>& vPoints, const std::vector<unsigned int>& vIndices)
{
    dvtest::STube sTube;
    for (const OrlVec3& p : vPoints)
    {
        CSkinVertex cVertex;
        // Defaults go in before the position, so that the position stands whatever the defaults
        // write.
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = p;
        sTube.m_vVertices.push_back(cVertex);
    }
    sTube.m_vIndices = vIndices;
    return sTube;
}

// Reads U through the index list, so uiFirst and uiCount count index entries and not vertices:
// entries 3 to 5 are the second triangle's corners. The range must lie within the skin's indices,
// as nothing checks it here.
std::vector<float> Us(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount)
{
    std::vector<float> v;
    for (unsigned int i = uiFirst; i < uiFirst + uiCount; ++i)
    {
        v.push_back(C::TileU(cSkin.GetExtras()[cSkin.GetIndices()[i]]));
    }
    return v;
}

// Holds a source generator of its own next to the converter's fixture. A test calls AddConverter
// (or TileSkinOf, which does so) before it touches m_pSource or m_pNode, then changes records or
// source flags, and runs the frame pass last.
class ConversionFrame : public dvtest::TKindFixture<CConversionToolsNode>
{
protected:
    // The converter below a stitchable source that is its generator's only node, holding a capped straight
    // tube of radius 1 along Z from 0 to 20 (nSides faces around, nPieces cylinders along; rings a quarter
    // apart, so that short blend courses hold rings between their planes).
    C& AddConverter(int nSides = 64, int nPieces = 80)
    {
        m_pSource = m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        // The source gets its tube before the converter is added, so the converter finds a whole
        // mesh from its first pass on.
        m_pSource->SetTube(
            dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, nPieces), 1.0f, nSides, true));
        m_pNode = &AddNode(m_pSource);
        return *m_pNode;
    }

    // The tile skin of a hand-made mesh over a hand-made course, built straight (no course discovery).
    void TileSkinOf(const dvtest::STube& sMesh, const SampleVector& vCourse)
    {
        // Sets up the nodes with the usual tube, whose mesh is replaced at once by the hand-made
        // one.
        AddConverter();
        m_pSource->SetTube(sMesh);
        m_pNode->m_vSamples = vCourse;
        // The state a successful frame pass would leave, set by hand because ComputeFrame is not
        // run here; running it would look for a course of its own and replace the samples.
        m_pNode->m_bValidPosition.store(true);
        m_pNode->ComputeTileSkin(m_pSource);
    }

    // Must stay declared above m_cSourceGenerator: members are initialised in the order of
    // declaration, and the generator is made from this template.
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    // This and m_pNode are null until AddConverter has run.
    CStitchableTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
};

// --- The frame pass over a real tube -------------------------------------------------------------------------

TEST_F(ConversionFrame, TubeIsConvertedAndItsTileSkinCoversTheKeptTriangles)
{
    C& cNode = AddConverter();
    cNode.ComputeFrame();
    ASSERT_TRUE(cNode.m_bValidPosition.load()) << "reports: " << Reports().size();
    EXPECT_FALSE(cNode.m_bTileFailed);
    EXPECT_TRUE(cNode.m_bFrameComputed);
    ASSERT_GE(cNode.m_vSamples.size(), 2u);

    const float fClearance = cNode.RecordFloat(C::REC_CLEARANCE);
    const CSkin& cMesh = m_pSource->m_cSkin;
    std::size_t uiKept = 0;
    // Counts again, from the source mesh, the triangles the tile skin should hold: one corner
    // within the clearance is enough to keep a triangle.
    for (unsigned int t = 0; t + 2 < cMesh.GetNumIndices(); t += 3)
    {
        bool bIn = false;
        for (int j = 0; j < 3; ++j)
        {
            // The overload without a grid scans the course plainly, so the expected count does not
            // depend on the course grid.
            bIn = bIn || C::InsideClearance(cMesh.GetVertices()[cMesh.GetIndices()[t + j]].m_vecPosition,
                                            fClearance, cNode.m_vSamples);
        }
        uiKept += bIn ? 1 : 0;
    }
    ASSERT_GT(uiKept, 0u);
    const CSkin& cTile = cNode.m_cTileSkin;
    std::size_t uiDegenerate = 0;
    for (unsigned int t = 0; t + 2 < cTile.GetNumIndices(); t += 3)
    {
        // A triangle across the wrap of U has its entry overwritten with 0, 0, 0, which keeps its
        // place in the index list but draws nothing.
        const unsigned int* p = cTile.GetIndices() + t;
        uiDegenerate += p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : 0;
    }
    // Each seam triangle stays as a triangle of no area and comes back twice.
    EXPECT_GT(uiDegenerate, 0u);
    // Each kept triangle has one entry, and each seam triangle adds two more. With 100 kept, 4 of
    // them on the seam, the skin would hold 100 + 2 * 4 = 108 triangles.
    EXPECT_EQ(cTile.GetNumIndices() / 3, uiKept + 2 * uiDegenerate);
    for (unsigned int i = 0; i < cTile.GetNumVertices(); ++i)
    {
        const CSkinVertexExtra& e = cTile.GetExtras()[i];
        // Copies of seam triangles are moved by a whole turn, so a corner at 0.33 becomes 1.33 and
        // one at 0.667 becomes -0.333; hence the margin of 0.34 on both sides of 0 to 1.
        EXPECT_GE(C::TileU(e), -0.34f);
        EXPECT_LE(C::TileU(e), 1.34f);
        EXPECT_GE(C::TileHeight(e), 0.0f);
        EXPECT_LE(C::TileHeight(e), 1.0f);
        EXPECT_TRUE(std::isfinite(C::TileV(e)));
        EXPECT_EQ(cTile.GetVertices()[i].m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f));
    }
    ASSERT_EQ(cNode.m_vTileDeviations.size(), 10u);
    // The tube's radius is 1 and its faces are flat, so the mean is held to within a tenth and not
    // to the exact value.
    EXPECT_GT(cNode.m_fMeanRadius, 0.9f);
    EXPECT_LT(cNode.m_fMeanRadius, 1.1f);
    // From below, the default: a top blend only, and its section in the v-blend skin.
    EXPECT_TRUE(cNode.m_asBlendData[0].m_bValid);
    EXPECT_FALSE(cNode.m_asBlendData[1].m_bValid);
    EXPECT_GT(cNode.m_cVBlendSkin.GetNumIndices(), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ConversionFrame, FramePassGivesTheSameBytesOnOneAndSixteenThreads)
{
    C& cNode = AddConverter();
    // The thread count outlives this test, so it is kept here and put back after both runs;
    // otherwise later tests in the process would go on with sixteen threads.
    const int nThreads = omp_get_max_threads();
    // Both runs use the same node, so the second pass starts from the results of the first. Equal
    // bytes therefore also show that nothing of the earlier pass leaks into the next.
    const auto Run = [&](int n)
    {
        omp_set_num_threads(n);
        cNode.ComputeFrame();
        const CSkin& cTile = cNode.m_cTileSkin;
        // Raw bytes are compared instead of floats, so 0 and -0 count as different, and so does a
        // change in the order of vertices.
        std::vector<unsigned char> vBytes(
            reinterpret_cast<const unsigned char*>(cTile.GetVertices()),
            reinterpret_cast<const unsigned char*>(cTile.GetVertices() + cTile.GetNumVertices()));
        const auto* pExtras = reinterpret_cast<const unsigned char*>(cTile.GetExtras());
        vBytes.insert(vBytes.end(), pExtras, pExtras + sizeof(CSkinVertexExtra) * cTile.GetNumVertices());
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cTile.GetIndices());
        vBytes.insert(vBytes.end(), pIndices, pIndices + sizeof(unsigned int) * cTile.GetNumIndices());
        // The v-blend skin is appended behind the tile's bytes, so one comparison covers both
        // skins.
        const auto* pBlend = reinterpret_cast<const unsigned char*>(cNode.m_cVBlendSkin.GetVertices());
        vBytes.insert(vBytes.end(), pBlend,
                      pBlend + sizeof(CSkinVertex) * cNode.m_cVBlendSkin.GetNumVertices());
        return vBytes;
    };
    const std::vector<unsigned char> vOne = Run(1);
    const std::vector<unsigned char> vSixteen = Run(16);
    omp_set_num_threads(nThreads);
    // Two empty skins would compare equal and prove nothing.
    ASSERT_FALSE(vOne.empty());
    // Compared inside EXPECT_TRUE, so a mismatch does not print both byte lists.
    EXPECT_TRUE(vOne == vSixteen);
}

// --- Source checks -------------------------------------------------------------------------------------------

TEST_F(ConversionFrame, SourceThatIsNotItsGeneratorsOnlyNodeGivesMessageTwelveAndNoSkin)
{
    C& cNode = AddConverter();
    // The second node joins the source's generator after the converter was set up, so the refusal
    // has to come from a check made in the frame pass itself.
    m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
    cNode.ComputeFrame();
    EXPECT_EQ(Count(c_nMessageNotOneNode), 1);
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);
    EXPECT_FALSE(cNode.m_bFrameComputed);
}

TEST_F(ConversionFrame, SourceThatIsNoMeshOrMissingGivesMessageHundredFiveAndNoSkin)
{
    CNotAMeshSource* pSource =
        m_cTree.AddNode(std::make_unique<CNotAMeshSource>(), &m_cSourceGenerator, nullptr);
    // A good tube, so that the only ground for refusal is what IsMeshNode answers.
    pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 10), 1.0f, 32, true));
    C& cNode = AddNode(pSource);
    cNode.ComputeFrame();
    EXPECT_EQ(Count(c_nMessageNotAMesh), 1);
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);

    ClearReports();
    // A converter that was given no source must also come out of the frame pass without a valid
    // position or a skin.
    C& cLoose = AddNode();
    cLoose.ComputeFrame();
    EXPECT_FALSE(cLoose.m_bValidPosition.load());
    EXPECT_EQ(cLoose.m_cTileSkin.GetNumVertices(), 0u);
}

TEST_F(ConversionFrame, SourceThatCannotBeStitchedReportsAndBuildsNoSkin)
{
    C& cNode = AddConverter();
    m_pSource->m_bStitchable = false;
    cNode.ComputeFrame();
    // One refusal gives two reports here: 8, and the message also used for a source that is no
    // mesh.
    EXPECT_EQ(Count(8), 1);
    EXPECT_EQ(Count(c_nMessageNotAMesh), 1);
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);

    ClearReports();
    m_pSource->m_bStitchable = true;
    // A source that can be stitched but has no stitch skins is passed over without any message,
    // unlike the one above, though the result is the same: no valid position and no vertices.
    m_pSource->m_bHasStitchSkins = false;
    cNode.ComputeFrame();
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);
}

// --- The tile skin over hand-made courses ----------------------------------------------------------------

TEST_F(ConversionFrame, TrianglesWithOneCornerInsideAreCopiedWholeOthersDroppedSharedCornersOnce)
{
    // Corners on the +Y side (U near a quarter, no seam). Triangle 0 has one corner inside the clearance of
    // 1.25, triangle 1 none, triangle 2 shares two corners of triangle 0.
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 5.0f), OrlVec3(0.0f, 3.0f, 5.0f),
                                          OrlVec3(1.0f, 3.0f, 5.0f), OrlVec3(0.0f, 3.0f, 6.0f),
                                          OrlVec3(0.0f, 4.0f, 6.0f), OrlVec3(1.0f, 3.0f, 6.0f),
                                          OrlVec3(0.5f, 1.0f, 5.5f)};
    // The course has radius 1, so the clearance reaches 1.25 from the axis. Corner 0 at distance
    // 0.5 and corner 6 at about 1.12 are inside; those at 3 and more are outside.
    TileSkinOf(Mesh(vPoints, {0, 1, 2, 3, 4, 5, 0, 2, 6}), StraightCourse(0.0f, 10.0f, 5));
    const CSkin& cTile = m_pNode->m_cTileSkin;
    // Corners 0, 1, 2 and 6 are copied. Corners 3, 4 and 5 belong to the dropped triangle alone,
    // so they are left out and the y of 4 does not reach the extents below.
    ASSERT_EQ(cTile.GetNumVertices(), 4u);
    ASSERT_EQ(cTile.GetNumIndices(), 6u);
    // New numbers are given in order of first use: source corners 0, 1, 2 and 6 become 0, 1, 2 and
    // 3, and the third triangle's {0, 2, 6} turns into {0, 2, 3}.
    const unsigned int auiExpected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(cTile.GetIndices()[i], auiExpected[i]) << i;
    }
    EXPECT_EQ(cTile.GetVertices()[1].m_vecPosition, vPoints[1]);
    EXPECT_EQ(cTile.GetVertices()[3].m_vecPosition, vPoints[6]);
    EXPECT_EQ(cTile.GetVertices()[0].m_fPositionW, 1.0f);
    EXPECT_EQ(cTile.GetVertices()[0].m_fLodValue, 1.0f);
    // The extents are the tile's box.
    EXPECT_EQ(m_pNode->GetExtents().m_vecMax.y, 3.0f);
    EXPECT_EQ(m_pNode->GetExtents().m_vecMin.z, 5.0f);
}

// Three corners given as fractions of a turn round the course, and whether their triangle is
// expected to be doubled.
struct SSeamCase
{
    float afTurns[3];
    bool bSeam;
};

class ConversionSeam : public ConversionFrame, public testing::WithParamInterface<SSeamCase>
{
};

TEST_P(ConversionSeam, TriangleAcrossTheWrapOfUIsDoubledAndItsOwnEntryDegenerate)
{
    const SSeamCase& sCase = GetParam();
    std::vector<OrlVec3> vPoints;
    for (float fTurn : sCase.afTurns)
    {
        // Radius 1 at half the course's height puts each corner inside the clearance, so whether
        // the triangle is kept is never in question, just whether it is split.
        vPoints.push_back(AtTurn(fTurn, 1.0f, 5.0f));
    }
    TileSkinOf(Mesh(vPoints, {0, 1, 2}), StraightCourse(0.0f, 10.0f, 5));
    const CSkin& cTile = m_pNode->m_cTileSkin;
    // For a seam triangle these three entries all point at vertex 0, so the values are compared in
    // the branch without a seam alone.
    const std::vector<float> vOwn = Us(cTile, 0, 3);
    if (!sCase.bSeam)
    {
        ASSERT_EQ(cTile.GetNumIndices(), 3u);
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(vOwn[static_cast<std::size_t>(j)], sCase.afTurns[j], 1e-5f);
        }
        return;
    }
    // Three triangles: the emptied entry in the old place, then the high copy, then the low copy.
    ASSERT_EQ(cTile.GetNumIndices(), 9u);
    EXPECT_EQ(cTile.GetIndices()[0], 0u);
    EXPECT_EQ(cTile.GetIndices()[1], 0u);
    EXPECT_EQ(cTile.GetIndices()[2], 0u);
    const std::vector<float> vHigh = Us(cTile, 3, 3);
    const std::vector<float> vLow = Us(cTile, 6, 3);
    for (int j = 0; j < 3; ++j)
    {
        const float u = sCase.afTurns[j];
        // The high copy lifts corners below 0.667 by one turn and the low copy drops corners above
        // 0.333 by one. Turns of 0.2, 0.7 and 0.45 give 1.2, 0.7 and 1.45 in the high copy and
        // 0.2, -0.3 and -0.55 in the low one.
        EXPECT_NEAR(vHigh[static_cast<std::size_t>(j)], u < 0.667f ? u + 1.0f : u, 1e-5f) << j;
        EXPECT_NEAR(vLow[static_cast<std::size_t>(j)], u > 0.333f ? u - 1.0f : u, 1e-5f) << j;
    }
    // U is stored per vertex, so the copies can share no corners with each other or with the three
    // first copied: 3 + 3 + 3.
    EXPECT_EQ(cTile.GetNumVertices(), 9u);
}

// A triangle whose corners lie on both sides of the wrap (one below 0.33, one above 0.667) is doubled;
// the thresholds decide, so a corner at 0.7 (above 0.667) counts as next to the wrap and one at 0.65 not.
INSTANTIATE_TEST_SUITE_P(Turns, ConversionSeam,
                         testing::Values(SSeamCase{{0.05f, 0.1f, 0.95f}, true},
                                         SSeamCase{{0.2f, 0.65f, 0.6f}, false},
                                         SSeamCase{{0.2f, 0.7f, 0.45f}, true},
                                         SSeamCase{{0.4f, 0.5f, 0.7f}, false}));

TEST_F(ConversionFrame, EqualHeightsNormaliseToOneHalfAndGiveEvenDeviations)
{
    // Every corner at distance 1 from the axis; no half-diameters, so no localisation.
    const std::vector<OrlVec3> vPoints = {OrlVec3(-1.0f, 0.0f, 2.0f), OrlVec3(0.0f, 1.0f, 2.0f),
                                          OrlVec3(0.0f, 1.0f, 8.0f), OrlVec3(-1.0f, 0.0f, 8.0f)};
    TileSkinOf(Mesh(vPoints, {0, 1, 2, 0, 2, 3}), StraightCourse(0.0f, 10.0f, 5));
    ASSERT_EQ(m_pNode->m_vTileDeviations.size(), 10u);
    for (float w : m_pNode->m_vTileDeviations)
    {
        // With equal heights the range from lowest to highest is zero, so scaling by it would
        // divide by zero. One half is the answer for that case.
        EXPECT_EQ(w, 0.5f);
    }
    // TileSkinOf runs ComputeTileSkin alone, so the heights are brought into 0 to 1 by this
    // separate call. After a whole frame pass they are already in that range.
    m_pNode->FixHeightsForDisplacement();
    const CSkin& cTile = m_pNode->m_cTileSkin;
    ASSERT_EQ(cTile.GetNumVertices(), 4u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(C::TileHeight(cTile.GetExtras()[i]), 0.5f);
    }
    EXPECT_FLOAT_EQ(m_pNode->m_fMeanRadius, 1.0f);
    // Exactly zero, since every corner lies at the same distance of 1 from the axis.
    EXPECT_EQ(m_pNode->m_fRadiusSpread, 0.0f);
}

TEST_F(ConversionFrame, HeightsSpreadOverZeroToOneAndRowsFollowV)
{
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 1.0f), OrlVec3(0.2f, 1.0f, 1.0f),
                                          OrlVec3(0.2f, 0.5f, 9.0f)};
    TileSkinOf(Mesh(vPoints, {0, 1, 2}), StraightCourse(0.0f, 10.0f, 5));
    m_pNode->FixHeightsForDisplacement();
    const CSkinVertexExtra* pExtras = m_pNode->m_cTileSkin.GetExtras();
    // The corner nearest the axis, at 0.5, maps to 0 and the farthest, at about 1.02, maps to 1.
    EXPECT_EQ(C::TileHeight(pExtras[0]), 0.0f);
    EXPECT_EQ(C::TileHeight(pExtras[1]), 1.0f);
    // V is the height over the course's length: 1 of 10 gives 0.1 and 9 of 10 gives 0.9.
    EXPECT_NEAR(C::TileV(pExtras[0]), 0.1f, 1e-5f);
    EXPECT_NEAR(C::TileV(pExtras[2]), 0.9f, 1e-5f);
}

TEST_F(ConversionFrame, CornerWithinTheSpanButNearNoSegmentIsMappedToTheNearestOne)
{
    // The second and third corners lie between the planes but far outside the clearance of every
    // segment: they still get a line of length, so finite U, V and height.
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 5.0f), OrlVec3(0.0f, 4.0f, 5.0f),
                                          OrlVec3(-4.0f, 0.0f, 5.5f)};
    // Corner 0, at 0.5 from the axis, is what keeps the triangle; the other two are 4 away and are
    // copied along with it.
    TileSkinOf(Mesh(vPoints, {0, 1, 2}), StraightCourse(0.0f, 10.0f, 5));
    const CSkin& cTile = m_pNode->m_cTileSkin;
    ASSERT_EQ(cTile.GetNumVertices(), 3u);
    // The corner on +Y is a quarter turn round and the one on -X half a turn. The latter's z of
    // 5.5 on a course 10 long gives the V of 0.55.
    EXPECT_NEAR(C::TileU(cTile.GetExtras()[1]), 0.25f, 1e-5f);
    EXPECT_NEAR(C::TileU(cTile.GetExtras()[2]), 0.5f, 1e-5f);
    EXPECT_NEAR(C::TileV(cTile.GetExtras()[2]), 0.55f, 1e-5f);
    // The radius range covers corners outside the clearance too, so one far corner of a kept
    // triangle widens it to 4.
    EXPECT_NEAR(m_pNode->m_fTileRadiusMax, 4.0f, 1e-5f);
    EXPECT_NEAR(m_pNode->m_fTileRadiusMin, 0.5f, 1e-5f);
}

// --- Bad input ---------------------------------------------------------------------------------------------

TEST_F(ConversionFrame, FarAndNotANumberCornersGiveABoundedSkinWithoutAHang)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // A V of about 10^30 (a corner 10^31 beyond the end of a course 10 long) and a corner that is not a
    // number, each in a triangle kept by its other corners.
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 5.0f), OrlVec3(-0.2f, 0.5f, 5.0f),
                                          OrlVec3(0.0f, 0.5f, 1e31f), OrlVec3(fNaN, 0.0f, 5.0f),
                                          OrlVec3(-0.1f, 0.9f, 4.0f)};
    TileSkinOf(Mesh(vPoints, {0, 1, 2, 0, 3, 4}), StraightCourse(0.0f, 10.0f, 5));
    const CSkin& cTile = m_pNode->m_cTileSkin;
    // The two bad corners are copied like the others; neither they nor their triangles are
    // filtered out.
    ASSERT_EQ(cTile.GetNumVertices(), 5u);
    // V is passed on without a clamp: 10^31 over a length of 10 is about 10^30. Code that walks
    // rows by V has to cope with such a value.
    EXPECT_GT(C::TileV(cTile.GetExtras()[2]), 1e29f);
    // Comparisons with a value that is not a number are false, so a careless minimum or maximum
    // could take it over. The range must come from the finite corners.
    EXPECT_TRUE(std::isfinite(m_pNode->m_fTileHeightMin));
    EXPECT_TRUE(std::isfinite(m_pNode->m_fTileHeightMax));
    ASSERT_EQ(m_pNode->m_vTileDeviations.size(), 10u);
    for (float w : m_pNode->m_vTileDeviations)
    {
        EXPECT_TRUE(std::isfinite(w));
    }
}

TEST_F(ConversionFrame, TriangleNamingAVertexPastTheMeshIsLeftOut)
{
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 5.0f), OrlVec3(-0.2f, 0.5f, 5.0f),
                                          OrlVec3(-0.1f, 0.6f, 6.0f)};
    // The mesh has three vertices, so index 99 rules out the first triangle even though its
    // corners 0 and 1 are inside the clearance. The second one is kept as usual.
    TileSkinOf(Mesh(vPoints, {0, 1, 99, 0, 1, 2}), StraightCourse(0.0f, 10.0f, 5));
    EXPECT_EQ(m_pNode->m_cTileSkin.GetNumIndices(), 3u);
    EXPECT_EQ(m_pNode->m_cTileSkin.GetNumVertices(), 3u);
}

TEST_F(ConversionFrame, TilingCourseOfNoLengthGivesNoSkinAndAMessage)
{
    C& cNode = AddConverter();
    // With both ends of the region at the same point, the course between them has no length.
    cNode.m_vecRegionTop = cNode.m_vecRegionBottom;
    cNode.ComputeFrame();
    EXPECT_TRUE(cNode.m_bTileFailed);
    EXPECT_EQ(Count(c_nMessageTileCourse), 1);
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);
    // The default blend source would give a top blend, but without a tile course no blend section
    // is built either.
    EXPECT_EQ(cNode.m_cVBlendSkin.GetNumVertices(), 0u);
    // The blend setup over a course of one sample gives length ratios of 0, not a division by 0.
    cNode.m_vSamples.resize(1);
    // The custom point asks for both the top and the bottom blend, so both ratios go through the
    // division by the course's length.
    cNode.m_eBlendSource = C::BLEND_CUSTOM_POINT;
    cNode.ComputeVBlendSetup(m_pSource);
    EXPECT_EQ(cNode.m_asBlendData[0].m_fLengthRatio, 0.0f);
    EXPECT_EQ(cNode.m_asBlendData[1].m_fLengthRatio, 0.0f);
}

// --- Blends --------------------------------------------------------------------------------------------------

TEST_F(ConversionFrame, BlendSourceChoosesTheBlendCourses)
{
    C& cNode = AddConverter();
    struct SCase
    {
        int nSource;
        bool bTop;
        bool bBottom;
    };
    // One node goes through all four sources in turn, so each pass also has to take back the
    // blends of the one before: after the first case the top blend must become invalid again.
    for (const SCase& sCase :
         {SCase{C::BLEND_FROM_BELOW, true, false}, SCase{C::BLEND_FROM_ABOVE, false, true},
          SCase{C::BLEND_CUSTOM_POINT, true, true}, SCase{C::BLEND_DISABLED, false, false}})
    {
        Set(cNode, C::REC_BLEND_SOURCE, sCase.nSource);
        cNode.ComputeFrame();
        ASSERT_TRUE(cNode.m_bValidPosition.load()) << sCase.nSource;
        EXPECT_EQ(cNode.m_asBlendData[0].m_bValid, sCase.bTop) << sCase.nSource;
        EXPECT_EQ(cNode.m_asBlendData[1].m_bValid, sCase.bBottom) << sCase.nSource;
        // The third entry is filled by none of the four sources.
        EXPECT_FALSE(cNode.m_asBlendData[2].m_bValid);
        EXPECT_EQ(cNode.m_cVBlendSkin.GetNumIndices() > 0, sCase.bTop || sCase.bBottom) << sCase.nSource;
        if (sCase.bTop)
        {
            const C::SBlendData& sTop = cNode.m_asBlendData[0];
            EXPECT_TRUE(sTop.m_bFlipU && sTop.m_bFlipV);
            // The top blend is valid from below as well as from a custom point; this flag tells
            // the two apart.
            EXPECT_EQ(sTop.m_bFromCustomPoint, sCase.nSource == C::BLEND_CUSTOM_POINT);
            // Only the top blend's vertices carry the mirrored section flag.
            if (sCase.nSource == C::BLEND_FROM_BELOW)
            {
                // From below, the skin consists of the top section alone, so the flag can be
                // expected on all of its vertices.
                const CSkin& cBlend = cNode.m_cVBlendSkin;
                ASSERT_GT(cBlend.GetNumVertices(), 0u);
                for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
                {
                    EXPECT_EQ(cBlend.GetVertices()[i].m_sWindData.m_afData[2], 1.0f);
                }
            }
            ASSERT_GE(sTop.m_vSamples.size(), 2u);
            // From below it runs away from T, down the tube.
            if (sCase.nSource == C::BLEND_FROM_BELOW)
            {
                EXPECT_LT(sTop.m_vSamples.back().m_vPos.z, sTop.m_vSamples.front().m_vPos.z);
            }
        }
        if (sCase.bBottom && sCase.nSource == C::BLEND_FROM_ABOVE)
        {
            const C::SBlendData& sBottom = cNode.m_asBlendData[1];
            ASSERT_GE(sBottom.m_vSamples.size(), 2u);
            // From above, the bottom blend has to end higher than the last sample of the tile
            // course.
            EXPECT_GT(sBottom.m_vSamples.back().m_vPos.z, cNode.m_vSamples.back().m_vPos.z);
        }
        // Every v-blend vertex: wind float 1 at most 0.95, the section flag 0 or 1, the flat frame.
        const CSkin& cBlend = cNode.m_cVBlendSkin;
        for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
        {
            const float* pWind = cBlend.GetVertices()[i].m_sWindData.m_afData;
            EXPECT_LE(pWind[1], 0.95f);
            EXPECT_TRUE(pWind[2] == 0.0f || pWind[2] == 1.0f);
            EXPECT_EQ(cBlend.GetVertices()[i].m_vecBinormal, OrlVec3(0.0f, -1.0f, 0.0f));
        }
    }
}

// One way to make a blend course fail: the source that asks for the blend, the range record to
// overstretch, the message expected, and the blend's index in m_asBlendData (0 top, 1 bottom).
struct SFailingCourse
{
    int nBlendSource;
    int nRangeRecord;
    int nMessage;
    int nBlend;
};

class ConversionFailingBlend : public ConversionFrame, public testing::WithParamInterface<SFailingCourse>
{
};

TEST_P(ConversionFailingBlend, BlendWhoseCourseFailsReportsItsMessageAndStaysValid)
{
    const SFailingCourse& sCase = GetParam();
    C& cNode = AddConverter();
    Set(cNode, C::REC_BLEND_SOURCE, sCase.nBlendSource);
    // Fifty radii leave the tube through its cap, below B or above T.
    Set(cNode, sCase.nRangeRecord, 50.0f);
    cNode.ComputeFrame();
    EXPECT_EQ(Count(sCase.nMessage), 1);
    // Nothing else is reported, so a failed blend does not set off follow-up messages.
    EXPECT_EQ(Reports().size(), 1u);
    // Valid means that the blend is asked for and failed that its course was not found, so both
    // can be true at once. Code that uses a blend has to look at both flags.
    EXPECT_TRUE(cNode.m_asBlendData[sCase.nBlend].m_bValid);
    EXPECT_TRUE(cNode.m_asBlendData[sCase.nBlend].m_bFailed);
    // A failed blend does not cost the tile its skin.
    EXPECT_GT(cNode.m_cTileSkin.GetNumIndices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Blends, ConversionFailingBlend,
                         testing::Values(SFailingCourse{C::BLEND_FROM_BELOW, C::REC_TOP_BLEND_RANGE,
                                                        c_nMessageTopBlend, 0},
                                         SFailingCourse{C::BLEND_FROM_ABOVE, C::REC_BOTTOM_BLEND_RANGE,
                                                        c_nMessageBottomBlend, 1}));

TEST_F(ConversionFrame, AspectRatioCourseThatCannotBeFoundReportsElevenAndBuildsNoSkin)
{
    C& cNode = AddConverter();
    // A tile of aspect 0.1 round a tube of radius 1 needs a course about 63 long; the tube is 20 long.
    Set(cNode, C::REC_MODE, 1);
    // The course length needed is the circumference over the aspect: 6.28 / 0.1 is about 62.8.
    Set(cNode, C::REC_ASPECT_RATIO, 0.1f);
    cNode.ComputeFrame();
    EXPECT_EQ(Count(c_nMessageAspectCourse), 1);
    EXPECT_TRUE(cNode.m_bTileFailed);
    EXPECT_EQ(cNode.m_cTileSkin.GetNumVertices(), 0u);

    // An aspect that fits gives a course of about the circumference over the aspect.
    ClearReports();
    Set(cNode, C::REC_ASPECT_RATIO, 1.0f);
    cNode.ComputeFrame();
    // The flag left by the failed pass is cleared by the next one that works.
    EXPECT_FALSE(cNode.m_bTileFailed);
    ASSERT_GE(cNode.m_vSamples.size(), 2u);
    // At aspect 1 the course is as long as the circumference. The measured m_fTileRadius is used
    // and not the tube's nominal 1, and half a unit is allowed for the search.
    EXPECT_NEAR(cNode.m_vSamples.back().m_fLength, 6.2831855f * cNode.m_fTileRadius, 0.5f);
}

TEST_F(ConversionFrame, StretchIsClampedAndScalesTheBlendAlongCoordinate)
{
    C& cNode = AddConverter();
    Set(cNode, C::REC_BLEND_SOURCE, static_cast<int>(C::BLEND_FROM_ABOVE));
    // 1.5 is clamped to 1, so both values must give the same results.
    for (float fStretch : {1.5f, 1.0f})
    {
        Set(cNode, C::REC_BOTTOM_STRETCH, fStretch);
        cNode.ComputeFrame();
        EXPECT_EQ(cNode.m_asBlendData[1].m_fStretch, 1.0f);
        const CSkin& cBlend = cNode.m_cVBlendSkin;
        ASSERT_GT(cBlend.GetNumVertices(), 0u);
        for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
        {
            // At full stretch the along coordinate shrinks to 0 on every vertex, whatever its
            // place on the blend.
            EXPECT_EQ(cBlend.GetVertices()[i].m_sWindData.m_afData[1], 0.0f);
            // From above there is a bottom section alone, so no vertex carries the mirrored flag.
            EXPECT_EQ(cBlend.GetVertices()[i].m_sWindData.m_afData[2], 0.0f);
        }
    }
    // The lower end of the clamp: a negative stretch becomes 0.
    Set(cNode, C::REC_BOTTOM_STRETCH, -0.5f);
    cNode.ComputeFrame();
    EXPECT_EQ(cNode.m_asBlendData[1].m_fStretch, 0.0f);
}

TEST_F(ConversionFrame, BlendSectionOfACourseReachingNoTriangleAppendsNothingAndEmptiesTheExtents)
{
    C& cNode = AddConverter();
    // Set by hand so that the last check can show that an empty section leaves the flag as it was.
    cNode.m_bValidPosition.store(true);
    C::SBlendData sBlend;
    // The tube ends at z = 20, so a course from 100 to 110 has none of its triangles within the
    // clearance.
    sBlend.m_vSamples = StraightCourse(100.0f, 110.0f, 2);
    std::vector<CSkinVertex> vVertices;
    std::vector<CSkinVertexExtra> vExtras;
    std::vector<unsigned int> vIndices;
    cNode.ComputeVBlendSkinSectionFromSamples(m_pSource, sBlend, vVertices, vExtras, vIndices);
    EXPECT_TRUE(vVertices.empty());
    EXPECT_TRUE(vIndices.empty());
    // With no vertex to take in, the extents are left invalid; a caller has to test IsValid()
    // before using them.
    EXPECT_FALSE(cNode.GetExtents().IsValid());
    EXPECT_TRUE(cNode.m_bValidPosition.load());
}

TEST_F(ConversionFrame, BottomBlendSeamTriangleIsDoubledBeforeRepeatAndShift)
{
    C& cNode = AddConverter();
    std::vector<OrlVec3> vPoints;
    // Corners at 0.1 and 0.9 lie on both sides of the wrap, so this triangle has to be doubled.
    for (float fTurn : {0.1f, 0.2f, 0.9f})
    {
        vPoints.push_back(AtTurn(fTurn, 1.0f, 5.0f));
    }
    m_pSource->SetTube(Mesh(vPoints, {0, 1, 2}));
    cNode.m_bValidPosition.store(true);
    C::SBlendData sBlend;
    sBlend.m_vSamples = StraightCourse(0.0f, 10.0f, 5);
    sBlend.m_fRepeat = 2.0f;
    sBlend.m_fShift = 0.25f;
    sBlend.m_fLengthRatio = 0.5f;
    // Two vertices stand in for an earlier section, while the extras start out empty. Afterwards
    // both lists must have the same length, as one index serves for a vertex and its extra.
    std::vector<CSkinVertex> vVertices(2);
    std::vector<CSkinVertexExtra> vExtras;
    std::vector<unsigned int> vIndices;
    cNode.ComputeVBlendSkinSectionFromSamples(m_pSource, sBlend, vVertices, vExtras, vIndices);
    ASSERT_EQ(vIndices.size(), 9u);
    ASSERT_EQ(vVertices.size(), 2u + 9u);
    ASSERT_EQ(vExtras.size(), vVertices.size());
    // Offset by the two vertices the lists held before.
    EXPECT_EQ(vIndices[0], 2u);
    // The triangle's own three corners take 2 to 4, so the high copy starts at 5.
    EXPECT_EQ(vIndices[3], 5u);
    // The high copy adds a turn to 0.1 and 0.2 and leaves 0.9; the low copy takes a turn off 0.9
    // and leaves the others.
    const float afHigh[3] = {1.1f, 1.2f, 0.9f};
    const float afLow[3] = {0.1f, 0.2f, -0.1f};
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_NEAR(C::TileU(vExtras[vIndices[3 + j]]), afHigh[j], 1e-5f);
        EXPECT_NEAR(C::TileU(vExtras[vIndices[6 + j]]), afLow[j], 1e-5f);
        // The extras keep the plain U, while the wind data holds U * repeat + shift: 1.1 gives
        // 2.45 and 0.9 gives 2.05. Doubling has to come first, because its thresholds and its
        // shift of 1 are meant for whole turns, and a turn is 2 wide after the repeat.
        EXPECT_NEAR(vVertices[vIndices[3 + j]].m_sWindData.m_afData[0], afHigh[j] * 2.0f + 0.25f, 1e-5f);
        // V is scaled by the length ratio: z = 5 on a course 10 long is 0.5, times 0.5 gives 0.25.
        EXPECT_NEAR(C::TileV(vExtras[vIndices[3 + j]]), 0.25f, 1e-5f);
    }
}

// --- Export --------------------------------------------------------------------------------------------------

TEST_F(ConversionFrame, ExportChunkOnlyWhileMapsAreExported)
{
    C& cNode = AddConverter();
    // Blends are switched off first, so the first export is of the tile alone.
    Set(cNode, C::REC_BLEND_SOURCE, static_cast<int>(C::BLEND_DISABLED));
    cNode.ComputeFrame();
    ASSERT_EQ(cNode.m_cVBlendSkin.GetNumIndices(), 0u);
    CTreeGeometry cGeometry;
    cNode.GatherExportData(cGeometry);
    EXPECT_TRUE(cGeometry.GetChunks().empty());

    cNode.m_bExportingMaps = true;
    // The same geometry is filled again, so a count of one also confirms that the earlier call
    // added nothing.
    cNode.GatherExportData(cGeometry);
    ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
    const STreeGeometryChunk& sChunk = cGeometry.GetChunks().front();
    // The chunk points at the node's own skin and holds no copy, so the node has to outlive the
    // geometry, and a later frame pass changes what the chunk shows.
    EXPECT_EQ(sChunk.m_pSkin, &cNode.m_cTileSkin);
    EXPECT_EQ(sChunk.m_nMaterial, m_pSource->m_nMaterial);
    // Without blend triangles the chunk names neither a blend material (-1) nor a blend skin.
    EXPECT_EQ(sChunk.m_nBlendMaterial, -1);
    EXPECT_EQ(sChunk.m_pBlendSkin, nullptr);
    EXPECT_EQ(sChunk.m_eGeometryType, GEOMETRY_BRANCHES);

    Set(cNode, C::REC_BLEND_SOURCE, static_cast<int>(C::BLEND_FROM_BELOW));
    cNode.ComputeFrame();
    ASSERT_GT(cNode.m_cVBlendSkin.GetNumIndices(), 0u);
    // A fresh geometry, since the first one still holds the chunk gathered above.
    CTreeGeometry cWithBlend;
    cNode.GatherExportData(cWithBlend);
    // The geometry splits the blend part off into a chunk of its own.
    bool bBlendChunk = false;
    for (const STreeGeometryChunk& s : cWithBlend.GetChunks())
    {
        // The blend chunk is recognised by the address of the node's v-blend skin and uses the
        // source's material, as the tile chunk does.
        if (s.m_pSkin == &cNode.m_cVBlendSkin)
        {
            bBlendChunk = true;
            EXPECT_EQ(s.m_nMaterial, m_pSource->m_nMaterial);
        }
    }
    EXPECT_TRUE(bBlendChunk);
    // The tile chunk comes first and the split-off blend part after it.
    EXPECT_EQ(cWithBlend.GetChunks().front().m_pSkin, &cNode.m_cTileSkin);
}

// --- The course grid -----------------------------------------------------------------------------------------

TEST(ConversionCourseGrid, AnswersEqualThePlainScanBitForBit)
{
    // A bent course with uneven radii, and points around and beyond it.
    SampleVector vCourse(12);
    // The smallest and largest radii are filled in here, unlike in StraightCourse, so the
    // comparison also covers the part of the mapping that depends on them.
    for (std::size_t i = 0; i < vCourse.size(); ++i)
    {
        const float t = static_cast<float>(i);
        vCourse[i].m_vPos = OrlVec3(2.0f * std::sin(t * 0.4f), 0.5f * t, 1.5f * t);
        vCourse[i].m_fRadius = 0.6f + 0.1f * static_cast<float>(i % 3);
        vCourse[i].m_fMinRadius = 0.3f;
        vCourse[i].m_fMaxRadius = 0.9f + 0.05f * t;
    }
    C::OrientSamples(vCourse, false);
    // A fixed seed, so the index i printed with a failure leads to the same point in the next run.
    std::mt19937 cRandom(20261219u);
    // The ranges reach past the course on each side: x within 2 of the axis, y from 0 to 5.5 and z
    // from 0 to 16.5. Points beside, below and above it are therefore all drawn.
    std::uniform_real_distribution<float> cX(-4.0f, 4.0f);
    std::uniform_real_distribution<float> cY(-3.0f, 9.0f);
    std::uniform_real_distribution<float> cZ(-4.0f, 21.0f);
    for (float fClearance : {1.25f, 0.5f, 3.0f, 0.0f})
    {
        // The grid is built for one course and one clearance. Queries have to pass the same two,
        // so each clearance gets a grid of its own.
        const CConversionCourseGrid cGrid(vCourse, fClearance);
        int nInside = 0;
        for (int i = 0; i < 20000; ++i)
        {
            const OrlVec3 p(cX(cRandom), cY(cRandom), cZ(cRandom));
            const bool bPlain = C::InsideClearance(p, fClearance, vCourse);
            ASSERT_EQ(C::InsideClearance(p, fClearance, vCourse, cGrid), bPlain) << i;
            nInside += bPlain ? 1 : 0;
            OrlLine aLine[2];
            // Both sides start from the same values, so an output that neither call writes still
            // compares equal, while one written by a single side shows up.
            float afV[2] = {0.0f, 0.0f};
            OrlMatrix3 aBasis[2] = {OrlMatrix3(true), OrlMatrix3(true)};
            float afMin[2] = {0.0f, 0.0f};
            float afMax[2] = {0.0f, 0.0f};
            C::ComputeMappingBasis(p, fClearance, vCourse, aLine[0], afV[0], aBasis[0], &afMin[0], &afMax[0]);
            // The same call with the grid as its last argument; without it, as above, the course
            // is scanned plainly.
            C::ComputeMappingBasis(p, fClearance, vCourse, aLine[1], afV[1], aBasis[1], &afMin[1], &afMax[1],
                                   &cGrid);
            // Bits are compared because == would treat 0 and -0 as equal and a value that is not a
            // number as unequal to itself.
            ASSERT_EQ(std::memcmp(&afV[0], &afV[1], sizeof(float)), 0) << i;
            ASSERT_EQ(std::memcmp(&aLine[0], &aLine[1], sizeof(OrlLine)), 0) << i;
            ASSERT_EQ(std::memcmp(&aBasis[0], &aBasis[1], sizeof(OrlMatrix3)), 0) << i;
            ASSERT_EQ(std::memcmp(&afMin[0], &afMin[1], sizeof(float)), 0) << i;
            ASSERT_EQ(std::memcmp(&afMax[0], &afMax[1], sizeof(float)), 0) << i;
        }
        if (fClearance > 0.0f)
        {
            // Equal answers mean little if nearly all points are outside, so a minimum of hits is
            // asked for. A clearance of 0 is left out, as it need not contain any point.
            EXPECT_GT(nInside, 20) << fClearance;
        }
    }
    // Points that are not numbers are inside nothing, as in the plain scan.
    const CConversionCourseGrid cGrid(vCourse, 1.25f);
    // One bad coordinate is enough. Converting such a value to an integer is undefined in C++, so
    // a grid cannot look up its cell as it would for an ordinary point.
    const OrlVec3 vecNaN(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f);
    EXPECT_FALSE(C::InsideClearance(vecNaN, 1.25f, vCourse, cGrid));
}
} // namespace
