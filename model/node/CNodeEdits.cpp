// The node's per-node edits: storing them when editing ends, consolidating, resetting and copying
// them, deciding which subtrees need saving, scaling lengths, and copying generator properties.
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace
{
using dvmodel::App;

// The curve of an edit is optional; a missing one and a minimum curve both count as no change.
bool HasNoCurveOrMinCurve(const SEdit& sEdit)
{
    return sEdit.m_pProfile == nullptr || sEdit.m_pProfile->IsMinCurve();
}

// Whether the edit of a record changes nothing, so that it can go.
bool IsRecordEditEmpty(const SPropertyRec& sRec, const SEdit& sEdit)
{
    if (sRec.m_bProfileCurve)
    {
        // A zero offset alone is not enough for a curve record: the edit stays while it still
        // holds a curve other than the minimum one.
        const bool bZero = sRec.m_eDataType == ORL_INTEGER ? sEdit.m_cOffset.GetInt() == 0
                                                           : sEdit.m_cOffset.GetFloat() == 0.0f;
        return bZero && HasNoCurveOrMinCurve(sEdit);
    }
    switch (sRec.m_eDataType)
    {
        case ORL_REAL:
        case ORL_BOOLEAN:
        case ORL_INTEGER:
            return sEdit.m_cOffset.GetFloat() == 0.0f;
        // Edits of any other type never count as empty, so ConsolidateNodeEdits keeps them.
        default:
            return false;
    }
}

// Multiplies the offsets of the edits by fFactor, after one undo step of the node; nothing without edits.
void ScaleEdits(CNode& cNode, const std::vector<SEdit*>& vEdits, float fFactor,
                const std::string& strUndoLabel)
{
    if (vEdits.empty())
    {
        return;
    }
    // Without an application no undo step is recorded, but the offsets are still scaled.
    if (App() != nullptr)
    {
        App()->AddToUndoBuffer(&cNode, strUndoLabel, false);
    }
    for (SEdit* pEdit : vEdits)
    {
        pEdit->m_cOffset = pEdit->m_cOffset.GetFloat() * fFactor;
    }
}

// The edit at nIndex of the node's list; null for an index outside it (no edit).
SEdit* EditAt(CNode& cNode, int nIndex)
{
    // The result points into m_vEdits, so it holds only until an edit is added or erased.
    return nIndex >= 0 && static_cast<size_t>(nIndex) < cNode.m_vEdits.size()
               ? &cNode.m_vEdits[static_cast<size_t>(nIndex)]
               : nullptr;
}

// Multiplies the existing edits of three common offsets by fFactor, after one undo step; nothing when
// none of them has an edit.
void ScaleCommonEdits(CNode& cNode, std::initializer_list<CNode::ECommonOffsets> lOffsets, float fFactor,
                      const std::string& strUndoLabel)
{
    std::vector<SEdit*> vEdits;
    for (CNode::ECommonOffsets eOffset : lOffsets)
    {
        if (SEdit* pEdit = EditAt(cNode, cNode.m_anCommonEditIndex[eOffset]))
        {
            vEdits.push_back(pEdit);
        }
    }
    ScaleEdits(cNode, vEdits, fFactor, strUndoLabel);
}

// Multiplies the node's own edits of the kind's Real records of these names by fFactor (the edit is an
// offset from the generator's value, which scales with it), after one undo step; nothing when none of
// them has an edit.
void ScaleNamedEdits(CNode& cNode, const std::vector<std::string>& vNames, float fFactor,
                     const std::string& strUndoLabel)
{
    if (vNames.empty() || cNode.m_pOffsetProperties == nullptr)
    {
        return;
    }
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    std::vector<SEdit*> vEdits;
    for (size_t i = 0; i < vRecs.size(); ++i)
    {
        // Integer and boolean records are passed over even when their name is listed.
        if (vRecs[i].m_eDataType != ORL_REAL ||
            std::find(vNames.begin(), vNames.end(), vRecs[i].m_strName) == vNames.end())
        {
            continue;
        }
        SEdit* pEdit = EditAt(cNode, cNode.m_pOffsetProperties[i].GetNodeEditIndex());
        // Records may share one edit, which must be scaled once: at factor 2 an offset of 3
        // becomes 6, while a second pass would make it 12.
        if (pEdit != nullptr && std::find(vEdits.begin(), vEdits.end(), pEdit) == vEdits.end())
        {
            vEdits.push_back(pEdit);
        }
    }
    ScaleEdits(cNode, vEdits, fFactor, strUndoLabel);
}
} // namespace

