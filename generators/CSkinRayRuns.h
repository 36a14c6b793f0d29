#pragma once
// CSkinRayRuns: the bounds of a skin's triangles in runs of consecutive index positions, so that a ray
// search can pass over the runs that the ray cannot hit while it still visits the remaining triangles in
// index order. RayIntersects answers exactly what CSkin::RayIntersects answers for the same search (no
// anchor offset, stopping at the first accepted hit): a weld casts its rays at one parent skin through
// runs built once for the weld.
//
// The bounds hold for the skin as it was when Build ran, for triangles at every third index position; a
// skin that changed since (or another skin), or a search starting between those positions, is searched
// whole.

#include "framework/OrlVector.h"

#include <vector>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;
struct OrlRay;

class CSkinRayRuns
{
public:
    // Index positions per run.
    static constexpr unsigned int c_uiRun = 48;

    // Bounds of every run of the skin's triangles.
    void Build(const CSkin& cSkin);
    // CSkin::RayIntersects (cRay, cVertex, cExtra, fDistance, fAccept, uiStart, false, true, fFacingLimit).
    bool RayIntersects(const CSkin& cSkin, const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       float& fDistance, float fAccept, unsigned int uiStart, float fFacingLimit) const;

private:
    // Whether the ray (from its origin on) meets the bounds of run r.
    bool Meets(unsigned int r, const OrlRay& cRay) const;

    const CSkin* m_pSkin = nullptr;
    unsigned int m_uiIndices = 0;
    unsigned int m_uiVertices = 0;
    std::vector<OrlVec3> m_vMin;
    std::vector<OrlVec3> m_vMax;
};
