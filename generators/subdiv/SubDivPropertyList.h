#pragma once
// Records read out of a sub-division generator's property list, for the node's property-bar rules and for
// its size and wind answers on the generator.

#include "model/node/CNode.h"
#include "model/node/RecordProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

namespace dvsubdiv
{
// A curve property's value is its base value; other properties answer as integers.
inline int ListInt(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    if (const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty))
    {
        return static_cast<int>(pCurve->m_fValue);
    }
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

inline bool ListBool(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    return pProperty != nullptr && static_cast<bool>(*pProperty);
}
} // namespace dvsubdiv
