// The branch mesh's records and property bar, its mesh-level choice, the rigid frame and the rigid and bent
// mesh passes with their colours and vertex edits, the weld onto a parent surface, the weighted spots,
// masks and mesh anchors for children, what children read of the mesh (wind, colour, bones, surface
// queries), the render buffers, export, the blend-map bake, and the sample computed whole and damaged.
#include "generators/mesh/CBranchMeshNode.h"

#include "generators/branch/CBranchNode.h"

#include "model/node/CSpineVertex.h"
#include "model/node/SLocation.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CBone.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CVertexEditor.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <map>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int c_nMesh = 41;
constexpr float c_fTolerance = 1e-4f;

void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, fTolerance);
    EXPECT_NEAR(vecActual.y, vecExpected.y, fTolerance);
    EXPECT_NEAR(vecActual.z, vecExpected.z, fTolerance);
}

// A mesh level of nLevels levels whose vertex counts are given (0: an empty level).
SMeshInfo LevelsOf(const std::vector<int>& vCounts)
{
    SMeshInfo sMesh;
    for (int nCount : vCounts)
    {
        SMeshInfo::SLod sLevel;
        sLevel.m_vVertices.resize(static_cast<std::size_t>(nCount));
        sMesh.m_vLods.push_back(sLevel);
    }
    return sMesh;
}

// A column along +Y: rings of 8 vertices of radius fRadius at the heights, closed by quads between them.
void FillColumn(SMeshInfo::SLod& sLevel, const std::vector<float>& vHeights, float fRadius)
{
    constexpr int c_nSides = 8;
    sLevel = SMeshInfo::SLod();
    for (float y : vHeights)
    {
        for (int k = 0; k < c_nSides; ++k)
        {
            const float a = static_cast<float>(k) / c_nSides * 6.2831853f;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(fRadius * std::cos(a), y, fRadius * std::sin(a));
            sVertex.m_vecNormal = OrlVec3(std::cos(a), 0.0f, std::sin(a));
            sVertex.m_vecTangent = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(k) / c_nSides, y);
            sLevel.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r + 1 < static_cast<int>(vHeights.size()); ++r)
    {
        for (int k = 0; k < c_nSides; ++k)
        {
            const int a = r * c_nSides + k, b = r * c_nSides + (k + 1) % c_nSides;
            const int c = a + c_nSides, d = b + c_nSides;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {a, b, d, a, d, c});
        }
    }
    sLevel.m_vDistanceScales.assign(sLevel.m_vVertices.size(), 1.0f);
    sLevel.m_cExtents =
        OrlBox3(OrlVec3(-fRadius, vHeights.front(), -fRadius), OrlVec3(fRadius, vHeights.back(), fRadius));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    sLevel.m_bValid = true;
}

// A parent along whose spine a child bends: samples at the given distances along +Z.
class CSpineParent : public TNodeKind<CSpineParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5A1C2B3Du, 0x4E5Fu, 0x4061u, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test bend parent"; }
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    CNode* GetDeformParent() override { return this; }
    float GetSize() override { return 4.0f; }
    // A bone every tenth of the spine.
    int GetBoneIDForPercent(float fPercent, int) override { return 100 + static_cast<int>(fPercent * 10.0f); }
    void GetSpineInfo(int, int, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin, CSkin*& pBlend, bool&,
                      bool&, bool) override
    {
        pSpine = &m_vSpine;
        pSkin = nullptr;
        pBlend = nullptr;
    }
    // Samples at the distances along +Z; the frame's Y axis along the spine (turned into mesh space by
    // the child's 90-degree turn about X, mesh Y runs along +Z).
    void Build(const std::vector<float>& vDistances)
    {
        m_vSpine.clear();
        for (std::size_t i = 0; i < vDistances.size(); ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, vDistances[i]);
            sSample.m_fLength = vDistances[i];
            sSample.m_fPercent = vDistances.back() > 0.0f ? vDistances[i] / vDistances.back() : 0.0f;
            m_vSpine.push_back(sSample);
        }
    }
    std::vector<CSpineVertex> m_vSpine;
};

// A parent that offers every child one spot: (1, 2, 3) with its frame turned 90 degrees about Z.
class CSpotParent : public TNodeKind<CSpotParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6B2D3C4Eu, 0x5F60u, 0x4172u, {0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x0A}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test spot parent"; }
    static OrlMatrix3 Frame()
    {
        OrlMatrix3 matFrame(true);
        matFrame.RotateZ(90.0f);
        return matFrame;
    }
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float&, SWeldHints*, unsigned int, CGenerator*,
                            bool) override
    {
        vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        matOrientation = Frame();
        matAttachment = matOrientation;
        return true;
    }
    float GetSize() override { return 4.0f; }
    OrlVec3 GetVertexColorFromPosition(float, int, bool, const OrlVec3&) override
    {
        return OrlVec3(0.2f, 0.4f, 0.6f);
    }
};

class BranchMeshNode : public dvtest::TKindFixture<CBranchMeshNode>
{
protected:
    SMeshInfo& AddMesh()
    {
        // Full resolution: the generator of the test is a topological leaf, which draft resolution knocks out.
        m_cTree.Model().SetResolutionFromGUI(1.0f);
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        cAssets.AddMeshAsset("Column", c_nMesh);
        // A new mesh record comes with empty levels; the tests add their own.
        SMeshInfo& sMesh = *cAssets.FindMesh(c_nMesh);
        sMesh.m_vLods.clear();
        return sMesh;
    }
    // Level nLevel of the test's mesh.
    SMeshInfo::SLod* MeshLevel(int nLevel)
    {
        SMeshInfo* pMesh = m_cTree.Model().GetAssets()->FindMesh(c_nMesh);
        return pMesh != nullptr && static_cast<std::size_t>(nLevel) < pMesh->m_vLods.size()
                   ? &pMesh->m_vLods[static_cast<std::size_t>(nLevel)]
                   : nullptr;
    }
    // A rigid node at the origin with the identity frame showing the mesh.
    CBranchMeshNode& AddRigid(CNode* pParent = nullptr)
    {
        CBranchMeshNode& cNode = AddNode(pParent);
        cNode.m_nMeshId = c_nMesh;
        cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        cNode.m_matStartOrientation = OrlMatrix3(true);
        cNode.m_matMeshOrientation = OrlMatrix3(true);
        cNode.m_bValidPosition.store(true);
        return cNode;
    }
};

// A parent with a plate facing +Y at height y = fHeight, spanning x and z from -5 to 5.
CBranchMeshNode& MakePlate(CBranchMeshNode& cParent, float fHeight)
{
    CSkin& cSkin = cParent.m_sLod.m_cMeshSkin;
    cSkin.SetNumVertices(4);
    const OrlVec3 aCorners[4] = {OrlVec3(-5.0f, fHeight, -5.0f), OrlVec3(5.0f, fHeight, -5.0f),
                                 OrlVec3(5.0f, fHeight, 5.0f), OrlVec3(-5.0f, fHeight, 5.0f)};
    for (int i = 0; i < 4; ++i)
    {
        CSkinVertex::SetDefaultValues(&cSkin.GetVertices()[i]);
        cSkin.GetVertices()[i].m_vecPosition = aCorners[i];
        cSkin.GetVertices()[i].m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
    }
    cSkin.CopyIndices(std::vector<unsigned int>{0, 2, 1, 0, 3, 2});
    cParent.m_bValidPosition.store(true);
    return cParent;
}
} // namespace

// --- Records and property bar ------------------------------------------------------------------------------

TEST_F(BranchMeshNode, HasFortyTwoRecordsInDisplayOrderAndThreeSeeds)
{
    CBranchMeshNode& cNode = AddNode();
    cNode.BuildPropertyRecs();
    cNode.BuildPropertyRecs();
    ASSERT_EQ(42u, cNode.GetPropertyRecs().size());
    EXPECT_EQ(
        (std::vector<std::string>{"Random Seeds:Geometry", "Random Seeds:LOD", "Random Seeds:Vertex colors"}),
        cNode.GetSeedNames());
    EXPECT_EQ(
        (std::vector<int>{0,  36, 5,  1,  6,  19, 20, 41, 26, 25, 7,  8,  9,  35, 3,  4,  21, 10, 34, 11, 12,
                          13, 14, 15, 16, 17, 18, 22, 23, 24, 27, 28, 29, 30, 31, 32, 33, 39, 38, 37, 40, 2}),
        cNode.GetPropertyOrder());
    EXPECT_EQ("Mesh:Child relative scale", cNode.GetPropertyRecs()[41].m_strName);
    EXPECT_EQ("Wind:Apply", cNode.GetPropertyRecs()[40].m_strName);
    EXPECT_EQ(0, cNode.GetPropertyRecs()[CBranchMeshNode::REC_MATERIAL].m_nAltValueIndex);
    EXPECT_TRUE(cNode.GetPropertyRecs()[CBranchMeshNode::REC_EXPORT_MAPS].m_bButton);
    std::vector<int> vOrder;
    EXPECT_FALSE(CBranchMeshNode::BuildPropertyOrder(vOrder, 41, "Mesh"));
    EXPECT_TRUE(CBranchMeshNode::BuildPropertyOrder(vOrder, 42, "Mesh"));
}

TEST_F(BranchMeshNode, AnswersTheSimpleQueriesAndThePropertyBar)
{
    CBranchMeshNode& cNode = AddNode();
    // The branch material is record 0, "Mesh:Material", the record of the mesh too.
    EXPECT_EQ(0, cNode.GetBranchMaterialIndex());
    EXPECT_EQ("Mesh:Material", cNode.GetPropertyRecs()[0].m_strName);
    EXPECT_EQ(0, cNode.GetMeshPropertyIndex());
    EXPECT_EQ(nullptr, cNode.GetDeformParent());
    EXPECT_TRUE(cNode.IsMeshNode());
    // "Dynamic LOD:Treat as": Meshes by default, and a value past the list a group of its own.
    EXPECT_EQ(8, cNode.GetLodGroup());
    EXPECT_EQ(0, CBranchMeshNode::LodGroupOf(0));
    EXPECT_EQ(2, CBranchMeshNode::LodGroupOf(1));
    EXPECT_EQ(3, CBranchMeshNode::LodGroupOf(2));
    EXPECT_EQ(1, CBranchMeshNode::LodGroupOf(3));
    EXPECT_EQ(4, CBranchMeshNode::LodGroupOf(7));
    Set(cNode, CBranchMeshNode::REC_LOD_TREAT_AS, 9);
    EXPECT_EQ(4, cNode.GetLodGroup());

    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    cNode.GetFilterGroups(vGroups, nullptr);
    std::vector<std::string> vLabels;
    for (const auto& sGroup : vGroups)
    {
        vLabels.push_back(sGroup.m_strLabel);
    }
    EXPECT_EQ((std::vector<std::string>{"Gen", "Mesh", "Weld", "Material", "Animation", "LOD"}), vLabels);
    EXPECT_EQ("Mesh:|Lightmap:|Deformation:|Orientation:", vGroups[1].m_strFilter);

    EXPECT_EQ("Mesh", cNode.GetEditSkinName(0));
    EXPECT_EQ("Error", cNode.GetEditSkinName(1));
    EXPECT_EQ(nullptr, cNode.GetEditSkin(1, 0));
    EXPECT_EQ(nullptr, cNode.GetEditSkin(0, 3));
    // A level the node does not have is dead, never indexed.
    EXPECT_EQ(nullptr, cNode.GetLod(-1));
    EXPECT_TRUE(cNode.IsLodDead(2));
    cNode.PrepareForLods(4);
    EXPECT_EQ(4, cNode.LodCount());
    cNode.PrepareForLods(1);
    EXPECT_EQ(1, cNode.LodCount());

    OrlProperty cChildren("Common:Number of children", nullptr, ORL_INTEGER, false);
    OrlProperty cForce("Forces:Strength", nullptr, ORL_REAL, false);
    EXPECT_FALSE(cNode.IsPropertyVisible(&cChildren));
    EXPECT_FALSE(cNode.IsGeneratorPropertyVisible(&cForce, {}));
}

// --- Mesh level --------------------------------------------------------------------------------------------

