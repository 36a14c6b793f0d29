/*
 * Carries out the work that the mesh kinds share, outside their template, so that each function
 * takes the node or generator and, where needed, the kind's settings row, and keeps no state of
 * its own. The two lightmap resets act on different data: one writes values and curve presets into
 * the generator's properties, the other resets the node's offsets. During Calculate,
 * ReactToChangedRecord runs once per changed record and FinishChangedRecords once afterwards with
 * the gathered flags.
 */
#include "generators/kind/TMeshNodeKind.h"

#include "generators/kind/KindCalculate.h"
#include "generators/kind/KindIcon.h"

#include "model/node/CNodeHost.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>

namespace dvkind
{
namespace
{
// A missing generator, name or property and a property that is no table all give null, so callers
// need a single test. The static_cast relies on IsMultiProperty having answered true.
OrlMultiProperty* MaterialTable(CGenerator* pGenerator, const char* szName)
{
    if (pGenerator == nullptr || szName == nullptr)
    {
        return nullptr;
    }
    OrlProperty* pProperty = CNode::HostOf(pGenerator)->FindProperty(std::string(szName));
    return pProperty != nullptr && pProperty->IsMultiProperty() ? static_cast<OrlMultiProperty*>(pProperty)
                                                                : nullptr;
}
} // namespace

void CopyMaterialTable(CGenerator* pSource, CGenerator* pTarget, const char* szName)
{
    OrlMultiProperty* pFrom = MaterialTable(pSource, szName);
    OrlMultiProperty* pTo = MaterialTable(pTarget, szName);
    // A target that already has rows is left as it is, so a repeated copy does not append the rows
    // twice.
    if (pFrom == nullptr || pTo == nullptr || pFrom == pTo || pTo->GetNumGroups() != 0)
    {
        return;
    }
    const unsigned int uiRows = pFrom->GetNumGroups();
    for (unsigned int uiRow = 0; uiRow < uiRows; ++uiRow)
    {
        // A failed add ends the copy; the rows added before it stay in the target.
        if (pTo->AddPropertyGroup() == nullptr)
        {
            return;
        }
        const unsigned int uiNew = pTo->GetNumGroups() - 1;
        for (unsigned int uiColumn = 0; uiColumn < 3; ++uiColumn)
        {
            OrlProperty* pCellFrom = pFrom->GetProperty(uiRow, uiColumn);
            OrlProperty* pCellTo = pTo->GetProperty(uiNew, uiColumn);
            // Only this cell is skipped; the other columns of the row are still copied.
            if (pCellFrom == nullptr || pCellTo == nullptr)
            {
                continue;
            }
            const auto* pCurveFrom = dynamic_cast<const CSplineProperty*>(pCellFrom);
            auto* pCurveTo = dynamic_cast<CSplineProperty*>(pCellTo);
            if (uiColumn < 2)
            {
                pCellTo->SetAsInt(pCellFrom->GetAsInt());
            }
            else if (pCurveFrom != nullptr && pCurveTo != nullptr)
            {
                // A weight curve's value is its own member, not the property's variant.
                float fWeight = pCurveFrom->m_fValue;
                // The source's own range limits the weight, and only when it is ordered: 1.5 in
                // the range 0..1 is copied as 1, while with a minimum of 1 and a maximum of 0 it
                // stays 1.5.
                if (pCurveFrom->m_fValueMin <= pCurveFrom->m_fValueMax)
                {
                    fWeight = std::min(std::max(fWeight, pCurveFrom->m_fValueMin), pCurveFrom->m_fValueMax);
                }
                pCurveTo->m_fValue = fWeight;
                pCurveTo->MarkAsDirty();
            }
            else
            {
                pCellTo->SetAsDouble(pCellFrom->GetAsDouble());
            }
        }
    }
}

void ResetGeneratorLightmapRecords(const std::vector<OrlProperty*>& vProperties,
                                   const SMeshKindTraits& sTraits)
{
    for (int i = 0; i < sTraits.m_nLightmapResets; ++i)
    {
        const SLightmapReset& sReset = sTraits.m_pLightmapResets[i];
        if (sReset.m_nRecord < 0 || static_cast<std::size_t>(sReset.m_nRecord) >= vProperties.size())
        {
            continue;
        }
        auto* pCurve =
            dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(sReset.m_nRecord)]);
        if (pCurve == nullptr)
        {
            continue;
        }
        // A NaN counts as different.
        if (!(pCurve->m_fValue == sReset.m_fValue))
        {
            pCurve->m_fValue = sReset.m_fValue;
            pCurve->MarkAsDirty();
        }
        // Parent curve 0 must exist before a preset can be selected on it. This runs even when the
        // value above already matched, because the curve may differ on its own.
        if (pCurve->GetNumParentSplines() == 0)
        {
            pCurve->AllocateParentSpline();
        }
        if (OrlBezierSpline* pParent = pCurve->GetParentSpline(0))
        {
            pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
        }
        if (sTraits.m_bDroopProfileOnReset)
        {
            OrlBezierSpline* pProfile = pCurve->GetProfileSpline();
            if (pProfile == nullptr)
            {
                pProfile = pCurve->AllocateProfileSpline();
            }
            if (pProfile != nullptr)
            {
                pProfile->SelectPreset(OrlBezierSpline::PRESET_DROOP);
            }
        }
    }
}

