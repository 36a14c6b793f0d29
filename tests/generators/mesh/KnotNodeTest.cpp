// The knot kind: its records, working values and property-bar answers; rings into skins; the rim, inner
// wall and core it lays on a parent's surface by anchors and rays, with the messages of a knot that finds
// no place; bounds on hostile counts; its levels of detail, buffers, export chunks and handles.
#include "generators/mesh/CKnotNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/mesh/CProxyNode.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CVertexEditor.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-4f;
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/knot_tree.dvm";

// A straight round trunk along +z: radius m_fRadius, length m_fLength. Anchors sit on its axis with the
// frame's y axis pointing out at the angle; rays hit the round surface within the length, with u the
// angle percent (period 1), v the height percent and the normal pointing out.
class CRoundParent : public TNodeKind<CRoundParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5A1B2C3Du, 0x4E5Fu, 0x6071u, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test round parent"; }

    float GetSize() override { return m_fLength; }
    bool IsLodDead(int nLod) override { return nLod > m_nLastLod; }
    bool ExtensionsRequireSeams() override { return m_bSeams; }
    // Each UV tile of the bark has a material of its own: 40 plus the tile's u.
    SUvAwareMaterial GetUvTileMaterial(const OrlIVec2& vecTile) override
    {
        SUvAwareMaterial sMaterial;
        sMaterial.m_nMaterialId = 40 + vecTile.x;
        return sMaterial;
    }

    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints*, unsigned int, CGenerator*, bool bFlag) override
    {
        if (m_bPointAnchorsFail && !bFlag)
        {
            return false;
        }
        const float fPhi = c_fTwoPi * fAnglePercent;
        const OrlVec3 vecOut(std::cos(fPhi), std::sin(fPhi), 0.0f);
        const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
        matOrientation.SetColumn(0, vecOut.Cross(vecUp));
        matOrientation.SetColumn(1, vecOut);
        matOrientation.SetColumn(2, vecUp);
        matAttachment = matOrientation;
        vecPosition = OrlVec3(0.0f, 0.0f, fPercent * m_fLength);
        fStartDistance = fPercent * m_fLength;
        fRadiusLimit = 0.85f * m_fRadius;
        return true;
    }

    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int, float, SWeldHints*, int& nIndex) override
    {
        nIndex = 0;
        ++m_nRays;
        if (m_bRaysMiss)
        {
            return false;
        }
        // |o + d t|² = ρ² in x and y, the nearer root.
        const OrlVec3& o = cRay.m_vecOrigin;
        const OrlVec3& d = cRay.m_vecDirection;
        const float a = d.x * d.x + d.y * d.y;
        const float b = 2.0f * (o.x * d.x + o.y * d.y);
        const float c = o.x * o.x + o.y * o.y - m_fRadius * m_fRadius;
        const float fDisc = b * b - 4.0f * a * c;
        if (a == 0.0f || fDisc < 0.0f)
        {
            return false;
        }
        const float t = (-b - std::sqrt(fDisc)) / (2.0f * a);
        const OrlVec3 p = cRay.PointAt(t);
        if (t < 0.0f || p.z < 0.0f || p.z > m_fLength)
        {
            return false;
        }
        const OrlVec3 n(p.x / m_fRadius, p.y / m_fRadius, 0.0f);
        cVertex.m_vecPosition = p;
        cVertex.m_vecNormal = n;
        cVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
        cVertex.m_vecTangent = n.Cross(cVertex.m_vecBinormal);
        float fU = std::atan2(p.y, p.x) / c_fTwoPi;
        cVertex.m_fU = fU < 0.0f ? fU + 1.0f : fU;
        cVertex.m_fV = p.z / m_fLength;
        if (m_bFillsExtras)
        {
            cExtra.m_afInterpolatedValues[0] = 0.0f;
            cExtra.m_afInterpolatedValues[1] = 1.0f;
        }
        return true;
    }

    SGrowthProgress GetGrowthProgress() override
    {
        SGrowthProgress sProgress;
        sProgress.m_bHasData = true;
        sProgress.m_fScale = m_fGrowth;
        return sProgress;
    }
    bool FetchGrowthStartData(float fPercent, float fAngle, int, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override
    {
        OrlMatrix3 matAttachment(true);
        float fStart = 0.0f;
        float fLimit = 0.0f;
        vecGrowth = OrlVec3(0.0f, 0.0f, -1.0f);
        return ComputeAnchorPoint(fPercent, fAngle, -1, vecPosition, matOrientation, matAttachment, fStart,
                                  fLimit, nullptr, 0, nullptr, true);
    }

    float m_fRadius = 1.0f;
    float m_fLength = 1.0f;
    float m_fGrowth = 1.0f;
    int m_nLastLod = 10;
    int m_nRays = 0;
    bool m_bPointAnchorsFail = false;
    bool m_bFillsExtras = true;
    bool m_bRaysMiss = false;
    bool m_bSeams = false;
};

// A generator that records what its nodes hand to its buffers.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Records each contribution, then hands it to the generator's buffers (one level, one pass).
    void ContributeSkinToBuffer(int nStage, int nPick, int nPartCode, int nLod, int nPass,
                                unsigned int uiMaterial, CSkin* pSkin, unsigned int uiProxies,
                                unsigned int uiBones, unsigned int uiCount) override
    {
        m_vCalls.push_back({nStage, nPartCode, pSkin});
        CGenerator::ContributeSkinToBuffer(nStage, nPick, nPartCode, nLod, nPass, uiMaterial, pSkin,
                                           uiProxies, uiBones, uiCount);
    }
    // Empty buffers of one level and one pass, as a new fill starts with.
    void StartFill()
    {
        ClearVertexBuffers(1);
        m_vRenderPasses[0].resize(1);
    }
    struct SCall
    {
        int m_nStage;
        int m_nCore;
        const CSkin* m_pSkin;
    };
    std::vector<SCall> m_vCalls;
};

