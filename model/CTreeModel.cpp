#include "model/CTreeModel.h"

void CTreeModel::KillControlPoints(CNode* /*pNode*/, bool /*bForce*/)
{
    // The model holds no control-point objects yet, so there is nothing to remove.
}
