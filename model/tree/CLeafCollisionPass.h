#pragma once
// CLeafCollisionPass: the decisions of one leaf-collision pass over the model's bucket map, and their
// application. The model fills the buckets (each generator files its drops) and hands over the branch
// chunks; the pass then
// 1. copies, on the GUI thread, the geometry of every drop and chunk it can test (Prepare), so that the
//    deciding never reads a skin or a render buffer the GUI thread may draw or refill;
// 2. decides, on any thread, which drops go (Decide): bucket boxes and the weight order, the in-bucket
//    elimination (in parallel over the buckets), the cross-bucket passes and the cluster-plane pass;
// 3. applies the verdicts on the GUI thread (Apply): nodes are eliminated and killed, node-less drops
//    collapsed to the origin, the removed polygons counted.
// A stopped pass decides no further and applies nothing. Drops whose run reaches past their skin, whose
// weight is not a number or whose box is empty or broken cannot be tested: they take no part and are
// counted, so that the model can tell the user once.
//
// The cross-bucket and cluster-plane passes find the pairs worth testing through a grid of boxes, and then
// visit them in the order that a walk over every bucket pair and every drop pair would: bucket by bucket,
// then the other bucket, then the drop, then its partner. The verdicts do not depend on the grid, on the
// thread count or on timing: the parallel steps give each bucket to one worker.
//
// Threading: Prepare and Apply on the GUI thread; Decide on one thread at a time (it runs OpenMP workers
// of its own), while nothing else touches the bucket map.

#include "model/node/SCollisionBucket.h"

#include "scene/MeshIntersect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The in-bucket order of drops: the higher weight first; at equal weight the drop whose first vertex
// has the higher anchor z.
struct CDropSortFunctor
{
    struct SKey
    {
        float m_fWeight;
        float m_fAnchorZ;
    };
    bool operator()(const SKey& a, const SKey& b) const
    {
        if (a.m_fWeight != b.m_fWeight)
        {
            return a.m_fWeight > b.m_fWeight;
        }
        return a.m_fAnchorZ > b.m_fAnchorZ;
    }
};

class CLeafCollisionPass
{
public:
    struct SSettings
    {
        // 0 none (in-bucket only), 1 leaves against leaves, 2 also against branches, 3 as 2 with only
        // the lighter of a cross-bucket pair going.
        int m_nQuality = 0;
        // Every leaf-against-leaf test is the sphere test.
        bool m_bSphericalTests = false;
        // The cluster-plane pass runs above 0.
        float m_fClusterPlaneScale = 0.0f;
    };

    // Answers whether the pass is asked to stop; read at the checkpoints, from several threads at once.
    using StopQuery = std::function<bool()>;

    // Copies what the pass tests of the map's drops and of vChunks. The map must outlive the pass and
    // stay unchanged until Apply (the pass reorders and marks its drops).
    void Prepare(CollisionBuckets& mapBuckets, const std::vector<SSkinChunk>& vChunks,
                 const SSettings& sSettings);
    // Decides every verdict; false when a stop request ended it first.
    bool Decide(const StopQuery& fnStop);
    // Applies the verdicts of a pass that decided to its end; nothing otherwise. Adds the removed leaf and
    // frond polygons to the counters.
    void Apply(int& nLeafPolygons, int& nFrondPolygons);

    bool IsDecided() const { return m_bDecided; }
    bool WasStopped() const { return m_bStopped; }
    // Drops and chunks left out because they could not be tested.
    int GetNumSkippedDrops() const { return m_nSkippedDrops; }
    int GetNumSkippedChunks() const { return m_nSkippedChunks; }
    // The time of the in-bucket elimination and of the whole decision, in milliseconds.
    double GetEliminationMs() const { return m_dEliminationMs; }
    double GetDecisionMs() const { return m_dDecisionMs; }

private:
    // A drop's copied run and whether it takes part.
    struct SDropInfo
    {
        std::uint32_t m_uiFirst = 0;
        std::uint32_t m_uiCount = 0;
        bool m_bTestable = false;
    };
    // A chunk that takes part, with its copied run.
    struct SChunkInfo
    {
        SSkinChunk m_sChunk;
        OrlBox3 m_cBounds;
        std::uint32_t m_uiFirst = 0;
        std::uint32_t m_uiCount = 0;
    };
    // One drop anywhere in the map.
    struct SRef
    {
        std::uint32_t m_uiBucket;
        std::uint32_t m_uiDrop;
    };

    void PrepareBucket(std::size_t uiBucket);
    void EliminateInBucket(std::size_t uiBucket, const StopQuery& fnStop, std::atomic<bool>& bStop);
    bool CrossBuckets(const StopQuery& fnStop);
    bool ClusterPlanes(const StopQuery& fnStop);

    bool Intersect(const SDrop& a, const SDropInfo& ia, const SDrop& b, const SDropInfo& ib) const;
    bool HitsChunk(const SDrop& a, const SDropInfo& ia, const SChunkInfo& c) const;

    SSettings m_sSettings;
    std::vector<SBucket*> m_vBuckets;
    std::vector<std::vector<SDropInfo>> m_vDropInfos;
    std::vector<SChunkInfo> m_vChunks;
    std::vector<std::vector<std::uint32_t>> m_vBucketChunks;
    std::vector<SCollisionVertex> m_vVertices;
    int m_nSkippedDrops = 0;
    int m_nSkippedChunks = 0;
    bool m_bDecided = false;
    bool m_bStopped = false;
    double m_dEliminationMs = 0.0;
    double m_dDecisionMs = 0.0;
};
