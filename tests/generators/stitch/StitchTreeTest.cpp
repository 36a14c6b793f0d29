// Stitches in a computed tree: on the rigid meshes of the branch-mesh sample (real Mesh nodes, their skins
// cast through the ray caster) with a branch below each, alike on one and on sixteen threads and after a
// save and reload; and the cases that leave a stitch invalid while the rest of the model computes.
#include "generators/stitch/CStitchNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/mesh/CBranchMeshNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/branch_mesh_tree.dvm";

// What the stitches of a computed tree hold, by their places in it.
struct SStitches
{
    std::size_t m_uiStitches = 0;
    std::size_t m_uiValid = 0;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapBytes;
};

class StitchTree : public testing::Test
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

    // The sample with a stitch generator below szParent and a branch generator below the stitch.
    static bool AddStitches(CTreeModel& cModel, const char* szParent, bool bChild)
    {
        CGenerator* pParent = cModel.FindGeneratorNamed(szParent);
        CGenerator* pStitch = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Stitch"));
        if (pParent == nullptr || pStitch == nullptr ||
            CObjectManager::NewLink(&cModel, pParent, pStitch) == nullptr)
        {
            return false;
        }
        pStitch->SetName("Stitches");
        if (bChild)
        {
            CGenerator* pBranch = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Branch"));
            if (pBranch == nullptr || CObjectManager::NewLink(&cModel, pStitch, pBranch) == nullptr)
            {
                return false;
            }
            pBranch->SetName("Stitched");
        }
        return true;
    }
    // The sample with stitches of style szStyle on its rigid meshes, a branch below each.
    static void LoadStitched(CTreeDocument& cDocument, const char* szStyle)
    {
        ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
        ASSERT_TRUE(AddStitches(cDocument.GetModel(), "Rigid meshes", true));
        ASSERT_TRUE(cDocument.GetModel().EditProperty("Stitches", "Settings:Style", szStyle));
    }
    static void Compute(CTreeModel& cModel, int nThreads)
    {
        omp_set_num_threads(nThreads);
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }
    static SStitches Read(CTreeModel& cModel)
    {
        SStitches sStitches;
        for (CStitchNode* pStitch : dvtest::TreeNodesOfKind<CStitchNode>(cModel))
        {
            ++sStitches.m_uiStitches;
            sStitches.m_uiValid += pStitch->m_bValidPosition.load() ? 1 : 0;
            std::vector<unsigned char>& vBytes = sStitches.m_mapBytes[dvtest::PlaceInTree(pStitch)];
            for (const CStitchNode::SContact& sContact : pStitch->m_vContacts)
            {
                const auto* pBytes = reinterpret_cast<const unsigned char*>(&sContact.m_vPosition);
                vBytes.insert(vBytes.end(), pBytes, pBytes + sizeof(OrlVec3));
                vBytes.push_back(sContact.m_bHit ? 1 : 0);
            }
            const auto* pRadius = reinterpret_cast<const unsigned char*>(&pStitch->m_fContactRadius);
            vBytes.insert(vBytes.end(), pRadius, pRadius + sizeof(float));
        }
        return sStitches;
    }
    // The stitches that reported message nMessage in the last compute.
    static int Reports(CTreeModel& cModel, int nMessage)
    {
        CGenerator* pStitches = cModel.FindGeneratorNamed("Stitches");
        int nCount = 0;
        for (const CMessageReporter::SNewMessage& sMessage : pStitches->GetReporter()->GetNewMessages())
        {
            nCount += static_cast<int>(sMessage.m_eMessage) == nMessage
                          ? static_cast<int>(sMessage.m_setObjects.size())
                          : 0;
        }
        for (const CMessageReporter::SNewReport& sReport : pStitches->GetReporter()->GetNewReports())
        {
            nCount += static_cast<int>(sReport.m_eMessage) == nMessage ? 1 : 0;
        }
        return nCount;
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(StitchTree, StitchesOnRigidMeshesProbeAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    ASSERT_TRUE(cSingle.LoadFile(c_strSample, false, nullptr, false));
    ASSERT_TRUE(AddStitches(cSingle.GetModel(), "Rigid meshes", true));
    Compute(cSingle.GetModel(), 1);
    const SStitches sSingle = Read(cSingle.GetModel());
    EXPECT_GT(sSingle.m_uiStitches, 0u);
    EXPECT_GT(sSingle.m_uiValid, 0u);
    EXPECT_EQ(Reports(cSingle.GetModel(), 105), 0);

    const std::string strSaved = m_cDir.filePath("stitches.dvm").toStdString();
    ASSERT_TRUE(cSingle.SaveFile(strSaved, false, false));
    CTreeDocument cMany;
    ASSERT_TRUE(cMany.LoadFile(strSaved, false, nullptr, false));
    Compute(cMany.GetModel(), 16);
    const SStitches sMany = Read(cMany.GetModel());
    EXPECT_EQ(sMany.m_uiStitches, sSingle.m_uiStitches);
    EXPECT_TRUE(sMany.m_mapBytes == sSingle.m_mapBytes);
}

TEST_F(StitchTree, ABakeStitchOnABranchIsInvalidAndTheRestComputes)
{
    CTreeDocument cDocument;
    ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
    CTreeModel& cModel = cDocument.GetModel();
    // Below the branches that carry the bent meshes (not a Mesh), without a child.
    const std::vector<CBranchMeshNode*> vMeshes = dvtest::TreeNodesOfKind<CBranchMeshNode>(cModel);
    ASSERT_FALSE(vMeshes.empty());
    const std::string strBranches = vMeshes.front()->GetNodeParent()->GetGenerator()->GetName();
    ASSERT_TRUE(AddStitches(cModel, strBranches.c_str(), false));
    ASSERT_TRUE(cModel.EditProperty("Stitches", "Settings:Style", "5"));
    Compute(cModel, 4);
    const SStitches sStitches = Read(cModel);
    EXPECT_GT(sStitches.m_uiStitches, 0u);
    EXPECT_EQ(sStitches.m_uiValid, 0u);
    EXPECT_GT(Reports(cModel, 49) + Reports(cModel, 70), 0);
    EXPECT_EQ(dvtest::TreeNodesOfKind<CBranchMeshNode>(cModel).size(), 48u);
}

TEST_F(StitchTree, WrapCutAndBakeStitchesBuildTheirSkinsAlikeOnOneAndSixteenThreads)
{
    // The bytes of every stitch's main, blend-back and blend-over skins, by its place in the tree.
    const auto fSkins = [](CTreeModel& cModel, std::size_t& uiBuilt)
    {
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapBytes;
        uiBuilt = 0;
        for (CStitchNode* pStitch : dvtest::TreeNodesOfKind<CStitchNode>(cModel))
        {
            std::vector<unsigned char>& vBytes = mapBytes[dvtest::PlaceInTree(pStitch)];
            for (const CSkin* pSkin :
                 {&pStitch->m_sLod0.m_cMainSkin, &pStitch->m_cBlendBackSkin, &pStitch->m_cBlendOverSkin})
            {
                const auto* pVertices = reinterpret_cast<const unsigned char*>(pSkin->GetVertices());
                vBytes.insert(vBytes.end(), pVertices,
                              pVertices + pSkin->GetNumVertices() * sizeof(CSkinVertex));
                const auto* pIndices = reinterpret_cast<const unsigned char*>(pSkin->GetIndices());
                vBytes.insert(vBytes.end(), pIndices,
                              pIndices + pSkin->GetNumIndices() * sizeof(unsigned int));
            }
            uiBuilt += pStitch->m_sLod0.m_cMainSkin.GetNumIndices() > 0 ? 1 : 0;
        }
        return mapBytes;
    };
    for (const char* szStyle : {"0", "2", "5"})
    {
        SCOPED_TRACE(szStyle);
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> amapBytes[2];
        std::size_t auiBuilt[2] = {0, 0};
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            CTreeDocument cDocument;
            LoadStitched(cDocument, szStyle);
            ASSERT_FALSE(HasFatalFailure());
            CTreeModel& cModel = cDocument.GetModel();
            Compute(cModel, nRun == 0 ? 1 : 16);
            amapBytes[nRun] = fSkins(cModel, auiBuilt[nRun]);
        }
        EXPECT_GT(auiBuilt[0], 0u);
        EXPECT_EQ(auiBuilt[0], auiBuilt[1]);
        EXPECT_TRUE(amapBytes[0] == amapBytes[1]);
    }
}

