#include "geometry/CAreaFast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>

OrlVec2 CAreaFast::m_vecAtlasSize{0.0f, 0.0f};
float CAreaFast::m_fLargest = 1.0f;
CCachePool<CAreaFast, 100> CAreaFast::m_aCache;

void CAreaFast::Reset()
{
    m_vecSize = m_vecAtlasSize;
    m_vecPos = OrlVec2(0.0f, 0.0f);
    m_pFirst = nullptr;
    m_pSecond = nullptr;
    m_bFilled = false;
    m_pParent = nullptr;
    m_vecFree = m_vecSize;
    m_fFreeArea = m_vecSize.x * m_vecSize.y;
}

namespace
{
// The largest free extents of a node from its children (or of a leaf from itself), up to the root.
void UpdateFree(CAreaFast* pNode)
{
    constexpr float c_fNone = -1.0f;
    for (; pNode != nullptr; pNode = pNode->m_pParent)
    {
        OrlVec2 vecFree;
        float fFreeArea;
        if (pNode->m_pFirst != nullptr)
        {
            const OrlVec2& a = pNode->m_pFirst->m_vecFree;
            const OrlVec2& b = pNode->m_pSecond->m_vecFree;
            vecFree = OrlVec2(std::max(a.x, b.x), std::max(a.y, b.y));
            fFreeArea = std::max(pNode->m_pFirst->m_fFreeArea, pNode->m_pSecond->m_fFreeArea);
        }
        else
        {
            vecFree = pNode->m_bFilled ? OrlVec2(c_fNone, c_fNone) : pNode->m_vecSize;
            fFreeArea = pNode->m_bFilled ? c_fNone : pNode->m_vecSize.x * pNode->m_vecSize.y;
        }
        // Unchanged here: every node above was computed from these same values.
        if (vecFree.x == pNode->m_vecFree.x && vecFree.y == pNode->m_vecFree.y &&
            fFreeArea == pNode->m_fFreeArea)
            return;
        pNode->m_vecFree = vecFree;
        pNode->m_fFreeArea = fFreeArea;
    }
}
} // namespace

CAreaFast* CAreaFast::ResetRoot()
{
    if (m_aCache.m_aBlocks.empty())
    {
        m_aCache.m_nNext = 0;
        m_aCache.Get();
    }
    m_aCache.m_nNext = 1;
    CAreaFast* pRoot = m_aCache.Slot(0);
    pRoot->Reset();
    return pRoot;
}

