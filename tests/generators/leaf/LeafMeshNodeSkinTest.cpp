// The skin builder of leaf meshes: mesh vertices placed by size and frame, the deformations, mirroring, and
// the guards against mismatched skins and levels without vertices.
#include "generators/leaf/CLeafMeshNode.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlBezierSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// This suits results of a few multiplications. The fold test passes 1e-4 instead, as its expected
// values go through sines, cosines and a conversion to degrees.
constexpr float c_fTolerance = 1e-5f;

void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, fTolerance);
    EXPECT_NEAR(vecActual.y, vecExpected.y, fTolerance);
    EXPECT_NEAR(vecActual.z, vecExpected.z, fTolerance);
}

// A quad leaf: four vertices in the XY plane (one at the origin) with normals +Z, two triangles.
SMeshInfo QuadLeaf()
{
    SMeshInfo sMesh;
    SMeshInfo::SLod sLevel;
    // Vertices 2 and 3 have a z above zero, which gives the deformations some thickness to work
    // on. Vertex 0 sits exactly on the leaf's position, a case of its own in the builder.
    const OrlVec3 avecCorners[4] = {
        {0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {-0.5f, 1.0f, 0.1f}, {0.25f, 0.5f, 0.2f}};
    for (const OrlVec3& vecCorner : avecCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecCorner;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(vecCorner.x + 0.5f, vecCorner.y);
        sLevel.m_vVertices.push_back(sVertex);
        // One distance from the leaf's origin is stored per vertex, in the same order as the
        // vertices. Vertex 1 gets the square root of 1.25, about 1.118, so distances can exceed 1.
        sLevel.m_vDistanceScales.push_back(vecCorner.Length());
    }
    sLevel.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sMesh.m_vLods.push_back(sLevel);
    return sMesh;
}

OrlMatrix3 Frame()
{
    OrlMatrix3 matFrame(true);
    // The axis has unit length (0.36 + 0.64 = 1) and lies along no coordinate axis, so a
    // transposed matrix or swapped axes would show in the results.
    matFrame.Rotate(OrlVec3(0.0f, 0.6f, 0.8f), 50.0f);
    return matFrame;
}

// The skin of the mesh built with the record as given, in wind mode eMode with or without the model's
// vertex colours.
CSkin Build(const SMeshInfo& sMesh, CLeafMeshNode::SDNA& sDna, const OrlMatrix3& matFrame,
            Dravolith::EWindMode eMode = Dravolith::ENGINE, bool bVertexColors = false)
{
    CSkin cSkin;
    // The setup has to come first: it sizes the vertex and index lists, and ComputeSkinFromMesh
    // leaves a skin that is too small untouched. The mirrored flag goes in here because the
    // winding is decided with the indices.
    CLeafMeshNode::SetupSkinForMesh(cSkin, sMesh, 0, false, sDna.m_bMirrored);
    CLeafMeshNode::ComputeSkinFromMesh(sMesh, 0, cSkin, 0.0f, 0, matFrame, sDna, bVertexColors, false, eMode,
                                       nullptr, 0);
    return cSkin;
}

std::array<int, 4> Color(const CSkinVertex& sVertex)
{
    // Gathering the four bytes in an array lets one comparison cover the whole colour.
    return {sVertex.m_aucColor[0], sVertex.m_aucColor[1], sVertex.m_aucColor[2], sVertex.m_aucColor[3]};
}
} // namespace