TEST(BranchMeshLevel, ChoosesTheLevelByResolutionValueAndOffset)
{
    struct SCase
    {
        std::vector<int> m_vCounts;
        float m_fResolution;
        int m_nOffset;
        bool m_bLeaf;
        float m_fValue;
        int m_nExpected;
    };
    const SCase aCases[] = {
        // c x value 0.5: trunc(2 - 1 + 0.75) = 1 on three levels, trunc(3 - 1.5 + 0.5) = 2 on four.
        {{4, 4, 4}, 1.0f, 0, false, 0.5f, 1},
        {{4, 4, 4, 4}, 1.0f, 0, false, 0.5f, 2},
        // Full resolution and value: the finest level; an offset of -2 never goes below it.
        {{4, 4, 4, 4}, 1.0f, -2, false, 1.0f, 0},
        {{4, 4, 4}, 1.0f, -2, false, 0.0f, 0},
        // An empty level falls back to the next finer one with vertices.
        {{4, 4, 0, 0}, 1.0f, 0, false, 0.0f, 1},
        {{4, 4, 0}, 1.0f, 0, false, 0.0f, 1},
        // Draft resolution on a topological leaf knocks out a mesh of other than three levels.
        {{4, 4, 4, 4}, 0.0f, 0, true, 1.0f, CBranchMeshNode::c_nNoMeshLevel},
        {{4, 4, 4}, 0.0f, 0, true, 1.0f, 2},
        // A mesh without levels counts as no mesh.
        {{}, 0.0f, 0, true, 1.0f, 2},
    };
    for (const SCase& sCase : aCases)
    {
        const SMeshInfo sMesh = LevelsOf(sCase.m_vCounts);
        EXPECT_EQ(sCase.m_nExpected,
                  CBranchMeshNode::ChooseMeshIndex(&sMesh, sCase.m_fResolution, sCase.m_nOffset,
                                                   sCase.m_bLeaf, sCase.m_fValue))
            << sCase.m_vCounts.size() << " levels, value " << sCase.m_fValue;
    }
}

TEST(BranchMeshSizes, TheRadialSideIsTheSmallestWithTiesToTheLaterAxis)
{
    EXPECT_FLOAT_EQ(2.0f, CBranchMeshNode::RadialSideOf(OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 2))));
    EXPECT_FLOAT_EQ(1.0f, CBranchMeshNode::RadialSideOf(OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 2, 3))));
}

TEST_F(BranchMeshNode, SizesComeFromTheExtentsAndEmptyExtentsGiveZero)
{
    CBranchMeshNode& cNode = AddNode();
    EXPECT_EQ(0.0f, cNode.GetSize());
    cNode.SetExtents(OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 2)));
    Set(cNode, CBranchMeshNode::REC_CHILD_RELATIVE_SCALE, 2.0f);
    // A 1 x 1 x 2 box: radial size 0.25 x dz = 0.5 x the scale; size the largest side x the scale.
    EXPECT_FLOAT_EQ(0.5f * 2.0f, cNode.GetRadialSize());
    EXPECT_FLOAT_EQ(4.0f, cNode.GetSize());
}

