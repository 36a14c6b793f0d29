/*
 * Takes a wind group for a leaf kind or, past the kind's groups, silences the weight curve: groups
 * count from 0, so with two groups number 2 is refused.
 */
#include "generators/kind/LeafWindGroups.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

namespace dvkind
{
bool SetLeafWindGroup(CSplineProperty* pWeight, OrlProperty* pGroup, int nGroup, int nGroups)
{
    if (nGroup >= nGroups)
    {
        if (pWeight != nullptr && pWeight->m_fValue != 0.0f)
        {
            pWeight->m_fValue = 0.0f;
            pWeight->MarkAsDirty();
        }
        return false;
    }
    if (pGroup != nullptr)
    {
        pGroup->SetAsInt(nGroup);
    }
    return pWeight != nullptr;
}
} // namespace dvkind