TEST(LeafMeshSkin, WithoutDeformationsEachVertexIsItsMeshPointTimesSizeInTheFrame)
{
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_fSize = 2.0f;
    sDna.m_vecWindAnchor = OrlVec3(3.0f, -1.0f, 4.0f);
    const OrlMatrix3 matFrame = Frame();
    const CSkin cSkin = Build(sMesh, sDna, matFrame);
    ASSERT_EQ(cSkin.GetNumVertices(), 4u);
    ASSERT_EQ(cSkin.GetNumIndices(), 6u);
    // Vertex 0 is left out because it is lifted. Its lift of 0.002 is checked on its own below,
    // and it runs along the world's +Z even though the frame is tilted.
    for (unsigned int i = 1; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const SMeshAssetVertex& sSource = sMesh.m_vLods[0].m_vVertices[i];
        // The order matters for the anchor: vertex 1 at (0.5, 1, 0) is scaled to (1, 2, 0), turned
        // by the frame, and only then moved by the anchor, which is neither scaled nor turned.
        ExpectNear(cSkin.GetVertices()[i].m_vecPosition,
                   matFrame * (sSource.m_vecPosition * 2.0f) + sDna.m_vecWindAnchor);
        ExpectNear(cSkin.GetVertices()[i].m_vecNormal, matFrame * sSource.m_vecNormal);
        ExpectNear(cSkin.GetVertices()[i].m_vecAnchor, sDna.m_vecWindAnchor);
        // Texture coordinates pass through without arithmetic, so they are compared exactly.
        EXPECT_EQ(cSkin.GetVertices()[i].m_fU, sSource.m_vecTexCoords.x);
    }
    // The vertex on the leaf's position is lifted by a thousandth of the size along +Z.
    ExpectNear(cSkin.GetVertices()[0].m_vecPosition, sDna.m_vecWindAnchor + OrlVec3(0.0f, 0.0f, 0.002f));
}

TEST(LeafMeshSkin, MirroredLeavesNegateXAndReverseTheirWinding)
{
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_bMirrored = true;
    const OrlMatrix3 matIdentity(true);
    const CSkin cSkin = Build(sMesh, sDna, matIdentity);
    ExpectNear(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(-0.5f, 1.0f, 0.0f));
    ExpectNear(cSkin.GetVertices()[1].m_vecTangent, OrlVec3(-1.0f, 0.0f, 0.0f));
    // A reflection turns the front of a triangle to the back, and reversing the corner order makes
    // up for it. The check only asks that the second index is no longer 1, not which order the
    // reversal gives.
    EXPECT_NE(cSkin.GetIndices()[1], 1u);
}

TEST(LeafMeshSkin, AFlippedLeafTakesEachPolygonsCornersAsACopyThenAReversalWouldGiveThem)
{
    // Two triangles and a stray corner, a quad and two stray corners: the stray corners stay as they are.
    SMeshInfo sMesh = QuadLeaf();
    // Seven triangle indices make two triangles and one left over; six quad indices make one quad
    // and two left over.
    sMesh.m_vLods[0].m_vTriangles = {0, 1, 2, 0, 2, 3, 1};
    sMesh.m_vLods[0].m_vQuads = {0, 1, 2, 3, 2, 1};
    // The mesh's indices are copied into unsigned int vectors so that the same lists can fill the
    // expected skin and give the sizes to compare.
    const std::vector<unsigned int> vTriangles(sMesh.m_vLods[0].m_vTriangles.begin(),
                                               sMesh.m_vLods[0].m_vTriangles.end());
    const std::vector<unsigned int> vQuads(sMesh.m_vLods[0].m_vQuads.begin(),
                                           sMesh.m_vLods[0].m_vQuads.end());
    for (const bool bFlipped : {false, true})
    {
        SCOPED_TRACE(bFlipped ? "flipped" : "as the mesh has it");
        // The expected skin is made the plain way, a copy of both lists and then ReverseWinding if
        // flipped. SetupSkinForMesh must give the same order, stray corners included.
        CSkin cExpected;
        cExpected.SetNumVertices(4);
        cExpected.SetNumIndices(static_cast<unsigned int>(vTriangles.size()));
        std::copy(vTriangles.begin(), vTriangles.end(), cExpected.GetIndices());
        cExpected.SetNumQuadIndices(static_cast<unsigned int>(vQuads.size()));
        std::copy(vQuads.begin(), vQuads.end(), cExpected.GetQuadIndices());
        if (bFlipped)
        {
            cExpected.ReverseWinding();
        }
        CSkin cSkin;
        // With true as the fourth argument the quad indices have to arrive in the skin along with
        // the triangles.
        CLeafMeshNode::SetupSkinForMesh(cSkin, sMesh, 0, true, bFlipped);
        // The sizes are asserted, not just expected, because the comparisons below read that many
        // indices from raw pointers.
        ASSERT_EQ(cSkin.GetNumIndices(), vTriangles.size());
        ASSERT_EQ(cSkin.GetNumQuadIndices(), vQuads.size());
        EXPECT_EQ(
            std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + vTriangles.size()),
            std::vector<unsigned int>(cExpected.GetIndices(), cExpected.GetIndices() + vTriangles.size()));
        EXPECT_EQ(std::vector<unsigned int>(cSkin.GetQuadIndices(), cSkin.GetQuadIndices() + vQuads.size()),
                  std::vector<unsigned int>(cExpected.GetQuadIndices(),
                                            cExpected.GetQuadIndices() + vQuads.size()));
    }
}

