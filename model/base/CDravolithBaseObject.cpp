#include "model/base/CDravolithBaseObject.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

std::vector<CDravolithBaseObject::SBufferEntry> CDravolithBaseObject::m_vGroupBuffer;
std::string CDravolithBaseObject::m_strGroupBufferName;

namespace
{
// Types whose value is the property's text rather than its variant.
bool IsTextType(OrlDataType eType)
{
    return eType == ORL_STRING || eType == ORL_FILENAME || eType == ORL_FOLDER;
}

// The target's parent levels become copies of the entry's. The curve property cannot drop every level:
// an entry without levels leaves one Max level (a factor of 1) on a target that had some.
void PasteParentLevels(const std::vector<OrlBezierSpline>& vLevels, CSplineProperty& cTarget)
{
    const int nLevels = static_cast<int>(vLevels.size());
    if (nLevels == 0 && cTarget.GetNumParentSplines() == 0)
        return;
    if (cTarget.GetNumParentSplines() > nLevels)
        cTarget.ResetParentCurves();
    cTarget.AllocateParentLevels(nLevels);
    for (int i = 0; i < nLevels; ++i)
    {
        if (OrlBezierSpline* pLevel = cTarget.GetParentSpline(i))
            *pLevel = vLevels[static_cast<size_t>(i)];
    }
}

} // namespace

void CDravolithBaseObject::PasteCurve(const SBufferEntry& cEntry, CSplineProperty& cTarget)
{
    // Written as inequalities so that a NaN on either side counts as a change.
    if (cEntry.m_fValue != cTarget.m_fValue)
    {
        cTarget.m_fValue = cEntry.m_fValue;
        cTarget.MarkAsDirty();
    }
    if (cEntry.m_fVariance != cTarget.m_fVariance)
    {
        cTarget.m_fVariance = cEntry.m_fVariance;
        cTarget.MarkAsDirty();
    }
    PasteParentLevels(cEntry.m_vParentSplines, cTarget);
    OrlBezierSpline* pProfile = cTarget.AllocateProfileSpline();
    *pProfile = cEntry.m_cProfileSpline;
    // A profile needs two control points to be a curve.
    if (pProfile->GetControlPoints().size() < 2)
        pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    cTarget.m_bEnabled = cEntry.m_bEnabled;
    cTarget.MarkAsDirty();
}

namespace
{

// Adds groups up to the entry's count, as far as the target lets the user add groups, and lists the
// children of every new group.
void PasteGroups(const CDravolithBaseObject::SBufferEntry& cEntry, OrlMultiProperty& cTarget,
                 std::vector<OrlProperty*>& vProperties)
{
    if (!cTarget.m_bUserResizable)
        return;
    const unsigned int uiWanted =
        cEntry.m_nGroupCount > 0 ? static_cast<unsigned int>(cEntry.m_nGroupCount) : 0;
    while (cTarget.GetNumGroups() < uiWanted)
    {
        if (cTarget.m_nMaxGroups >= 0 &&
            cTarget.GetNumGroups() >= static_cast<unsigned int>(cTarget.m_nMaxGroups))
            return;
        // A group that cannot be made is not added: stop rather than try again for ever.
        if (!cTarget.AddPropertyGroup())
            return;
        const unsigned int uiRow = cTarget.GetNumGroups() - 1;
        for (unsigned int uiColumn = 0; uiColumn < cTarget.GetNumColumns(); ++uiColumn)
        {
            if (OrlProperty* pChild = cTarget.GetProperty(uiRow, uiColumn))
                vProperties.push_back(pChild);
        }
    }
}

void PasteValue(const CDravolithBaseObject::SBufferEntry& cEntry, OrlProperty& cTarget)
{
    if (cEntry.m_eDataType != cTarget.GetDataType())
        return;
    cTarget.SetAsVariant(cEntry.m_cValue);
    // SetAsString reports a change whatever the text: set it only when it differs.
    if (IsTextType(cEntry.m_eDataType) && cTarget.GetAsString() != cEntry.m_strText)
        cTarget.SetAsString(cEntry.m_strText);
}
} // namespace

CDravolithBaseObject::~CDravolithBaseObject() = default;

