// The blend skins: the parent patch cut at both planes, the fitted sleeve with its blend coordinates and
// the repair of the seam, the Wrap opacities, and the blend-over frames.
#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using S = CStitchNode;
using StitchBlend = dvtest::CStitchFixture;
constexpr float c_fDegrees = 0.0174532925f;

CSkinVertex At(const OrlVec3& p)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = p;
    return cVertex;
}

// A point at angle fAngle (degrees, counter-clockwise from +X about +Z), radius r, height z.
OrlVec3 Polar(float fAngle, float r, float z)
{
    return OrlVec3(r * std::cos(fAngle * c_fDegrees), r * std::sin(fAngle * c_fDegrees), z);
}

void FillSkin(CSkin& cSkin, const std::vector<OrlVec3>& vPositions, const std::vector<unsigned int>& vIndices)
{
    std::vector<CSkinVertex> vVertices;
    for (const OrlVec3& p : vPositions)
    {
        vVertices.push_back(At(p));
    }
    cSkin.Clear();
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
}

TEST_F(StitchBlend, ThePatchIsCutSoThatNoPieceCrossesEitherPlane)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 1.0f);
    m_pParent->MakeSkin({{0.2f, 0.0f, -0.5f},
                         {0.6f, 0.0f, 1.5f},
                         {0.0f, 0.6f, 0.5f},
                         {0.2f, 0.0f, -0.5f},
                         {0.6f, 0.0f, -0.5f},
                         {0.0f, 0.6f, -0.6f},
                         {0.0f, 0.0f, 0.0f}},
                        {0, 1, 2, 3, 4, 5, 0, 0, 0});
    cStitch.ComputeBlendSkin(cStitch.m_sLod0, m_pParent);
    const CSkin& cBlend = cStitch.m_cBlendSkin;
    ASSERT_GT(cBlend.GetNumIndices(), 3u);
    for (unsigned int t = 0; t + 2 < cBlend.GetNumIndices(); t += 3)
    {
        bool bBelow = false;
        bool bBetween = false;
        bool bBeyond = false;
        for (int k = 0; k < 3; ++k)
        {
            const float z =
                cBlend.GetVertices()[cBlend.GetIndices()[t + static_cast<unsigned int>(k)]].m_vecPosition.z;
            bBelow = bBelow || z < -1e-5f;
            bBetween = bBetween || (z > 1e-5f && z < 1.0f - 1e-5f);
            bBeyond = bBeyond || z > 1.0f + 1e-5f;
        }
        EXPECT_FALSE((bBelow && bBetween) || (bBelow && bBeyond) || (bBetween && bBeyond)) << t;
    }
    // The parent keeps its triangles: the patch is a copy.
    EXPECT_EQ(m_pParent->m_cSkin.GetIndices()[1], 1u);
}

TEST_F(StitchBlend, TheFittedSleeveRepairsTheSeamAndBoundsItsBlendCoordinates)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 1.0f);
    Set(cStitch, S::REC_BAND_TEXTURE_BLEND_REPEAT, 2);
    Set(cStitch, S::REC_BAND_TEXTURE_BLEND_SHIFT, 0.25f);
    // Angular coordinates 0.95, 0.97 and 0.02 (a triangle across the seam), and a vertex at 0.5 high
    // above the top.
    FillSkin(cStitch.m_cBlendSkin,
             {Polar(-18.0f, 0.5f, 0.2f), Polar(-10.8f, 0.7f, 0.3f), Polar(7.2f, 0.9f, 0.4f),
              Polar(180.0f, 0.4f, 5.0f), Polar(170.0f, 0.4f, 0.5f), Polar(190.0f, 0.4f, 0.5f)},
             {0, 1, 2, 3, 4, 5});
    cStitch.FitBlendSkin(cStitch.m_sLod0);
    const CSkin& cBlend = cStitch.m_cBlendSkin;
    ASSERT_EQ(cBlend.GetNumVertices(), 12u);
    ASSERT_EQ(cBlend.GetNumIndices(), 12u);
    for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
    {
        const CSkinVertex& v = cBlend.GetVertices()[i];
        EXPECT_NEAR(std::hypot(v.m_vecPosition.x, v.m_vecPosition.y), 1.17f, 1e-5f);
        EXPECT_LE(v.m_sWindData.m_afData[1], 0.95f);
    }
    // The seam triangle is removed and copied to either side of the seam.
    EXPECT_EQ(std::vector<unsigned int>(cBlend.GetIndices(), cBlend.GetIndices() + 3),
              std::vector<unsigned int>({0, 0, 0}));
    const float afExpected[6] = {0.95f, 0.97f, 1.02f, -0.05f, -0.03f, 0.02f};
    for (unsigned int k = 0; k < 6; ++k)
    {
        EXPECT_NEAR(cBlend.GetExtras()[6 + k].m_afSurfaceValues[0], afExpected[k], 1e-5f) << k;
    }
    EXPECT_NEAR(cBlend.GetVertices()[3].m_sWindData.m_afData[0], 1.25f, 1e-5f);
    EXPECT_EQ(cBlend.GetVertices()[3].m_sWindData.m_afData[1], 0.95f);
    // Every failed cast at the (empty) band is reported with its hint segment.
    EXPECT_TRUE(Reported(75));
    EXPECT_FALSE(cStitch.m_vHintPoints.empty());
}

