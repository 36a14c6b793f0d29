/*
 * Scales Number by the parent's ratio: 2.5 at ratio 2 gives 5.
 */
#include "generation/CGenAlgProportional.h"

int CGenAlgProportional::CountChildren(float fNumber, CNode* pParent) const
{
    return TruncateCount(ComputeProportionalRatio(pParent) * fNumber + 0.5f);
}
