/*
 * Gives mesh vertices a strict order for welding, keeps a level's bounds and values usable, and
 * governs who owns its query state. Copying takes geometry without that state, while moving hands
 * it over, so each skin copy and ray caster has a single owner to free it.
 */
#include "assets/SMeshInfo.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
// -1, 0 or 1 for a before, equal to or after b; NaN after every number and equal to NaN.
inline int CompareValue(float a, float b)
{
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    if (a == b)
        return 0;
    // Comparisons with NaN are false, so at least one value is NaN here. NaN against 2 gives 1, 2
    // against NaN gives -1, and two NaNs give 0.
    const bool bNanA = std::isnan(a);
    return bNanA == std::isnan(b) ? 0 : (bNanA ? 1 : -1);
}
} // namespace

bool SMeshAssetVertex::operator<(const SMeshAssetVertex& sOther) const
{
    // Binormal, tangent and unwrapped coordinates are left out, so vertices differing only in
    // those count as equivalent.
    const std::pair<float, float> aValues[13] = {{m_vecPosition.x, sOther.m_vecPosition.x},
                                                 {m_vecPosition.y, sOther.m_vecPosition.y},
                                                 {m_vecPosition.z, sOther.m_vecPosition.z},
                                                 {m_vecNormal.x, sOther.m_vecNormal.x},
                                                 {m_vecNormal.y, sOther.m_vecNormal.y},
                                                 {m_vecNormal.z, sOther.m_vecNormal.z},
                                                 {m_vecTexCoords.x, sOther.m_vecTexCoords.x},
                                                 {m_vecTexCoords.y, sOther.m_vecTexCoords.y},
                                                 {m_vecTexCoords2.x, sOther.m_vecTexCoords2.x},
                                                 {m_vecTexCoords2.y, sOther.m_vecTexCoords2.y},
                                                 {m_vecColor.x, sOther.m_vecColor.x},
                                                 {m_vecColor.y, sOther.m_vecColor.y},
                                                 {m_vecColor.z, sOther.m_vecColor.z}};
    for (const std::pair<float, float>& cPair : aValues)
    {
        const int nOrder = CompareValue(cPair.first, cPair.second);
        if (nOrder != 0)
            return nOrder < 0;
    }
    return false;
}

SMeshInfo::SLod::SLod() = default;

void SMeshInfo::SLod::FitExtentsToVertices()
{
    m_cExtents.MakeEmpty();
    for (const SMeshAssetVertex& sVertex : m_vVertices)
    {
        m_cExtents.ExpandAround(sVertex.m_vecPosition);
    }
    m_cOrigExtents = m_cExtents;
}

std::size_t SMeshInfo::SLod::ZeroNonFiniteValues()
{
    std::size_t uiCount = 0;
    // Counts values, not vertices: a position with a NaN x and an infinite y adds two.
    const auto Fix = [&uiCount](float& f)
    {
        if (!std::isfinite(f))
        {
            f = 0.0f;
            ++uiCount;
        }
    };
    for (SMeshAssetVertex& s : m_vVertices)
    {
        for (OrlVec3* p :
             {&s.m_vecPosition, &s.m_vecNormal, &s.m_vecBinormal, &s.m_vecTangent, &s.m_vecColor})
        {
            Fix(p->x);
            Fix(p->y);
            Fix(p->z);
        }
        for (OrlVec2* p : {&s.m_vecTexCoords, &s.m_vecTexCoords2, &s.m_vecUnwrappedTexCoords})
        {
            Fix(p->x);
            Fix(p->y);
        }
    }
    // With nothing replaced, the box read from the file stays. Any replacement refits it, even one
    // in a normal; m_cExtents is not touched.
    if (uiCount > 0)
    {
        m_cOrigExtents.MakeEmpty();
        for (const SMeshAssetVertex& s : m_vVertices)
            m_cOrigExtents.ExpandAround(s.m_vecPosition);
    }
    return uiCount;
}

// The query pointers keep their null defaults; sharing them would make two levels free the same
// objects.
SMeshInfo::SLod::SLod(const SLod& sOther) : SLodGeometry(sOther), m_nNearestVertex(sOther.m_nNearestVertex) {}

// The base move touches just the SLodGeometry part, so the source's remaining members can still be
// read afterwards. Nulling its pointers keeps its destructor from freeing what was handed over.
SMeshInfo::SLod::SLod(SLod&& sOther) noexcept
    : SLodGeometry(std::move(sOther)), m_nNearestVertex(sOther.m_nNearestVertex),
      m_pSkinCopy(std::exchange(sOther.m_pSkinCopy, nullptr)),
      m_pRayCast(std::exchange(sOther.m_pRayCast, nullptr))
{
}

SMeshInfo::SLod& SMeshInfo::SLod::operator=(const SLod& sOther)
{
    // Without this test, assigning a level to itself would throw away its query state.
    if (this == &sOther)
        return *this;
    // The prepared state describes the old geometry, so it must go before new vertices arrive; the
    // level then needs PrepareForOctree again.
    ReleaseQueries();
    SLodGeometry::operator=(sOther);
    return *this;
}

SMeshInfo::SLod& SMeshInfo::SLod::operator=(SLod&& sOther) noexcept
{
    if (this == &sOther)
        return *this;
    // Must come before the pointers are overwritten below, or the target's own skin copy and ray
    // caster would leak.
    ReleaseQueries();
    SLodGeometry::operator=(std::move(sOther));
    m_nNearestVertex = sOther.m_nNearestVertex;
    // Moving hands over the query state.
    m_pSkinCopy = std::exchange(sOther.m_pSkinCopy, nullptr);
    m_pRayCast = std::exchange(sOther.m_pRayCast, nullptr);
    return *this;
}

SMeshInfo::SLod::~SLod()
{
    // A level that still holds query state frees it here, so that nothing leaks when a mesh record goes.
    ReleaseQueries();
}