// The level the choice empties, and a mesh that has no levels at all: no mesh in either pass, and neither
// anchors nor anchor locations for children, without a message of anchors past the mesh.
TEST_F(BranchMeshNode, TheEmptyLevelAndAMeshWithoutLevelsGiveNoMeshAndNoAnchors)
{
    SMeshInfo& sMesh = AddMesh();
    SMeshInfo::SOrientedAnchor sAnchor;
    sAnchor.m_nTriangle = 0;
    sAnchor.m_vecWeights = OrlVec3(1.0f, 0.0f, 0.0f);
    sAnchor.m_fPercent = 0.5f;
    for (int nLevel = 0; nLevel < 4; ++nLevel)
    {
        FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
        sMesh.m_vLods.back().m_vOrientedAnchors.push_back(sAnchor);
    }
    // Nodes of a generator with the program's properties, whose resolution curve the choice reads.
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CGenerator* pGenerator = m_cTree.AddGenerator(&m_cTemplate);
    pGenerator->ComputeTopologicalLeaf();
    ASSERT_TRUE(pGenerator->IsTopologicalLeaf());
    pGenerator->GetProfileCurveForDerivedProperty(CBranchMeshNode::REC_MESH_LOD)
        ->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const auto AddPlaced = [&](CNode* pParent) -> CBranchMeshNode&
    {
        CBranchMeshNode& cPlaced = *m_cTree.AddNode(std::make_unique<CBranchMeshNode>(), pGenerator, pParent);
        Defaults(cPlaced);
        cPlaced.m_nMeshId = c_nMesh;
        cPlaced.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        cPlaced.m_matMeshOrientation = OrlMatrix3(true);
        cPlaced.m_bValidPosition.store(true);
        return cPlaced;
    };
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    cParent.Build({0.0f, 4.0f});
    CBranchMeshNode& cBent = AddPlaced(&cParent);
    cBent.m_pDeformParent = &cParent;
    CBranchMeshNode& cNode = AddPlaced(nullptr);
    OrlVec3 vecSpot;
    OrlMatrix3 matFrame;
    OrlMatrix3 matCopy;
    std::vector<SLocation> vLocations;
    const auto ExpectNoAnchors = [&](const char* szWhy)
    {
        SCOPED_TRACE(szWhy);
        EXPECT_FALSE(cNode.ComputeAnchorFromMeshAnchor(0, vecSpot, matFrame, matCopy, false));
        vLocations.clear();
        cNode.FillLocationVector(vLocations, pGenerator, 0, 0.0f, 1.0f, 0);
        EXPECT_TRUE(vLocations.empty());
        cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
        EXPECT_EQ(0u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
        EXPECT_EQ(0.0f, cNode.GetSize());
        cBent.ComputeDeformedMesh(cBent.m_sLod, 0.0f);
        EXPECT_EQ(0u, cBent.m_sLod.m_cMeshSkin.GetNumVertices());
        for (const CMessageReporter::SNewReport& sReport : pGenerator->GetReporter()->GetNewReports())
        {
            EXPECT_NE(69, static_cast<int>(sReport.m_eMessage));
        }
    };

    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    ASSERT_EQ(16u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
    EXPECT_TRUE(cNode.ComputeAnchorFromMeshAnchor(0, vecSpot, matFrame, matCopy, false));
    cNode.FillLocationVector(vLocations, pGenerator, 0, 0.0f, 1.0f, 0);
    ASSERT_EQ(1u, vLocations.size());
    EXPECT_EQ(0, vLocations[0].m_nAnchorIndex);
    EXPECT_EQ(0.5f, vLocations[0].m_fAbsoluteStartPercent);

    // Draft resolution knocks the four-level mesh out for the generator of the test, a topological leaf;
    // the skin of full resolution is still there when the children ask.
    m_cTree.Model().SetResolutionFromGUI(0.0f);
    ASSERT_EQ(CBranchMeshNode::c_nNoMeshLevel, cNode.GetMeshIndex(&sMesh, 1.0f));
    ExpectNoAnchors("empty level");

    m_cTree.Model().SetResolutionFromGUI(1.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    ASSERT_EQ(16u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
    sMesh.m_vLods.clear();
    ExpectNoAnchors("no levels");
}

// A damaged mesh asset: triangles that name vertices the level lacks (or a negative one) are left out
// whole with a console warning, the rest of the mesh is built, and a trailing part of a triangle is
// ignored.
TEST_F(BranchMeshNode, TrianglesPastTheMeshVerticesAreLeftOutWithAWarning)
{
    SMeshInfo& sMesh = AddMesh();
    FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    std::vector<int>& vTriangles = sMesh.m_vLods[0].m_vTriangles;
    vTriangles.insert(vTriangles.begin() + 3, {0, 1, 16});
    vTriangles.insert(vTriangles.end(), {-1, 2, 3, 7, 8});
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    cParent.Build({0.0f, 4.0f});
    CBranchMeshNode& cRigid = AddRigid();
    CBranchMeshNode& cBent = AddRigid(&cParent);
    cBent.m_pDeformParent = &cParent;
    cRigid.ComputeMesh(cRigid.m_sLod, 0, 0.0f);
    cBent.ComputeDeformedMesh(cBent.m_sLod, 0.0f);
    for (const CBranchMeshNode* pNode : {&cRigid, &cBent})
    {
        const CSkin& cSkin = pNode->m_sLod.m_cMeshSkin;
        ASSERT_EQ(16u, cSkin.GetNumVertices());
        ASSERT_EQ(48u, cSkin.GetNumIndices());
        for (unsigned int i = 0; i < cSkin.GetNumIndices(); ++i)
        {
            EXPECT_LT(cSkin.GetIndices()[i], 16u) << i;
        }
        // The first whole triangle stays, the damaged one after it is gone.
        EXPECT_EQ(static_cast<unsigned int>(vTriangles[6]), cSkin.GetIndices()[3]);
    }
    EXPECT_EQ(2, dvtest::SysApp().Count("naming vertices it does not have"));
}

// --- Mesh passes ---------------------------------------------------------------------------------------------

// The rigid frame: the spot of the parent, sunk along the frame's -Z (a mesh anchor's frame: its -Y), and the
// mesh turned by the three rotations, each a part of a whole turn about the frame's own X, Y and Z axes.
TEST_F(BranchMeshNode, TheRigidFrameSinksAlongTheAnchorsAxisAndTurnsTheMeshThreeWays)
{
    CSpotParent& cParent = AddNodeOfKind(std::make_unique<CSpotParent>());
    cParent.m_bValidPosition.store(true);
    struct SCase
    {
        int m_nAnchor;
        float m_afTurns[3];
        OrlVec3 m_vecSink;
    };
    const SCase aCases[] = {
        {-1, {0.0f, 0.0f, 0.0f}, OrlVec3(0.0f, 0.0f, -0.5f)},
        {2, {0.0f, 0.0f, 0.0f}, OrlVec3(0.0f, -0.5f, 0.0f)},
        {-1, {0.25f, 0.0f, 0.0f}, OrlVec3(0.0f, 0.0f, -0.5f)},
        {-1, {0.0f, 0.5f, 0.0f}, OrlVec3(0.0f, 0.0f, -0.5f)},
        {-1, {0.0f, 0.0f, -0.25f}, OrlVec3(0.0f, 0.0f, -0.5f)},
        {-1, {0.25f, 0.125f, 0.75f}, OrlVec3(0.0f, 0.0f, -0.5f)},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchMeshNode& cNode = AddNode(&cParent);
        cNode.m_nAnchorIndex = sCase.m_nAnchor;
        cNode.m_fSink = 0.5f;
        Set(cNode, CBranchMeshNode::REC_ROTATE_X, sCase.m_afTurns[0]);
        Set(cNode, CBranchMeshNode::REC_ROTATE_Y, sCase.m_afTurns[1]);
        Set(cNode, CBranchMeshNode::REC_ROTATE_Z, sCase.m_afTurns[2]);
        cNode.ComputeFrame();
        ASSERT_TRUE(cNode.m_bValidPosition.load());
        ExpectNear(cNode.m_vecStartPosition,
                   OrlVec3(1.0f, 2.0f, 3.0f) + CSpotParent::Frame() * sCase.m_vecSink);
        OrlMatrix3 matExpected = CSpotParent::Frame();
        matExpected.RotateX(sCase.m_afTurns[0] * 360.0f);
        matExpected.RotateY(sCase.m_afTurns[1] * 360.0f);
        matExpected.RotateZ(sCase.m_afTurns[2] * 360.0f);
        for (const OrlVec3& vecAxis : {OrlVec3::kUnitX, OrlVec3::kUnitY, OrlVec3::kUnitZ})
        {
            ExpectNear(cNode.m_matMeshOrientation * vecAxis, matExpected * vecAxis);
        }
        // The start frame stays the parent's: only the mesh turns.
        ExpectNear(cNode.m_matStartOrientation * OrlVec3::kUnitY, CSpotParent::Frame() * OrlVec3::kUnitY);
    }
    // A quarter turn about X stands the mesh's height (its Y) along the frame's Z.
    CBranchMeshNode& cTurned = AddNode(&cParent);
    Set(cTurned, CBranchMeshNode::REC_ROTATE_X, 0.25f);
    cTurned.ComputeFrame();
    ExpectNear(cTurned.m_matMeshOrientation * OrlVec3::kUnitY, CSpotParent::Frame() * OrlVec3::kUnitZ);
}

TEST_F(BranchMeshNode, TheRigidPassScalesTurnsAndPlacesTheMesh)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    Set(cNode, CBranchMeshNode::REC_SCALE, 2.0f);
    cNode.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    cNode.m_matMeshOrientation.RotateX(90.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    const CSkin& cSkin = cNode.m_sLod.m_cMeshSkin;
    ASSERT_EQ(16u, cSkin.GetNumVertices());
    EXPECT_EQ(48u, cSkin.GetNumIndices());
    EXPECT_FLOAT_EQ(2.0f, cNode.m_fNodeSize);
    // Vertex 8 at (0.5, 1, 0) scaled by 2 and turned about X: (1, 0, 2), then moved.
    ExpectNear(cSkin.GetVertices()[8].m_vecPosition, OrlVec3(2.0f, 2.0f, 5.0f));
    ExpectNear(cSkin.GetExtras()[8].m_vecSpinePosition, OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(cSkin.GetVertices()[8].m_fU, cSkin.GetExtras()[8].m_afSurfaceValues[0]);
    // The stitch skin is the mesh as the pass left it; the extents hold it.
    EXPECT_EQ(cSkin.GetNumVertices(), cNode.m_cStitchSkin.GetNumVertices());
    EXPECT_NEAR(5.0f, cNode.GetExtents().m_vecMax.z, c_fTolerance);
}

// Vertex colours of the rigid mesh: while the model computes them, each channel is its value along the
// channel's curve, set or offset by the parent's colour at the node; otherwise the mesh takes the parent's
// colour in the engine's wind mode and white in the others.
TEST_F(BranchMeshNode, TheMeshColoursItsVerticesByValueOrFromTheParent)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CSpotParent& cParent = AddNodeOfKind(std::make_unique<CSpotParent>());
    CBranchMeshNode& cNode = AddRigid(&cParent);
    const auto Color = [&](unsigned int i, int c)
    { return static_cast<int>(cNode.m_sLod.m_cMeshSkin.GetVertices()[i].m_aucColor[c]); };
    m_cTree.Model().SetComputeVertexColors(true);
    Set(cNode, CBranchMeshNode::REC_RED_STYLE, 0);
    Set(cNode, CBranchMeshNode::REC_RED_VALUE, 0.5f);
    Set(cNode, CBranchMeshNode::REC_GREEN_STYLE, 1);
    Set(cNode, CBranchMeshNode::REC_GREEN_VALUE, 0.25f);
    Set(cNode, CBranchMeshNode::REC_BLUE_STYLE, 1);
    Set(cNode, CBranchMeshNode::REC_BLUE_VALUE, 0.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    ASSERT_EQ(16u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
    for (unsigned int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(0.5f * 255.0f, Color(i, 0), 1.0f) << i;
        EXPECT_NEAR(0.65f * 255.0f, Color(i, 1), 1.0f) << i;
        EXPECT_NEAR(0.6f * 255.0f, Color(i, 2), 1.0f) << i;
        EXPECT_EQ(255, Color(i, 3)) << i;
    }
    m_cTree.Model().SetComputeVertexColors(false);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    const bool bEngine = m_cTree.Model().m_cWindStateMgr.GetMode() == Dravolith::ENGINE;
    EXPECT_NEAR(bEngine ? 0.2f * 255.0f : 255.0f, Color(5, 0), 1.0f);
    EXPECT_NEAR(bEngine ? 0.4f * 255.0f : 255.0f, Color(5, 1), 1.0f);
    EXPECT_NEAR(bEngine ? 0.6f * 255.0f : 255.0f, Color(5, 2), 1.0f);
}

// Vertex edits of the rigid mesh move its vertices in their own frames on every compute; a mesh with fewer
// vertices than the edits were made on loses them with message 103.
TEST_F(BranchMeshNode, VertexEditsFollowTheRigidMeshAndAShrunkMeshReports103)
{
    SMeshInfo& sMesh = AddMesh();
    FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f, 2.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.PrepareToBeVertexEdited();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    const OrlVec3 vecBefore = cNode.m_sLod.m_cMeshSkin.GetVertices()[3].m_vecPosition;
    CVertexEditor* pEditor = cNode.GetVertexEditor(0, 0, false);
    ASSERT_NE(nullptr, pEditor);
    pEditor->Moves().assign(24, OrlVec3(0.0f, 0.0f, 0.0f));
    // A move along the vertex's normal, the third axis of its frame.
    pEditor->Moves()[3] = OrlVec3(0.0f, 0.0f, 0.25f);
    pEditor->SetEdited();
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
        const CSkinVertex& cVertex = cNode.m_sLod.m_cMeshSkin.GetVertices()[3];
        ExpectNear(cVertex.m_vecPosition, vecBefore + sMesh.m_vLods[0].m_vVertices[3].m_vecNormal * 0.25f);
        ExpectNear(cNode.m_sLod.m_cMeshSkin.GetVertices()[4].m_vecPosition,
                   sMesh.m_vLods[0].m_vVertices[4].m_vecPosition);
    }
    EXPECT_FALSE(Reported(103));
    FillColumn(sMesh.m_vLods[0], {0.0f, 1.0f}, 0.5f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    EXPECT_EQ(1, Count(103));
}

TEST_F(BranchMeshNode, AVertexOnTheWorldOriginIsRaised)
{
    SMeshInfo& sMesh = AddMesh();
    FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    sMesh.m_vLods[0].m_vVertices[0].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    ASSERT_EQ(16u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
    const CSkinVertex& cVertex = cNode.m_sLod.m_cMeshSkin.GetVertices()[0];
    EXPECT_NEAR(0.001f, cVertex.m_vecPosition.z, 1e-7f);
    EXPECT_EQ(0.0f, cVertex.m_vecLodPosition.z);
}

TEST_F(BranchMeshNode, TheBentPassFollowsTheSpineAndContinuesStraightPastItsEnds)
{
    // Heights -1, 0, 1 and 2 of a mesh 3 high: at node size 3 they land at distances -1, 0, 1 and 2.
    FillColumn(AddMesh().m_vLods.emplace_back(), {-1.0f, 0.0f, 1.0f, 2.0f}, 0.5f);
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    // The first two samples at one distance: the bend must not divide by their zero span.
    cParent.Build({0.5f, 0.5f, 1.0f, 1.5f, 4.0f});
    CBranchMeshNode& cNode = AddRigid(&cParent);
    cNode.m_pDeformParent = &cParent;
    Set(cNode, CBranchMeshNode::REC_LOCK_TO_PARENT, false);
    Set(cNode, CBranchMeshNode::REC_SCALE, 3.0f);
    cNode.ComputeDeformedMesh(cNode.m_sLod, 0.0f);
    const CSkin& cSkin = cNode.m_sLod.m_cMeshSkin;
    ASSERT_EQ(32u, cSkin.GetNumVertices());
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (unsigned int i = 0; i < 32; ++i)
    {
        EXPECT_TRUE(pVertices[i].m_vecPosition.z == pVertices[i].m_vecPosition.z) << i;
    }
    // y = -1: straight back along the first sample's axis, spine percent 0.
    EXPECT_NEAR(-0.5f, pExtras[0].m_vecSpinePosition.z, c_fTolerance);
    EXPECT_EQ(0.0f, pExtras[0].m_afMoreGeneratorValues[0]);
    // y = 0 between the two samples of one distance: on their point; y = 1 at distance 1.
    EXPECT_NEAR(0.5f, pExtras[8].m_vecSpinePosition.z, c_fTolerance);
    EXPECT_NEAR(1.0f, pExtras[16].m_vecSpinePosition.z, c_fTolerance);
    // y = 2 falls between the second-to-last and the last sample: straight on from 1.5, percent 1.
    EXPECT_NEAR(2.0f, pExtras[24].m_vecSpinePosition.z, c_fTolerance);
    EXPECT_EQ(1.0f, pExtras[24].m_afMoreGeneratorValues[0]);
    // The bent pass fills what the rigid one does: texture coordinates in the extras, the height range.
    EXPECT_EQ(pVertices[17].m_fU, pExtras[17].m_afSurfaceValues[0]);
    EXPECT_EQ(pVertices[17].m_fV, pExtras[17].m_afSurfaceValues[1]);
    EXPECT_EQ(0u, pExtras[17].m_uiBoneID);
    EXPECT_LE(cNode.m_fMeshHeightLower, cNode.m_fMeshHeightUpper);
    EXPECT_TRUE(cSkin.HasOwnAnchors());
}

// The bent mesh's size, where along the spine it starts and how wide it is: locked to the parent's size
// (4) or from "Mesh:Scale" and "Mesh:+ % of parent"; moved along by "Deformation:Start" absolute and as a
// part of the parent's size; widened by "Deformation:Radial scale".
TEST_F(BranchMeshNode, TheBentMeshTakesItsSizeStartAndWidthFromItsRecords)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    cParent.Build({0.0f, 20.0f});
    struct SCase
    {
        bool m_bLock;
        float m_fScale;
        float m_fPercent;
        float m_fStart;
        float m_fStartPercent;
        float m_fRadial;
        float m_fSize;
        float m_fOffset;
    };
    const SCase aCases[] = {
        {true, 3.0f, 0.5f, 0.0f, 0.0f, 1.0f, 4.0f, 0.0f},
        {false, 1.0f, 0.25f, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f},
        {false, 2.0f, 0.0f, 1.0f, 0.5f, 1.0f, 2.0f, 3.0f},
        {true, 1.0f, 0.0f, 0.5f, 0.0f, 3.0f, 4.0f, 0.5f},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchMeshNode& cNode = AddRigid(&cParent);
        cNode.m_pDeformParent = &cParent;
        Set(cNode, CBranchMeshNode::REC_LOCK_TO_PARENT, sCase.m_bLock);
        Set(cNode, CBranchMeshNode::REC_SCALE, sCase.m_fScale);
        Set(cNode, CBranchMeshNode::REC_PERCENT_OF_PARENT, sCase.m_fPercent);
        Set(cNode, CBranchMeshNode::REC_DEFORMATION_START_ABSOLUTE, sCase.m_fStart);
        Set(cNode, CBranchMeshNode::REC_DEFORMATION_START_PERCENT, sCase.m_fStartPercent);
        Set(cNode, CBranchMeshNode::REC_RADIAL_SCALE, sCase.m_fRadial);
        cNode.ComputeDeformedMesh(cNode.m_sLod, 0.0f);
        const CSkin& cSkin = cNode.m_sLod.m_cMeshSkin;
        ASSERT_EQ(16u, cSkin.GetNumVertices());
        EXPECT_FLOAT_EQ(sCase.m_fSize, cNode.m_fNodeSize);
        EXPECT_FLOAT_EQ(sCase.m_fOffset, cNode.m_fDeformationStartOffset);
        // The base ring at the start offset, the top ring one size further; vertex 0 lies on mesh +X.
        EXPECT_NEAR(sCase.m_fOffset, cSkin.GetExtras()[0].m_vecSpinePosition.z, c_fTolerance);
        EXPECT_NEAR(sCase.m_fOffset + sCase.m_fSize, cSkin.GetExtras()[8].m_vecSpinePosition.z, c_fTolerance);
        EXPECT_NEAR(0.5f * sCase.m_fSize * sCase.m_fRadial, cSkin.GetVertices()[0].m_vecPosition.x,
                    c_fTolerance);
    }
}

TEST_F(BranchMeshNode, ExportGivesABentMeshItsBonesVertexByVertexAndARigidOneTheNodesBone)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f, 2.0f, 3.0f}, 0.5f);
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    cParent.Build({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
    cParent.m_bValidPosition.store(true);
    CBranchMeshNode& cBent = AddRigid(&cParent);
    cBent.m_pDeformParent = &cParent;
    Set(cBent, CBranchMeshNode::REC_LOCK_TO_PARENT, false);
    Set(cBent, CBranchMeshNode::REC_SCALE, 3.0f);
    cBent.ComputeDeformedMesh(cBent.m_sLod, 0.0f);
    CTreeGeometry cGeometry;
    cBent.GatherExportData(cGeometry);
    ASSERT_EQ(1u, cGeometry.GetChunks().size());
    EXPECT_EQ(GEOMETRY_BRANCHES, cGeometry.GetChunks()[0].m_eGeometryType);
    const CSkin& cSkin = cBent.m_sLod.m_cMeshSkin;
    // Each ring takes the bone of its spine percent: 0, 0.25 and 0.5 along, and 1 for the top ring, which
    // lies in the last interval (continued straight, not interpolated).
    EXPECT_EQ(100u, cSkin.GetExtras()[0].m_uiBoneID);
    EXPECT_EQ(102u, cSkin.GetExtras()[8].m_uiBoneID);
    EXPECT_EQ(105u, cSkin.GetExtras()[16].m_uiBoneID);
    EXPECT_EQ(110u, cSkin.GetExtras()[24].m_uiBoneID);

    // Rigid on the same parent: every vertex the node's bone at its place on the parent.
    CBranchMeshNode& cRigid = AddRigid(&cParent);
    cRigid.m_fAbsoluteStartPercent = 0.3f;
    cRigid.ComputeMesh(cRigid.m_sLod, 0, 0.0f);
    CTreeGeometry cRigidGeometry;
    cRigid.GatherExportData(cRigidGeometry);
    ASSERT_EQ(1u, cRigidGeometry.GetChunks().size());
    for (unsigned int i = 0; i < cRigid.m_sLod.m_cMeshSkin.GetNumVertices(); ++i)
    {
        EXPECT_EQ(103u, cRigid.m_sLod.m_cMeshSkin.GetExtras()[i].m_uiBoneID) << i;
    }
    // A dead level adds nothing.
    cRigid.m_sLod.m_bDead = true;
    CTreeGeometry cDead;
    cRigid.GatherExportData(cDead);
    EXPECT_TRUE(cDead.GetChunks().empty());
}

TEST_F(BranchMeshNode, AFlatMeshBendsToNothingAndAMissingMeshEmptiesTheLevel)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 0.0f}, 0.5f);
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    cParent.Build({0.0f, 1.0f});
    CBranchMeshNode& cNode = AddRigid(&cParent);
    cNode.m_pDeformParent = &cParent;
    cNode.ComputeDeformedMesh(cNode.m_sLod, 0.0f);
    EXPECT_EQ(0u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
    EXPECT_EQ(0.0f, cNode.GetSize());

    cNode.m_nMeshId = 999;
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    EXPECT_EQ(0u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
}

TEST_F(BranchMeshNode, AMaterialWithoutAMeshShowsThePlaceholderAndChildrenSitOnIt)
{
    CBranchMeshNode& cBare = AddRigid();
    // Without a row of the material table no material passes the season: message 68, the node invalid.
    auto* pBareTable =
        dynamic_cast<OrlMultiProperty*>(m_cGenerator.GetProperty(std::string("Mesh:Material")));
    ASSERT_NE(nullptr, pBareTable);
    while (pBareTable->GetNumGroups() > 0)
    {
        pBareTable->RemovePropertyGroup(0);
    }
    m_cGenerator.InvokeCalculate();
    cBare.ComputeSkin();
    EXPECT_TRUE(Reported(68));
    EXPECT_FALSE(cBare.m_bValidPosition.load());
    EXPECT_TRUE(cBare.IsLodDead(0));

    // A generator whose table has its row of no material (as the program makes it): the placeholder box.
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CGenerator* pGenerator = m_cTree.AddGenerator(&m_cTemplate);
    auto* pTable = dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty(std::string("Mesh:Material")));
    ASSERT_NE(nullptr, pTable);
    ASSERT_EQ(1u, pTable->GetNumGroups());
    CBranchMeshNode& cPlaced = *m_cTree.AddNode(std::make_unique<CBranchMeshNode>(), pGenerator, nullptr);
    Defaults(cPlaced);
    cPlaced.m_bValidPosition.store(true);
    cPlaced.ComputeSkin();
    CBranchMeshNode& cNode = cPlaced;
    ASSERT_EQ(24u, cNode.m_sLod.m_cMeshSkin.GetNumVertices())
        << cNode.m_nMaterialId << " " << cNode.m_nMeshId;
    EXPECT_EQ(24u, cNode.m_cStitchSkin.GetNumVertices());
    EXPECT_TRUE(cNode.m_bHasSkin.load());
    OrlVec3 vecSpot;
    OrlMatrix3 matFrame;
    OrlMatrix3 matCopy;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    EXPECT_TRUE(cNode.ComputeAnchorPoint(0.3f, 0.6f, -1, vecSpot, matFrame, matCopy, fDistance, fLimit,
                                         nullptr, 7, nullptr, false));
    EXPECT_LE(cNode.GetExtents().m_vecMin.z - c_fTolerance, vecSpot.z);
    // The spot built the weighted triangles of the placeholder.
    EXPECT_EQ(12u, cNode.m_vWeightedTriangles.size());
    // The same values give the same spot.
    OrlVec3 vecAgain;
    cNode.ComputeAnchorPoint(0.3f, 0.6f, -1, vecAgain, matFrame, matCopy, fDistance, fLimit, nullptr, 7,
                             nullptr, false);
    EXPECT_EQ(vecSpot, vecAgain);
}

// The material the season chose decides the mesh: its own mesh is drawn; a material whose chosen mesh is
// none (-1) or 0 reports message 67 and shows the placeholder box, valid and with children's triangles.
TEST_F(BranchMeshNode, AMaterialWhoseMeshIsNoneOrZeroReports67AndShowsThePlaceholder)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    ASSERT_TRUE(cAssets.AddMaterialAsset("Bark", 12));
    CGenerator* pGenerator = m_cTree.AddGenerator(&m_cTemplate);
    auto* pTable = dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty(std::string("Mesh:Material")));
    ASSERT_NE(nullptr, pTable);
    ASSERT_EQ(1u, pTable->GetNumGroups());
    pTable->GetProperty(0, 0)->SetAsInt(12);
    struct SCase
    {
        int m_nMaterialMesh;
        int m_nReports;
        unsigned int m_uiVertices;
    };
    // The column has 16 vertices, the placeholder box 24.
    const SCase asCases[] = {{c_nMesh, 0, 16u}, {-1, 1, 24u}, {0, 1, 24u}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMaterialMesh);
        cAssets.FindMaterial(12)->m_nCutoutMeshId = sCase.m_nMaterialMesh;
        CBranchMeshNode& cNode = *m_cTree.AddNode(std::make_unique<CBranchMeshNode>(), pGenerator, nullptr);
        Defaults(cNode);
        pGenerator->InvokeCalculate();
        cNode.m_bValidPosition.store(true);
        pGenerator->GetReporter()->Clear();
        cNode.ComputeSkin();
        EXPECT_EQ(12, cNode.m_nMaterialId);
        EXPECT_EQ(sCase.m_nMaterialMesh, cNode.m_nMeshId);
        int n67 = 0;
        for (const CMessageReporter::SNewReport& sReport : pGenerator->GetReporter()->GetNewReports())
        {
            n67 += static_cast<int>(sReport.m_eMessage) == 67 ? 1 : 0;
        }
        EXPECT_EQ(sCase.m_nReports, n67);
        EXPECT_EQ(sCase.m_uiVertices, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
        EXPECT_TRUE(cNode.m_bValidPosition.load());
        EXPECT_TRUE(cNode.m_bHasSkin.load());
        EXPECT_FALSE(cNode.IsLodDead(0));
    }
}

// A material of two meshes, picked node by node from the material's meshes; with "Mesh:Adjust size for
// group" each is sized by its height against the tallest of the group, through "Mesh:Group size scale"
// (a rising line here), and without it kept at its own size.
TEST_F(BranchMeshNode, TheMaterialsMeshesArePickedNodeByNodeAndSizedForTheGroup)
{
    constexpr int c_nTall = 42;
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    cAssets.AddMeshAsset("Tall column", c_nTall);
    SMeshInfo& sTall = *cAssets.FindMesh(c_nTall);
    sTall.m_vLods.clear();
    FillColumn(sTall.m_vLods.emplace_back(), {0.0f, 2.0f}, 0.5f);
    ASSERT_TRUE(cAssets.AddMaterialAsset("Bark", 12));
    cAssets.FindMaterial(12)->m_nCutoutMeshId = c_nMesh;
    cAssets.FindMaterial(12)->m_vSupplementalCutoutMeshIds = {c_nTall};
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CGenerator* pGenerator = m_cTree.AddGenerator(&m_cTemplate);
    pGenerator->GetProfileCurveForDerivedProperty(CBranchMeshNode::REC_GROUP_SIZE_SCALE)
        ->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    auto* pTable = dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty(std::string("Mesh:Material")));
    ASSERT_NE(nullptr, pTable);
    pTable->GetProperty(0, 0)->SetAsInt(12);
    pTable->GetProperty(0, 1)->SetAsInt(-10);
    std::map<int, int> mapPicked;
    for (const bool bAdjust : {true, false})
    {
        for (int k = 0; k < 40; ++k)
        {
            CBranchMeshNode& cNode =
                *m_cTree.AddNode(std::make_unique<CBranchMeshNode>(), pGenerator, nullptr);
            Defaults(cNode);
            Set(cNode, CBranchMeshNode::REC_ADJUST_SIZE_FOR_GROUP, bAdjust);
            cNode.m_nLocationValue = k;
            cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
            cNode.m_matMeshOrientation = OrlMatrix3(true);
            cNode.m_bValidPosition.store(true);
            pGenerator->InvokeCalculate();
            cNode.ComputeSkin();
            ASSERT_TRUE(cNode.m_nMeshId == c_nMesh || cNode.m_nMeshId == c_nTall) << cNode.m_nMeshId;
            ++mapPicked[cNode.m_nMeshId];
            const float fExpected = !bAdjust ? 1.0f : (cNode.m_nMeshId == c_nMesh ? 0.5f : 1.0f);
            EXPECT_FLOAT_EQ(fExpected, cNode.m_fGroupSizeFactor) << k;
            EXPECT_EQ(16u, cNode.m_sLod.m_cMeshSkin.GetNumVertices());
        }
    }
    // Both meshes were picked.
    EXPECT_GT(mapPicked[c_nMesh], 5);
    EXPECT_GT(mapPicked[c_nTall], 5);
}

