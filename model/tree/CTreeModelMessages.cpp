// The model's consolidation of its generators' model messages after a compute.
#include "model/tree/CTreeModel.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"

void CTreeModel::ConsolidateGeneratorMessages()
{
    const int nCount = static_cast<int>(m_vGenerators.size());
#pragma omp parallel for schedule(static)
    for (int i = 0; i < nCount; ++i)
    {
        m_vGenerators[static_cast<size_t>(i)]->GetReporter()->ConsolidateMessages();
    }
}
