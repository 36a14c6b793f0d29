#pragma once
// What the batched kinds share of their batch layout: the fixed number of chunks, which chunk a parent
// node's leaves go to, the draw call of one material within a chunk with its two skins and buffers, and
// the buffer fill, drawing, picking and statistics over a batch's draw calls.
//
// A batch always has c_nBatchChunks chunks, whatever the number of threads: the parent list is split into
// that many contiguous blocks (the first n mod 16 blocks one node longer) and block t fills chunk t. The
// threads of a pass take whole chunks, so the order of leaves in skins, exports and drops never follows
// the thread count.
//
// Threading: FillDrawCallSkinsForBuffers runs on the workers (each on draw calls of its own chunks); the
// finish, drawing and re-upload members make OpenGL calls and belong to the thread that owns the context.

#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include "framework/OrlPrimitives.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dvbatch
{
constexpr int c_nBatchChunks = 16;

// The chunk of parent node nIndex of nCount: its block of the 16-way split.
int ChunkOfParent(std::size_t uiIndex, std::size_t uiCount);
// The first parent node of chunk nChunk's block and one past its last.
void ParentBlock(int nChunk, std::size_t uiCount, std::size_t& uiBegin, std::size_t& uiEnd);

// One material's geometry within one chunk.
struct SBatchDrawCall
{
    SBatchDrawCall() = default;
    SBatchDrawCall(const SBatchDrawCall&) = delete;
    SBatchDrawCall& operator=(const SBatchDrawCall&) = delete;
    // The buffers go before the skins they draw.
    ~SBatchDrawCall();

    CSkin m_cSkin;
    CTreeBuffer m_cBuffer;
    CSkin m_cBackSkin;
    CTreeBuffer m_cBackBuffer;
    // Bounds of the draw call's leaves (empty while it has none).
    OrlBox3 m_cBounds;
    // Ids of the last picking draw.
    std::uint32_t m_uiPickId = 0;
    std::uint32_t m_uiBackPickId = 0;

    // Skins, buffers and bounds back to empty.
    void Reset();
};

// Vertices and indices both there.
bool IsFilled(const CSkin& cSkin);
bool IsDrawable(const CTreeBuffer& cBuffer);

// The CPU half of a buffer fill: every filled skin of the draw call (main, then back) gets the draw call's
// bounds as its processing box and becomes its buffer's source. Any thread.
void PrepareDrawCallBuffers(SBatchDrawCall& sCall);
// The GL half: finishes (uploads) the buffers whose skins are filled. Context thread.
void FinishDrawCallBuffers(SBatchDrawCall& sCall);

// n with a comma between groups of three digits from the right: 1234567 gives "1,234,567".
std::string GroupedCount(long long nCount);
} // namespace dvbatch
