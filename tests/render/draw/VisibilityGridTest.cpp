// The visibility grid's stages without OpenGL: the lookup settings and box, the views, the depth image
// stages, the cell evaluation with its logistic visibility, smoothing, trilinear sampling, the per-vertex
// occlusion with its two-sided rule and the visibility summary of skins; and that each stage gives the
// same bits on 1 and 16 threads.
#include "render/draw/VisibilityGrid.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeBuffer.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace VisibilityGrid;

// A 2 x 2 x 2 lookup over the unit cube whose cell x + 2 (y + 2 z) holds the visibility given.
std::vector<OrlVec4> CubeLookup(const float afVisibility[8])
{
    // The direction part is +Z in all eight cells, so interpolating between them leaves it
    // unchanged and a test can attribute differences to the visibility in w alone.
    std::vector<OrlVec4> vLookup;
    for (int i = 0; i < 8; ++i)
        vLookup.emplace_back(0.0f, 0.0f, 1.0f, afVisibility[i]);
    return vLookup;
}

SBox UnitBox()
{
    // The minimum corner is not set here. The tests rely on SBox starting it at the origin, which
    // puts the corners of the box at the coordinates 0 and 1 that they sample.
    SBox sBox;
    sBox.m_vecSize = OrlVec3(1.0f, 1.0f, 1.0f);
    sBox.m_vecCentre = OrlVec3(0.5f, 0.5f, 0.5f);
    sBox.m_fDiagonal = std::sqrt(3.0f);
    return sBox;
}

CSkinVertex VertexAt(const OrlVec3& vecPosition, const OrlVec3& vecNormal)
{
    CSkinVertex sVertex;
    // The defaults go in first, so that the position and normal written afterwards are the ones
    // that remain.
    CSkinVertex::SetDefaultValues(&sVertex);
    sVertex.m_vecPosition = vecPosition;
    sVertex.m_vecNormal = vecNormal;
    return sVertex;
}

// A render buffer holding one triangle whose vertices have the normals given.
void FillBuffer(CTreeBuffer& cBuffer, CSkin& cSkin, const std::vector<OrlVec3>& vPositions,
                const std::vector<OrlVec3>& vNormals)
{
    // The index list is fixed at 0, 1, 2, so a caller must pass at least three positions, and at
    // least as many normals as positions. The buffer is given the skin's address, so the skin
    // should outlive the buffer.
    std::vector<CSkinVertex> vVertices;
    for (std::size_t i = 0; i < vPositions.size(); ++i)
        vVertices.push_back(VertexAt(vPositions[i], vNormals[i]));
    cSkin.AddTriangles(vVertices, {0, 1, 2});
    cBuffer.Add(&cSkin, 0, false);
}

// Compares the stored bytes, which is stricter than comparing floats: 0.0 and -0.0 count as
// different, while identical NaN patterns count as equal. The size test comes first so that memcmp
// cannot read past the shorter vector. T must be a plain type without padding, as padding bytes
// would be compared too.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}
} // namespace

TEST(VisibilityGrid, SettingsFollowTheTypeAndUnknownTypesCountAsLow)
{
    struct SCase
    {
        int m_eType, m_nResolution, m_nTile, m_nSmoothing;
        bool m_bRings;
    };
    // Types 5 and -1 lie just outside the range 0 to 4 and must give the same settings as type 1.
    // Of the types listed, 0 alone asks for rings.
    for (const SCase& c : {SCase{0, 32, 64, 1, true}, SCase{1, 32, 64, 1, false}, SCase{2, 64, 64, 1, false},
                           SCase{3, 128, 128, 2, false}, SCase{4, 256, 256, 3, false},
                           SCase{5, 32, 64, 1, false}, SCase{-1, 32, 64, 1, false}})
    {
        const SSettings s = SettingsOf(c.m_eType);
        EXPECT_EQ(s.m_nResolution, c.m_nResolution) << c.m_eType;
        EXPECT_EQ(s.m_nTile, c.m_nTile) << c.m_eType;
        // The image is a square of 8 x 8 tiles, one for each of the 64 views, so a tile of 64
        // pixels gives a side of 512.
        EXPECT_EQ(s.m_nSide, 8 * c.m_nTile) << c.m_eType;
        EXPECT_EQ(s.m_nSmoothing, c.m_nSmoothing) << c.m_eType;
        EXPECT_EQ(s.m_bLodRings, c.m_bRings) << c.m_eType;
    }
}

