/*
 * Evens out a closed ring by pulling each point towards its neighbours' midpoint, with weights
 * computed once from the distances handed in and kept for all ten passes.
 */
#include "generators/kind/LengthSegmentRelax.h"

#include <cmath>
#include <cstddef>

namespace dvkind
{
void RelaxClosedRing(std::vector<OrlVec3>& vPoints, const std::vector<float>& vDistance, float fMean)
{
    const std::size_t n = vPoints.size();
    std::vector<float> vWeight(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        vWeight[k] = std::fabs(vDistance[k] - fMean) / fMean;
    }
    for (int nPass = 0; nPass < 10; ++nPass)
    {
        // Neighbours are read from this copy, so the result does not depend on where the ring
        // starts.
        const std::vector<OrlVec3> vBefore = vPoints;
        for (std::size_t k = 0; k < n; ++k)
        {
            const OrlVec3 vecMean = (vBefore[(k + n - 1) % n] + vBefore[(k + 1) % n]) * 0.5f;
            vPoints[k] = vBefore[k] + (vecMean - vBefore[k]) * vWeight[k];
        }
    }
}
} // namespace dvkind
