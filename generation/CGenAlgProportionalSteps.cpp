/*
 * Scales the number of steps by the parent's ratio, 1.5 at ratio 2 giving 3, and answers null for
 * both scatter curves.
 */
#include "generation/CGenAlgProportionalSteps.h"

CSplineProperty* CGenAlgProportionalSteps::GetJumbleProperty()
{
    return nullptr;
}

CSplineProperty* CGenAlgProportionalSteps::GetSpreadProperty()
{
    return nullptr;
}

int CGenAlgProportionalSteps::CountSteps(float fSteps, CNode* pParent) const
{
    return TruncateCount(ComputeProportionalRatio(pParent) * fSteps + 0.5f);
}
