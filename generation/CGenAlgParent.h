#pragma once
// CGenAlgParent: placement mode 9 ("Parent"). Its children start where the parent itself starts, with
// the parent's own starting frame (position 0, angle 0 and the parent-generation flag); the count is the
// absolute value plus the relative value times the parent's placement size, each truncated on its own.

#include "generation/CGenAlgCounted.h"

class CGenAlgParent : public CGenAlgCounted
{
public:
    explicit CGenAlgParent(CGenerator* pGenerator) : CGenAlgCounted(pGenerator, "Parent") {}

protected:
    long long CountChildren(float fAbsolute, float fRelative, float fSize) const override;
    // No draw.
    void PlaceChild(CRandom& cPosition, SLocation& sLocation) const override;
};