class KnotNode : public dvtest::TKindFixture<CKnotNode>
{
protected:
    CKnotNode& AddKnot(float fPercent = 0.5f)
    {
        m_pParent = &AddNodeOfKind(std::make_unique<CRoundParent>());
        m_pParent->m_bValidPosition.store(true);
        CKnotNode& cKnot = AddNode(m_pParent);
        cKnot.m_fAbsoluteStartPercent = fPercent;
        cKnot.m_fAngleStartPercent = 0.0f;
        return cKnot;
    }
    static void Compute(CKnotNode& cKnot)
    {
        cKnot.ComputeFrame();
        cKnot.ComputeSkin();
    }
    // The distance of a point from the parent's axis.
    static float Radial(const OrlVec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

    CRoundParent* m_pParent = nullptr;
};

// --- Records and working values --------------------------------------------------------------------------

TEST_F(KnotNode, HasItsRecordsInDisplayOrderTwoSeedsAndItsDefaults)
{
    CKnotNode& cKnot = AddNode();
    cKnot.BuildPropertyRecs();
    cKnot.BuildPropertyRecs();
    const std::vector<SPropertyRec>& vRecs = cKnot.GetPropertyRecs();
    ASSERT_EQ(43u, vRecs.size());
    EXPECT_EQ((std::vector<std::string>{"Random Seeds:Geometry", "Random Seeds:LOD"}), cKnot.GetSeedNames());
    EXPECT_EQ((std::vector<int>{2,  3,  6,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                0,  1,  32, 33, 34, 35, 36, 37, 39, 38, 40, 41, 42}),
              cKnot.GetPropertyOrder());
    EXPECT_EQ(43u, cKnot.GetPropertyRecIndexMap().size());
    std::vector<int> vOrder;
    EXPECT_FALSE(CKnotNode::BuildPropertyOrder(vOrder, 42, "Knot"));

    // A fresh knot's values.
    EXPECT_FLOAT_EQ(0.25f, cKnot.RecordFloat(CKnotNode::REC_OUTER_SIZE));
    EXPECT_FLOAT_EQ(0.5f, cKnot.RecordFloat(CKnotNode::REC_OUTER_OFFSET));
    EXPECT_FLOAT_EQ(0.75f, cKnot.RecordFloat(CKnotNode::REC_INNER_SIZE));
    EXPECT_FLOAT_EQ(0.9f, cKnot.RecordFloat(CKnotNode::REC_CORE_SIZE));
    EXPECT_FLOAT_EQ(-0.25f, cKnot.RecordFloat(CKnotNode::REC_CORE_OFFSET));
    for (int nRecord : {CKnotNode::REC_RINGS_OUTER, CKnotNode::REC_RINGS_INNER, CKnotNode::REC_RINGS_CORE})
    {
        EXPECT_EQ(3, cKnot.RecordInt(nRecord));
    }
    EXPECT_EQ(18, cKnot.RecordInt(CKnotNode::REC_SLICES));
    EXPECT_EQ(CKnotNode::UV_RING, cKnot.RecordEnumeration(CKnotNode::REC_INNER_UV_STYLE));
    EXPECT_EQ(CKnotNode::UV_RING, cKnot.RecordEnumeration(CKnotNode::REC_CORE_UV_STYLE));
    // The noise seed stays within int.
    EXPECT_EQ(2147483647.0f, vRecs[CKnotNode::REC_OUTER_NOISE_SEED].m_fMax);
    // The two materials keep their UV areas apart.
    EXPECT_EQ(0, vRecs[CKnotNode::REC_MATERIAL_INNER].m_nAltValueIndex);
    EXPECT_EQ(1, vRecs[CKnotNode::REC_MATERIAL_CORE].m_nAltValueIndex);
}

TEST_F(KnotNode, WorkingValuesFollowTheSizesAndHoldTheHeightsOffTheBark)
{
    CKnotNode& cKnot = AddKnot();
    cKnot.m_fRadiusLimit = 2.0f;
    Set(cKnot, CKnotNode::REC_OUTER_SIZE, 1.0f);
    Set(cKnot, CKnotNode::REC_INNER_SIZE, 0.5f);
    Set(cKnot, CKnotNode::REC_CORE_SIZE, 0.5f);
    Set(cKnot, CKnotNode::REC_OUTER_OFFSET, 0.0f);
    Set(cKnot, CKnotNode::REC_CORE_OFFSET, 0.0f);
    CKnotNode::SPropertyValues sValues;
    cKnot.FillPropertyValues(sValues);
    EXPECT_FLOAT_EQ(0.25f, sValues.m_fOuterRadius);
    EXPECT_FLOAT_EQ(0.125f, sValues.m_fInnerRadius);
    EXPECT_FLOAT_EQ(0.0625f, sValues.m_fCoreRadius);
    EXPECT_FLOAT_EQ(0.02f, sValues.m_fOuterHeight);
    EXPECT_FLOAT_EQ(0.02f, sValues.m_fCoreHeight);
    EXPECT_NEAR(c_fTwoPi * 2.0f * 1.18f, sValues.m_fLengthFactor, 1e-4f);

    // A parent of size 0 has no length to measure along: the factor is 0, not a division by 0.
    m_pParent->m_fLength = 0.0f;
    cKnot.FillPropertyValues(sValues);
    EXPECT_EQ(0.0f, sValues.m_fLengthFactor);
}

TEST_F(KnotNode, AnswersThePropertyBarAndTheEditSkins)
{
    CKnotNode& cKnot = AddNode();
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    cKnot.GetFilterGroups(vGroups, nullptr);
    std::vector<std::string> vLabels;
    for (const auto& sGroup : vGroups)
    {
        vLabels.push_back(sGroup.m_strLabel);
    }
    EXPECT_EQ((std::vector<std::string>{"Gen", "Geometry", "Outer", "Inner", "Core", "Segments", "Material",
                                        "LOD"}),
              vLabels);
    EXPECT_EQ("(Material:)(?!Core)|Inner:", vGroups[3].m_strFilter);

    OrlProperty cChildren("Common:Number of children", nullptr, ORL_INTEGER, false);
    OrlProperty cForce("Forces:Strength", nullptr, ORL_REAL, false);
    OrlProperty cSize("Outer:Size", nullptr, ORL_REAL, false);
    EXPECT_FALSE(cKnot.IsPropertyVisible(&cChildren));
    EXPECT_FALSE(cKnot.IsPropertyVisible(&cForce));
    EXPECT_TRUE(cKnot.IsPropertyVisible(&cSize));
    EXPECT_TRUE(cKnot.IsGeneratorPropertyVisible(&cChildren, {}));
    EXPECT_FALSE(cKnot.IsGeneratorPropertyVisible(&cForce, {}));

    EXPECT_EQ("Outer", cKnot.GetEditSkinName(0));
    EXPECT_EQ("Inner", cKnot.GetEditSkinName(1));
    EXPECT_EQ("Core", cKnot.GetEditSkinName(2));
    EXPECT_EQ("Error", cKnot.GetEditSkinName(3));
    EXPECT_EQ(nullptr, cKnot.GetEditSkin(3, 0));
    EXPECT_EQ(&cKnot.GetLod(0)->m_cCoreSkin, cKnot.GetEditSkin(2, 0));
    // A level that does not exist is dead and never indexed.
    EXPECT_EQ(nullptr, cKnot.GetLod(1));
    EXPECT_EQ(nullptr, cKnot.GetLod(-1));
    EXPECT_TRUE(cKnot.IsLodDead(4));
    // Nothing is placed on a knot.
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    EXPECT_FALSE(cKnot.ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matFrame, matAttachment, fStart,
                                          fLimit, nullptr, 0, nullptr, false));
}

// --- Rings into skins ------------------------------------------------------------------------------------

// Rings of P points on circles of the given radii at the given heights about z, u from 0 to 1 around.
CKnotNode::RingList Circles(const std::vector<float>& vRadii, int P)
{
    CKnotNode::RingList vRings(vRadii.size());
    for (std::size_t i = 0; i < vRadii.size(); ++i)
    {
        vRings[i].m_vVertices.resize(static_cast<std::size_t>(P));
        vRings[i].m_vExtras.resize(static_cast<std::size_t>(P));
        for (int j = 0; j < P; ++j)
        {
            const float a = static_cast<float>(j) / static_cast<float>(P - 1);
            CSkinVertex& cVertex = vRings[i].m_vVertices[static_cast<std::size_t>(j)];
            cVertex.m_vecPosition = OrlVec3(vRadii[i] * std::cos(c_fTwoPi * a),
                                            vRadii[i] * std::sin(c_fTwoPi * a), static_cast<float>(i));
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 5.0f);
            cVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cVertex.m_fU = a;
            vRings[i].m_vExtras[static_cast<std::size_t>(j)].m_afInterpolatedValues[1] = 1.0f;
        }
    }
    return vRings;
}

TEST(KnotRings, TwoRingsOfFourPointsGiveThreeCellsOfTwoTrianglesAndAQuad)
{
    CKnotNode::RingList vRings = Circles({1.0f, 0.5f}, 4);
    CSkin cSkin;
    CKnotNode::ComputeSkinsFromRing(cSkin, vRings, false, false, false, false, OrlVec2(0.0f, 1.0f), true);
    EXPECT_EQ(8u, cSkin.GetNumVertices());
    EXPECT_EQ(18u, cSkin.GetNumIndices());
    EXPECT_EQ(12u, cSkin.GetNumQuadIndices());
    // The first cell: ((1, 0), (0, 0), (1, 1)) and ((0, 1), (1, 1), (0, 0)); its quad (1,1), (1,0), (0,0), (0,1).
    const unsigned int* pIndices = cSkin.GetIndices();
    EXPECT_EQ((std::vector<unsigned int>{4, 0, 5, 1, 5, 0}),
              std::vector<unsigned int>(pIndices, pIndices + 6));
    const unsigned int* pQuads = cSkin.GetQuadIndices();
    EXPECT_EQ((std::vector<unsigned int>{5, 4, 0, 1}), std::vector<unsigned int>(pQuads, pQuads + 4));
    EXPECT_EQ(1.0f, cSkin.GetVertices()[3].m_fLodValue);

    // Without quads the quad list is emptied.
    CKnotNode::ComputeSkinsFromRing(cSkin, vRings, false, false, false, false, OrlVec2(0.0f, 1.0f), false);
    EXPECT_EQ(0u, cSkin.GetNumQuadIndices());
    EXPECT_EQ(18u, cSkin.GetNumIndices());
}