// Every byte of a skin's vertices, extra records and indices.
std::vector<unsigned char> SkinBytes(const CSkin& cSkin)
{
    const std::size_t uiVertices = cSkin.GetNumVertices() * sizeof(CSkinVertex);
    const std::size_t uiExtras = cSkin.GetNumVertices() * sizeof(CSkinVertexExtra);
    const std::size_t uiIndices = cSkin.GetNumIndices() * sizeof(unsigned int);
    std::vector<unsigned char> v(uiVertices + uiExtras + uiIndices);
    if (uiVertices > 0)
    {
        std::memcpy(v.data(), cSkin.GetVertices(), uiVertices);
        std::memcpy(v.data() + uiVertices, cSkin.GetExtras(), uiExtras);
    }
    if (uiIndices > 0)
    {
        std::memcpy(v.data() + uiVertices + uiExtras, cSkin.GetIndices(), uiIndices);
    }
    return v;
}

TEST_F(StitchBlend, TheFittedBlendSkinIsTheBlendSkinFittedAfterItsCut)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bValid;
        bool m_bWeldParent;
        float m_fBlendHeight;
    };
    const SCase aCases[] = {
        {"cut and fitted across the seam", true, true, 0.5f},
        {"cut, with no height to fit", true, true, 0.0f},
        {"no weld parent: the stolen piece fitted", true, false, 0.5f},
        {"invalid: the stolen piece whole", false, true, 0.5f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CStitchNode& cStitch = AddStitch();
        PlaceAxis(cStitch, 0.5f);
        Set(cStitch, S::REC_BLEND_HEIGHT, sCase.m_fBlendHeight);
        cStitch.m_bValidPosition.store(sCase.m_bValid);
        // A band around the axis beyond the parent's wall, with u around it, for the sleeve's casts; a
        // stolen piece for the paths that take it whole.
        std::vector<OrlVec3> vBand;
        std::vector<unsigned int> vBandIndices;
        for (unsigned int k = 0; k < 24; ++k)
        {
            vBand.push_back(Polar(15.0f * static_cast<float>(k), 1.5f, -1.0f));
            vBand.push_back(Polar(15.0f * static_cast<float>(k), 1.5f, 2.0f));
            const unsigned int a = 2 * k;
            const unsigned int b = 2 * ((k + 1) % 24);
            vBandIndices.insert(vBandIndices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
        FillSkin(cStitch.m_sLod0.m_cBandSkin, vBand, vBandIndices);
        for (unsigned int i = 0; i < cStitch.m_sLod0.m_cBandSkin.GetNumVertices(); ++i)
        {
            cStitch.m_sLod0.m_cBandSkin.GetVertices()[i].m_fU = static_cast<float>(i / 2) / 24.0f;
        }
        FillSkin(cStitch.m_cStolenParentSkin,
                 {Polar(-18.0f, 0.9f, 0.2f), Polar(-10.8f, 0.9f, 0.3f), Polar(7.2f, 0.9f, 0.4f),
                  Polar(170.0f, 0.9f, -0.5f)},
                 {0, 1, 2, 1, 2, 3});
        CNode* pWeldParent = sCase.m_bWeldParent ? m_pParent : nullptr;
        cStitch.ComputeBlendSkin(cStitch.m_sLod0, pWeldParent);
        cStitch.FitBlendSkin(cStitch.m_sLod0);
        const std::vector<unsigned char> vApart = SkinBytes(cStitch.m_cBlendSkin);
        const std::vector<OrlVec3> vApartHints = cStitch.m_vHintPoints;
        const bool bApartValid = cStitch.m_bValidPosition.load();
        ASSERT_FALSE(vApart.empty());

        cStitch.m_bValidPosition.store(sCase.m_bValid);
        cStitch.m_vHintPoints.clear();
        cStitch.m_cBlendSkin.Clear();
        cStitch.ComputeFittedBlendSkin(cStitch.m_sLod0, pWeldParent);
        EXPECT_TRUE(SkinBytes(cStitch.m_cBlendSkin) == vApart);
        EXPECT_EQ(cStitch.m_vHintPoints.size(), vApartHints.size());
        EXPECT_TRUE(cStitch.m_vHintPoints == vApartHints);
        EXPECT_EQ(cStitch.m_bValidPosition.load(), bApartValid);
    }
}

TEST_F(StitchBlend, WithoutAChildTheWrapBlendOnlyGivesOpacities)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 1.0f);
    cStitch.m_fSmallestContactDistance = 1.0f;
    Set(cStitch, S::REC_BLEND_GEOMETRY_SEAL, 1.0f);
    const std::vector<OrlVec3> vPositions{Polar(10.0f, 1.0f, -0.2f), Polar(100.0f, 1.0f, 0.3f),
                                          Polar(200.0f, 1.0f, 0.9f)};
    FillSkin(cStitch.m_sLod0.m_cMainSkin, vPositions, {0, 1, 2});
    cStitch.Blend(cStitch.m_sLod0);
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    EXPECT_EQ(cMain.GetVertices()[0].m_fLodValue, 1.0f);
    for (unsigned int i = 0; i < 3; ++i)
    {
        const CSkinVertex& v = cMain.GetVertices()[i];
        EXPECT_EQ(v.m_vecPosition, vPositions[i]);
        EXPECT_EQ(v.m_vecLodPosition, vPositions[i]);
        EXPECT_GE(v.m_fLodValue, 0.0f);
        EXPECT_LE(v.m_fLodValue, 1.0f);
    }
    Set(cStitch, S::REC_BLEND_OPACITY_ENABLE, false);
    cStitch.Blend(cStitch.m_sLod0);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cMain.GetVertices()[i].m_fLodValue, 1.0f);
    }
}