bool CAreaFast::Insert(SArea* pArea)
{
    // Iterative descent: a failed first child continues with the second, as a recursive walk would, but
    // the depth of a long packing never reaches the stack.
    std::vector<CAreaFast*> vPending;
    CAreaFast* pNode = this;
    float w = pArea->m_vecSize.x;
    float h = pArea->m_vecSize.y;
    const bool bFullHeight = pArea->m_bFullHeight;
    if (m_fLargest > 0.0f && !bFullHeight)
    {
        const float r = std::max(w, h) / m_fLargest;
        const float k = std::pow(r, pArea->m_fPower) / r;
        w *= k;
        h *= k;
    }
    // A free leaf that holds the area has at least its area (products of larger factors round no lower).
    const float fArea = w * h;
    while (pNode != nullptr)
    {
        CAreaFast* pNext = nullptr;
        // No free leaf below is wide (or high) enough: the walk would fail there without a change.
        const bool bNoRoom = w > pNode->m_vecFree.x ||
                             (!bFullHeight && (h > pNode->m_vecFree.y || fArea > pNode->m_fFreeArea));
        if (bNoRoom)
        {
            if (!vPending.empty())
            {
                pNext = vPending.back();
                vPending.pop_back();
            }
            pNode = pNext;
            continue;
        }
        const float dW = pNode->m_vecSize.x - w;
        float dH = pNode->m_vecSize.y - h;
        // Negated comparisons: a difference that is not a number does not fit.
        const bool bFits = !pNode->m_bFilled && dW >= 0.0f && (bFullHeight || dH >= 0.0f);
        if (bFits && pNode->m_pFirst != nullptr)
        {
            // A child without room is never entered: the walk goes on where it would have.
            auto fnRoom = [&](const CAreaFast* pChild)
            {
                return !(w > pChild->m_vecFree.x ||
                         (!bFullHeight && (h > pChild->m_vecFree.y || fArea > pChild->m_fFreeArea)));
            };
            const bool bFirst = fnRoom(pNode->m_pFirst);
            const bool bSecond = fnRoom(pNode->m_pSecond);
            if (bFirst && bSecond)
                vPending.push_back(pNode->m_pSecond);
            pNext = bFirst ? pNode->m_pFirst : bSecond ? pNode->m_pSecond : nullptr;
        }
        else if (bFits)
        {
            float fCutHeight = h;
            bool bTake = bFullHeight ? dW < 1e-9f : std::max(dW, dH) < 1e-9f;
            if (!bTake && bFullHeight)
            {
                fCutHeight = pNode->m_vecSize.y;
                dH = 0.0f;
            }
            if (bTake)
            {
                pNode->m_bFilled = true;
                UpdateFree(pNode);
                pArea->m_vecOutPos =
                    OrlVec2(pNode->m_vecPos.x / m_vecAtlasSize.x, pNode->m_vecPos.y / m_vecAtlasSize.y);
                pArea->m_vecOutSize =
                    OrlVec2(pNode->m_vecSize.x / m_vecAtlasSize.x, pNode->m_vecSize.y / m_vecAtlasSize.y);
                return true;
            }
            CAreaFast* pFirst = m_aCache.Get();
            CAreaFast* pSecond = m_aCache.Get();
            const OrlVec2 p = pNode->m_vecPos;
            const OrlVec2 s = pNode->m_vecSize;
            if (bFullHeight || dW > dH)
            {
                pFirst->m_vecPos = p;
                pFirst->m_vecSize = OrlVec2(w, s.y);
                pSecond->m_vecPos = OrlVec2(p.x + w, p.y);
                pSecond->m_vecSize = OrlVec2(s.x - w, s.y);
            }
            else
            {
                pFirst->m_vecPos = p;
                pFirst->m_vecSize = OrlVec2(s.x, fCutHeight);
                pSecond->m_vecPos = OrlVec2(p.x, p.y + fCutHeight);
                pSecond->m_vecSize = OrlVec2(s.x, s.y - fCutHeight);
            }
            pNode->m_pFirst = pFirst;
            pNode->m_pSecond = pSecond;
            pFirst->m_pParent = pNode;
            pSecond->m_pParent = pNode;
            pFirst->m_vecFree = pFirst->m_vecSize;
            pSecond->m_vecFree = pSecond->m_vecSize;
            pFirst->m_fFreeArea = pFirst->m_vecSize.x * pFirst->m_vecSize.y;
            pSecond->m_fFreeArea = pSecond->m_vecSize.x * pSecond->m_vecSize.y;
            // The first child fits exactly in the cut direction: it is cut again or taken. Its
            // sibling is not a fallback (the area would have fitted the first one).
            pNext = pFirst;
        }
        if (pNext == nullptr && !vPending.empty())
        {
            pNext = vPending.back();
            vPending.pop_back();
        }
        pNode = pNext;
    }
    return false;
}

