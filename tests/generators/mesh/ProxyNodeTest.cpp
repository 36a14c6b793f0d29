// The proxy kind: its records, the spike or mesh copy it places (turned and sunk), its broad cull radius,
// culling and validity, buffers, world-building instances and names, handles and document form.
#include "generators/mesh/CProxyNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// Each test hangs proxies under a stub parent that anchors them at a known point, runs frame then
// skin, and checks the result against numbers worked out from that point. The fixture makes the
// stub on first use and shares it, so proxies of one test are siblings, and moving its point
// affects only the proxies computed afterwards. Mesh cases register small assets in the tree's
// model before a proxy picks one by id. The buffer test swaps in a generator that logs each
// contribution and still passes it on to the real buffers.
constexpr float c_fTolerance = 1e-4f;

// A parent that places every child at m_vecAt with the identity frame.
class CPointParent : public TNodeKind<CPointParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x1A2B3C4Du, 0x5E6Fu, 0x7081u, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x09}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test point parent"; }

    float GetSize() override { return 1.0f; }
    // The incoming offsets are ignored, so siblings land on the same point unless m_vecAt changes
    // between their computations.
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float& fRadiusLimit, SWeldHints*, unsigned int,
                            CGenerator*, bool) override
    {
        vecPosition = m_vecAt;
        // With an identity frame, whatever turn a test finds in a proxy's start orientation comes
        // from the proxy's own records.
        matOrientation = OrlMatrix3(true);
        matAttachment = matOrientation;
        fRadiusLimit = 1.0f;
        return true;
    }
    OrlVec3 m_vecAt{1.0f, 2.0f, 3.0f};
};

// Counts what reaches the buffers without replacing them: the override still calls the base, so
// the refill logic under test works on real buffer state.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Records each contribution, then hands it to the generator's buffers (one level, one pass).
    void ContributeSkinToBuffer(int nStage, int nPick, int nPartCode, int nLod, int nPass,
                                unsigned int uiMaterial, CSkin* pSkin, unsigned int uiProxies,
                                unsigned int uiBones, unsigned int uiCount) override
    {
        m_vStages.push_back(nStage);
        CGenerator::ContributeSkinToBuffer(nStage, nPick, nPartCode, nLod, nPass, uiMaterial, pSkin,
                                           uiProxies, uiBones, uiCount);
    }
    // Empty buffers of one level and one pass, as a new fill starts with.
    void StartFill()
    {
        ClearVertexBuffers(1);
        // The pass list is sized by hand because the test calls FillTreeBuffers directly for level
        // 0, pass 0.
        m_vRenderPasses[0].resize(1);
    }
    // StartFill does not clear this list, so its counts run on across fills.
    std::vector<int> m_vStages;
};

OrlVariant Whole(int nValue)
{
    OrlVariant cValue(ORL_INTEGER);
    cValue = nValue;
    return cValue;
}

void ExpectNear(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, c_fTolerance);
    EXPECT_NEAR(a.y, b.y, c_fTolerance);
    EXPECT_NEAR(a.z, b.z, c_fTolerance);
}

