// The model's consolidation of its generators' model messages after a compute.
#include "model/tree/CTreeModel.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "platform/threads/LoopSchedule.h"

void CTreeModel::ConsolidateGeneratorMessages()
{
    const int nCount = static_cast<int>(m_vGenerators.size());
    // A generator without new reports consolidates in a moment: waking the compute's threads pays only for
    // many generators. The team keeps the compute's size even with fewer generators than threads: a
    // smaller team would end the pool's surplus threads, and the next node loop would start them again.
    const int nThreads = GetComputeThreadCount();
    dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::STATIC, 0);
#pragma omp parallel for schedule(runtime) num_threads(nThreads) if (nCount >= 8 && nThreads > 1)
    for (int i = 0; i < nCount; ++i)
    {
        m_vGenerators[static_cast<size_t>(i)]->GetReporter()->ConsolidateMessages();
    }
}