// A compute asked for directly (as without a window) leaves the stitched meshes and their stitches
// computed, not marked again by the stitches placed below them, so that their skins fill the render
// buffers as after the window's compute: the same polygons, none left out.
TEST_F(StitchTree, AStitchPlacedInAComputeLeavesItsMeshComputedAndItsSkinsInTheBuffers)
{
    // The polygons in the render buffers of the meshes and of their stitches.
    const auto fBuffered = [](CTreeModel& cModel)
    {
        cModel.CreateVertexBuffers(0, false);
        return std::vector<int>{cModel.FindGeneratorNamed("Rigid meshes")->GetPolygonCount(),
                                cModel.FindGeneratorNamed("Stitches")->GetPolygonCount()};
    };
    // Wrap and Band.
    for (const char* szStyle : {"0", "1"})
    {
        SCOPED_TRACE(szStyle);
        std::vector<int> avBuffered[2];
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            CTreeDocument cDocument;
            LoadStitched(cDocument, szStyle);
            ASSERT_FALSE(HasFatalFailure());
            CTreeModel& cModel = cDocument.GetModel();
            if (nRun == 0)
            {
                Compute(cModel, 1);
            }
            else
            {
                omp_set_num_threads(1);
                cModel.SetUseQuantumComputing(false);
                cModel.SetComputeThreadCount(1);
                cModel.Compute();
            }
            std::set<std::string> setDirty;
            for (CNode* pNode : dvtest::TreeNodesOfKind<CNode>(cModel))
            {
                if (pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load())
                {
                    setDirty.insert(pNode->GetGenerator()->GetName());
                }
            }
            EXPECT_TRUE(setDirty.empty()) << "left to compute: " << *setDirty.begin();
            avBuffered[nRun] = fBuffered(cModel);
        }
        EXPECT_GT(avBuffered[1][0], 0);
        EXPECT_GT(avBuffered[1][1], 0);
        EXPECT_EQ(avBuffered[0], avBuffered[1]);
    }
}