TEST(VisibilityGrid, BoxGainsOneCellLayerAndEmptyOrPointBoxesAreDegenerate)
{
    // The layer on each side is the extent divided by the resolution. With 4 cells the extents 1,
    // 2 and 4 grow by 0.25, 0.5 and 1 per side, so z starts at -1 and measures 4 + 2 * 1 = 6. Both
    // sides grow equally, which leaves the centre where it was.
    const SBox sBox = MakeBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 2.0f, 4.0f)), 4);
    EXPECT_FLOAT_EQ(sBox.m_vecMin.x, -0.25f);
    EXPECT_FLOAT_EQ(sBox.m_vecMin.y, -0.5f);
    EXPECT_FLOAT_EQ(sBox.m_vecMin.z, -1.0f);
    EXPECT_FLOAT_EQ(sBox.m_vecSize.z, 6.0f);
    EXPECT_FLOAT_EQ(sBox.m_vecCentre.y, 1.0f);
    EXPECT_FALSE(sBox.IsDegenerate());

    EXPECT_TRUE(MakeBox(OrlBox3(), 32).IsDegenerate());
    const OrlVec3 vecPoint(3.0f, 3.0f, 3.0f);
    EXPECT_TRUE(MakeBox(OrlBox3(vecPoint, vecPoint), 32).IsDegenerate());
    // A box inverted on a single axis, here x from 1 down to 0, is enough to count as degenerate.
    EXPECT_TRUE(MakeBox(OrlBox3(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 1.0f)), 32).IsDegenerate());
}

TEST(VisibilityGrid, EveryViewLooksAtTheCentreAndHoldsTheWholeBox)
{
    const SBox sBox = MakeBox(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 5.0f)), 32);
    for (bool bRings : {false, true})
    {
        const std::vector<SVisibilityView> vViews = MakeViews(sBox, bRings);
        // A fatal assertion, because front() and back() below are undefined on an empty vector.
        ASSERT_EQ(vViews.size(), 64u);
        for (const SVisibilityView& sView : vViews)
        {
            const OrlVec3 vecToCentre = sBox.m_vecCentre - sView.m_vecViewpoint;
            // The dot product equals the full length of the vector to the centre when the
            // direction is of unit length and points exactly there; a tilted unit direction gives
            // less.
            EXPECT_NEAR(sView.m_vecDirection.Dot(vecToCentre), vecToCentre.Length(), 1e-3f);
            EXPECT_LT(sView.m_fNear, sView.m_fFar);
            for (int k = 0; k < 8; ++k)
            {
                // The three bits of k choose the lower or upper side in x, y and z, so k = 5 is
                // the corner with upper x, lower y and upper z. Since the box is convex, its eight
                // corners are enough to show that all of it fits.
                const OrlVec3 q(sBox.m_vecMin.x + ((k & 1) ? sBox.m_vecSize.x : 0.0f),
                                sBox.m_vecMin.y + ((k & 2) ? sBox.m_vecSize.y : 0.0f),
                                sBox.m_vecMin.z + ((k & 4) ? sBox.m_vecSize.z : 0.0f));
                const OrlVec3 c = sView.m_matViewProjection * q;
                for (int a = 0; a < 3; ++a)
                    EXPECT_LE(std::fabs(c[a]), 1.0001f);
            }
        }
        if (!bRings)
        {
            // The first view stands almost straight above the pivot, the last almost level with it.
            EXPECT_GT(vViews.front().m_vecViewpoint.z, sBox.m_vecMin.z + 1.2f * sBox.m_fDiagonal);
            EXPECT_NEAR(vViews.back().m_vecViewpoint.z, sBox.m_vecMin.z + sBox.m_fDiagonal / 4.0f,
                        0.02f * sBox.m_fDiagonal);
        }
    }
}

