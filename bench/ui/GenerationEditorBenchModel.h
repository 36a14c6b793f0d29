#pragma once
// The generation editor benchmarks' model: the tree generator and nGenerators - 1 more on levels 1 to
// nLevels - 1, each level about twice as wide as the one below it, every generator linked below one of
// the level below in turn, named "G<n>".

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace dvbench
{
class CEditorBenchModel
{
public:
    CEditorBenchModel(int nGenerators, int nLevels)
    {
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<dvtest::CTestNode>());
        std::vector<std::vector<CGenerator*>> vLevels(1, {m_cTree.Gen("Tree")});
        // Shares of the generators per level: 1, 2, 4, ... of the remaining count.
        int nShares = 0;
        for (int nLevel = 1; nLevel < nLevels; ++nLevel)
            nShares += 1 << (nLevel - 1);
        int nLeft = nGenerators - 1;
        for (int nLevel = 1; nLevel < nLevels; ++nLevel)
        {
            const int nCount =
                nLevel + 1 == nLevels ? nLeft : (nGenerators - 1) * (1 << (nLevel - 1)) / nShares;
            vLevels.emplace_back();
            for (int n = 0; n < nCount; ++n)
            {
                const std::vector<CGenerator*>& vBelow = vLevels[static_cast<size_t>(nLevel - 1)];
                CGenerator* pParent = vBelow[static_cast<size_t>(n) % vBelow.size()];
                vLevels.back().push_back(
                    m_cTree.AddGenerator(pTemplate, dvtest::SGeneratorOptions()
                                                        .Named("G" + std::to_string(m_nCount++))
                                                        .Below(pParent)
                                                        .Level(nLevel)));
            }
            nLeft -= nCount;
        }
    }

    CTreeModel& Model() { return m_cTree.Model(); }

private:
    dvtest::CTestTreeBuilder m_cTree;
    int m_nCount = 1;
};
} // namespace dvbench
