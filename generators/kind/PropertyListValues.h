#pragma once
// Records read out of a generator's property list (the list a kind's property-bar rules and its size and
// wind answers on the generator are handed), for the spine kinds.

#include "model/node/CNode.h"
#include "model/node/RecordProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

namespace dvkind
{
// A curve property's value is its base value; other properties answer as integers; a missing one 0.
inline int ListInt(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    if (const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty))
    {
        return static_cast<int>(pCurve->m_fValue);
    }
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

// A missing property reads false.
inline bool ListBool(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    return pProperty != nullptr && static_cast<bool>(*pProperty);
}
} // namespace dvkind
