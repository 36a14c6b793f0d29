#pragma once
// What the batched kinds share of their batch layout: the fixed number of chunks, which chunk a parent
// node's leaves or twigs go to, the draw call of one material within a chunk with its two skins and
// buffers, the limit of a batch's vertices, and the buffer fill, drawing, picking, occlusion and
// statistics of a batch's draw calls (the drawing in BatchChunksDraw.cpp).
//
// A batch always has the same number of chunks whatever the number of threads (c_nBatchChunks for batched
// leaves, the batched twigs their own count): the parent list is split into that many contiguous blocks
// (the first n mod K blocks one node longer) and block t fills chunk t. The threads of a pass take whole
// chunks, so the order of leaves and twigs in skins, exports and drops never follows the thread count.
//
// Threading: PrepareDrawCallBuffers runs on the workers (each on draw calls of its own chunks); the
// finish, drawing and re-upload functions make OpenGL calls and belong to the thread that owns the
// context.

#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVariant.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGenerator;
class CNode;
class CRandom;
class CSplineProperty;
class CNodeModelHost;
struct SLocation;
enum EDrawType : int;

namespace dvbatch
{
// The chunks of a batched-leaf batch.
constexpr int c_nBatchChunks = 16;

// Vertices one batch may hold in all; a batch past it builds nothing and tells the user.
constexpr std::uint64_t c_uiMaxBatchVertices = 1ull << 24;

// Model draw flags that the batches read: batched geometry shown, anchors shown, vertex frames shown.
constexpr unsigned int c_uiBatchesShown = 1u << 1;
constexpr unsigned int c_uiAnchorsShown = 1u << 7;
constexpr unsigned int c_uiFramesShown = 1u << 8;

// The chunk of parent node nIndex of nCount: its block of the nChunks-way split.
int ChunkOfParent(std::size_t uiIndex, std::size_t uiCount, int nChunks = c_nBatchChunks);
// The first parent node of chunk nChunk's block of the nChunks-way split and one past its last.
void ParentBlock(int nChunk, std::size_t uiCount, std::size_t& uiBegin, std::size_t& uiEnd,
                 int nChunks = c_nBatchChunks);

// --- Placement ----------------------------------------------------------------------------------------------
// Appends to vLocations the locations that cGenerator places on each parent of chunk nChunk's block of
// the nChunks-way split of vParents (parents that are no valid ancestors or are hidden place none, each
// placed at its size over its effective size scalar), and hands every appended location, with its index
// in vLocations and its parent's cumulative seed, to fLocation. Runs on the chunk's worker.
void PlaceBlock(
    CGenerator& cGenerator, const std::vector<CNode*>& vParents, int nChunk, int nChunks,
    std::vector<SLocation>& vLocations,
    const std::function<void(SLocation& sLocation, std::size_t uiIndex, unsigned int uiSeed)>& fLocation);
// The seed of a location's random draws in the placement: its percent along the parent plus its angle,
// times 100, truncated, plus the parent's cumulative seed.
unsigned int PlacementSeed(const SLocation& sLocation, unsigned int uiParentSeed);
// A weight that is not a positive number counts as 0.
float PositiveWeight(float fValue);
// The first entry of the running sums vSums that reaches fPick; the last when none does.
std::size_t PickWeighted(const std::vector<float>& vSums, float fPick);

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

// Which of the draw call's buffers the pick id names: 1 the main buffer, 2 the back buffer, 0 neither.
// Only a draw call whose main buffer is drawable answers.
int PickedBuffer(const SBatchDrawCall& sCall, std::uint32_t uiPickId);
// Appends the draw call's buffers that have indices (main, then back) with their materials and the flag
// true, for the ambient-occlusion pass.
void CollectForOcclusion(SBatchDrawCall& sCall, int nMaterial, int nBackMaterial,
                         std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                         std::vector<bool>& vFlags);
// Every draw call of the chunks, in chunk and draw-call order.
template <class Chunk>
std::vector<SBatchDrawCall*> DrawCallsOf(std::vector<Chunk>& vChunks)
{
    std::vector<SBatchDrawCall*> vCalls;
    for (Chunk& sChunk : vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            vCalls.push_back(pCall.get());
        }
    }
    return vCalls;
}
// Refills the buffers of every draw call from its filled skins: the CPU half on nThreads workers, then the
// uploads on the calling thread, which owns the context.
void BuildBuffers(const std::vector<SBatchDrawCall*>& vCalls, int nThreads);
// Re-uploads every drawable main buffer. Context thread.
void RefreshBuffers(const std::vector<SBatchDrawCall*>& vCalls);
// A batch's polygons (both buffers of every draw call) into slot 8 of the model's statistics and its
// primitive type (quads with bQuads, else triangles) into slot 8 of the types, the selected records too
// for a selected generator (null arrays are left alone); cAllBox grows by every main skin's valid
// processing box, cSelectedBox for a selected generator by every valid draw-call bounds.
void UpdateBatchStats(const std::vector<SBatchDrawCall*>& vCalls, bool bQuads, bool bSelected,
                      unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllTypes,
                      unsigned int* pSelectedTypes, OrlBox3& cAllBox, OrlBox3& cSelectedBox);

// The generator's values onto the batch node cNode, whose records its passes read; nothing without a
// generator.
void ComputeBatchNodeValues(CNode& cNode);
// The generators that pModel links pGenerator to; none without either.
std::vector<CGenerator*> LinkedGenerators(CNodeModelHost* pModel, const CGenerator* pGenerator);
// The threads a batch node's buffer fill runs on: its model's compute threads, or all without a model.
int BufferThreads(const CNode& cNode);
// UpdateBatchStats for the draw calls of cNode's batch: quads as its model says, selected with its
// generator.
void UpdateNodeBatchStats(CNode& cNode, const std::vector<SBatchDrawCall*>& vCalls, unsigned int* pAll,
                          unsigned int* pSelected, unsigned int* pAllTypes, unsigned int* pSelectedTypes,
                          OrlBox3& cAllBox, OrlBox3& cSelectedBox);
