// The fin sample (data/samples/fin_tree.dvm): fins of a small ridge on the sample tree's branches, the same
// on any thread count and after a save and reload, growing frame by frame, and computing without harm
// from hostile values.
#include "generators/GeneratorKinds.h"
#include "generators/card/CFinNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/fin_tree.dvm";

struct SFinTree
{
    std::size_t m_uiFins = 0;
    // Fins with a level-0 skin.
    std::size_t m_uiSkinned = 0;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

SFinTree Fins(CTreeModel& cModel)
{
    SFinTree sTree;
    for (CFinNode* pFin : dvtest::TreeNodesOfKind<CFinNode>(cModel))
    {
        ++sTree.m_uiFins;
        const CSkin& cSkin = pFin->m_sLod0.m_cSkin;
        sTree.m_uiSkinned += cSkin.GetNumVertices() > 0 ? 1 : 0;
        dvtest::AppendSkinBytes(&cSkin, sTree.m_mapSkins[dvtest::PlaceInTree(pFin)]);
    }
    return sTree;
}

class FinTree : public testing::Test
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

    static CTreeModel& Load(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        return cModel;
    }
    static SFinTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        CTreeModel& cModel = Load(cDocument, strPath, nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        return Fins(cModel);
    }
    // The sample grown to frame uiFrame of 300.
    static SFinTree Grown(CTreeDocument& cDocument, unsigned int uiFrame, int nThreads)
    {
        CTreeModel& cModel = Load(cDocument, c_strSample, nThreads);
        STimelineData sTimeline = cModel.GetTimelineData();
        sTimeline.m_bGrowth = true;
        sTimeline.m_uiEndFrame = 300;
        sTimeline.m_uiCurrentFrame = uiFrame;
        cModel.SetTimelineData(sTimeline);
        cModel.SetupGrowth();
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        EXPECT_TRUE(cModel.ComputeGrowth());
        return Fins(cModel);
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(FinTree, TheSampleDrapesItsFinsAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SFinTree sSingle = Compute(cSingle, c_strSample, 1);
    // Six fins on each of the eight branches, all but those too near a branch's end draped.
    EXPECT_EQ(48u, sSingle.m_uiFins);
    EXPECT_GE(sSingle.m_uiSkinned, 40u);

    CTreeDocument cMany;
    const SFinTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    const std::string strSaved = m_cDir.filePath("fins.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    EXPECT_TRUE(sSingle.m_mapSkins == Compute(cLoaded, strSaved, 4).m_mapSkins);
}

// A scaling of the scene drapes every fin that the sample drapes: the rays under the spots below a branch's
// start run in the plane of its base's open edge, and one that passes the edge by a hair after the scaling
// still finds the branch (a fin of the sample missed it at 3.28 and 2, and lost its skin).
TEST_F(FinTree, EveryFinOfTheSampleStaysDrapedAfterTheSceneIsScaled)
{
    CTreeDocument cSample;
    const SFinTree sSample = Compute(cSample, c_strSample, 4);
    for (const float fFactor : {0.3048f, 3.28084f, 2.0f})
    {
        SCOPED_TRACE(fFactor);
        CTreeDocument cScaled;
        CTreeModel& cModel = Load(cScaled, c_strSample, 4);
        {
            dvtest::CActiveDocument cActive(cScaled);
            cModel.GlobalScale(fFactor, "scene scale");
            cScaled.EndUndoBufferRecord();
        }
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        const SFinTree sScaled = Fins(cModel);
        EXPECT_EQ(sSample.m_uiFins, sScaled.m_uiFins);
        EXPECT_EQ(sSample.m_uiSkinned, sScaled.m_uiSkinned);
    }
}

// No fin shows before the timeline runs and more show as it runs; a frame's grown skins are the same on 1
// and 16 threads.
TEST_F(FinTree, TheSampleGrowsFrameByFrameAlikeOnAnyThreadCount)
{
    std::vector<std::size_t> vShown;
    for (unsigned int uiFrame : {0u, 150u, 300u})
    {
        CTreeDocument cDocument;
        const SFinTree sTree = Grown(cDocument, uiFrame, 4);
        EXPECT_EQ(48u, sTree.m_uiFins);
        vShown.push_back(sTree.m_uiSkinned);
    }
    EXPECT_EQ(0u, vShown[0]);
    EXPECT_LE(vShown[1], vShown[2]);
    EXPECT_GT(vShown[2], 0u);
    CTreeDocument cOne;
    CTreeDocument cSixteen;
    EXPECT_TRUE(Grown(cOne, 150, 1).m_mapSkins == Grown(cSixteen, 150, 16).m_mapSkins);
}

// Values far outside their ranges, a mesh override naming no mesh and a fin generator on the fins compute
// without harm, never a crash; a fin generator on the fins draws nothing.
TEST_F(FinTree, HostileValuesAndAFinOnAFinComputeWithoutHarm)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = Load(cDocument, c_strSample, 4);
    for (const auto& sEdit :
         std::vector<std::pair<const char*, const char*>>{{"Fins:Size", "1e30"},
                                                          {"Deformation:Fold", "-1e30"},
                                                          {"Deformation:Curl", "1e30"},
                                                          {"Deformation:Vertex:Amount", "1e30"},
                                                          {"Fins:Resolution:Mesh LOD offset", "2000000000"},
                                                          {"Orientation:Style", "77"},
                                                          {"Growth:Timing:Style", "-5"},
                                                          {"Fins:Type:0:Material", "987654"}})
    {
        cModel.EditProperty("Fins", sEdit.first, sEdit.second);
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    for (CFinNode* pFin : dvtest::TreeNodesOfKind<CFinNode>(cModel))
    {
        OrlVariant cMesh(ORL_INTEGER);
        cMesh = 123456;
        pFin->SetAltOffsetValue(0, cMesh);
        pFin->MarkFrameAsDirty();
        const CSkin& cSkin = pFin->m_sLod0.m_cSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const OrlVec3& p = cSkin.GetVertices()[i].m_vecPosition;
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        }
    }
    cModel.ComputeNormal(bChanged);

    CTreeDocument cNested;
    CTreeModel& cNestedModel = Load(cNested, c_strSample, 4);
    CGenerator* pFins = nullptr;
    for (CGenerator* pGenerator : cNestedModel.GetGenerators())
    {
        pFins = pGenerator->GetName() == "Fins" ? pGenerator : pFins;
    }
    ASSERT_NE(nullptr, pFins);
    CGenerator* pOnFins = CObjectManager::NewGenerator(&cNestedModel, cNestedModel.GetNodeTemplate("Fin"));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cNestedModel, pFins, pOnFins));
    cNestedModel.ComputeNormal(bChanged);
    std::size_t uiOnFins = 0;
    for (CFinNode* pFin : dvtest::TreeNodesOfKind<CFinNode>(cNestedModel))
    {
        if (pFin->GetGenerator() == pOnFins)
        {
            ++uiOnFins;
            EXPECT_EQ(0u, pFin->m_sLod0.m_cSkin.GetNumVertices());
        }
    }
    // A fin has no size, so the generator places nothing on the fins: nothing draws.
    EXPECT_EQ(0u, uiOnFins);
}