TEST(LeafMeshSkin, FoldKeepsMostOfTheThicknessOnThePositiveSide)
{
    // One vertex at x > 0 with a thickness: a fold of 1 with a flat profile.
    SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_fFold = 0.25f;
    const OrlMatrix3 matIdentity(true);
    const CSkin cSkin = Build(sMesh, sDna, matIdentity);
    // Vertex 3 at x = 0.25: θ = 2π·0.25·0.25, R = 1/(2π·0.25).
    const float fTheta = 2.0f * 3.1415927f * 0.25f * 0.25f;
    const float R = 1.0f / (2.0f * 3.1415927f * 0.25f);
    OrlMatrix3 matTurn(true);
    // RotateY takes degrees, hence the factor 180/π. The turn is negative so that +Z leans towards
    // the axis of the roll as the positive half curls up.
    matTurn.RotateY(-fTheta * 57.295776f);
    // The point on the circle is about (0.244, 0.5, 0.048); y is kept because the fold runs about
    // the Y axis. The vertex's height of 0.2 is then added along the turned normal, cut to 0.95 of
    // itself, which is 0.19.
    const OrlVec3 vecExpected = OrlVec3(R * std::sin(fTheta), 0.5f, R - R * std::cos(fTheta)) +
                                matTurn * OrlVec3(0.0f, 0.0f, 0.95f * 0.2f);
    ExpectNear(cSkin.GetVertices()[3].m_vecPosition, vecExpected, 1e-4f);
    // The factor of 0.95 applies to the thickness alone; the normal is turned by the same angle
    // and keeps its length.
    ExpectNear(cSkin.GetVertices()[3].m_vecNormal, matTurn * OrlVec3::kUnitZ, 1e-4f);
}

TEST(LeafMeshSkin, CrossTurnsTheLeafAboutY)
{
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_bCross = true;
    const CSkin cSkin = Build(sMesh, sDna, OrlMatrix3(true));
    OrlMatrix3 matTurn(true);
    // A quarter turn about Y moves the half width of 0.5 from X to Z and leaves the height of 1 as
    // it is. Normals have to turn with the positions.
    matTurn.RotateY(90.0f);
    ExpectNear(cSkin.GetVertices()[1].m_vecPosition, matTurn * OrlVec3(0.5f, 1.0f, 0.0f));
    ExpectNear(cSkin.GetVertices()[1].m_vecNormal, matTurn * OrlVec3::kUnitZ);
}

TEST(LeafMeshSkin, LevelsWithoutVerticesAndTooSmallSkinsBuildNothing)
{
    SMeshInfo sMesh = QuadLeaf();
    // The mesh now has level 0 with four vertices and level 1 with none.
    sMesh.m_vLods.push_back(SMeshInfo::SLod());
    CLeafMeshNode::SDNA sDna;
    CSkin cSkin;
    CLeafMeshNode::SetupSkinForMesh(cSkin, sMesh, 1, false, false);
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    // Building an empty level into an empty skin has to return without reading or writing a
    // vertex.
    CLeafMeshNode::ComputeSkinFromMesh(sMesh, 0, cSkin, 0.0f, 1, OrlMatrix3(true), sDna, false, false,
                                       Dravolith::ENGINE, nullptr, 0);
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    // A level past the mesh's levels sets up an empty skin.
    CLeafMeshNode::SetupSkinForMesh(cSkin, sMesh, 7, false, false);
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);

    // A skin of fewer vertices than the level from the first vertex on is left alone.
    CSkin cSmall;
    // Starting at vertex 3, the level's four vertices would need seven places and the skin has
    // five. Vertex 4 lies inside the range that would be written, so its marker also shows that no
    // partial write took place.
    cSmall.SetNumVertices(5);
    cSmall.GetVertices()[4].m_vecPosition = OrlVec3(7.0f, 7.0f, 7.0f);
    CLeafMeshNode::ComputeSkinFromMesh(sMesh, 3, cSmall, 0.0f, 0, OrlMatrix3(true), sDna, false, false,
                                       Dravolith::ENGINE, nullptr, 0);
    ExpectNear(cSmall.GetVertices()[4].m_vecPosition, OrlVec3(7.0f, 7.0f, 7.0f));
}

