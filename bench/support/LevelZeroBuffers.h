#pragma once
// The walk over a model's level-0 render buffers that the drawing benchmarks count, bound and copy.

#include "geometry/CTreeBuffer.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <utility>

namespace dvbench
{
// Calls fnVisit with every level-0 render buffer of every active generator of cModel, in the model's order.
template <typename TVisit>
void ForEachLevelZeroBuffer(CTreeModel& cModel, TVisit&& fnVisit)
{
    for (CGenerator* pGenerator : cModel.GetActiveGenerators())
    {
        if (pGenerator->m_vRenderPasses.empty())
            continue;
        for (const CGenerator::SRenderPass& mapPass : pGenerator->m_vRenderPasses[0])
        {
            for (const auto& cEntry : mapPass)
                fnVisit(std::as_const(cEntry.second->m_cBuffer));
        }
    }
}
} // namespace dvbench
