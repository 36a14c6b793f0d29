#pragma once
// CGenAlgProportionalSteps: placement mode 2 ("Proportional steps"). The placement of
// CGenAlgAbsoluteSteps with the properties of the "Proportional Steps" group, whose per-step scatter is
// "Per Step:Offset", and a number of steps that follows the parent's size against its generator's other
// nodes; the count per step is not scaled. Steps is an integer curve, whose value already carries 0.5,
// and the number of steps adds 0.5 again before it is truncated (one step at ratio 1 makes two);
// documents rely on these counts.

#include "generation/CGenAlgAbsoluteSteps.h"

class CGenAlgProportionalSteps : public CGenAlgAbsoluteSteps
{
public:
    explicit CGenAlgProportionalSteps(CGenerator* pGenerator)
        : CGenAlgAbsoluteSteps(pGenerator, "Proportional Steps", "Per Step:Offset")
    {
    }

    // Unlike the absolute steps, no jumble or spread curve is offered.
    CSplineProperty* GetJumbleProperty() override;
    CSplineProperty* GetSpreadProperty() override;

protected:
    // trunc(ratio x fSteps + 0.5) with the parent's proportional ratio.
    int CountSteps(float fSteps, CNode* pParent) const override;
};
