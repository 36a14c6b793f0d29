#pragma once
// CTreeGeometryAnimation: the wind and growth animation of one compiled geometry, frame by frame, for
// the point-cache exporters. It holds the geometry it animates (not owned) and three wind state
// managers: the running one (ticked once per frame), a snapshot of it taken when the animation starts
// and at the start of every step, and the loop copy that closes a looping animation on itself.
//
// Calling order: StartAnimation, then per frame ComputeAnimation for each batch, with type 1 for mesh
// points and type 2 for spine samples, and StepAnimation (stop when it answers false). An exporter that
// steps before every frame calls StepToFirstFrame before its first.
//
// - StartAnimation copies the source manager (the model's by default), forces the strength from the
//   options or the timeline's wind curve and prerolls it; a looping animation keeps the prerolled state
//   as the loop copy and runs 0.2 AnimationLength further, so that at animation time L the loop copy
//   has reached the state of time 0. A ready manager is taken as it is.
// - StepAnimation rebuilds the geometry for the timeline's frame when growth is animated (the batch tree
//   is made again: batch pointers from before a step are of an earlier build) and ticks the wind by one
//   frame.
// - ComputeAnimation writes the positions of one batch's points (and, in the effects mode, their normals
//   and the positions one frame earlier) at the current animation time, cross-fading towards the loop
//   copy over the last 20 % of a looping animation. Without wind animation, in the wind modes SDK and
//   OFF, and before StartAnimation the points keep their rest positions, as do the vertices of chunks
//   without a geometry type in every mode.
//
// Refusals, each with a message on the console and nothing computed: options whose frame rate is not a
// positive finite number, whose length is not positive and finite, whose wind strength is not finite or
// that ask for more than c_nMaxFrames frames, and a wind direction or preroll that is not made of finite
// numbers (StartAnimation answers false and every later call does nothing); a batch that is not in the geometry's current batch tree (a batch of an earlier build: its
// memory stays allocated until this object goes, so the test never reads freed memory); a point list
// naming a vertex the batch does not have. A point whose evaluation gives a number that is not finite
// keeps its rest position.
//
// Threading: every call on one thread (the export's); ComputeAnimation fans out to OpenMP workers, each
// writing only its own points into lists sized before the loop. Results do not depend on the thread
// count. The position caches of the cross-fade are this object's own.

#include "framework/OrlVector.h"
#include "scene/CWindStateMgr.h"

#include <memory>
#include <string>
#include <vector>

class CSplineProperty;
class CTreeGeometry;
class CTreeModel;
struct SExportOptions;
struct STimelineData;
struct STreeGeometryBatch;

// One placement of the tree; the first three values are the instance position, which shifts the noise
// fields and phases so that instances move differently. The rest is not read.
struct SWindInstance
{
    float m_afValues[12] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
};

// Normal, binormal and tangent of a point; ComputeAnimation writes only the normal.
struct SNBTs
{
    OrlVec3 m_vecNormal{0.0f, 0.0f, 1.0f};
    OrlVec3 m_vecBinormal{0.0f, 1.0f, 0.0f};
    OrlVec3 m_vecTangent{1.0f, 0.0f, 0.0f};
};

class CTreeGeometryAnimation
{
public:
    // Which points of a batch ComputeAnimation evaluates.
    enum EAnimationType : int
    {
        // Every merged vertex of the batch.
        ANIMATION_VERTICES = 0,
        // The batch's unique points: vertex i of its point list.
        ANIMATION_POINTS = 1,
        // The batch's spine samples.
        ANIMATION_SPINE = 2
    };

    static constexpr int c_nMaxFrames = 1000000;
    // The effects evaluation uses at most one thread per this many points.
    static constexpr int c_nPointsPerThread = 125;

    explicit CTreeGeometryAnimation(CTreeGeometry& cGeometry);
    ~CTreeGeometryAnimation();
    CTreeGeometryAnimation(const CTreeGeometryAnimation&) = delete;
    CTreeGeometryAnimation& operator=(const CTreeGeometryAnimation&) = delete;

    // True when the animation options can run: without wind or growth animation always; otherwise a
    // positive finite AnimationFPS, with wind a positive finite AnimationLength and a finite
    // AnimationWindStrength, and at most c_nMaxFrames frames (AnimationLength x AnimationFPS with wind,
    // uiGrowthFrames with growth). strMessage receives the reason otherwise.
    static bool CheckOptions(const SExportOptions& sOptions, unsigned int uiGrowthFrames,
                             std::string& strMessage);
    // The same with the growth frames up to the model's timeline end frame (none without a model).
    static bool CheckModelOptions(const SExportOptions& sOptions, const CTreeModel* pModel,
                                  std::string& strMessage);