void CAreaList::SBlock::UpdateMax()
{
    // Starts below any cell, as a filled leaf of the tree does. A product that is not a number counts as
    // unbounded, so that the area test never skips a cell that holds the area.
    const __m128 vInf = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 vW = _mm_set1_ps(-1.0f);
    __m128 vH = vW;
    __m128 vArea = vW;
    for (int i = 0; i < m_nCount; i += 4)
    {
        // Lanes past the count repeat the block's first cell.
        const __m128 vValid =
            _mm_cmplt_ps(_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), _mm_set1_ps(static_cast<float>(m_nCount - i)));
        const auto Lanes = [&](const float* a)
        {
            const __m128 v = _mm_load_ps(a + i);
            return _mm_or_ps(_mm_and_ps(vValid, v), _mm_andnot_ps(vValid, _mm_set1_ps(a[0])));
        };
        const __m128 w = Lanes(m_aW);
        const __m128 h = Lanes(m_aH);
        __m128 a = _mm_mul_ps(w, h);
        const __m128 vNan = _mm_cmpunord_ps(a, a);
        a = _mm_or_ps(_mm_and_ps(vNan, vInf), _mm_andnot_ps(vNan, a));
        vW = _mm_max_ps(w, vW);
        vH = _mm_max_ps(h, vH);
        vArea = _mm_max_ps(a, vArea);
    }
    alignas(16) float aW[4];
    alignas(16) float aH[4];
    alignas(16) float aArea[4];
    _mm_store_ps(aW, vW);
    _mm_store_ps(aH, vH);
    _mm_store_ps(aArea, vArea);
    m_fMaxW = std::max({aW[0], aW[1], aW[2], aW[3]});
    m_fMaxH = std::max({aH[0], aH[1], aH[2], aH[3]});
    m_fMaxArea = std::max({aArea[0], aArea[1], aArea[2], aArea[3]});
}

int CAreaList::SBlock::FindFirst(float w, float h, bool bFullHeight) const
{
    // The tree's test of a free leaf, the differences compared with 0 (so a difference that is not a
    // number does not fit), four cells at a time.
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vw = _mm_set1_ps(w);
    const __m128 vh = _mm_set1_ps(h);
    const __m128 vAnyH = bFullHeight ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : vZero;
    for (int i = 0; i < m_nCount; i += 4)
    {
        const __m128 vFitW = _mm_cmpge_ps(_mm_sub_ps(_mm_load_ps(m_aW + i), vw), vZero);
        const __m128 vFitH = _mm_or_ps(_mm_cmpge_ps(_mm_sub_ps(_mm_load_ps(m_aH + i), vh), vZero), vAnyH);
        int nMask = _mm_movemask_ps(_mm_and_ps(vFitW, vFitH));
        if (m_nCount - i < 4)
            nMask &= (1 << (m_nCount - i)) - 1;
        if (nMask != 0)
            return i + __builtin_ctz(static_cast<unsigned int>(nMask));
    }
    return -1;
}

void CAreaList::Reset()
{
    m_vOrder.assign(1, 0);
    if (m_vBlocks.empty())
        m_vBlocks.resize(1);
    SBlock& sBlock = m_vBlocks[0];
    sBlock.m_nCount = 1;
    sBlock.m_aW[0] = CAreaFast::m_vecAtlasSize.x;
    sBlock.m_aH[0] = CAreaFast::m_vecAtlasSize.y;
    sBlock.m_aX[0] = 0.0f;
    sBlock.m_aY[0] = 0.0f;
    sBlock.UpdateMax();
}