TEST(KnotRings, EveryCellTakesItsTwoTrianglesWhateverGridWasJoinedBefore)
{
    // Grids of other and of the same counts one after another on the thread, the same counts again right
    // after, a few grids after and after more other counts than the thread keeps the strips of: each cell
    // between rings r and r + 1 and points j and j + 1 is the two triangles of the first cell's pattern, in
    // the cells' order.
    const std::pair<int, int> c_aCounts[] = {{3, 5}, {4, 5}, {3, 5}, {3, 6}, {2, 6}, {4, 5}, {3, 5},
                                             {5, 4}, {3, 5}, {2, 6}, {4, 5}, {5, 4}, {4, 5}};
    for (const auto& sCounts : c_aCounts)
    {
        const int R = sCounts.first;
        const int P = sCounts.second;
        CKnotNode::RingList vRings = Circles(std::vector<float>(static_cast<std::size_t>(R), 1.0f), P);
        CSkin cSkin;
        CKnotNode::ComputeSkinsFromRing(cSkin, vRings, false, false, false, false, OrlVec2(0.0f, 1.0f),
                                        false);
        std::vector<unsigned int> vExpected;
        for (int r = 0; r + 1 < R; ++r)
        {
            for (int j = 0; j + 1 < P; ++j)
            {
                const unsigned int a = static_cast<unsigned int>(r * P + j);
                const unsigned int b = a + static_cast<unsigned int>(P);
                vExpected.insert(vExpected.end(), {b, a, b + 1, a + 1, b + 1, a});
            }
        }
        ASSERT_EQ(vExpected.size(), cSkin.GetNumIndices()) << R << " x " << P;
        EXPECT_EQ(vExpected,
                  std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + vExpected.size()))
            << R << " x " << P;
    }
}

TEST(KnotRings, KeepsTheFirstRingsFramesWrapsUAndGivesACollapsedRingTheMeanFrameBefore)
{
    CKnotNode::RingList vRings = Circles({1.0f, 0.5f, 0.0f}, 5);
    vRings[1].m_vVertices[2].m_fU = 1.02f + 1.0f;
    CSkin cSkin;
    CKnotNode::ComputeSkinsFromRing(cSkin, vRings, true, true, false, false, OrlVec2(0.0f, 1.0f), false);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    // Ring 0 keeps what it carried.
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 5.0f), pVertices[1].m_vecNormal);
    // 1.02 above the range's top comes back to 0.02 above it.
    EXPECT_NEAR(1.02f, pVertices[5 + 2].m_fU, c_fTolerance);
    // Ring 1 has frames of its own: unit normals across the funnel.
    EXPECT_NEAR(1.0f, pVertices[5 + 1].m_vecNormal.Length(), c_fTolerance);
    // The collapsed last ring takes the plain mean of ring 1's frames.
    OrlVec3 vecMean(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < 5; ++j)
    {
        vecMean = vecMean + pVertices[5 + j].m_vecNormal * 0.2f;
    }
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_NEAR(vecMean.x, pVertices[10 + j].m_vecNormal.x, c_fTolerance) << j;
        EXPECT_NEAR(vecMean.z, pVertices[10 + j].m_vecNormal.z, c_fTolerance) << j;
    }
}

TEST(KnotRings, AFlatLastRingTakesTheUnitMeanFrameOfTheRingBeforeOrItsPlainMeanOnceItHasCollapsed)
{
    struct SCase
    {
        const char* m_pszName;
        float m_fLastRadius;
        // The last ring's point 3 moved onto its point 1: point 2's step around the ring is none.
        bool m_bOneShortStep;
        bool m_bCollapsed;
    };
    const SCase aCases[] = {
        {"an open last ring", 0.25f, false, false},
        {"a last ring on one spot", 0.0f, false, true},
        {"an open last ring with one short step", 0.25f, true, true},
    };
    constexpr int P = 6;
    for (const SCase& sCase : aCases)
    {
        CKnotNode::RingList vRings = Circles({1.0f, 0.6f, sCase.m_fLastRadius}, P);
        if (sCase.m_bOneShortStep)
        {
            vRings[2].m_vVertices[3].m_vecPosition = vRings[2].m_vVertices[1].m_vecPosition;
        }
        CSkin cSkin;
        CKnotNode::ComputeSkinsFromRing(cSkin, vRings, false, false, false, true, OrlVec2(0.0f, 1.0f), false);
        const CSkinVertex* pVertices = cSkin.GetVertices();
        OrlVec3 avecSums[3] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f),
                               OrlVec3(0.0f, 0.0f, 0.0f)};
        for (int j = 0; j < P; ++j)
        {
            const CSkinVertex& cBefore = pVertices[P + j];
            avecSums[0] = avecSums[0] + cBefore.m_vecNormal;
            avecSums[1] = avecSums[1] + cBefore.m_vecBinormal;
            avecSums[2] = avecSums[2] + cBefore.m_vecTangent;
        }
        for (OrlVec3& vecSum : avecSums)
        {
            if (sCase.m_bCollapsed)
            {
                vecSum = vecSum * (1.0f / static_cast<float>(P));
            }
            else
            {
                vecSum.Normalize();
            }
        }
        for (int j = 0; j < P; ++j)
        {
            const CSkinVertex& cLast = pVertices[2 * P + j];
            const OrlVec3 avecFrame[3] = {cLast.m_vecNormal, cLast.m_vecBinormal, cLast.m_vecTangent};
            for (int n = 0; n < 3; ++n)
            {
                EXPECT_NEAR(avecSums[n].x, avecFrame[n].x, c_fTolerance) << sCase.m_pszName << " " << j;
                EXPECT_NEAR(avecSums[n].y, avecFrame[n].y, c_fTolerance) << sCase.m_pszName << " " << j;
                EXPECT_NEAR(avecSums[n].z, avecFrame[n].z, c_fTolerance) << sCase.m_pszName << " " << j;
            }
        }
    }
}

// Rings of P points on an uneven bowl: point (i, j) depends on i and j alone, not on P, and carries a
// binormal of its own; where bFlat holds, ring 0's points from j = 6 on lie on one spot.
CKnotNode::RingList Bowl(int nRings, int nPoints, bool bFlat)
{
    CKnotNode::RingList vRings(static_cast<std::size_t>(nRings));
    for (int i = 0; i < nRings; ++i)
    {
        CKnotNode::SRing& sRing = vRings[static_cast<std::size_t>(i)];
        sRing.m_vVertices.resize(static_cast<std::size_t>(nPoints));
        sRing.m_vExtras.resize(static_cast<std::size_t>(nPoints));
        for (int j = 0; j < nPoints; ++j)
        {
            const int jSpot = bFlat && i == 0 ? std::min(j, 6) : j;
            const float fAngle = 0.45f * static_cast<float>(jSpot);
            const float fRadius = 2.0f - 0.4f * static_cast<float>(i) + 0.03f * static_cast<float>(jSpot % 3);
            CSkinVertex& cVertex = sRing.m_vVertices[static_cast<std::size_t>(j)];
            cVertex.m_vecPosition =
                OrlVec3(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle),
                        0.3f * static_cast<float>(i * i) + 0.01f * static_cast<float>(jSpot));
            cVertex.m_vecBinormal = OrlVec3(0.1f * static_cast<float>(j), 1.0f, 0.2f * static_cast<float>(i));
            cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        }
    }
    return vRings;
}