namespace
{
// Every vertex of a Wrap blend of the skin of vPositions and vIndices is, byte for byte, the vertex that a
// blend of it alone gives.
void ExpectEachBlendedAsAlone(CStitchNode& cStitch, const std::vector<OrlVec3>& vPositions,
                              const std::vector<unsigned int>& vIndices)
{
    FillSkin(cStitch.m_sLod0.m_cMainSkin, vPositions, vIndices);
    cStitch.Blend(cStitch.m_sLod0);
    const std::vector<CSkinVertex> vBlended(cStitch.m_sLod0.m_cMainSkin.GetVertices(),
                                            cStitch.m_sLod0.m_cMainSkin.GetVertices() + vPositions.size());
    for (unsigned int i = 0; i < vPositions.size(); ++i)
    {
        FillSkin(cStitch.m_sLod0.m_cMainSkin, {vPositions[i]}, {0, 0, 0});
        cStitch.Blend(cStitch.m_sLod0);
        const CSkinVertex& v = cStitch.m_sLod0.m_cMainSkin.GetVertices()[0];
        ASSERT_EQ(std::memcmp(&v, &vBlended[i], sizeof(CSkinVertex)), 0) << "vertex " << i;
    }
}
} // namespace

// The opacity of each vertex of a Wrap blend without a child is that of a blend of the vertex alone, bit
// for bit, in skins of many vertices in no order through several cells of the noise along z (some below
// the base), and in one whose heights lie too far apart to group them.
TEST_F(StitchBlend, WrapOpacitiesAreThoseOfEachVertexAlone)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 3.0f);
    cStitch.m_fSmallestContactDistance = 1.0f;
    Set(cStitch, S::REC_BLEND_OPACITY_NOISE_SCALE, 2.0f);
    for (const float fSpread : {3.0f, 5000.0f})
    {
        std::vector<OrlVec3> vPositions;
        std::vector<unsigned int> vIndices;
        for (unsigned int i = 0; i < 300; ++i)
        {
            const float fStep = static_cast<float>((i * 97) % 300) / 300.0f;
            vPositions.push_back(
                Polar(static_cast<float>(i * 37 % 360), 1.0f + 0.5f * fStep, fSpread * fStep - 0.2f));
            vIndices.push_back(i);
        }
        SCOPED_TRACE(fSpread);
        ExpectEachBlendedAsAlone(cStitch, vPositions, vIndices);
    }
}

