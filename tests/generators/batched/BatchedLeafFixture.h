#pragma once
// The batched leaf's test tree: a model whose generator A places two parents on the start node (each
// anchoring every leaf at its percent along x, lifted by its seed id), B one node on each, and the
// batched generator L three leaves on each node of A, of one leaf type (the model's built-in card).

#include "generators/batched/CBatchedLeafNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/AnchorRadiusLimit.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlMultiProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BatchedTreeFixture.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
// A parent that every leaf anchors on: at its start percent along x, lifted by its seed id, in the frame
// s_matFrame (the identity unless a test turns it), with radius 0.1 (so its anchors answer the radius
// limit of that radius).
class CAnchorParent : public TNodeKind<CAnchorParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5B1E0C11u, 0x4D21u, 0x4A11u, {0x81, 0x13, 0x22, 0x31, 0x45, 0x51, 0x66, 0x71}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Test anchor parent"; }

    bool ComputeAnchorPoint(float fPercent, float /*fAngle*/, int /*nAnchorIndex*/, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& /*fStart*/,
                            float& fRadiusLimit, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                            CGenerator* /*pChild*/, bool /*bFlag*/) override
    {
        if (fPercent > s_fAnchorLimit)
        {
            return false;
        }
        vecPosition = OrlVec3(10.0f * fPercent, static_cast<float>(m_uiSeedId), 2.0f);
        matOrientation = s_matFrame;
        matAttachment = OrlMatrix3(true);
        fRadiusLimit = dvnode::c_fAnchorRadiusLimitShare * 0.1f;
        return true;
    }
    float GetSize() override { return 1.0f; }

    // Anchors past this percent fail.
    static float s_fAnchorLimit;
    static OrlMatrix3 s_matFrame;
};

inline float CAnchorParent::s_fAnchorLimit = 2.0f;
inline OrlMatrix3 CAnchorParent::s_matFrame = OrlMatrix3(true);

// The application's curve properties for the generators' material groups.
struct SCurveProperties
{
    SCurveProperties()
    {
        SysApp().Clear();
        SysApp().SetCustomPropertyFactory(MakeApplicationProperty);
    }
    ~SCurveProperties() { SysApp().Clear(); }
};

// A model whose generator A places two parents on the start node, B one on each, and the batched
// generator L three leaves on each node of A.
class BatchedLeafBatch : public ::testing::Test
{
protected:
    BatchedLeafBatch()
        : m_sTree(m_cModel, std::make_unique<CAnchorParent>(), std::make_unique<CBatchedLeafNode>())
    {
        m_sTree.m_pL->m_nPerParent = 3;
        m_cModel.Compute();
        auto* pTypes =
            dynamic_cast<OrlMultiProperty*>(m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_TYPE));
        if (pTypes != nullptr && pTypes->GetNumGroups() == 0)
        {
            pTypes->AddPropertyGroup();
        }
        for (CNode* pNode : m_sTree.m_pA->GetNodes())
        {
            pNode->m_bValidPosition.store(true);
            pNode->m_bHierarchyValid.store(true);
            pNode->m_bPruned.store(false);
        }
    }

    CBatchedLeafNode& Batch()
    {
        if (m_sTree.m_pL->GetBatchNode() == nullptr)
        {
            m_sTree.m_pL->ComputeBatch();
        }
        return *dynamic_cast<CBatchedLeafNode*>(m_sTree.m_pL->GetBatchNode());
    }

    // The batch on nThreads threads: per chunk, its location count and its skins' bytes.
    std::vector<std::string> BatchOn(int nThreads)
    {
        const int nWas = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        CBatchedLeafNode& cBatch = Batch();
        cBatch.ComputeBatch();
        omp_set_num_threads(nWas);
        std::vector<std::string> vOut;
        for (const CBatchedLeafNode::SChunk& sChunk : cBatch.m_vChunks)
        {
            std::string strChunk = std::to_string(sChunk.m_vLocations.size());
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                std::vector<unsigned char> vBytes;
                AppendSkinBytes(&pCall->m_cSkin, vBytes);
                strChunk += "|" + std::string(vBytes.begin(), vBytes.end());
            }
            vOut.push_back(strChunk);
        }
        return vOut;
    }

    ~BatchedLeafBatch() override { CAnchorParent::s_fAnchorLimit = 2.0f; }

    SCurveProperties m_sProperties;
    CTreeModel m_cModel;
    SBatchedTree m_sTree;
};
} // namespace dvtest
