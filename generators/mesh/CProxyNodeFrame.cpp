#include "generators/mesh/CProxyNode.h"

#include "model/document/CMessageCatalogue.h"

// The frame pass: the proxy turned about its own axes and sunk.

namespace
{
constexpr EMessage c_eNoLongerSupported = static_cast<EMessage>(104);
} // namespace

void CProxyNode::ComputeFrame()
{
    ReportNewMessage(c_eNoLongerSupported);
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bBuffersFilled = false;
    if (!FetchStartData(nullptr, nullptr))
    {
        m_bValidPosition.store(false);
        m_cSkin.Clear();
    }
    else
    {
        // Turns about the node's own axes: up (z), then out (y), then right (x).
        m_matStartOrientation.RotateZ(RecordFloat(REC_ROTATION_UP) * 360.0f);
        m_matStartOrientation.RotateY(RecordFloat(REC_ROTATION_OUT) * 360.0f);
        m_matStartOrientation.RotateX(RecordFloat(REC_ROTATION_RIGHT) * 360.0f);
        m_vecStartPosition =
            m_vecStartPosition - m_matStartOrientation * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
        m_bValidPosition.store(true);
    }
    SetActualExtents();
}
