#pragma once
// Boxes the mesh-based kinds take of their meshes and skins: whether a box is finite, the box of a range
// of skin vertices, and the cube that holds a scaled mesh turned any way about a node's position. The
// small answers are inline: the leaf kinds ask them once a leaf.
#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

class CSkin;

namespace dvkind
{
// True when every corner coordinate is finite and no minimum is above its maximum.
inline bool IsFiniteBox(const OrlBox3& cBox)
{
    bool bValid = true;
    for (int i = 0; i < 3; ++i)
    {
        const float fMin = (&cBox.m_vecMin.x)[i];
        const float fMax = (&cBox.m_vecMax.x)[i];
        bValid = bValid && std::fabs(fMin) < FLT_MAX && std::fabs(fMax) < FLT_MAX && fMin <= fMax;
    }
    return bValid;
}

// The box of the positions of vertices uiFirst .. uiEnd - 1 of cSkin, into cBox. False when the range is
// empty (cBox untouched) or the box is not finite.
bool SkinRangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiEnd, OrlBox3& cBox);

// fScale times the distance from the origin of the box's farther corner: half the side of the cube that
// holds the box, scaled, under any turn about the origin. -1 when the box is not finite.
inline float ScaledCornerReach(const OrlBox3& cBox, float fScale)
{
    return IsFiniteBox(cBox) ? fScale * std::max(cBox.m_vecMin.Length(), cBox.m_vecMax.Length()) : -1.0f;
}

// The cube about vecCentre with half side fHalf; the point vecCentre alone when fHalf is below 0.
inline OrlBox3 CubeAbout(const OrlVec3& vecCentre, float fHalf)
{
    OrlBox3 cBox;
    if (fHalf >= 0.0f)
    {
        const OrlVec3 vecHalf(fHalf, fHalf, fHalf);
        cBox.m_vecMin = vecCentre - vecHalf;
        cBox.m_vecMax = vecCentre + vecHalf;
    }
    else
    {
        cBox.m_vecMin = vecCentre;
        cBox.m_vecMax = vecCentre;
    }
    return cBox;
}
} // namespace dvkind