// Each vertex of a Wrap blend is blended as when alone also where its angular coordinate takes a bound
// or a limit (a direction along X or against it, one nearly across it, one so long that its square
// overflows and its normal is zero) and where a coordinate is infinite or NaN, at every place in the
// groups the blend takes together.
TEST_F(StitchBlend, WrapBlendOfUnusualVerticesIsThatOfEachAlone)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 3.0f);
    cStitch.m_fSmallestContactDistance = 1.0f;
    const float fInfinity = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<OrlVec3> vUnusual{
        {1.0e5f, 0.0f, 0.5f},    {-1.0e5f, 0.0f, 0.5f}, {1.0e-30f, 0.0f, 1.0f}, {1.0e30f, 0.0f, 0.5f},
        {fInfinity, 0.0f, 0.5f}, {fNaN, 0.0f, 0.5f},    {0.0f, 0.0f, fNaN},     {0.0f, -fInfinity, 0.5f}};
    for (std::size_t uiPlace = 0; uiPlace < 4; ++uiPlace)
    {
        std::vector<OrlVec3> vPositions;
        std::vector<unsigned int> vIndices;
        for (unsigned int i = 0; i < 40; ++i)
        {
            vPositions.push_back(
                Polar(static_cast<float>(i * 53 % 360), 1.0f, 0.05f * static_cast<float>(i)));
        }
        for (std::size_t k = 0; k < vUnusual.size(); ++k)
        {
            vPositions[uiPlace + 5 * k] = vUnusual[k];
        }
        for (unsigned int i = 0; i < vPositions.size(); ++i)
        {
            vIndices.push_back(i);
        }
        SCOPED_TRACE(uiPlace);
        ExpectEachBlendedAsAlone(cStitch, vPositions, vIndices);
    }
}

// The node's own curve of a blend profile (its edit's) is added to the generator's: a fade curve of the
// node at full strength makes every vertex above the base opaque, one at none leaves the opacities as the
// generator's curve alone gives them, and without the edit's curve they are those again.
TEST_F(StitchBlend, WrapOpacitiesAddTheNodesOwnFadeCurve)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 3.0f);
    cStitch.m_fSmallestContactDistance = 1.0f;
    std::vector<OrlVec3> vPositions;
    std::vector<unsigned int> vIndices;
    for (unsigned int i = 0; i < 60; ++i)
    {
        vPositions.push_back(
            Polar(static_cast<float>(i * 37 % 360), 1.0f, 0.05f * static_cast<float>(i) - 0.2f));
        vIndices.push_back(i);
    }
    const auto fOpacities = [&]()
    {
        FillSkin(cStitch.m_sLod0.m_cMainSkin, vPositions, vIndices);
        cStitch.Blend(cStitch.m_sLod0);
        std::vector<float> vLod;
        for (unsigned int i = 0; i < vPositions.size(); ++i)
        {
            vLod.push_back(cStitch.m_sLod0.m_cMainSkin.GetVertices()[i].m_fLodValue);
        }
        return vLod;
    };
    const std::vector<float> vGenerator = fOpacities();
    ASSERT_NE(std::count(vGenerator.begin(), vGenerator.end(), 1.0f),
              static_cast<std::ptrdiff_t>(vGenerator.size()));
    SEdit sEdit;
    cStitch.m_vEdits.push_back(std::move(sEdit));
    cStitch.m_acOffsetProperties[S::REC_BLEND_OPACITY_FADE].SetNodeEditIndex(
        static_cast<int>(cStitch.m_vEdits.size()) - 1);
    struct SCase
    {
        OrlBezierSpline::EPreset m_ePreset;
        bool m_bOpaque;
    };
    for (const SCase& sCase :
         {SCase{OrlBezierSpline::PRESET_MAX, true}, SCase{OrlBezierSpline::PRESET_MIN, false}})
    {
        cStitch.m_vEdits.back().m_pProfile = std::make_unique<OrlBezierSpline>();
        cStitch.m_vEdits.back().m_pProfile->SelectPreset(sCase.m_ePreset);
        const std::vector<float> vNode = fOpacities();
        for (unsigned int i = 0; i < vPositions.size(); ++i)
        {
            EXPECT_EQ(vNode[i], sCase.m_bOpaque ? 1.0f : vGenerator[i]) << "vertex " << i;
        }
    }
    cStitch.m_vEdits.back().m_pProfile.reset();
    EXPECT_EQ(fOpacities(), vGenerator);
}

