// The fin: its skin builder mapping a mesh onto a parent's surface (heights, folds, turns, colours, wind),
// the failures that leave a fin empty with its message, the mesh level choice, the levels of detail, the
// growth timing and wizard, the season percent, the records, handles, filter tabs and document element.
#include "generators/card/CFinNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/DefaultCard.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using F = CFinNode;
constexpr float c_fTwoPi = 6.2831855f;
constexpr float c_fTolerance = 1e-4f;

void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

// A matrix with the given columns: M × v = v.x c0 + v.y c1 + v.z c2.
OrlMatrix3 Columns(const OrlVec3& c0, const OrlVec3& c1, const OrlVec3& c2)
{
    OrlMatrix3 mat(true);
    const OrlVec3* apColumns[3] = {&c0, &c1, &c2};
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            mat[3 * c + r] = (*apColumns[c])[r];
        }
    }
    return mat;
}

// A parent that is a cylinder of radius m_fRadius along +X from the origin, m_fLength long: a percent p
// lies at x = p × length, an angle a (turns) around it. Its anchor frame carries the surface direction
// (out of the bark) as its y column and the spine as its z column; its rays hit the cylinder and take its
// colour. Percents outside 0..1 have no anchor; m_nMissFrom makes every ray from that call on miss.
class CCylinderParent : public dvtest::CTestNode
{
public:
    float GetSize() override { return m_fLength; }
    static OrlMatrix3 FrameAt(float fAround)
    {
        const float a = c_fTwoPi * fAround;
        const OrlVec3 vecOut(0.0f, std::cos(a), std::sin(a));
        const OrlVec3 vecAlong(1.0f, 0.0f, 0.0f);
        return Columns(vecOut.Cross(vecAlong), vecOut, vecAlong);
    }
    bool ComputeAnchorPoint(float fPercent, float fAround, int, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        if (!(fPercent >= 0.0f && fPercent <= 1.0f))
        {
            return false;
        }
        vecPosition = OrlVec3(fPercent * m_fLength, 0.0f, 0.0f);
        matOrientation = FrameAt(fAround);
        matAttachment = matOrientation;
        fStartDistance = fPercent * m_fLength;
        fRadiusLimit = m_fRadius;
        return true;
    }
    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra&, unsigned int,
                       float, SWeldHints*, int&) override
    {
        if (m_nMissFrom >= 0 && m_nRays++ >= m_nMissFrom)
        {
            return false;
        }
        const OrlVec3& o = cRay.m_vecOrigin;
        const OrlVec3& d = cRay.m_vecDirection;
        const float a = d.y * d.y + d.z * d.z;
        const float b = 2.0f * (o.y * d.y + o.z * d.z);
        const float c = o.y * o.y + o.z * o.z - m_fRadius * m_fRadius;
        const float fDisc = b * b - 4.0f * a * c;
        if (a == 0.0f || fDisc < 0.0f)
        {
            return false;
        }
        const float t = (-b - std::sqrt(fDisc)) / (2.0f * a);
        cVertex.m_vecPosition = cRay.PointAt(t);
        cVertex.m_vecNormal = OrlVec3(0.0f, cVertex.m_vecPosition.y, cVertex.m_vecPosition.z) / m_fRadius;
        cVertex.m_aucColor[0] = 200;
        cVertex.m_aucColor[1] = 100;
        cVertex.m_aucColor[2] = 50;
        return true;
    }

    float m_fLength = 10.0f;
    float m_fRadius = 0.5f;
    int m_nMissFrom = -1;
    int m_nRays = 0;
};

// A fin mesh of one level: vertices given as positions, normal +Y (out of the bark), tangent +X.
SMeshInfo Mesh(const std::vector<OrlVec3>& vPositions, std::size_t uiLevels = 1)
{
    SMeshInfo sMesh;
    SMeshInfo::SLod sLevel;
    for (const OrlVec3& p : vPositions)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = p;
        sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(p.x + 0.5f, p.z);
        sVertex.m_vecColor = OrlVec3(2.0f, 0.5f, -1.0f);
        sLevel.m_vVertices.push_back(sVertex);
        sLevel.m_vDistanceScales.push_back(0.5f);
    }
    for (std::size_t i = 0; i + 2 < vPositions.size(); ++i)
    {
        sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(),
                                   {0, static_cast<int>(i + 1), static_cast<int>(i + 2)});
    }
    for (std::size_t i = 0; i < uiLevels; ++i)
    {
        sMesh.m_vLods.push_back(sLevel);
    }
    return sMesh;
}

struct SBuilt
{
    CSkin m_cSkin;
    OrlBox3 m_cBox;
    bool m_bFailed = false;
};

// The skin of the mesh on the parent with the record as given: a fin of size 1 half way along.
SBuilt Build(const SMeshInfo& sMesh, CNode* pParent, F::SDNA sDna, bool bVertexColors = false,
             Dravolith::EWindMode eMode = Dravolith::OFF, float fRadius = 0.5f, float fParentSize = 10.0f)
{
    SBuilt sBuilt;
    sBuilt.m_cSkin.SetNumVertices(static_cast<unsigned int>(sMesh.m_vLods[0].m_vVertices.size()));
    sBuilt.m_bFailed =
        F::ComputeSkinFromMesh(&sMesh, pParent, fRadius, fParentSize, nullptr, 0, sBuilt.m_cSkin, 0.0f, 0,
                               sDna, sBuilt.m_cBox, bVertexColors, eMode, false, 0.0f);
    return sBuilt;
}

F::SDNA Dna()
{
    F::SDNA sDna;
    sDna.m_fAlong = 0.5f;
    sDna.m_fAround = 0.0f;
    return sDna;
}

// One row in the generator's material table, as a new generator has: the fin then finds its material
// (none here, the default geometry) instead of reporting that it has none.
void AddMaterialRow(CGenerator& cGenerator)
{
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    auto* pTable = dynamic_cast<OrlMultiProperty*>(cGenerator.GetProperty(std::string("Fins:Type")));
    ASSERT_NE(nullptr, pTable);
    while (pTable->GetNumGroups() > 0)
    {
        pTable->RemovePropertyGroup(-1);
    }
    pTable->AddPropertyGroup();
}

// Where the fin builder maps a mesh point with no orientation, roll or deformation: the along percent
// moves by z × half × k, the angle by -x × half, and the height raises it out of the bark.
OrlVec3 Mapped(const OrlVec3& p, float fAlong = 0.5f, float fSize = 1.0f, float r = 0.5f, float L = 10.0f)
{
    const float fHalf = 0.5f * fSize;
    const float k = r * c_fTwoPi * 1.18f / L;
    const float fPercent = fAlong + p.z * fHalf * k;
    const float fAround = -p.x * fHalf;
    const OrlMatrix3 matFrame = CCylinderParent::FrameAt(fAround);
    const OrlVec3 vecOut = matFrame * OrlVec3(0.0f, 1.0f, 0.0f);
    return OrlVec3(fPercent * L, 0.0f, 0.0f) + vecOut * (r + p.y * r * c_fTwoPi * fHalf);
}
} // namespace

// --- The skin builder ----------------------------------------------------------------------------------

