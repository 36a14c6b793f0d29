// The frond's ribbed skin: its columns and their bounds, the grid's triangles and quads on one and two
// sides, the flip, the wind extras by mode, texture coordinates and colours, the vertex budget, and a
// branch tree with fronds that computes alike on any thread count, whole or sliced, and after a save and
// reload.
#include "generators/card/CFrondNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CVertexEditor.h"

#include "tests/generators/card/FrondNodeFixture.h"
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
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

class FrondSkin : public CFrondFixture
{
protected:
    // A frond of n rows whose columns come from the absolute count alone.
    CFrondNode& Narrow(std::size_t n, int nAbsolute)
    {
        CFrondNode& cFrond = AddFrond(n);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, nAbsolute);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_RELATIVE, 0.0f);
        Set(cFrond, F::REC_SEGMENTS_ACCURACY, 4);
        Set(cFrond, F::REC_MATERIAL_FLIP, false);
        return cFrond;
    }
    static std::vector<unsigned int> Indices(const CSkin& cSkin)
    {
        return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    }
};

TEST_F(FrondSkin, NoSegmentsStillGiveTwoColumns)
{
    CFrondNode& cFrond = Narrow(3, 0);
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_EQ(cFrond.ColumnCount(0.0f), 2u);
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 2u * 3u);
    // A level-of-detail curve that scales the columns to nothing keeps two.
    Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, 9);
    EXPECT_EQ(cFrond.ColumnCount(0.0f), 10u);
    Curve(F::REC_LOD_MESH).SelectPreset(OrlBezierSpline::PRESET_MIN);
    EXPECT_EQ(cFrond.ColumnCount(0.0f), 2u);
}

// Two rows and two columns: one cell.
TEST_F(FrondSkin, OneCellGivesTwoTrianglesAndOneQuadPerSide)
{
    struct SCase
    {
        bool m_bTwoSided;
        bool m_bQuads;
        unsigned int m_uiVertices;
        unsigned int m_uiIndices;
        unsigned int m_uiQuadIndices;
    };
    const SCase asCases[] = {
        {false, false, 4, 6, 0}, {true, false, 8, 12, 0}, {false, true, 4, 6, 4}, {true, true, 8, 12, 8}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_bTwoSided * 2 + sCase.m_bQuads);
        Model().SetUseQuadsOnFrondsAndMeshes(sCase.m_bQuads);
        CFrondNode& cFrond = Narrow(2, 0);
        Set(cFrond, F::REC_MATERIAL_TWO_SIDED, sCase.m_bTwoSided);
        ASSERT_TRUE(Compute(cFrond));
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_EQ(cSkin.GetNumIndices(), sCase.m_uiIndices);
        EXPECT_EQ(cSkin.GetNumQuadIndices(), sCase.m_uiQuadIndices);
        if (sCase.m_bTwoSided)
        {
            // The back copy: same positions, normal and tangent turned round, the other winding.
            const CSkinVertex& cFront = cSkin.GetVertices()[1];
            const CSkinVertex& cBack = cSkin.GetVertices()[5];
            EXPECT_TRUE(cFront.m_vecPosition == cBack.m_vecPosition);
            EXPECT_NEAR(cFront.m_vecNormal.Dot(cBack.m_vecNormal), -1.0f, c_fTolerance);
            EXPECT_NEAR(cFront.m_vecTangent.Dot(cBack.m_vecTangent), -1.0f, c_fTolerance);
            EXPECT_EQ(Indices(cSkin), (std::vector<unsigned int>{2, 0, 1, 3, 2, 1, 6, 5, 4, 7, 5, 6}));
        }
        else
        {
            EXPECT_EQ(Indices(cSkin), (std::vector<unsigned int>{2, 0, 1, 3, 2, 1}));
        }
    }
    Model().SetUseQuadsOnFrondsAndMeshes(false);
}

