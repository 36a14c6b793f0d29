/*
 * Resets the state that the skin pass rebuilds, then fetches the card's start; if that fails, the
 * level 0 skin and its kept positions are emptied, and the extents are set either way.
 */
#include "generators/card/CCardNode.h"

#include "model/node/CNodeRecords.h"

#include <memory>

// The frame pass: the card's start and its weld hints.

void CCardNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bNotGrown.store(false);
    m_bFlipped = false;
    m_bWeld = false;
    m_matCard = OrlMatrix3(true);
    m_vLowerLods.clear();

    m_bWeld = RecordBool(REC_WELD);
    if (m_bWeld && m_pWeldHints == nullptr)
    {
        m_pWeldHints = std::make_unique<CNode::SWeldHints>();
    }
    if (!FetchStartData(m_pWeldHints.get(), nullptr))
    {
        Clear(m_sLod);
        m_vKeptPositions.clear();
    }
    SetActualExtents();
}
