/*
 * Looks a property up by record number with a bounds check, and reads its value as a float through
 * that same lookup.
 */
#include "model/node/RecordProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include <cstddef>

OrlProperty* RecordProperty(const std::vector<OrlProperty*>& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? vProperties[static_cast<std::size_t>(nRecord)]
               : nullptr;
}

float RecordValue(const std::vector<OrlProperty*>& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    // Casting a null property gives null as well, so a missing record falls through to the null
    // test below.
    if (const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty))
    {
        return pCurve->m_fValue;
    }
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
}