TEST_F(StitchBlend, BlendOverFramesAreTheBaseFrameSeenFromTheBlendBackFrame)
{
    CStitchNode& cStitch = AddStitch();
    CSkinVertex cVertex = At(OrlVec3(0.0f, 0.0f, 0.0f));
    // An orthonormal frame turned off the axes, the same in both skins; and a base frame with no tangent.
    const OrlMatrix3 matTurn = OrlMatrix3::Rotation(OrlVec3(0.6f, 0.0f, 0.8f), 35.0f);
    cVertex.m_vecTangent = matTurn.Column(0);
    cVertex.m_vecBinormal = matTurn.Column(1);
    cVertex.m_vecNormal = matTurn.Column(2);
    CSkinVertex cFlat = cVertex;
    cFlat.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    cStitch.m_cBlendBackSkin.CopyVertices({cVertex, cVertex});
    cStitch.m_cBlendBackSkin.CopyIndices(std::vector<unsigned int>{0, 1, 1});
    cStitch.m_cBlendBackBaseSkin.CopyVertices({cVertex, cFlat});
    cStitch.CreateBlendOverSkin();
    const CSkin& cOver = cStitch.m_cBlendOverSkin;
    ASSERT_EQ(cOver.GetNumVertices(), 2u);
    const CSkinVertex& o = cOver.GetVertices()[0];
    const float fTolerance = 1e-5f;
    EXPECT_NEAR(o.m_vecNormal.z, 1.0f, fTolerance);
    EXPECT_NEAR(o.m_vecBinormal.y, 1.0f, fTolerance);
    EXPECT_NEAR(o.m_vecTangent.x, 1.0f, fTolerance);
    EXPECT_NEAR(o.m_vecNormal.x, 0.0f, fTolerance);
    EXPECT_NEAR(o.m_vecTangent.z, 0.0f, fTolerance);
    // The singular base frame leaves the vertex's own frame.
    EXPECT_EQ(cOver.GetVertices()[1].m_vecNormal, cVertex.m_vecNormal);
    EXPECT_EQ(cOver.GetNumIndices(), cStitch.m_cBlendBackSkin.GetNumIndices());
}

TEST_F(StitchBlend, BlendBackSkinsNeedAChildWithASpineAndASkin)
{
    CStitchNode& cStitch = AddStitch();
    CSkinVertex cVertex = At(OrlVec3(0.0f, 0.0f, 0.0f));
    cStitch.m_cBlendBackSkin.CopyVertices({cVertex});
    // No child: the skins stay as they were.
    cStitch.CreateBlendBackSkin();
    EXPECT_EQ(cStitch.m_cBlendBackSkin.GetNumVertices(), 1u);
}
} // namespace

namespace
{
// A child with a spine up the Z axis (V growing along it) and a skin whose first vertex carries u 0.25.
class CBlendChild : public dvtest::TUprightAtOrigin<CBlendChild>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6B1D3A20u, 0x11C4u, 0x4A7Fu, {0x9E, 0x02, 0x5C, 0x71, 0xA8, 0x33, 0xD4, 0x16}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test blend child"; }

    void GetSpineInfo(int, int, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin, CSkin*& pBlendSkin,
                      bool& bSkinny, bool& bBreak, bool) override
    {
        pSpine = &m_vSpine;
        pSkin = &m_cSkin;
        pBlendSkin = nullptr;
        bSkinny = false;
        bBreak = false;
    }

    std::vector<CSpineVertex> m_vSpine;
    CSkin m_cSkin;
};
} // namespace

namespace
{
// A child whose surface is the cylinder of radius 0.5 about the Z axis, met by rays from outside it on the
// side of positive y; rays on the other side meet it backwards where x is negative, and miss it where x is
// not.
class CSealChild : public dvtest::TUprightAtOrigin<CSealChild>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x2F8E61C4u, 0x7A03u, 0x4B9Du, {0x85, 0x1E, 0x6C, 0x3A, 0xF2, 0x97, 0x0B, 0x5D}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test seal child"; }

    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra&, unsigned int,
                       float, SWeldHints*, int& nIndex) override
    {
        nIndex = 0;
        return cRay.m_vecOrigin.y > 0.0f && Meet(cRay, cVertex);
    }
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra&) override
    {
        return cRay.m_vecOrigin.x < 0.0f &&
               Meet(OrlRay(cRay.m_vecOrigin, cRay.m_vecDirection * -1.0f), cVertex);
    }

