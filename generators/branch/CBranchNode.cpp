/*
 * Tears a branch node down and gives its class identity and its short answers to children and the
 * model about welding, materials and sub-division. The material id and UV area queries share one
 * lookup, InheritBranchMaterial, and each keeps its own part of the result. Optional records steer
 * the answers: a null m_pUvCutData means no tiles, a null m_pSubDData no sub-division skin.
 */
#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include <algorithm>

namespace
{
// The UV area of a whole material.
constexpr int c_nNoUvArea = -10;
} // namespace

CBranchNode::CBranchNode() = default;

CBranchNode::~CBranchNode()
{
    if (m_pHandDrawnData != nullptr)
    {
        CNodeModelHost* pModel = GetModelHost();
        if (pModel != nullptr)
        {
            // Freeing the record below drops only raw pointers. The points belong to the model, so
            // it has to take them off its list while this node still exists.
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
    // GetNumLodRecords adds one to this count, so it falls to zero together with the array.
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
    // The extension record comes here even on a tiled branch, so tiles change only the answer for
    // the branch record.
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
    // True says that the record can be inherited, not that a material was found: a tiled branch
    // with an empty tile list answers true with id 0.
    return nIndex == REC_MATERIALS_BRANCH || nIndex == REC_MATERIALS_EXTENSION;
}

int CBranchNode::InheritUvArea(int nIndex)
{
    int nUvArea = c_nNoUvArea;
    InheritBranchMaterial(nIndex, nUvArea);
    return nUvArea;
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
        // Entry i of one list belongs to entry i of the other, so both are emptied together.
        m_pUvCutData->m_vDropMaterials.clear();
        m_pUvCutData->m_vDropTiles.clear();
    }
    // Drops left here would come back with the next tile data.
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
