// Pasting the process-wide copy buffer of properties onto the selected objects of the model.

#include "model/tree/CTreeModel.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/generator/CGenerator.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlNumeric.h"
#include "framework/OrlProperty.h"
#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include <numeric>

namespace
{
using SBufferEntry = CDravolithBaseObject::SBufferEntry;

using dvmodel::App;

bool IsText(OrlDataType eType)
{
    return eType == ORL_STRING || eType == ORL_FILENAME || eType == ORL_FOLDER;
}

bool IsNumber(OrlDataType eType)
{
    return eType == ORL_INTEGER || eType == ORL_REAL;
}

// An enumeration's values; without explicit values they are the positions of the names.
std::vector<int> EnumerationValues(const std::vector<std::string>& vNames, const std::vector<int>& vValues)
{
    if (!vValues.empty())
    {
        return vValues;
    }
    std::vector<int> vPositions(vNames.size());
    std::iota(vPositions.begin(), vPositions.end(), 0);
    return vPositions;
}

// Whether the property can take the entry: curves only curves, multi-properties only multi-properties,
// enumerations only the same enumeration, and otherwise by the property's data type (numbers take
// numbers, text takes anything, every other type only its own).
bool IsCompatible(OrlProperty& cProperty, const SBufferEntry& cEntry)
{
    if (cProperty.IsSplineProperty() || cEntry.m_bSpline)
    {
        return cProperty.IsSplineProperty() && cEntry.m_bSpline;
    }
    if (cProperty.IsMultiProperty() || cEntry.m_bMulti)
    {
        return cProperty.IsMultiProperty() && cEntry.m_bMulti;
    }
    if (cProperty.IsEnumerated() || cEntry.m_bEnumerated)
    {
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        cProperty.GetEnumerationNames(vNames, vValues);
        return cProperty.IsEnumerated() && cEntry.m_bEnumerated && vNames == cEntry.m_vEnumerationNames &&
               EnumerationValues(vNames, vValues) ==
                   EnumerationValues(cEntry.m_vEnumerationNames, cEntry.m_vEnumerationValues);
    }
    const OrlDataType eType = cProperty.GetDataType();
    switch (eType)
    {
        case ORL_BOOLEAN:
        case ORL_FILENAME:
        case ORL_FOLDER:
        case ORL_COLOR:
            return cEntry.m_eDataType == eType;
        case ORL_INTEGER:
        case ORL_REAL:
            return IsNumber(cEntry.m_eDataType);
        case ORL_STRING:
            return true;
        default:
            return false;
    }
}

// The entry's value as text: its own text, or its value as the property bar shows it.
std::string EntryText(const SBufferEntry& cEntry)
{
    return IsText(cEntry.m_eDataType)
               ? cEntry.m_strText
               : OrlProperty::MakeValueString(cEntry.m_eDataType, cEntry.m_cValue, nullptr);
}

// Writes a compatible entry: a multi-property is rebuilt with the entry's number of groups (as far as
// it can grow), a curve takes the curve, numbers convert between Integer and Real (Real to Integer
// truncates), text takes the entry's text, and every other value is written as it is.
void WriteEntry(OrlProperty& cProperty, const SBufferEntry& cEntry)
{
    if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(&cProperty))
    {
        while (pMulti->GetNumGroups() > 0)
        {
            pMulti->RemovePropertyGroup(-1);
        }
        for (int i = 0; i < cEntry.m_nGroupCount; ++i)
        {
            if (pMulti->AddPropertyGroup() == nullptr)
            {
                break;
            }
        }
        return;
    }
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(&cProperty))
    {
        CDravolithBaseObject::PasteCurve(cEntry, *pCurve);
        return;
    }
    const OrlDataType eType = cProperty.GetDataType();
    if (eType == ORL_INTEGER && cEntry.m_eDataType == ORL_REAL)
    {
        cProperty.SetAsInt(OrlTruncateToInt(static_cast<double>(cEntry.m_cValue.GetFloat())));
    }
    else if (eType == ORL_REAL && cEntry.m_eDataType == ORL_INTEGER)
    {
        cProperty.SetAsDouble(static_cast<double>(cEntry.m_cValue.GetInt()));
    }
    else if (IsText(eType))
    {
        // SetAsString reports a change whatever the text.
        const std::string strText = EntryText(cEntry);
        if (cProperty.GetAsString() != strText)
        {
            cProperty.SetAsString(strText);
        }
    }
    else
    {
        cProperty.SetAsVariant(cEntry.m_cValue);
    }
}