// The expected values fit 1 / (1 + exp(4 - 12 r)), where r is (seen + 1) / counted capped at 1, or
// 0 when no view sees the cell. For 10 of 33, r = 11 / 33 and the result is 0.5; for 10 of 11, r =
// 1 and the result is 1 / (1 + exp(-8)) = 0.99966.
TEST(VisibilityGrid, LogisticVisibilityOfSeenAndCountedViews)
{
    EXPECT_NEAR(Visibility(10, 33), 0.5f, 1e-5f);
    EXPECT_NEAR(Visibility(0, 20), 1.0f - 1.0f / (std::exp(-4.0f) + 1.0f), 1e-6f);
    EXPECT_NEAR(Visibility(0, 20), 0.018f, 0.001f);
    EXPECT_NEAR(Visibility(10, 11), 0.99966f, 1e-5f);
    // 21 / 20 would exceed 1, so the cap makes this equal to the case of 10 of 11.
    EXPECT_FLOAT_EQ(Visibility(20, 20), Visibility(10, 11));
    // With no counted view there is nothing to divide by, and the cell is taken as fully visible.
    EXPECT_FLOAT_EQ(Visibility(0, 0), 1.0f);
}

TEST(VisibilityGrid, LinearisingKeepsBackgroundAndGapsCloseOnlyBackground)
{
    std::vector<SVisibilityView> vViews(64);
    for (SVisibilityView& sView : vViews)
    {
        sView.m_fNear = 1.0f;
        sView.m_fFar = 3.0f;
    }
    // With a tile of one pixel, the 8 x 8 image holds one pixel for each of the 64 views.
    std::vector<float> vImage(8 * 8, 1.0f);
    vImage[0] = 0.0f;
    vImage[1] = 0.5f;
    Linearise(vImage, vViews, 1);
    // The expected values fit 2n / (f + n - d (f - n)) for depth d. With n = 1 and f = 3, depth 0
    // gives 2 / 4, depth 0.5 gives 2 / 3 and the background at 1 stays exactly 1, which the later
    // stages need to recognise it.
    EXPECT_FLOAT_EQ(vImage[0], 0.5f);
    EXPECT_FLOAT_EQ(vImage[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(vImage[2], 1.0f);

    // One geometry pixel in the middle of a 6 x 6 image, and a pixel at the background limit.
    std::vector<float> vGaps(36, 1.0f);
    vGaps[2 * 6 + 2] = 0.3f;
    vGaps[5 * 6 + 5] = 0.999f;
    CloseGaps(vGaps, 6);
    // Diagonal neighbours count: (1, 1) and (3, 3) touch the geometry pixel at (2, 2) by a corner
    // alone.
    EXPECT_FLOAT_EQ(vGaps[1 * 6 + 1], 0.3f);
    EXPECT_FLOAT_EQ(vGaps[3 * 6 + 3], 0.3f);
    EXPECT_FLOAT_EQ(vGaps[4 * 6 + 4], 0.999f);
    // The corner is two pixels from the geometry and must still be background. A pass that read
    // its own fresh results could spread a value further than one pixel, so this also pins down
    // that it works from the image as it was before the pass.
    EXPECT_FLOAT_EQ(vGaps[0], 1.0f);
    CloseGaps(vGaps, 6);
    // The second pass reaches the corner through (1, 1), which the first pass filled.
    EXPECT_FLOAT_EQ(vGaps[0], 0.3f);
    EXPECT_FLOAT_EQ(vGaps[5 * 6 + 5], 0.999f);
    // A pixel at the limit counts as geometry for its neighbours.
    EXPECT_FLOAT_EQ(vGaps[5 * 6 + 4], 0.999f);
}

TEST(VisibilityGrid, CellsThatNoViewSeesGeometryBehindAreVisibleWithoutDirection)
{
    const SBox sBox = MakeBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)), 4);
    const std::vector<SVisibilityView> vViews = MakeViews(sBox, false);
    // The side is 8 tiles of 8 pixels. An image of pure background needs no linearising, as that
    // stage leaves 1 unchanged.
    std::vector<float> vImage(static_cast<std::size_t>(64 * 64), 1.0f);
    std::vector<OrlVec4> vLookup;
    EvaluateCells(vImage, vViews, sBox, 4, 8, vLookup);
    // The vector went in empty, so the evaluation has to size it to 4 * 4 * 4 cells itself.
    ASSERT_EQ(vLookup.size(), 64u);
    for (const OrlVec4& v : vLookup)
    {
        EXPECT_FLOAT_EQ(v.w, 1.0f);
        EXPECT_FLOAT_EQ(OrlVec3(v.x, v.y, v.z).Length(), 0.0f);
    }

    // Geometry at every view's near plane (depth 0 everywhere): the inner cells lie behind it in every
    // view and no view sees them.
    std::fill(vImage.begin(), vImage.end(), 0.0f);
    // The evaluation expects linearised depths, so this must come between filling the image and
    // evaluating it.
    Linearise(vImage, vViews, 8);
    EvaluateCells(vImage, vViews, sBox, 4, 8, vLookup);
    for (int z = 1; z < 3; ++z)
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x)
                EXPECT_NEAR(vLookup[static_cast<std::size_t>(x + 4 * (y + 4 * z))].w, Visibility(0, 64),
                            1e-6f);
}