private:
    // The nearest crossing of the ray's line with the cylinder ahead of its origin.
    static bool Meet(const OrlRay& cRay, CSkinVertex& cVertex)
    {
        const OrlVec3& o = cRay.m_vecOrigin;
        const OrlVec3& d = cRay.m_vecDirection;
        const float a = d.x * d.x + d.y * d.y;
        const float b = 2.0f * (o.x * d.x + o.y * d.y);
        const float c = o.x * o.x + o.y * o.y - 0.25f;
        const float fRoot = b * b - 4.0f * a * c;
        if (!(a > 0.0f) || fRoot < 0.0f)
        {
            return false;
        }
        const float t = (-b - std::sqrt(fRoot)) / (2.0f * a);
        if (!(t > 0.0f))
        {
            return false;
        }
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = o + d * t;
        cVertex.m_vecNormal = OrlVec3(cVertex.m_vecPosition.x, cVertex.m_vecPosition.y, 0.0f) * 2.0f;
        return true;
    }
};
} // namespace

// With a child to seal onto, each vertex of a Wrap blend moves, takes its opacity and leaves its hints as
// it does in a blend of the vertex alone, bit for bit, whether the child is met ahead, met backwards or
// missed, with a minimum gap that pushes some vertices back out and some vertices below the base.
TEST_F(StitchBlend, WrapSealingOfEachVertexIsThatOfTheVertexAlone)
{
    CStitchNode& cStitch = AddStitch();
    AddNodeOfKind(std::make_unique<CSealChild>(), &cStitch);
    ASSERT_EQ(cStitch.NumChildren(), 1);
    PlaceAxis(cStitch, 3.0f);
    cStitch.m_fSmallestContactDistance = 1.0f;
    Set(cStitch, S::REC_BLEND_GEOMETRY_SEAL, 0.7f);
    Set(cStitch, S::REC_BLEND_GEOMETRY_MINIMUM_GAP, 3.0f);
    Set(cStitch, S::REC_BLEND_OPACITY_NOISE_SCALE, 2.0f);
    std::vector<OrlVec3> vPositions;
    std::vector<unsigned int> vIndices;
    for (unsigned int i = 0; i < 240; ++i)
    {
        const float fStep = static_cast<float>((i * 97) % 240) / 240.0f;
        vPositions.push_back(
            Polar(static_cast<float>(i * 37 % 360), 0.9f + 0.6f * fStep, 3.0f * fStep - 0.2f));
        vIndices.push_back(i);
    }
    FillSkin(cStitch.m_sLod0.m_cMainSkin, vPositions, vIndices);
    cStitch.m_vHintPoints.clear();
    cStitch.Blend(cStitch.m_sLod0);
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    const std::vector<CSkinVertex> vBlended(cMain.GetVertices(), cMain.GetVertices() + vPositions.size());
    const std::vector<OrlVec3> vHints = cStitch.m_vHintPoints;
    std::vector<OrlVec3> vAloneHints;
    int nMoved = 0;
    for (unsigned int i = 0; i < vPositions.size(); ++i)
    {
        FillSkin(cStitch.m_sLod0.m_cMainSkin, {vPositions[i]}, {0, 0, 0});
        cStitch.m_vHintPoints.clear();
        cStitch.Blend(cStitch.m_sLod0);
        const CSkinVertex& v = cMain.GetVertices()[0];
        ASSERT_EQ(std::memcmp(&v, &vBlended[i], sizeof(CSkinVertex)), 0) << "vertex " << i;
        vAloneHints.insert(vAloneHints.end(), cStitch.m_vHintPoints.begin(), cStitch.m_vHintPoints.end());
        nMoved += v.m_vecPosition == vPositions[i] ? 0 : 1;
    }
    EXPECT_EQ(vHints, vAloneHints);
    // Every way of the sealing was taken: moved vertices, and misses that leave hints.
    EXPECT_GT(nMoved, 60);
    EXPECT_FALSE(vHints.empty());
}