void ResetNodeLightmapRecords(CNode& cNode, const SMeshKindTraits& sTraits)
{
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    bool bEdited = false;
    // Stops at the first edited record, since one is enough to call for the single undo entry.
    for (int i = 0; i < sTraits.m_nLightmapResets && !bEdited; ++i)
    {
        bEdited = cNode.IsPropertyNodeEdited(sTraits.m_pLightmapResets[i].m_nRecord);
    }
    // The undo entry has to come before the resets below, while the node still holds its edits.
    if (bEdited && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(&cNode, "reset lightmap scalars", false);
    }
    if (cNode.m_pOffsetProperties == nullptr)
    {
        return;
    }
    for (int i = 0; i < sTraits.m_nLightmapResets; ++i)
    {
        const int nRecord = sTraits.m_pLightmapResets[i].m_nRecord;
        if (nRecord < 0 || static_cast<std::size_t>(nRecord) >= vRecs.size())
        {
            continue;
        }
        // The edit property is handed over only once the node's properties have been added; before
        // that, Reset gets null.
        cNode.m_pOffsetProperties[nRecord].Reset(
            vRecs[static_cast<std::size_t>(nRecord)],
            cNode.m_bPropertiesAdded.load() ? cNode.GetNodeEditProperty(nRecord) : nullptr);
    }
}

// Inserting into the set merges ids that other nodes have already reported.
void ReportGeneratorCollections(const CNode& cNode, std::set<int>& setCollections)
{
    if (cNode.m_pGenerator != nullptr)
    {
        std::vector<int> vIds;
        cNode.GetHost()->GetCollectionIds(vIds);
        setCollections.insert(vIds.begin(), vIds.end());
    }
}

void ReactToChangedRecord(CNode& cNode, const SPropertyRec& sRec)
{
    MarkForChangedRecord(cNode, sRec, false);
    // Tested apart from the marking above, so one record can both dirty the node and stop the
    // highlighting.
    if (sRec.m_bStopsHighlighting)
    {
        if (CNodeModelHost* pModel = cNode.GetModelHost())
        {
            pModel->StopHighlighting();
        }
    }
}

// Working from the gathered flags means that several changed records cause one refresh, not one
// each.
void FinishChangedRecords(CNode& cNode, const SRecordChanges& sChanges)
{
    if (sChanges.m_bUpdateGui)
    {
        cNode.UpdateGui();
    }
    if (sChanges.m_bRefreshBars && cNode.IsSelected())
    {
        ViewNotices().RedrawPropertyBars(false, false);
    }
}

void WriteAltOffset(OrlXMLInterface* pXml, int nOffset)
{
    // Leaving out 0 loses nothing, because ReadAltOffset defaults to 0: an offset of 3 is written
    // and read back as 3.
    if (pXml != nullptr && nOffset != 0)
    {
        pXml->WriteInt("AltOffset", nOffset);
    }
}

OrlVariant ReadAltOffset(OrlXMLInterface* pXml)
{
    OrlVariant cValue(ORL_INTEGER);
    cValue = pXml != nullptr ? pXml->ReadInt("AltOffset", 0) : 0;
    return cValue;
}

// A raw choice of 1 returns true and 2 returns false, both without a draw. Any other number, such
// as 0, falls through to the draw even when bGeneratorFlips is false; that flag counts only for a
// generated value.
bool FlipChoice(const COffsetProperty& cFlip, const std::vector<SEdit>& vEdits, bool bGeneratorFlips,
                unsigned int uiSeedId)
{
    if (!cFlip.IsGenerated())
    {
        const int nRaw = cFlip.GetRawPropertyValueAsInt(vEdits);
        if (nRaw == 1 || nRaw == 2)
        {
            return nRaw == 1;
        }
    }
    else if (!bGeneratorFlips)
    {
        return false;
    }
    // The generator is local and seeded from uiSeedId alone, so no earlier draw affects the
    // answer. Seed 7 gives 77; a product too large for unsigned int wraps, which is well defined.
    CRandom cRandom(uiSeedId * 11u);
    return cRandom.GetNext() < 0.5f;
}

void BindMeshKindIcon(const char* szFile)
{
    if (szFile != nullptr)
    {
        BindKindIcon(szFile, true);
    }
}
} // namespace dvkind