TEST(FinSkin, EachVertexLiesOnTheParentRaisedByItsHeightAndTakesTheAnchorFrame)
{
    CCylinderParent cParent;
    const SMeshInfo sMesh = Mesh({{0.0f, 0.0f, 0.0f}, {0.2f, 0.1f, 0.3f}, {-0.3f, 0.2f, -0.1f}});
    const SBuilt sBuilt = Build(sMesh, &cParent, Dna());
    ASSERT_FALSE(sBuilt.m_bFailed);
    for (unsigned int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const OrlVec3& p = sMesh.m_vLods[0].m_vVertices[i].m_vecPosition;
        const CSkinVertex& sVertex = sBuilt.m_cSkin.GetVertices()[i];
        ExpectNear(sVertex.m_vecPosition, Mapped(p));
        ExpectNear(sVertex.m_vecLodPosition, sVertex.m_vecPosition);
        // With curl and fold 0 no deformation turn applies: the mesh's +Y normal is the anchor frame's y.
        ExpectNear(sVertex.m_vecNormal, CCylinderParent::FrameAt(-p.x * 0.5f) * OrlVec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(sVertex.m_fU, p.x + 0.5f);
        EXPECT_FLOAT_EQ(sVertex.m_fLodValue, 1.0f);
    }
    EXPECT_TRUE(sBuilt.m_cBox.IsValid());
}

// A fold bends each side of the mesh about its centre line; a vertex at x = 0 exactly folds by the rule
// of the negative side, which keeps the whole thickness (the positive side keeps 0.95 of it).
TEST(FinSkin, AVertexOnTheCentreLineFoldsByTheNegativeSideRule)
{
    CCylinderParent cParent;
    const float z0 = 0.4f;
    const SMeshInfo sMesh = Mesh({{0.0f, 0.1f, z0}, {0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}});
    F::SDNA sDna = Dna();
    sDna.m_fFold = 0.5f;
    const SBuilt sBuilt = Build(sMesh, &cParent, sDna);
    ASSERT_FALSE(sBuilt.m_bFailed);
    // θ = 0 at x = 0: q = (0, y, 0), then the whole z0 along the unturned frame.
    ExpectNear(sBuilt.m_cSkin.GetVertices()[0].m_vecPosition, Mapped(OrlVec3(0.0f, 0.1f, z0)));
    EXPECT_GT(std::fabs(Mapped(OrlVec3(0.0f, 0.1f, 0.95f * z0)).x - Mapped(OrlVec3(0.0f, 0.1f, z0)).x),
              1e-3f);
}

TEST(FinSkin, AVertexThatMissesTheParentFailsTheWholeFinAndResetsIt)
{
    CCylinderParent cParent;
    cParent.m_nMissFrom = 2;
    const SMeshInfo sMesh = Mesh({{0.0f, 0.0f, 0.0f}, {0.2f, 0.1f, 0.3f}, {-0.3f, 0.2f, -0.1f}});
    const SBuilt sBuilt = Build(sMesh, &cParent, Dna());
    EXPECT_TRUE(sBuilt.m_bFailed);
    CSkinVertex sDefault;
    CSkinVertex::SetDefaultValues(&sDefault);
    for (unsigned int i = 0; i < 3; ++i)
    {
        ExpectNear(sBuilt.m_cSkin.GetVertices()[i].m_vecPosition, sDefault.m_vecPosition, 0.0f);
    }
    // A size that carries the mesh past the parent's end has no anchor there: the same failure.
    CCylinderParent cShort;
    F::SDNA sDna = Dna();
    sDna.m_fSize = 1000.0f;
    EXPECT_TRUE(Build(sMesh, &cShort, sDna).m_bFailed);
    // So has a parent that offers no anchors at all.
    F cFinParent;
    EXPECT_TRUE(Build(sMesh, &cFinParent, Dna()).m_bFailed);
    EXPECT_TRUE(Build(sMesh, nullptr, Dna()).m_bFailed);
}

// A vertex's turned normal, binormal and tangent do not depend on the vertices built with it: seven
// vertices (one group of four and three left over) give each vertex the bits it gets in a mesh of its own,
// with folds, curls, turns, rolls and mirroring that make every matrix entry count.
TEST(FinSkin, EachVertexIsTurnedAsItIsInAMeshOfItsOwn)
{
    struct SCase
    {
        const char* m_pszName;
        bool m_bFlipped;
        bool m_bPeeling;
        float m_fMatchSurface;
    };
    const SCase aCases[] = {
        {"plain", false, false, 0.0f},
        {"mirrored and peeling", true, true, 0.0f},
        {"matching the surface", false, false, 0.6f},
    };
    const std::vector<OrlVec3> vPositions = {{0.1f, 0.05f, 0.2f}, {-0.2f, 0.1f, -0.1f}, {0.3f, -0.02f, 0.0f},
                                             {0.0f, 0.15f, 0.3f}, {-0.1f, 0.0f, 0.25f}, {0.25f, 0.08f, -0.3f},
                                             {-0.3f, 0.12f, 0.1f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        CCylinderParent cParent;
        F::SDNA sDna = Dna();
        sDna.m_fFold = 0.4f;
        sDna.m_fCurl = 0.3f;
        sDna.m_fStartAngle = 0.2f;
        sDna.m_fRoll = 0.15f;
        sDna.m_bFlipped = sCase.m_bFlipped;
        sDna.m_bPeeling = sCase.m_bPeeling;
        sDna.m_fMatchSurface = sCase.m_fMatchSurface;
        SMeshInfo sMesh = Mesh(vPositions);
        for (std::size_t i = 0; i < vPositions.size(); ++i)
        {
            SMeshAssetVertex& sVertex = sMesh.m_vLods[0].m_vVertices[i];
            const float f = static_cast<float>(i);
            sVertex.m_vecNormal = OrlVec3(0.1f * f, 1.0f, -0.05f * f);
            sVertex.m_vecBinormal = OrlVec3(-0.03f * f, 0.02f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.04f * f, 0.01f);
        }
        const SBuilt sAll = Build(sMesh, &cParent, sDna);
        ASSERT_FALSE(sAll.m_bFailed);
        for (std::size_t i = 0; i < vPositions.size(); ++i)
        {
            SCOPED_TRACE(i);
            SMeshInfo sOne = sMesh;
            sOne.m_vLods[0].m_vVertices = {sMesh.m_vLods[0].m_vVertices[i]};
            sOne.m_vLods[0].m_vDistanceScales = {sMesh.m_vLods[0].m_vDistanceScales[i]};
            sOne.m_vLods[0].m_vTriangles.clear();
            const SBuilt sAlone = Build(sOne, &cParent, sDna);
            ASSERT_FALSE(sAlone.m_bFailed);
            const CSkinVertex& a = sAll.m_cSkin.GetVertices()[i];
            const CSkinVertex& b = sAlone.m_cSkin.GetVertices()[0];
            ExpectNear(a.m_vecNormal, b.m_vecNormal, 0.0f);
            ExpectNear(a.m_vecBinormal, b.m_vecBinormal, 0.0f);
            ExpectNear(a.m_vecTangent, b.m_vecTangent, 0.0f);
            ExpectNear(a.m_vecPosition, b.m_vecPosition, 0.0f);
            EXPECT_EQ(a.m_fWindExtraX, b.m_fWindExtraX);
            EXPECT_EQ(a.m_fNormalW, b.m_fNormalW);
            EXPECT_EQ(a.m_fBinormalW, b.m_fBinormalW);
            EXPECT_EQ(a.m_fU, b.m_fU);
        }
    }
}

namespace
{
// A build on a thread of its own, which has built no fin before: whatever a worker thread keeps from one
// fin for the next, this build cannot have met it.
std::vector<unsigned char> BytesAlone(const SMeshInfo& sMesh, CNode* pParent, const F::SDNA& sDna)
{
    std::vector<unsigned char> vBytes;
    std::thread cThread(
        [&]()
        {
            const SBuilt sBuilt = Build(sMesh, pParent, sDna);
            dvtest::AppendSkinBytes(&sBuilt.m_cSkin, vBytes);
        });
    cThread.join();
    return vBytes;
}

std::vector<unsigned char> Bytes(const SMeshInfo& sMesh, CNode* pParent, const F::SDNA& sDna)
{
    std::vector<unsigned char> vBytes;
    const SBuilt sBuilt = Build(sMesh, pParent, sDna);
    dvtest::AppendSkinBytes(&sBuilt.m_cSkin, vBytes);
    return vBytes;
}
} // namespace

// A fin built after others on the same thread is the fin built first on a thread of its own, whichever of
// its shaping inputs differs from the fin before it: each setting, a curve reshaped in place, and the mesh
// edited in place (the same level at the same address), each way there and back again.
TEST(FinSkin, AFinBuiltAfterAnotherIsTheFinBuiltAlone)
{
    std::vector<OrlVec3> vPositions;
    for (int i = 0; i < 9; ++i)
    {
        const float f = static_cast<float>(i);
        vPositions.emplace_back(0.07f * f - 0.3f, 0.02f * static_cast<float>(i % 4), 0.05f * f - 0.2f);
    }
    const SMeshInfo sBaseMesh = Mesh(vPositions);
    const OrlBezierSpline cBaseCurve = OrlBezierSpline::Curve(0.3f, 0.3f, 1.0f, 0.3f);
    SMeshInfo sMesh = sBaseMesh;
    OrlBezierSpline cFoldCurve = cBaseCurve;
    OrlBezierSpline cNoiseCurve = cBaseCurve;
    OrlBezierSpline cRippleCurve = cBaseCurve;
    OrlBezierSpline cOtherCurve = OrlBezierSpline::Curve(1.0f, 0.3f, 0.2f, 0.3f);
    F::SDNA sBase = Dna();
    sBase.m_fFold = 0.4f;
    sBase.m_fCurl = 0.3f;
    sBase.m_fStartAngle = 0.1f;
    sBase.m_fRoll = 0.15f;
    sBase.m_fNoiseAmount = 0.2f;
    sBase.m_nNoiseSeed = 7;
    sBase.m_fRipple = 0.5f;
    sBase.m_sFoldCurves.m_pNode = &cFoldCurve;
    sBase.m_sNoiseCurves.m_pGenerator = &cNoiseCurve;
    sBase.m_sRippleCurves.m_pNode = &cRippleCurve;
    SMeshAssetVertex& sEdited = sMesh.m_vLods[0].m_vVertices[4];

    struct SCase
    {
        const char* m_pszName;
        std::function<void(F::SDNA&)> m_fnEdit;
    };
    const SCase aCases[] = {
        {"mirrored", [](F::SDNA& s) { s.m_bFlipped = true; }},
        {"scaled", [](F::SDNA& s) { s.m_afScale[1] = 1.5f; }},
        {"without noise", [](F::SDNA& s) { s.m_fNoiseAmount = 0.0f; }},
        {"another noise amount", [](F::SDNA& s) { s.m_fNoiseAmount = 0.25f; }},
        {"another noise seed", [](F::SDNA& s) { s.m_nNoiseSeed = 8; }},
        {"another noise scale", [](F::SDNA& s) { s.m_fNoiseScale = 0.5f; }},
        {"another noise curve", [&](F::SDNA& s) { s.m_sNoiseCurves.m_pNode = &cOtherCurve; }},
        {"the noise curve reshaped",
         [&](F::SDNA&) { cNoiseCurve.SelectPreset(OrlBezierSpline::PRESET_HALF); }},
        {"another fold", [](F::SDNA& s) { s.m_fFold = 0.5f; }},
        {"without fold", [](F::SDNA& s) { s.m_fFold = 0.0f; }},
        {"another fold curve", [&](F::SDNA& s) { s.m_sFoldCurves.m_pGenerator = &cOtherCurve; }},
        {"the fold curve reshaped", [&](F::SDNA&) { cFoldCurve.SelectPreset(OrlBezierSpline::PRESET_BELL); }},
        {"another curl", [](F::SDNA& s) { s.m_fCurl = 0.35f; }},
        {"neither fold nor curl", [](F::SDNA& s) { s.m_fFold = s.m_fCurl = 0.0f; }},
        {"another start angle", [](F::SDNA& s) { s.m_fStartAngle = 0.25f; }},
        {"peeling", [](F::SDNA& s) { s.m_bPeeling = true; }},
        {"peeling turned up", [](F::SDNA& s) { s.m_bPeeling = s.m_bTurned = true; }},
        {"another roll", [](F::SDNA& s) { s.m_fRoll = -0.2f; }},
        {"another size", [](F::SDNA& s) { s.m_fSize = 0.8f; }},
        {"another ripple curve", [&](F::SDNA& s) { s.m_sRippleCurves.m_pGenerator = &cOtherCurve; }},
        {"the ripple curve reshaped",
         [&](F::SDNA&) { cRippleCurve.SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY); }},
        {"a point moved", [&](F::SDNA&) { sEdited.m_vecPosition.y += 0.01f; }},
        {"a normal turned", [&](F::SDNA&) { sEdited.m_vecNormal = OrlVec3(0.0f, 0.8f, 0.6f); }},
        {"a binormal turned", [&](F::SDNA&) { sEdited.m_vecBinormal = OrlVec3(0.0f, 0.6f, 0.8f); }},
        {"a tangent turned", [&](F::SDNA&) { sEdited.m_vecTangent = OrlVec3(0.8f, 0.0f, 0.6f); }},
        {"a distance value changed", [&](F::SDNA&) { sMesh.m_vLods[0].m_vDistanceScales[4] = 0.9f; }},
        {"the texture coordinates moved", [&](F::SDNA&) { sEdited.m_vecTexCoords.y += 0.25f; }},
    };
    CCylinderParent cParent;
    const std::vector<unsigned char> vBaseAlone = BytesAlone(sMesh, &cParent, sBase);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        ASSERT_EQ(vBaseAlone, Bytes(sMesh, &cParent, sBase));
        F::SDNA sDna = sBase;
        sCase.m_fnEdit(sDna);
        const std::vector<unsigned char> vAlone = BytesAlone(sMesh, &cParent, sDna);
        EXPECT_NE(vBaseAlone, vAlone);
        EXPECT_EQ(vAlone, Bytes(sMesh, &cParent, sDna));
        // Back to the first fin's inputs, at the same addresses.
        sMesh.m_vLods[0] = sBaseMesh.m_vLods[0];
        cFoldCurve = cBaseCurve;
        cNoiseCurve = cBaseCurve;
        cRippleCurve = cBaseCurve;
        EXPECT_EQ(vBaseAlone, Bytes(sMesh, &cParent, sBase));
    }
}

