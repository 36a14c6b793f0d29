#pragma once
// The passes of a batch that the batched kinds run alike: a region over whole chunks, the weighted choice
// of a location's material, the placement of every chunk's locations with their materials and the reset of
// a chunk's draw calls. Only the kinds' placement and skin
// sources include this, so that the kinds' headers stay free of the threading headers.
//
// Threading: RunChunks runs its body on the workers, one chunk wholly on one worker, so that what a
// chunk holds never follows the number of threads; ChooseMaterial runs on the worker of the location's
// chunk; PlaceChunkMaterials runs its own region; ResetDrawCalls before a region.

#include "generators/batched/BatchChunks.h"

#include "model/node/SLocation.h"

#include "platform/threads/RegionErrors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

enum EMessage : int;

namespace dvbatch
{
// Runs fChunk(nChunk) for the chunks 0 to nChunks - 1 on nThreads workers. Once the work of a chunk has
// raised an exception, the chunks not yet begun are passed over; the first exception is raised again on
// the calling thread after the region.
template <class Body>
void RunChunks(int nChunks, int nThreads, Body&& fChunk)
{
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads)
    for (int nChunk = 0; nChunk < nChunks; ++nChunk)
    {
        cErrors.Run([&] { fChunk(nChunk); });
    }
    cErrors.Rethrow();
}

// Records sLocation's season (its percent fSeason, bDropped as season flag A, bRemoved as flag B) and
// prunes it when it is removed or, with a stride other than 1, when its index j among its parent's
// locations is no multiple of nStride; answers whether it is left unpruned.
inline bool KeepSeasonedLocation(SLocation& sLocation, float fSeason, bool bDropped, bool bRemoved,
                                 std::size_t j, int nStride)
{
    sLocation.m_fSeasonPercent = fSeason;
    sLocation.SetFlag(SLocation::LOCATION_SEASON_A, bDropped);
    sLocation.SetFlag(SLocation::LOCATION_SEASON_B, bRemoved);
    if ((nStride != 1 && j % static_cast<std::size_t>(nStride) != 0) || bRemoved)
    {
        sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
    }
    return !sLocation.HasFlag(SLocation::LOCATION_PRUNED);
}

// The material of sLocation among uiMaterials: vSums (uiMaterials long) gets the running sums of the
// weights fWeight(m), each counted as PositiveWeight, and the answer is the entry that the pick, the total
// times fDraw() (a draw in [0, 1)), reaches. Without a positive, finite total the location is pruned and
// the answer is uiMaterials.
template <class Weight, class Draw>
std::size_t ChooseMaterial(SLocation& sLocation, std::vector<float>& vSums, std::size_t uiMaterials,
                           Weight&& fWeight, Draw&& fDraw)
{
    float fTotal = 0.0f;
    for (std::size_t m = 0; m < uiMaterials; ++m)
    {
        fTotal += PositiveWeight(fWeight(m));
        vSums[m] = fTotal;
    }
    if (!(fTotal > 0.0f) || !std::isfinite(fTotal))
    {
        sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
        return uiMaterials;
    }
    return PickWeighted(vSums, fTotal * fDraw());
}

// Reported by a batch some of whose locations found no material: "At least one leaf found no materials for
// the season".
constexpr EMessage c_eNoMaterial = static_cast<EMessage>(85);

// What a placement's fChoose answers for a location it leaves out before any material is chosen.
constexpr std::size_t c_uiLocationLeftOut = std::numeric_limits<std::size_t>::max();

// Places the locations of each chunk of vChunks (each chunk's block of the parents vNodes, PlaceBlock's) in
// a region of nThreads workers, and gives each the material fChoose(sLocation, j, uiSeed, vSums) answers
// among uiMaterials (vSums: the chunk's scratch sums, uiMaterials long): c_uiLocationLeftOut passes the
// location over, uiMaterials leaves it without a material, and any other material becomes its batch
// index and is counted by fCount(draw call). Answers whether some location found no material.
template <class TChunk, class Choose, class Count>
bool PlaceChunkMaterials(CGenerator& cGenerator, const std::vector<CNode*>& vNodes,
                         std::vector<TChunk>& vChunks, int nThreads, std::size_t uiMaterials,
                         Choose&& fChoose, Count&& fCount)
{
    const int nChunks = static_cast<int>(vChunks.size());
    // Chunks whose locations found no material, read after the region.
    std::vector<char> vNoMaterial(vChunks.size(), 0);
    RunChunks(nChunks, nThreads,
              [&](int nChunk)
              {
                  TChunk& sChunk = vChunks[static_cast<std::size_t>(nChunk)];
                  std::vector<float> vSums(uiMaterials, 0.0f);
                  PlaceBlock(cGenerator, vNodes, nChunk, nChunks, sChunk.m_vLocations,
                             [&](SLocation& sLocation, std::size_t j, unsigned int uiSeed)
                             {
                                 const std::size_t uiChosen = fChoose(sLocation, j, uiSeed, vSums);
                                 if (uiChosen == c_uiLocationLeftOut)
                                 {
                                     return;
                                 }
                                 if (uiChosen == uiMaterials)
                                 {
                                     vNoMaterial[static_cast<std::size_t>(nChunk)] = 1;
                                     return;
                                 }
                                 sLocation.m_nBatchIndex = static_cast<int>(uiChosen);
                                 fCount(*sChunk.m_vDrawCalls[uiChosen]);
                             });
              });
    return std::find(vNoMaterial.begin(), vNoMaterial.end(), 1) != vNoMaterial.end();
}

// One draw call per material in vCalls, the missing ones made; each back to empty (SBatchDrawCall::Reset)
// and then handed to fReset for the kind's own counts and marks.
template <class DrawCall, class Reset>
void ResetDrawCalls(std::vector<std::unique_ptr<DrawCall>>& vCalls, std::size_t uiMaterials, Reset&& fReset)
{
    vCalls.resize(uiMaterials);
    for (auto& pCall : vCalls)
    {
        if (pCall == nullptr)
        {
            pCall = std::make_unique<DrawCall>();
        }
        pCall->Reset();
        fReset(*pCall);
    }
}
} // namespace dvbatch
