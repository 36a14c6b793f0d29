// The document element of a proxy node: the node base's element with the node's own mesh choice ("AltOffset").
#include "generators/mesh/CProxyNode.h"

#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

namespace
{
const char* const c_szAltOffset = "AltOffset";
} // namespace

void CProxyNode::Save(OrlXMLInterface* pXml)
{
    const int nOffset = GetAltOffsetValue(0);
    if (nOffset != 0)
    {
        pXml->WriteInt(c_szAltOffset, nOffset);
    }
    CNode::Save(pXml);
}

void CProxyNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    OrlVariant cOffset(ORL_INTEGER);
    cOffset = pXml->ReadInt(c_szAltOffset, 0);
    SetAltOffsetValue(0, cOffset);
    MarkFrameAsDirty();
}