// A cylinder whose anchor frames carry, in their z column, one direction after another from a list:
// either way along, across, a corner, the packing's edges (-1, +1, 0 in each place), a vector longer than
// one and one too long for any packing's range. It keeps the frames it hands out.
class CTurningParent : public CCylinderParent
{
public:
    bool ComputeAnchorPoint(float fPercent, float fAround, int nIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiFlags,
                            CGenerator* pGenerator, bool bFlag) override
    {
        if (!CCylinderParent::ComputeAnchorPoint(fPercent, fAround, nIndex, vecPosition, matOrientation,
                                                 matAttachment, fStartDistance, fRadiusLimit, pHints, uiFlags,
                                                 pGenerator, bFlag))
        {
            return false;
        }
        static const OrlVec3 c_avecDirections[] = {{1.0f, 0.0f, 0.0f},
                                                   {-1.0f, 0.0f, 0.0f},
                                                   {0.0f, 1.0f, 0.0f},
                                                   {0.0f, -1.0f, 0.0f},
                                                   {0.0f, 0.0f, 1.0f},
                                                   {0.0f, 0.0f, -1.0f},
                                                   {0.6f, -0.8f, 0.0f},
                                                   {0.2f, 0.3f, -0.932738f},
                                                   {1.5f, -2.5f, -1.7f},
                                                   {3.0e7f, 1.0f, -4.0e7f},
                                                   {-0.01f, 0.99f, 0.1f},
                                                   {-0.98f, -1.0f / 0.99f, 0.0f},
                                                   {std::nanf(""), 0.5f, -0.5f},
                                                   {0.25f, std::nanf(""), std::nanf("")},
                                                   {INFINITY, -INFINITY, INFINITY},
                                                   {-INFINITY, INFINITY, -INFINITY},
                                                   {-0.0f, -0.0f, -0.0f},
                                                   {-3.0f, 1.0e-30f, -1.0e-30f},
                                                   {0.9999999f, -0.99999994f, 0.49999997f}};
        const OrlVec3& v = c_avecDirections[m_vFrames.size() % (sizeof(c_avecDirections) / sizeof(OrlVec3))];
        matOrientation[6] = v.x;
        matOrientation[7] = v.y;
        matOrientation[8] = v.z;
        m_vFrames.push_back(matOrientation);
        return true;
    }

