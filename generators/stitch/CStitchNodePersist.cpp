#include "generators/stitch/CStitchNode.h"

#include "framework/OrlXMLInterface.h"

#include <cmath>

// The stitch's part of its node element: the gizmo's offset ("m_fGizmoOffset").

void CStitchNode::Save(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        pXml->WriteFloat("m_fGizmoOffset", m_fGizmoOffset);
    }
    CNode::Save(pXml);
}

void CStitchNode::Load(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        const float fOffset = pXml->ReadFloat("m_fGizmoOffset", m_fGizmoOffset);
        // A damaged document's offset is not a place to put the gizmo.
        if (std::isfinite(fOffset))
        {
            m_fGizmoOffset = fOffset;
        }
    }
    m_bPastedFromTool = true;
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
