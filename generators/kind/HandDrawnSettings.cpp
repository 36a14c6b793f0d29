/*
 * Compares the node's present size with its size when drawn: 3 over a start scalar of 2 gives 1.5.
 */
#include "generators/kind/HandDrawnSettings.h"

#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"

namespace dvkind
{
float DrawnSizeRatio(const CNode& cNode)
{
    float fScale = cNode.GetEffectiveSizeScalar();
    if (cNode.m_pHandDrawn != nullptr && cNode.m_pHandDrawn->m_fStartSizeScalar != 0.0f)
    {
        fScale /= cNode.m_pHandDrawn->m_fStartSizeScalar;
    }
    return fScale;
}
} // namespace dvkind