    std::vector<OrlMatrix3> m_vFrames;
};

// The packed surface direction of each vertex is the one packing of its anchor frame's z column, bit for
// bit, for directions on the packing's edges, out of its range, infinite and no numbers (in every lane of
// a group of four and in the few past the last group).
TEST(FinSkin, EachVertexPacksItsAnchorsSurfaceDirection)
{
    std::vector<OrlVec3> vPositions;
    for (int i = 0; i < 42; ++i)
    {
        vPositions.emplace_back(0.02f * static_cast<float>(i % 5) - 0.04f, 0.01f * static_cast<float>(i % 3),
                                0.03f * static_cast<float>(i) - 0.3f);
    }
    CTurningParent cParent;
    const SBuilt sBuilt = Build(Mesh(vPositions), &cParent, Dna());
    ASSERT_FALSE(sBuilt.m_bFailed);
    ASSERT_EQ(vPositions.size(), cParent.m_vFrames.size());
    for (std::size_t i = 0; i < vPositions.size(); ++i)
    {
        SCOPED_TRACE(i);
        const float fPacked = PackNormalizedFloat(cParent.m_vFrames[i] * OrlVec3(0.0f, 0.0f, 1.0f));
        const float fBuilt = sBuilt.m_cSkin.GetVertices()[i].m_fWindExtraX;
        EXPECT_EQ(std::isnan(fPacked), std::isnan(fBuilt));
        if (!std::isnan(fPacked))
        {
            EXPECT_EQ(std::signbit(fPacked), std::signbit(fBuilt));
            EXPECT_EQ(fPacked, fBuilt);
        }
    }
}

// A fin on a branch: the fixture's straight parent 40 long (radius 2) with its cylinder skin.
class FinOnBranch : public dvtest::BranchFixture
{
protected:
    dvtest::CCylinderParent& m_cBranch = MakeParent<dvtest::CCylinderParent>(true);
};

// A branch answers the anchors of all the fin's vertices at once: each vertex takes the anchor that the
// branch's single query gives at that vertex's own spot (more vertices than one group or packet holds, so
// that a spot handed to a neighbour's lane shows), and a spot past the branch's end fails the whole fin.
// The rays go to the branch sixteen at a time: fins of one packet, of several whole packets (whose lanes
// each cast their own ray again, from its own start and as far as it needs, even where the lane's ray in
// the packet before found the bark nearer) and of packets and a rest all land every vertex on the bark
// under its own anchor, and the fin's box is the one its raised positions grow.
TEST_F(FinOnBranch, EveryVertexTakesTheAnchorOfItsOwnSpot)
{
    const float fRadius = 2.0f;
    const float fLength = 40.0f;
    const float k = fRadius * c_fTwoPi * 1.18f / fLength;
    for (const int nVertices : {21, 16, 32, 48, 53})
    {
        SCOPED_TRACE(nVertices);
        std::vector<OrlVec3> vPositions;
        for (int i = 0; i < nVertices; ++i)
        {
            vPositions.emplace_back(0.02f * static_cast<float>(i % 7) - 0.06f,
                                    0.01f * static_cast<float>(i % 3), 0.04f * static_cast<float>(i) - 0.4f);
        }
        const SMeshInfo sMesh = Mesh(vPositions);
        const SBuilt sBuilt = Build(sMesh, &m_cBranch, Dna(), false, Dravolith::OFF, fRadius, fLength);
        ASSERT_FALSE(sBuilt.m_bFailed);
        // The box is the one that every raised position grows, word for word.
        OrlBox3 cBox;
        for (std::size_t i = 0; i < vPositions.size(); ++i)
        {
            cBox.ExpandAround(sBuilt.m_cSkin.GetVertices()[i].m_vecPosition);
        }
        EXPECT_EQ(0, std::memcmp(&cBox, &sBuilt.m_cBox, sizeof(cBox)));
        for (std::size_t i = 0; i < vPositions.size(); ++i)
        {
            SCOPED_TRACE(i);
            const OrlVec3& p = vPositions[i];
            OrlVec3 vecAnchor;
            OrlMatrix3 matFrame;
            OrlMatrix3 matSecond;
            float fDistance = 0.0f;
            float fLimit = 0.0f;
            ASSERT_TRUE(m_cBranch.ComputeAnchorPoint(0.5f + p.z * 0.5f * k, -p.x * 0.5f, -1, vecAnchor,
                                                     matFrame, matSecond, fDistance, fLimit, nullptr, 0,
                                                     nullptr, false));
            const CSkinVertex& sVertex = sBuilt.m_cSkin.GetVertices()[i];
            ExpectNear(sVertex.m_vecAnchor, vecAnchor, 1e-5f);
            // Raised out of the bark along the anchor frame's y by the vertex's height; the skin's 32 flat
            // sides lie up to 2 (1 - cos(pi / 32)), about 0.01, inside the radius.
            ExpectNear(sVertex.m_vecPosition,
                       vecAnchor + matFrame * OrlVec3(0.0f, fRadius + p.y * fRadius * c_fTwoPi * 0.5f, 0.0f),
                       1e-2f);
        }
        F::SDNA sDna = Dna();
        sDna.m_fAlong = 0.99f;
        EXPECT_TRUE(Build(sMesh, &m_cBranch, sDna, false, Dravolith::OFF, fRadius, fLength).m_bFailed);
    }
}

