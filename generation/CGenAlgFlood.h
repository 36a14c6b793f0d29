#pragma once
// CGenAlgFlood: placement mode 8 ("Flood"). It scatters its children uniformly at random over the whole
// parent, at random angles, ignoring the generator's range along the parent; the count is the absolute
// value plus the relative value times the parent's placement size, summed before it is truncated.

#include "generation/CGenAlgCounted.h"

class CGenAlgFlood : public CGenAlgCounted
{
public:
    explicit CGenAlgFlood(CGenerator* pGenerator) : CGenAlgCounted(pGenerator, "Flood") {}

protected:
    long long CountChildren(float fAbsolute, float fRelative, float fSize) const override;
    // Two draws: the position along the whole parent, then the angle.
    void PlaceChild(CRandom& cPosition, SLocation& sLocation) const override;
};
