#include "generators/tools/CTargetNode.h"

#include "framework/OrlXMLInterface.h"

#include <cmath>

// The target's part of its node element: the gizmo's offset and the target point, three floats each.

namespace
{
const char* const c_aszDocumentFloats[6] = {"m_fGizmoOffset_x", "m_fGizmoOffset_y", "m_fGizmoOffset_z",
                                            "m_fTarget_x",      "m_fTarget_y",      "m_fTarget_z"};
} // namespace

void CTargetNode::Save(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        const float afValues[6] = {m_vGizmoOffset.x, m_vGizmoOffset.y, m_vGizmoOffset.z,
                                   m_vTarget.x,      m_vTarget.y,      m_vTarget.z};
        for (int i = 0; i < 6; ++i)
        {
            pXml->WriteFloat(c_aszDocumentFloats[i], afValues[i]);
        }
    }
    CNode::Save(pXml);
}

void CTargetNode::Load(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        float* apValues[6] = {&m_vGizmoOffset.x, &m_vGizmoOffset.y, &m_vGizmoOffset.z,
                              &m_vTarget.x,      &m_vTarget.y,      &m_vTarget.z};
        for (int i = 0; i < 6; ++i)
        {
            const float fValue = pXml->ReadFloat(c_aszDocumentFloats[i], *apValues[i]);
            // A value that is not a number keeps what the node had.
            if (std::isfinite(fValue))
            {
                *apValues[i] = fValue;
            }
        }
    }
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