TEST(LeafMeshSkin, ManyLeavesShareOneSkinFromTheirFirstVertex)
{
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sFirst;
    CLeafMeshNode::SDNA sSecond;
    sSecond.m_vecWindAnchor = OrlVec3(10.0f, 0.0f, 0.0f);
    CSkin cSkin;
    // The skin is sized by hand for two leaves of four vertices, since SetupSkinForMesh sizes it
    // for one mesh. The caller passes each leaf's first vertex, here 0 and 4.
    cSkin.SetNumVertices(8);
    CLeafMeshNode::ComputeSkinFromMesh(sMesh, 0, cSkin, 0.0f, 0, OrlMatrix3(true), sFirst, false, false,
                                       Dravolith::ENGINE, nullptr, 0);
    CLeafMeshNode::ComputeSkinFromMesh(sMesh, 4, cSkin, 0.0f, 0, OrlMatrix3(true), sSecond, false, false,
                                       Dravolith::ENGINE, nullptr, 0);
    // This is read after the second build, so it also shows that the second leaf left the first
    // one's vertices alone. Mesh vertex 1 of the second leaf is skin vertex 4 + 1 = 5.
    ExpectNear(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(0.5f, 1.0f, 0.0f));
    ExpectNear(cSkin.GetVertices()[5].m_vecPosition, OrlVec3(10.5f, 1.0f, 0.0f));
}

TEST(LeafMeshSkin, ProfilesReadTheNodesCurveOverTheGeneratorsOrOneWithoutEither)
{
    OrlBezierSpline cGrowth;
    cGrowth.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline cHalf;
    cHalf.SelectPreset(OrlBezierSpline::PRESET_HALF);
    CLeafMeshNode::SProfileCurves sCurves;
    // With neither curve set the profile is 1 everywhere.
    EXPECT_EQ(sCurves.Evaluate(0.3f), 1.0f);
    // The struct holds pointers to the splines, so they have to outlive each call to Evaluate.
    sCurves.m_pGenerator = &cGrowth;
    EXPECT_NEAR(sCurves.Evaluate(0.3f), 0.3f, 1e-5f);
    sCurves.m_pNode = &cHalf;
    // The two curves are added, not multiplied: the generator contributes 0.3 here and the node's
    // curve comes on top.
    EXPECT_NEAR(sCurves.Evaluate(0.3f), cHalf.Evaluate(0.3f) + 0.3f, 1e-5f);

    // The twist follows its profile along the leaf: a flat zero profile keeps the leaf straight.
    OrlBezierSpline cNone;
    cNone.SelectPreset(OrlBezierSpline::PRESET_MIN);
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_fTwist = 1.0f;
    sDna.m_sTwistCurves.m_pGenerator = &cNone;
    const CSkin cSkin = Build(sMesh, sDna, OrlMatrix3(true));
    // The twist amount is 1, yet the zero profile cancels it at every distance, so the vertex
    // stays at its mesh position.
    ExpectNear(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(0.5f, 1.0f, 0.0f));
}

