/*
 * Counts children from two separately truncated terms and flags their records, drawing nothing.
 */
#include "generation/CGenAlgParent.h"

#include "model/node/SLocation.h"

long long CGenAlgParent::CountChildren(float fAbsolute, float fRelative, float fSize) const
{
    // Values 1.6, 0.5 and size 3 give 1 + 1 = 2, not 3.
    return static_cast<long long>(TruncateCount(fAbsolute)) + TruncateCount(fRelative * fSize);
}

void CGenAlgParent::PlaceChild(CRandom& /*cPosition*/, SLocation& sLocation) const
{
    sLocation.SetFlag(SLocation::LOCATION_PARENT_GENERATION, true);
}