TEST(KnotRings, APointsFrameDependsOnItsNeighboursAloneWhereverItFallsInTheRing)
{
    // Points 1 .. P - 2 of rings of 4 to 12 points against the same points of a ring of 13, byte for byte,
    // with frames from the surface and along the rings, and with ring 0 collapsing part way round (its
    // points before the first short step get frames, the later ones keep theirs, each its normal).
    struct SCase
    {
        const char* m_pszName;
        bool m_bRingFrames;
        bool m_bFlat;
    };
    const SCase aCases[] = {
        {"surface frames", false, false}, {"ring frames", true, false}, {"a collapsing ring", false, true}};
    constexpr int c_nRings = 4;
    constexpr int c_nMostPoints = 13;
    const auto Build = [](const SCase& sCase, int nPoints, CSkin& cSkin)
    {
        CKnotNode::RingList vRings = Bowl(c_nRings, nPoints, sCase.m_bFlat);
        CKnotNode::ComputeSkinsFromRing(cSkin, vRings, false, false, sCase.m_bRingFrames, false,
                                        OrlVec2(0.0f, 1.0f), false);
    };
    for (const SCase& sCase : aCases)
    {
        CSkin cWhole;
        Build(sCase, c_nMostPoints, cWhole);
        for (int nPoints = 4; nPoints < c_nMostPoints; ++nPoints)
        {
            CSkin cSkin;
            Build(sCase, nPoints, cSkin);
            // Ring 3's frames are the last ring's, which read ring 3 itself in place of the ring after.
            for (int i = 0; i + 1 < c_nRings; ++i)
            {
                for (int j = 1; j + 1 < nPoints; ++j)
                {
                    const CSkinVertex& cVertex = cSkin.GetVertices()[i * nPoints + j];
                    const CSkinVertex& cExpected = cWhole.GetVertices()[i * c_nMostPoints + j];
                    EXPECT_EQ(0, std::memcmp(&cVertex.m_vecNormal, &cExpected.m_vecNormal, sizeof(OrlVec3)))
                        << sCase.m_pszName << ": " << nPoints << " points, ring " << i << " point " << j;
                    EXPECT_EQ(0, std::memcmp(&cVertex.m_vecTangent, &cExpected.m_vecTangent, sizeof(OrlVec3)))
                        << sCase.m_pszName << ": " << nPoints << " points, ring " << i << " point " << j;
                    EXPECT_EQ(0,
                              std::memcmp(&cVertex.m_vecBinormal, &cExpected.m_vecBinormal, sizeof(OrlVec3)))
                        << sCase.m_pszName << ": " << nPoints << " points, ring " << i << " point " << j;
                }
            }
        }
        if (sCase.m_bFlat)
        {
            // Ring 0 of the collapsing case: point 7 steps to nothing around, so from it on the tangents
            // stay as they came, while point 6 got its own.
            const CSkinVertex* pVertices = cWhole.GetVertices();
            for (int j = 7; j < c_nMostPoints; ++j)
            {
                EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), pVertices[j].m_vecTangent) << j;
            }
            EXPECT_NE(OrlVec3(1.0f, 0.0f, 0.0f), pVertices[6].m_vecTangent);
        }
    }
}

// --- Geometry ----------------------------------------------------------------------------------------------

TEST_F(KnotNode, LaysRimWallAndCoreOnTheBarkAroundItsCentre)
{
    CKnotNode& cKnot = AddKnot();
    Compute(cKnot);
    ASSERT_TRUE(cKnot.m_bValidPosition.load());
    EXPECT_TRUE(cKnot.m_bHasSkin.load());
    EXPECT_TRUE(Reports().empty());
    const CKnotNode::SLod& sLod = *cKnot.GetLod(0);
    int P = 0;
    int R = 0;
    cKnot.Counts(CKnotNode::REC_RINGS_OUTER, 0.0f, P, R);
    ASSERT_GE(P, 4);
    // A lip above 0 adds the unlipped inner edge to the rim.
    EXPECT_EQ(static_cast<unsigned int>(P * (R + 1)), sLod.m_cRimSkin.GetNumVertices());
    EXPECT_GT(sLod.m_cInnerSkin.GetNumVertices(), 0u);
    EXPECT_GT(sLod.m_cCoreSkin.GetNumVertices(), 0u);
    // The rim's first ring lies on the bark (the offset and lip profiles start at 0) and keeps its frames.
    for (int j = 0; j < P; ++j)
    {
        const CSkinVertex& cVertex = sLod.m_cRimSkin.GetVertices()[j];
        EXPECT_NEAR(1.0f, Radial(cVertex.m_vecPosition), c_fTolerance) << j;
        EXPECT_NEAR(0.0f, cVertex.m_vecNormal.z, c_fTolerance) << j;
    }
    // The centre stands off the bark on the knot's side; the knot is sized from it.
    EXPECT_GT(cKnot.m_vecKnotCentre.x, 1.0f);
    EXPECT_NEAR(0.5f, cKnot.m_vecKnotCentre.z, c_fTolerance);
    EXPECT_GT(cKnot.GetSize(), 0.0f);
    EXPECT_GT(cKnot.GetArea(), 0.0f);
    EXPECT_TRUE(cKnot.GetExtents().IsValid());
    // LOD positions are the positions at level 0.
    EXPECT_EQ(sLod.m_cCoreSkin.GetVertices()[0].m_vecPosition,
              sLod.m_cCoreSkin.GetVertices()[0].m_vecLodPosition);

    // The same knot again is the same knot.
    const std::vector<CSkinVertex> vFirst(sLod.m_cRimSkin.GetVertices(),
                                          sLod.m_cRimSkin.GetVertices() + sLod.m_cRimSkin.GetNumVertices());
    Compute(cKnot);
    for (std::size_t k = 0; k < vFirst.size(); ++k)
    {
        ASSERT_EQ(vFirst[k].m_vecPosition, sLod.m_cRimSkin.GetVertices()[k].m_vecPosition) << k;
    }
}

TEST_F(KnotNode, PartsFollowTheSizesAndTheLip)
{
    struct SCase
    {
        const char* m_szWhat;
        float m_fInner;
        float m_fCore;
        float m_fLip;
        bool m_bWall;
        bool m_bCore;
        // Rim rings beyond the ring count.
        int m_nExtraRimRings;
    };
    const SCase c_asCases[] = {
        {"no inner wall: the rim alone, no lip ring", 0.0f, 0.9f, 0.1f, false, false, 0},
        {"no core: rim and wall", 0.75f, 0.0f, 0.1f, true, false, 1},
        {"no lip: the rim has its rings only", 0.75f, 0.9f, 0.0f, true, true, 0},
    };
    for (const SCase& sCase : c_asCases)
    {
        CKnotNode& cKnot = AddKnot();
        Set(cKnot, CKnotNode::REC_INNER_SIZE, sCase.m_fInner);
        Set(cKnot, CKnotNode::REC_CORE_SIZE, sCase.m_fCore);
        Set(cKnot, CKnotNode::REC_OUTER_LIP, sCase.m_fLip);
        Compute(cKnot);
        int P = 0;
        int R = 0;
        cKnot.Counts(CKnotNode::REC_RINGS_OUTER, 0.0f, P, R);
        const CKnotNode::SLod& sLod = *cKnot.GetLod(0);
        EXPECT_EQ(static_cast<unsigned int>(P * (R + sCase.m_nExtraRimRings)),
                  sLod.m_cRimSkin.GetNumVertices())
            << sCase.m_szWhat;
        EXPECT_EQ(sCase.m_bWall, sLod.m_cInnerSkin.GetNumVertices() > 0) << sCase.m_szWhat;
        EXPECT_EQ(sCase.m_bCore, sLod.m_cCoreSkin.GetNumVertices() > 0) << sCase.m_szWhat;
    }
}

TEST_F(KnotNode, AKnotIsTheSameWhicheverKnotWasBuiltBeforeIt)
{
    // The shape noises around the rings are kept from knot to knot on a thread: a knot built after one of
    // another seed or shape scale is the knot built after one of other counts, which takes none of them.
    struct SCase
    {
        const char* m_szWhat;
        int m_nRecord;
        // The record is a count.
        bool m_bCount;
        float m_fBefore;
        float m_fKnot;
    };
    const SCase c_asCases[] = {
        {"the noise seed", CKnotNode::REC_OUTER_NOISE_SEED, true, 15000.0f, 77.0f},
        {"the outer shape scale", CKnotNode::REC_OUTER_SHAPE_SCALE, false, 1.5f, 0.7f},
        {"the inner shape scale", CKnotNode::REC_INNER_SHAPE_SCALE, false, 5.0f, 2.0f},
        {"the core shape scale", CKnotNode::REC_CORE_SHAPE_SCALE, false, 5.0f, 3.0f},
    };
    const auto SetCase = [](CKnotNode& cKnot, const SCase& sCase, float fValue)
    {
        if (sCase.m_bCount)
        {
            Set(cKnot, sCase.m_nRecord, static_cast<int>(fValue));
        }
        else
        {
            Set(cKnot, sCase.m_nRecord, fValue);
        }
    };
    const auto Bytes = [](const CKnotNode& cKnot)
    {
        std::vector<unsigned char> vBytes;
        const CKnotNode::SLod& sLod = *cKnot.GetLod(0);
        dvtest::AppendSkinBytes(&sLod.m_cRimSkin, vBytes);
        dvtest::AppendSkinBytes(&sLod.m_cInnerSkin, vBytes);
        dvtest::AppendSkinBytes(&sLod.m_cCoreSkin, vBytes);
        return vBytes;
    };
    for (const SCase& sCase : c_asCases)
    {
        CKnotNode& cBefore = AddKnot();
        SetCase(cBefore, sCase, sCase.m_fBefore);
        CKnotNode& cOtherCounts = AddKnot();
        Set(cOtherCounts, CKnotNode::REC_SLICES, 7);
        CKnotNode& cKnot = AddKnot();
        SetCase(cKnot, sCase, sCase.m_fKnot);
        Compute(cBefore);
        Compute(cKnot);
        const std::vector<unsigned char> vAfterOther = Bytes(cKnot);
        Compute(cOtherCounts);
        Compute(cKnot);
        EXPECT_FALSE(vAfterOther.empty()) << sCase.m_szWhat;
        EXPECT_TRUE(vAfterOther == Bytes(cKnot)) << sCase.m_szWhat;
    }
}

