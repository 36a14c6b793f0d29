// The decal sample (data/samples/decal_tree.dvm): decals on the trunk and sunk mesh details on the
// branches lie on their parents' surfaces, alike on any thread count and after a save and reload, and
// hostile values and choices compute without harm.
#include "generators/card/CDecalNode.h"
#include "generators/leaf/CMeshDetailNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/SMeshInfo.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CRayCast.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The build passes in the data directory, so the sample is found whatever directory the test runs
// from.
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/decal_tree.dvm";

// What one computed model amounts to, in a form that can be compared between documents: counts,
// the worst lift and the raw bytes of the skins.
struct SSurfaceTree
{
    // Every decal in the tree is counted here, placed or not; comparing with the count of those on
    // their surface shows how many failed.
    std::size_t m_uiDecals = 0;
    std::size_t m_uiDetails = 0;
    // Nodes that lie on their surface with a skin.
    std::size_t m_uiDecalsOn = 0;
    std::size_t m_uiDetailsOn = 0;
    // The largest distance of a decal vertex from its parent's surface, over the decal's size.
    float m_fWorstLift = 0.0f;
    // The key is the node's place in the tree and not its address, so maps taken from separate
    // documents can be compared. Equality is byte for byte, with no tolerance.
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

// Tests load a document through Compute, which ends in Measure; after an edit they call Recompute
// and Measure themselves.
class DecalTree : public testing::Test
{
protected:
    // The modes and kinds are registered once for the whole suite, before the first document is
    // loaded and has to create its generators.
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
    // The OpenMP thread count set by Compute would outlast the test, so the earlier one is put
    // back.
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // The flag is required by the call but not used: the tests judge the computed skins.
    static void Recompute(CTreeModel& cModel)
    {
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }

    // The caller owns the document, so its model can still be edited, exported or saved after the
    // measuring.
    SSurfaceTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        // The count goes both to OpenMP and to the model, so the run really differs between the
        // calls with 1, 4 and 16.
        cModel.SetComputeThreadCount(nThreads);
        Recompute(cModel);
        return Measure(cModel);
    }