// --- Welding ---------------------------------------------------------------------------------------------

TEST(BranchMeshWeldBand, ADistancePastNineTenthsOfTheStartStopsThere)
{
    const OrlVec3 P(0.0f, 0.0f, 0.0f);
    const CBranchMeshNode::SWeldBand sFar = CBranchMeshNode::WeldBand(P, OrlMatrix3(true), 2.0f, 0.5f, 3.0f);
    const CBranchMeshNode::SWeldBand sNine =
        CBranchMeshNode::WeldBand(P, OrlMatrix3(true), 2.0f, 0.5f, 0.45f);
    ExpectNear(sFar.m_vecStart, OrlVec3(0.0f, 0.1f, 0.0f));
    ExpectNear(sFar.m_vecEnd, sNine.m_vecEnd, 1e-6f);
    ExpectNear(sFar.m_vecEnd, OrlVec3(0.0f, 0.01f, 0.0f), 1e-6f);
    // A short distance stays as asked.
    ExpectNear(CBranchMeshNode::WeldBand(P, OrlMatrix3(true), 2.0f, 0.5f, 0.2f).m_vecEnd,
               OrlVec3(0.0f, 0.06f, 0.0f), 1e-6f);
}

TEST_F(BranchMeshNode, TheWeldStealsTheBaseAndProjectsTheBandOntoTheParent)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.2f);
    CBranchMeshNode& cParent = MakePlate(AddNode(), -0.3f);
    CBranchMeshNode& cNode = AddRigid(&cParent);
    // A start of 2 puts A at y = 0.2, the end at y = 0.02 (nine tenths of the way to the node).
    Set(cNode, CBranchMeshNode::REC_WELD_START, 2.0f);
    Set(cNode, CBranchMeshNode::REC_WELD_DISTANCE, 5.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.Weld(cNode.m_sLod);
    EXPECT_TRUE(cNode.m_bWeldAttempted);
    EXPECT_FALSE(cNode.m_bWeldFailed) << cNode.m_vFailedWeldRays.size();
    // The triangles of the two lower bands lie inside the clearance below A.
    EXPECT_EQ(32u, cNode.m_uiStolenPolygons);
    const CSkin& cBlend = cNode.m_sLod.m_cBlendSkin;
    ASSERT_GT(cBlend.GetNumIndices(), 0u);
    EXPECT_TRUE(cBlend.HasOwnAnchors());
    // Every band vertex lies between the plate and the top of the band.
    bool bOnPlate = false;
    for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
    {
        const float y = cBlend.GetVertices()[i].m_vecPosition.y;
        EXPECT_GE(y, -0.3f - c_fTolerance) << i;
        EXPECT_LE(y, 0.5f + c_fTolerance) << i;
        bOnPlate = bOnPlate || std::fabs(y + 0.3f) < c_fTolerance;
    }
    EXPECT_TRUE(bOnPlate);
    // A ring without cut points would have been centred on A, never the world origin.
    EXPECT_NEAR(0.2f, cNode.m_vecStartRingCentre.y, c_fTolerance);
    EXPECT_TRUE(Reports().empty());
    // Wind: "Auto" animates a mesh that stole triangles.
    EXPECT_TRUE(cNode.ApplyWind());
}

