// The card's identity, its 45 records and the order they are shown in, its simple answers, what it offers
// the property bar and its document element.
#include "generators/card/CCardNode.h"

#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/LeafWindGroups.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/kind/WindCurves.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/RecordProperty.h"
#include "model/node/SPropertyRec.h"

#include "assets/SMeshInfo.h"
#include "scene/CWindStateMgr.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{
using namespace dvkind;

// The rows come from the same list macro as the EProperties enum and the record count, so row n
// describes record n and a record added to the list reaches all three. The display order below is
// kept by hand: it names each index from 0 to 44 once, so a new record also needs its index put
// there.
const SKindRecordRow c_aRows[] = {DV_CARD_RECORDS(DV_KIND_RECORD_ROW)};

// The card and its resolution, the final adjustments, deformation, lighting, wind, season, dynamic LOD,
// vertex colour, collision and the lightmap weight.
// clang-format off
constexpr int c_anPropertyOrder[] = {
    0, 1, 2, 42, 3, 27, 23, 22, 4, 5, 6, 10, 11, 12, 7, 8, 9, 13, 43, 14, 39, 41, 40, 15, 16, 21, 17, 18, 19,
    29, 30, 28, 31, 32, 33, 34, 35, 36, 44, 37, 24, 25, 26, 38, 20};
// clang-format on

const SLightmapReset c_aLightmapResets[] = {{CCardNode::REC_LIGHTMAP_WEIGHT, 0.0f}};

// Gives the generator's curve property for this record a profile spline if it has none. An
// existing spline is left as it is, so repeated calls keep an edited curve, and a record that
// isn't a spline property fails the cast and is passed over.
void MakeProfiled(const CGenerator* pGenerator, int nRecord)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    if (pCurve != nullptr && pCurve->GetProfileSpline() == nullptr)
    {
        pCurve->AllocateProfileSpline();
    }
}
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CCardNode::ClassId()
{
    return ORL_GUID{0xA094D086u, 0xEF8Eu, 0x4916u, {0x93, 0x03, 0x28, 0xD2, 0x39, 0x13, 0xA5, 0x49}};
}

ORL_GUID CCardNode::GeneratorGuid()
{
    return ORL_GUID{0x53228FDAu, 0x22EFu, 0x4931u, {0x84, 0xFC, 0x6F, 0x2D, 0xF1, 0x7A, 0x15, 0xBA}};
}

const char* CCardNode::TypeName()
{
    return "Card";
}

const dvkind::SMeshKindTraits& CCardNode::MeshTraits()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers that hold it.
    static const dvkind::SMeshKindTraits s_sTraits = {{0.7607843f, 0.8f, 0.33333334f, 1.0f},
                                                      "/../app_data/generator_leaf_card.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      c_aLightmapResets,
                                                      1,
                                                      false,
                                                      true};
    return s_sTraits;
}

DV_KIND_ROWS_AND_ORDER(CCardNode, c_aRows, c_anPropertyOrder, "CardNode")

void CCardNode::FillKindTables(SNodeKindTables& sTables)
{
    // The seed names stand in the order of ESeeds (leaves, LOD, vertex colours); a stream added to
    // one must take the same place in the other.
    dvkind::FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"},
                       c_aRows);
    // Runs after the tables are filled, because the order is built for the number of records they
    // then hold.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

// --- Construction --------------------------------------------------------------------------------------

CCardNode::CCardNode() = default;

CCardNode::~CCardNode() = default;

// --- Simple answers ------------------------------------------------------------------------------------

int CCardNode::GetMeshId()
{
    return COffsetProperty::GetAsMesh(AltGeneratorVariant(0), AltOffsetVariant(0));
}

float CCardNode::GetArea()
{
    // The size acts as a diameter: the area is that of a disc and takes no account of the card's
    // aspect ratio. A size of 2 gives a half of 1 and an area of about 3.14; a size of 1 gives
    // about 0.785.
    const float fHalf = 0.5f * m_fSize;
    return 3.1415927f * (fHalf * fHalf);
}