// Whether the entry's name matches the property's display name: equal without a prefix; with one, both
// must contain it and agree after its first occurrence.
bool NamesMatch(const std::string& strEntry, const std::string& strProperty, const std::string& strPrefix)
{
    if (strPrefix.empty())
    {
        return strEntry == strProperty;
    }
    const size_t nEntry = strEntry.find(strPrefix);
    const size_t nProperty = strProperty.find(strPrefix);
    return nEntry != std::string::npos && nProperty != std::string::npos &&
           strEntry.compare(nEntry + strPrefix.size(), std::string::npos, strProperty,
                            nProperty + strPrefix.size(), std::string::npos) == 0;
}

// The objects that a paste writes into: the selection, then the wind object, the light and the axis
// when selected; with nothing selected the tree generator alone.
std::vector<OrlPropertyContainer*> PasteTargets(CTreeModel& cModel)
{
    std::vector<OrlPropertyContainer*> vTargets;
    cModel.CollectSelectedComponents(vTargets, false, false);
    for (OrlDisplayObject* pObject :
         {static_cast<OrlDisplayObject*>(cModel.GetFan()), static_cast<OrlDisplayObject*>(cModel.GetLight()),
          static_cast<OrlDisplayObject*>(cModel.GetAxis())})
    {
        if (pObject != nullptr && pObject->IsSelected())
        {
            vTargets.push_back(pObject);
        }
    }
    if (vTargets.empty())
    {
        for (CGenerator* pGenerator : cModel.m_vGenerators)
        {
            if (pGenerator->IsTreeGenerator())
            {
                vTargets.push_back(pGenerator);
                break;
            }
        }
    }
    return vTargets;
}
} // namespace

bool CTreeModel::PasteGroupBuffer(std::string strPrefix, OrlProperty* pProperty, bool bTestOnly)
{
    const std::vector<SBufferEntry>& vBuffer = CDravolithBaseObject::m_vGroupBuffer;
    const bool bDirect = vBuffer.size() == 1 && pProperty != nullptr;
    const std::string strDirectName = pProperty != nullptr ? pProperty->GetDisplayName() : std::string();
    const int nPasses = pProperty != nullptr ? 2 : 1;
    bool bPasted = false;

    for (OrlPropertyContainer* pTarget : PasteTargets(*this))
    {
        if (auto* pGenerator = dynamic_cast<CGenerator*>(pTarget))
        {
            pGenerator->GetReporter()->Clear();
        }
        bool bRecorded = false;
        for (const SBufferEntry& cEntry : vBuffer)
        {
            for (int nPass = 0; nPass < nPasses; ++nPass)
            {
                // Listed afresh: a pass that rebuilt a multi-property's groups removed their children.
                std::vector<OrlProperty*> vProperties;
                pTarget->GetProperties(vProperties, false);
                for (OrlProperty* pCandidate : vProperties)
                {
                    if (pCandidate->IsButton())
                    {
                        continue;
                    }
                    const std::string strName = pCandidate->GetDisplayName();
                    if (bDirect && strName == strDirectName)
                    {
                        // The property pasted onto takes a compatible entry whatever its name.
                        if (!IsCompatible(*pCandidate, cEntry))
                        {
                            continue;
                        }
                    }
                    else if (nPass != nPasses - 1 || !NamesMatch(cEntry.m_strName, strName, strPrefix))
                    {
                        continue;
                    }
                    else if (!IsCompatible(*pCandidate, cEntry))
                    {
                        if (!bTestOnly && App() != nullptr)
                        {
                            App()->PrintToConsole(
                                "<warning> Paste: '%s' of %s cannot take the copied value of "
                                "'%s'; it was left as it is.\n",
                                strName.c_str(), pTarget->GetName().c_str(), cEntry.m_strName.c_str());
                        }
                        continue;
                    }
                    if (!bTestOnly)
                    {
                        if (!bRecorded && App() != nullptr)
                        {
                            App()->AddToUndoBuffer(pTarget, "Paste", false);
                        }
                        bRecorded = true;
                        WriteEntry(*pCandidate, cEntry);
                    }
                    pCandidate->PullData();
                    bPasted = true;
                    break;
                }
            }
        }
    }

    if (bPasted && !bTestOnly)
    {
        Invalidate();
        ViewNotices().RedrawPropertyBars(true, false);
        ViewNotices().RedrawActiveView();
    }
    return bPasted;
}
