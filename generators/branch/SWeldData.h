#pragma once
// SWeldData: the weld record of a welded branch. It holds the rings of parent-skin vertices that the
// branch's base is joined to: the weld ring (the branch mesh's first ring), the inner ring and the
// texture ring (the blend skin's inner edge and its texture reference), with one extra record per weld-ring
// vertex, the weld centre and the branch start before the weld moved it. All three rings and the extras
// always have the same count n, and vertex 0 and vertex n - 1 lie at the same angle (a closed ring with
// a repeated seam vertex).
//
// A branch owns one for level 0 (made zeroed on its first weld and reused by every later pass); the skin
// pass makes a short-lived one per lower level of detail, resampled from level 0's.
//
// SWeldRingCache keeps the three rings and the centre relative to the branch start while timeline growth
// is on, so that every growth step can cast the rings again from the grown start.

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

struct SWeldData
{
    // The weld ring: all vertex attributes taken from the parent skin at the hits.
    std::vector<CSkinVertex> m_vRing;
    // One per weld-ring vertex; the texture-span pair gives the U period that the seam fix uses.
    std::vector<CSkinVertexExtra> m_vRingExtras;
    // Drawn without the upper/lower spread and the flares, its spread weighted by the start angle.
    std::vector<CSkinVertex> m_vInnerRing;
    // At a quarter of the inner ring's size; its texture coordinates scaled about the centre's.
    std::vector<CSkinVertex> m_vTextureRing;
    // Where the centre ray hit the parent skin.
    OrlVec3 m_vecCenter{0.0f, 0.0f, 0.0f};
    // The branch start before the weld moved it out of the parent skin.
    OrlVec3 m_vecUnweldedStart{0.0f, 0.0f, 0.0f};
    // Samples in the welded lead-in (written by the spine sampling; 1 in lower-level rings). The blend
    // and the adaptive thinning leave samples 0..m_nWeldSamples alone.
    std::int32_t m_nWeldSamples = 0;
    // t squared, t = |a - 90| / 90 for the start angle a in [0, 180]: how obliquely the branch leaves.
    // The start-node weld stores t itself.
    float m_fSpreadWeight = 0.0f;
    // The parent has a usable radius at the anchor: the skin pass pinches this branch's flares fully.
    bool m_bPinchFlares = false;
    // The rings are usable for a blend skin; false from the start of every weld until it succeeds.
    bool m_bValid = false;
    // The last weld ray that missed, for drawing.
    OrlVec3 m_vecFailedRayOrigin{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecFailedRayDirection{0.0f, 0.0f, 0.0f};
};

struct SWeldRingCache
{
    // Ring vertex positions minus the cached start position, one per ring vertex.
    std::vector<OrlVec3> m_vRing;
    std::vector<OrlVec3> m_vInnerRing;
    std::vector<OrlVec3> m_vTextureRing;
    // The weld centre minus the cached start position.
    OrlVec3 m_vecCenter{0.0f, 0.0f, 0.0f};
};
