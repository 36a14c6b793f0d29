/*
 * Checks how a spine node leaves the program's working state: as a saved document, as a chain of
 * bones and as export chunks, along with some answers it gives to queries and the reset of its
 * edits. Most tests build a node by computing its spine and then its skin, run the bone walk over
 * it, and then save it or gather its export data. The order matters, since the skin follows the
 * spine, and the bones written or stamped on vertices are those of the last walk. Autosave and
 * undo flags live in the application object and outlast a node, so the test that sets them clears
 * them again.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/COffsetProperty.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlXMLInterface.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

// BuiltNode makes the geometry, Walk the bones, and Saved, LoadInto, Part and Count let a test
// look at the result. A test that needs bones has to call Walk itself after BuiltNode.
class SpineExport : public SpineFixture
{
protected:
    // A root node with a straight computed spine of nSamples samples over fLength and its level 0 built
    // by the skin pass: a branch mesh, a cap and a frond.
    CSpineNode& BuiltNode(float fLength = 20.0f, CNode* pParent = nullptr)
    {
        CSpineNode& cNode = AddStraightSpine(pParent);
        Set(cNode, CSpineNode::REC_SPINE_LENGTH, fLength);
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_LENGTH, 8);
        Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 6);
        Set(cNode, CSpineNode::REC_SEGMENTS_FROND_SHAPE, 3);
        Set(cNode, CSpineNode::REC_GEOMETRY_FROND, true);
        Set(cNode, CSpineNode::REC_FROND_START, 0.2f);
        Set(cNode, CSpineNode::REC_FROND_END, 1.0f);
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
        // Style 0 takes the bone count as an integer; the relative style 1 takes a real value
        // instead. Both records are read when the bones are made, so a test may still change them
        // between here and Walk.
        Set(cNode, CSpineNode::REC_PHYSICS_BONE_STYLE, 0);
        Set(cNode, CSpineNode::REC_PHYSICS_BONES, 3);
        // The skin is laid over the computed spine, so the records come first, then the spine,
        // then the skin.
        cNode.ComputeSpine();
        cNode.ComputeSkin();
        return cNode;
    }

    // Saves the node alone under a bare "Node" element and returns the text. The smart-save flag
    // sits on the document, not on the node, and has to be set before Save reads it.
    static std::string Saved(CSpineNode& cNode, bool bSmart = false)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cXml.m_bSmartSave = bSmart;
        cNode.Save(&cXml);
        return cXml.SaveDataToString();
    }

    // A failed ASSERT leaves only this helper, not the calling test; the node then stays as it was
    // and the test goes on to its own checks.
    static void LoadInto(CSpineNode& cNode, const std::string& strDocument)
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
        cNode.Load(&cXml);
    }

    // Embedding is a setting of the tree's start node, so it holds for the nodes of the tree and
    // not just for the one under test.
    void SetEmbed(bool bEmbed)
    {
        CNode* pStart = m_cTree.Model().GetStartNode();
        ASSERT_NE(nullptr, pStart);
        dvtest::Set(*pStart, CStartNode::FILE_EMBED_GEOMETRY, bEmbed);
    }

    // Runs the bone walk from a root bone as the model does.
    void Walk(CNode& cNode)
    {
        // A new root drops the child pointers of an earlier walk, and the counter starts again at
        // 1, so bone IDs can be foretold in each walk.
        m_cRoot = CBone();
        CBone::m_uiNextID = 1;
        cNode.ComputeExtra(&m_cRoot, 0.0f, false);
    }

    // Part 0 is the trunk, 1 and 2 are the arms of a fork. The slot is dereferenced unchecked, so
    // it may only be asked for a part that exists.
    static const CSpineNode::SGeometry& Part(const CSpineNode& cNode, int nPart, int nLod = 0)
    {
        return *cNode.m_vLods[static_cast<std::size_t>(nLod)]->m_apGeometry[static_cast<std::size_t>(nPart)];
    }

    // Counts plain text matches, not elements. The blank in "<LOD " or "<Bone " matters: without
    // it the search would also hit "<LODs" and "<Bones". A closing tag is not counted, as it
    // begins with "</".
    static std::size_t Count(const std::string& strText, const std::string& strWhat)
    {
        std::size_t n = 0;
        for (std::size_t at = strText.find(strWhat); at != std::string::npos;
             at = strText.find(strWhat, at + 1))
        {
            ++n;
        }
        return n;
    }

    // A member rather than a local of Walk, because the node's first bone is linked to it and
    // tests read its children after the walk.
    CBone m_cRoot;
};

// --- Document form ----------------------------------------------------------------------------------------

TEST_F(SpineExport, OnlyVisibleNodesOutsideAutosaveUndoAndSmartSaveWriteTheirMeshes)
{
    // The set-up step runs after the node is built and just before it is saved, so it affects
    // saving and not the geometry.
    struct SCase
    {
        const char* szName;
        std::function<void(CSpineNode&)> fnSetUp;
        bool bSmart;
        bool bMeshes;
    };
    const std::vector<SCase> vCases = {
        {"visible", [](CSpineNode&) {}, false, true},
        {"hidden", [](CSpineNode& cNode) { cNode.Hide(true); }, false, false},
        {"autosave", [](CSpineNode&) { dvtest::SysApp().SetAutoSaving(true); }, false, false},
        {"undo", [](CSpineNode&) { dvtest::SysApp().SetUndoing(true); }, false, false},
        {"smart save", [](CSpineNode&) {}, true, false},
    };
    for (const SCase& sCase : vCases)
    {
        // Clears what the case before may have set. Hiding stays on the node, so each case also
        // builds a new one.
        dvtest::SysApp().SetAutoSaving(false);
        dvtest::SysApp().SetUndoing(false);
        CSpineNode& cNode = BuiltNode();
        sCase.fnSetUp(cNode);
        const std::string strText = Saved(cNode, sCase.bSmart);
        EXPECT_EQ(sCase.bMeshes, strText.find("<LODs") != std::string::npos) << sCase.szName;
        EXPECT_EQ(sCase.bMeshes, strText.find("BranchSkin") != std::string::npos) << sCase.szName;
    }
    // The flags would otherwise carry over into later tests that save a node.
    dvtest::SysApp().SetAutoSaving(false);
    dvtest::SysApp().SetUndoing(false);
}

TEST_F(SpineExport, ALevelWritesEveryPartAndBonesOnlyWithEmbeddedGeometry)
{
    CSpineNode& cNode = BuiltNode();
    Walk(cNode);
    // Without this check an empty bone list would let the last count below pass as 0 = 0.
    ASSERT_FALSE(Part(cNode, 0).m_vBones.empty());
    for (bool bEmbed : {true, false})
    {
        // The same node is saved twice, so the setting is the only difference: the meshes are
        // written both times, the bones just with embedding on.
        SetEmbed(bEmbed);
        const std::string strText = Saved(cNode);
        EXPECT_EQ(1u, Count(strText, "<LOD "));
        EXPECT_EQ(1u, Count(strText, "<Part "));
        EXPECT_EQ(1u, Count(strText, "<BranchSkin"));
        EXPECT_EQ(1u, Count(strText, "<CapSkin"));
        EXPECT_EQ(1u, Count(strText, "<FrondSkin"));
        EXPECT_EQ(bEmbed ? 1u : 0u, Count(strText, "<Bones"));
        EXPECT_EQ(bEmbed ? Part(cNode, 0).m_vBones.size() : 0u, Count(strText, "<Bone "));
    }

    // A node without meshes still writes its level with an empty part; the mesh offset only when set.
    CSpineNode& cBare = AddSpine();
    // Gives the node a level 0 without running the skin pass, hence a part with no meshes.
    cBare.PrepareLevelZero();
    std::string strText = Saved(cBare);
    EXPECT_EQ(1u, Count(strText, "<Part "));
    for (const char* szMesh : {"BranchSkin", "CapSkin", "FrondSkin", "FrondMeshSkin"})
    {
        EXPECT_EQ(0u, Count(strText, szMesh)) << szMesh;
    }
    EXPECT_EQ(0u, Count(strText, "MeshOffset"));
    cBare.m_cAltOffsetValue = 7;
    Set(cBare, CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS, true);
    // The document holds a number one higher than this record: 1 is written as 2.
    Set(cBare, CSpineNode::REC_WIND_GROUP, 1);
    strText = Saved(cBare);
    EXPECT_NE(std::string::npos, strText.find("<MeshOffset>7</MeshOffset>"));
    EXPECT_NE(std::string::npos, strText.find("<WindGroup>2</WindGroup>"));
}

TEST_F(SpineExport, SavedMeshesReloadIntoAFreshNodeWithItsFrameDirty)
{
    SetEmbed(true);
    CSpineNode& cNode = BuiltNode();
    const std::string strText = Saved(cNode);
    CSpineNode& cCopy = AddSpine();
    // Cleared by hand so that only the load can have set it again.
    cCopy.m_bFrameDirty.store(false);
    LoadInto(cCopy, strText);
    EXPECT_TRUE(cCopy.m_bFrameDirty.load());
    ASSERT_EQ(1u, cCopy.m_vLods.size());
    const CSpineNode::SGeometry& A = Part(cNode, 0);
    const CSpineNode::SGeometry& B = Part(cCopy, 0);
    ASSERT_NE(nullptr, B.m_pBranchSkin);
    ASSERT_NE(nullptr, B.m_pFrondSkin);
    ASSERT_NE(nullptr, B.m_pCap);
    for (const auto& pair : {std::make_pair(A.m_pBranchSkin.get(), B.m_pBranchSkin.get()),
                             std::make_pair(A.m_pFrondSkin.get(), B.m_pFrondSkin.get()),
                             std::make_pair(&A.m_pCap->m_cSkin, &B.m_pCap->m_cSkin)})
    {
        // The counts are fatal checks because the loop below indexes both meshes by the first
        // one's count. Positions are compared exactly, so the text has to carry enough digits to
        // give back the same floats.
        ASSERT_EQ(pair.first->GetNumVertices(), pair.second->GetNumVertices());
        ASSERT_EQ(pair.first->GetNumIndices(), pair.second->GetNumIndices());
        for (unsigned int i = 0; i < pair.first->GetNumVertices(); ++i)
        {
            EXPECT_EQ(pair.first->GetVertices()[i].m_vecPosition,
                      pair.second->GetVertices()[i].m_vecPosition);
        }
    }
}

TEST_F(SpineExport, LoadingTakesTheLaterMeshOfASlotAndNeverMoreLevelsThanPresent)
{
    // A document with conflicting content. The count promises far more levels than there are,
    // level 7 and part 5 lie out of range, and the frond and leaf elements compete for the same
    // two mesh slots. Level 1 comes after level 7, so a skipped level must not end the reading.
    const std::string strDocument = "<Node><LODs Count=\"2000000000\">"
                                    "<LOD Level=\"0\"><Part Index=\"0\">"
                                    "<FrondMeshSkin><VertexCount>0</VertexCount></FrondMeshSkin>"
                                    "<LeafMeshSkin><VertexCount>0</VertexCount></LeafMeshSkin>"
                                    "<FrondSkin><VertexCount>0</VertexCount></FrondSkin>"
                                    "<LeafFrondSkin><VertexCount>0</VertexCount></LeafFrondSkin>"
                                    "</Part><Part Index=\"5\"><BranchSkin/></Part></LOD>"
                                    "<LOD Level=\"7\"><Part Index=\"1\"><BranchSkin/></Part></LOD>"
                                    "<LOD Level=\"1\"><Part Index=\"2\"/></LOD>"
                                    "</LODs></Node>";
    CSpineNode& cNode = AddSpine();
    LoadInto(cNode, strDocument);
    // Three "LOD" elements: at most three levels, whatever the count says; level 7 is skipped.
    ASSERT_EQ(3u, cNode.m_vLods.size());
    const CSpineNode::SLod& sFirst = *cNode.m_vLods[0];
    ASSERT_NE(nullptr, sFirst.m_apGeometry[0]);
    // Part 5 was given a mesh but has no slot; it must not turn up in one of the others.
    EXPECT_EQ(nullptr, sFirst.m_apGeometry[1]);
    EXPECT_EQ(nullptr, sFirst.m_apGeometry[2]);
    EXPECT_NE(nullptr, sFirst.m_apGeometry[0]->m_pFrondMeshSkin);
    EXPECT_NE(nullptr, sFirst.m_apGeometry[0]->m_pFrondSkin);
    // An empty part element is enough to create the part.
    EXPECT_NE(nullptr, cNode.m_vLods[1]->m_apGeometry[2]);
    // Level 2 exists because three elements were counted, yet none of them names it. Part 1 was
    // given under level 7, and must not land here.
    EXPECT_EQ(nullptr, cNode.m_vLods[2]->m_apGeometry[1]);

    // A negative count gives no levels.
    CSpineNode& cOther = AddSpine();
    LoadInto(cOther, "<Node><LODs Count=\"-3\"><LOD Level=\"0\"/></LODs></Node>");
    EXPECT_TRUE(cOther.m_vLods.empty());
}

// --- Bones ------------------------------------------------------------------------------------------------

TEST_F(SpineExport, RelativeBonesFollowTheSpineLength)
{
    struct SCase
    {
        float fLength;
        std::size_t uiBones;
    };
    // A length scalar far above 1 moves every distribution value past the tip, so that a bone count of
    // N >= 1 gives exactly one bone over the whole spine.
    for (const SCase& sCase : {SCase{20.0f, 1}, SCase{10.0f, 0}})
    {
        // The settings are the same in both cases and only the length differs: at 20 the count
        // reaches 1 and gives a bone, at 10 it falls short and gives none.
        CSpineNode& cNode = BuiltNode(sCase.fLength);
        Set(cNode, CSpineNode::REC_PHYSICS_BONE_STYLE, 1);
        // The relative bone style hands the node a real bone value.
        Set(cNode, CSpineNode::REC_PHYSICS_BONES, 1.0f);
        Set(cNode, CSpineNode::REC_PHYSICS_LENGTH_SCALAR, 1000.0f);
        // Pins the size scalar to 1, so that the spine length alone decides between the two cases.
        const float fScalar = cNode.GetEffectiveSizeScalar();
        ASSERT_FLOAT_EQ(1.0f, fScalar);
        Walk(cNode);
        EXPECT_EQ(sCase.uiBones, Part(cNode, 0).m_vBones.size()) << sCase.fLength;
    }
}

TEST_F(SpineExport, BonesChainFromTheWalksBoneAndHandChildrenTheBoneTheyGrowFrom)
{
    CSpineNode& cNode = BuiltNode();
    // At 1 the distribution leaves room for several bones, which the chain checks below need.
    Set(cNode, CSpineNode::REC_PHYSICS_LENGTH_SCALAR, 1.0f);
    CSpineNode& cChild = BuiltNode(10.0f, &cNode);
    // Placed near the tip by hand; the walk uses this value to choose the parent bone from which
    // the child grows.
    cChild.m_fAbsoluteStartPercent = 0.9f;
    Walk(cNode);
    const std::vector<CBone>& vBones = Part(cNode, 0).m_vBones;
    ASSERT_GE(vBones.size(), 2u);
    EXPECT_EQ(1u, vBones[0].m_uiID);
    // 0 is the ID of the walk's root bone, so this parent ID means the node hangs from the root.
    EXPECT_EQ(0, vBones[0].m_nParentID);
    ASSERT_EQ(1u, m_cRoot.m_vChildren.size());
    // The address is compared, not a copy: the root points into the node's own vector, which
    // therefore must not reallocate once its bones are linked.
    EXPECT_EQ(&vBones[0], m_cRoot.m_vChildren[0]);
    for (std::size_t i = 1; i < vBones.size(); ++i)
    {
        // Each bone names the one before it as parent and starts exactly where that one ends, so
        // the chain has neither gaps nor branches. The mass has a floor of 0.0001, which keeps it
        // above zero for thin or short bones.
        EXPECT_EQ(static_cast<std::int32_t>(vBones[i - 1].m_uiID), vBones[i].m_nParentID);
        EXPECT_EQ(vBones[i - 1].m_vecEnd, vBones[i].m_vecStart);
        EXPECT_GE(vBones[i].m_fMass, 0.0001f);
        EXPECT_FALSE(vBones[i].m_bBreakable);
    }
    // The child starts beyond the last bone's start: its first bone hangs from the last bone.
    const std::vector<CBone>& vChildBones = Part(cChild, 0).m_vBones;
    ASSERT_FALSE(vChildBones.empty());
    EXPECT_EQ(static_cast<std::int32_t>(vBones.back().m_uiID), vChildBones.front().m_nParentID);

    // Without bones the parts are emptied and the child hangs from the walk's bone.
    Set(cNode, CSpineNode::REC_PHYSICS_BONES, 0);
    // The second walk has to clear the bones of the first. The child is still visited, although
    // its parent has no bone to offer, and takes the root's ID 0.
    Walk(cNode);
    EXPECT_TRUE(Part(cNode, 0).m_vBones.empty());
    ASSERT_FALSE(Part(cChild, 0).m_vBones.empty());
    EXPECT_EQ(0, Part(cChild, 0).m_vBones.front().m_nParentID);
}

// --- Export data ------------------------------------------------------------------------------------------

TEST_F(SpineExport, ExportStampsVerticesWithTheirBonesAndAddsChunksAndBones)
{
    CSpineNode& cNode = BuiltNode();
    Walk(cNode);
    const CSpineNode::SGeometry& G = Part(cNode, 0);
    ASSERT_GE(G.m_vBones.size(), 2u);
    ASSERT_NE(nullptr, G.m_pCap);
    CTreeGeometry cGeometry(&m_cTree.Model());
    cGeometry.m_sOptions.GatherLod = 0;
    // Stamps bone IDs into the node's own meshes as well as adding chunks, so the meshes of the
    // node can be checked afterwards.
    cNode.GatherExportData(cGeometry);
    const std::vector<STreeGeometryChunk>& vChunks = cGeometry.GetChunks();
    std::vector<int> vKinds;
    std::vector<int> vIndices;
    for (const STreeGeometryChunk& sChunk : vChunks)
    {
        vKinds.push_back(sChunk.m_eGeometryType);
        vIndices.push_back(sChunk.m_nSubIndex);
    }
    // Chunks come in this order, and the sub-index tells the kinds apart within a part: 0 for
    // branches, 2 for fronds, 3 for caps.
    EXPECT_EQ((std::vector<int>{GEOMETRY_BRANCHES, GEOMETRY_FRONDS, GEOMETRY_CAPS}), vKinds);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), vIndices);
    // A map holds one entry per key, so equal sizes mean that no two bones were registered under
    // the same key.
    EXPECT_EQ(G.m_vBones.size(), cGeometry.m_mapBones.size());

    // The first ring hangs from the parent's bone (none: 0); the cap takes the last bone.
    const CSkinVertexExtra* pExtras = G.m_pBranchSkin->GetExtras();
    // The extras run parallel to the vertices, so a sample's first vertex number also finds the
    // bone of its ring.
    EXPECT_EQ(0u, pExtras[G.m_vSamples.front().m_nBranchVertexStart].m_uiBoneID);
    EXPECT_EQ(G.m_vBones.back().m_uiID, G.m_pCap->m_cSkin.GetExtras()[0].m_uiBoneID);
    const CSpineVertex& cLast = G.m_vSamples.back();
    EXPECT_EQ(G.m_vBones.back().m_uiID, pExtras[cLast.m_nBranchVertexStart].m_uiBoneID);
    for (const CSpineVertex& cSample : G.m_vSamples)
    {
        // A sample without frond vertices has no entry to look at. The frond begins at 0.2 of the
        // length, past the first ring, so its vertices must name a real bone and not 0.
        if (cSample.m_nFrondVertexCount > 0)
        {
            const std::uint32_t uiBone = G.m_pFrondSkin->GetExtras()[cSample.m_nFrondVertexStart].m_uiBoneID;
            EXPECT_NE(0u, uiBone) << cSample.m_fPercent;
        }
    }

    // A hidden node gives nothing; a level the node does not have neither.
    CTreeGeometry cHidden(&m_cTree.Model());
    // The node has only level 0, so asking for level 1 must add nothing and must not fail.
    cHidden.m_sOptions.GatherLod = 1;
    cNode.GatherExportData(cHidden);
    EXPECT_TRUE(cHidden.GetChunks().empty());
    cNode.Hide(true);
    // Back to a level that exists, so that hiding is the only reason left for an empty result.
    cHidden.m_sOptions.GatherLod = 0;
    cNode.GatherExportData(cHidden);
    EXPECT_TRUE(cHidden.GetChunks().empty());
    EXPECT_TRUE(cHidden.m_mapBones.empty());
}

TEST_F(SpineExport, TheCapsBoneNeverReachesPastTheBranchMesh)
{
    CSpineNode& cNode = BuiltNode();
    Walk(cNode);
    CSpineNode::SGeometry& G = *cNode.m_vLods.front()->m_apGeometry[0];
    ASSERT_NE(nullptr, G.m_pCap);
    // The cap gave its border ring back: the last ring is the last of the mesh.
    const CSpineVertex& cLast = G.m_vSamples.back();
    // The first vertex number past the last ring: the ring's start plus its count.
    const unsigned int uiEnd =
        static_cast<unsigned int>(cLast.m_nBranchVertexStart + cLast.m_nBranchVertexCount);
    G.m_pBranchSkin->SetNumVerticesActuallyUsed(uiEnd);
    // A sentinel in the storage just past the mesh's vertices.
    G.m_pBranchSkin->SetNumVertices(uiEnd + 1);
    G.m_pBranchSkin->GetExtras()[uiEnd].m_uiBoneID = 4242;
    G.m_pBranchSkin->SetNumVerticesActuallyUsed(uiEnd);
    CTreeGeometry cGeometry(&m_cTree.Model());
    cNode.GatherExportData(cGeometry);
    // Widens the count again so that the mark can be read. Bone stamping that ran one vertex too
    // far would have replaced 4242.
    G.m_pBranchSkin->SetNumVertices(uiEnd + 1);
    EXPECT_EQ(4242u, G.m_pBranchSkin->GetExtras()[uiEnd].m_uiBoneID);
}

// --- Node queries -----------------------------------------------------------------------------------------

TEST_F(SpineExport, AForkReportsItsJunctionAndItsSplitAdjustment)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetBifurcated(true);
    // The trunk ends at z = 2 and the arms start at 10 and 20, so the junction is the mean of
    // three distinct points.
    Fill(cNode, Straight(3), Straight(2, 1.0f, 10.0f), Straight(2, 1.0f, 20.0f));
    cNode.m_fBifurcationSpot = 0.4f;
    std::vector<OrlVec3> vPoints;
    cNode.ReportJunctions(vPoints);
    // A root reports no base junction, only the fork's.
    ASSERT_EQ(1u, vPoints.size());
    // 32 x 0.3333 is 10.6656, while 32 / 3 would be 10.6667; the comparison is tight enough to
    // tell them apart, so the rounded factor belongs to the result.
    EXPECT_FLOAT_EQ((2.0f + 10.0f + 20.0f) * 0.3333f, vPoints[0].z);

    // Start values that match neither expected result, so both outputs must really be written.
    int nCount = 0;
    float fScale = 0.0f;
    Set(cNode, CSpineNode::REC_BIFURCATION_ADJUST_FREQUENCY, true);
    cNode.GetSplitAdjustments(nCount, fScale);
    // With the adjustment on, a fork counts as 2 and the scale is the fork's spot; with it off the
    // answer is the neutral 1 and 1.
    EXPECT_EQ(2, nCount);
    EXPECT_FLOAT_EQ(0.4f, fScale);
    Set(cNode, CSpineNode::REC_BIFURCATION_ADJUST_FREQUENCY, false);
    cNode.GetSplitAdjustments(nCount, fScale);
    EXPECT_EQ(1, nCount);
    EXPECT_FLOAT_EQ(1.0f, fScale);
}
} // namespace

namespace
{
using SpineAnswers = spinetest::SpineFixture;

// The offset value is a single one for the node: set through slot 2, it comes back from slots 0, 1
// and 2 and as the mesh ID. Setting it also ends the "generated" state for those slots.
TEST_F(SpineAnswers, TheAlternateOffsetValueIsOneForEverySlotAndNamesTheFrondMesh)
{
    CSpineNode& cNode = AddSpine();
    for (int nSlot : {0, 1, 2})
    {
        EXPECT_TRUE(cNode.IsAltValueGenerated(nSlot)) << nSlot;
    }
    OrlVariant cValue;
    cValue = 12;
    cNode.SetAltOffsetValue(2, cValue);
    for (int nSlot : {0, 1, 2})
    {
        EXPECT_FALSE(cNode.IsAltValueGenerated(nSlot)) << nSlot;
        EXPECT_EQ(12, cNode.GetAltOffsetValue(nSlot)) << nSlot;
    }
    EXPECT_EQ(12, cNode.GetMeshId());
    cValue = 5;
    cNode.SetAltGeneratorValue(1, cValue);
    EXPECT_EQ(5, cNode.GetAltGeneratorValue(1));
    // Generator values, unlike the offset, are held per slot. Slot 0 was not set and answers 0,
    // and so does 7.
    EXPECT_EQ(0, cNode.GetAltGeneratorValue(0));
    EXPECT_EQ(0, cNode.GetAltGeneratorValue(7));
    EXPECT_EQ(CSpineNode::REC_MATERIALS_SYNC_INDEX, cNode.GetMaterialSyncIndex());
    EXPECT_EQ(CSpineNode::REC_WIND_WEIGHT, cNode.GetWindWeightPropertyIndex());
    EXPECT_EQ(5, cNode.GetLodGroup());
}
} // namespace

namespace
{
// Adds a node that is certain to fork, with the settings that could bend, weld or break its spine
// turned off.
class SpineForkExport : public SpineExport
{
protected:
    CSpineNode& ForkedNode()
    {
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_SPINE_PERTURBANCE, false);
        Set(cNode, CSpineNode::REC_SPINE_ALIGNMENT, 0.0f);
        Set(cNode, CSpineNode::REC_WELD_ENABLED, false);
        Set(cNode, CSpineNode::REC_SPINE_BREAK_CHANCE, 0.0f);
        Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 20);
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_LENGTH, 10);
        Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 8);
        // A chance of 1 takes the random draw out of the fork; it then splits half way along.
        Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 1.0f);
        Set(cNode, CSpineNode::REC_BIFURCATION_SPOT, 0.5f);
        Set(cNode, CSpineNode::REC_GEOMETRY_FROND, false);
        Set(cNode, CSpineNode::REC_PHYSICS_BONE_STYLE, 0);
        Set(cNode, CSpineNode::REC_PHYSICS_BONES, 6);
        Set(cNode, CSpineNode::REC_PHYSICS_LENGTH_SCALAR, 1.0f);
        cNode.ComputeSpine();
        cNode.ComputeSkin();
        return cNode;
    }
};

TEST_F(SpineForkExport, ArmsHangFromTheTrunksLastBoneAndChildrenFollowTheirSeedsSide)
{
    CSpineNode& cNode = ForkedNode();
    ASSERT_TRUE(cNode.IsBifurcated());
    CSpineNode& cLeftChild = AddSpine(&cNode);
    CSpineNode& cRightChild = AddSpine(&cNode);
    CSpineNode& cTrunkChild = AddSpine(&cNode);
    // The two children start at the same place beyond the fork, so the seed alone, even for one
    // and odd for the other, sets them apart.
    cLeftChild.m_uiSeedId = 4;
    cRightChild.m_uiSeedId = 5;
    cLeftChild.m_fAbsoluteStartPercent = 0.95f;
    cRightChild.m_fAbsoluteStartPercent = 0.95f;
    // Exactly on the fork, the border case between trunk and arms.
    cTrunkChild.m_fAbsoluteStartPercent = cNode.m_fBifurcationSpot;
    for (CSpineNode* pChild : {&cLeftChild, &cRightChild, &cTrunkChild})
    {
        CSpineNode::SLod& sLod = Fill(*pChild, Straight(3));
        sLod.m_apGeometry[0]->m_vBones.push_back(CBone());
        // A stale bone from an earlier walk: the walk must rebuild or drop it.
        sLod.m_apGeometry[0]->m_vBones.back().m_uiID = 999;
    }
    Walk(cNode);
    const std::vector<CBone>& vTrunk = Part(cNode, 0).m_vBones;
    ASSERT_FALSE(vTrunk.empty());
    for (int nArm : {1, 2})
    {
        const std::vector<CBone>& vArm = Part(cNode, nArm).m_vBones;
        // An arm may end up with no bones, and then has no first bone to check; the trunk must
        // have some.
        if (!vArm.empty())
        {
            EXPECT_EQ(static_cast<std::int32_t>(vTrunk.back().m_uiID), vArm.front().m_nParentID) << nArm;
        }
    }
    // Every child was visited once: none keeps the stale bone.
    for (CSpineNode* pChild : {&cLeftChild, &cRightChild, &cTrunkChild})
    {
        // A list that was emptied passes too: a child may lose its bones, but must not keep the
        // old one.
        for (const CBone& cBone : Part(*pChild, 0).m_vBones)
        {
            EXPECT_NE(999u, cBone.m_uiID);
        }
    }

    // Export: three parts, chunk indices 5 apart, every part's bones registered.
    CTreeGeometry cGeometry(&m_cTree.Model());
    cNode.GatherExportData(cGeometry);
    std::vector<int> vIndices;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        // Keeps the branch chunks of the forked node itself, leaving out other kinds and nodes.
        if (sChunk.m_pNode == &cNode && sChunk.m_eGeometryType == GEOMETRY_BRANCHES)
        {
            vIndices.push_back(sChunk.m_nSubIndex);
        }
    }
    // The sub-index is 5 x part plus the number of the kind. Branches have 0, so part 2 gives 5 x
    // 2 + 0 = 10.
    EXPECT_EQ((std::vector<int>{0, 5, 10}), vIndices);
    std::size_t uiBones = 0;
    for (int nPart : {0, 1, 2})
    {
        uiBones += Part(cNode, nPart).m_vBones.size();
    }
    // The IDs must differ across the three parts as well, or entries would collide and the map
    // would be smaller than the sum.
    EXPECT_EQ(uiBones, cGeometry.m_mapBones.size());

    // The document holds all three parts.
    EXPECT_EQ(3u, Count(Saved(cNode), "<Part "));
}
} // namespace

namespace
{
class SpineResets : public spinetest::SpineFixture
{
protected:
    // Gives a record an edit of the node's own: the value goes into the node's list and the
    // property keeps its index there. The first edit gets 0, the second 1, so removing an entry
    // shifts the indices of those behind it.
    static void Edit(CSpineNode& cNode, int nRecord, float fValue)
    {
        SEdit sEdit;
        sEdit.m_cOffset = fValue;
        cNode.m_vEdits.push_back(sEdit);
        cNode.m_acOffsetProperties[nRecord].SetNodeEditIndex(static_cast<int>(cNode.m_vEdits.size()) - 1);
    }
};

// The resets are called on the parent alone and must reach the child too. They run one after the
// other, so that the first can be shown to leave the lightmap edits in place.
TEST_F(SpineResets, WindAndLightmapResetsDropTheNodesOwnEditsDownTheTree)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode& cChild = AddSpine(&cNode);
    // Taken before any edit, as the value the record must fall back to.
    const float fBase = cNode.RecordFloat(CSpineNode::REC_WIND_WEIGHT);
    for (CSpineNode* pNode : {&cNode, &cChild})
    {
        Edit(*pNode, CSpineNode::REC_WIND_WEIGHT, 0.5f);
        Edit(*pNode, CSpineNode::REC_LIGHTMAP_WEIGHT, 0.25f);
        // If the edit had no effect, the comparison after the reset would prove nothing.
        ASSERT_NE(fBase, pNode->RecordFloat(CSpineNode::REC_WIND_WEIGHT));
    }
    const float fLightmap = cNode.RecordFloat(CSpineNode::REC_LIGHTMAP_WEIGHT);
    cNode.ResetWindWeightOffsetsForNode();
    for (CSpineNode* pNode : {&cNode, &cChild})
    {
        EXPECT_EQ(fBase, pNode->RecordFloat(CSpineNode::REC_WIND_WEIGHT));
        // The lightmap edit lies behind the wind edit in the list, so dropping the wind edit must
        // not leave the lightmap property with a wrong index. Parent and child were given the same
        // 0.25, so one expected value serves both.
        EXPECT_EQ(fLightmap, pNode->RecordFloat(CSpineNode::REC_LIGHTMAP_WEIGHT));
    }
    // Shows that there is still an edit to drop, so the final check does not pass on its own.
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(CSpineNode::REC_LIGHTMAP_WEIGHT));
    cNode.ResetLightmapScalars();
    for (CSpineNode* pNode : {&cNode, &cChild})
    {
        EXPECT_FALSE(pNode->IsPropertyNodeEdited(CSpineNode::REC_LIGHTMAP_WEIGHT));
    }
}
} // namespace