// The sum of one count of every draw call of the chunks, at most the largest int.
template <class Chunk, class DrawCall>
int SumOverDrawCalls(const std::vector<Chunk>& vChunks, int DrawCall::*pnCount)
{
    long long nCount = 0;
    for (const Chunk& sChunk : vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            nCount += (*pCall).*pnCount;
        }
    }
    return static_cast<int>(std::min<long long>(nCount, 2147483647));
}

// --- Drawing (BatchChunksDraw.cpp; context thread) ---------------------------------------------------------
// The draw types that draw lines.
bool IsLineDraw(EDrawType eType);
// Whether a batch draws for eType at all: not for the selection draws of an unselected generator, and
// nothing while the model's draw flags hide batched geometry.
bool DrawsBatch(const CNodeModelHost& cModel, EDrawType eType, bool bSelected);
// cNode's model when its batch draws for eType (DrawsBatch), else null; bSelected: its generator is
// selected.
CNodeModelHost* BatchDrawModel(CNode& cNode, EDrawType eType, bool& bSelected);
// One buffer of a batch and what it is drawn with.
struct SBatchBuffer
{
    CTreeBuffer* m_pBuffer;
    // Where a picking draw writes the id it gives the buffer.
    std::uint32_t* m_pPickId;
    // The material applied for the shaded, picking and depth draws; none below 0.
    int m_nMaterial;
};
// Draws the drawable buffers in order in render stage nStage, with polygon offset, their materials and
// the model's shader; a picking draw gives each the next id of uiCount and shows it as the pick colour.
// Lines for the line draws (fLineWidth wide), indexed triangles otherwise. Keeps the OpenGL state.
void DrawBatchBuffers(CNodeModelHost& cModel, const std::vector<SBatchBuffer>& vBuffers, int nStage,
                      EDrawType eType, float fLineWidth, unsigned int& uiCount);
// The vertex frames of the filled skins, without texturing, lighting or shader, fLineWidth wide, each
// frame fScale long.
void DrawSkinFrames(const std::vector<const CSkin*>& vSkins, float fScale, float fLineWidth);
// Three axis-aligned lines of length 2 h through every point, on top of everything, in one colour.
void DrawCrosses(const std::vector<OrlVec3>& vPoints, float h, const float afColour[4], float fLineWidth);

// Whether a batch node is valid: a valid position, neither pruned, deleted nor hidden, its generator shown;
// with bCheckAncestors every ancestor valid too. No skin is needed.
bool IsValidBatchNode(CNode& cNode, bool bCheckAncestors);

// --- Values ------------------------------------------------------------------------------------------------
// The generator's curve property of record nRecord; null without a generator or when it is no curve.
CSplineProperty* GeneratorCurve(CGenerator* pGenerator, int nRecord);

// The curve properties of a batched kind's N records, taken from the generator once before the workers
// read them (a read before that asks the generator).
template <int N>
class TBatchCurves
{
public:
    void Take(CGenerator* pGenerator)
    {
        for (int nRecord = 0; nRecord < N; ++nRecord)
        {
            m_apCurves[nRecord] = GeneratorCurve(pGenerator, nRecord);
        }
        m_bTaken = pGenerator != nullptr;
    }
    CSplineProperty* Get(CGenerator* pGenerator, int nRecord) const
    {
        if (nRecord < 0 || nRecord >= N)
        {
            return nullptr;
        }
        return m_bTaken ? m_apCurves[nRecord] : GeneratorCurve(pGenerator, nRecord);
    }

private:
    CSplineProperty* m_apCurves[N] = {};
    bool m_bTaken = false;
};

// Record nRecord's curve value for an item at fPercent (parent-curve percent) and fAngle on pParent: the
// stored value without a parent curve or parent, else the parent-level curves walked up from pParent, with
// variance drawn from pRandom (none without) at an offset of the parent's seed, the record and the
// generator's seed.
float ParentCurveValue(CSplineProperty& cCurve, int nRecord, const CGenerator* pGenerator, CRandom* pRandom,
                       float fPercent, float fAngle, CNode* pParent);

// What a batched node's EvaluateParentProperty answers for record nRecord: through pCurve (the record's
// curve) as ParentCurveValue does; without a curve the node's own value of the record as its type reads
// (0 outside the kind's records vRecs).
template <class Kind, class TRecs>
float RecordValueFromParent(const Kind& cNode, const TRecs& vRecs, int nRecord, CSplineProperty* pCurve,
                            const CGenerator* pGenerator, CRandom* pRandom, float fPercent, float fAngle,
                            CNode* pParent)
{
    if (pCurve == nullptr)
    {
        if (nRecord < 0 || nRecord >= Kind::NUM_RECORDS)
        {
            return 0.0f;
        }
        const auto& sRec = vRecs[static_cast<std::size_t>(nRecord)];
        return sRec.m_eDataType == ORL_REAL ? cNode.RecordFloat(nRecord)
                                            : static_cast<float>(cNode.RecordInt(nRecord));
    }
    return ParentCurveValue(*pCurve, nRecord, pGenerator, pRandom, fPercent, fAngle, pParent);
}

// n with a comma between groups of three digits from the right: 1234567 gives "1,234,567".
std::string GroupedCount(long long nCount);
} // namespace dvbatch