TEST(VisibilityGrid, SmoothingKeepsAUniformLookupAndPullsAnOutlierTowardsItsNeighbours)
{
    // The 27 cells form a 3 x 3 x 3 grid, most of them on its border. Keeping 0.8 there too means
    // that neighbours outside the grid must not pull the result down.
    std::vector<OrlVec4> vLookup(27, OrlVec4(0.0f, 0.0f, 1.0f, 0.8f));
    Smooth(vLookup, 3);
    for (const OrlVec4& v : vLookup)
    {
        EXPECT_NEAR(v.w, 0.8f, 1e-6f);
        EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    }
    // Cell 13 = 1 + 3 * (1 + 3 * 1) is the centre, the one cell with all its neighbours. A plain
    // mean of the 27 would give 26 * 0.8 / 27 = 0.77, which lies within the bounds; they leave
    // room for other weights.
    vLookup[13].w = 0.0f;
    Smooth(vLookup, 3);
    EXPECT_GT(vLookup[13].w, 0.6f);
    EXPECT_LT(vLookup[13].w, 0.8f);
}

TEST(VisibilityGrid, TrilinearSamplingAtCornersMidpointsAndOutsideTheBox)
{
    const float afVisibility[8] = {0.0f, 1.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.1f, 0.3f};
    const std::vector<OrlVec4> vLookup = CubeLookup(afVisibility);
    const SBox sBox = UnitBox();
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i are taken apart in the order of the cell index, x lowest, so i = 6 is the
        // corner (0, 1, 1) with visibility 0.1.
        const OrlVec3 p(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                        static_cast<float>(i >> 2));
        EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, p).w, afVisibility[i]) << i;
    }
    EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, OrlVec3(0.5f, 0.0f, 0.0f)).w, 0.5f);
    // At x = 0 the four cells 0, 2, 4 and 6 share the weight equally, which gives 0.225.
    EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, OrlVec3(0.0f, 0.5f, 0.5f)).w,
                    (0.0f + 0.2f + 0.6f + 0.1f) / 4.0f);
    float fMean = 0.0f;
    for (float f : afVisibility)
        fMean += f / 8.0f;
    EXPECT_NEAR(Sample(vLookup, 2, sBox, OrlVec3(0.5f, 0.5f, 0.5f)).w, fMean, 1e-6f);
    // Below the box the first cell's value; beyond it extrapolated from the last two cells.
    EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, OrlVec3(-3.0f, 0.0f, 0.0f)).w, 0.0f);
    // The two ends are treated differently: the line from 0 to 1 continues to 1.5 here, whereas at
    // x = -3 it is held at the first cell. The result is not clamped, so a sample beyond the box
    // can exceed 1.
    EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, OrlVec3(1.5f, 0.0f, 0.0f)).w, 1.5f);
    EXPECT_FLOAT_EQ(Sample(vLookup, 2, sBox, OrlVec3(0.5f, 0.0f, 0.0f)).z, 1.0f);
}