    // Prepares the animation from fStart with fDuration seconds of preroll. pDirection (three floats)
    // sets the wind direction; pReady is a manager taken as it is (no reset, strength or preroll);
    // pSource replaces the model's own manager and pTimeline the model's timeline; pTransformDir goes to
    // the manager's TransformDir. Answers AnimationWind; false also when the options are refused.
    bool StartAnimation(float fStart, float fDuration, const float* pDirection = nullptr,
                        const Dravolith::CWindStateMgr* pReady = nullptr,
                        const Dravolith::CWindStateMgr* pSource = nullptr,
                        const STimelineData* pTimeline = nullptr, const float* pTransformDir = nullptr);
    // Advances one frame; true while frames remain. Without growth, the step that reaches animation time L
    // answers false; a step within a hundredth of a frame of L counts as reaching it, so the float sums
    // of the ticks never decide the frame count.
    bool StepAnimation();
    // For exporters that step before every frame, the first included: the first frame's step, which
    // builds the growth's first frame as StepAnimation does but leaves the wind at animation time 0, so
    // that such an exporter writes the same frames as one that writes a frame before each step. Answers
    // what StepAnimation would.
    bool StepToFirstFrame();
    // The running manager's last tick time less the wind time of animation time 0.
    float AnimationTime() const;
    // Writes the positions of the batch's points of the type into vPositions (resized to their count),
    // optionally the moved normals into pNormals (effects mode, types 0 and 1 only; a shorter list is
    // resized) and the positions one frame earlier into pPrevious. nThreads below 1 asks for all
    // processors; nThreadsUsed becomes the effects evaluation's thread count, else -1. False, with a
    // message and nothing written, for a refused animation, a batch not of the current build or a point
    // list naming a vertex the batch does not have.
    bool ComputeAnimation(EAnimationType eType, const STreeGeometryBatch* pBatch, int nThreads,
                          int& nThreadsUsed, const SWindInstance& sInstance, std::vector<OrlVec3>& vPositions,
                          std::vector<SNBTs>* pNormals = nullptr, std::vector<OrlVec3>* pPrevious = nullptr);
    // The batch's spine samples as ComputeAnimation moves them (all processors, no wind instance) into
    // vPositions; true when that succeeded with one position for every sample of the batch's spine.
    bool ComputeSpine(const STreeGeometryBatch& sBatch, std::vector<OrlVec3>& vPositions);
    // The model's engine-mode wind values: detail frequency, branch amplitude and edges amplitude (the
    // wind object's defaults without a model or wind object).
    void GetEngineModeWindValues(float& fDetailFrequency, float& fBranchAmplitude,
                                 float& fEdgesAmplitude) const;

    // The number of growth rebuilds so far.
    int GetBuildCount() const { return m_nBuildCount; }
    // True when pBatch is a batch of the geometry's current batch tree (the root included).
    bool IsCurrentBatch(const STreeGeometryBatch* pBatch) const;
    bool IsStarted() const { return m_bStarted; }
    bool IsRefused() const { return m_bRefused; }

    const Dravolith::CWindStateMgr& GetRunningManager() const { return m_cWindStateMgrLayout; }
    const Dravolith::CWindStateMgr& GetLoopManager() const { return m_cWindStateMgrSdk; }
    const Dravolith::CWindStateMgr& GetSnapshotManager() const { return m_cWindStateMgr; }
    // The loop copy's evaluations of the last cross-fade.
    const std::vector<OrlVec3>& GetPositionCache() const { return m_vPositionCache; }
    const std::vector<OrlVec3>& GetPreviousPositionCache() const { return m_vPreviousPositionCache; }

private:
    void ComputeAnimationInner(const Dravolith::CWindStateMgr& cManager, EAnimationType eType,
                               const STreeGeometryBatch& sBatch, int nThreads, int& nThreadsUsed,
                               const SWindInstance& sInstance, std::vector<OrlVec3>& vPositions,
                               std::vector<SNBTs>* pNormals, std::vector<OrlVec3>* pPrevious) const;
    // The geometry gathered, batched and prepared again for the model's current state.
    void Rebuild();
    // Keeps the shells of the current sub-batches allocated (emptied) so that no later batch takes their
    // addresses.
    void RetireBatches();
    // The timeline's wind strength at fFraction of the animation (0 for a value that is not finite).
    float TimelineStrength(float fFraction) const;
    bool TimelineDrivesStrength() const;

    CTreeGeometry& m_cGeometry;
    // The running manager, its snapshot and the loop copy.
    Dravolith::CWindStateMgr m_cWindStateMgrLayout{Dravolith::OFF};
    Dravolith::CWindStateMgr m_cWindStateMgr{Dravolith::OFF};
    Dravolith::CWindStateMgr m_cWindStateMgrSdk{Dravolith::SDK};
    float m_fAnimationStart = 0.0f;
    bool m_bStarted = false;
    bool m_bRefused = false;
    // The timeline read at the start: its wind switch and curve (the model's, not owned).
    bool m_bTimelineWind = false;
    const CSplineProperty* m_pWindCurve = nullptr;
    // Steps taken; a wind-only animation ends after its frame count whatever the clock says.
    long m_nSteps = 0;
    long m_nFrameLimit = 0;
    // Frames of the loop's last fifth (the loop copy's ticks).
    long m_nLoopFrames = 0;

    bool StepGrowth();
    int m_nBuildCount = 0;
    std::vector<std::unique_ptr<STreeGeometryBatch>> m_vRetired;
    std::vector<OrlVec3> m_vPositionCache;
    std::vector<OrlVec3> m_vPreviousPositionCache;
};
