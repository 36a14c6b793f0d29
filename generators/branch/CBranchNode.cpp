#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"

#include <algorithm>

namespace
{
// The document elements of the materials dropped on UV tiles.
const char* const c_szUvDrops = "UvDrops";
const char* const c_szDrop = "Drop";
const char* const c_szMaterial = "Material";
const char* const c_szUvArea = "UvArea";
const char* const c_szIndex = "Index";

// The UV area of a whole material.
constexpr int c_nNoUvArea = -10;
} // namespace

CBranchNode::CBranchNode() = default;

CBranchNode::~CBranchNode()
{
    if (m_pHandDrawnData != nullptr)
    {
        CTreeModel* pModel = GetModel();
        if (pModel != nullptr)
        {
            pModel->KillControlPoints(this, true);
        }
        m_pHandDrawnData.reset();
    }
    m_pSubDData.reset();
    m_pWeldHints.reset();
    m_pWeldData.reset();
    m_pGrowth.reset();
    m_pUvCutData.reset();
    m_pLods.reset();
    m_nNumLowerLods = 0;
}

// --- Identity ----------------------------------------------------------------------------------------------

ORL_GUID CBranchNode::ClassId()
{
    return ORL_GUID{0x496FB9F8u, 0xCAE7u, 0x4205u, {0xBA, 0xB0, 0xEA, 0xEC, 0x4B, 0x90, 0x17, 0x32}};
}

ORL_GUID CBranchNode::GeneratorGuid()
{
    return ORL_GUID{0x96FBD971u, 0x931Du, 0x4472u, {0x94, 0x6C, 0x55, 0xEA, 0x0B, 0x2E, 0x31, 0x93}};
}

const char* CBranchNode::TypeName()
{
    return "Branch";
}

int CBranchNode::GetVersion() const
{
    return 8;
}

bool CBranchNode::IsBranchNode() const
{
    return true;
}

int CBranchNode::GetSeedIndex() const
{
    return 2;
}

// --- Persistence -------------------------------------------------------------------------------------------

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

// --- Answers to children and the model ---------------------------------------------------------------------

CNode* CBranchNode::GetWeldParent()
{
    if (RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY)
    {
        CNode* pParent = GetNodeParent();
        return pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    }
    return this;
}

std::uint32_t CBranchNode::InheritBranchMaterial(int nRecord, int& nUvArea)
{
    nUvArea = c_nNoUvArea;
    if (nRecord == REC_MATERIALS_BRANCH && m_pUvCutData != nullptr)
    {
        const std::vector<SUvAwareMaterial>& vTiles = m_pUvCutData->m_vTileMaterials;
        if (vTiles.empty())
        {
            return 0;
        }
        nUvArea = vTiles.back().m_nUvAreaIndex;
        return static_cast<std::uint32_t>(vTiles.back().m_nMaterialId);
    }
    if (nRecord == REC_MATERIALS_BRANCH || nRecord == REC_MATERIALS_EXTENSION)
    {
        return m_uiMaterialId;
    }
    return 0;
}

bool CBranchNode::InheritMaterialId(int nIndex, int& nMaterialId)
{
    int nUvArea = c_nNoUvArea;
    nMaterialId = static_cast<int>(InheritBranchMaterial(nIndex, nUvArea));
    return nIndex == REC_MATERIALS_BRANCH || nIndex == REC_MATERIALS_EXTENSION;
}

int CBranchNode::GetBranchMaterialIndex()
{
    return m_bExtension.load() ? REC_MATERIALS_EXTENSION : REC_MATERIALS_BRANCH;
}

bool CBranchNode::ExtensionsRequireSeams()
{
    return m_pUvCutData != nullptr;
}

bool CBranchNode::HasUvTiles()
{
    return m_pUvCutData != nullptr;
}

void CBranchNode::ClearNodeEditsExtra()
{
    if (m_pUvCutData != nullptr)
    {
        m_pUvCutData->m_vDropMaterials.clear();
        m_pUvCutData->m_vDropTiles.clear();
    }
    m_pDetachedUvDrops.reset();
}

bool CBranchNode::IsSubDivLoser() const
{
    return m_pSubDData != nullptr && m_pSubDData->m_bFailed;
}

CSkin* CBranchNode::GetSubDivSkin(int nSlot)
{
    if (m_pSubDData == nullptr || nSlot != 0)
    {
        return nullptr;
    }
    return &m_pSubDData->m_cSubDivSkin;
}

float CBranchNode::GetSize()
{
    return m_fSize;
}