TEST_F(FrondSkin, AFlippedFrondStartsAtTheSecondRibsTipAndWindsTheOtherWay)
{
    CFrondNode& cFrond = Narrow(2, 0);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_FALSE(cFrond.m_bFlipped);
    const OrlVec3 vecPlainTangent = cFrond.m_sLod0.m_cSkin.GetVertices()[0].m_vecTangent;
    cFrond.m_bFlipped = true;
    cFrond.ComputeFrondSkin(cFrond.m_sLod0, 0, 0.0f);
    const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
    const CSkinVertex& cFirst = cSkin.GetVertices()[0];
    EXPECT_TRUE(cFirst.m_vecPosition == cFrond.m_vSuperVertices[0].m_vRib0.back().m_vPosition);
    EXPECT_EQ(cFirst.m_fU, 0.0f);
    EXPECT_EQ(cSkin.GetVertices()[1].m_fU, 1.0f);
    // Column 0 now lies on the other rib; its tangent still points toward growing u, which runs the other
    // way across the frond.
    EXPECT_NEAR(cFirst.m_vecTangent.Dot(vecPlainTangent), -1.0f, c_fTolerance);
    EXPECT_EQ(Indices(cSkin), (std::vector<unsigned int>{2, 1, 0, 3, 1, 2}));
}

TEST_F(FrondSkin, TextureCoordinatesRunOverTheColumnsAndRows)
{
    CFrondNode& cFrond = Narrow(3, 2);
    ASSERT_TRUE(Compute(cFrond));
    const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
    ASSERT_EQ(cSkin.GetNumVertices(), 9u);
    EXPECT_EQ(cSkin.GetVertices()[4].m_fU, 0.5f);
    EXPECT_EQ(cSkin.GetVertices()[4].m_fV, 0.5f);
    EXPECT_EQ(cSkin.GetVertices()[8].m_fV, 1.0f);
    // The middle column is the spine: the row's position, the anchor of every vertex of the row.
    EXPECT_TRUE(cSkin.GetVertices()[4].m_vecPosition == cFrond.m_vSuperVertices[1].m_vPosition);
    EXPECT_TRUE(cSkin.GetVertices()[3].m_vecAnchor == cFrond.m_vSuperVertices[1].m_vPosition);
    EXPECT_EQ(cSkin.GetExtras()[4].m_afInterpolatedValues[0], 0.5f);
    EXPECT_EQ(cSkin.GetExtras()[4].m_afGeneratorValues[2], 0.5f);
    EXPECT_TRUE(cFrond.m_bHasSkin.load());
    EXPECT_FALSE(cFrond.m_bHasBackSkin);
}

// The wind record of the mode: weight, cross and boost.
TEST_F(FrondSkin, WindExtrasComeFromTheRecordsOfTheWindMode)
{
    struct SCase
    {
        int m_nMode;
        float m_fWeight;
    };
    const SCase asCases[] = {{9, 0.5f}, {7, 2.0f}, {3, 3.0f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMode);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        CFrondNode& cFrond = Narrow(2, 0);
        Set(cFrond, F::REC_WIND_AMOUNT, 0.5f);
        Set(cFrond, F::REC_VFX_WEIGHT, 2.0f);
        Set(cFrond, F::REC_LEGACY_WEIGHT, 3.0f);
        Curve(F::REC_WIND_BOOST).SelectPreset(OrlBezierSpline::PRESET_MAX);
        ASSERT_TRUE(Compute(cFrond));
        const CSkinVertex& cTip = cFrond.m_sLod0.m_cSkin.GetVertices()[0];
        EXPECT_NEAR(cTip.m_fWindExtraZ, sCase.m_fWeight, c_fTolerance);
        // Column 0 is a tip: the cross curve (linear) gives 1; the boost (Max only for the general one).
        const float fBoost = sCase.m_nMode == 9 ? sCase.m_fWeight : 0.0f;
        EXPECT_NEAR(cTip.m_fWindExtraY, sCase.m_fWeight + fBoost, c_fTolerance);
        // The row's direction, +Z, packed.
        EXPECT_NEAR(cTip.m_fWindExtraX, PackNormalizedFloat(OrlVec3::kUnitZ), c_fTolerance);
    }
    Model().m_cWindStateMgr.SetMode(9);
}