class ProxyNode : public dvtest::TKindFixture<CProxyNode>
{
protected:
    // The parent is created once and marked as having a valid position by hand, since its own
    // frame is never computed here.
    CProxyNode& AddProxy()
    {
        if (m_pParent == nullptr)
        {
            m_pParent = &AddNodeOfKind(std::make_unique<CPointParent>());
            m_pParent->m_bValidPosition.store(true);
        }
        return AddNode(m_pParent);
    }
    // The order matters: the skin is placed with the position and orientation that the frame pass
    // leaves behind.
    static void Compute(CProxyNode& cProxy)
    {
        cProxy.ComputeFrame();
        cProxy.ComputeSkin();
    }
    // A mesh asset of one triangle whose first level comes from strFile.
    void AddMesh(int nId, const std::string& strName, const std::string& strFile, bool bTriangles = true)
    {
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(cAssets.AddMeshAsset(strName, nId));
        CAssets::SMesh* pMesh = cAssets.FindMesh(nId);
        ASSERT_NE(nullptr, pMesh);
        pMesh->m_strName = strName;
        pMesh->m_vLods.resize(1);
        SMeshInfo::SLod& sLevel = pMesh->m_vLods.front();
        sLevel.m_strFilename = strFile;
        sLevel.m_vVertices.resize(3);
        // A right triangle with legs of 2 along x and z. Its longest edge, also the diagonal of
        // its box, is sqrt(4 + 4) = 2.828, the cull radius expected of it at scale 1.
        sLevel.m_vVertices[0].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        sLevel.m_vVertices[1].m_vecPosition = OrlVec3(2.0f, 0.0f, 0.0f);
        sLevel.m_vVertices[2].m_vecPosition = OrlVec3(0.0f, 0.0f, 2.0f);
        // Without triangles the level still has its three vertices, so a fallback to the spike
        // must come from the empty index list.
        sLevel.m_vTriangles = bTriangles ? std::vector<int>{0, 1, 2} : std::vector<int>{};
    }

    // Null until the first AddProxy. The node itself is handed over to AddNodeOfKind, so this is
    // just a pointer for moving the anchor or collecting from it.
    CPointParent* m_pParent = nullptr;
};

TEST_F(ProxyNode, HasTenRecordsInDisplayOrderAndOneSeed)
{
    // No parent is needed, as only records and fixed answers are read and no frame is computed.
    CProxyNode& cProxy = AddNode();
    cProxy.BuildPropertyRecs();
    ASSERT_EQ(10u, cProxy.GetPropertyRecs().size());
    EXPECT_EQ(std::vector<std::string>{"Random Seeds:Skin"}, cProxy.GetSeedNames());
    // The values are record indices in display order: record 3 comes first, and record 9 is shown
    // between 2 and 6.
    EXPECT_EQ((std::vector<int>{3, 4, 5, 0, 1, 2, 9, 6, 7, 8}), cProxy.GetPropertyOrder());
    EXPECT_EQ(2, cProxy.GetMeshPropertyIndex());
    EXPECT_TRUE(cProxy.IsProxy());
    EXPECT_FALSE(cProxy.CanContributeToCollections());
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    cProxy.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(4u, vGroups.size());
    EXPECT_EQ("Orientation", vGroups[1].m_strLabel);
    EXPECT_EQ("Collision", vGroups[3].m_strFilter);
}

TEST_F(ProxyNode, ADefaultProxyIsASpikeTwentyHighWithTheRadiusAsItsCullRadius)
{
    CProxyNode& cProxy = AddProxy();
    // A scale other than 1 makes the later radius check meaningful: a spike that used it would
    // give 3, not 1.
    Set(cProxy, CProxyNode::REC_COLLISION_GLOBAL_SCALE, 3.0f);
    Compute(cProxy);
    Compute(cProxy);
    // Every frame pass says the kind is outdated.
    EXPECT_EQ(2, Count(104));
    ASSERT_TRUE(cProxy.m_bHasSkin.load());
    const CSkin& cSkin = cProxy.GetSkin();
    ASSERT_EQ(4u, cSkin.GetNumVertices());
    ASSERT_EQ(9u, cSkin.GetNumIndices());
    // Three side triangles that share vertex 3, the tip. The base is left open, hence 9 indices
    // and not 12.
    EXPECT_EQ((std::vector<unsigned int>{0, 3, 1, 1, 3, 2, 2, 3, 0}),
              std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + 9));
    const OrlVec3 P(1.0f, 2.0f, 3.0f);
    ExpectNear(cSkin.GetVertices()[3].m_vecPosition, P + OrlVec3(0.0f, 0.0f, 20.0f));
    ExpectNear(cSkin.GetVertices()[0].m_vecPosition, P + OrlVec3(1.0f, 0.0f, 0.0f));
    // The base vertices stand 120 degrees apart on a circle of radius 1, and sin(120°) = 0.866; V
    // carries it negated.
    EXPECT_NEAR(-0.866f, cSkin.GetVertices()[1].m_fV, 1e-3f);
    EXPECT_FLOAT_EQ(20.0f, cProxy.GetSize());
    // The spike's cull radius is its radius, whatever the global scale.
    EXPECT_FLOAT_EQ(1.0f, cProxy.GetBroadCullRadius());
    EXPECT_FLOAT_EQ(1.0f, cProxy.GetWorldBuildingCollisionWeight());
}