TEST_F(BranchMeshNode, AWeldThatMissesTheParentFailsAndRemovesOrKeepsTheMesh)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.2f);
    // The plate lies far off to the side: every ray misses.
    CBranchMeshNode& cParent = AddNode();
    MakePlate(cParent, -0.3f);
    for (unsigned int i = 0; i < 4; ++i)
    {
        cParent.m_sLod.m_cMeshSkin.GetVertices()[i].m_vecPosition.x += 100.0f;
    }
    for (bool bKeep : {true, false})
    {
        ClearReports();
        CBranchMeshNode& cNode = AddRigid(&cParent);
        Set(cNode, CBranchMeshNode::REC_WELD_START, 2.0f);
        Set(cNode, CBranchMeshNode::REC_WELD_KEEP, bKeep);
        cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
        cNode.Weld(cNode.m_sLod);
        EXPECT_TRUE(cNode.m_bWeldFailed);
        EXPECT_TRUE(Reported(bKeep ? 5 : 7));
        EXPECT_EQ(bKeep, cNode.m_bValidPosition.load());
        EXPECT_EQ(bKeep, cNode.m_sLod.m_cMeshSkin.GetNumVertices() > 0);
        // Kept, the misses stay for drawing: ten per failed vertex, each a start and a point one unit down,
        // the starts narrowing towards the start ring's centre attempt by attempt.
        EXPECT_EQ(bKeep ? 20u : 0u, cNode.m_vFailedWeldRays.size());
        const std::vector<OrlVec3>& vRays = cNode.m_vFailedWeldRays;
        for (std::size_t i = 0; i + 1 < vRays.size(); i += 2)
        {
            ExpectNear(vRays[i + 1] - vRays[i], OrlVec3(0.0f, -1.0f, 0.0f));
            const OrlVec3 vecOut = vRays[i] - cNode.m_vecStartRingCentre;
            if (i >= 2)
            {
                EXPECT_LT(vecOut.Length(), (vRays[i - 2] - cNode.m_vecStartRingCentre).Length()) << i;
            }
        }
    }
    // A band that holds nothing (the clearance is 0): message 4 with "Weld:Keep".
    ClearReports();
    CBranchMeshNode& cEmpty = AddRigid(&cParent);
    Set(cEmpty, CBranchMeshNode::REC_WELD_CLEARANCE, 0.0f);
    cEmpty.ComputeMesh(cEmpty.m_sLod, 0, 0.0f);
    cEmpty.Weld(cEmpty.m_sLod);
    EXPECT_TRUE(Reported(4));
    // Rings without cut points are centred on A and B, so that no ray would start at the world origin.
    ExpectNear(cEmpty.m_vecStartRingCentre, cEmpty.m_vecWeldStart);
    ExpectNear(cEmpty.m_vecEndRingCentre, cEmpty.m_vecWeldEnd);
    EXPECT_NEAR(0.05f, cEmpty.m_vecWeldStart.y, 1e-6f);
    // Without "Weld:Keep" an empty band is message 6, and the mesh is removed.
    ClearReports();
    CBranchMeshNode& cGone = AddRigid(&cParent);
    Set(cGone, CBranchMeshNode::REC_WELD_CLEARANCE, 0.0f);
    Set(cGone, CBranchMeshNode::REC_WELD_KEEP, false);
    cGone.ComputeMesh(cGone.m_sLod, 0, 0.0f);
    cGone.Weld(cGone.m_sLod);
    EXPECT_EQ(std::vector<int>{6}, Reports());
    EXPECT_FALSE(cGone.m_bValidPosition.load());
    EXPECT_EQ(0u, cGone.m_sLod.m_cMeshSkin.GetNumVertices());
}

// A welded mesh exports its mesh and its blend skin as two chunks in the render material, and while its
// blend map is baked the mesh skin alone in its own material; stitching reads the mesh as it was before the
// weld beside the welded skin of the level.
TEST_F(BranchMeshNode, AWeldedMeshExportsItsBlendSkinAndHandsStitchingTheUnweldedMesh)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.2f);
    CBranchMeshNode& cParent = MakePlate(AddNode(), -0.3f);
    CBranchMeshNode& cNode = AddRigid(&cParent);
    Set(cNode, CBranchMeshNode::REC_WELD_START, 2.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.Weld(cNode.m_sLod);
    ASSERT_GT(cNode.m_sLod.m_cBlendSkin.GetNumIndices(), 0u);
    cNode.m_nMaterialId = 12;
    cNode.m_nRenderMaterialId = 30;

    CTreeGeometry cGeometry;
    cNode.GatherExportData(cGeometry);
    ASSERT_EQ(2u, cGeometry.GetChunks().size());
    EXPECT_EQ(&cNode.m_sLod.m_cMeshSkin, cGeometry.GetChunks()[0].m_pSkin);
    EXPECT_EQ(0, cGeometry.GetChunks()[0].m_nSubIndex);
    EXPECT_EQ(&cNode.m_sLod.m_cBlendSkin, cGeometry.GetChunks()[1].m_pSkin);
    EXPECT_EQ(1, cGeometry.GetChunks()[1].m_nSubIndex);
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        EXPECT_EQ(30, sChunk.m_nMaterial);
    }

    cNode.SetUseBlendSkin(true);
    CTreeGeometry cBaked;
    cNode.GatherExportData(cBaked);
    cNode.SetUseBlendSkin(false);
    ASSERT_EQ(1u, cBaked.GetChunks().size());
    EXPECT_EQ(&cNode.m_sLod.m_cMeshSkin, cBaked.GetChunks()[0].m_pSkin);
    EXPECT_EQ(12, cBaked.GetChunks()[0].m_nMaterial);

    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    cNode.GetStitchSkin(0, pFirst, pSecond);
    EXPECT_EQ(&cNode.m_cStitchSkin, pFirst);
    EXPECT_EQ(&cNode.m_sLod.m_cMeshSkin, pSecond);
    // The stolen triangles are (0, 0, 0) in the welded skin only.
    const auto Collapsed = [](const CSkin& cSkin)
    {
        unsigned int uiCount = 0;
        for (unsigned int i = 0; i + 2 < cSkin.GetNumIndices(); i += 3)
        {
            const unsigned int* p = cSkin.GetIndices() + i;
            uiCount += p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : 0;
        }
        return uiCount;
    };
    EXPECT_EQ(cNode.m_uiStolenPolygons, Collapsed(*pSecond));
    EXPECT_EQ(0u, Collapsed(*pFirst));
    cNode.GetStitchSkin(3, pFirst, pSecond);
    EXPECT_EQ(nullptr, pSecond);
    // A stitch that steals from the mesh tells it how much.
    cNode.ReportStolenPolygons(7, 0);
    EXPECT_EQ(7u, cNode.m_uiStolenPolygons);
}

TEST_F(BranchMeshNode, TheClearanceIsComparedWithTheSquaredDistanceAsTheWeldAlwaysHas)
{
    // Radius 0.2 against a clearance of 0.1: 0.04 is within it squared, though 0.2 is not.
    FillColumn(AddMesh().m_vLods.emplace_back(), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.2f);
    CBranchMeshNode& cParent = MakePlate(AddNode(), -0.3f);
    CBranchMeshNode& cNode = AddRigid(&cParent);
    Set(cNode, CBranchMeshNode::REC_WELD_START, 2.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.Weld(cNode.m_sLod);
    EXPECT_FLOAT_EQ(0.1f, cNode.m_fClearance);
    EXPECT_GT(cNode.m_uiStolenPolygons, 0u);
    // Radius 0.4: 0.16 is past it.
    FillColumn(*MeshLevel(0), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.4f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.Weld(cNode.m_sLod);
    EXPECT_EQ(0u, cNode.m_uiStolenPolygons);
}

TEST_F(BranchMeshNode, TheFadeIntoNothingMovesLevelZeroToTheCollapsePointOrTheSpine)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 2.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.PrepareForLods(3);
    ASSERT_EQ(3, cNode.LodCount());
    // A leaves-group node: level 0 collapses into the given point.
    Set(cNode, CBranchMeshNode::REC_LOD_TREAT_AS, 1);
    const OrlVec3 vecCollapse(4.0f, 5.0f, 6.0f);
    cNode.ComputeLodSkin(1, 0.5f, true, vecCollapse, 0.0f, 0.0f, false);
    EXPECT_TRUE(cNode.IsLodDead(1));
    const CSkin& cLevel0 = cNode.m_sLod.m_cMeshSkin;
    for (unsigned int i = 0; i < cLevel0.GetNumVertices(); ++i)
    {
        EXPECT_EQ(vecCollapse, cLevel0.GetVertices()[i].m_vecLodPosition) << i;
    }
    // A meshes-group node: into its own position (the spine point of a rigid mesh).
    Set(cNode, CBranchMeshNode::REC_LOD_TREAT_AS, 4);
    cNode.ComputeLodSkin(1, 0.5f, true, vecCollapse, 0.0f, 0.0f, false);
    ExpectNear(cLevel0.GetVertices()[3].m_vecLodPosition, OrlVec3(0.0f, 0.0f, 2.0f));
    // A living level is rebuilt and holds its own positions as LOD positions.
    cNode.ComputeLodSkin(2, 0.5f, false, vecCollapse, 0.0f, 0.0f, false);
    EXPECT_FALSE(cNode.IsLodDead(2));
    EXPECT_EQ(16u, cNode.GetLod(2)->m_cMeshSkin.GetNumVertices());
    // The level-0 state that children read stays: the stitch skin and the node size.
    EXPECT_EQ(16u, cNode.m_cStitchSkin.GetNumVertices());
}

TEST(BranchMeshMasks, AnImageMaskTestedWithAResultRecordPassesUntested)
{
    CAssets::SMask sMask;
    sMask.m_nType = 2;
    CSkinVertex cSpot;
    CBranchMeshNode::EResult eResult = CBranchMeshNode::RESULT_ABOVE;
    EXPECT_TRUE(CBranchMeshNode::SpotPassesImageMask(cSpot, sMask, &eResult, nullptr));
    EXPECT_EQ(CBranchMeshNode::RESULT_INSIDE, eResult);
    // A texture-coordinate mask: inside, below and above its rectangle.
    sMask.m_nType = 1;
    sMask.m_fMinU = 0.25f;
    sMask.m_fMaxU = 0.75f;
    cSpot.m_fU = 0.5f;
    cSpot.m_fV = 0.5f;
    EXPECT_TRUE(CBranchMeshNode::SpotPassesUVMask(cSpot, sMask, &eResult, nullptr));
    cSpot.m_fU = 0.1f;
    EXPECT_FALSE(CBranchMeshNode::SpotPassesUVMask(cSpot, sMask, &eResult, nullptr));
    EXPECT_EQ(CBranchMeshNode::RESULT_BELOW, eResult);
    cSpot.m_fU = 0.9f;
    EXPECT_FALSE(CBranchMeshNode::SpotPassesUVMask(cSpot, sMask, &eResult, nullptr));
    EXPECT_EQ(CBranchMeshNode::RESULT_ABOVE, eResult);
}

// --- Children on the mesh --------------------------------------------------------------------------------

TEST(BranchMeshSpots, TableIndicesAreSafeForEveryPercent)
{
    EXPECT_EQ(2147483648u % 9999u + 1u, CBranchMeshNode::TableIndexOf(1.0f));
    EXPECT_EQ(1u, CBranchMeshNode::TableIndexOf(0.0f));
    EXPECT_EQ(1u, CBranchMeshNode::TableIndexOf(std::nanf("")));
    // A negative percent wraps as the unsigned value of its whole part.
    EXPECT_EQ(static_cast<unsigned int>(-1073741824) % 9999u + 1u, CBranchMeshNode::TableIndexOf(-0.5f));
    EXPECT_GE(CBranchMeshNode::TableIndexOf(1e30f), 1u);
    EXPECT_LE(CBranchMeshNode::TableIndexOf(-1e30f), 9999u);
}

TEST(BranchMeshSpots, TheSearchByHalvingFindsTheFirstAreaPastTheTarget)
{
    const std::vector<float> vCumulative = {1.0f, 3.0f, 3.0f, 6.0f};
    EXPECT_EQ(0, CBranchMeshNode::FindWeightedTriangle(vCumulative, 0.0f));
    EXPECT_EQ(1, CBranchMeshNode::FindWeightedTriangle(vCumulative, 1.0f));
    EXPECT_EQ(3, CBranchMeshNode::FindWeightedTriangle(vCumulative, 3.0f));
    EXPECT_EQ(-1, CBranchMeshNode::FindWeightedTriangle(vCumulative, 6.0f));
    EXPECT_EQ(-1, CBranchMeshNode::FindWeightedTriangle({}, 0.0f));
}

// The search through the blocks' last areas answers as the plain halving does for every target, on lists
// that end inside a block and on a block's edge, with runs of equal areas across the edges; a list that
// falls or holds no number gets no blocks and is searched plainly.
TEST(BranchMeshSpots, TheSearchThroughBlocksAnswersAsThePlainSearch)
{
    for (std::size_t uiSize : {std::size_t(1), std::size_t(31), std::size_t(32), std::size_t(33),
                               std::size_t(64), std::size_t(100), std::size_t(1000)})
    {
        std::vector<float> vCumulative;
        float fSum = 0.0f;
        for (std::size_t k = 0; k < uiSize; ++k)
        {
            // Zero areas in runs of up to seven, so that equal sums straddle the blocks' edges.
            fSum += (k % 11 < 7 && k % 3 != 0) ? 0.0f : 0.25f + static_cast<float>(k % 5);
            vCumulative.push_back(fSum);
        }
        const std::vector<float> vEnds = CBranchMeshNode::BlockEnds(vCumulative);
        ASSERT_EQ((uiSize + CBranchMeshNode::c_uiAreaBlock - 1) / CBranchMeshNode::c_uiAreaBlock,
                  vEnds.size());
        std::vector<float> vTargets = {-1.0f, 0.0f, fSum, fSum + 1.0f, std::nanf("")};
        for (float fValue : vCumulative)
        {
            vTargets.insert(vTargets.end(),
                            {fValue, std::nextafter(fValue, -1e30f), std::nextafter(fValue, 1e30f)});
        }
        for (float fTarget : vTargets)
        {
            EXPECT_EQ(CBranchMeshNode::FindWeightedTriangle(vCumulative, fTarget),
                      CBranchMeshNode::FindWeightedTriangle(vCumulative, vEnds, fTarget))
                << uiSize << " areas, target " << fTarget;
        }
    }
    EXPECT_TRUE(CBranchMeshNode::BlockEnds({1.0f, 3.0f, 2.0f}).empty());
    EXPECT_TRUE(CBranchMeshNode::BlockEnds({1.0f, std::nanf(""), 2.0f}).empty());
    const std::vector<float> vFalling = {1.0f, 3.0f, 2.0f, 6.0f};
    EXPECT_EQ(CBranchMeshNode::FindWeightedTriangle(vFalling, 2.5f),
              CBranchMeshNode::FindWeightedTriangle(vFalling, std::vector<float>(), 2.5f));
}

TEST_F(BranchMeshNode, EqualWeightsKeepTheirOrderInTheSkin)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f, 2.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.ComputeWeightedTriangles();
    ASSERT_EQ(32u, cNode.m_vWeightedTriangles.size());
    for (std::size_t k = 1; k < cNode.m_vWeightedTriangles.size(); ++k)
    {
        const CBranchMeshNode::STriangle& sA = cNode.m_vWeightedTriangles[k - 1];
        const CBranchMeshNode::STriangle& sB = cNode.m_vWeightedTriangles[k];
        EXPECT_TRUE(sA.m_fWeight > sB.m_fWeight ||
                    (sA.m_fWeight == sB.m_fWeight && sA.m_uiIndex < sB.m_uiIndex));
        EXPECT_GE(cNode.m_vCumulativeAreas[k], cNode.m_vCumulativeAreas[k - 1]);
    }
    EXPECT_NEAR(cNode.m_fTotalArea, cNode.m_vCumulativeAreas.back(), 1e-4f);
}