    static SSurfaceTree Measure(CTreeModel& cModel)
    {
        SSurfaceTree sTree;
        for (CDecalNode* pDecal : dvtest::TreeNodesOfKind<CDecalNode>(cModel))
        {
            ++sTree.m_uiDecals;
            CSkin& cSkin = pDecal->GetLod(0)->m_cSkin;
            // The bytes are stored before the check for a valid position, so decals that failed
            // take part in the comparison too.
            dvtest::AppendSkinBytes(&cSkin, sTree.m_mapSkins[dvtest::PlaceInTree(pDecal)]);
            if (!pDecal->m_bValidPosition.load() || cSkin.GetNumVertices() == 0)
            {
                continue;
            }
            ++sTree.m_uiDecalsOn;
            // Each vertex's distance from the trunk's skin.
            CNode* pParent = pDecal->GetNodeParent();
            CRayCast cCaster;
            // The distance is measured against the parent's finished skin, independently of the
            // projection that placed the decal. Start and End form a pair for each decal.
            cCaster.Start(pParent->GetEditSkin(0, 0));
            for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
            {
                OrlVec3 vecClosest;
                float fDistance = 0.0f;
                // A negative result means that no closest point was found; such a vertex leaves
                // the worst lift as it is.
                if (cCaster.ClosestPoint(cSkin.GetVertices()[i].m_vecPosition, vecClosest, fDistance) >= 0)
                {
                    // Dividing by the size makes decals of different sizes comparable: a lift of
                    // 0.01 × size always counts as 0.01.
                    sTree.m_fWorstLift = std::max(sTree.m_fWorstLift, fDistance / pDecal->GetSize());
                }
            }
            cCaster.End();
        }
        for (CMeshDetailNode* pDetail : dvtest::TreeNodesOfKind<CMeshDetailNode>(cModel))
        {
            ++sTree.m_uiDetails;
            const CMeshDetailNode::SLod& sLod = *pDetail->GetLod(0);
            // The main skin and the strip go into one entry, always in this order, so a difference
            // in either makes the maps unequal.
            std::vector<unsigned char>& vBytes = sTree.m_mapSkins[dvtest::PlaceInTree(pDetail)];
            dvtest::AppendSkinBytes(&sLod.m_cSkin, vBytes);
            dvtest::AppendSkinBytes(&sLod.m_cStripSkin, vBytes);
            sTree.m_uiDetailsOn +=
                pDetail->m_bValidPosition.load() && sLod.m_cSkin.GetNumVertices() > 0 ? 1 : 0;
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    // Read when the fixture is built, before any Compute changes the setting.
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

// The result of a single thread is the reference for both others: 16 threads on the same file,
// then 4 threads on the file saved from the 16-thread document.
TEST_F(DecalTree, TheSampleLiesOnItsSurfacesAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SSurfaceTree sSingle = Compute(cSingle, c_strSample, 1);
    // Ten decals on the trunk, each lifted 0.01 of its size off the bark; four knobs on each branch.
    EXPECT_EQ(sSingle.m_uiDecals, 10u);
    EXPECT_EQ(sSingle.m_uiDecalsOn, 10u);
    // The bound is twice the expected 0.01, which leaves room for the bark's curve but not for a
    // decal floating or sunk.
    EXPECT_LT(sSingle.m_fWorstLift, 0.02f);
    EXPECT_EQ(sSingle.m_uiDetails, 32u);
    EXPECT_EQ(sSingle.m_uiDetailsOn, 32u);

    CTreeDocument cMany;
    const SSurfaceTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    // The export takes every decal and every knob's main skin as a branch chunk, never a strip.
    CTreeGeometry cGeometry(&cSingle.GetModel());
    // The gathered chunks point into the model of the first document, which therefore has to stay
    // alive while they are read.
    cSingle.GetModel().GatherExportData(cGeometry);
    std::size_t uiDecalChunks = 0;
    std::size_t uiKnobChunks = 0;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (auto* pDetail = dynamic_cast<CMeshDetailNode*>(sChunk.m_pNode))
        {
            ++uiKnobChunks;
            // Comparing addresses tells the main skin from the strip, which belongs to the same
            // node.
            EXPECT_EQ(sChunk.m_pSkin, &pDetail->GetLod(0)->m_cSkin);
            // The strip must hold indices, or its absence from the export would prove nothing.
            EXPECT_GT(pDetail->GetLod(0)->m_cStripSkin.GetNumIndices(), 0u);
        }
        uiDecalChunks += dynamic_cast<CDecalNode*>(sChunk.m_pNode) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(uiDecalChunks, 10u);
    EXPECT_EQ(uiKnobChunks, 32u);

    const std::string strSaved = m_cDir.filePath("decals.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SSurfaceTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_mapSkins == sLoaded.m_mapSkins);
}

// The values go far outside what the properties offer, such as choice 77 for failures that has
// only "Keep" and "Discard". The computation has to finish with every node still present, wherever
// it ends up.
TEST_F(DecalTree, HostileValuesAndChoicesComputeWithoutHarm)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    // Each entry names a generator and then its edits, a property path with the value as text, as
    // the model's edit call takes them.
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>> vEdits = {
        {"Decals",
         {{"Decal:Failures", "77"},
          {"Mesh:Mesh LOD offset", "2000000000"},
          {"Mesh:Scale:Absolute", "1e30"},
          {"Decal:Height:Amount", "1e30"},
          {"Decal:Orientation", "-1e30"},
          {"Mesh:Material:0:Material", "987654"}}},
        {"Knobs",
         {{"Placement:Attach:Style", "-77"},
          {"Placement:Attach:Edges source", "9"},
          {"Blend:Vertex:Style", "5"},
          {"Blend:Vertex:Distance", "1e30"},
          {"Placement:Attach:Offset", "-1e30"},
          {"Mesh:Mesh LOD offset", "-2000000000"}}},
    };
    for (const auto& sGenerator : vEdits)
    {
        for (const auto& sEdit : sGenerator.second)
        {
            cModel.EditProperty(sGenerator.first, sEdit.first, sEdit.second);
        }
    }
    // One pass follows after all the edits, so the extreme values act together and not one by one.
    Recompute(cModel);
    // Measuring also walks the skins and casts against the parents, so the damaged results are
    // read as well as built.
    const SSurfaceTree sTree = Measure(cModel);
    EXPECT_EQ(sTree.m_uiDecals, 10u);
    EXPECT_EQ(sTree.m_uiDetails, 32u);
    // Every style of the knobs in turn, the wrap among them.
    for (const char* szStyle : {"0", "1", "2", "3"})
    {
        cModel.EditProperty("Knobs", "Placement:Attach:Style", szStyle);
        // The offset and the distance return to ordinary values, so that each style really works
        // on the knobs; the other hostile edits stay in force.
        cModel.EditProperty("Knobs", "Placement:Attach:Offset", "0");
        cModel.EditProperty("Knobs", "Blend:Vertex:Distance", "0.5");
        Recompute(cModel);
        EXPECT_EQ(Measure(cModel).m_uiDetails, 32u) << szStyle;
    }
}

// The decals' embedded mesh with a vertex far out (1e30), not a number or infinite: the document loads
// (what is no number reads as 0) and computes, every decal is there, and no ray of a vertex so far out
// reaches the ray library, which would end the program.
TEST_F(DecalTree, ADecalMeshWithAHugeOrBrokenVertexLoadsAndComputes)
{
    OrlMasterXMLInterface cSample;
    ASSERT_TRUE(cSample.LoadDataFromFile(c_strSample));
    // The sample is written out again by the same library, and all cutting and joining below is
    // done on this text.
    const std::string strText = cSample.SaveDataToString();
    const std::size_t uiMesh = strText.find("<Mesh ID=\"1\" Name=\"Bark patch\">");
    ASSERT_NE(uiMesh, std::string::npos);
    // The search starts at the mesh, so the vertices of another mesh cannot be taken by mistake.
    // The 10 is the length of the opening tag, which leaves uiStart at the first encoded
    // character.
    const std::size_t uiStart = strText.find("<Vertices>", uiMesh) + 10;
    const std::size_t uiEnd = strText.find("</Vertices>", uiStart);
    ASSERT_NE(uiEnd, std::string::npos);
    std::vector<SMeshAssetVertex> vVertices(25);
    const auto uiBytes = static_cast<unsigned>(vVertices.size() * sizeof(SMeshAssetVertex));
    // The buffer for 25 vertices has to match the encoded block exactly; a sample with another
    // number of vertices stops the test here.
    ASSERT_TRUE(OrlXMLInterface::Base64DecodeExact(strText.substr(uiStart, uiEnd - uiStart),
                                                   reinterpret_cast<char*>(vVertices.data()), uiBytes));
    for (const float fValue :
         {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(fValue);
        // Each round damages a fresh copy, so one value never mixes with the one before.
        std::vector<SMeshAssetVertex> vDamaged = vVertices;
        // Two vertices are hit in different coordinates: index 12, the middle of the 25, in y, and
        // index 24, the last, in x.
        vDamaged[12].m_vecPosition.y = fValue;
        vDamaged[24].m_vecPosition.x = fValue;
        std::string strVertices;
        OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(vDamaged.data()), uiBytes, strVertices);
        const std::string strPath = m_cDir.filePath("damaged.dvm").toStdString();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded. Each round overwrites the file of the last.
        std::ofstream(strPath, std::ios::binary)
            << strText.substr(0, uiStart) << strVertices << strText.substr(uiEnd);
        CTreeDocument cDocument;
        const SSurfaceTree sTree = Compute(cDocument, strPath, 4);
        // Only the number of decals is held, not that they lie on the trunk, since a broken vertex
        // may cost a decal its place.
        EXPECT_EQ(sTree.m_uiDecals, 10u);
    }
}