// With the cosine c between the normal and the sample's direction, one-sided faces scale the
// visibility by (1 - c) / 2 and two-sided faces by (1 + |c|) / 2. A normal along X has c = 0 and
// keeps half in both cases: 0.6 * 0.5 = 0.3. The sample's direction has length 2 on purpose, since
// its length must not influence the result.
TEST(VisibilityGrid, TwoSidedFacesKeepHalfAndOneSidedFacesFollowTheOpenDirection)
{
    // Seen from +Z with visibility 0.6.
    const OrlVec4 vecSample(0.0f, 0.0f, 2.0f, 0.6f);
    struct SCase
    {
        OrlVec3 m_vecNormal;
        bool m_bTwoSided;
        float m_fExpected;
    };
    for (const SCase& c :
         {SCase{OrlVec3(0.0f, 0.0f, -1.0f), false, 0.6f}, SCase{OrlVec3(0.0f, 0.0f, 1.0f), false, 0.0f},
          SCase{OrlVec3(1.0f, 0.0f, 0.0f), false, 0.3f}, SCase{OrlVec3(0.0f, 0.0f, -1.0f), true, 0.6f},
          SCase{OrlVec3(0.0f, 0.0f, 1.0f), true, 0.6f}, SCase{OrlVec3(1.0f, 0.0f, 0.0f), true, 0.3f}})
        EXPECT_FLOAT_EQ(VertexOcclusion(vecSample, c.m_vecNormal, c.m_bTwoSided), c.m_fExpected)
            << c.m_vecNormal.z << " " << c.m_bTwoSided;
    // Fully visible: no direction factor.
    EXPECT_FLOAT_EQ(VertexOcclusion(OrlVec4(0.0f, 0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 1.0f), false), 1.0f);
}

