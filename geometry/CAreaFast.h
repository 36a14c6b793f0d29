#pragma once
// CAreaFast: the guillotine rectangle packer of billboard atlases, texture atlases and lightmaps. A
// binary tree of free cells; each insertion walks it from the root, splits the first leaf that fits and
// takes the part cut to the rectangle's size. Nodes come from a block pool (CCachePool) so that a run
// makes one allocation per hundred nodes and none for a retry at another side. The texture atlases,
// which make hundreds of attempts, pack with CAreaList: the same places from a list of the free cells.
//
// The packer works in the caller's units; results are divided per axis by the atlas side. A driver sets
// m_vecAtlasSize and m_fLargest, resets the pool counter (0 and Get a root, or 1 and reuse slot 0), then
// inserts each area in its own order; a retry resets the counter and overwrites the same slots.
//
// Threading: the statics and the pool are shared by the whole program: one packing run at a time, on
// the calling thread.

#include "framework/OrlVector.h"

#include <vector>

// One rectangle to place; the packer writes its results into it.
struct SArea
{
    // Width and height in the caller's units.
    OrlVec2 m_vecSize{1.0f, 1.0f};
    // Exponent of the size scaling of Insert (used while CAreaFast::m_fLargest is positive).
    float m_fPower = 1.0f;
    // The area takes a full-height column of the cell it lands in; it is never scaled and only its width
    // is tested.
    bool m_bFullHeight = false;
    // Results: position and size of the cell received, divided per axis by the atlas size.
    OrlVec2 m_vecOutPos{0.0f, 0.0f};
    OrlVec2 m_vecOutSize{0.0f, 0.0f};
};

// A pool of objects handed out by a running counter from blocks of N default-constructed objects. Slot i
// lives in block i / N at index i % N. Destroying the pool releases only the block list: the packing
// runs release the blocks themselves (Release).
template <typename T, int N>
class CCachePool
{
public:
    CCachePool() = default;
    CCachePool(const CCachePool&) = delete;
    CCachePool& operator=(const CCachePool&) = delete;
    ~CCachePool() { Release(); }

    // The next slot, reinitialised; a block is added when the counter passes the last one.
    T* Get()
    {
        const int i = m_nNext++;
        while (static_cast<std::size_t>(i / N) >= m_aBlocks.size())
            m_aBlocks.push_back(new T[N]);
        T* pSlot = &m_aBlocks[static_cast<std::size_t>(i / N)][i % N];
        pSlot->Reset();
        return pSlot;
    }
    // Slot i, which an earlier Get handed out (a driver reuses slot 0 as its root).
    T* Slot(int i) { return &m_aBlocks[static_cast<std::size_t>(i / N)][i % N]; }
    // Counter 0, every block released.
    void Release()
    {
        m_nNext = 0;
        for (T* pBlock : m_aBlocks)
            delete[] pBlock;
        m_aBlocks.clear();
    }

    int m_nNext = 0;
    std::vector<T*> m_aBlocks;
};

class CAreaFast
{
public:
    // Size m_vecAtlasSize at (0, 0), no children, not filled.
    CAreaFast() { Reset(); }
    void Reset();

    // Places the area in the tree rooted at this node: true when placed (the area's results written),
    // false when no free cell fits it. A size that is not a number never fits.
    bool Insert(SArea* pArea);

    OrlVec2 m_vecSize;
    OrlVec2 m_vecPos;
    CAreaFast* m_pFirst = nullptr;
    CAreaFast* m_pSecond = nullptr;
    bool m_bFilled = false;
    // Bookkeeping of the search, not part of the packing's result: the parent, and per axis the largest
    // extent of a free leaf below (a subtree whose free leaves are all narrower or lower than an area
    // cannot take it, so the walk skips it without changing where the area lands).
    CAreaFast* m_pParent = nullptr;
    OrlVec2 m_vecFree;
    // The largest area of a free leaf below.
    float m_fFreeArea = 0.0f;

    // The side lengths of the atlas being packed: the size of new nodes and the divisor of the results.
    static OrlVec2 m_vecAtlasSize;
    // The reference dimension of the size scaling; 0 or less switches scaling off.
    static float m_fLargest;
    static CCachePool<CAreaFast, 100> m_aCache;

    // Counter 1 and slot 0 reinitialised as the root (the first block allocated when there is none).
    static CAreaFast* ResetRoot();
};

// The free cells of a CAreaFast tree grown from a fresh root, kept as a list in the tree's order (first
// child before second) instead of as the tree: Insert takes the first free cell that holds the area and
// cuts it as the tree does, so every area gets the same place and cell, bit for bit, as the same inserts
// into a fresh CAreaFast root. Filled cells leave the list; the rest live in blocks of up to c_nBlock cells
// with their largest extents and area, so that a search skips a block no cell of which can hold the area.
// Uses CAreaFast::m_vecAtlasSize and CAreaFast::m_fLargest as the tree does; one list per packing run.
class CAreaList
{
public:
    // One free cell, the size of m_vecAtlasSize at (0, 0).
    void Reset();
    // As CAreaFast::Insert on the root of the same inserts.
    bool Insert(SArea* pArea);

private:
    static constexpr int c_nBlock = 64;
    struct SBlock
    {
        // Size and position of each cell, in list order.
        alignas(16) float m_aW[c_nBlock] = {};
        alignas(16) float m_aH[c_nBlock] = {};
        float m_aX[c_nBlock] = {};
        float m_aY[c_nBlock] = {};
        int m_nCount = 0;
        float m_fMaxW = 0.0f;
        float m_fMaxH = 0.0f;
        float m_fMaxArea = 0.0f;
        void UpdateMax();
        // The first cell that holds an area of w x h (of width w when full-height), or -1.
        int FindFirst(float w, float h, bool bFullHeight) const;
    };
    // Replaces cell i of the block at list position b by the cells given (0, 1 or 2 of them).
    void Replace(std::size_t b, int i, int nCells, const OrlVec2* pPos, const OrlVec2* pSize);

    // The blocks in list order (indices into m_vBlocks, which also holds the unused ones).
    std::vector<int> m_vOrder;
    std::vector<SBlock> m_vBlocks;
};

// An area that no packing can place: a size that is not finite, negative, or without extent on an axis.
bool IsUnpackableArea(const SArea& sArea);

// Packs the billboards into one square atlas: on return every packable area holds its normalised place
// and CAreaFast::m_vecAtlasSize the side chosen (the smallest that fits, to within the bisection's
// tolerance; 0 for an empty list). Areas that cannot be placed (IsUnpackableArea) get no cell (position
// and size 0); the result is their number. The pool is left empty.
int PackBillboards(std::vector<SArea>& vAreas);