bool CNode::HasNodeEdits() const
{
    // Hand-drawn data counts as an edit even when the edit list is empty, which keeps
    // ComputeChildrenSkipFlag from skipping such a node.
    return !m_vEdits.empty() || m_pFreeHandData != nullptr;
}

void CNode::ResetProperty(int nIndex)
{
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    if (m_pOffsetProperties == nullptr || nIndex < 0 || static_cast<size_t>(nIndex) >= vRecs.size())
    {
        return;
    }
    const SPropertyRec& sRec = vRecs[static_cast<size_t>(nIndex)];
    ClearPropertyNodeEdit(nIndex);
    // A record without an alternate value is done once its own edit is cleared.
    if (sRec.m_nAltValueIndex == -1)
    {
        return;
    }
    OrlVariant cValue;
    // The zero has to suit the record: 0 for groups, curves and numbers, false for booleans. For
    // other types the alternate value is left as it is.
    if (sRec.m_bMaterialGroup || sRec.m_bProfileCurve || sRec.m_eDataType == ORL_INTEGER ||
        sRec.m_eDataType == ORL_REAL)
    {
        cValue = 0;
    }
    else if (sRec.m_eDataType == ORL_BOOLEAN)
    {
        cValue = false;
    }
    else
    {
        return;
    }
    SetAltOffsetValue(sRec.m_nAltValueIndex, cValue);
}

void CNode::StoreNodeEditsAndDeleteProperties()
{
    while (GetNumProperties() > 0)
    {
        // Deletes from the end of the list and compares the count before and after, so that each
        // round either shortens the list or ends the loop.
        const unsigned int uiCount = GetNumProperties();
        DeleteProperty(GetProperty(uiCount - 1));
        if (GetNumProperties() >= uiCount)
        {
            // A property that the list refuses to give up would keep this loop going forever.
            OrlInternalError(GetName(), "A node property could not be deleted.\n");
            break;
        }
    }
    // The links outlive their properties. Their pointers must be cleared, or they would dangle,
    // and CreateForceProperty would take the old pointer for an existing property and make no new
    // one.
    for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        sLink.m_pProperty = nullptr;
    }
    m_pCommonProperties.reset();
    // With the flag down, CopyNodeEdits builds the record properties again when it needs them.
    m_bPropertiesAdded.store(false);
}

// Drops edits that change nothing. Edits are named by their index from three places: the record
// offsets, the force links and the common offsets. Each edit is judged by the rule of the first
// place found to name it, and an edit that none of them names is kept.
void CNode::ConsolidateNodeEdits()
{
    // Without offset properties the record count is 0, so the loops over them never touch the null
    // array.
    const size_t uiRecords = m_pOffsetProperties != nullptr ? GetPropertyRecs().size() : 0;
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();

    // Erases edit e: whatever named it names nothing now, later indices move down by one.
    auto eraseEdit = [&](int e)
    {
        m_vEdits.erase(m_vEdits.begin() + e);
        // With e = 2, index 2 becomes -1, 3 becomes 2, and 1 and -1 stay. All three places must be
        // shifted together, or an index would end up naming its neighbour's edit.
        auto shift = [e](int nIndex) { return nIndex == e ? -1 : (nIndex > e ? nIndex - 1 : nIndex); };
        for (size_t j = 0; j < uiRecords; ++j)
        {
            m_pOffsetProperties[j].SetNodeEditIndex(shift(m_pOffsetProperties[j].GetNodeEditIndex()));
        }
        for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            sLink.m_nEditIndex = shift(sLink.m_nEditIndex);
        }
        for (std::int16_t& nIndex : m_anCommonEditIndex)
        {
            nIndex = static_cast<std::int16_t>(shift(nIndex));
        }
    };

    int e = 0;
    while (static_cast<size_t>(e) < m_vEdits.size())
    {
        const SEdit& sEdit = m_vEdits[static_cast<size_t>(e)];
        bool bReferenced = false;
        bool bEmpty = false;
        for (size_t j = 0; j < uiRecords && !bReferenced; ++j)
        {
            if (m_pOffsetProperties[j].GetNodeEditIndex() == e)
            {
                bReferenced = true;
                bEmpty = IsRecordEditEmpty(vRecs[j], sEdit);
            }
        }
        for (size_t k = 0; k < m_vForceOffsetProperties.size() && !bReferenced; ++k)
        {
            if (m_vForceOffsetProperties[k].m_nEditIndex == e)
            {
                bReferenced = true;
                // An override switches the force on or off by itself, so such an edit is kept even
                // with a zero offset and no curve.
                bEmpty = sEdit.m_cOffset.GetFloat() == 0.0f && HasNoCurveOrMinCurve(sEdit) &&
                         sEdit.m_nOverride == 0;
            }
        }
        for (int c = 0; c < COMMON_OFFSET_COUNT && !bReferenced; ++c)
        {
            if (m_anCommonEditIndex[c] == e)
            {
                bReferenced = true;
                bEmpty = sEdit.m_cOffset.GetFloat() == 0.0f;
            }
        }
        if (bReferenced && bEmpty)
        {
            // The index stays put after an erase, because the next edit has moved into this slot.
            // The reference sEdit is invalid from here on.
            eraseEdit(e);
        }
        else
        {
            ++e;
        }
    }
}