TEST_F(ProxyNode, TurnsAboutItsOwnAxesAndSinksAlongItsTurnedZ)
{
    CProxyNode& cProxy = AddProxy();
    // Rotations are given in whole turns, so 0.25 is 90 degrees.
    Set(cProxy, CProxyNode::REC_ROTATION_UP, 0.25f);
    Set(cProxy, CProxyNode::REC_ROTATION_RIGHT, 0.25f);
    cProxy.SetSink(2.0f);
    Compute(cProxy);
    // Up a quarter about z, then right a quarter about the turned x: z ends where -y was... along -x turned.
    const OrlVec3 vecZ = cProxy.m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
    // The first turn takes x to y. The second is about that turned x and so leaves it there;
    // turning about the fixed x axis would have moved it.
    ExpectNear(cProxy.m_matStartOrientation * OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    // The sink direction is read from the computed frame, so this check holds for either sign of
    // the second turn. Here z ends along the x axis, and the anchor's x of 1 shifts by 2.
    ExpectNear(cProxy.m_vecStartPosition, OrlVec3(1.0f, 2.0f, 3.0f) - vecZ * 2.0f);
}

TEST_F(ProxyNode, ACulledProxyIsInvalidAndUndrawnUnlessItsCollisionIsNotAllowed)
{
    CProxyNode& cProxy = AddProxy();
    Compute(cProxy);
    EXPECT_TRUE(cProxy.IsValid(true));
    cProxy.Cull(true);
    EXPECT_TRUE(cProxy.IsCulled());
    EXPECT_FALSE(cProxy.IsValid(false));
    std::vector<CSkin*> vSkins;
    cProxy.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    // With collision disallowed, the same Cull(true) no longer leaves the proxy culled.
    Set(cProxy, CProxyNode::REC_COLLISION_ALLOW, false);
    cProxy.Cull(true);
    EXPECT_FALSE(cProxy.IsCulled());
    cProxy.GetRenderedSkins(3, vSkins, false);
    // The list was empty after the culled call, so this one skin comes from the second request
    // alone.
    EXPECT_EQ(1u, vSkins.size());
}

TEST_F(ProxyNode, FillsTheBuffersOnceAFillWithoutForce)
{
    CProxyNode& cProxy = AddProxy();
    Compute(cProxy);
    // Clearing both flags by hand presents the proxy to the fills as up to date.
    cProxy.m_bFrameDirty.store(false);
    cProxy.m_bSkinDirty.store(false);
    CRecordingGenerator cRecorder(&m_cTree.Model(), &m_cTemplate);
    // The proxy outlives the local recorder, so its own generator is kept here and put back before
    // the test ends.
    CGenerator* pOwn = cProxy.m_pGenerator;
    cProxy.SetGenerator(&cRecorder);
    cRecorder.StartFill();
    cProxy.FillTreeBuffers(0, 0, 0, 1, false);
    cProxy.FillTreeBuffers(0, 0, 0, 1, false);
    // Two unforced fills leave one entry: the second finds the skin already in the buffers.
    EXPECT_EQ(std::vector<int>{18}, cRecorder.m_vStages);
    cProxy.FillTreeBuffers(0, 0, 0, 1, true);
    EXPECT_EQ(2u, cRecorder.m_vStages.size());
    // A new fill of emptied buffers takes the skin again.
    cRecorder.StartFill();
    cProxy.FillTreeBuffers(0, 0, 0, 1, false);
    // The log held 2 entries before the buffers were emptied, so the third shows that an unforced
    // fill contributes again.
    EXPECT_EQ(3u, cRecorder.m_vStages.size());
    cProxy.SetGenerator(pOwn);
}

TEST_F(ProxyNode, AMeshProxyCopiesItsFirstLevelAndFallsBackToTheSpike)
{
    AddMesh(7, "Rock", "/data/export/meshes/rock.obj");
    AddMesh(8, "Empty", "/data/export/empty.obj", false);
    CProxyNode& cProxy = AddProxy();
    cProxy.SetAltGeneratorValue(0, Whole(7));
    Set(cProxy, CProxyNode::REC_COLLISION_GLOBAL_SCALE, 1.0f);
    Compute(cProxy);
    ASSERT_EQ(3u, cProxy.GetSkin().GetNumVertices());
    // Vertex 2 of the asset, (0, 0, 2), moved by the anchor (1, 2, 3).
    ExpectNear(cProxy.GetSkin().GetVertices()[2].m_vecPosition, OrlVec3(1.0f, 2.0f, 5.0f));
    const float fRadius = cProxy.GetBroadCullRadius();
    EXPECT_NEAR(std::sqrt(8.0f), fRadius, c_fTolerance);
    Set(cProxy, CProxyNode::REC_COLLISION_GLOBAL_SCALE, 2.0f);
    Compute(cProxy);
    EXPECT_NEAR(2.0f * fRadius, cProxy.GetBroadCullRadius(), c_fTolerance);

    // Names: the file relative to the export folder, the asset, and the generator where nothing names it.
    m_cGenerator.SetName("Rocks");
    EXPECT_EQ("meshes/rock.obj", cProxy.GetFilename(CNode::DVF_NAME_MESH_PATH, "/data/export"));
    EXPECT_EQ("Rock", cProxy.GetFilename(CNode::DVF_NAME_MESH_ASSET, "/data/export"));
    EXPECT_EQ("Rocks", cProxy.GetFilename(CNode::DVF_NAME_MATERIAL_ASSET, "/data/export"));
    EXPECT_EQ("Rocks", cProxy.GetFilename(static_cast<CNode::EDVFNameSource>(3), "/data/export"));

    // An asset without triangles, and the node's own choice of none, give the spike.
    cProxy.SetAltGeneratorValue(0, Whole(8));
    Compute(cProxy);
    // The vertex count tells the shapes apart: 4 for the spike, 3 for the mesh.
    EXPECT_EQ(4u, cProxy.GetSkin().GetNumVertices());
    // The generator's value goes back to the usable mesh first, so only the node's own -1 can
    // bring the spike.
    cProxy.SetAltGeneratorValue(0, Whole(7));
    cProxy.SetAltOffsetValue(0, Whole(-1));
    Compute(cProxy);
    EXPECT_EQ(4u, cProxy.GetSkin().GetNumVertices());
}

TEST_F(ProxyNode, GathersItsInstancesByNameAndGrowsTheExtentsByItsBox)
{
    m_cGenerator.SetName("Stones");
    CProxyNode& cFirst = AddProxy();
    CProxyNode& cSecond = AddProxy();
    Compute(cFirst);
    // The first proxy is not computed again and keeps its place at x = 1, which gives two distinct
    // instances under one parent.
    m_pParent->m_vecAt = OrlVec3(-4.0f, 0.0f, 0.0f);
    Compute(cSecond);
    CTreeModel& cModel = m_cTree.Model();
    cModel.SetDrawFlags(cModel.GetDrawFlags() | 0x1000u);

    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    OrlBox3 cExtents;
    m_pParent->CollectWorldBuildingData(mapInstances, static_cast<CNode::EDVFNameSource>(3), cExtents, "");
    ASSERT_EQ(1u, mapInstances.size());
    const std::vector<CNode::SWorldBuildingData>& vStones = mapInstances["Stones"];
    ASSERT_EQ(2u, vStones.size());
    EXPECT_EQ(1.0f, vStones[0].m_afPosition[0]);
    EXPECT_EQ(-4.0f, vStones[1].m_afPosition[0]);
    // The extents hold both spikes: tiles are never of size 0.
    ASSERT_TRUE(cExtents.IsValid());
    // The second spike's base reaches from its anchor at -4 to cos(120°) = -0.5 beyond it. The
    // upper x bound is the first spike's 1 + 1, and the top is 3 + 20.
    EXPECT_NEAR(-4.5f, cExtents.m_vecMin.x, 1e-3f);
    EXPECT_NEAR(2.0f, cExtents.m_vecMax.x, 1e-3f);
    EXPECT_NEAR(23.0f, cExtents.m_vecMax.z, 1e-3f);

    // A culled proxy gives no instance; without the draw flag none does.
    cFirst.Cull(true);
    mapInstances.clear();
    m_pParent->CollectWorldBuildingData(mapInstances, static_cast<CNode::EDVFNameSource>(3), cExtents, "");
    EXPECT_EQ(1u, mapInstances["Stones"].size());
    cModel.SetDrawFlags(cModel.GetDrawFlags() & ~0x1000u);
    // The map must be emptied between calls, or instances gathered earlier would hide the effect
    // of the change.
    mapInstances.clear();
    m_pParent->CollectWorldBuildingData(mapInstances, static_cast<CNode::EDVFNameSource>(3), cExtents, "");
    EXPECT_TRUE(mapInstances.empty());
}

TEST_F(ProxyNode, OffersSixHandlesAndKeepsItsOwnMeshChoiceInItsDocument)
{
    CProxyNode& cProxy = AddProxy();
    Compute(cProxy);
    // One handle is already in the list, so the proxy's six must be appended from index 1 on
    // rather than overwrite it.
    std::vector<SManipulatorHandle> vHandles(1);
    cProxy.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(7u, vHandles.size());
    EXPECT_EQ("Right rotation", vHandles[1].m_strName);
    EXPECT_EQ(CProxyNode::REC_ROTATION_RIGHT, vHandles[1].m_nRecordIndex);
    EXPECT_EQ(-500.0f, vHandles[2].m_fDragScale);
    EXPECT_EQ(69, vHandles[3].m_nSegments);
    EXPECT_EQ("Z offset", vHandles[6].m_strName);
    // The handle's tip stands 2 above the anchor: z = 3 + 2.
    ExpectNear(vHandles[6].m_vTip, OrlVec3(1.0f, 2.0f, 5.0f));
    // A list shorter than the full set checks that updating neither adds handles nor drops them.
    vHandles.resize(3);
    cProxy.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(3u, vHandles.size());

    const auto Saved = [](CProxyNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cNode.Save(&cXml);
        return cXml.SaveDataToString();
    };
    // A node that made no mesh choice of its own writes no such entry; it appears only after the
    // value is set below.
    EXPECT_EQ(std::string::npos, Saved(cProxy).find("AltOffset"));
    cProxy.SetAltOffsetValue(0, Whole(7));
    const std::string strDocument = Saved(cProxy);
    EXPECT_NE(std::string::npos, strDocument.find("AltOffset"));
    // A fresh proxy has no choice of its own, so the 7 read back from it must come from the
    // document.
    CProxyNode& cLoaded = AddProxy();
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
    cLoaded.Load(&cXml);
    EXPECT_EQ(7, cLoaded.MeshId());
    EXPECT_TRUE(cLoaded.m_bFrameDirty.load());
}
} // namespace
