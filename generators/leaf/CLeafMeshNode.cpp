/*
 * Answers for a leaf mesh node what the rest of the model asks: its identity, its size and
 * alignment, its skins per level and the mesh level to draw. Most settings come from the node's
 * records, while the resolution curves belong to the generator. ComputeLodValues must run on the
 * template node before any leaf asks for a mesh index, because it makes the profile curves that
 * the leaves then only read. The level choice itself is a separate step that works from its
 * arguments alone.
 */
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/EditSkins.h"
#include "generators/kind/MeshLevels.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <cstddef>

namespace
{
const dvkind::SLightmapReset c_aLightmapResets[] = {{CLeafMeshNode::REC_LIGHTMAP_WEIGHT, 0.0f}};

// The generator's curve property of record nRecord with its profile curve made; null without one.
CSplineProperty* ProfiledProperty(const CGenerator* pGenerator, int nRecord)
{
    if (pGenerator == nullptr)
    {
        return nullptr;
    }
    auto* pCurve = dynamic_cast<CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    // Only a missing profile is made, so a curve the user has shaped is kept and a second call
    // changes nothing.
    if (pCurve != nullptr && pCurve->GetProfileSpline() == nullptr)
    {
        pCurve->AllocateProfileSpline();
    }
    return pCurve;
}

} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CLeafMeshNode::ClassId()
{
    return ORL_GUID{0xA094D086u, 0xEF8Eu, 0x4916u, {0x93, 0x03, 0x28, 0xD2, 0x39, 0x13, 0xA5, 0x49}};
}

ORL_GUID CLeafMeshNode::GeneratorGuid()
{
    return ORL_GUID{0x672D2537u, 0xF701u, 0x48D4u, {0xA6, 0x08, 0x4F, 0xDC, 0xC7, 0x9F, 0xCF, 0x9F}};
}

const char* CLeafMeshNode::TypeName()
{
    return "Leaf Mesh";
}

std::string CLeafMeshNode::GetGeneratorName() const
{
    return "Leaf mesh";
}

