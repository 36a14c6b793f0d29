// The cage's frame pass: its cage is made again from its contributions, and it is placed where its
// parent starts it.
#include "generators/stitch/CCageNode.h"

void CCageNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    DestroyCage();
    if (m_nLevelPropertyIndex != REC_LEVEL || m_nRelaxPropertyIndex != REC_RELAX)
    {
        ReadGeneratorValues();
    }
    if (GetNodeParent() != nullptr && FetchStartData(nullptr, nullptr))
    {
        m_bValidPosition.store(true);
    }
}