// Copies by way of the properties rather than the edit lists: both property lists are fetched and
// paired by position, so they must have the same order. Lists of different length cannot be
// paired, and the node then shows its defaults.
void CNode::CopyNodeEdits(CNode* pSource)
{
    if (pSource == nullptr)
    {
        return;
    }
    m_bSuppressCalculate.store(true);
    // This node's properties may have been deleted when its editing ended; they are needed here as
    // targets of the copy.
    if (m_pOffsetProperties != nullptr && !m_bPropertiesAdded.load())
    {
        AddPropertiesFromRecs(GetPropertyRecs());
    }
    UpdateAssetProperties(false);
    std::vector<OrlProperty*> vOwn;
    std::vector<OrlProperty*> vSource;
    GetProperties(vOwn, false);
    pSource->GetProperties(vSource, false);
    if (vOwn.size() != vSource.size())
    {
        SetPropertyDefaults(GetPropertyRecs());
    }
    else
    {
        for (size_t i = 0; i < vOwn.size(); ++i)
        {
            OrlProperty* pOwn = vOwn[i];
            OrlProperty* pFrom = vSource[i];
            if (pOwn == nullptr || pFrom == nullptr)
            {
                continue;
            }
            // The casts select the assignment of CSplineProperty; through the base pointers only
            // that of OrlProperty would be chosen.
            if (pOwn->IsSplineProperty() && pFrom->IsSplineProperty())
            {
                *static_cast<CSplineProperty*>(pOwn) = *static_cast<const CSplineProperty*>(pFrom);
            }
            else
            {
                *pOwn = *pFrom;
            }
        }
    }
    InvokeCalculate();
    m_bSuppressCalculate.store(false);
}

// Works from the leaves up: a node can be skipped only if its whole subtree can. One edited
// grandchild therefore clears the flag on itself, its parent and every ancestor this call covers.
bool CNode::ComputeChildrenSkipFlag()
{
    bool bSkip = true;
    for (CNode* pChild : dvnode::ChildNodes(*this))
    {
        // Every child computes its own flag, also after one has said no.
        bSkip = pChild->ComputeChildrenSkipFlag() && bSkip;
    }
    // A node without a generator, or with one at level 0, is always saved, as are deleted and
    // hand-drawn nodes.
    bSkip = bSkip && !HasNodeEdits() && !m_bDeleted.load() && m_pGenerator != nullptr &&
            HostOf(m_pGenerator)->GetLevel() != 0 && !IsHandDrawn() && !ForceNodeSaves();
    m_bSkipChildrenSave.store(bSkip);
    return bSkip;
}

// Scales this node and then its subtree. Each of the four calls records its own undo step if it
// finds edits, so one node can add up to four.
void CNode::GlobalScale(float fFactor, const std::string& strUndoLabel)
{
    ScaleCommonEdits(*this, {COMMON_X, COMMON_Y, COMMON_Z}, fFactor, strUndoLabel);
    ScaleCommonEdits(*this, {COMMON_ANCHOR_X, COMMON_ANCHOR_Y, COMMON_ANCHOR_Z}, fFactor, strUndoLabel);
    // The node's own values of the kind's lengths and counts per length scale with the generator's.
    ScaleNamedEdits(*this, GetUnscaledLengthProperties(), fFactor, strUndoLabel);
    // Counts per length go the other way: at factor 2 an offset of 10 per unit becomes 5, which
    // keeps the total over the doubled length.
    ScaleNamedEdits(*this, GetPerLengthProperties(), 1.0f / fFactor, strUndoLabel);
    for (CNode* pChild : dvnode::ChildNodes(*this))
    {
        pChild->GlobalScale(fFactor, strUndoLabel);
    }
}