OrlVec4 CCardNode::GetPositionAndSize(bool /*bGlobal*/, bool /*bWithChildren*/)
{
    // Both flags are ignored, so the answer is the same whether or not children are asked for. A
    // card of size 3 reports 1 in the fourth component.
    return OrlVec4(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z, m_fSize / 3.0f);
}

float CCardNode::GetRadiusLimitFromPosition(float /*fPercent*/, unsigned int /*uiSeedId*/,
                                            float& /*fSecondLimit*/)
{
    return m_fRadiusLimit;
}

float CCardNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

bool CCardNode::IsLodDead(int nLod)
{
    const SLod* pLod = GetLod(nLod);
    // A level outside the prepared ones counts as dead, and the null test must come first because
    // the flag is read through the pointer.
    return pLod == nullptr || pLod->m_bHidden;
}

void CCardNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& /*vProperties*/)
{
    // The resolution curves are read by every card of the generator, on the worker threads: they are made
    // here, on the template node, before any card computes.
    if (pGenerator != nullptr)
    {
        // Only these two curves are made here; without a generator there is nothing to make them
        // on.
        MakeProfiled(pGenerator, REC_SIZE_INCREASE);
        MakeProfiled(pGenerator, REC_MESH_LOD);
    }
}

// Empties the geometry only: m_bHidden keeps its value, so a caller that reuses the level has to
// set the flag itself.
void CCardNode::Clear(SLod& sLod)
{
    sLod.m_cSkin.Clear();
    sLod.m_cBackSkin.Clear();
}

// Pairs the generator's profile curve with the node's own curve for the same record. nRecord
// indexes the node's offset properties directly, so it must be a valid EProperties value.
CLeafMeshNode::SProfileCurves CCardNode::Curves(int nRecord) const
{
    CLeafMeshNode::SProfileCurves sCurves;
    sCurves.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, nRecord);
    sCurves.m_pNode = m_acOffsetProperties[nRecord].GetNodeCurve(m_vEdits);
    return sCurves;
}

// --- Wind actions --------------------------------------------------------------------------------------

void CCardNode::HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool /*bFlag*/)
{
    // A card takes no group below the first.
    if (nGroup < 0)
    {
        return;
    }
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_SCALAR));
    // The weight is dereferenced only when this call answers true, so the block relies on a true
    // answer meaning that the cast above found a curve.
    if (dvkind::SetLeafWindGroup(pWeight, RecordProperty(vProperties, REC_WIND_GROUP), nGroup, 2))
    {
        // Group 0 gets the linear growth preset and group 1 the maximum one. The preset is written
        // into the spline itself, so the property is marked dirty afterwards.
        pWeight->AllocateProfileSpline()->SelectPreset(nGroup == 0 ? OrlBezierSpline::PRESET_LINEAR_GROWTH
                                                                   : OrlBezierSpline::PRESET_MAX);
        pWeight->MarkAsDirty();
    }
}

void CCardNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    // Acts on the generator's curve alone; the offsets that single nodes hold are reset by
    // ResetWindWeightOffsetsForNode.
    dvkind::ResetWindWeightCurve(RecordProperty(vProperties, REC_WIND_SCALAR));
}

void CCardNode::ResetWindWeightOffsetsForNode()
{
    // Resets this node's offset for the wind weight against the record's own description and the
    // node's edit property, then lets the base class do its part of the reset.
    m_acOffsetProperties[REC_WIND_SCALAR].Reset(GetPropertyRecs()[REC_WIND_SCALAR],
                                                GetNodeEditProperty(REC_WIND_SCALAR));
    CNode::ResetWindWeightOffsetsForNode();
}

// --- Property bar --------------------------------------------------------------------------------------

// --- Leaf collision ------------------------------------------------------------------------------------

void CCardNode::EditLeafCollision()
{
    ::EditLeafCollision(GetModelHost());
}
