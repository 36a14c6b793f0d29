/*
 * Scatters children over the whole parent, with a count that combines both curves.
 */
#include "generation/CGenAlgFlood.h"

#include "model/node/SLocation.h"

#include "framework/CRandom.h"

#include <cmath>

long long CGenAlgFlood::CountChildren(float fAbsolute, float fRelative, float fSize) const
{
    // Only the absolute part loses its fraction beforehand: absolute 2.7, relative 0.5 and size 3
    // give 2 + 1.5, so 3 children.
    return TruncateCount(std::trunc(fAbsolute) + fSize * fRelative);
}

void CGenAlgFlood::PlaceChild(CRandom& cPosition, SLocation& sLocation) const
{
    // The position is drawn first; swapping the draws changes every layout.
    const float fPlace = cPosition.GetNext();
    const float fAngle = cPosition.GetNext();
    sLocation.m_fAbsoluteStartPercent = fPlace;
    sLocation.m_fRelativeStartPercent = fPlace;
    sLocation.m_fAngleStartPercent = fAngle;
}