// Colour bytes: with vertex colours the channel value (offset from the parent's colour where asked) and
// the mesh's share, clamped before it becomes a byte; without them opaque white outside the Lumberyard
// mode, which keeps the parent's green and blue and puts the ripple in red.
TEST(FinSkin, ColourChannelsAreClampedBytesAndOffMeansOpaqueWhite)
{
    CCylinderParent cParent;
    const SMeshInfo sMesh = Mesh({{0.0f, 0.0f, 0.0f}, {0.2f, 0.1f, 0.3f}, {-0.3f, 0.2f, -0.1f}});
    F::SDNA sDna = Dna();
    sDna.m_abOffsetFromParent[0] = true;
    sDna.m_afColorValues[0] = 0.5f;
    sDna.m_afColorValues[1] = 0.25f;
    sDna.m_afColorValues[2] = 0.75f;
    sDna.m_fMeshContribution = 1.0f;
    // The mesh's colour (2, 0.5, -1) pulls red past 1 and blue below 0.
    // A copy: the built skin is a temporary.
    const CSkinVertex sColored = Build(sMesh, &cParent, sDna, true).m_cSkin.GetVertices()[1];
    EXPECT_EQ(255, sColored.m_aucColor[0]);
    EXPECT_EQ(128, sColored.m_aucColor[1]);
    EXPECT_EQ(0, sColored.m_aucColor[2]);
    EXPECT_EQ(255, sColored.m_aucColor[3]);
    // Without the mesh's share red is the parent's 200/255 + 0.5, clamped to 1.
    sDna.m_fMeshContribution = 0.0f;
    EXPECT_EQ(255, Build(sMesh, &cParent, sDna, true).m_cSkin.GetVertices()[1].m_aucColor[0]);

    for (Dravolith::EWindMode eMode : {Dravolith::OFF, Dravolith::SDK, Dravolith::VFX})
    {
        const CSkinVertex sWhite = Build(sMesh, &cParent, Dna(), false, eMode).m_cSkin.GetVertices()[1];
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(255, sWhite.m_aucColor[c]) << static_cast<int>(eMode);
        }
    }
    F::SDNA sRipple = Dna();
    sRipple.m_fRipple = 0.5f;
    const CSkinVertex sEngine =
        Build(sMesh, &cParent, sRipple, false, Dravolith::ENGINE).m_cSkin.GetVertices()[1];
    EXPECT_EQ(128, sEngine.m_aucColor[0]);
    EXPECT_EQ(100, sEngine.m_aucColor[1]);
    EXPECT_EQ(50, sEngine.m_aucColor[2]);
}

// Wind extras: outside the games mode x packs the parent's surface direction (+X here) with the one
// packing of unit directions, which caps it below 100; the games mode keeps the ripple there.
TEST(FinSkin, WindExtrasPackTheSurfaceDirectionOrTheRipple)
{
    CCylinderParent cParent;
    const SMeshInfo sMesh = Mesh({{0.0f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.3f}, {-0.3f, 0.2f, -0.1f}});
    F::SDNA sDna = Dna();
    sDna.m_fRipple = 0.5f;
    const CSkinVertex sVertex = Build(sMesh, &cParent, sDna).m_cSkin.GetVertices()[1];
    EXPECT_FLOAT_EQ(PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f)), sVertex.m_fWindExtraX);
    EXPECT_LT(sVertex.m_fWindExtraX, 100.0f);
    EXPECT_FLOAT_EQ(0.3f, sVertex.m_fWindExtraZ);
    EXPECT_NEAR(0.5f * std::fabs(0.7f - 0.5f) * 2.0f, sVertex.m_fWindExtraY, 1e-5f);
    const CSkinVertex sGames = Build(sMesh, &cParent, sDna, false, Dravolith::SDK).m_cSkin.GetVertices()[1];
    EXPECT_FLOAT_EQ(0.5f, sGames.m_fWindExtraX);
    EXPECT_EQ(0.0f, sGames.m_fWindExtraZ);
}

// --- The mesh level ------------------------------------------------------------------------------------

// The level by the resolution curve's value v, the offset and x: a mesh of other than three levels maps
// (levels - 1)(1 - v x) and may take the default geometry (-2) at v <= 0 only for a topological leaf; no
// mesh, no levels or exactly three levels count down from 2 and take the default geometry at v <= 0.
TEST(FinMeshLevel, TheLevelByResolutionOffsetAndLevelCount)
{
    const SMeshInfo sThree = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 3);
    const SMeshInfo sTwo = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 2);
    SMeshInfo sThreeEmptyTop = sThree;
    sThreeEmptyTop.m_vLods[2].m_vVertices.clear();
    const SMeshInfo sNone;
    struct SCase
    {
        const SMeshInfo* m_pMesh;
        float m_fResolution;
        int m_nOffset;
        bool m_bTopological;
        float m_fX;
        int m_nExpected;
    };
    const SCase asCases[] = {
        {&sThree, 0.7f, 2, false, 1.0f, 2},         {&sThree, 1.0f, 0, false, 1.0f, 0},
        {&sThree, 1.0f, 0, false, 0.25f, 1},        {&sThree, 0.0f, 0, false, 1.0f, -2},
        {&sThreeEmptyTop, 1.0f, 2, false, 1.0f, 1}, {&sTwo, 0.0f, 0, true, 1.0f, -2},
        {&sTwo, 0.0f, 0, false, 1.0f, 1},           {&sTwo, 1.0f, 0, false, 1.0f, 0},
        {&sTwo, 1.0f, 2, false, 1.0f, 1},           {nullptr, 1.0f, 0, false, 0.0f, 2},
        {&sNone, 1.0f, 0, false, 0.0f, 2},          {&sNone, 0.0f, 0, false, 1.0f, -2},
    };
    for (const SCase& s : asCases)
    {
        EXPECT_EQ(s.m_nExpected,
                  F::ChooseMeshIndex(s.m_pMesh, s.m_fResolution, s.m_nOffset, s.m_bTopological, s.m_fX))
            << "levels " << (s.m_pMesh != nullptr ? s.m_pMesh->m_vLods.size() : 0) << ", v "
            << s.m_fResolution << ", offset " << s.m_nOffset << ", x " << s.m_fX;
    }
}

// --- Nodes on a parent ---------------------------------------------------------------------------------

namespace
{
class FinNode : public dvtest::TKindFixture<CFinNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CFinNode>::SetUp();
        AddMaterialRow(m_cGenerator);
    }
    CFinNode& Fin(CNode* pParent)
    {
        CFinNode& cFin = AddNode(pParent, dvtest::SNodeOptions().Along(0.5f).Seed(3));
        cFin.m_fAbsoluteStartPercent = 0.5f;
        return cFin;
    }
    static void Compute(CFinNode& cFin)
    {
        cFin.ComputeFrame();
        cFin.ComputeSkin();
    }
    static std::size_t RenderedSkins(CFinNode& cFin, int nLod = 0)
    {
        std::vector<CSkin*> vSkins;
        cFin.GetRenderedSkins(nLod, vSkins, true);
        return vSkins.size();
    }

    CCylinderParent* m_pParent = &AddNodeOfKind(std::make_unique<CCylinderParent>());
};
} // namespace

