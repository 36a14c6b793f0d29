// A computed model of trunks and branches in each wind mode: the levels, the records in the ring
// vertices, the colours, the skeleton and the exported bone IDs, alike on one and on sixteen threads.

#include "generators/branch/CBranchNode.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace
{
using Dravolith::EWindMode;

// Three trunks with four branches each, straight and plain, with the mode's Apply on everywhere.
class CWindTreeModel
{
public:
    explicit CWindTreeModel(EWindMode eMode)
    {
        m_cTree.Model().SetUseQuantumComputing(false);
        m_cTree.Model().m_cWindStateMgr.SetMode(eMode);
        // Without the artist's colours: the engine mode's wind channels, white in the others.
        m_cTree.Model().SetComputeVertexColors(false);
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_cTree.Model().GetTreeGenerator(), 3));
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_vGenerators.back(), 4));
        for (CGenerator* pGenerator : m_vGenerators)
        {
            Value(*pGenerator, CBranchNode::REC_RADIUS_ABSOLUTE)->SetAsDouble(0.5);
            Value(*pGenerator, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_ABSOLUTE)->SetAsDouble(10.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_COMPENSATION)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_SEGMENTS_ACCURACY)->SetAsInt(12);
            Value(*pGenerator, CBranchNode::REC_PHYSICS_BONES)->SetAsInt(3);
            // One hidden green for every node.
            dynamic_cast<CSplineProperty&>(*Value(*pGenerator, CBranchNode::REC_VERTEX_COLOR_HIDDEN_GREEN))
                .m_fVariance = 0.0f;
            for (int nApply : {CBranchNode::REC_WIND_LEGACY_APPLY, CBranchNode::REC_WIND_GAMES_APPLY,
                               CBranchNode::REC_WIND_VFX_APPLY, CBranchNode::REC_WIND_ENGINE_APPLY})
            {
                Value(*pGenerator, nApply)->SetAsBool(true);
            }
            for (int nRecord :
                 {CBranchNode::REC_SEGMENTS_RESOLUTION_RADIAL, CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS,
                  CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE})
            {
                pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
                    ->SelectPreset(OrlBezierSpline::PRESET_MAX);
            }
        }
    }

    static OrlProperty* Value(CGenerator& cGenerator, int nRecord)
    {
        OrlProperty* pProperty = cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord));
        EXPECT_NE(pProperty, nullptr);
        return pProperty;
    }

    std::vector<CBranchNode*> Nodes(std::size_t uiGenerator) const
    {
        std::vector<CBranchNode*> vNodes;
        for (CNode* pNode : m_vGenerators[uiGenerator]->GetNodes())
        {
            vNodes.push_back(static_cast<CBranchNode*>(pNode));
        }
        return vNodes;
    }

    dvtest::CTestTreeBuilder m_cTree;
    std::vector<CGenerator*> m_vGenerators;
};

// Installs a fixed seed clock for its lifetime, so that equal models get equal seeds.
class CFixedSeedClock
{
public:
    CFixedSeedClock()
        : m_cScope(
              dvtest::ServicesWith(&SModelServices::m_pSeedClock, []() -> std::time_t { return 515151; }))
    {
    }
    CFixedSeedClock(const CFixedSeedClock&) = delete;
    CFixedSeedClock& operator=(const CFixedSeedClock&) = delete;

private:
    CModelServicesScope m_cScope;
};

// The wind records and colours of every node's samples and the bone IDs of its exported skin, in node
// order, as bytes.
std::vector<unsigned char> Signature(const std::vector<CBranchNode*>& vNodes)
{
    std::vector<unsigned char> vBytes;
    for (const CBranchNode* pNode : vNodes)
    {
        for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(&sSample.m_sWindData);
            vBytes.insert(vBytes.end(), p, p + sizeof(SBranchWindData));
            const auto* c = reinterpret_cast<const unsigned char*>(&sSample.m_uiColor);
            vBytes.insert(vBytes.end(), c, c + sizeof(sSample.m_uiColor));
        }
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const std::uint32_t uiId = cSkin.GetExtras()[i].m_uiBoneID;
            const auto* b = reinterpret_cast<const unsigned char*>(&uiId);
            vBytes.insert(vBytes.end(), b, b + sizeof(uiId));
        }
    }
    return vBytes;
}

