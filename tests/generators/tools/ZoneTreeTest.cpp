// The zone sample (data/samples/zone_tree.dvm): trunks grow from a ground mesh where its image mask lets
// them, alike on any thread count and after a save and reload; the ground is exported as a mesh chunk; a
// damaged ground, mask or level count places nothing or falls back without harm.
#include "generators/tools/CZoneNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include "tests/generators/tools/SamePoints.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/zone_tree.dvm";

// What Measure reads off a computed model, so that two runs can be compared by value after their
// documents differ in thread count or origin.
struct SZoneTree
{
    std::size_t m_uiZones = 0;
    std::size_t m_uiGroundTriangles = 0;
    std::size_t m_uiTrunks = 0;
    // Trunks whose start lies on the mask's ring (texture-coordinate distance 0.15 .. 0.35 from the middle).
    std::size_t m_uiTrunksOnRing = 0;
    // Kept in the order in which the tree walk meets the trunks.
    std::vector<OrlVec3> m_vTrunkStarts;
    // Raw skin bytes keyed by the node's place in the tree. Two documents hold different node
    // objects, so a pointer could not serve as the key for matching their skins.
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

class ZoneTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    // The application object is shared by the tests, so what an earlier test left there is cleared
    // first; the property factory is set after Clear.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    // The OpenMP thread count outlives the fixture, so it is put back; otherwise the 1, 16 or 4 of
    // one test would carry over into the next.
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    static void Recompute(CTreeModel& cModel)
    {
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }

    // Loads, computes and measures in one go. The load is checked with EXPECT because ASSERT
    // returns without a value and cannot stand in a function that returns one. The document stays
    // with the caller, who can go on using the computed model.
    SZoneTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        Recompute(cModel);
        return Measure(cModel);
    }

    static SZoneTree Measure(CTreeModel& cModel)
    {
        SZoneTree sTree;
        for (CZoneNode* pZone : dvtest::TreeNodesOfKind<CZoneNode>(cModel))
        {
            ++sTree.m_uiZones;
            // A zone in disk mode, or one without a skin, still counts as a zone but adds neither
            // triangles nor an entry to the skin map.
            if (pZone->IsMeshMode() && !pZone->m_vSkins.empty())
            {
                sTree.m_uiGroundTriangles += pZone->m_vSkins[0].GetNumTriangles();
                dvtest::AppendSkinBytes(&pZone->m_vSkins[0], sTree.m_mapSkins[dvtest::PlaceInTree(pZone)]);
            }
        }
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
        {
            CNode* pParent = pBranch->GetNodeParent();
            // A trunk here is a branch that sits directly on a zone and found a valid position.
            // Branches growing on other branches are skipped, and the null test must come first
            // because the parent is used right after it.
            if (pParent == nullptr || !pParent->IsZoneNode() || !pBranch->m_bValidPosition.load())
            {
                continue;
            }
            ++sTree.m_uiTrunks;
            const OrlVec3 P = pBranch->GetStartPosition();
            sTree.m_vTrunkStarts.push_back(P);
            // The ground spans -4 .. 4 with texture coordinates 0 .. 1.
            const float u = (P.x + 4.0f) / 8.0f - 0.5f;
            // For example, a trunk at (2, 0) gives u = 6 / 8 - 0.5 = 0.25 and v = 0, so r = 0.25,
            // the middle of the ring.
            const float v = (P.y + 4.0f) / 8.0f - 0.5f;
            const float r = std::sqrt(u * u + v * v);
            // The band is 0.02 wider on both sides than the ring itself, which leaves room for
            // trunks right at its edge.
            sTree.m_uiTrunksOnRing += r > 0.13f && r < 0.37f ? 1 : 0;
        }
        return sTree;
    }

    QTemporaryDir m_cDir;
    // Read while the fixture is constructed, before a test body changes the count, so TearDown has
    // the original value.
    const int m_nThreads = omp_get_max_threads();
};

} // namespace