TEST_F(FrondSkin, VertexColoursAreSetOrOffsetFromTheParent)
{
    Model().SetComputeVertexColors(true);
    CFrondNode& cFrond = Narrow(2, 0);
    Set(cFrond, F::REC_RED_STYLE, 0);
    Set(cFrond, F::REC_RED_VALUE, 0.5f);
    Set(cFrond, F::REC_GREEN_STYLE, 1);
    Set(cFrond, F::REC_GREEN_VALUE, 0.0f);
    Set(cFrond, F::REC_BLUE_STYLE, 1);
    Set(cFrond, F::REC_BLUE_VALUE, 2.0f);
    ASSERT_TRUE(Compute(cFrond));
    const std::uint8_t* aucColor = cFrond.m_sLod0.m_cSkin.GetVertices()[0].m_aucColor;
    EXPECT_EQ(aucColor[0], 128);
    EXPECT_EQ(aucColor[1], 128);
    EXPECT_EQ(aucColor[2], 255);
    EXPECT_EQ(aucColor[3], 255);
}

// The node's vertex edits move the rebuilt skin; a skin of another vertex count loses them, with message
// 103.
TEST_F(FrondSkin, VertexEditsMoveTheSkinUntilItsCountChanges)
{
    Model().SetNumLods(1);
    CFrondNode& cFrond = Narrow(2, 0);
    ASSERT_TRUE(Compute(cFrond));
    const OrlVec3 vecPlain = cFrond.m_sLod0.m_cSkin.GetVertices()[1].m_vecPosition;
    cFrond.PrepareToBeVertexEdited();
    CVertexEditor* pEditor = cFrond.GetVertexEditor(0, 0, true);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_EQ(pEditor->Moves().size(), 4u);
    pEditor->Moves()[1] = OrlVec3(0.0f, 0.0f, 0.5f);
    ClearReports();
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_GT(cFrond.m_sLod0.m_cSkin.GetVertices()[1].m_vecPosition.DistanceTo(vecPlain), 0.4f);
    EXPECT_TRUE(Reports().empty());
    Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, 2);
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_EQ(Reports(), (std::vector<int>{103}));
}

// In the engine wind mode without vertex colours, red carries the cross wind of a topological leaf and
// green and blue the parent's colour.
TEST_F(FrondSkin, TheEngineModeCarriesWindInRedAndTheParentsColourBeside)
{
    Model().SetComputeVertexColors(false);
    Model().m_cWindStateMgr.SetMode(8);
    for (bool bLeaf : {false, true})
    {
        SCOPED_TRACE(bLeaf);
        if (bLeaf)
        {
            m_cGenerator.ComputeTopologicalLeaf();
        }
        ASSERT_EQ(m_cGenerator.IsTopologicalLeaf(), bLeaf);
        CFrondNode& cFrond = Narrow(2, 0);
        ASSERT_TRUE(Compute(cFrond));
        // Column 0 is a rib's tip: the cross curve (linear) gives 1 there; the weight is 1.
        const std::uint8_t* aucColor = cFrond.m_sLod0.m_cSkin.GetVertices()[0].m_aucColor;
        EXPECT_EQ(aucColor[0], bLeaf ? 255 : 0);
        EXPECT_EQ(aucColor[1], 128);
        EXPECT_EQ(aucColor[2], 191);
        EXPECT_EQ(aucColor[3], 255);
    }
    Model().m_cWindStateMgr.SetMode(9);
    Model().SetComputeVertexColors(true);
}

// Hostile counts: the budget stops the frame or the skin with a console line, nothing is built.
TEST_F(FrondSkin, CountsBeyondTheBudgetBuildNothingAndSaySo)
{
    dvtest::SysApp().Clear();
    CFrondNode& cFrond = AddFrond(3);
    Set(cFrond, F::REC_SEGMENTS_WIDTH_RELATIVE, 1.0e30f);
    Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, 100000);
    Set(cFrond, F::REC_SEGMENTS_ACCURACY, 10);
    EXPECT_TRUE(Compute(cFrond));
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumIndices(), 0u);
    EXPECT_TRUE(dvtest::SysApp().Contains("a node can hold"));

    dvtest::SysApp().Clear();
    // 6 rows of two ribs of 100,000 samples: more than a node's ribs may hold.
    CFrondNode& cDense = AddFrond(6);
    Set(cDense, F::REC_SEGMENTS_ACCURACY, 100000);
    EXPECT_FALSE(Compute(cDense));
    EXPECT_TRUE(cDense.m_vSuperVertices.empty());
    EXPECT_TRUE(dvtest::SysApp().Contains("rib samples"));
}