TEST(LeafMeshSkin, VertexColoursSetOffsetAndTakeTheMeshAssetsColour)
{
    SMeshInfo sMesh = QuadLeaf();
    for (SMeshAssetVertex& sVertex : sMesh.m_vLods[0].m_vVertices)
    {
        sVertex.m_vecColor = OrlVec3(1.0f, 0.0f, 0.5f);
    }
    // Each byte is the sum of base and value, blended with the mesh's colour, clamped to 0 to 1,
    // scaled by 255 and rounded. For the parent offset, red is 0.2 + 0.2 = 0.4, which gives 102.
    // Alpha is 255 in every case.
    const struct
    {
        const char* m_szCase;
        OrlVec3 m_vecBase;
        OrlVec3 m_vecValues;
        float m_fContribution;
        // Without adding, the contribution blends between the two colours: at 0.5, green goes from
        // 0.4 to 0.2, which gives 51. With adding, the mesh's colour is put on top and clamped:
        // red 0.2 + 1 stops at 255 and blue 0.1 + 0.5 gives 153.
        bool m_bAdd;
        std::array<int, 4> m_aExpected;
    } aCases[] = {
        {"set", {0.0f, 0.0f, 0.0f}, {0.2f, 0.4f, 0.6f}, 0.0f, false, {51, 102, 153, 255}},
        {"clamped", {0.0f, 0.0f, 0.0f}, {1.5f, -0.2f, 0.999f}, 0.0f, false, {255, 0, 255, 255}},
        {"offset from the parent", {0.2f, 0.0f, 0.1f}, {0.2f, 0.4f, 0.1f}, 0.0f, false, {102, 102, 51, 255}},
        {"the mesh's colour replaces",
         {0.0f, 0.0f, 0.0f},
         {0.2f, 0.4f, 0.6f},
         1.0f,
         false,
         {255, 0, 128, 255}},
        {"the mesh's colour adds", {0.0f, 0.0f, 0.0f}, {0.2f, 0.4f, 0.1f}, 1.0f, true, {255, 102, 153, 255}},
        {"half of the mesh's colour",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.4f, 0.0f},
         0.5f,
         false,
         {128, 51, 64, 255}},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szCase);
        CLeafMeshNode::SDNA sDna;
        for (int c = 0; c < 3; ++c)
        {
            // The components are read by index from the address of x, which relies on x, y and z
            // lying next to each other as floats.
            sDna.m_afColorBase[c] = (&sCase.m_vecBase.x)[c];
            sDna.m_afColorValues[c] = (&sCase.m_vecValues.x)[c];
        }
        sDna.m_fMeshContribution = sCase.m_fContribution;
        sDna.m_bMeshAdd = sCase.m_bAdd;
        const CSkin cSkin = Build(sMesh, sDna, OrlMatrix3(true), Dravolith::LEGACY_BEST, true);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            EXPECT_EQ(Color(cSkin.GetVertices()[i]), sCase.m_aExpected) << i;
        }
    }
}

TEST(LeafMeshSkin, WithoutVertexColoursTheEngineModeCarriesTheWindWeightAndOthersAreWhite)
{
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    // In the engine mode red holds the wind weight, 0.4 · 255 = 102, while green and blue come
    // from the second and third base values, 51 and 255.
    sDna.m_fWindWeight = 0.4f;
    sDna.m_afColorBase[1] = 0.2f;
    sDna.m_afColorBase[2] = 1.0f;
    EXPECT_EQ(Color(Build(sMesh, sDna, OrlMatrix3(true)).GetVertices()[1]),
              (std::array<int, 4>{102, 51, 255, 255}));
    for (Dravolith::EWindMode eMode :
         {Dravolith::LEGACY_CUSTOM, Dravolith::SDK, Dravolith::VFX, Dravolith::OFF})
    {
        EXPECT_EQ(Color(Build(sMesh, sDna, OrlMatrix3(true), eMode).GetVertices()[1]),
                  (std::array<int, 4>{255, 255, 255, 255}))
            << eMode;
    }
    // A NaN fails every ordered comparison, so a plain clamp may let it through, and converting it
    // to an integer is undefined. It has to be caught and made 0.
    EXPECT_EQ(CLeafMeshNode::ColorByte(std::nanf("")), 0);
    // Half of 255 is 127.5 and rounds up.
    EXPECT_EQ(CLeafMeshNode::ColorByte(0.5f), 128);
}

