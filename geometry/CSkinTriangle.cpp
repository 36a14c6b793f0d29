#include "geometry/CSkinTriangle.h"

#include "geometry/CSkinVertex.h"
#include "geometry/SkinParallel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

bool COrlVec3SortFunctor::operator()(const OrlVec3& p, const OrlVec3& q) const
{
    if (std::fabs(p.x - q.x) > m_fTolerance)
    {
        return p.x < q.x;
    }
    if (std::fabs(p.y - q.y) > m_fTolerance)
    {
        return p.y < q.y;
    }
    return std::fabs(p.z - q.z) > m_fTolerance && p.z < q.z;
}

namespace
{
std::uint64_t Mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t ExactHash(const std::uint32_t* pBits)
{
    return Mix((static_cast<std::uint64_t>(pBits[0]) << 32 | pBits[1]) * 0x9E3779B97F4A7C15ull ^ pBits[2]);
}

std::uint64_t CellHash(const std::int64_t* pCell)
{
    std::uint64_t h = static_cast<std::uint64_t>(pCell[0]) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<std::uint64_t>(pCell[1])) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ static_cast<std::uint64_t>(pCell[2])) * 0x94D049BB133111EBull;
    return Mix(h);
}

// A cheap key of a cell, linear in its coordinates, so that the keys of the cells beside it follow by
// adding a step per axis: the occupancy bits are found by it, the table's slots by the full hash.
constexpr std::uint64_t c_auiCellSteps[3] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                             0x165667B19E3779F9ull};

std::uint64_t CellKey(const std::int64_t* pCell)
{
    return static_cast<std::uint64_t>(pCell[0]) * c_auiCellSteps[0] +
           static_cast<std::uint64_t>(pCell[1]) * c_auiCellSteps[1] +
           static_cast<std::uint64_t>(pCell[2]) * c_auiCellSteps[2];
}

// std::floor of a value whose size is below 2^53, where every whole number is exact, as a whole number,
// without the library's call.
std::int64_t FloorOf(double d)
{
    const std::int64_t n = static_cast<std::int64_t>(d);
    return static_cast<double>(n) > d ? n - 1 : n;
}

// The smallest power of two that holds uiCount entries at most half full (at least 16).
std::size_t CapacityFor(std::size_t uiCount)
{
    std::size_t uiCapacity = 16;
    while (uiCapacity < 2 * uiCount)
    {
        uiCapacity *= 2;
    }
    return uiCapacity;
}
} // namespace

CPositionIds::CPositionIds(float fTolerance)
{
    Reset(fTolerance);
}

void CPositionIds::Reset(float fTolerance)
{
    m_fTolerance = fTolerance;
    m_bCells = fTolerance > 0.0f && std::isfinite(fTolerance);
    m_dWidth = 2.0 * static_cast<double>(fTolerance);
    m_vPositions.clear();
    m_vPreviousInCell.clear();
    m_vVertexIds.clear();
    m_vExact.clear();
    m_uiExactCount = 0;
    m_vCells.clear();
    m_uiCellCount = 0;
    m_vOccupied.clear();
    m_nOccupiedShift = 63;
}

void CPositionIds::Reserve(std::size_t uiPositions, std::size_t uiVertices)
{
    dvskin::ReserveUntouched(m_vPositions, uiPositions);
    if (m_bCells)
    {
        dvskin::ReserveUntouched(m_vPreviousInCell, uiPositions);
        if (CapacityFor(uiPositions) > m_vCells.size())
        {
            GrowCells(CapacityFor(uiPositions));
        }
    }
    else if (CapacityFor(uiPositions) > m_vExact.size())
    {
        GrowExact(CapacityFor(uiPositions));
    }
    if (uiVertices > m_vVertexIds.size())
    {
        dvskin::ReserveUntouched(m_vVertexIds, uiVertices);
        m_vVertexIds.resize(uiVertices, c_uiNone);
    }
}