TEST(BranchWindModel, LevelsRecordsColoursAndBonesReachTheSkinsOnAnyThreadCount)
{
    dvtest::SysApp().Clear();
    const CFixedSeedClock cClock;
    const int nThreads = omp_get_max_threads();
    for (EWindMode eMode : {Dravolith::LEGACY_BEST, Dravolith::SDK, Dravolith::VFX, Dravolith::ENGINE})
    {
        std::vector<std::vector<unsigned char>> vRuns;
        for (int nCount : {1, 16})
        {
            omp_set_num_threads(nCount);
            CWindTreeModel cModel(eMode);
            ASSERT_TRUE(cModel.m_cTree.Compute());
            const std::vector<CBranchNode*> vTrunks = cModel.Nodes(0);
            const std::vector<CBranchNode*> vBranches = cModel.Nodes(1);
            ASSERT_EQ(vTrunks.size(), 3u);
            ASSERT_EQ(vBranches.size(), 12u);
            for (const CBranchNode* pTrunk : vTrunks)
            {
                EXPECT_EQ(pTrunk->m_nWindLevel, 1) << static_cast<int>(eMode);
            }
            for (const CBranchNode* pBranch : vBranches)
            {
                EXPECT_EQ(pBranch->m_nWindLevel, 2) << static_cast<int>(eMode);
            }

            // The samples' colours follow the levels just filled: a level-1 trunk's hidden green, and the
            // trunk's green again on its branches.
            const std::uint32_t uiColor = eMode == Dravolith::ENGINE ? 0xFF008000u : 0xFFFFFFFFu;
            for (const std::vector<CBranchNode*>* pNodes : {&vTrunks, &vBranches})
            {
                for (const CBranchNode* pNode : *pNodes)
                {
                    for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
                    {
                        EXPECT_EQ(sSample.m_uiColor, uiColor) << static_cast<int>(eMode);
                    }
                }
            }

            // Every ring vertex carries its sample's wind record and colour.
            std::vector<CBranchNode*> vAll = vTrunks;
            vAll.insert(vAll.end(), vBranches.begin(), vBranches.end());
            for (const CBranchNode* pNode : vAll)
            {
                const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
                for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
                {
                    ASSERT_GE(sSample.m_nBranchVertexStart, 0);
                    for (int k = 0; k < sSample.m_nBranchVertexCount; ++k)
                    {
                        const CSkinVertex& cVertex =
                            cSkin.GetVertices()[static_cast<unsigned int>(sSample.m_nBranchVertexStart + k)];
                        EXPECT_EQ(
                            std::memcmp(&cVertex.m_sWindData, &sSample.m_sWindData, sizeof(SBranchWindData)),
                            0);
                        for (int c = 0; c < 4; ++c)
                        {
                            EXPECT_EQ(cVertex.m_aucColor[c], (sSample.m_uiColor >> (8 * c)) & 0xFFu);
                        }
                    }
                }
            }

            // The skeleton: a chain per trunk below the root bone, a chain per branch below its trunk's.
            const CTreeModel& cTreeModel = cModel.m_cTree.Model();
            ASSERT_FALSE(cTreeModel.m_vBones.empty());
            EXPECT_EQ(cTreeModel.m_vBones[0].m_vChildren.size(), 3u);
            for (const CBranchNode* pNode : vAll)
            {
                EXPECT_FALSE(pNode->m_cLod0.m_cGeometry.m_vBones.empty());
            }

            // Export writes the bone IDs: the base ring hangs from the parent's bone, the rest from the
            // node's own.
            CTreeGeometry cGeometry(&cModel.m_cTree.Model());
            cModel.m_cTree.Model().GatherExportData(cGeometry);
            for (const CBranchNode* pTrunk : vTrunks)
            {
                const CSkin& cSkin = pTrunk->m_cLod0.m_cGeometry.m_cSkin;
                const CSpineVertex& sTop = pTrunk->m_cLod0.m_cGeometry.m_vSamples.back();
                const std::uint32_t uiTop =
                    cSkin.GetExtras()[static_cast<unsigned int>(sTop.m_nBranchVertexStart)].m_uiBoneID;
                EXPECT_EQ(uiTop, pTrunk->m_cLod0.m_cGeometry.m_vBones.back().m_uiID);
                EXPECT_EQ(cSkin.GetExtras()[0].m_uiBoneID, 0u);
            }
            vRuns.push_back(Signature(vAll));
        }
        EXPECT_TRUE(vRuns[0] == vRuns[1]) << static_cast<int>(eMode);
    }
    omp_set_num_threads(nThreads);
}
} // namespace
