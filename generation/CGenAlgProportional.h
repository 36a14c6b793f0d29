#pragma once
// CGenAlgProportional: placement mode 1 ("Proportional"). The placement of CGenAlgAbsoluteNumber with
// the properties of the "Proportional" group (Number 2 by default) and a count that follows the parent's
// size against its generator's other nodes: a parent of average size gets Number's value plus one half,
// rounded, a parent twice as large about twice as many. Number is an integer curve, whose value already
// carries 0.5, and the count adds 0.5 again before it is truncated, so a whole Number at ratio 1 places
// one child more than its value; documents rely on these counts.

#include "generation/CGenAlgAbsoluteNumber.h"

class CGenAlgProportional : public CGenAlgAbsoluteNumber
{
public:
    explicit CGenAlgProportional(CGenerator* pGenerator)
        : CGenAlgAbsoluteNumber(pGenerator, "Proportional", 2.0f)
    {
    }

protected:
    // trunc(ratio x fNumber + 0.5) with the parent's proportional ratio.
    int CountChildren(float fNumber, CNode* pParent) const override;
};