void CPositionIds::GrowExact(std::size_t uiCapacity)
{
    if (m_uiExactCount == 0)
    {
        // Nothing to move: the table is laid out afresh in the room it has.
        dvskin::ReserveUntouched(m_vExact, uiCapacity);
        m_vExact.assign(uiCapacity, SExactSlot{{0, 0, 0}, c_uiNone});
        return;
    }
    std::vector<SExactSlot> vOld;
    dvskin::ReserveUntouched(vOld, uiCapacity);
    vOld.assign(uiCapacity, SExactSlot{{0, 0, 0}, c_uiNone});
    vOld.swap(m_vExact);
    const std::size_t uiMask = uiCapacity - 1;
    for (const SExactSlot& sSlot : vOld)
    {
        if (sSlot.m_uiId != c_uiNone)
        {
            std::size_t n = static_cast<std::size_t>(ExactHash(sSlot.m_auiBits)) & uiMask;
            while (m_vExact[n].m_uiId != c_uiNone)
            {
                n = (n + 1) & uiMask;
            }
            m_vExact[n] = sSlot;
        }
    }
}

void CPositionIds::GrowCells(std::size_t uiCapacity)
{
    std::vector<SCellSlot> vOld;
    if (m_uiCellCount == 0)
    {
        // Nothing to move: the table is laid out afresh in the room it has.
        dvskin::ReserveUntouched(m_vCells, uiCapacity);
        m_vCells.assign(uiCapacity, SCellSlot{c_uiNone, 0});
    }
    else
    {
        dvskin::ReserveUntouched(vOld, uiCapacity);
        vOld.assign(uiCapacity, SCellSlot{c_uiNone, 0});
        vOld.swap(m_vCells);
    }
    m_vOccupied.assign(uiCapacity / 4, 0u);
    // 16 bits a slot: the bit numbers have four more bits than the slot numbers.
    m_nOccupiedShift = 64 - 4;
    for (std::size_t uiSlots = uiCapacity; uiSlots > 1; uiSlots /= 2)
    {
        --m_nOccupiedShift;
    }
    const std::size_t uiMask = uiCapacity - 1;
    for (const SCellSlot& sSlot : vOld)
    {
        if (sSlot.m_uiLast != c_uiNone)
        {
            std::int64_t aiCell[3];
            CellOf(m_vPositions[sSlot.m_uiLast], aiCell);
            const std::uint64_t uiHash = CellHash(aiCell);
            std::size_t n = static_cast<std::size_t>(uiHash) & uiMask;
            while (m_vCells[n].m_uiLast != c_uiNone)
            {
                n = (n + 1) & uiMask;
            }
            m_vCells[n] = sSlot;
            MarkOccupied(CellKey(aiCell));
        }
    }
}

std::size_t CPositionIds::FindCell(const std::int64_t* pCell, std::uint64_t uiHash) const
{
    const std::size_t uiMask = m_vCells.size() - 1;
    const std::uint32_t uiTag = static_cast<std::uint32_t>(uiHash >> 32);
    std::size_t n = static_cast<std::size_t>(uiHash) & uiMask;
    for (; m_vCells[n].m_uiLast != c_uiNone; n = (n + 1) & uiMask)
    {
        if (m_vCells[n].m_uiTag != uiTag)
        {
            continue;
        }
        std::int64_t aiCell[3];
        CellOf(m_vPositions[m_vCells[n].m_uiLast], aiCell);
        if (aiCell[0] == pCell[0] && aiCell[1] == pCell[1] && aiCell[2] == pCell[2])
        {
            break;
        }
    }
    return n;
}

bool CPositionIds::CellOf(const OrlVec3& vecPosition, std::int64_t* pCell, double* pQuotients) const
{
    if (!m_bCells)
    {
        return false;
    }
    // Cells twice the tolerance wide: the positions within the tolerance lie in at most two per axis.
    // A quotient of 2e15 or more has a floor of at least 1e15 in size.
    for (int k = 0; k < 3; ++k)
    {
        const double dQuotient = static_cast<double>(vecPosition[k]) / m_dWidth;
        if (!(std::fabs(dQuotient) < 2.0e15))
        {
            return false;
        }
        const std::int64_t nCell = FloorOf(dQuotient);
        if (!(std::fabs(static_cast<double>(nCell)) < 1.0e15))
        {
            return false;
        }
        pCell[k] = nCell;
        if (pQuotients != nullptr)
        {
            pQuotients[k] = dQuotient;
        }
    }
    return true;
}