TEST_F(FinNode, AFinOnTheDefaultGeometryDrapesTheCardOverItsParent)
{
    CFinNode& cFin = Fin(m_pParent);
    Compute(cFin);
    EXPECT_TRUE(cFin.m_bValidPosition.load());
    EXPECT_EQ(-3, cFin.m_nMeshId);
    ASSERT_EQ(1u, RenderedSkins(cFin));
    const CSkin& cSkin = cFin.m_sLod0.m_cSkin;
    ASSERT_GT(cSkin.GetNumVertices(), 0u);
    // The card is the standing one that the leaf-mesh and card kinds take.
    dvtest::ExpectStandingCard(cSkin, m_cTree.Model());
    EXPECT_GT(cSkin.GetNumIndices(), 0u);
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const OrlVec3& p = cSkin.GetVertices()[i].m_vecPosition;
        EXPECT_GE(std::hypot(p.y, p.z), m_pParent->m_fRadius - 1e-4f) << i;
    }
    EXPECT_FALSE(Reported(F::c_nFailedToAttach));
}

// On the default geometry the card keeps its material's aspect ratio: a colour map twice as wide as it is
// high doubles the card's width, which the fin wraps around its parent (the card's x runs around the
// cylinder), a map twice as high halves it; a map that failed to load counts as square.
TEST_F(FinNode, TheDefaultGeometryTakesTheWidthOfItsMaterialsTexture)
{
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    CAssets::SMaterial sMaterial;
    sMaterial.m_nId = 12;
    sMaterial.m_strName = "Bark plate";
    sMaterial.m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
    ASSERT_TRUE(cAssets.AddMaterial(sMaterial));
    // The table offers the library's materials as its choices.
    m_cTree.Model().MaterialAssetsChanged(true, false, false);
    auto* pTable = dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetProperty(std::string("Fins:Type")));
    ASSERT_NE(nullptr, pTable);
    pTable->GetProperty(0, 0)->SetAsInt(12);
    m_cGenerator.InvokeCalculate();
    // The span of the skin around the parent's axis, in turns.
    const auto fnSpan = [this](const OrlVec2& vecTexture, bool bLoaded)
    {
        CAssets::SMaterial::SMap& sMap = m_cTree.Model().GetAssets()->FindMaterial(12)->m_aMaps[MAP_COLOR];
        sMap.m_vecTexSize = vecTexture;
        sMap.m_uiLoadState = bLoaded ? 0u : CAssets::SMaterial::SMap::LOAD_RESULT;
        CFinNode& cFin = Fin(m_pParent);
        // A narrow card: even twice as wide it stays within a turn around the parent.
        Set(cFin, F::REC_SIZE, 0.1f);
        Compute(cFin);
        EXPECT_TRUE(cFin.m_bValidPosition.load());
        EXPECT_EQ(12, cFin.m_nMaterialId);
        EXPECT_EQ(-3, cFin.m_nMeshId);
        const CSkin& cSkin = cFin.m_sLod0.m_cSkin;
        EXPECT_GT(cSkin.GetNumVertices(), 0u);
        float fLeast = 1.0f;
        float fMost = -1.0f;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const OrlVec3& p = cSkin.GetVertices()[i].m_vecPosition;
            const float fTurns = std::atan2(p.z, p.y) / c_fTwoPi;
            fLeast = std::min(fLeast, fTurns);
            fMost = std::max(fMost, fTurns);
        }
        return fMost - fLeast;
    };
    const float fSquare = fnSpan(OrlVec2(256.0f, 256.0f), true);
    ASSERT_GT(fSquare, 0.01f);
    ASSERT_LT(fSquare, 0.3f);
    struct SCase
    {
        OrlVec2 m_vecTexture;
        bool m_bLoaded;
        float m_fRatio;
    };
    const SCase asCases[] = {{OrlVec2(512.0f, 256.0f), true, 2.0f},
                             {OrlVec2(256.0f, 512.0f), true, 0.5f},
                             {OrlVec2(512.0f, 256.0f), false, 1.0f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.m_vecTexture.x << " x " << sCase.m_vecTexture.y << " " << sCase.m_bLoaded);
        EXPECT_NEAR(fnSpan(sCase.m_vecTexture, sCase.m_bLoaded), sCase.m_fRatio * fSquare, 1e-4f);
    }
}

TEST_F(FinNode, AFinOnAFinReportsThatItFailedToAttachAndDrawsNothing)
{
    CFinNode& cOuter = Fin(m_pParent);
    Compute(cOuter);
    CFinNode& cInner = Fin(&cOuter);
    Compute(cInner);
    EXPECT_TRUE(Reported(F::c_nFailedToAttach));
    EXPECT_FALSE(cInner.m_bValidPosition.load());
    EXPECT_EQ(0u, cInner.m_sLod0.m_cSkin.GetNumVertices());
    // A fin too large for its parent reports the same: the card laid along the bark reaches past its end.
    ClearReports();
    Set(cOuter, F::REC_ORIENTATION_STYLE, static_cast<int>(F::STYLE_PEELING_DOWN));
    Set(cOuter, F::REC_SIZE, 500.0f);
    Compute(cOuter);
    EXPECT_TRUE(Reported(F::c_nFailedToAttach));
    EXPECT_EQ(0u, cOuter.m_sLod0.m_cSkin.GetNumVertices());
}

// Lower levels die with level 0's first normal at zero (collision zeroed the fin) and shrink the level
// above into the fin's anchor when dropped.
TEST_F(FinNode, AZeroFirstNormalMakesEveryLowerLevelDeadAndADropShrinksTheLevelAbove)
{
    CFinNode& cFin = Fin(m_pParent);
    Compute(cFin);
    cFin.PrepareForLods(3);
    cFin.ComputeLodSkin(0, 0.0f, false, OrlVec3(), 0.0f, 0.0f, false);
    cFin.ComputeLodSkin(1, 0.5f, false, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_FALSE(cFin.IsLodDead(1));
    cFin.ComputeLodSkin(2, 1.0f, true, OrlVec3(), 0.0f, 0.0f, false);
    EXPECT_TRUE(cFin.IsLodDead(2));
    const CSkin& cAbove = cFin.GetLod(1)->m_cSkin;
    ASSERT_GT(cAbove.GetNumVertices(), 0u);
    ExpectNear(cAbove.GetVertices()[0].m_vecLodPosition, cFin.m_vecStartCopy, 0.0f);

    cFin.CollisionKill();
    for (int nLod = 1; nLod < 3; ++nLod)
    {
        cFin.ComputeLodSkin(nLod, 0.5f, false, OrlVec3(), 0.0f, 0.0f, false);
        EXPECT_TRUE(cFin.IsLodDead(nLod)) << nLod;
        EXPECT_EQ(0u, RenderedSkins(cFin, nLod)) << nLod;
    }
}

// --- Growth --------------------------------------------------------------------------------------------

namespace
{
// A parent whose growth the test sets.
class CGrowingParent : public CCylinderParent
{
public:
    float GetSize() override { return m_fSize; }
    SGrowthProgress GetGrowthProgress() override { return m_sProgress; }
    int GetFrameForLength(float) override { return m_nFrame; }

    float m_fSize = 10.0f;
    SGrowthProgress m_sProgress;
    int m_nFrame = -1;
};

STimelineData Timeline(float fGrowthTime)
{
    STimelineData sTimeline;
    sTimeline.m_bGrowth = true;
    sTimeline.m_fBranchRate = 0.1f;
    sTimeline.m_fLeafRate = 0.01f;
    sTimeline.m_fGrowthFrame = fGrowthTime;
    return sTimeline;
}

CNode::SGrowthProgress Growing(float fSpeed)
{
    CNode::SGrowthProgress sProgress;
    sProgress.m_bHasData = true;
    sProgress.m_fRadiusScale = 0.5f;
    sProgress.m_fEnd = 8.0f;
    sProgress.m_fLengthScale = fSpeed;
    sProgress.m_fStart = 0.0f;
    sProgress.m_fProgress = 0.75f;
    return sProgress;
}

class FinGrowth : public dvtest::TKindFixture<CFinNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CFinNode>::SetUp();
        AddMaterialRow(m_cGenerator);
    }
    CFinNode& GrowingFin(float fSize = 1.0f)
    {
        CFinNode& cFin = AddNode(m_pParent, dvtest::SNodeOptions().Along(0.5f));
        cFin.m_fAbsoluteStartPercent = 0.5f;
        cFin.m_pGrowth = std::make_unique<F::SGrowthRecord>();
        cFin.m_pGrowth->m_fSize = fSize;
        cFin.m_pGrowth->m_fStartPercent = 0.5f;
        cFin.m_pGrowth->m_bValid = true;
        return cFin;
    }
    static float Percent(CFinNode& cFin, const STimelineData& sTimeline,
                         const CNode::SGrowthProgress& sParent)
    {
        bool bInPlace = false;
        bool bFromParent = false;
        return cFin.ComputeGrowthPercent(sTimeline, sParent, bInPlace, bFromParent);
    }

    CGrowingParent* m_pParent = &AddNodeOfKind(std::make_unique<CGrowingParent>());
};
} // namespace