TEST(LeafMeshSkin, WindWeightIsClampedByModeAndTheFieldsCarryDirectionRandomAndParentRecord)
{
    const SMeshInfo sMesh = QuadLeaf();
    // The allowed range depends on the mode: LEGACY_BEST stops 12 at 10 and lets -3 pass, while
    // SDK limits both to the range 0 to 1. A weight of 0.5 in VFX is stored unchanged.
    const struct
    {
        float m_fWeight;
        Dravolith::EWindMode m_eMode;
        float m_fStored;
    } aCases[] = {
        {12.0f, Dravolith::LEGACY_BEST, 10.0f}, {12.0f, Dravolith::SDK, 1.0f},
        {-3.0f, Dravolith::LEGACY_BEST, -3.0f}, {-3.0f, Dravolith::SDK, 0.0f},
        {0.5f, Dravolith::VFX, 0.5f},
    };
    for (const auto& sCase : aCases)
    {
        CLeafMeshNode::SDNA sDna;
        sDna.m_fWindWeight = sCase.m_fWeight;
        sDna.m_fWindDirection = 12.5f;
        sDna.m_fWindRandom = 0.25f;
        const CSkin cSkin = Build(sMesh, sDna, OrlMatrix3(true), sCase.m_eMode);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            EXPECT_EQ(cSkin.GetVertices()[i].m_fWindExtraX, sCase.m_fStored) << sCase.m_fWeight << " " << i;
            EXPECT_EQ(cSkin.GetVertices()[i].m_fWindExtraY, 12.5f);
            EXPECT_EQ(cSkin.GetVertices()[i].m_fBinormalW, 0.25f);
            EXPECT_EQ(cSkin.GetVertices()[i].m_fLodValue, 1.0f);
        }
    }

    // The games mode lets two of the parent's values grow along the leaf.
    CLeafMeshNode::SDNA sDna;
    sDna.m_fSize = 2.0f;
    sDna.m_afPropagation[0] = 0.5f;
    sDna.m_afPropagation[1] = 0.25f;
    // The parent's values all start at 1, so whatever is above 1 afterwards was added by the
    // propagation.
    for (float& fValue : sDna.m_sParentWind.m_afData)
    {
        fValue = 1.0f;
    }
    const CSkin cGames = Build(sMesh, sDna, OrlMatrix3(true), Dravolith::SDK);
    const float d = sMesh.m_vLods[0].m_vDistanceScales[1];
    // Growth is propagation times size times the vertex's distance. With d about 1.118, value 3
    // becomes 1 + 0.5 · 2 · 1.118, about 2.118, and value 7 about 1.559.
    EXPECT_FLOAT_EQ(cGames.GetVertices()[1].m_sWindData.m_afData[3], 1.0f + 0.5f * 2.0f * d);
    EXPECT_FLOAT_EQ(cGames.GetVertices()[1].m_sWindData.m_afData[7], 1.0f + 0.25f * 2.0f * d);
    EXPECT_EQ(cGames.GetVertices()[1].m_sWindData.m_afData[2], 1.0f);
    // The same record in the VFX mode shows that the propagation belongs to the SDK mode: value 3
    // stays at the parent's 1.
    const CSkin cVfx = Build(sMesh, sDna, OrlMatrix3(true), Dravolith::VFX);
    EXPECT_EQ(cVfx.GetVertices()[1].m_sWindData.m_afData[3], 1.0f);

    // The ripple follows each normal, or the asset's direction in the leaf's frame.
    OrlMatrix3 matFrame(true);
    matFrame.RotateX(90.0f);
    EXPECT_EQ(cVfx.GetVertices()[1].m_fWindExtraZ, PackNormalizedFloat(cVfx.GetVertices()[1].m_vecNormal));
    SMeshInfo sFixed = QuadLeaf();
    // With the flag off, the mesh's one direction is packed for the vertex and its own normal
    // plays no part.
    sFixed.m_bRippleDirectionIsNormal = false;
    sFixed.m_vecRippleDir = OrlVec3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Build(sFixed, sDna, matFrame).GetVertices()[2].m_fWindExtraZ,
              PackNormalizedFloat(matFrame * OrlVec3(1.0f, 0.0f, 0.0f)));
}