unsigned int CPositionIds::ExactId(const OrlVec3& vecPosition)
{
    std::uint32_t auiBits[3];
    for (int k = 0; k < 3; ++k)
    {
        const float f = vecPosition[k] == 0.0f ? 0.0f : vecPosition[k];
        std::memcpy(&auiBits[k], &f, sizeof(auiBits[k]));
    }
    if (2 * (m_uiExactCount + 1) > m_vExact.size())
    {
        GrowExact(CapacityFor(m_uiExactCount + 1));
    }
    const std::size_t uiMask = m_vExact.size() - 1;
    std::size_t n = static_cast<std::size_t>(ExactHash(auiBits)) & uiMask;
    while (m_vExact[n].m_uiId != c_uiNone)
    {
        const SExactSlot& sSlot = m_vExact[n];
        if (sSlot.m_auiBits[0] == auiBits[0] && sSlot.m_auiBits[1] == auiBits[1] &&
            sSlot.m_auiBits[2] == auiBits[2])
        {
            return sSlot.m_uiId;
        }
        n = (n + 1) & uiMask;
    }
    const unsigned int uiId = static_cast<unsigned int>(m_vPositions.size());
    m_vPositions.push_back(vecPosition);
    if (m_bCells)
    {
        m_vPreviousInCell.push_back(c_uiNone);
    }
    SExactSlot& sSlot = m_vExact[n];
    std::copy(auiBits, auiBits + 3, sSlot.m_auiBits);
    sSlot.m_uiId = uiId;
    ++m_uiExactCount;
    return uiId;
}