bool CDravolithBaseObject::IsPropertyVisible(OrlProperty*) const
{
    return true;
}

bool CDravolithBaseObject::IsPropertyRandom(OrlProperty*) const
{
    return false;
}

bool CDravolithBaseObject::IsPropertySlider(OrlProperty*) const
{
    return false;
}

void CDravolithBaseObject::GetFilterGroups(std::vector<SFilterGroup>&, const std::vector<OrlProperty*>*) {}

CMessageReporter* CDravolithBaseObject::GetReporter()
{
    return nullptr;
}

void CDravolithBaseObject::CopyPropertyToBuffer(OrlProperty* pProperty, std::vector<SBufferEntry>& vBuffer)
{
    if (!pProperty)
        return;
    SBufferEntry cEntry;
    cEntry.m_strName = pProperty->GetName();
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
    {
        cEntry.m_fValue = pCurve->m_fValue;
        cEntry.m_fVariance = pCurve->m_fVariance;
        for (int i = 0; i < pCurve->GetNumParentSplines(); ++i)
            cEntry.m_vParentSplines.push_back(*pCurve->GetParentSpline(i));
        cEntry.m_cProfileSpline = *pCurve->AllocateProfileSpline();
        cEntry.m_bSpline = true;
        cEntry.m_bEnabled = pCurve->m_bEnabled;
    }
    else
    {
        if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty))
        {
            cEntry.m_bMulti = true;
            cEntry.m_nGroupCount = static_cast<int>(pMulti->GetNumGroups());
        }
        cEntry.m_cValue = pProperty->operator OrlVariant();
        cEntry.m_bSpline = false;
        cEntry.m_bEnumerated = pProperty->IsEnumerated();
        cEntry.m_eDataType = pProperty->GetDataType();
        if (cEntry.m_bEnumerated)
        {
            std::vector<int> vValues;
            pProperty->GetEnumerationNames(cEntry.m_vEnumerationNames, vValues);
        }
        if (IsTextType(cEntry.m_eDataType))
            cEntry.m_strText = pProperty->GetAsString();
    }
    vBuffer.push_back(std::move(cEntry));
}

void CDravolithBaseObject::PasteBufferIntoProperty(const SBufferEntry& cEntry,
                                                   std::vector<OrlProperty*>& vProperties)
{
    // Children of new groups are appended during the walk; only the properties listed at the start are
    // visited, each read afresh since the vector may have moved.
    const size_t n = vProperties.size();
    for (size_t i = 0; i < n; ++i)
    {
        OrlProperty* pProperty = vProperties[i];
        if (!pProperty || pProperty->GetName() != cEntry.m_strName)
            continue;
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            if (cEntry.m_bSpline)
                PasteCurve(cEntry, *pCurve);
        }
        else if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty))
        {
            if (cEntry.m_bMulti)
                PasteGroups(cEntry, *pMulti, vProperties);
        }
        else if (!cEntry.m_bSpline && !cEntry.m_bMulti)
        {
            PasteValue(cEntry, *pProperty);
        }
    }
}

void CDravolithBaseObject::UpdateCollections(OrlPropertyContainer* pContainer,
                                             std::vector<SCollectionGroup>& vGroups,
                                             const std::vector<SAssetInfo>& vCollections,
                                             const std::string& strPrefix)
{
    UpdateCollectionMemberships(pContainer, vGroups, vCollections, strPrefix);
}

bool CDravolithBaseObject::ContributesToAnyCollections(const std::vector<SCollectionGroup>& vGroups)
{
    for (const SCollectionGroup& cGroup : vGroups)
    {
        if (cGroup.m_pProperty && static_cast<bool>(*cGroup.m_pProperty))
            return true;
    }
    return false;
}

void CDravolithBaseObject::GetCollectionIds(const std::vector<SCollectionGroup>& vGroups,
                                            std::vector<int>& vIds)
{
    for (const SCollectionGroup& cGroup : vGroups)
    {
        if (cGroup.m_pProperty && static_cast<bool>(*cGroup.m_pProperty))
            vIds.push_back(cGroup.m_nId);
    }
}