// Each vertex's ripple is its own packed normal, whatever the vertex count (groups of four and the rest)
// and wherever in a shared skin the leaf starts: a leaf after another leaves the first one's values alone.
TEST(LeafMeshSkin, EveryVertexPacksItsOwnNormalAsItsRipple)
{
    CLeafMeshNode::SDNA sDna;
    // Fold, curl and twist together turn each normal by its own amount, so a ripple packed before
    // the deformation, or taken from a neighbour, would not match.
    sDna.m_fFold = 0.3f;
    sDna.m_fCurl = 0.2f;
    sDna.m_fTwist = 0.4f;
    // Counts of 1 and 3 stay below a group of four, 4 and 8 fill whole groups, and 5 and 11 leave
    // one and three vertices over.
    for (unsigned int uiCount : {1u, 3u, 4u, 5u, 8u, 11u})
    {
        SCOPED_TRACE(uiCount);
        SMeshInfo sMesh;
        SMeshInfo::SLod sLevel;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            const float a = 0.7f * static_cast<float>(i);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(0.3f * std::cos(a), 0.1f * static_cast<float>(i), 0.05f * std::sin(a));
            sVertex.m_vecNormal = OrlVec3(0.2f * std::sin(a), 0.3f * std::cos(a), 0.9f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sLevel.m_vVertices.push_back(sVertex);
            sLevel.m_vDistanceScales.push_back(sVertex.m_vecPosition.Length());
        }
        sMesh.m_vLods.push_back(sLevel);
        // Starts of 1 and 6 put the leaf off a multiple of four in the skin, so grouping must
        // count from the leaf's first vertex.
        for (unsigned int uiFirst : {0u, 1u, 6u})
        {
            SCOPED_TRACE(uiFirst);
            CSkin cSkin;
            // There is room for the vertices in front and for two leaves: a start of 6 with 5
            // vertices needs 16, the leaves taking 6 to 10 and 11 to 15.
            cSkin.SetNumVertices(uiFirst + 2 * uiCount);
            for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
            {
                // The marker shows later which vertices were never written.
                cSkin.GetVertices()[i].m_fWindExtraZ = -7.0f;
            }
            CLeafMeshNode::ComputeSkinFromMesh(sMesh, uiFirst, cSkin, 0.0f, 0, Frame(), sDna, false, false,
                                               Dravolith::ENGINE, nullptr, 0);
            CLeafMeshNode::SDNA sSecond = sDna;
            // An opposite twist and an unrotated frame give the second leaf other normals than the
            // first, so values written into the wrong leaf would be noticed.
            sSecond.m_fTwist = -0.6f;
            CLeafMeshNode::ComputeSkinFromMesh(sMesh, uiFirst + uiCount, cSkin, 0.0f, 0, OrlMatrix3(true),
                                               sSecond, false, false, Dravolith::ENGINE, nullptr, 0);
            const CSkinVertex* pVertices = cSkin.GetVertices();
            for (unsigned int i = 0; i < uiFirst; ++i)
            {
                EXPECT_EQ(pVertices[i].m_fWindExtraZ, -7.0f) << i;
            }
            // Both leaves are checked only after both are built, so a second build that reached
            // back into the first would fail here.
            for (unsigned int i = uiFirst; i < uiFirst + 2 * uiCount; ++i)
            {
                EXPECT_EQ(pVertices[i].m_fWindExtraZ, PackNormalizedFloat(pVertices[i].m_vecNormal)) << i;
            }
        }
    }
}

TEST(LeafMeshSkin, WeightAndCrossProfilesShapeTheWeightUnlessLocked)
{
    OrlBezierSpline cGrowth;
    cGrowth.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const SMeshInfo sMesh = QuadLeaf();
    CLeafMeshNode::SDNA sDna;
    sDna.m_fWindWeight = 2.0f;
    // The flag turns the two wind profiles on. Both use the linear curve, which returns its input,
    // so the expected weight can be worked out directly from the mesh.
    sDna.m_bWindCurves = true;
    sDna.m_sWeightCurves.m_pGenerator = &cGrowth;
    sDna.m_sCrossCurves.m_pGenerator = &cGrowth;
    const CSkin cSkin = Build(sMesh, sDna, OrlMatrix3(true), Dravolith::VFX);
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[0];
    for (unsigned int i = 0; i < 4; ++i)
    {
        // The weight along the leaf and the one across it are added, with the distance capped at
        // 1. Vertex 1 gives 2 · min(1, 1.118) + 2 · 0.5 = 3, so the VFX mode must not limit the
        // weight to 1 as SDK does.
        const float fExpected = 2.0f * std::min(1.0f, sLevel.m_vDistanceScales[i]) +
                                2.0f * std::fabs(sLevel.m_vVertices[i].m_vecPosition.x);
        EXPECT_NEAR(cSkin.GetVertices()[i].m_fWindExtraX, fExpected, 1e-4f) << i;
    }
    // Locked to the parent: its weight as it is.
    sDna.m_bWindCurves = false;
    // The curves are still set; only the flag has changed. Vertex 2, which had 3 with the
    // profiles, gets the plain weight of 2.
    EXPECT_EQ(Build(sMesh, sDna, OrlMatrix3(true), Dravolith::VFX).GetVertices()[2].m_fWindExtraX, 2.0f);
}