TEST_F(ZoneTree, TrunksGrowOnTheMasksRingAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SZoneTree sSingle = Compute(cSingle, c_strSample, 1);
    EXPECT_EQ(sSingle.m_uiZones, 1u);
    EXPECT_EQ(sSingle.m_uiGroundTriangles, 512u);
    EXPECT_EQ(sSingle.m_uiTrunks, 5u);
    // Compared with the trunk count rather than a number: not one trunk may stand off the ring.
    EXPECT_EQ(sSingle.m_uiTrunksOnRing, sSingle.m_uiTrunks);

    CTreeDocument cMany;
    const SZoneTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTrunkStarts, sMany.m_vTrunkStarts));
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    // The included ground is one mesh chunk with faces.
    CTreeGeometry cGeometry(&cSingle.GetModel());
    // Uses the model still held by cSingle, as the single-thread run left it.
    cSingle.GetModel().GatherExportData(cGeometry);
    std::size_t uiGroundChunks = 0;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (dynamic_cast<CZoneNode*>(sChunk.m_pNode) != nullptr)
        {
            ++uiGroundChunks;
            EXPECT_EQ(sChunk.m_eGeometryType, GEOMETRY_MESHES);
            EXPECT_GT(sChunk.m_pSkin->GetNumIndices(), 0u);
        }
    }
    EXPECT_EQ(uiGroundChunks, 1u);

    const std::string strSaved = m_cDir.filePath("zones.dvm").toStdString();
    // Stops the test on failure, since the reload below needs the file. The 16-thread document is
    // saved, reloaded on 4 threads and held against the single-thread run.
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SZoneTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTrunkStarts, sLoaded.m_vTrunkStarts));
}

TEST_F(ZoneTree, AMissingGroundOrMaskPlacesNothingAndHostileValuesDoNoHarm)
{
    CTreeDocument cDocument;
    // Only the computed document matters here, not the measurement. The steps below all work on
    // it, and each one inherits the edits of those before.
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    // An empty mask image rejects every spot: no trunk.
    for (CAssets::SMask& sMask : cModel.GetAssets()->Masks())
    {
        // Image and dimensions go together, so that the size does not promise pixels that no
        // longer exist.
        sMask.m_pImage.reset();
        sMask.m_nImageWidth = 0;
        sMask.m_nImageHeight = 0;
    }
    // The masks were changed directly in the assets, so the model is told before it computes
    // again.
    cModel.MaskAssetsChanged(true, false, false);
    Recompute(cModel);
    EXPECT_EQ(Measure(cModel).m_uiTrunks, 0u);

    // A ground that names no mesh places nothing either; hostile values compute.
    for (const auto& sEdit :
         std::vector<std::pair<const char*, const char*>>{{"Meshes:Meshes:0:Geometry", "987654"},
                                                          {"Meshes:Growth:Iteration scale", "1e30"},
                                                          {"Placement:Radius", "-1e30"},
                                                          {"Meshes:Level of detail", "-5"},
                                                          {"Placement:Angle", "1e30"}})
    {
        // The five edits pile up and are computed together in one pass below.
        cModel.EditProperty("Ground", sEdit.first, sEdit.second);
    }
    Recompute(cModel);
    const SZoneTree sTree = Measure(cModel);
    EXPECT_EQ(sTree.m_uiZones, 1u);
    EXPECT_EQ(sTree.m_uiTrunks, 0u);
    // Back on the disk, the trunks grow again (the mask is not asked on a disk).
    cModel.EditProperty("Ground", "Meshes:Enable", "false");
    // Radius and angle still hold the extreme values from above and must be reset for the disk;
    // the level of detail and iteration scale keep theirs.
    cModel.EditProperty("Ground", "Placement:Radius", "2");
    cModel.EditProperty("Ground", "Placement:Angle", "0");
    Recompute(cModel);
    // The mask images are still empty at this point, so these five trunks show that the disk grows
    // them without a mask.
    EXPECT_EQ(Measure(cModel).m_uiTrunks, 5u);
}