void CAreaList::Replace(std::size_t b, int i, int nCells, const OrlVec2* pPos, const OrlVec2* pSize)
{
    SBlock* pBlock = &m_vBlocks[static_cast<std::size_t>(m_vOrder[b])];
    if (pBlock->m_nCount - 1 + nCells > c_nBlock)
    {
        // A full block: its upper half moves to a block of its own just after it in the list. Blocks are
        // never dropped during a run, so the list uses the first m_vOrder.size() of them.
        const std::size_t uiNew = m_vOrder.size();
        if (uiNew >= m_vBlocks.size())
        {
            m_vBlocks.emplace_back();
            pBlock = &m_vBlocks[static_cast<std::size_t>(m_vOrder[b])];
        }
        SBlock& sUpper = m_vBlocks[uiNew];
        constexpr int c_nHalf = c_nBlock / 2;
        const int nCount = pBlock->m_nCount;
        sUpper.m_nCount = nCount - c_nHalf;
        std::copy(pBlock->m_aW + c_nHalf, pBlock->m_aW + nCount, sUpper.m_aW);
        std::copy(pBlock->m_aH + c_nHalf, pBlock->m_aH + nCount, sUpper.m_aH);
        std::copy(pBlock->m_aX + c_nHalf, pBlock->m_aX + nCount, sUpper.m_aX);
        std::copy(pBlock->m_aY + c_nHalf, pBlock->m_aY + nCount, sUpper.m_aY);
        pBlock->m_nCount = c_nHalf;
        m_vOrder.insert(m_vOrder.begin() + static_cast<std::ptrdiff_t>(b) + 1, static_cast<int>(uiNew));
        if (i >= c_nHalf)
        {
            i -= c_nHalf;
            pBlock->UpdateMax();
            pBlock = &sUpper;
        }
        else
        {
            sUpper.UpdateMax();
        }
    }
    SBlock& s = *pBlock;
    float* const aArrays[] = {s.m_aW, s.m_aH, s.m_aX, s.m_aY};
    if (nCells == 2)
    {
        for (float* a : aArrays)
            std::copy_backward(a + i + 1, a + s.m_nCount, a + s.m_nCount + 1);
    }
    else if (nCells == 0)
    {
        for (float* a : aArrays)
            std::copy(a + i + 1, a + s.m_nCount, a + i);
    }
    s.m_nCount += nCells - 1;
    for (int n = 0; n < nCells; ++n)
    {
        s.m_aW[i + n] = pSize[n].x;
        s.m_aH[i + n] = pSize[n].y;
        s.m_aX[i + n] = pPos[n].x;
        s.m_aY[i + n] = pPos[n].y;
    }
    s.UpdateMax();
}

bool CAreaList::Insert(SArea* pArea)
{
    float w = pArea->m_vecSize.x;
    float h = pArea->m_vecSize.y;
    const bool bFullHeight = pArea->m_bFullHeight;
    if (CAreaFast::m_fLargest > 0.0f && !bFullHeight)
    {
        const float r = std::max(w, h) / CAreaFast::m_fLargest;
        const float k = std::pow(r, pArea->m_fPower) / r;
        w *= k;
        h *= k;
    }
    const float fArea = w * h;
    for (std::size_t b = 0; b < m_vOrder.size(); ++b)
    {
        const SBlock& sBlock = m_vBlocks[static_cast<std::size_t>(m_vOrder[b])];
        if (w > sBlock.m_fMaxW || (!bFullHeight && (h > sBlock.m_fMaxH || fArea > sBlock.m_fMaxArea)))
            continue;
        const int i = sBlock.FindFirst(w, h, bFullHeight);
        if (i >= 0)
        {
            const float dW = sBlock.m_aW[i] - w;
            float dH = sBlock.m_aH[i] - h;
            const OrlVec2 p(sBlock.m_aX[i], sBlock.m_aY[i]);
            const OrlVec2 s(sBlock.m_aW[i], sBlock.m_aH[i]);
            // The cell taken and the free cells left in its place, as the tree cuts it: a cell within
            // the tolerance is taken whole; else the cut across the larger difference, then the first
            // part taken whole or cut again at the area's size.
            OrlVec2 vecSize = s;
            OrlVec2 aPos[2];
            OrlVec2 aSize[2];
            int nCells = 0;
            const bool bTake = bFullHeight ? dW < 1e-9f : std::max(dW, dH) < 1e-9f;
            if (!bTake)
            {
                if (bFullHeight)
                    dH = 0.0f;
                if (bFullHeight || dW > dH)
                {
                    // A column of the area's width; its rest is the second cell.
                    vecSize = OrlVec2(w, s.y);
                    const OrlVec2 aSecondPos(p.x + w, p.y);
                    const OrlVec2 aSecondSize(s.x - w, s.y);
                    if (!bFullHeight && !(dH < 1e-9f))
                    {
                        aPos[nCells] = OrlVec2(p.x, p.y + h);
                        aSize[nCells++] = OrlVec2(w, s.y - h);
                        vecSize = OrlVec2(w, h);
                    }
                    aPos[nCells] = aSecondPos;
                    aSize[nCells++] = aSecondSize;
                }
                else
                {
                    // A row of the area's height.
                    vecSize = OrlVec2(s.x, h);
                    const OrlVec2 aSecondPos(p.x, p.y + h);
                    const OrlVec2 aSecondSize(s.x, s.y - h);
                    if (!(dW < 1e-9f))
                    {
                        aPos[nCells] = OrlVec2(p.x + w, p.y);
                        aSize[nCells++] = OrlVec2(s.x - w, h);
                        vecSize = OrlVec2(w, h);
                    }
                    aPos[nCells] = aSecondPos;
                    aSize[nCells++] = aSecondSize;
                }
            }
            Replace(b, i, nCells, aPos, aSize);
            pArea->m_vecOutPos =
                OrlVec2(p.x / CAreaFast::m_vecAtlasSize.x, p.y / CAreaFast::m_vecAtlasSize.y);
            pArea->m_vecOutSize =
                OrlVec2(vecSize.x / CAreaFast::m_vecAtlasSize.x, vecSize.y / CAreaFast::m_vecAtlasSize.y);
            return true;
        }
    }
    return false;
}