TEST_F(FinGrowth, TheGrowthPercentByTimingStyleAndItsEdges)
{
    CFinNode& cFin = GrowingFin();
    // Without a growing parent: from the offset at speed × leaf rate over the size, clamped.
    EXPECT_NEAR(0.4f, Percent(cFin, Timeline(40.0f), CNode::SGrowthProgress()), 1e-5f);
    EXPECT_NEAR(1.0f, Percent(cFin, Timeline(400.0f), CNode::SGrowthProgress()), 1e-5f);
    EXPECT_EQ(-1.0f, Percent(cFin, Timeline(0.0f), CNode::SGrowthProgress()));

    // "In place" under a parent that keeps the base frame mapping (-1) with offset 0 never starts.
    Set(cFin, F::REC_GROWTH_TIMING_STYLE, static_cast<int>(F::TIMING_IN_PLACE));
    EXPECT_EQ(-1.0f, Percent(cFin, Timeline(1000.0f), Growing(1.0f)));
    EXPECT_EQ(-1.0f, cFin.m_pGrowth->m_fGrowthStartFrame);

    // "Parent" under a parent of no speed never starts (no division by zero).
    Set(cFin, F::REC_GROWTH_TIMING_STYLE, static_cast<int>(F::TIMING_PARENT));
    const float fStalled = Percent(cFin, Timeline(1000.0f), Growing(0.0f));
    EXPECT_EQ(-1.0f, fStalled);
    EXPECT_TRUE(std::isfinite(cFin.m_pGrowth->m_fGrowthStartFrame));

    // "Parent's start and end" follows the parent's fraction; a fin's own size is 0, so under a parent of
    // positive size the growth amount is 0.
    Set(cFin, F::REC_GROWTH_TIMING_STYLE, static_cast<int>(F::TIMING_PARENTS_START_AND_END));
    EXPECT_FLOAT_EQ(0.5f, Percent(cFin, Timeline(10.0f), Growing(1.0f)));
    EXPECT_TRUE(cFin.m_pGrowth->m_bParentTimed);
    EXPECT_EQ(0.0f, cFin.m_pGrowth->m_fGrowthAmount);
}

TEST_F(FinGrowth, AStoredSizeOfZeroKeepsTheFinHidden)
{
    CFinNode& cFin = GrowingFin(0.0f);
    m_cTree.Model().SetTimelineData(Timeline(100.0f));
    EXPECT_EQ(0.0f, Percent(cFin, Timeline(100.0f), CNode::SGrowthProgress()));
    cFin.ComputeForGrowth();
    EXPECT_TRUE(cFin.m_bNotGrown.load());
    EXPECT_EQ(0u, cFin.m_sLod0.m_cSkin.GetNumVertices());
    // A record left invalid by the last skin pass hides the fin too.
    CFinNode& cInvalid = GrowingFin();
    cInvalid.m_pGrowth->m_bValid = false;
    cInvalid.ComputeForGrowth();
    EXPECT_TRUE(cInvalid.m_bNotGrown.load());
}

TEST_F(FinGrowth, AGrowingFinIsRebuiltSmallerWhileItGrows)
{
    // The full fin, computed with growth off; then the record its skin pass keeps while growth is on.
    CFinNode& cFin = GrowingFin();
    cFin.m_pGrowth.reset();
    cFin.ComputeFrame();
    cFin.ComputeSkin();
    ASSERT_TRUE(cFin.m_bValidPosition.load());
    const OrlVec3 vecFull = cFin.GetExtents().Dimensions();
    cFin.m_pGrowth = std::make_unique<F::SGrowthRecord>();
    cFin.m_pGrowth->m_fSize = 1.0f;
    cFin.m_pGrowth->m_fStartPercent = 0.5f;
    cFin.m_pGrowth->m_bValid = true;
    m_cTree.Model().SetTimelineData(Timeline(20.0f));
    cFin.ComputeForGrowth();
    EXPECT_FALSE(cFin.m_bNotGrown.load());
    EXPECT_NEAR(0.2f, cFin.m_pGrowth->m_fGrowthPercent, 1e-5f);
    EXPECT_LT(cFin.GetExtents().Dimensions().Length(), vecFull.Length());
}

TEST_F(FinGrowth, TheWizardWritesTheSettingsOnceAndASecondRunMarksNothing)
{
    CFinNode& cFin = GrowingFin();
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    ASSERT_EQ(static_cast<std::size_t>(F::NUM_RECORDS), vProperties.size());
    const auto Curve = [&](int nRecord) { return dynamic_cast<CSplineProperty*>(vProperties[nRecord]); };
    cFin.GrowthWizard(vProperties, false, 0);
    EXPECT_FLOAT_EQ(0.25f, Curve(F::REC_GROWTH_SPEED)->m_fValue);
    EXPECT_FLOAT_EQ(0.05f, Curve(F::REC_GROWTH_SPEED)->m_fVariance);
    EXPECT_FLOAT_EQ(0.1f, Curve(F::REC_GROWTH_START)->m_fValue);
    EXPECT_FLOAT_EQ(1.0f, Curve(F::REC_GROWTH_ORIENTATION)->m_fValue);
    EXPECT_FLOAT_EQ(-0.5f, Curve(F::REC_GROWTH_CURL)->m_fValue);
    EXPECT_FLOAT_EQ(-0.25f, Curve(F::REC_GROWTH_FOLD)->m_fValue);
    EXPECT_FLOAT_EQ(10.0f, Curve(F::REC_GROWTH_OFFSET)->m_fValue);
    OrlBezierSpline* pCurl = Curve(F::REC_GROWTH_CURL)->GetProfileSpline();
    ASSERT_NE(nullptr, pCurl);
    EXPECT_NEAR(1.0f, pCurl->Evaluate(0.0f, nullptr), 1e-3f);
    EXPECT_NEAR(0.0f, pCurl->Evaluate(1.0f, nullptr), 1e-3f);

    for (OrlProperty* pProperty : vProperties)
    {
        if (pProperty != nullptr)
        {
            pProperty->SetChanged(false);
        }
    }
    cFin.GrowthWizard(vProperties, false, 0);
    for (std::size_t i = 0; i < vProperties.size(); ++i)
    {
        if (vProperties[i] != nullptr)
        {
            EXPECT_FALSE(vProperties[i]->HasChanged()) << vProperties[i]->GetName();
        }
    }
}

