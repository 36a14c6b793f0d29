/*
 * Turns a knot's records into the working values its builders read, and answers the node's
 * questions about identity, area, radius limit and edit skins. FillPropertyValues combines the
 * records with the node's radius limit, the parent's size and the growth scale, and writes only to
 * the struct it is given. Its steps build on one another: radii first, then heights, then the wall
 * length that needs both. The area is read from the level 0 skins, so it reflects whatever was
 * last built into them.
 */
#include "generators/mesh/CKnotNode.h"
#include "generators/kind/EditSkins.h"

#include "model/node/CNodeRecords.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
const dvkind::SLightmapReset c_aLightmapResets[] = {{CKnotNode::REC_LIGHTMAP_OUTER_WEIGHT, 1.0f},
                                                    {CKnotNode::REC_LIGHTMAP_INNER_WEIGHT, 0.0f},
                                                    {CKnotNode::REC_LIGHTMAP_CORE_WEIGHT, 0.25f}};

// The length factor's allowance for the bark's bulge over a perfect cylinder.
constexpr float c_fLengthAllowance = 1.18f;
// Neither height falls below this fraction of the radius limit, so a knot always stands off its bark.
constexpr float c_fLeastHeight = 0.01f;
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CKnotNode::ClassId()
{
    return ORL_GUID{0x027197DAu, 0x9B77u, 0x4D71u, {0xBD, 0x30, 0x4E, 0xEF, 0xE1, 0xDB, 0x11, 0x3F}};
}

ORL_GUID CKnotNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CKnotNode::TypeName()
{
    return "Knot";
}