bool IsUnpackableArea(const SArea& sArea)
{
    const float w = sArea.m_vecSize.x;
    const float h = sArea.m_vecSize.y;
    return !std::isfinite(w) || !std::isfinite(h) || !(w > 0.0f) || !(h > 0.0f);
}

namespace
{
// The billboard order: the taller first; equal heights the larger area first. Used with a stable sort,
// so fully equal areas keep their list order.
struct CSortBillboards
{
    bool operator()(const SArea* a, const SArea* b) const
    {
        if (a->m_vecSize.y != b->m_vecSize.y)
            return a->m_vecSize.y > b->m_vecSize.y;
        return a->m_vecSize.x * a->m_vecSize.y > b->m_vecSize.x * b->m_vecSize.y;
    }
};

// One attempt at a square side, on the reused root; stops at the first area that does not fit.
bool AttemptBillboards(const std::vector<SArea*>& vSorted, float fSide)
{
    CAreaFast::m_vecAtlasSize = OrlVec2(fSide, fSide);
    CAreaFast* pRoot = CAreaFast::ResetRoot();
    for (SArea* pArea : vSorted)
    {
        if (!pRoot->Insert(pArea))
            return false;
    }
    return true;
}
} // namespace

int PackBillboards(std::vector<SArea>& vAreas)
{
    std::vector<SArea*> vSorted;
    vSorted.reserve(vAreas.size());
    float fLargest = 0.0f;
    int nUnpackable = 0;
    for (SArea& sArea : vAreas)
    {
        if (IsUnpackableArea(sArea))
        {
            // No cell: growing the side could never make it fit.
            sArea.m_vecOutPos = OrlVec2(0.0f, 0.0f);
            sArea.m_vecOutSize = OrlVec2(0.0f, 0.0f);
            ++nUnpackable;
            continue;
        }
        vSorted.push_back(&sArea);
        fLargest = std::max({fLargest, sArea.m_vecSize.x, sArea.m_vecSize.y});
    }
    std::stable_sort(vSorted.begin(), vSorted.end(), CSortBillboards());
    CAreaFast::m_fLargest = -1.0f;
    CAreaFast::m_vecAtlasSize = OrlVec2(0.0f, 0.0f);
    if (!vSorted.empty())
    {
        float fLo = fLargest;
        float fHi = 1.25f * fLargest;
        while (!AttemptBillboards(vSorted, fHi))
        {
            fLo = fHi;
            fHi = 1.25f * fHi;
        }
        bool bLast = true;
        for (int i = 0; i < 50; ++i)
        {
            const float fMid = (fHi + fLo) * 0.5f;
            bLast = AttemptBillboards(vSorted, fMid);
            (bLast ? fHi : fLo) = fMid;
        }
        if (!bLast)
        {
            CAreaFast::m_vecAtlasSize = OrlVec2(fHi, fHi);
            CAreaFast::m_aCache.m_nNext = 0;
            CAreaFast* pRoot = CAreaFast::m_aCache.Get();
            for (SArea* pArea : vSorted)
                pRoot->Insert(pArea);
        }
    }
    CAreaFast::m_fLargest = -1.0f;
    CAreaFast::m_aCache.Release();
    return nUnpackable;
}