// Triangles side by side along x, far from the origin, with heights that are shares of fHeight: their areas
// come out a few roundings apart wherever they are equal by the numbers, and apart differently at another
// scale.
void FillStrip(CSkin& cSkin, const std::vector<float>& vShares, float fScale)
{
    cSkin.SetNumVertices(static_cast<unsigned int>(3 * vShares.size()));
    std::vector<unsigned int> vIndices;
    for (std::size_t t = 0; t < vShares.size(); ++t)
    {
        const float x = fScale * (11.3f + 0.37f * static_cast<float>(t));
        const OrlVec3 aCorners[3] = {OrlVec3(x, 0.0f, 0.0f), OrlVec3(x + 0.3f * fScale, 0.0f, 0.0f),
                                     OrlVec3(x + 0.1f * fScale, 0.7f * fScale * vShares[t], 0.0f)};
        for (unsigned int c = 0; c < 3; ++c)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[3 * t + c];
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = aCorners[c];
            vIndices.push_back(static_cast<unsigned int>(3 * t + c));
        }
    }
    cSkin.CopyIndices(vIndices);
}

// The list's order follows the triangles' shares of the largest area, not the last bits of the areas: the
// same mesh at another scale gives the same order, the larger triangles first, equal ones in skin order.
TEST_F(BranchMeshNode, WeightedTrianglesKeepTheirOrderAtAnyScale)
{
    CBranchMeshNode& cNode = AddRigid();
    const std::vector<float> vShares = {1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 1.5f, 1.0f, 2.0f, 1.0f, 1.5f, 1.0f};
    // Triangle positions in the index list, larger shares first, equal shares in the skin's order.
    const std::vector<unsigned int> vExpected = {3, 12, 21, 15, 27, 0, 6, 9, 18, 24, 30};
    for (float fScale : {1.0f, 0.3048f, 3.28084f, 2.0f, 0.001f, 1000.0f})
    {
        SCOPED_TRACE(fScale);
        FillStrip(cNode.m_cStitchSkin, vShares, fScale);
        cNode.ComputeWeightedTriangles();
        std::vector<unsigned int> vOrder;
        for (const CBranchMeshNode::STriangle& sTriangle : cNode.m_vWeightedTriangles)
            vOrder.push_back(sTriangle.m_uiIndex);
        EXPECT_EQ(vExpected, vOrder);
        EXPECT_EQ(1.0f, cNode.m_vWeightedTriangles.front().m_fWeight);
        EXPECT_EQ(0.5f, cNode.m_vWeightedTriangles.back().m_fWeight);
        // The areas themselves stay as they are: the spots keep falling on triangles by area.
        const float fTotal = 0.105f * 15.0f * fScale * fScale;
        EXPECT_NEAR(fTotal, cNode.m_vCumulativeAreas.back(), 1e-5f * fTotal);
    }
}

// Random spots on the mesh for a child generator with masks: a terrain mask by the spot's height over the
// mesh plane (relative to the mesh's height range), its exclusive form, and a texture-coordinate mask by the
// surface's v under the spot (the column's v is its height). Every spot a mask lets through lies inside it.
TEST_F(BranchMeshNode, SpotsForAChildPassItsTerrainAndTextureMasks)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CGenerator* pChild = m_cTree.AddGenerator(&m_cTemplate);
    auto* pMasks = dynamic_cast<OrlMultiProperty*>(pChild->GetProperty(std::string("Generation:Masks")));
    ASSERT_NE(nullptr, pMasks);
    pMasks->AddPropertyGroup();
    CAssets::SMask& sMask = AddMask(5);
    ASSERT_EQ(5, sMask.m_nId);
    pMasks->GetProperty(0, 0)->SetAsInt(5);
    struct SCase
    {
        int m_nType;
        bool m_bExclusive;
        bool (*m_pInside)(const OrlVec3&);
    };
    const SCase aCases[] = {
        // The mesh plane faces +Z through the node: heights -0.5 to 0.5, the upper half from 0.5 up.
        {0, false, [](const OrlVec3& p) { return p.z >= -1e-5f; }},
        {0, true, [](const OrlVec3& p) { return p.z <= 1e-5f; }},
        {1, false, [](const OrlVec3& p) { return p.y <= 0.5f + 1e-5f; }},
    };
    for (const SCase& sCase : aCases)
    {
        sMask.m_nType = sCase.m_nType;
        sMask.m_bExclusive = sCase.m_bExclusive;
        sMask.m_bUseRelative = true;
        sMask.m_fMinElevation = 0.5f;
        sMask.m_fMaxElevation = 1.0f;
        sMask.m_fMinV = 0.0f;
        sMask.m_fMaxV = 0.5f;
        int nPassed = 0;
        int nRefused = 0;
        for (int k = 0; k < 200; ++k)
        {
            OrlVec3 vecSpot;
            OrlMatrix3 matFrame;
            OrlMatrix3 matCopy;
            float fDistance = 0.0f;
            float fLimit = 0.0f;
            const float fPercent = static_cast<float>(k) / 200.0f;
            if (cNode.ComputeAnchorPoint(fPercent, 0.37f, -1, vecSpot, matFrame, matCopy, fDistance, fLimit,
                                         nullptr, 11, pChild, false))
            {
                ++nPassed;
                EXPECT_TRUE(sCase.m_pInside(vecSpot)) << sCase.m_nType << " " << k;
            }
            else
            {
                ++nRefused;
            }
        }
        EXPECT_GT(nPassed, 20) << sCase.m_nType;
        EXPECT_GT(nRefused, 20) << sCase.m_nType;
    }
}

// Children placed on the mesh from many threads at once with the mesh alignment: each spot is the spot of
// one thread, and the debug axes, which every placement writes, hold the one axis of the last.
TEST_F(BranchMeshNode, AlignedSpotsFromManyThreadsShareTheDebugAxesSafely)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f, 2.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CGenerator* pChild = m_cTree.AddGenerator(&m_cTemplate);
    OrlProperty* pAlignment = pChild->GetProperty(std::string("Generation:Shared:Mesh alignment"));
    ASSERT_NE(nullptr, pAlignment);
    pAlignment->SetAsInt(1);
    ASSERT_TRUE(pChild->UsesMeshAlignment());
    constexpr int c_nSpots = 20000;
    const auto Place = [&](int k, OrlVec3& vecSpot, OrlMatrix3& matFrame)
    {
        OrlMatrix3 matCopy;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        return cNode.ComputeAnchorPoint(static_cast<float>(k) / c_nSpots, 0.61f, -1, vecSpot, matFrame,
                                        matCopy, fDistance, fLimit, nullptr, 3, pChild, true);
    };
    std::vector<OrlVec3> vSingle(c_nSpots);
    std::vector<OrlMatrix3> vSingleFrames(c_nSpots);
    for (int k = 0; k < c_nSpots; ++k)
    {
        ASSERT_TRUE(
            Place(k, vSingle[static_cast<std::size_t>(k)], vSingleFrames[static_cast<std::size_t>(k)]));
    }
    ASSERT_EQ(1u, cNode.m_cDrawHelp.GetAxes().size());
    std::vector<OrlVec3> vMany(c_nSpots);
    std::vector<OrlMatrix3> vManyFrames(c_nSpots);
    std::vector<char> vFound(c_nSpots, 0);
#pragma omp parallel for num_threads(16) schedule(dynamic, 1)
    for (int k = 0; k < c_nSpots; ++k)
    {
        vFound[static_cast<std::size_t>(k)] =
            Place(k, vMany[static_cast<std::size_t>(k)], vManyFrames[static_cast<std::size_t>(k)]) ? 1 : 0;
    }
    EXPECT_EQ(1u, cNode.m_cDrawHelp.GetAxes().size());
    for (int k = 0; k < c_nSpots; ++k)
    {
        const std::size_t i = static_cast<std::size_t>(k);
        EXPECT_TRUE(vFound[i] != 0 && vMany[i] == vSingle[i]) << k;
    }
}

TEST_F(BranchMeshNode, MeshAnchorsFollowTheMeshAndRefuseTrianglesPastIt)
{
    SMeshInfo& sMesh = AddMesh();
    FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    SMeshInfo::SOrientedAnchor sAnchor;
    sAnchor.m_nTriangle = 0;
    sAnchor.m_vecWeights = OrlVec3(1.0f, 0.0f, 0.0f);
    sAnchor.m_fPercent = 0.5f;
    sMesh.m_vLods[0].m_vOrientedAnchors.push_back(sAnchor);
    sAnchor.m_nTriangle = 100000;
    sMesh.m_vLods[0].m_vOrientedAnchors.push_back(sAnchor);
    CBranchMeshNode& cNode = AddRigid();
    cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 5.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    EXPECT_TRUE(cNode.UsesGenerationAnchors());
    OrlVec3 vecSpot;
    OrlMatrix3 matFrame;
    OrlMatrix3 matCopy;
    ASSERT_TRUE(cNode.ComputeAnchorFromMeshAnchor(0, vecSpot, matFrame, matCopy, false));
    ExpectNear(vecSpot, cNode.m_sLod.m_cMeshSkin.GetVertices()[0].m_vecPosition);
    // Stolen triangles of the welded skin are (0, 0, 0): anchors read the stitch skin.
    unsigned int* pIndices = cNode.m_sLod.m_cMeshSkin.GetIndices();
    pIndices[0] = pIndices[1] = pIndices[2] = 0;
    ASSERT_TRUE(cNode.ComputeAnchorFromMeshAnchor(0, vecSpot, matFrame, matCopy, false));
    ExpectNear(vecSpot, cNode.m_cStitchSkin.GetVertices()[0].m_vecPosition);
    EXPECT_FALSE(Reported(69));
    // A triangle position past the mesh, or an anchor past the list: message 69 and no spot.
    EXPECT_FALSE(cNode.ComputeAnchorFromMeshAnchor(1, vecSpot, matFrame, matCopy, false));
    EXPECT_FALSE(cNode.ComputeAnchorFromMeshAnchor(7, vecSpot, matFrame, matCopy, false));
    EXPECT_EQ(2, Count(69));
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f), cNode.GetVertexColorFromPosition(0.0f, 7, false, vecSpot));
    int nWindLevel = -7;
    cNode.GetBranchWindData(0.0f, 1, 0, nWindLevel, false);
    EXPECT_EQ(-7, nWindLevel);
}