TEST_F(StitchBlend, BlendBackCoordinatesFollowTheCourseAndTheTurnAboutIt)
{
    CStitchNode& cStitch = AddStitch();
    CBlendChild& cChild = AddNodeOfKind(std::make_unique<CBlendChild>(), &cStitch);
    ASSERT_EQ(cStitch.NumChildren(), 1);
    cChild.m_vSpine.assign(2, CSpineVertex());
    cChild.m_vSpine[1].m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    cChild.m_vSpine[1].m_fLength = 1.0f;
    cChild.m_vSpine[1].m_fBaseV = 2.0f;
    CSkinVertex cFirst = At(OrlVec3(5.0f, 5.0f, 5.0f));
    cFirst.m_fU = 0.25f;
    cChild.m_cSkin.CopyVertices({cFirst});
    Set(cStitch, S::REC_SNAP_BLEND_REPEAT, 2);
    Set(cStitch, S::REC_SNAP_BLEND_SHIFT, 0.25f);
    // A course down the Z axis from the origin, two long, with identity frames.
    for (int i = 0; i < 3; ++i)
    {
        CConversionToolsNode::SSample sSample;
        sSample.m_vPos = OrlVec3(0.0f, 0.0f, -static_cast<float>(i));
        sSample.m_vDir = OrlVec3(0.0f, 0.0f, -1.0f);
        sSample.m_cPlane = OrlPlane(sSample.m_vDir, sSample.m_vPos);
        sSample.m_fRadius = 1.0f;
        cStitch.m_vBakeCourse.push_back(sSample);
    }
    CConversionToolsNode::ComputeSamplesLengths(cStitch.m_vBakeCourse);
    // Corners on the -X side at the course's start (u 0.5), and a triangle across the seam of u.
    FillSkin(cStitch.m_sLod0.m_cMainSkin,
             {{-1.0f, 0.0f, 0.0f},
              {-1.0f, 0.1f, -0.5f},
              {-1.0f, -0.1f, -0.5f},
              Polar(-36.0f, 1.0f, -1.0f),
              Polar(-72.0f, 1.0f, -1.0f),
              Polar(36.0f, 1.0f, -1.0f)},
             {0, 1, 2, 3, 4, 5});
    cStitch.CreateBlendBackSkin();
    const CSkin& cBack = cStitch.m_cBlendBackSkin;
    ASSERT_EQ(cBack.GetNumVertices(), 9u);
    const CSkinVertex& v0 = cBack.GetVertices()[0];
    EXPECT_NEAR(v0.m_fU, 0.5f + 0.25f, 1e-5f);
    EXPECT_NEAR(v0.m_sWindData.m_afData[0], 1.25f, 1e-5f);
    EXPECT_NEAR(v0.m_sWindData.m_afData[1], 0.01f, 1e-6f);
    // Texture v runs back along the course from the child's V at its start.
    EXPECT_NEAR(v0.m_fV, 0.0f, 1e-6f);
    EXPECT_LT(cBack.GetVertices()[1].m_fV, v0.m_fV);
    // The seam triangle (u 0.1, 0.2, 0.9) is replaced by a copy at 1.1, 1.2, 0.9.
    EXPECT_EQ(std::vector<unsigned int>(cBack.GetIndices() + 3, cBack.GetIndices() + 6),
              std::vector<unsigned int>({0, 0, 0}));
    const float afExpected[3] = {1.1f, 1.2f, 0.9f};
    for (unsigned int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(cBack.GetVertices()[6 + k].m_fU, afExpected[k] + 0.25f, 1e-5f) << k;
    }
    EXPECT_EQ(cStitch.m_cBlendBackBaseSkin.GetNumVertices(), 9u);
    EXPECT_EQ(cStitch.m_cBlendBackBaseSkin.GetVertices()[6].m_fU, 0.0f);

    // A first ring said to be far larger than the child's skin reads only the skin's vertices.
    cChild.m_vSpine[0].m_nBranchVertexCount = 1 << 30;
    cStitch.CreateBlendBackSkin();
    EXPECT_EQ(cStitch.m_cBlendBackSkin.GetNumVertices(), 9u);

    // An empty child skin builds nothing.
    cChild.m_cSkin.Clear();
    cStitch.CreateBlendBackSkin();
    EXPECT_EQ(cStitch.m_cBlendBackSkin.GetNumVertices(), 0u);
}
