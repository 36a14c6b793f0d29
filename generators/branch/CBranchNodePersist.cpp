// The branch node's document data beyond the node base's: the materials dropped on its UV tiles.

#include "generators/branch/CBranchNode.h"

#include "framework/OrlXMLInterface.h"

#include <memory>

namespace
{
// The document elements of the materials dropped on UV tiles.
const char* const c_szUvDrops = "UvDrops";
const char* const c_szDrop = "Drop";
const char* const c_szMaterial = "Material";
const char* const c_szUvArea = "UvArea";
const char* const c_szIndex = "Index";
} // namespace

void CBranchNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    // Drops of tile data that a failed cut detached are kept all the same.
    const SUvCutData* pDrops = m_pUvCutData != nullptr ? m_pUvCutData.get() : m_pDetachedUvDrops.get();
    if (pXml == nullptr || pDrops == nullptr || pDrops->m_vDropTiles.empty())
    {
        return;
    }
    const SUvCutData& sData = *pDrops;
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode(c_szUvDrops))
    {
        for (std::size_t i = 0; i < sData.m_vDropTiles.size(); ++i)
        {
            const SUvAwareMaterial sMaterial =
                i < sData.m_vDropMaterials.size() ? sData.m_vDropMaterials[i] : SUvAwareMaterial();
            if (!pXml->AddAndMoveToChildNode(c_szDrop))
            {
                break;
            }
            pXml->WriteIntAttribute(c_szMaterial, sMaterial.m_nMaterialId);
            pXml->WriteIntAttribute(c_szUvArea, sMaterial.m_nUvAreaIndex);
            pXml->WriteIntAttribute(c_szIndex, sData.m_vDropTiles[i]);
            pXml->MoveToParent();
        }
    }
    pXml->PopPosition();
}

void CBranchNode::Load(OrlXMLInterface* pXml)
{
    // The node base first: while an undo step is applied it resets the node's edits, the drops among them.
    CNode::Load(pXml);
    // The node's content holds all of its drops, none without the element: an undo step's snapshot taken
    // before the first drop takes the drops away again.
    if (m_pUvCutData != nullptr)
    {
        m_pUvCutData->m_vDropMaterials.clear();
        m_pUvCutData->m_vDropTiles.clear();
    }
    m_pDetachedUvDrops.reset();
    if (pXml != nullptr && pXml->HasData(c_szUvDrops))
    {
        if (m_pUvCutData == nullptr)
        {
            m_pUvCutData = std::make_unique<SUvCutData>();
        }
        SUvCutData& sData = *m_pUvCutData;
        pXml->PushPosition();
        if (pXml->MoveToChildNode(c_szUvDrops) && pXml->MoveToFirstChildNode())
        {
            do
            {
                if (pXml->GetNodeName() != c_szDrop)
                {
                    continue;
                }
                const int nIndex = pXml->ReadIntAttribute(c_szIndex, -1);
                if (nIndex < 0)
                {
                    continue;
                }
                SUvAwareMaterial sMaterial;
                sMaterial.m_nMaterialId = pXml->ReadIntAttribute(c_szMaterial, 0);
                sMaterial.m_fWeight = 1.0f;
                sMaterial.m_nUvAreaIndex = pXml->ReadIntAttribute(c_szUvArea, 0);
                sData.m_vDropMaterials.push_back(sMaterial);
                sData.m_vDropTiles.push_back(nIndex);
            } while (pXml->MoveToNextSibling());
        }
        pXml->PopPosition();
    }
    MarkFrameAsDirty();
}