TEST_F(FrondSkin, ANormalTurnedOntoItsOppositeTurnsHalfARound)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    CFrondNode::TurnNormalFrame(cVertex, OrlVec3(0.0f, 0.0f, -2.0f));
    EXPECT_NEAR(cVertex.m_vecNormal.z, -1.0f, c_fTolerance);
    EXPECT_NEAR(cVertex.m_vecBinormal.Length(), 1.0f, c_fTolerance);
    EXPECT_NEAR(cVertex.m_vecTangent.Length(), 1.0f, c_fTolerance);
    EXPECT_NEAR(cVertex.m_vecTangent.Dot(cVertex.m_vecNormal), 0.0f, c_fTolerance);
    // A zero target turns nothing.
    CFrondNode::TurnNormalFrame(cVertex, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(cVertex.m_vecNormal.z, -1.0f, c_fTolerance);
}

// --- A tree with fronds ----------------------------------------------------------------------------------

// Every frond's front skin by its place in the tree.
std::map<std::vector<std::size_t>, std::vector<unsigned char>> FrondSkins(CTreeModel& cModel)
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapSkins;
    for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
    {
        std::vector<unsigned char>& vBytes = mapSkins[dvtest::PlaceInTree(pFrond)];
        dvtest::AppendSkinBytes(&pFrond->m_sLod0.m_cSkin, vBytes);
    }
    return mapSkins;
}

// A trunk, branches on it and a frond on every branch.
void BuildFrondTree(CTreeDocument& cDocument)
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CNode* pBranch = cModel.GetNodeTemplate("Branch");
    CNode* pFrond = cModel.GetNodeTemplate("Frond");
    ASSERT_NE(pBranch, nullptr);
    ASSERT_NE(pFrond, nullptr);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
    CGenerator* pFronds = CObjectManager::NewGenerator(&cModel, pFrond);
    ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk), nullptr);
    ASSERT_NE(CObjectManager::NewLink(&cModel, pTrunk, pBranches), nullptr);
    ASSERT_NE(CObjectManager::NewLink(&cModel, pBranches, pFronds), nullptr);
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pFronds->SetName("Fronds");
    const char* const aapszEdits[][3] = {
        {"Trunk", "Spine:Orientation:Start angle", "0.5"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "12"},
        {"Fronds", "Segments:Accuracy", "10"},
        {"Fronds", "Shape:Gravity", "0.5"},
        {"Fronds", "Shape:Fold", "0.25"},
        {"Fronds", "Shape:Left-Right Variance:Amount", "0.3"},
        {"Fronds", "Material:Two sided", "true"},
    };
    for (const auto& apszEdit : aapszEdits)
    {
        ASSERT_TRUE(cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2])) << apszEdit[1];
    }
    // A material of its own: the fronds' material group starts without one.
    CAssets& cAssets = *cModel.GetAssets();
    const int nMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Frond", -1)].m_nId;
    cModel.MaterialAssetsChanged(true, false, false);
    ASSERT_TRUE(cModel.EditProperty("Fronds", "Material:Frond:0:Material", std::to_string(nMaterial)));
    cModel.RandomizeWithSeed(7);
}