unsigned int CPositionIds::Id(const OrlVec3& vecPosition)
{
    std::int64_t aiCell[3];
    double adQuotients[3];
    if (!CellOf(vecPosition, aiCell, adQuotients))
    {
        return ExactId(vecPosition);
    }
    // The position's own cell is where a new position goes: its slot is asked for ahead of the search.
    const std::uint64_t uiHash = CellHash(aiCell);
    if (!m_vCells.empty())
    {
        __builtin_prefetch(&m_vCells[static_cast<std::size_t>(uiHash) & (m_vCells.size() - 1)]);
    }
    // A position asked again finds itself, or the position it matched, in the same search: every position
    // of a smaller id was there the first time.
    unsigned int uiId = static_cast<unsigned int>(m_vPositions.size());
    if (m_uiCellCount > 0)
    {
        // The cells that the box of the tolerance around the position touches (within a cell or so of the
        // position's own, whose quotients are below 2e15 in size). Their occupancy bits come from keys
        // that step along with the cells; only a cell whose bit is set is looked up by its full hash.
        std::int64_t aiLow[3];
        std::int64_t aiHigh[3];
        for (int k = 0; k < 3; ++k)
        {
            // The box reaches half a cell either side of the quotient: unless the position lies about
            // halfway across its cell, within far more than the rounding of either bound's quotient, its
            // cell and the neighbour on the nearer side are the cells of the bounds.
            const double dFraction = adQuotients[k] - static_cast<double>(aiCell[k]);
            const double dMargin = 1.0e-12 * (1.0 + std::fabs(adQuotients[k]));
            if (dFraction > 0.5 + dMargin)
            {
                aiLow[k] = aiCell[k];
                aiHigh[k] = aiCell[k] + 1;
            }
            else if (dFraction < 0.5 - dMargin)
            {
                aiLow[k] = aiCell[k] - 1;
                aiHigh[k] = aiCell[k];
            }
            else
            {
                const double p = static_cast<double>(vecPosition[k]);
                aiLow[k] = FloorOf((p - m_fTolerance) / m_dWidth);
                aiHigh[k] = FloorOf((p + m_fTolerance) / m_dWidth);
            }
        }
        // The positions of a cell that lie within the tolerance: the smallest id of them all is taken, in
        // whatever order the cells are looked in.
        const auto fSearchCell = [&](const std::int64_t* pNear)
        {
            std::uint32_t uiOther = m_vCells[FindCell(pNear, CellHash(pNear))].m_uiLast;
            for (; uiOther != c_uiNone; uiOther = m_vPreviousInCell[uiOther])
            {
                const OrlVec3& q = m_vPositions[uiOther];
                if (uiOther < uiId && std::fabs(q.x - vecPosition.x) <= m_fTolerance &&
                    std::fabs(q.y - vecPosition.y) <= m_fTolerance &&
                    std::fabs(q.z - vecPosition.z) <= m_fTolerance)
                {
                    uiId = uiOther;
                }
            }
        };
        if (aiHigh[0] == aiLow[0] + 1 && aiHigh[1] == aiLow[1] + 1 && aiHigh[2] == aiLow[2] + 1)
        {
            // The box touches two cells on every axis, as it does but for rounding: the bits of all eight
            // are read first, and only the cells whose bits are set are looked in.
            const std::uint64_t uiBase = CellKey(aiLow);
            unsigned int uiMarked = 0;
#pragma GCC unroll 8
            for (unsigned int n = 0; n < 8; ++n)
            {
                const std::uint64_t uiKey = uiBase + ((n & 4u) != 0 ? c_auiCellSteps[0] : 0u) +
                                            ((n & 2u) != 0 ? c_auiCellSteps[1] : 0u) +
                                            ((n & 1u) != 0 ? c_auiCellSteps[2] : 0u);
                uiMarked |= (MayHoldPositions(uiKey) ? 1u : 0u) << n;
            }
            for (; uiMarked != 0; uiMarked &= uiMarked - 1)
            {
                const unsigned int n = static_cast<unsigned int>(__builtin_ctz(uiMarked));
                const std::int64_t aiNear[3] = {aiLow[0] + ((n >> 2) & 1), aiLow[1] + ((n >> 1) & 1),
                                                aiLow[2] + (n & 1)};
                fSearchCell(aiNear);
            }
        }
        else
        {
            std::int64_t aiNear[3];
            std::uint64_t uiKeyX = CellKey(aiLow);
            for (aiNear[0] = aiLow[0]; aiNear[0] <= aiHigh[0]; ++aiNear[0], uiKeyX += c_auiCellSteps[0])
            {
                std::uint64_t uiKeyY = uiKeyX;
                for (aiNear[1] = aiLow[1]; aiNear[1] <= aiHigh[1]; ++aiNear[1], uiKeyY += c_auiCellSteps[1])
                {
                    std::uint64_t uiKey = uiKeyY;
                    for (aiNear[2] = aiLow[2]; aiNear[2] <= aiHigh[2];
                         ++aiNear[2], uiKey += c_auiCellSteps[2])
                    {
                        if (MayHoldPositions(uiKey))
                        {
                            fSearchCell(aiNear);
                        }
                    }
                }
            }
        }
    }
    if (uiId == m_vPositions.size())
    {
        m_vPositions.push_back(vecPosition);
        m_vPreviousInCell.push_back(c_uiNone);
        if (2 * (m_uiCellCount + 1) > m_vCells.size())
        {
            GrowCells(CapacityFor(m_uiCellCount + 1));
        }
        SCellSlot& sSlot = m_vCells[FindCell(aiCell, uiHash)];
        if (sSlot.m_uiLast == c_uiNone)
        {
            sSlot.m_uiTag = static_cast<std::uint32_t>(uiHash >> 32);
            ++m_uiCellCount;
            MarkOccupied(CellKey(aiCell));
        }
        else
        {
            m_vPreviousInCell[uiId] = sSlot.m_uiLast;
        }
        sSlot.m_uiLast = uiId;
    }
    return uiId;
}

unsigned int CPositionIds::NewIdOfVertex(unsigned int uiVertex, const OrlVec3& vecPosition)
{
    if (uiVertex >= m_vVertexIds.size())
    {
        m_vVertexIds.resize(std::max<std::size_t>(uiVertex + 1u, 2u * m_vVertexIds.size()), c_uiNone);
    }
    const unsigned int uiId = Id(vecPosition);
    m_vVertexIds[uiVertex] = uiId;
    return uiId;
}

