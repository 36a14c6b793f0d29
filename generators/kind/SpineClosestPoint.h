#pragma once
// The point of a spine's sample polyline closest to a point, and its percent along the spine, written
// once for the kinds that answer it (the branch and the spine, each with its own projection onto a
// segment).
//
// Threading: a pure function of what it is handed.

#include "model/node/CSpineVertex.h"

#include "framework/OrlVector.h"

#include <cfloat>
#include <cstddef>
#include <vector>

namespace dvkind
{
// Project(vecA, vecB, fFlat) answers the point of the segment from vecA to vecB that stands for vecPoint,
// and sets fFlat to the fraction to use when the segment's two samples lie at one distance along the
// spine. The nearest candidate (the earlier segment on a tie) sets vecClosest and fPercent, its samples'
// percents blended by its distance along the segment. With fewer than two samples fPercent is -1 and
// vecClosest is left as it is.
template <class Project>
void FindClosestOnSamples(const OrlVec3& vecPoint, const std::vector<CSpineVertex>& vSamples,
                          OrlVec3& vecClosest, float& fPercent, const Project& fnProject)
{
    if (vSamples.size() < 2)
    {
        fPercent = -1.0f;
        return;
    }
    float fBest = FLT_MAX;
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        const CSpineVertex& sA = vSamples[i - 1];
        const CSpineVertex& sB = vSamples[i];
        float fFlat = 0.0f;
        const OrlVec3 vecCandidate = fnProject(sA.m_vPosition, sB.m_vPosition, fFlat);
        const float fDistance = (vecPoint - vecCandidate).LengthSquared();
        if (fDistance < fBest)
        {
            fBest = fDistance;
            vecClosest = vecCandidate;
            const float fSpan = sB.m_fLength - sA.m_fLength;
            const float fAlong = fSpan != 0.0f ? (vecCandidate - sA.m_vPosition).Length() / fSpan : fFlat;
            fPercent = sA.m_fPercent + (sB.m_fPercent - sA.m_fPercent) * fAlong;
        }
    }
}
} // namespace dvkind