TEST_F(KnotNode, ARingFollowsAnOffsetNoiseJustWhereItsOffsetTakesIt)
{
    // The offset noises move a ring's points off the bark in proportion to their amount and to how far the
    // ring lies along its part: the outer noise every rim ring after the first and every wall ring before
    // the last, the core noise every wall ring after the first and every core ring. Another noise scale
    // moves every point of those rings and no point of the others, whether the amounts are 0 or not.
    struct SCase
    {
        const char* m_szWhat;
        int m_nAmount;
        int m_nScale;
        float m_fAmount;
        float m_fScale;
        bool m_bOuter;
    };
    const SCase c_asCases[] = {
        {"the outer noise", CKnotNode::REC_OUTER_OFFSET_AMOUNT, CKnotNode::REC_OUTER_OFFSET_SCALE, 0.25f,
         3.3f, true},
        {"no outer noise", CKnotNode::REC_OUTER_OFFSET_AMOUNT, CKnotNode::REC_OUTER_OFFSET_SCALE, 0.0f, 3.3f,
         true},
        {"the core noise", CKnotNode::REC_CORE_OFFSET_AMOUNT, CKnotNode::REC_CORE_OFFSET_SCALE, 0.3f, 2.7f,
         false},
        {"no core noise", CKnotNode::REC_CORE_OFFSET_AMOUNT, CKnotNode::REC_CORE_OFFSET_SCALE, 0.0f, 2.7f,
         false},
    };
    // Whether each point of each ring of cSkin moved from vBefore, as a list of the rings that moved at
    // every point ('m'), at none ('-') or at some ('?').
    const auto Moved = [](const std::vector<CSkinVertex>& vBefore, const CSkin& cSkin, int P)
    {
        std::string strRings;
        for (std::size_t uiFirst = 0; uiFirst + static_cast<std::size_t>(P) <= vBefore.size();
             uiFirst += static_cast<std::size_t>(P))
        {
            int nMoved = 0;
            for (int j = 0; j < P; ++j)
            {
                const std::size_t k = uiFirst + static_cast<std::size_t>(j);
                nMoved += std::memcmp(&vBefore[k].m_vecPosition, &cSkin.GetVertices()[k].m_vecPosition,
                                      sizeof(OrlVec3)) != 0
                              ? 1
                              : 0;
            }
            strRings += nMoved == P ? 'm' : nMoved == 0 ? '-' : '?';
        }
        return strRings;
    };
    const auto Copy = [](const CSkin& cSkin)
    { return std::vector<CSkinVertex>(cSkin.GetVertices(), cSkin.GetVertices() + cSkin.GetNumVertices()); };
    for (const SCase& sCase : c_asCases)
    {
        CKnotNode& cKnot = AddKnot();
        Set(cKnot, sCase.m_nAmount, sCase.m_fAmount);
        Compute(cKnot);
        const CKnotNode::SLod& sLod = *cKnot.GetLod(0);
        const std::vector<CSkinVertex> vRim = Copy(sLod.m_cRimSkin);
        const std::vector<CSkinVertex> vWall = Copy(sLod.m_cInnerSkin);
        const std::vector<CSkinVertex> vCore = Copy(sLod.m_cCoreSkin);
        Set(cKnot, sCase.m_nScale, sCase.m_fScale);
        Compute(cKnot);
        int P = 0;
        int R = 0;
        cKnot.Counts(CKnotNode::REC_RINGS_OUTER, 0.0f, P, R);
        ASSERT_EQ(vRim.size(), sLod.m_cRimSkin.GetNumVertices()) << sCase.m_szWhat;
        ASSERT_EQ(vWall.size(), sLod.m_cInnerSkin.GetNumVertices()) << sCase.m_szWhat;
        ASSERT_EQ(vCore.size(), sLod.m_cCoreSkin.GetNumVertices()) << sCase.m_szWhat;
        // The rim's ring after its last is its last without the lip.
        const int nRimRings = static_cast<int>(vRim.size()) / P;
        const int nWallRings = static_cast<int>(vWall.size()) / P;
        const int nCoreRings = static_cast<int>(vCore.size()) / P;
        ASSERT_GE(nWallRings, 3) << sCase.m_szWhat;
        const bool bNoise = sCase.m_fAmount != 0.0f;
        const char cRing = bNoise ? 'm' : '-';
        std::string strRim(static_cast<std::size_t>(nRimRings), '-');
        std::string strWall(static_cast<std::size_t>(nWallRings), cRing);
        std::string strCore(static_cast<std::size_t>(nCoreRings), '-');
        if (sCase.m_bOuter)
        {
            strRim.replace(1, std::string::npos, static_cast<std::size_t>(nRimRings - 1), cRing);
            strWall.back() = '-';
        }
        else
        {
            strWall.front() = '-';
            strCore.assign(static_cast<std::size_t>(nCoreRings), cRing);
        }
        EXPECT_EQ(strRim, Moved(vRim, sLod.m_cRimSkin, P)) << sCase.m_szWhat;
        EXPECT_EQ(strWall, Moved(vWall, sLod.m_cInnerSkin, P)) << sCase.m_szWhat;
        EXPECT_EQ(strCore, Moved(vCore, sLod.m_cCoreSkin, P)) << sCase.m_szWhat;
    }
}

TEST_F(KnotNode, AKnotThatFindsNoPlaceReportsWhyByItsPlaceOnTheParent)
{
    struct SCase
    {
        const char* m_szWhat;
        float m_fPercent;
        bool m_bAnchorsFail;
        int m_nMessage;
    };
    // The rim reaches past the parent's ends near them; in the middle the parent refuses the points.
    const SCase c_asCases[] = {
        {"too high", 0.9f, false, 65},
        {"too low", 0.1f, false, 66},
        {"in the middle", 0.5f, true, 64},
    };
    for (const SCase& sCase : c_asCases)
    {
        ClearReports();
        CKnotNode& cKnot = AddKnot(sCase.m_fPercent);
        m_pParent->m_bPointAnchorsFail = sCase.m_bAnchorsFail;
        Compute(cKnot);
        EXPECT_EQ(std::vector<int>{sCase.m_nMessage}, Reports()) << sCase.m_szWhat;
        EXPECT_FALSE(cKnot.m_bValidPosition.load()) << sCase.m_szWhat;
        EXPECT_EQ(0u, cKnot.GetLod(0)->m_cRimSkin.GetNumVertices()) << sCase.m_szWhat;
        EXPECT_EQ(0u, cKnot.GetLod(0)->m_cInnerSkin.GetNumVertices()) << sCase.m_szWhat;
    }

    // A centre ray that misses: size 0, centre at the start.
    ClearReports();
    CKnotNode& cKnot = AddKnot(0.5f);
    Compute(cKnot);
    m_pParent->m_bRaysMiss = true;
    cKnot.ComputeSkin();
    EXPECT_EQ(std::vector<int>{64}, Reports());
    EXPECT_EQ(0.0f, cKnot.GetSize());
    EXPECT_EQ(cKnot.m_vecStartPosition, cKnot.m_vecKnotCentre);
}