class FrondTree : public testing::Test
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
        // The material rows' weight curves are application properties.
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    std::string Path(const std::string& strName) const
    {
        return m_cDir.filePath(QString::fromStdString(strName)).toStdString();
    }
    static void Compute(CTreeModel& cModel)
    {
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

// Frond values at the ends of their ranges leave the fronds out with a console line and the rest of the
// model as it was.
TEST_F(FrondTree, HostileFrondValuesLeaveTheBranchesAlone)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    BuildFrondTree(cDocument);
    Compute(cModel);
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapBranches;
    for (CNode* pNode : dvtest::TreeNodesOfKind<CNode>(cModel))
    {
        if (dynamic_cast<CFrondNode*>(pNode) == nullptr && pNode->GetEditSkin(0, 0) != nullptr)
        {
            dvtest::AppendSkinBytes(pNode->GetEditSkin(0, 0), mapBranches[dvtest::PlaceInTree(pNode)]);
        }
    }
    ASSERT_FALSE(mapBranches.empty());
    // Columns of 100,000 plus 10^30 per unit of width: far over the node's budget.
    ASSERT_TRUE(cModel.EditProperty("Fronds", "Segments:Width:Absolute", "100000"));
    ASSERT_TRUE(cModel.EditProperty("Fronds", "Segments:Width: + Relative", "1e30"));
    Compute(cModel);
    EXPECT_TRUE(dvtest::SysApp().Contains("a node can hold"));
    for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
    {
        EXPECT_EQ(pFrond->m_sLod0.m_cSkin.GetNumVertices(), 0u);
    }
    for (const auto& sEntry : mapBranches)
    {
        SCOPED_TRACE(sEntry.first.size());
        for (CNode* pNode : dvtest::TreeNodesOfKind<CNode>(cModel))
        {
            if (dvtest::PlaceInTree(pNode) == sEntry.first)
            {
                std::vector<unsigned char> vBytes;
                dvtest::AppendSkinBytes(pNode->GetEditSkin(0, 0), vBytes);
                EXPECT_TRUE(vBytes == sEntry.second);
            }
        }
    }
}

TEST_F(FrondTree, FrondsComputeAlikeOnAnyThreadCountWholeOrSlicedAndAfterASaveAndReload)
{
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapReference;
    for (const SCase& sCase : {SCase{1, false}, SCase{16, false}, SCase{1, true}, SCase{16, true}})
    {
        SCOPED_TRACE(sCase.m_nThreads * 10 + sCase.m_bSliced);
        omp_set_num_threads(sCase.m_nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        BuildFrondTree(cDocument);
        Compute(cModel);
        // Once more as an edit gives, sliced with a clock that stands still where asked.
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        cModel.SetComputeClock([]() { return 0.0; });
        for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
        {
            pFrond->MarkFrameAsDirty();
        }
        Compute(cModel);
        const std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapSkins = FrondSkins(cModel);
        if (mapReference.empty())
        {
            mapReference = mapSkins;
            // A frond on every branch; each on a branch with a spine has a two-sided skin, one on a branch
            // without samples is left out.
            ASSERT_EQ(mapSkins.size(), 12u);
            std::size_t uiBuilt = 0;
            for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
            {
                std::vector<CSpineVertex>* pSpine = nullptr;
                CSkin* pSkin = nullptr;
                CSkin* pBlendSkin = nullptr;
                bool bSkinny = false;
                bool bBreak = false;
                pFrond->GetNodeParent()->GetSpineInfo(pFrond->m_nLocationCode, 0, pSpine, pSkin, pBlendSkin,
                                                      bSkinny, bBreak, true);
                const bool bSpine = pSpine != nullptr && pSpine->size() > 1;
                EXPECT_EQ(pFrond->m_bValidPosition.load(), bSpine);
                if (bSpine)
                {
                    ++uiBuilt;
                    EXPECT_GT(pFrond->m_sLod0.m_cSkin.GetNumIndices(), 0u);
                    EXPECT_EQ(pFrond->m_sLod0.m_cSkin.GetNumVertices() % 2u, 0u);
                }
            }
            EXPECT_GE(uiBuilt, 10u);
            cModel.SetUseQuantumComputing(false);
            ASSERT_TRUE(cDocument.SaveFile(Path("fronds.dvm"), false, false));
        }
        EXPECT_TRUE(mapSkins == mapReference);
    }

    omp_set_num_threads(4);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("fronds.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(4);
    Compute(cLoaded.GetModel());
    EXPECT_TRUE(FrondSkins(cLoaded.GetModel()) == mapReference);
}
} // namespace