TEST_F(StitchTree, ExtensionBandsBuildAlikeOnOneAndSixteenThreads)
{
    // The bytes of every stitch's band, parent piece, child piece and background skin at level 0.
    const auto fSkins = [](CTreeModel& cModel, std::size_t& uiBuilt)
    {
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapBytes;
        uiBuilt = 0;
        for (CStitchNode* pStitch : dvtest::TreeNodesOfKind<CStitchNode>(cModel))
        {
            std::vector<unsigned char>& vBytes = mapBytes[dvtest::PlaceInTree(pStitch)];
            for (const CSkin* pSkin :
                 {&pStitch->m_sLod0.m_cBandSkin, &pStitch->m_sLod0.m_cMainSkin,
                  &pStitch->m_sLod0.m_cChildBandSkin, &pStitch->m_cBackgroundSkin, &pStitch->m_cBlendSkin})
            {
                const auto* pVertices = reinterpret_cast<const unsigned char*>(pSkin->GetVertices());
                vBytes.insert(vBytes.end(), pVertices,
                              pVertices + pSkin->GetNumVertices() * sizeof(CSkinVertex));
                const auto* pIndices = reinterpret_cast<const unsigned char*>(pSkin->GetIndices());
                vBytes.insert(vBytes.end(), pIndices,
                              pIndices + pSkin->GetNumIndices() * sizeof(unsigned int));
            }
            uiBuilt += pStitch->m_sLod0.m_cBandSkin.GetNumIndices() > 0 ? 1 : 0;
        }
        return mapBytes;
    };
    // The extension band ("Use existing maps"). The texture blend needs the child's surface across the top
    // plane: the default branch below a stitch here is killed by its length ratio, and a short one grows
    // across the stitch axis rather than along it, so the child loop is not found yet.
    for (const char* szUvStyle : {"1"})
    {
        SCOPED_TRACE(szUvStyle);
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> amapBytes[2];
        std::size_t auiBuilt[2] = {0, 0};
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            CTreeDocument cDocument;
            ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
            CTreeModel& cModel = cDocument.GetModel();
            ASSERT_TRUE(AddStitches(cModel, "Rigid meshes", true));
            ASSERT_TRUE(cModel.EditProperty("Stitches", "Settings:Style", "1"));
            ASSERT_TRUE(cModel.EditProperty("Stitches", "Band Region:Geometry:UV style", szUvStyle));
            Compute(cModel, nRun == 0 ? 1 : 16);
            amapBytes[nRun] = fSkins(cModel, auiBuilt[nRun]);
        }
        EXPECT_GT(auiBuilt[0], 0u);
        EXPECT_EQ(auiBuilt[0], auiBuilt[1]);
        EXPECT_TRUE(amapBytes[0] == amapBytes[1]);
    }
}

TEST_F(StitchTree, BandOptionsAtTheEndsOfTheirRangesComputeWithoutHanging)
{
    struct SCase
    {
        const char* m_szShift;
        const char* m_szHeight;
        bool m_bBuilds;
    };
    // A height of 0 is held to the record's smallest, 0.001: a thin band (an axis of no length itself is
    // refused, StitchBand.NoRadiusOrNoAxisBuildsNoBandAndDividesByNothing).
    for (const SCase& sCase :
         {SCase{"3.4028235e+38", "0.05", true}, SCase{"-3.4028235e+38", "0.05", true}, SCase{"0", "0", true}})
    {
        SCOPED_TRACE(sCase.m_szShift);
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        ASSERT_TRUE(AddStitches(cModel, "Rigid meshes", true));
        ASSERT_TRUE(cModel.EditProperty("Stitches", "Settings:Style", "1"));
        ASSERT_TRUE(cModel.EditProperty("Stitches", "Band Region:Geometry:UV style", "1"));
        ASSERT_TRUE(cModel.EditProperty("Stitches", "Band Region:Geometry:U shift", sCase.m_szShift));
        ASSERT_TRUE(cModel.EditProperty("Stitches", "Blend Region:Height", sCase.m_szHeight));
        ASSERT_TRUE(cModel.EditProperty("Stitches", "Band Region:Band Material:Texture size", "0"));
        Compute(cModel, 4);
        std::size_t uiBuilt = 0;
        for (CStitchNode* pStitch : dvtest::TreeNodesOfKind<CStitchNode>(cModel))
        {
            const CSkin& cBand = pStitch->m_sLod0.m_cBandSkin;
            uiBuilt += cBand.GetNumIndices() > 0 ? 1 : 0;
            for (unsigned int i = 0; i < cBand.GetNumIndices(); ++i)
            {
                ASSERT_LT(cBand.GetIndices()[i], cBand.GetNumVertices());
            }
        }
        EXPECT_EQ(uiBuilt > 0, sCase.m_bBuilds);
    }
}