TEST_F(KnotNode, SizesThatAreNoNumbersPlaceNothing)
{
    for (int nRecord : {CKnotNode::REC_OUTER_SIZE, CKnotNode::REC_INNER_SIZE, CKnotNode::REC_OUTER_ROTATION,
                        CKnotNode::REC_CORE_OFFSET})
    {
        CKnotNode& cKnot = AddKnot();
        Set(cKnot, nRecord, std::nanf(""));
        Compute(cKnot);
        EXPECT_EQ(0u, cKnot.GetLod(0)->m_cRimSkin.GetNumVertices()) << nRecord;
        EXPECT_EQ(0, m_pParent->m_nRays) << nRecord;
    }
}

TEST_F(KnotNode, APointTakesNoExtraValuesFromAnEarlierCast)
{
    CKnotNode& cKnot = AddKnot();
    Compute(cKnot);
    const CSkin& cRim = cKnot.GetLod(0)->m_cRimSkin;
    ASSERT_GT(cRim.GetNumVertices(), 0u);
    EXPECT_EQ(1.0f, cRim.GetExtras()[0].m_afInterpolatedValues[1]);
    // A parent that fills no extras leaves every point's at its default, not the last cast's period.
    m_pParent->m_bFillsExtras = false;
    Compute(cKnot);
    for (unsigned int k = 0; k < cRim.GetNumVertices(); ++k)
    {
        ASSERT_EQ(0.0f, cRim.GetExtras()[k].m_afInterpolatedValues[0]) << k;
        ASSERT_EQ(0.0f, cRim.GetExtras()[k].m_afInterpolatedValues[1]) << k;
    }
}

TEST_F(KnotNode, HostileSegmentCountsAreHeldToTheVertexBound)
{
    CKnotNode& cKnot = AddKnot();
    Set(cKnot, CKnotNode::REC_SLICES, 2000000000);
    Set(cKnot, CKnotNode::REC_RINGS_OUTER, 2000000000);
    Set(cKnot, CKnotNode::REC_RINGS_INNER, 2000000000);
    Set(cKnot, CKnotNode::REC_RINGS_CORE, 3);
    dvtest::SysApp().Clear();
    int P = 0;
    int R = 0;
    cKnot.Counts(CKnotNode::REC_RINGS_OUTER, 0.0f, P, R);
    EXPECT_LE(static_cast<std::uint64_t>(P) * static_cast<std::uint64_t>(R), CKnotNode::c_uiMaxVertices);
    EXPECT_GE(R, 2);
    EXPECT_TRUE(dvtest::SysApp().Contains("too large"));
    Set(cKnot, CKnotNode::REC_SLICES, 200);
    Set(cKnot, CKnotNode::REC_RINGS_OUTER, 2000000000);
    Compute(cKnot);
    EXPECT_LE(cKnot.GetLod(0)->m_cRimSkin.GetNumVertices(), CKnotNode::c_uiMaxVertices + 201);
    EXPECT_LE(cKnot.GetLod(0)->m_cInnerSkin.GetNumVertices(), CKnotNode::c_uiMaxVertices);
}

TEST_F(KnotNode, WhileTheTreeGrowsTheKnotFollowsItsParentsProgress)
{
    CKnotNode& cKnot = AddKnot(0.8f);
    m_pParent->m_fLength = 3.0f;
    Compute(cKnot);
    const float fFullSize = cKnot.GetSize();
    ASSERT_GT(fFullSize, 0.0f);
    m_cTree.Model().m_sTimelineData.m_bGrowth = true;
    cKnot.m_nComputeMarker = 0;
    Compute(cKnot);
    ASSERT_NE(nullptr, cKnot.m_pGrowth);
    ASSERT_TRUE(cKnot.m_pGrowth->m_bValid);
    // Before the growth pass the knot has not grown at all.
    EXPECT_EQ(0u, cKnot.GetLod(0)->m_cRimSkin.GetNumVertices());
    m_pParent->m_fGrowth = 0.5f;
    cKnot.ComputeForGrowth();
    // Half grown: the knot sits lower by the missing growth and is half as large; its points carry the
    // parent's growth start.
    EXPECT_NEAR(0.3f, cKnot.m_fAbsoluteStartPercent, c_fTolerance);
    EXPECT_NEAR(0.9f, cKnot.m_vecKnotCentre.z, 0.02f);
    EXPECT_LT(cKnot.GetSize(), 0.75f * fFullSize);
    EXPECT_EQ(-1.0f, cKnot.GetLod(0)->m_cRimSkin.GetExtras()[0].m_afGeneratorValues[2]);
    EXPECT_FALSE(cKnot.m_bComputingForGrowth);

    // Without the growth switch the record goes.
    m_cTree.Model().m_sTimelineData.m_bGrowth = false;
    cKnot.ComputeFrame();
    EXPECT_EQ(nullptr, cKnot.m_pGrowth);
}

// --- Levels, buffers, export -------------------------------------------------------------------------------