// Clears all edits of the node. An unselected node also loses its properties, while a selected one
// keeps them and has them set to the defaults.
void CNode::ResetOffsets()
{
    const bool bSelected = IsSelected();
    // The deletion comes before the clearing below, so that anything it stores as an edit is
    // cleared as well.
    if (!bSelected)
    {
        StoreNodeEditsAndDeleteProperties();
    }
    m_vEdits.clear();
    // The list is empty now, so every index into it has to go back to -1; a stale one would name
    // whatever edit is added next.
    std::fill(std::begin(m_anCommonEditIndex), std::end(m_anCommonEditIndex), static_cast<std::int16_t>(-1));
    for (SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        sLink.m_nEditIndex = -1;
    }
    // Setting the properties back must not start calculations. The earlier state is kept and
    // restored, so a caller that had already suppressed them finds it unchanged.
    const bool bSuppressed = m_bSuppressCalculate.exchange(true);
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    for (size_t i = 0; m_pOffsetProperties != nullptr && i < vRecs.size(); ++i)
    {
        m_pOffsetProperties[i].Reset(vRecs[i], GetNodeEditProperty(static_cast<int>(i)));
    }
    if (bSelected)
    {
        // The properties stay (the reset may come from one of them being pressed); they show the
        // cleared state.
        SetPropertyDefaults(vRecs);
    }
    m_bSuppressCalculate.store(bSuppressed);
    ClearNodeEditsExtra();
    ViewNotices().RedrawPropertyBars(true, false);
    MarkFrameAsDirty();
    // During an undo the recalculation is left out; a missing application counts as not undoing.
    if (App() == nullptr || !App()->IsUndoing())
    {
        InvokeCalculate();
    }
    // Resetting also brings back a node that was marked as deleted.
    m_bDeleted.store(false);
}

void CNode::CopyGeneratorProperty(CGenerator* pFrom, CGenerator* pTo, const std::string& strName)
{
    if (pFrom == nullptr || pTo == nullptr)
    {
        return;
    }
    OrlProperty* pSource = HostOf(pFrom)->FindProperty(strName);
    OrlProperty* pTarget = HostOf(pTo)->FindProperty(strName);
    if (pSource == nullptr || pTarget == nullptr)
    {
        return;
    }
    // Between two curve properties only the value, the variance, the first parent curve and the
    // profile curve are copied; other settings of the target stay. Value and variance mark the
    // target dirty only when they differ.
    if (pSource->IsSplineProperty() && pTarget->IsSplineProperty())
    {
        CSplineProperty* pFromCurve = static_cast<CSplineProperty*>(pSource);
        CSplineProperty* pToCurve = static_cast<CSplineProperty*>(pTarget);
        if (pToCurve->m_fValue != pFromCurve->m_fValue)
        {
            pToCurve->m_fValue = pFromCurve->m_fValue;
            pToCurve->MarkAsDirty();
        }
        if (pToCurve->m_fVariance != pFromCurve->m_fVariance)
        {
            pToCurve->m_fVariance = pFromCurve->m_fVariance;
            pToCurve->MarkAsDirty();
        }
        // The parent curve is allocated before it is asked for; if there is still none, the target
        // keeps its own.
        pFromCurve->AllocateParentSpline();
        if (OrlBezierSpline* pParent = pFromCurve->GetParentSpline(0))
        {
            pToCurve->SetParentSpline(*pParent);
        }
        pToCurve->SetProfileSpline(*pFromCurve->AllocateProfileSpline());
        return;
    }
    pSource->PullData();
    pTarget->SetAsVariant(static_cast<OrlVariant>(*pSource));
}

// --- Edits of single records -------------------------------------------------------------------------------

bool CNode::IsPropertyNodeEdited(int nRecord)
{
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    if (m_pOffsetProperties == nullptr || nRecord < 0 || static_cast<size_t>(nRecord) >= vRecs.size())
    {
        return false;
    }
    // Either of two things makes a record edited: its own offset or its alternate value. A record
    // with a generated offset can thus still be edited through the second.
    if (!m_pOffsetProperties[nRecord].IsGenerated())
    {
        return true;
    }
    const int nAlt = vRecs[static_cast<size_t>(nRecord)].m_nAltValueIndex;
    return nAlt != -1 && !IsAltValueGenerated(nAlt);
}

void CNode::BuildPropertyRecMap()
{
    std::map<std::string, int>& mapRecords = GetPropertyRecIndexMap();
    // Clearing first removes names that the record list no longer has. If two records share a name
    // the later one wins: at positions 2 and 5 the map holds 5.
    mapRecords.clear();
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    for (size_t i = 0; i < vRecs.size(); ++i)
    {
        mapRecords[vRecs[i].m_strName] = static_cast<int>(i);
    }
}

int CNode::GetDisplacementIndex(int nRecord)
{
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    if (nRecord < 0 || static_cast<size_t>(nRecord) >= vRecs.size())
    {
        return -1;
    }
    return vRecs[static_cast<size_t>(nRecord)].m_nDisplacementIndex;
}
