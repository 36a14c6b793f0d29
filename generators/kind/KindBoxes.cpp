/*
 * Grows a box over a half-open range of skin vertices, then reports whether the result is finite.
 */
#include "generators/kind/KindBoxes.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

namespace dvkind
{
bool SkinRangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiEnd, OrlBox3& cBox)
{
    if (uiFirst >= uiEnd)
    {
        return false;
    }
    // Starts inverted so that the first vertex sets both corners; a bound left at FLT_MAX fails
    // IsFiniteBox.
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    return IsFiniteBox(cBox);
}
} // namespace dvkind