TEST_F(KnotNode, LowerLevelsCollapseIntoTheKnotCentreWhereTheKnotDrops)
{
    CKnotNode& cKnot = AddKnot();
    Compute(cKnot);
    cKnot.PrepareForLods(1);
    EXPECT_EQ(1, cKnot.LodCount());
    cKnot.PrepareForLods(3);
    ASSERT_EQ(3, cKnot.LodCount());
    m_pParent->m_nLastLod = 1;
    cKnot.ComputeLodSkin(1, 0.5f, false, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_FALSE(cKnot.IsLodDead(1));
    ASSERT_GT(cKnot.GetLod(1)->m_cRimSkin.GetNumVertices(), 0u);
    // The parent's level 2 is dead: so is the knot's, and level 1 shrinks into the centre.
    cKnot.ComputeLodSkin(2, 1.0f, false, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_TRUE(cKnot.IsLodDead(2));
    const CKnotNode::SLod& sOne = *cKnot.GetLod(1);
    for (const CSkin* pSkin : {&sOne.m_cRimSkin, &sOne.m_cInnerSkin, &sOne.m_cCoreSkin})
    {
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            ASSERT_EQ(cKnot.m_vecKnotCentre, pSkin->GetVertices()[i].m_vecLodPosition) << i;
        }
    }
    std::vector<CSkin*> vSkins;
    cKnot.GetRenderedSkins(2, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    cKnot.GetRenderedSkins(1, vSkins, false);
    EXPECT_EQ(3u, vSkins.size());
    vSkins.clear();
    cKnot.GetLodSkins(vSkins);
    EXPECT_EQ(&cKnot.GetLod(0)->m_cCoreSkin, vSkins.front());

    // Dropped at level 1 after a live build: LOD 0 shrinks into the centre.
    cKnot.ComputeLodSkin(1, 0.5f, true, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_TRUE(cKnot.IsLodDead(1));
    EXPECT_EQ(cKnot.m_vecKnotCentre, cKnot.GetLod(0)->m_cRimSkin.GetVertices()[0].m_vecLodPosition);
}

TEST_F(KnotNode, FillsTheBuffersOnceAFillAndExportsItsThreeParts)
{
    CKnotNode& cKnot = AddKnot();
    Compute(cKnot);
    cKnot.m_bFrameDirty.store(false);
    cKnot.m_bSkinDirty.store(false);
    CRecordingGenerator cRecorder(&m_cTree.Model(), &m_cTemplate);
    CGenerator* pOwn = cKnot.m_pGenerator;
    cKnot.SetGenerator(&cRecorder);
    cRecorder.StartFill();
    const int nSlot = cKnot.m_nBufferBucket % 4;
    cKnot.FillTreeBuffers(0, 0, (nSlot + 1) % 4, 4, false);
    EXPECT_TRUE(cRecorder.m_vCalls.empty());
    // The fill of its own slot (here the one pass of one slot) takes its three parts once.
    cKnot.FillTreeBuffers(0, 0, 0, 1, false);
    cKnot.FillTreeBuffers(0, 0, 0, 1, false);
    ASSERT_EQ(3u, cRecorder.m_vCalls.size());
    EXPECT_EQ(&cKnot.GetLod(0)->m_cRimSkin, cRecorder.m_vCalls[0].m_pSkin);
    EXPECT_EQ(0, cRecorder.m_vCalls[0].m_nStage);
    EXPECT_EQ(0, cRecorder.m_vCalls[1].m_nCore);
    // The whole core goes to its own stage with the core mark.
    EXPECT_EQ(4, cRecorder.m_vCalls[2].m_nStage);
    EXPECT_EQ(1, cRecorder.m_vCalls[2].m_nCore);
    // Forced, or to a new fill of emptied buffers, it contributes again.
    cKnot.FillTreeBuffers(0, 0, 0, 1, true);
    EXPECT_EQ(6u, cRecorder.m_vCalls.size());
    cRecorder.StartFill();
    cKnot.FillTreeBuffers(0, 0, 0, 1, false);
    cKnot.FillTreeBuffers(0, 0, 0, 1, false);
    EXPECT_EQ(9u, cRecorder.m_vCalls.size());
    cKnot.SetGenerator(pOwn);

    CTreeGeometry cGeometry;
    cKnot.GatherExportData(cGeometry);
    ASSERT_EQ(3u, cGeometry.GetChunks().size());
    const std::vector<STreeGeometryChunk>& vChunks = cGeometry.GetChunks();
    EXPECT_EQ(GEOMETRY_BRANCHES, vChunks[0].m_eGeometryType);
    EXPECT_EQ(0, vChunks[0].m_nSubIndex);
    EXPECT_FLOAT_EQ(1.0f, vChunks[0].m_fUnwrapValue);
    EXPECT_EQ(GEOMETRY_BRANCHES, vChunks[1].m_eGeometryType);
    EXPECT_EQ(1, vChunks[1].m_nSubIndex);
    EXPECT_EQ(GEOMETRY_CAPS, vChunks[2].m_eGeometryType);
    EXPECT_EQ(2, vChunks[2].m_nSubIndex);
    EXPECT_FLOAT_EQ(0.25f, vChunks[2].m_fUnwrapValue);
}

TEST_F(KnotNode, OnATiledBarkEveryPartIsCutAtItsSeamsAndExportedPieceByPiece)
{
    // The knot at angle 0 straddles the bark's u seam: its rim lies on two tiles.
    CKnotNode& cKnot = AddKnot();
    m_pParent->m_bSeams = true;
    Compute(cKnot);
    const CKnotNode::SLod& sLod = *cKnot.GetLod(0);
    ASSERT_GE(sLod.m_vRimPieces.size(), 2u);
    ASSERT_EQ(sLod.m_vRimPieces.size(), sLod.m_vRimPieceMaterials.size());
    for (std::size_t k = 0; k < sLod.m_vRimPieces.size(); ++k)
    {
        EXPECT_EQ(40 + sLod.m_vRimPieces[k].GetUVTile().x, sLod.m_vRimPieceMaterials[k].m_nMaterialId) << k;
    }
    EXPECT_FALSE(sLod.m_vInnerPieces.empty());
    EXPECT_FALSE(sLod.m_vCorePieces.empty());
    CTreeGeometry cGeometry;
    cKnot.GatherExportData(cGeometry);
    ASSERT_EQ(sLod.m_vRimPieces.size() + sLod.m_vInnerPieces.size() + sLod.m_vCorePieces.size(),
              cGeometry.GetChunks().size());
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        EXPECT_EQ(0, sChunk.m_nSubIndex);
    }
    EXPECT_EQ(GEOMETRY_CAPS, cGeometry.GetChunks().back().m_eGeometryType);
}

TEST_F(KnotNode, VertexEditsThatNoLongerFitAreReportedLost)
{
    m_cTree.Model().SetNumLods(1);
    CKnotNode& cKnot = AddKnot();
    cKnot.PrepareToBeVertexEdited();
    Compute(cKnot);
    EXPECT_TRUE(Reports().empty());
    ASSERT_NE(nullptr, cKnot.GetVertexEditor(0, 0, false));
    EXPECT_EQ(&cKnot.GetLod(0)->m_cRimSkin, cKnot.GetVertexEditor(0, 0, false)->GetSkin());
    // More slices: the rim has other vertices than its edits were made on.
    Set(cKnot, CKnotNode::REC_SLICES, 30);
    Compute(cKnot);
    EXPECT_LE(1, Count(103));
}

// --- Handles ---------------------------------------------------------------------------------------------------

TEST_F(KnotNode, OffersSevenHandlesAboutItsCentre)
{
    CKnotNode& cLone = AddNode();
    std::vector<SManipulatorHandle> vHandles(2);
    cLone.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(2u, vHandles.size());

    CKnotNode& cKnot = AddKnot();
    Compute(cKnot);
    cKnot.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(9u, vHandles.size());
    const char* const c_aszNames[] = {"Outer size",  "Outer rotation", "Outer offset", "Inner size %",
                                      "Core size %", "Position",       "Rotation"};
    for (int i = 0; i < 7; ++i)
    {
        const SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(2 + i)];
        EXPECT_EQ(c_aszNames[i], sHandle.m_strName);
        EXPECT_EQ(&cKnot, sHandle.m_pNode);
        EXPECT_EQ(cKnot.m_vecKnotCentre, sHandle.m_vPosition);
        EXPECT_FLOAT_EQ(0.015f, sHandle.m_fThickness);
    }
    const float s = cKnot.GetSize();
    EXPECT_EQ(CKnotNode::REC_OUTER_SIZE, vHandles[2].m_nRecordIndex);
    EXPECT_FLOAT_EQ(s + 0.45f, vHandles[2].m_fOuterRadius);
    EXPECT_FLOAT_EQ(s + 1.05f + 0.45f, vHandles[3].m_fOuterRadius);
    EXPECT_EQ(23, vHandles[4].m_nSegments);
    EXPECT_EQ(100.0f, vHandles[4].m_fDragScale2);
    EXPECT_EQ(5, vHandles[7].m_eShape);
    EXPECT_EQ(-1, vHandles[7].m_nRecordIndex);
    EXPECT_FLOAT_EQ(30.0f, vHandles[7].m_fDragScale);
    EXPECT_FLOAT_EQ(0.15f * s + 0.35f, vHandles[8].m_fOuterRadius);
    // Before the node's properties exist the rings carry their records but no property.
    EXPECT_EQ(nullptr, vHandles[2].m_pProperty);

    // A parent of size 0 drags the position unscaled; a knot of size 0 has the narrowest rings.
    m_pParent->m_fLength = 0.0f;
    cKnot.m_fKnotSize = 0.0f;
    cKnot.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(1.0f, vHandles[7].m_fDragScale);
    EXPECT_EQ(0.0f, vHandles[2].m_fInnerRadius);
    EXPECT_FLOAT_EQ(0.45f, vHandles[2].m_fOuterRadius);
    EXPECT_EQ(0.0f, vHandles[8].m_fInnerRadius);
    EXPECT_FLOAT_EQ(0.35f, vHandles[8].m_fOuterRadius);
    // A list cut short is not filled past its end.
    vHandles.resize(5);
    cKnot.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(5u, vHandles.size());
}

// --- The knot sample ----------------------------------------------------------------------------------------

// The knots and proxies of a computed tree by their places in it: their skin bytes.
struct SKnotTree
{
    std::size_t m_uiKnots = 0;
    std::size_t m_uiBuilt = 0;
    std::size_t m_uiProxies = 0;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

class KnotTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    static void Load(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }
    static SKnotTree Read(CTreeModel& cModel)
    {
        SKnotTree sTree;
        for (CKnotNode* pKnot : dvtest::TreeNodesOfKind<CKnotNode>(cModel))
        {
            ++sTree.m_uiKnots;
            const CKnotNode::SLod& sLod = *pKnot->GetLod(0);
            sTree.m_uiBuilt += sLod.m_cCoreSkin.GetNumVertices() > 0 ? 1 : 0;
            std::vector<unsigned char>& vBytes = sTree.m_mapSkins[dvtest::PlaceInTree(pKnot)];
            dvtest::AppendSkinBytes(&sLod.m_cRimSkin, vBytes);
            dvtest::AppendSkinBytes(&sLod.m_cInnerSkin, vBytes);
            dvtest::AppendSkinBytes(&sLod.m_cCoreSkin, vBytes);
        }
        for (CProxyNode* pProxy : dvtest::TreeNodesOfKind<CProxyNode>(cModel))
        {
            ++sTree.m_uiProxies;
            dvtest::AppendSkinBytes(&pProxy->GetSkin(), sTree.m_mapSkins[dvtest::PlaceInTree(pProxy)]);
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(KnotTree, TheSampleLaysItsKnotsAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    Load(cSingle, c_strSample, 1);
    const SKnotTree sSingle = Read(cSingle.GetModel());
    // Six knots on the trunk, each with its three parts; two proxies on each of the eight branches.
    EXPECT_EQ(6u, sSingle.m_uiKnots);
    EXPECT_EQ(6u, sSingle.m_uiBuilt);
    EXPECT_EQ(16u, sSingle.m_uiProxies);

    CTreeDocument cMany;
    Load(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == Read(cMany.GetModel()).m_mapSkins);

    const std::string strSaved = m_cDir.filePath("knots.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    Load(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_mapSkins == Read(cLoaded.GetModel()).m_mapSkins);
}

TEST_F(KnotTree, TheCoresLastRingIsOnePointRepeated)
{
    // The core's last ring is drawn together into the centre: every point of it is the very record of its
    // first, vertex and extra, however the points were placed on the trunk.
    CTreeDocument cDocument;
    Load(cDocument, c_strSample, 1);
    std::size_t uiChecked = 0;
    for (CKnotNode* pKnot : dvtest::TreeNodesOfKind<CKnotNode>(cDocument.GetModel()))
    {
        const CSkin& cCore = pKnot->GetLod(0)->m_cCoreSkin;
        int P = 0;
        int R = 0;
        pKnot->Counts(CKnotNode::REC_RINGS_CORE, 0.0f, P, R);
        ASSERT_EQ(static_cast<unsigned int>(P * R), cCore.GetNumVertices());
        const std::size_t uiLast = static_cast<std::size_t>((R - 1) * P);
        for (int j = 1; j < P; ++j)
        {
            EXPECT_EQ(0, std::memcmp(&cCore.GetVertices()[uiLast + static_cast<std::size_t>(j)],
                                     &cCore.GetVertices()[uiLast], sizeof(CSkinVertex)))
                << uiChecked << " point " << j;
            EXPECT_EQ(0, std::memcmp(&cCore.GetExtras()[uiLast + static_cast<std::size_t>(j)],
                                     &cCore.GetExtras()[uiLast], sizeof(CSkinVertexExtra)))
                << uiChecked << " point " << j;
        }
        ++uiChecked;
    }
    EXPECT_EQ(6u, uiChecked);
}

TEST_F(KnotTree, EachPartStartsWhereThePartBeforeEndsOnTheBark)
{
    // With the sample's unit outer and inner scales the rim's last ring and the wall's first lie on the
    // same spots of the trunk, so they carry the same extra records; and the wall starts at the rim's
    // inner edge before its lip (the rim's ring after its last), point for point.
    CTreeDocument cDocument;
    Load(cDocument, c_strSample, 1);
    std::size_t uiChecked = 0;
    for (CKnotNode* pKnot : dvtest::TreeNodesOfKind<CKnotNode>(cDocument.GetModel()))
    {
        const CKnotNode::SLod& sLod = *pKnot->GetLod(0);
        int P = 0;
        int R = 0;
        pKnot->Counts(CKnotNode::REC_RINGS_OUTER, 0.0f, P, R);
        ASSERT_GE(sLod.m_cRimSkin.GetNumVertices(), static_cast<unsigned int>(P * R));
        ASSERT_GE(sLod.m_cInnerSkin.GetNumVertices(), static_cast<unsigned int>(P));
        const CSkinVertexExtra* pRimLast = sLod.m_cRimSkin.GetExtras() + (R - 1) * P;
        const CSkinVertexExtra* pWallFirst = sLod.m_cInnerSkin.GetExtras();
        ASSERT_EQ(static_cast<unsigned int>(P * (R + 1)), sLod.m_cRimSkin.GetNumVertices());
        const CSkinVertex* pUnlipped = sLod.m_cRimSkin.GetVertices() + R * P;
        for (int j = 0; j < P; ++j)
        {
            EXPECT_EQ(0, std::memcmp(&pRimLast[j], &pWallFirst[j], sizeof(CSkinVertexExtra)))
                << uiChecked << " point " << j;
            EXPECT_EQ(0, std::memcmp(&pUnlipped[j].m_vecPosition,
                                     &sLod.m_cInnerSkin.GetVertices()[j].m_vecPosition, sizeof(OrlVec3)))
                << uiChecked << " point " << j;
        }
        ++uiChecked;
    }
    EXPECT_EQ(6u, uiChecked);
}

TEST_F(KnotTree, HostileCountsSeedsChoicesAndMeshesComputeWithoutHarm)
{
    CTreeDocument cDocument;
    Load(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    for (const auto& sEdit :
         std::vector<std::pair<const char*, const char*>>{{"Segments:Slices", "-5"},
                                                          {"Segments:Rings:Outer", "0"},
                                                          {"Segments:Rings:Core", "-2000000000"},
                                                          {"Outer:Noise:Seed", "-77"},
                                                          {"Inner:UV:Style", "7"},
                                                          {"Core:UV:Style", "-3"},
                                                          {"Material:Inner", "987654"},
                                                          {"Outer:Size", "1e30"}})
    {
        cModel.EditProperty("Knots", sEdit.first, sEdit.second);
    }
    // The proxies ask for a mesh without levels and for one without triangles.
    CAssets& cAssets = *cModel.GetAssets();
    ASSERT_TRUE(cAssets.AddMeshAsset("No levels", 901));
    cAssets.FindMesh(901)->m_vLods.clear();
    ASSERT_TRUE(cAssets.AddMeshAsset("No triangles", 902));
    cAssets.FindMesh(902)->m_vLods.resize(1);
    cAssets.FindMesh(902)->m_vLods[0].m_vTriangles.clear();
    int nMesh = 901;
    for (CProxyNode* pProxy : dvtest::TreeNodesOfKind<CProxyNode>(cModel))
    {
        OrlVariant cMesh(ORL_INTEGER);
        cMesh = nMesh;
        pProxy->SetAltOffsetValue(0, cMesh);
        pProxy->MarkFrameAsDirty();
        nMesh = nMesh == 901 ? 902 : 901;
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    const SKnotTree sTree = Read(cModel);
    EXPECT_EQ(6u, sTree.m_uiKnots);
    for (CKnotNode* pKnot : dvtest::TreeNodesOfKind<CKnotNode>(cModel))
    {
        EXPECT_LE(pKnot->GetLod(0)->m_cRimSkin.GetNumVertices(), CKnotNode::c_uiMaxVertices + 4u);
    }
    for (CProxyNode* pProxy : dvtest::TreeNodesOfKind<CProxyNode>(cModel))
    {
        EXPECT_EQ(4u, pProxy->GetSkin().GetNumVertices());
    }
}

TEST_F(KnotTree, TheWorldBuildingFileNamesTheProxiesAndSizesItsTilesFromThem)
{
    CTreeDocument cDocument;
    Load(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetDrawFlags(cModel.GetDrawFlags() | 0x1000u);
    const std::string strPath = m_cDir.filePath("world.dvf").toStdString();
    dvtest::SysApp().Clear();
    ASSERT_TRUE(cModel.ExportDVF(strPath, static_cast<CNode::EDVFNameSource>(3), 1,
                                 CTreeModel::WORLD_BUILDING_FOREST));
    std::istringstream cFile(dvtest::ReadFile(strPath));
    std::string strName;
    std::size_t uiCount = 0;
    ASSERT_TRUE(std::getline(cFile, strName));
    EXPECT_EQ("Proxies", strName);
    ASSERT_TRUE(cFile >> uiCount);
    EXPECT_EQ(16u, uiCount);
    std::vector<OrlVec3> vPlaces;
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float fAngle = 0.0f;
        float fScale = 0.0f;
        ASSERT_TRUE(cFile >> x >> y >> z >> fAngle >> fScale) << i;
        EXPECT_GT(z, 0.0f) << i;
        EXPECT_FLOAT_EQ(1.0f, fScale) << i;
        vPlaces.push_back(OrlVec3(x, y, z));
    }
    // The tiles take the proxies' box: they are never of size 0.
    bool bTile = false;
    for (const std::string& strLine : dvtest::SysApp().Messages())
    {
        if (strLine.rfind("tile: ", 0) == 0)
        {
            bTile = true;
            EXPECT_NE("tile: 0 0\n\n", strLine);
        }
    }
    EXPECT_TRUE(bTile);
}
} // namespace