// What children read of the mesh under them: the wind record and the colour of the mesh anchor's corners
// (blended by its weights), of the first vertex without an anchor, and the colour of the surface a ray from
// a point to the mesh meets; "Wind:Apply" decides whether the mesh draws with the wind.
TEST_F(BranchMeshNode, ChildrenReadTheWindAndColourOfTheMeshUnderThem)
{
    SMeshInfo& sMesh = AddMesh();
    FillColumn(sMesh.m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    SMeshInfo::SOrientedAnchor sAnchor;
    sAnchor.m_nTriangle = 0;
    sAnchor.m_vecWeights = OrlVec3(0.5f, 0.25f, 0.25f);
    sMesh.m_vLods[0].m_vOrientedAnchors.push_back(sAnchor);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    CSkin& cSkin = cNode.m_sLod.m_cMeshSkin;
    ASSERT_EQ(16u, cSkin.GetNumVertices());
    // The anchor's triangle is (0, 1, 9).
    ASSERT_EQ(9u, cSkin.GetIndices()[2]);
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < 16; ++i)
    {
        const std::uint8_t aucColor[4] = {static_cast<std::uint8_t>(10 * i), 51, 102, 255};
        std::copy(aucColor, aucColor + 4, pVertices[i].m_aucColor);
        pVertices[i].m_sWindData.m_afData[0] = 100.0f + static_cast<float>(i);
    }
    const OrlVec3 vecAnchored = cNode.GetVertexColorFromPosition(0.0f, 0, false, OrlVec3(0.0f, 0.0f, 0.0f));
    ExpectNear(vecAnchored, OrlVec3((0.5f * 0.0f + 0.25f * 10.0f + 0.25f * 90.0f) / 255.0f, 0.2f, 0.4f),
               1e-5f);
    int nWindLevel = -7;
    EXPECT_EQ(100.0f, cNode.GetBranchWindData(0.0f, 0, 0, nWindLevel, false).m_afData[0]);
    EXPECT_EQ(0, nWindLevel);
    EXPECT_EQ(100.0f, cNode.GetBranchWindData(0.0f, -1, 0, nWindLevel, false).m_afData[0]);
    EXPECT_FALSE(Reported(69));

    // From a point beside the mesh: the colour where the ray to the nearest triangle meets it.
    for (unsigned int i = 0; i < 16; ++i)
    {
        const std::uint8_t aucColor[4] = {204, 51, 102, 255};
        std::copy(aucColor, aucColor + 4, pVertices[i].m_aucColor);
    }
    ExpectNear(cNode.GetVertexColorFromPosition(0.0f, -1, false, OrlVec3(3.0f, 0.5f, 0.0f)),
               OrlVec3(0.8f, 0.2f, 0.4f), 1e-5f);
    CBranchMeshNode& cBare = AddRigid();
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f),
              cBare.GetVertexColorFromPosition(0.0f, -1, false, OrlVec3(3.0f, 0.5f, 0.0f)));

    // "Wind:Apply": Auto animates a bent mesh, one that lost triangles to a weld or stitch, and one treated as a
    // branch; Yes always; No only one treated as a branch.
    CSpineParent& cParent = AddNodeOfKind(std::make_unique<CSpineParent>());
    struct SCase
    {
        int m_nApply;
        bool m_bBent;
        unsigned int m_uiStolen;
        int m_nTreatAs;
        bool m_bWind;
    };
    const SCase aCases[] = {{0, false, 0, 4, false}, {0, true, 0, 4, true},  {0, false, 3, 4, true},
                            {0, false, 0, 0, true},  {1, false, 0, 4, true}, {2, true, 3, 4, false},
                            {2, false, 0, 0, true}};
    for (const SCase& sCase : aCases)
    {
        Set(cNode, CBranchMeshNode::REC_WIND_APPLY, sCase.m_nApply);
        Set(cNode, CBranchMeshNode::REC_LOD_TREAT_AS, sCase.m_nTreatAs);
        cNode.m_pDeformParent = sCase.m_bBent ? &cParent : nullptr;
        cNode.m_uiStolenPolygons = sCase.m_uiStolen;
        EXPECT_EQ(sCase.m_bWind, cNode.ApplyWind())
            << sCase.m_nApply << " " << sCase.m_bBent << " " << sCase.m_uiStolen << " " << sCase.m_nTreatAs;
    }
}

// The render buffers hold the mesh and blend skins in the wind stage when the mesh applies wind, in the
// still stage otherwise.
TEST_F(BranchMeshNode, TheBuffersHoldTheSkinsInTheWindStageOrTheStillOne)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {-0.5f, 0.0f, 0.5f, 1.0f}, 0.2f);
    CBranchMeshNode& cParent = MakePlate(AddNode(), -0.3f);
    CBranchMeshNode& cNode = AddRigid(&cParent);
    Set(cNode, CBranchMeshNode::REC_WELD_START, 2.0f);
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    cNode.Weld(cNode.m_sLod);
    ASSERT_GT(cNode.m_sLod.m_cBlendSkin.GetNumIndices(), 0u);
    cNode.m_nMaterialId = 12;
    for (const int nApply : {1, 2})
    {
        Set(cNode, CBranchMeshNode::REC_WIND_APPLY, nApply);
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        m_cGenerator.ClearVertexBuffers(1);
        m_cGenerator.CreateVertexBuffers(0, 1, false);
        cNode.FillTreeBuffers(0, 0, 0, 1, true);
        std::map<const CSkin*, int> mapStages;
        for (const CGenerator::SRenderPass& sPass : m_cGenerator.GetRenderPasses().at(0))
        {
            for (const auto& pairRecord : sPass)
            {
                for (const auto& pairRange : pairRecord.second->m_mapSkinRanges)
                {
                    mapStages[pairRange.first] = static_cast<int>(pairRecord.first.m_eRenderStage);
                    EXPECT_EQ(12u, pairRecord.first.m_uiMaterialId);
                }
            }
        }
        const int nStage = nApply == 1 ? 0 : 15;
        EXPECT_EQ((std::map<const CSkin*, int>{{&cNode.m_sLod.m_cMeshSkin, nStage},
                                               {&cNode.m_sLod.m_cBlendSkin, nStage}}),
                  mapStages)
            << nApply;
    }
}