// --- Seasons -------------------------------------------------------------------------------------------

TEST_F(FinNode, TheSeasonPercentStaysWithinZeroAndOneAndSetsNoFlag)
{
    CFinNode& cFin = Fin(m_pParent);
    for (float fSeason : {-3.0f, 0.0f, 0.4f, 1.0f, 7.0f})
    {
        STimelineData sTimeline;
        sTimeline.m_fSeason = fSeason;
        m_cTree.Model().SetTimelineData(sTimeline);
        Set(cFin, F::REC_SEASON_TIME_SCALE, 2.0f);
        bool bDropped = true;
        bool bHidden = true;
        const float f = cFin.GetSeasonPercent(bDropped, bHidden);
        EXPECT_GE(f, 0.0f) << fSeason;
        EXPECT_LE(f, 1.0f) << fSeason;
        EXPECT_FALSE(bDropped);
        EXPECT_FALSE(bHidden);
    }
}

// --- Records, property bar, handles and document ---------------------------------------------------------

TEST_F(FinNode, TheRecordsNamesAndTheRowsNoFinShows)
{
    CFinNode& cFin = Fin(m_pParent);
    const std::vector<SPropertyRec>& vRecs = cFin.GetPropertyRecs();
    ASSERT_EQ(46u, vRecs.size());
    EXPECT_EQ("Fins:Size", vRecs[F::REC_SIZE].m_strName);
    EXPECT_EQ("Fins:Type", vRecs[F::REC_TYPE].m_strName);
    EXPECT_EQ("Growth:Transitions:Orientation style", vRecs[18].m_strName);
    EXPECT_EQ("Vertex Color:Mesh contribution", vRecs[45].m_strName);
    const std::vector<std::string> vSeeds = {"Random Seeds:Fins", "Random Seeds:LOD",
                                             "Random Seeds:Vertex colors"};
    EXPECT_EQ(vSeeds, cFin.GetSeedNames());

    cFin.AddPropertiesIfNecessary();
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_FALSE(cFin.IsPropertyVisible(cFin.GetNodeEditProperty(F::REC_BLEND)));
    EXPECT_FALSE(cFin.IsPropertyVisible(cFin.GetNodeEditProperty(F::REC_GROWTH_ORIENTATION_STYLE)));
    EXPECT_TRUE(cFin.IsPropertyVisible(cFin.GetNodeEditProperty(F::REC_SIZE)));
    const CNode::PropertyList& vGenerator = m_cGenerator.GetDerivedProperties();
    EXPECT_FALSE(cFin.IsGeneratorPropertyVisible(vGenerator[F::REC_GROWTH_ORIENTATION_STYLE], vGenerator));
    EXPECT_TRUE(cFin.IsGeneratorPropertyVisible(vGenerator[F::REC_COLOR_RED_VALUE], vGenerator));
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(cFin.IsGeneratorPropertyVisible(vGenerator[F::REC_COLOR_RED_VALUE], vGenerator));
    EXPECT_EQ("Fin", cFin.GetEditSkinName(0));
    EXPECT_EQ("Error", cFin.GetEditSkinName(1));
}

TEST_F(FinNode, TheGenFilterGroupOnlyInGeneratorEditing)
{
    CFinNode& cFin = Fin(m_pParent);
    const auto Labels = [&cFin]()
    {
        std::vector<CNode::SFilterGroup> vGroups;
        cFin.GetFilterGroups(vGroups, nullptr);
        std::vector<std::string> vLabels;
        for (const CNode::SFilterGroup& sGroup : vGroups)
        {
            vLabels.push_back(sGroup.m_strLabel);
        }
        return vLabels;
    };
    dvtest::SysApp().SetEditMode(0);
    EXPECT_EQ((std::vector<std::string>{"Gen", "Geometry", "LOD", "Animation", "Material", "Collision"}),
              Labels());
    dvtest::SysApp().SetEditMode(1);
    EXPECT_EQ((std::vector<std::string>{"Geometry", "LOD", "Animation", "Material", "Collision"}), Labels());
    dvtest::SysApp().SetEditMode(0);
}

TEST_F(FinNode, SevenHandlesAndAListTooShortIsReported)
{
    CFinNode& cFin = Fin(m_pParent);
    Compute(cFin);
    std::vector<SManipulatorHandle> vHandles(2);
    cFin.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(9u, vHandles.size());
    const char* aszNames[7] = {"Start angle", "Roll", "Size", "Fold", "Curl", "Position", "Rotation"};
    const int anRecords[7] = {F::REC_START_ANGLE, F::REC_ROLL, F::REC_SIZE, F::REC_FOLD, F::REC_CURL, -1, -1};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(aszNames[i], vHandles[2 + i].m_strName);
        EXPECT_EQ(anRecords[i], vHandles[2 + i].m_nRecordIndex);
        EXPECT_EQ(&cFin, vHandles[2 + i].m_pNode);
    }
    EXPECT_EQ(5, vHandles[7].m_eShape);
    ExpectNear(vHandles[7].m_vPosition, cFin.m_vecStartCopy, 0.0f);
    EXPECT_FALSE(dvtest::SysApp().Contains("out of bounds"));
    vHandles.resize(6);
    cFin.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("Node manipulator out of bounds"));
    EXPECT_EQ("Start angle", vHandles[2].m_strName);
}

TEST_F(FinNode, AltOffsetIsWrittenOnlyWithAMeshOverrideAndReadBack)
{
    CFinNode& cFin = Fin(m_pParent);
    const auto Saved = [](CFinNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cNode.Save(&cXml);
        return cXml.SaveDataToString();
    };
    EXPECT_EQ(std::string::npos, Saved(cFin).find("AltOffset"));
    OrlVariant cMesh(ORL_INTEGER);
    cMesh = 7;
    cFin.SetAltOffsetValue(0, cMesh);
    const std::string strSaved = Saved(cFin);
    EXPECT_NE(std::string::npos, strSaved.find("AltOffset"));
    EXPECT_TRUE(cFin.ForceNodeSaves());

    CFinNode cLoaded;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strSaved));
    cLoaded.Load(&cXml);
    EXPECT_EQ(7, cLoaded.GetAltOffsetValue(0));
    EXPECT_FALSE(cLoaded.IsAltValueGenerated(0));
}

// A mesh override naming no mesh, or a mesh without levels, leaves the fin on the default geometry or
// empty, never reading past a list.
TEST_F(FinNode, AnOverrideToAMissingMeshComputesWithoutCrashing)
{
    CFinNode& cFin = Fin(m_pParent);
    for (int nMesh : {99999, -5, -1})
    {
        OrlVariant cMesh(ORL_INTEGER);
        cMesh = nMesh;
        cFin.SetAltOffsetValue(0, cMesh);
        Compute(cFin);
        SUCCEED() << nMesh;
    }
    SMeshInfo sLevelless;
    CSkin cSkin;
    OrlBox3 cBox;
    F::SDNA sDna = Dna();
    EXPECT_FALSE(F::ComputeSkinFromMesh(&sLevelless, m_pParent, 0.5f, 10.0f, nullptr, 0, cSkin, 0.0f, 0, sDna,
                                        cBox, false, Dravolith::OFF, false, 0.0f));
    EXPECT_EQ(0u, cSkin.GetNumVertices());
}