// A season light of no strength adds nothing to the fins' season percents (and never divides by its own
// length): with the season curling the fins, their skins are the ones without it.
TEST_F(FinTree, ASeasonLightOfNoStrengthLeavesTheSeasonPercentsAlone)
{
    const auto Curled = [this](CTreeDocument& cDocument, double dLight) -> CTreeModel&
    {
        CTreeModel& cModel = Load(cDocument, c_strSample, 4);
        EXPECT_TRUE(cModel.EditProperty("Fins", "Season:Curl", "2"));
        if (dLight >= 0.0)
        {
            CForceObject* pForce = CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_SEASON_LIGHT);
            EXPECT_NE(nullptr, pForce);
            pForce->SetTranslation(OrlVec3(0.0f, 20.0f, 0.0f));
            pForce->GetStrengthProperty()->SetAsDouble(dLight);
            cModel.UpdateForcesOnGenerators();
            for (CGenerator* pGenerator : cModel.GetGenerators())
            {
                CSplineProperty* pCurve =
                    pGenerator->GetName() == "Fins" ? pGenerator->GetForceProperty(0) : nullptr;
                if (pCurve != nullptr)
                {
                    pCurve->m_bEnabled = true;
                    pCurve->m_fValue = 1.0f;
                    pCurve->MarkAsDirty();
                }
            }
        }
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        return cModel;
    };
    CTreeDocument cPlain;
    CTreeDocument cDark;
    EXPECT_TRUE(Fins(Curled(cPlain, -1.0)).m_mapSkins == Fins(Curled(cDark, 0.0)).m_mapSkins);
}