// What the mesh answers about its surface: the closest point to a point beside it, rays that meet it from
// either way, and a child's percent along the parent curve, the height of its spot in the extents along Z
// (its own percent while the node has no place, 0 for flat extents).
TEST_F(BranchMeshNode, TheSurfaceAnswersClosestPointsRaysAndParentCurvePercents)
{
    FillColumn(AddMesh().m_vLods.emplace_back(), {0.0f, 1.0f}, 0.5f);
    CBranchMeshNode& cNode = AddRigid();
    cNode.ComputeMesh(cNode.m_sLod, 0, 0.0f);
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    unsigned int uiTriangle = 99;
    ASSERT_TRUE(cNode.GetClosestPoint(OrlVec3(2.0f, 0.5f, 0.0f), vecClosest, fDistance, uiTriangle));
    ExpectNear(vecClosest, OrlVec3(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(1.5f, fDistance, c_fTolerance);
    EXPECT_LT(uiTriangle, 32u);

    CSkinVertex cHit;
    CSkinVertexExtra cExtra;
    int nIndex = 0;
    const OrlRay cRay(OrlVec3(2.0f, 0.5f, 0.0f), OrlVec3(-1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(cNode.RayIntersects(cRay, 0.0f, cHit, cExtra, 0, 0.0f, nullptr, nIndex));
    EXPECT_NEAR(0.5f, cHit.m_vecPosition.x, c_fTolerance);
    ASSERT_TRUE(cNode.RayIntersectsReverse(cRay, cHit, cExtra));
    EXPECT_NEAR(0.5f, cHit.m_vecPosition.x, c_fTolerance);
    EXPECT_FALSE(cNode.RayIntersects(OrlRay(OrlVec3(2.0f, 0.5f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)), 0.0f, cHit,
                                     cExtra, 0, 0.0f, nullptr, nIndex));

    // The column's extents run from z = -0.5 to 0.5.
    for (const float fPercent : {0.1f, 0.5f, 0.9f})
    {
        OrlVec3 vecSpot;
        OrlMatrix3 matFrame;
        OrlMatrix3 matCopy;
        float fStart = 0.0f;
        float fLimit = 0.0f;
        ASSERT_TRUE(cNode.ComputeAnchorPoint(fPercent, 0.3f, -1, vecSpot, matFrame, matCopy, fStart, fLimit,
                                             nullptr, 0, nullptr, false));
        const float fCurve = cNode.ComputeParentCurvePercent(fPercent, 0.3f, -1, nullptr);
        EXPECT_NEAR(vecSpot.z + 0.5f, fCurve, c_fTolerance) << fPercent;
        EXPECT_GE(fCurve, 0.0f);
        EXPECT_LE(fCurve, 1.0f);
    }
    cNode.SetExtents(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.0f)));
    EXPECT_EQ(0.0f, cNode.ComputeParentCurvePercent(0.4f, 0.3f, -1, nullptr));
    cNode.m_bValidPosition.store(false);
    EXPECT_EQ(0.4f, cNode.ComputeParentCurvePercent(0.4f, 0.3f, -1, nullptr));
}

namespace
{
// A child that records the bone its parent hands it, placed at a percent of its own, or a stitch.
class CBoneChild : public TNodeKind<CBoneChild>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x7C3E4D5Fu, 0x6071u, 0x4283u, {0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x0A, 0x1B}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test bone child"; }
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    float GetAdjustedPosition() override { return m_fAt; }
    bool IsStitchNode() const override { return m_bStitch; }
    void ComputeExtra(CBone* pBone, float, bool) override { m_pBone = pBone; }
    float m_fAt = 0.0f;
    bool m_bStitch = false;
    CBone* m_pBone = nullptr;
};
} // namespace

// Bones handed down: a mesh bent along a branch gives each child the branch's bone at the child's place (a
// stitch the bone at the branch's end, a child before the first bone the mesh's own bone); a rigid mesh
// hands its own bone to every child.
TEST_F(BranchMeshNode, ChildrenGetTheBranchsBoneAtTheirPlaceOrTheMeshsOwn)
{
    CBranchNode& cBranch = AddNodeOfKind(std::make_unique<CBranchNode>());
    std::vector<CBone>& vBones = cBranch.m_cLod0.m_cGeometry.m_vBones;
    vBones.resize(3);
    vBones[0].m_fStartPercent = 0.2f;
    vBones[1].m_fStartPercent = 0.5f;
    vBones[2].m_fStartPercent = 0.8f;
    CBranchMeshNode& cMesh = AddNode(&cBranch);
    cMesh.m_pDeformParent = &cBranch;
    const std::pair<float, bool> aChildren[] = {{0.6f, false}, {0.1f, false}, {0.3f, true}, {0.95f, false}};
    std::vector<CBoneChild*> vChildren;
    for (const auto& pairChild : aChildren)
    {
        CBoneChild& cChild = AddNodeOfKind(std::make_unique<CBoneChild>(), &cMesh);
        cChild.m_fAt = pairChild.first;
        cChild.m_bStitch = pairChild.second;
        vChildren.push_back(&cChild);
    }
    CBone cOwn;
    cMesh.ComputeExtra(&cOwn, 0.0f, false);
    EXPECT_EQ(&vBones[1], vChildren[0]->m_pBone);
    EXPECT_EQ(&cOwn, vChildren[1]->m_pBone);
    EXPECT_EQ(&vBones[2], vChildren[2]->m_pBone);
    EXPECT_EQ(&vBones[2], vChildren[3]->m_pBone);

    cMesh.m_pDeformParent = nullptr;
    CBone cRigid;
    cMesh.ComputeExtra(&cRigid, 0.0f, false);
    for (const CBoneChild* pChild : vChildren)
    {
        EXPECT_EQ(&cRigid, pChild->m_pBone);
    }
}

// --- Blend maps --------------------------------------------------------------------------------------------

namespace
{
class CFakeBake : public CExportServices
{
public:
    EBlendBake ExportBlendedMaterial(const std::vector<CNode*>& vNodes, int nWidth, int nHeight,
                                     std::string& strFile) override
    {
        m_nCalls++;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_uiNodes = vNodes.size();
        m_bBlending = !vNodes.empty() && static_cast<CBranchMeshNode*>(vNodes[0])->m_bUseBlendSkin;
        m_bPrinting = g_bPrintUnwrapProgress;
        strFile = m_eOutcome == EBlendBake::SAVED ? "/tmp/blend.png" : "";
        return m_eOutcome;
    }
    EBlendBake m_eOutcome = EBlendBake::SAVED;
    int m_nCalls = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::size_t m_uiNodes = 0;
    bool m_bBlending = false;
    // Whether the renderer was to print its progress while it baked.
    bool m_bPrinting = false;
};

// Records what the material pane was asked to show.
class CShowingApp : public OrlSysApp
{
public:
    void EnsureAssetShowing(int nType, int nValue, bool bIsIndex) override
    {
        m_vShown = {nType, nValue, bIsIndex ? 1 : 0};
    }
    std::vector<int> m_vShown;
};
} // namespace

TEST_F(BranchMeshNode, TheBakeReportsItsOutcomeAndRefusesAMaterialWithoutTextures)
{
    CBranchMeshNode& cNode = AddRigid();
    std::string strFile = "old";
    // No bake installed: nothing written, and the file name says so by being empty.
    EXPECT_FALSE(cNode.ExportBlendMaps(strFile));
    EXPECT_TRUE(strFile.empty());

    CFakeBake cBake;
    SModelServices sServices;
    sServices.m_pExport = &cBake;
    CModelServicesScope cScope(sServices);
    // The node's material has no textures: no map of size 0 is asked for.
    EXPECT_FALSE(cNode.ExportBlendMaps(strFile));
    EXPECT_EQ(0, cBake.m_nCalls);
    EXPECT_EQ(0, cNode.CreateBlendMaterial());

    // A material of a 512 x 256 colour map, baked at "Half".
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    ASSERT_TRUE(cAssets.AddMaterialAsset("Bark", 12));
    cAssets.FindMaterial(12)->m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(512.0f, 256.0f);
    cNode.m_nMaterialId = 12;
    Set(cNode, CBranchMeshNode::REC_TOOLS_RESOLUTION, 1);
    CShowingApp cApp;
    OrlSysApp* pKept = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    const int nMade = cNode.CreateBlendMaterial();
    OrlSysApp::m_pOrlSysApp = pKept;
    EXPECT_EQ(1, cBake.m_nCalls);
    EXPECT_EQ(256, cBake.m_nWidth);
    EXPECT_EQ(128, cBake.m_nHeight);
    EXPECT_EQ(1u, cBake.m_uiNodes);
    // The nodes draw their blend skins while the map is rendered, and only then; so the renderer prints
    // its progress.
    EXPECT_TRUE(cBake.m_bBlending);
    EXPECT_FALSE(cNode.m_bUseBlendSkin);
    EXPECT_TRUE(cBake.m_bPrinting);
    EXPECT_FALSE(g_bPrintUnwrapProgress);
    ASSERT_NE(0, nMade);
    ASSERT_NE(nullptr, cAssets.FindMaterial(nMade));
    EXPECT_EQ("blend", cAssets.FindMaterial(nMade)->m_strName);
    EXPECT_EQ((std::vector<int>{1, nMade, 0}), cApp.m_vShown);

    // A cancelled save: no file, no material, and the outcome told.
    cBake.m_eOutcome = CExportServices::EBlendBake::CANCELLED;
    cBake.m_bPrinting = false;
    EXPECT_FALSE(cNode.ExportBlendMaps(strFile));
    EXPECT_TRUE(strFile.empty());
    EXPECT_TRUE(cBake.m_bPrinting);
    EXPECT_FALSE(g_bPrintUnwrapProgress);
    EXPECT_EQ(0, cNode.CreateBlendMaterial());
}

// The property bar of the generator: the spare weld and colour rows never show, colour rows only while the
// model computes vertex colours, forces never; the two size rows are read-only while the mesh bends along a
// parent. The two bake rows are buttons, refused with a message for a selected generator of more than one
// mesh and otherwise baking the blend map; the bake of a map without a texture to size it says why.
TEST_F(BranchMeshNode, ThePropertyBarShowsItsRowsAndBakesThroughItsTwoButtons)
{
    CBranchMeshNode& cNode = AddRigid();
    std::vector<std::unique_ptr<OrlProperty>> vOwned;
    CNode::PropertyList vProperties;
    for (const SPropertyRec& sRec : cNode.GetPropertyRecs())
    {
        vOwned.push_back(std::make_unique<OrlProperty>(sRec.m_strName, nullptr, ORL_REAL, false));
        vProperties.push_back(vOwned.back().get());
    }
    const auto Visible = [&](int nRecord)
    { return cNode.IsGeneratorPropertyVisible(vProperties[nRecord], vProperties); };
    for (int nRecord : {CBranchMeshNode::REC_WELD_SPACING, CBranchMeshNode::REC_WELD_STRETCH,
                        CBranchMeshNode::REC_WELD_SHIFT, CBranchMeshNode::REC_HIDDEN_GREEN_VALUE})
    {
        EXPECT_FALSE(Visible(nRecord)) << nRecord;
    }
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(Visible(CBranchMeshNode::REC_RED_VALUE));
    EXPECT_TRUE(Visible(CBranchMeshNode::REC_WELD_START));
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_TRUE(Visible(CBranchMeshNode::REC_RED_VALUE));
    OrlProperty cForce("Forces:Strength", nullptr, ORL_REAL, false);
    EXPECT_FALSE(cNode.IsGeneratorPropertyVisible(&cForce, vProperties));
    EXPECT_TRUE(vProperties[CBranchMeshNode::REC_SCALE]->IsGuiEditable());
    CSpineParent cBendParent;
    cNode.m_pDeformParent = &cBendParent;
    Visible(CBranchMeshNode::REC_WELD_START);
    EXPECT_FALSE(vProperties[CBranchMeshNode::REC_SCALE]->IsGuiEditable());
    EXPECT_FALSE(vProperties[CBranchMeshNode::REC_PERCENT_OF_PARENT]->IsGuiEditable());
    EXPECT_TRUE(vProperties[CBranchMeshNode::REC_WELD_START]->IsGuiEditable());
    cNode.m_pDeformParent = nullptr;
    Visible(CBranchMeshNode::REC_WELD_START);
    EXPECT_TRUE(vProperties[CBranchMeshNode::REC_SCALE]->IsGuiEditable());

    for (int nRecord = 0; nRecord < CBranchMeshNode::NUM_RECORDS; ++nRecord)
    {
        EXPECT_EQ(nRecord == CBranchMeshNode::REC_EXPORT_MAPS ||
                      nRecord == CBranchMeshNode::REC_CREATE_MATERIAL,
                  cNode.IsGeneratorPropertyButton(vProperties[nRecord], vProperties))
            << nRecord;
    }

    CFakeBake cBake;
    SModelServices sServices;
    sServices.m_pExport = &cBake;
    CModelServicesScope cScope(sServices);
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    ASSERT_TRUE(cAssets.AddMaterialAsset("Bark", 12));
    cNode.m_nMaterialId = 12;
    // No texture: nothing baked, and the console says why.
    cNode.GeneratorButtonPressed(vProperties[CBranchMeshNode::REC_EXPORT_MAPS], vProperties);
    EXPECT_EQ(0, cBake.m_nCalls);
    EXPECT_TRUE(dvtest::SysApp().Contains("no texture to take the map size from"));
    cAssets.FindMaterial(12)->m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(64.0f, 64.0f);
    cNode.GeneratorButtonPressed(vProperties[CBranchMeshNode::REC_EXPORT_MAPS], vProperties);
    EXPECT_EQ(1, cBake.m_nCalls);
    cNode.GeneratorButtonPressed(vProperties[CBranchMeshNode::REC_TOOLS_RESOLUTION], vProperties);
    EXPECT_EQ(1, cBake.m_nCalls);
    // A selected generator of two meshes bakes nothing.
    AddRigid();
    m_cGenerator.Select(true);
    cNode.GeneratorButtonPressed(vProperties[CBranchMeshNode::REC_CREATE_MATERIAL], vProperties);
    cNode.GeneratorButtonPressed(vProperties[CBranchMeshNode::REC_EXPORT_MAPS], vProperties);
    m_cGenerator.Select(false);
    EXPECT_EQ(1, cBake.m_nCalls);
    EXPECT_EQ(2, dvtest::SysApp().Count("This operation must be done one mesh at a time"));
}

// --- The sample ----------------------------------------------------------------------------------------------

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/branch_mesh_tree.dvm";

// The meshes of a computed tree by their places in it: mesh and blend skin bytes, how many are bent and
// how many welded.
struct SMeshTree
{
    std::size_t m_uiMeshes = 0;
    std::size_t m_uiBent = 0;
    std::size_t m_uiWelded = 0;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

class BranchMeshTree : public testing::Test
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

    SMeshTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        return Read(cModel);
    }
    static SMeshTree Read(CTreeModel& cModel)
    {
        SMeshTree sTree;
        for (CBranchMeshNode* pMesh : dvtest::TreeNodesOfKind<CBranchMeshNode>(cModel))
        {
            ++sTree.m_uiMeshes;
            sTree.m_uiBent += pMesh->m_pDeformParent != nullptr ? 1 : 0;
            const CBranchMeshNode::SLod& sLod = *pMesh->GetLod(0);
            sTree.m_uiWelded += sLod.m_cBlendSkin.GetNumIndices() > 0 ? 1 : 0;
            std::vector<unsigned char>& vBytes = sTree.m_mapSkins[dvtest::PlaceInTree(pMesh)];
            dvtest::AppendSkinBytes(&sLod.m_cMeshSkin, vBytes);
            dvtest::AppendSkinBytes(&sLod.m_cBlendSkin, vBytes);
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(BranchMeshTree, TheSampleBendsAndWeldsAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SMeshTree sSingle = Compute(cSingle, c_strSample, 1);
    // A bent mesh on each of the eight branches, five rigid ones on each of those, welded.
    EXPECT_EQ(8u, sSingle.m_uiBent);
    EXPECT_EQ(48u, sSingle.m_uiMeshes);
    EXPECT_GT(sSingle.m_uiWelded, 0u);

    CTreeDocument cMany;
    const SMeshTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    const std::string strSaved = m_cDir.filePath("meshes.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SMeshTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_mapSkins == sLoaded.m_mapSkins);
}

TEST_F(BranchMeshTree, ChoicesOutOfRangeAndHostileValuesComputeWithoutHarm)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    for (const char* szGenerator : {"Bent meshes", "Rigid meshes"})
    {
        for (const auto& sEdit :
             std::vector<std::pair<const char*, const char*>>{{"Dynamic LOD:Treat as", "99"},
                                                              {"Wind:Apply", "-7"},
                                                              {"Tools:Resolution", "12"},
                                                              {"Vertex Color:Red:Style", "40"},
                                                              {"Mesh:Resolution:Mesh LOD offset", "-2"},
                                                              {"Weld:Geometry:Segments", "15"},
                                                              {"Mesh:Material:0:Material", "987654"},
                                                              {"Orientation:Rotate:Y", "1e30"}})
        {
            cModel.EditProperty(szGenerator, sEdit.first, sEdit.second);
        }
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    const SMeshTree sTree = Read(cModel);
    EXPECT_EQ(48u, sTree.m_uiMeshes);
}

// The sample's mesh asset damaged after loading, on many threads: a triangle that names a vertex the mesh
// lacks is left out with a console warning and every mesh still computes and welds; an anchor whose
// triangle lies past the mesh turns the children to the mesh's anchors, where the one anchor there is
// refused with message 69: one child on each bent mesh, without a place.
TEST_F(BranchMeshTree, ADamagedMeshAssetComputesWithAWarningOrMessage69)
{
    for (const bool bBadAnchor : {false, true})
    {
        SCOPED_TRACE(bBadAnchor);
        SetUp();
        CTreeDocument cDocument;
        Compute(cDocument, c_strSample, 4);
        CTreeModel& cModel = cDocument.GetModel();
        ASSERT_FALSE(cModel.GetAssets()->Meshes().empty());
        for (CAssets::SMesh& sMesh : cModel.GetAssets()->Meshes())
        {
            for (SMeshInfo::SLod& sLevel : sMesh.m_vLods)
            {
                const int nPast = static_cast<int>(sLevel.m_vVertices.size());
                sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {0, 1, nPast});
                if (bBadAnchor)
                {
                    SMeshInfo::SOrientedAnchor sAnchor;
                    sAnchor.m_nTriangle = 1 << 30;
                    sLevel.m_vOrientedAnchors.push_back(sAnchor);
                }
            }
        }
        int n69 = 0;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            pGenerator->GetReporter()->Clear();
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
        }
        cModel.NeedsCompute();
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            // The compute consolidates what its nodes reported.
            for (const CMessageReporter::SNewMessage& sMessage : pGenerator->GetReporter()->GetNewMessages())
            {
                n69 += static_cast<int>(sMessage.m_eMessage) == 69 ? 1 : 0;
            }
        }
        const SMeshTree sTree = Read(cModel);
        EXPECT_TRUE(dvtest::SysApp().Contains("naming vertices it does not have"));
        if (bBadAnchor)
        {
            EXPECT_EQ(16u, sTree.m_uiMeshes);
            EXPECT_GT(n69, 0);
        }
        else
        {
            EXPECT_EQ(48u, sTree.m_uiMeshes);
            EXPECT_GT(sTree.m_uiWelded, 0u);
            EXPECT_EQ(0, n69);
        }
    }
}