const dvkind::SMeshKindTraits& CLeafMeshNode::MeshTraits()
{
    // Built on the first call and shared by all nodes; the returned reference stays valid while
    // the program runs.
    static const dvkind::SMeshKindTraits s_sTraits = {
        {140.0f / 255.0f, 170.0f / 255.0f, 107.0f / 255.0f, 1.0f},
        "/../app_data/generator_leaf_mesh.tga",
        1,
        "Leaves:Type",
        c_aLightmapResets,
        1,
        false,
        true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CLeafMeshNode::CLeafMeshNode() = default;

CLeafMeshNode::~CLeafMeshNode() = default;

// Resets the Boolean state only; position, size, radius limit and level records keep their values.
void CLeafMeshNode::ClearLeafFlags()
{
    m_bFlipped = false;
    m_bWelded = false;
    m_bHasBackMaterial = false;
    m_bReversedFacing = false;
    m_bOnTheGround = false;
    m_bWindingFlipped = false;
    m_bGrowthActive = false;
}

// --- Simple answers ------------------------------------------------------------------------------------

float CLeafMeshNode::GetArea()
{
    // The leaf counts as a disc whose diameter is its size: a size of 2 gives a radius of 1 and an
    // area of about 3.14.
    const float fHalf = m_fLeafSize / 2.0f;
    return 3.1415927f * (fHalf * fHalf);
}

OrlVec4 CLeafMeshNode::GetPositionAndSize(bool /*bGlobal*/, bool /*bWithChildren*/)
{
    return OrlVec4(m_vecLeafPosition.x, m_vecLeafPosition.y, m_vecLeafPosition.z, m_fLeafSize / 3.0f);
}

float CLeafMeshNode::GetRadiusLimitFromPosition(float /*fPercent*/, unsigned int /*uiSeedId*/,
                                                float& /*fSecondLimit*/)
{
    // The limit is the same for every position and seed; the second limit is left as the caller
    // set it.
    return m_fRadiusLimit;
}

int CLeafMeshNode::GetAlignStyle()
{
    // Read as an enumeration rather than a plain integer, because an edited choice may be stored
    // as a position behind "Generated" instead of as its value.
    return RecordEnumeration(REC_ALIGN_STYLE);
}

float CLeafMeshNode::GetForceAlignValue()
{
    return RecordFloat(REC_ALIGN_AMOUNT);
}

bool CLeafMeshNode::ShouldMatchAlignToBranchParent()
{
    return RecordBool(REC_ALIGN_MATCH_BRANCH_PARENT);
}

void CLeafMeshNode::GetAlignVectors(OrlVec3& vecFirst, OrlVec3& vecSecond, int& nCount) const
{
    vecFirst = OrlVec3(0.0f, 1.0f, 0.0f);
    vecSecond = OrlVec3(0.0f, 0.0f, 1.0f);
    nCount = 1;
}

// Maps an edit index to one with four entries taken out: 9, 10, 24 and 25 answer -1. Indices up to
// 8 stay, 11 to 23 move down by 2 and those from 26 on by 4, so the results close up without gaps:
// 11 becomes 9, 23 becomes 21 and 26 becomes 22.
int CLeafMeshNode::RecoverCorruptedNodeEditIndex(int nIndex)
{
    if (nIndex <= 8)
    {
        return nIndex;
    }
    if (nIndex <= 10 || nIndex == 24 || nIndex == 25)
    {
        return -1;
    }
    return nIndex <= 23 ? nIndex - 2 : nIndex - 4;
}

void CLeafMeshNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& /*vProperties*/)
{
    // The resolution curves are read by every leaf of the generator, on the worker threads: they are made
    // here, on the template node, before any leaf computes.
    ProfiledProperty(pGenerator, REC_SIZE_INCREASE);
    // Called for the profile it makes; the returned property is not needed here.
    ProfiledProperty(pGenerator, REC_MESH_LOD);
}

CNode::EAnchorType CLeafMeshNode::AnchorChoice(int nRecord, int nLast) const
{
    const int nValue = RecordEnumeration(nRecord);
    // The range is checked before the cast, so a stored value below 0 or above nLast becomes
    // ANCHOR_NONE instead of an enumerator the caller does not offer.
    return nValue >= 0 && nValue <= nLast ? static_cast<EAnchorType>(nValue) : ANCHOR_NONE;
}

// --- Level records -------------------------------------------------------------------------------------

CLeafMeshNode::SLod* CLeafMeshNode::GetLod(int nLod)
{
    if (nLod == 0)
    {
        return &m_sLod0;
    }
    // m_nLodCount includes level 0, which lives outside the array. With a count of 3, levels 1 and
    // 2 are m_pLods[0] and m_pLods[1], and asking for level 3 answers null.
    if (nLod < 0 || nLod >= m_nLodCount || m_pLods == nullptr)
    {
        return nullptr;
    }
    return &m_pLods[static_cast<std::size_t>(nLod - 1)];
}

void CLeafMeshNode::Clear(SLod& sLod)
{
    sLod.m_cFrontSkin.Clear();
    sLod.m_cBackSkin.Clear();
    sLod.m_nMeshLod = 0;
    sLod.m_bDead = false;
}

// Gathers the inputs of ChooseMeshIndex. Without a generator, a curve property or a profile the
// resolution stays 1; without a model host the profile is evaluated at 1.
int CLeafMeshNode::GetMeshIndex(const SMeshInfo* pMesh, bool bSimpleCard, float fX)
{
    // The curve is made on the template node before the leaves compute (ComputeLodValues); here, on the
    // workers, it is only read.
    float fResolution = 1.0f;
    auto* pCurve = m_pGenerator != nullptr
                       ? dynamic_cast<CSplineProperty*>(GetHost()->GetDerivedProperty(REC_MESH_LOD))
                       : nullptr;
    if (pCurve != nullptr)
    {
        const CNodeModelHost* pModel = GetModelHost();
        if (OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
        {
            fResolution = pProfile->Evaluate(pModel != nullptr ? pModel->GetResolution() : 1.0f, nullptr);
        }
    }
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return ChooseMeshIndex(pMesh, bSimpleCard, bTopologicalLeaf, fResolution, RecordInt(REC_MESH_LOD_OFFSET),
                           fX);
}

int CLeafMeshNode::ChooseMeshIndex(const SMeshInfo* pMesh, bool bSimpleCard, bool bTopologicalLeaf,
                                   float fResolution, int nOffset, float fX)
{
    // -2 is a special answer, not a level: it needs a resolution of 0 or less, a simple card and a
    // topological leaf all at once, and it ignores the offset.
    if (fResolution <= 0.0f && bSimpleCard && bTopologicalLeaf)
    {
        return -2;
    }
    // A mesh without levels is no mesh.
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    // The reach is 0 at full detail and grows as resolution or fX falls: resolution 0.5 with fX 1
    // gives 0.5.
    const float fReach = 1.0f - fResolution * fX;
    if (pMesh == nullptr || pMesh->m_vLods.size() == 3)
    {
        // No mesh is treated like one of three levels. Adding 0.75 before the cut enters a level
        // early: reach 0 gives 0, 0.125 already gives 1 and 0.625 gives 2. The offset is added
        // after the cut, so it shifts by whole levels, and the result is held within 0 to 2.
        int nLod = static_cast<int>(2.0f * fReach + 0.75f) + nOffset;
        if (nLod <= 0)
        {
            return 0;
        }
        return dvkind::ThreeLevelsDown(pMesh, nLod >= 2 ? 2 : nLod);
    }
    const int nLast = static_cast<int>(pMesh->m_vLods.size()) - 1;
    // Other level counts round to the nearest level: with five levels nLast is 4, so a reach of
    // 0.4 gives 1.6 + 0.5, cut to 2. An offset past the end is held at nLast.
    int nLod = static_cast<int>(static_cast<float>(nLast) * fReach + 0.5f) + nOffset;
    return dvkind::DownToVertices(*pMesh, nLod > nLast ? nLast : nLod);
}

std::string CLeafMeshNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Front", "Back"}, nIndex);
}

CSkin* CLeafMeshNode::GetEditSkin(int nIndex, int nLod)
{
    // The skins stand in the same order as the names in GetEditSkinName, front then back; a change
    // to one list must be made in the other. GetLod may hand over null here for a level the node
    // does not have.
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cFrontSkin, &SLod::m_cBackSkin}, nIndex);
}

// --- Services ------------------------------------------------------------------------------------------

void MultiplyAndAssignVec3Mat3(OrlVec3& vecOut, const OrlVec3& vecIn, const OrlMatrix3& matFrame)
{
    vecOut = matFrame * vecIn;
}
