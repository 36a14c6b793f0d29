#include "generators/kind/KindBoxes.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace dvkind
{
bool IsFiniteBox(const OrlBox3& cBox)
{
    for (int c = 0; c < 3; ++c)
    {
        const float fMin = (&cBox.m_vecMin.x)[c];
        const float fMax = (&cBox.m_vecMax.x)[c];
        if (!(std::fabs(fMin) < FLT_MAX) || !(std::fabs(fMax) < FLT_MAX) || fMin > fMax)
        {
            return false;
        }
    }
    return true;
}

bool SkinRangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiEnd, OrlBox3& cBox)
{
    if (uiFirst >= uiEnd)
    {
        return false;
    }
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    return IsFiniteBox(cBox);
}

float ScaledCornerReach(const OrlBox3& cBox, float fScale)
{
    return IsFiniteBox(cBox) ? fScale * std::max(cBox.m_vecMin.Length(), cBox.m_vecMax.Length()) : -1.0f;
}

OrlBox3 CubeAbout(const OrlVec3& vecCentre, float fHalf)
{
    OrlBox3 cBox;
    cBox.m_vecMin = vecCentre;
    cBox.m_vecMax = vecCentre;
    if (fHalf >= 0.0f)
    {
        const OrlVec3 vecHalf(fHalf, fHalf, fHalf);
        cBox.m_vecMin = vecCentre - vecHalf;
        cBox.m_vecMax = vecCentre + vecHalf;
    }
    return cBox;
}
} // namespace dvkind