namespace
{
// std::pow(fRatio, 0.1f), the costliest part of a weight, remembered for the last ratios met by the
// thread, by their bits: a refinement meets few shapes over and over (the halves of a regular mesh's
// triangles take the same shapes again), so most ratios come again, and an answer remembered is the
// power of the same bits. A ratio that is not a number is worked out each time.
float ShapePower(float fRatio)
{
    constexpr std::size_t c_uiMemo = 2048;
    struct SMemo
    {
        // A bit pattern of no number, which no remembered ratio has, in a place not filled yet.
        std::uint32_t m_uiBits = 0xFFFFFFFFu;
        float m_fPower = 0.0f;
    };
    thread_local SMemo t_asMemo[c_uiMemo];
    if (!(fRatio == fRatio))
    {
        return std::pow(fRatio, 0.1f);
    }
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fRatio, sizeof(uiBits));
    SMemo& sMemo = t_asMemo[(uiBits * 2654435761u) >> 21];
    if (sMemo.m_uiBits != uiBits)
    {
        sMemo.m_uiBits = uiBits;
        sMemo.m_fPower = std::pow(fRatio, 0.1f);
    }
    return sMemo.m_fPower;
}

// The weight and edge keys of sTriangle, the position of vertex i being fPosition(i).
template <class TPosition>
void ComputeTriangle(STriangle& sTriangle, TPosition&& fPosition, TPositionMap& mapPositions)
{
    const std::uint32_t* pIndices = sTriangle.m_auiIndices;
    const OrlVec3& p0 = fPosition(pIndices[0]);
    const OrlVec3& p1 = fPosition(pIndices[1]);
    const OrlVec3& p2 = fPosition(pIndices[2]);
    const float fArea = (p1 - p0).Cross(p2 - p0).LengthSquared();
    const float fL01 = (p0 - p1).LengthSquared();
    const float fL12 = (p1 - p2).LengthSquared();
    const float fL20 = (p2 - p0).LengthSquared();
    const float fShortest = std::min(std::min(std::min(fL01, FLT_MAX), fL12), fL20);
    const float fLongest = std::max(std::max(std::max(fL01, 0.0f), fL12), fL20);
    // Coinciding corners would give 0/0; such a triangle has no area to refine.
    sTriangle.m_fWeight = fLongest > 0.0f ? (1.0f - ShapePower(fShortest / fLongest)) * fArea : 0.0f;
    if (std::isnan(sTriangle.m_fWeight))
    {
        sTriangle.m_fWeight = 0.0f;
    }
    const int n0 = static_cast<int>(mapPositions.IdOfVertex(pIndices[0], p0));
    const int n1 = static_cast<int>(mapPositions.IdOfVertex(pIndices[1], p1));
    const int n2 = static_cast<int>(mapPositions.IdOfVertex(pIndices[2], p2));
    sTriangle.m_aEdgeKeys[0] = OrlIVec2(std::min(n0, n1), std::max(n0, n1));
    sTriangle.m_aEdgeKeys[1] = OrlIVec2(std::min(n1, n2), std::max(n1, n2));
    sTriangle.m_aEdgeKeys[2] = OrlIVec2(std::min(n2, n0), std::max(n2, n0));
}
} // namespace

void STriangle::Compute(const CSkinVertex* pVertices, TPositionMap& mapPositions)
{
    ComputeTriangle(
        *this, [pVertices](std::uint32_t i) -> const OrlVec3& { return pVertices[i].m_vecPosition; },
        mapPositions);
}

void STriangle::Compute(const OrlVec3* pPositions, TPositionMap& mapPositions)
{
    ComputeTriangle(
        *this, [pPositions](std::uint32_t i) -> const OrlVec3& { return pPositions[i]; }, mapPositions);
}

CTessellationScratch::CTessellationScratch() = default;

CTessellationScratch::CTessellationScratch(const CTessellationScratch& /*other*/) : CTessellationScratch() {}

CTessellationScratch& CTessellationScratch::operator=(const CTessellationScratch& /*other*/)
{
    return *this;
}

CTessellationScratch::~CTessellationScratch() = default;
