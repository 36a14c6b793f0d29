#pragma once
// The batched twig's test tree: the batched leaf's parents (CAnchorParent: each anchoring every twig at
// its percent along x, lifted by its seed id, in a frame that a test may turn, radius 0.1, size 1), and the
// batched-twig generator L three twigs on each node of A, of the generator's one default material.

#include "generators/batched/CBatchedTwigNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"

#include "tests/generators/batched/BatchedLeafFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/BatchedTreeFixture.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
class BatchedTwigBatch : public ::testing::Test
{
protected:
    BatchedTwigBatch()
        : m_sTree(m_cModel, std::make_unique<CAnchorParent>(), std::make_unique<CBatchedTwigNode>())
    {
        m_sTree.m_pL->m_nPerParent = 3;
        m_cModel.Compute();
        for (CNode* pNode : m_sTree.m_pA->GetNodes())
        {
            pNode->m_bValidPosition.store(true);
            pNode->m_bHierarchyValid.store(true);
            pNode->m_bPruned.store(false);
        }
    }
    ~BatchedTwigBatch() override
    {
        CAnchorParent::s_fAnchorLimit = 2.0f;
        CAnchorParent::s_matFrame = OrlMatrix3(true);
    }

    CBatchedTwigNode& Batch()
    {
        if (m_sTree.m_pL->GetBatchNode() == nullptr)
        {
            m_sTree.m_pL->ComputeBatch();
        }
        return *dynamic_cast<CBatchedTwigNode*>(m_sTree.m_pL->GetBatchNode());
    }

    // The generator's curve of a record.
    CSplineProperty* Curve(int nRecord) const
    {
        return dynamic_cast<CSplineProperty*>(
            m_sTree.m_pL->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    }
    // Sets the generator's value of a record, a curve's stored value or a plain property's.
    void Set(int nRecord, float fValue)
    {
        if (CSplineProperty* pCurve = Curve(nRecord))
        {
            pCurve->m_fValue = fValue;
            return;
        }
        OrlProperty* pProperty = m_sTree.m_pL->GetDerivedProperty(static_cast<unsigned int>(nRecord));
        ASSERT_NE(nullptr, pProperty) << nRecord;
        if (pProperty->GetDataType() == ORL_INTEGER)
        {
            pProperty->SetAsInt(static_cast<int>(fValue));
        }
        else
        {
            pProperty->SetAsDouble(fValue);
        }
    }

    // The batch on nThreads threads: per chunk, its location count and its skins' bytes.
    std::vector<std::string> BatchOn(int nThreads)
    {
        const int nWas = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        m_cModel.SetComputeThreadCount(nThreads);
        CBatchedTwigNode& cBatch = Batch();
        cBatch.ComputeBatch();
        omp_set_num_threads(nWas);
        std::vector<std::string> vOut;
        for (const CBatchedTwigNode::SChunk& sChunk : cBatch.m_vChunks)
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

    SCurveProperties m_sProperties;
    CTreeModel m_cModel;
    SBatchedTree m_sTree;
};
} // namespace dvtest
