/*
 * Gives a cap its identity and mesh traits, and answers what the rest of the model asks of it. A
 * cap has little of its own: sizes, wind data and sub-division state come from the parent, with
 * zero, false or default data when there is none. ComputeForGrowth drives the build, frame before
 * skin, because ComputeSkin returns early unless ComputeFrame has marked the position valid. The
 * results are a branch skin and a cap skin per level, which the accessors at the end hand out by
 * index.
 */
#include "generators/mesh/CCapNode.h"
#include "generators/kind/EditSkins.h"

#include "model/node/CSpineVertex.h"

#include "geometry/CCatmullClark.h"
#include "geometry/SBranchWindData.h"

#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{
// MeshTraits passes this table together with a literal 2, the number of its rows; a new row needs
// that number raised as well.
const dvkind::SLightmapReset c_aLightmapResets[] = {{CCapNode::REC_LIGHTMAP_BRANCH_WEIGHT, 0.0f},
                                                    {CCapNode::REC_LIGHTMAP_CAP_WEIGHT, 0.0f}};

} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CCapNode::ClassId()
{
    return ORL_GUID{0x67671B24u, 0x3809u, 0x485Eu, {0x96, 0x15, 0x36, 0xC8, 0x23, 0xC1, 0x15, 0x2B}};
}

ORL_GUID CCapNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CCapNode::TypeName()
{
    return "Cap";
}

const dvkind::SMeshKindTraits& CCapNode::MeshTraits()
{
    // No generator of this kind has "Leaves:Type": the material copy finds no table and does nothing.
    static const dvkind::SMeshKindTraits s_sTraits = {{165.0f / 255.0f, 106.0f / 255.0f, 5.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_cap.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      c_aLightmapResets,
                                                      2,
                                                      false,
                                                      true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CCapNode::CCapNode() = default;

CCapNode::~CCapNode() = default;

// Leaves m_bDead as it is, so a level marked dead stays dead after its skins are emptied.
// BuildSubDFaces also calls this once the quads have been copied into faces.
void CCapNode::Clear(SLod& sLod)
{
    sLod.m_cCapSkin.Clear();
    sLod.m_cBranchSkin.Clear();
}

// --- Simple answers ------------------------------------------------------------------------------------

float CCapNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

const std::vector<std::string>& CCapNode::GetUnscaledLengthProperties() const
{
    static const std::vector<std::string> s_vNames{"Displacement:Amount"};
    return s_vNames;
}

float CCapNode::GetSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetSize() : 0.0f;
}

float CCapNode::GetRadialSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetRadialSize() : 0.0f;
}

float CCapNode::GetAccurateSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetAccurateSize() : 0.0f;
}

float CCapNode::GetMeasuredSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetMeasuredSize() : 0.0f;
}

float CCapNode::GetSizeHint()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetSizeHint() : 0.0f;
}

float CCapNode::GetArea()
{
    // The end disc's area, from the radius of the last spine vertex: a radius of 0.5 gives about
    // 0.785. The check above back() covers a missing or empty spine.
    const std::vector<CSpineVertex>* pSpine = ClosedSpine(0, true);
    if (pSpine == nullptr || pSpine->empty())
    {
        return 0.0f;
    }
    const float fRadius = pSpine->back().m_fRadius;
    return 3.1415927f * fRadius * fRadius;
}

// --- Computation ---------------------------------------------------------------------------------------

void CCapNode::ComputeForGrowth()
{
    // Besides the valid flag, this stores m_bMirrored, which ComputeLod reads to flip normals and
    // winding.
    ComputeFrame();
    ComputeSkin();
}

bool CCapNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                  OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                  OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                  float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                  unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    // Nothing can be anchored on a cap. The output arguments are left untouched, so a caller must
    // test the result before reading them.
    return false;
}

// --- Sub-division --------------------------------------------------------------------------------------

bool CCapNode::IsSubDivNode() const
{
    // When this is true, ComputeSkin ends by turning the level 0 skins into faces for the cage and
    // emptying them.
    const CNode* pParent = GetNodeParent();
    return pParent != nullptr && pParent->IsSubDivNode();
}

bool CCapNode::IsSubDivLoser() const
{
    const CNode* pParent = GetNodeParent();
    return pParent != nullptr && pParent->IsSubDivLoser();
}

SBranchWindData CCapNode::GetWindConstructionData()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetWindConstructionData() : SBranchWindData();
}

CSkin* CCapNode::GetSubDivSkin(int nSlot)
{
    // Slots match the part numbers BuildSubDFaces gives its faces, 0 for the branch skin and 1 for
    // the cap, so the two must change together.
    switch (nSlot)
    {
        case 0:
            return &m_sLod.m_cBranchSkin;
        case 1:
            return &m_sLod.m_cCapSkin;
        default:
            return nullptr;
    }
}

// --- Editing -------------------------------------------------------------------------------------------

std::string CCapNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Branch", "Cap"}, nIndex);
}

CSkin* CCapNode::GetEditSkin(int nIndex, int nLod)
{
    // The skins are listed in the same order as the names in GetEditSkinName, so that one index
    // means the same skin in both.
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cBranchSkin, &SLod::m_cCapSkin}, nIndex);
}

// --- Documents and the property bar --------------------------------------------------------------------