// The table is a function-local static, so the returned reference outlives the call.
const dvkind::SMeshKindTraits& CKnotNode::MeshTraits()
{
    // No generator of this kind has "Leaves:Type": the material copy finds no table and does nothing.
    static const dvkind::SMeshKindTraits s_sTraits = {
        {171.0f / 255.0f, 136.0f / 255.0f, 13.0f / 255.0f, 1.0f},
        "/../app_data/generator_knot.tga",
        2,
        "Leaves:Type",
        c_aLightmapResets,
        3,
        false,
        true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CKnotNode::CKnotNode() : m_pWeldHints(std::make_unique<CNode::SWeldHints>()) {}

CKnotNode::~CKnotNode() = default;

// Only the three whole skins are emptied. The seam pieces, their materials and the dead flag keep
// their values, so a caller that rebuilds the level has to reset those itself.
void CKnotNode::Clear(SLod& sLod)
{
    sLod.m_cRimSkin.Clear();
    sLod.m_cInnerSkin.Clear();
    sLod.m_cCoreSkin.Clear();
}

// --- Working values ------------------------------------------------------------------------------------

void CKnotNode::FillPropertyValues(SPropertyValues& v) const
{
    const float S = m_fRadiusLimit;
    // Without a growth record the scale is 1. A fresh SGrowth starts at scale 0, which brings the
    // radii and heights to 0.
    const float G = m_pGrowth != nullptr ? m_pGrowth->m_fScale : 1.0f;
    const CNode* pParent = GetNodeParent();
    // The cast is needed because GetSize is not const. No parent counts as size 0, which the
    // length factor below handles without dividing.
    const float fParentSize = pParent != nullptr ? const_cast<CNode*>(pParent)->GetSize() : 0.0f;

    // The radii are multiples of the radius limit, each nested in the one before: size records of
    // 1, 0.5 and 0.5 with no growth give 0.25, 0.125 and 0.0625.
    v.m_fOuterRadius = 0.25f * RecordFloat(REC_OUTER_SIZE) * G;
    v.m_fInnerRadius = v.m_fOuterRadius * RecordFloat(REC_INNER_SIZE);
    v.m_fCoreSizeFactor = RecordFloat(REC_CORE_SIZE);
    v.m_fCoreRadius = v.m_fOuterRadius * RecordFloat(REC_INNER_SIZE) * v.m_fCoreSizeFactor;
    const float fOuterHeight = RecordFloat(REC_OUTER_OFFSET) * v.m_fOuterRadius * S;
    // The core is measured from the rim's height, so a negative offset sinks it. With S = 2, outer
    // radius 0.25 and offsets 0.4 and -0.2, the rim stands at 0.2 and the core at -0.1 + 0.2 =
    // 0.1.
    const float fCoreHeight = RecordFloat(REC_CORE_OFFSET) * v.m_fOuterRadius * S + fOuterHeight;
    // A parent of size 0 has no length to measure offsets along.
    v.m_fLengthFactor = fParentSize != 0.0f ? c_fTwoPi * S * c_fLengthAllowance / fParentSize * G : 0.0f;
    v.m_fRotation = RecordFloat(REC_OUTER_ROTATION) * 180.0f;
    // The floor is applied before the growth scale, so it shrinks with a growing knot. With S = 2
    // it is 0.02: a core height of -0.1 becomes 0.02.
    v.m_fOuterHeight = std::max(fOuterHeight, c_fLeastHeight * S) * G;
    v.m_fCoreHeight = std::max(fCoreHeight, c_fLeastHeight * S) * G;
    v.m_fLip = RecordFloat(REC_OUTER_LIP) * S * 0.025f;
    v.m_fOuterScale = RecordFloat(REC_OUTER_SCALE);
    // This scale is held to 0 to 1, unlike the outer scale, which is taken as the record gives it.
    v.m_fInnerScale = std::min(std::max(RecordFloat(REC_INNER_SCALE), 0.0f), 1.0f);
    v.m_fOuterShapeAmount = RecordFloat(REC_OUTER_SHAPE_AMOUNT);
    v.m_fOuterShapeScale = RecordFloat(REC_OUTER_SHAPE_SCALE);
    v.m_fOuterOffsetAmount = RecordFloat(REC_OUTER_OFFSET_AMOUNT);
    v.m_fOuterOffsetScale = RecordFloat(REC_OUTER_OFFSET_SCALE);
    v.m_fInnerShapeAmount = RecordFloat(REC_INNER_SHAPE_AMOUNT);
    v.m_fInnerShapeScale = RecordFloat(REC_INNER_SHAPE_SCALE);
    // The wall length is the hypotenuse over the spread between inner and core radius and the drop
    // between the heights, so the heights must already be clamped. Legs of 0.3 and 0.4 give 0.5;
    // squaring makes a core above the rim count like one below it.
    const float fAround = (v.m_fInnerRadius - v.m_fCoreRadius) * S * c_fTwoPi * G;
    const float fDown = v.m_fOuterHeight - v.m_fCoreHeight;
    v.m_fWallLength = std::sqrt(fAround * fAround + fDown * fDown);
    // Curvature is relative to the wall, so the bend keeps its proportion when the knot changes
    // size: 0.2 on a wall of 0.5 gives 0.1.
    v.m_fCurvature = RecordFloat(REC_INNER_CURVATURE) * v.m_fWallLength;
    v.m_fOverlap = RecordFloat(REC_INNER_OVERLAP);
    v.m_fCoreShapeAmount = RecordFloat(REC_CORE_SHAPE_AMOUNT);
    v.m_fCoreShapeScale = RecordFloat(REC_CORE_SHAPE_SCALE);
    v.m_fCoreOffsetAmount = RecordFloat(REC_CORE_OFFSET_AMOUNT);
    v.m_fCoreOffsetScale = RecordFloat(REC_CORE_OFFSET_SCALE);
}

// --- Simple answers ------------------------------------------------------------------------------------

float CKnotNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

float CKnotNode::GetArea()
{
    // Lower levels are not counted, nor are the seam pieces, which would repeat the surface of the
    // skins they were cut from.
    return m_sLod.m_cRimSkin.ComputeSurfaceArea() + m_sLod.m_cInnerSkin.ComputeSurfaceArea() +
           m_sLod.m_cCoreSkin.ComputeSurfaceArea();
}

const std::vector<std::string>& CKnotNode::GetPerLengthProperties() const
{
    static const std::vector<std::string> s_vNames{"Outer:Noise:Offset:Scale", "Core:Noise:Offset:Scale"};
    return s_vNames;
}

// Knots carry no children, so no anchor is ever found. The output arguments are left untouched; a
// caller must test the result before reading them.
bool CKnotNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                   unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}

// The limit is the same at every position, and it is both stored in fValue and returned.
float CKnotNode::GetRadiusLimitFromPosition(float /*fPercent*/, unsigned int /*uiSeedId*/, float& fValue)
{
    fValue = m_fRadiusLimit;
    return m_fRadiusLimit;
}

// --- Editing -------------------------------------------------------------------------------------------

std::string CKnotNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Outer", "Inner", "Core"}, nIndex);
}

// The order of the skins must match the names in GetEditSkinName, or an edit would land on another
// part. The skins live inside the level records, so a pointer to a lower level's skin does not
// outlast a rebuild of that array.
CSkin* CKnotNode::GetEditSkin(int nIndex, int nLod)
{
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cRimSkin, &SLod::m_cInnerSkin, &SLod::m_cCoreSkin},
                                 nIndex);
}

OrlMatrix3 CKnotNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    // All vertices share the knot's start orientation, whichever index is asked for.
    return m_matStartOrientation;
}
