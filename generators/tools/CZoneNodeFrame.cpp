#include "generators/tools/CZoneNode.h"

#include <cstdint>

// The frame pass: the zone's position, then its mesh or its disk.

void CZoneNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    if (FetchStartData(nullptr, nullptr))
    {
        ComputePosition();
        m_uiZoneFlags = static_cast<std::uint8_t>(m_uiZoneFlags & ~c_ucMeshMode);
        if (RecordBool(REC_ENABLE))
        {
            ComputeMesh();
        }
        else
        {
            ComputeDisk();
        }
    }
    else
    {
        Destroy();
    }
    SetActualExtents();
}