TEST(VisibilityGrid, BuffersTakeTheOcclusionTransformsPlaceForceBuffersAndClearingRestoresOne)
{
    // Visibility 0.5 at x = 0 rising to 0.9 at x = 1, seen from +Z.
    const float afVisibility[8] = {0.5f, 0.9f, 0.5f, 0.9f, 0.5f, 0.9f, 0.5f, 0.9f};
    const std::vector<OrlVec4> vLookup = CubeLookup(afVisibility);
    const SBox sBox = UnitBox();
    const std::vector<OrlVec3> vPositions = {OrlVec3(0.0f, 0.5f, 0.5f), OrlVec3(0.0f, 0.5f, 0.5f),
                                             OrlVec3(0.0f, 0.5f, 0.5f)};
    const std::vector<OrlVec3> vNormals = {OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 0.0f, 1.0f),
                                           OrlVec3(0.0f, 1.0f, 0.0f)};
    // The skins are declared before the buffers that receive their addresses, so they are
    // destroyed after them.
    CSkin cOne, cTwo, cForce;
    CTreeBuffer cOneSided, cTwoSided, cForceBuffer;
    FillBuffer(cOneSided, cOne, vPositions, vNormals);
    FillBuffer(cTwoSided, cTwo, vPositions, vNormals);
    FillBuffer(cForceBuffer, cForce, vPositions, vNormals);
    OrlMatrix4 matToFarSide;
    matToFarSide.Translate(1.0f, 0.0f, 0.0f);
    const std::vector<CTreeBuffer*> vBuffers = {&cOneSided, &cTwoSided, &cForceBuffer};
    // The 2 after the matrices is the index of the first force buffer, so buffer 2 uses matrix 0
    // and the buffers before it are sampled where their vertices stand. The flags run parallel to
    // the buffers.
    ApplyToBuffers(vBuffers, {false, true, false}, {matToFarSide}, 2, vLookup, 2, sBox);

    // The occlusion is stored in the w of the vertex position.
    const auto W = [](const CTreeBuffer& cBuffer, int i) { return cBuffer.GetVertexData()[i].m_fPositionW; };
    EXPECT_NEAR(W(cOneSided, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(W(cOneSided, 1), 0.0f, 1e-5f);
    // The normal along Y is at right angles to the direction, so half of 0.5 remains.
    EXPECT_NEAR(W(cOneSided, 2), 0.25f, 1e-5f);
    EXPECT_NEAR(W(cTwoSided, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(W(cTwoSided, 1), 0.5f, 1e-5f);
    EXPECT_NEAR(W(cTwoSided, 2), 0.25f, 1e-5f);
    // The translation moves the vertex from x = 0 to x = 1, so it samples 0.9. Without the matrix
    // it would read 0.5 like the others.
    EXPECT_NEAR(W(cForceBuffer, 0), 0.9f, 1e-5f);

    // An empty lookup or a degenerate box changes nothing.
    ApplyToBuffers(vBuffers, {true, true, true}, {matToFarSide}, 2, {}, 2, sBox);
    ApplyToBuffers(vBuffers, {true, true, true}, {matToFarSide}, 2, vLookup, 2, SBox());
    EXPECT_NEAR(W(cOneSided, 1), 0.0f, 1e-5f);

    ClearBuffers(vBuffers);
    for (const CTreeBuffer* pBuffer : vBuffers)
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(W(*pBuffer, i), 1.0f);
}

TEST(VisibilityGrid, SummaryOfSkinsAndItsDefaultRecords)
{
    const SVisibilityInfo sDefault = DefaultInfo();
    EXPECT_FLOAT_EQ(sDefault.m_fMinVisibility, 1.0f);
    EXPECT_FLOAT_EQ(sDefault.m_fMaxVisibility, 1.0f);
    // A mean of -1 cannot come from real visibilities, so it marks a record without any vertices
    // behind it.
    EXPECT_FLOAT_EQ(sDefault.m_fMeanVisibility, -1.0f);
    EXPECT_FLOAT_EQ(sDefault.m_vecCentre.Length(), 0.0f);
    EXPECT_FLOAT_EQ(sDefault.m_vecDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(sDefault.m_vecFirst.z, 1.0f);
    EXPECT_FLOAT_EQ(sDefault.m_vecSecond.z, -1.0f);

    const float afVisibility[8] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<OrlVec4> vLookup = CubeLookup(afVisibility);
    const SBox sBox = UnitBox();
    CSkin cEmpty;
    std::vector<CSkin*> vNone;
    std::vector<CSkin*> vEmpty = {&cEmpty};
    // Having no skins and having a skin without vertices must both give the default record.
    for (std::vector<CSkin*>* pSkins : {&vNone, &vEmpty})
    {
        const SVisibilityInfo s = Summarise(*pSkins, vLookup, 2, sBox);
        EXPECT_FLOAT_EQ(s.m_fMeanVisibility, -1.0f);
        EXPECT_FLOAT_EQ(s.m_vecSecond.z, -1.0f);
    }

    // Vertices at x = 0.25 and x = 0.75: visibility 0.25 and 0.75.
    CSkin cSkin;
    cSkin.AddTriangles({VertexAt(OrlVec3(0.25f, 0.5f, 0.5f), OrlVec3(0.0f, 0.0f, 1.0f)),
                        VertexAt(OrlVec3(0.75f, 0.5f, 0.5f), OrlVec3(0.0f, 0.0f, 1.0f)),
                        VertexAt(OrlVec3(0.75f, 0.5f, 0.5f), OrlVec3(0.0f, 0.0f, 1.0f))},
                       {0, 1, 2});
    std::vector<CSkin*> vSkins = {&cSkin};
    const SVisibilityInfo s = Summarise(vSkins, vLookup, 2, sBox);
    // The normals point along the sample direction, for which a one-sided face would get 0. The
    // summary still reports 0.25, so it uses the sampled visibility without the factor for
    // normals.
    EXPECT_FLOAT_EQ(s.m_fMinVisibility, 0.25f);
    EXPECT_FLOAT_EQ(s.m_fMaxVisibility, 0.75f);
    // The mean is taken over vertices, and the two at the same place count separately: 1.75 / 3 =
    // 0.583.
    EXPECT_NEAR(s.m_fMeanVisibility, (0.25f + 0.75f + 0.75f) / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.m_vecDirection.z, 1.0f);
    // Visibility rises along x, so the first vector points towards the more visible side and the
    // second away from it.
    EXPECT_GT(s.m_vecFirst.x, 0.99f);
    EXPECT_LT(s.m_vecSecond.x, -0.99f);

    // Without a lookup or with a degenerate box: the minimum at FLT_MAX and zeros.
    for (const SVisibilityInfo& sNone :
         {Summarise(vSkins, {}, 2, sBox), Summarise(vSkins, vLookup, 2, SBox())})
    {
        // This record differs from the default one, with a mean of 0 instead of -1. A caller must
        // not take its minimum for a visibility.
        EXPECT_EQ(sNone.m_fMinVisibility, FLT_MAX);
        EXPECT_FLOAT_EQ(sNone.m_fMaxVisibility, 0.0f);
        EXPECT_FLOAT_EQ(sNone.m_fMeanVisibility, 0.0f);
        EXPECT_FLOAT_EQ(sNone.m_vecSecond.z, 0.0f);
    }
}

TEST(VisibilityGrid, EveryStageGivesTheSameBitsOnOneAndSixteenThreads)
{
    const SBox sBox = MakeBox(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 3.0f)), 16);
    // A depth image with structure: a disc of geometry in every tile at a depth that varies by pixel.
    const int nTile = 32, nSide = 8 * nTile;
    std::vector<float> vDepth(static_cast<std::size_t>(nSide) * nSide, 1.0f);
    for (int y = 0; y < nSide; ++y)
        for (int x = 0; x < nSide; ++x)
        {
            const float dx = static_cast<float>(x % nTile) - 16.0f,
                        dy = static_cast<float>(y % nTile) - 12.0f;
            // The disc has a radius of 10 pixels and lies off the tile's centre. The modulus
            // punches holes 7 pixels apart in a row, which gives the gap closing something to
            // fill; the depths run from 0.3 to 0.492.
            if (dx * dx + dy * dy < 100.0f && (x + 3 * y) % 7 != 0)
                vDepth[static_cast<std::size_t>(y) * nSide + x] =
                    0.3f + 0.002f * static_cast<float>((x * 7 + y) % 97);
        }
    // The thread count set below would outlast this test, so the old value is kept and restored
    // after the loop.
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<OrlVec4>> vResults;
    std::vector<std::vector<float>> vImages;
    for (int nCount : {1, 16})
    {
        omp_set_num_threads(nCount);
        const std::vector<SVisibilityView> vViews = MakeViews(sBox, false);
        // The image stages work in place, so each run starts from a fresh copy of the same depths.
        std::vector<float> vImage = vDepth;
        // The order matters: gaps are closed on linearised depths, and the cells are evaluated on
        // the closed image. The views are also rebuilt inside the loop, so a difference in them
        // would show up in the results.
        Linearise(vImage, vViews, nTile);
        CloseGaps(vImage, nSide);
        CloseGaps(vImage, nSide);
        std::vector<OrlVec4> vLookup;
        EvaluateCells(vImage, vViews, sBox, 16, nTile, vLookup);
        Smooth(vLookup, 16);
        vResults.push_back(vLookup);
        vImages.push_back(vImage);
    }
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(SameBits(vImages[0], vImages[1]));
    EXPECT_TRUE(SameBits(vResults[0], vResults[1]));
    // The image has occluded cells, so the comparison is of something.
    float fLowest = 1.0f;
    for (const OrlVec4& v : vResults[0])
        fLowest = std::min(fLowest, v.w);
    EXPECT_LT(fLowest, 0.9f);
}
