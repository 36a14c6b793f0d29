/*
 * Reads the start node's embed setting and counts named child elements by moving the document's
 * cursor.
 */
#include "generators/kind/PersistedSkins.h"

#include "model/node/CNodeHost.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CStartNode.h"

#include "framework/OrlXMLInterface.h"

namespace dvkind
{
bool ModelEmbedsGeometry(const CNode& cNode)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    const CNode* pStart = pModel != nullptr ? pModel->GetStartNode() : nullptr;
    if (pStart == nullptr || pStart->m_pOffsetProperties == nullptr)
    {
        return false;
    }
    return pStart->m_pOffsetProperties[CStartNode::FILE_EMBED_GEOMETRY].GetAsBool(pStart->m_vEdits);
}

int CountChildren(OrlXMLInterface* pXml, const char* szName)
{
    int nCount = 0;
    // Pushed before the descent and popped whether or not there are children, so pushes and pops
    // stay paired.
    pXml->PushPosition();
    if (pXml->MoveToFirstChildNode())
    {
        do
        {
            // Deeper elements are not counted: children LOD, Part, LOD give 2 for "LOD".
            nCount += pXml->GetNodeName() == szName ? 1 : 0;
        } while (pXml->MoveToNextSibling());
    }
    pXml->PopPosition();
    return nCount;
}
} // namespace dvkind
