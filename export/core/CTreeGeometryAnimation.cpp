/*
 * Moves the points of an export geometry through a wind animation, a growth animation or both, one
 * frame at a time. StartAnimation checks the options and prepares the wind state, StepAnimation
 * advances it, and ComputeAnimation evaluates a batch for the current frame. The layout wind state
 * gives the current frame; a second copy, held behind it, is blended in over the last fifth of a
 * looping animation. A growth step rebuilds the geometry, so callers must fetch their batches
 * again after it.
 */
#include "export/core/CTreeGeometryAnimation.h"

#include "export/core/CTreeGeometryExporter.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFinite.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/ExportWind.h"
#include "scene/WindEngineMode.h"
#include "scene/WindLegacy.h"
#include "scene/WindVfx.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace
{
using Dravolith::CWindStateMgr;

// The legacy and engine evaluations hand out their points in runs of this many (some tens of
// microseconds of work) to whichever thread is free: on a busy machine a thread that the system holds
// back leaves its runs to the others instead of keeping the whole team waiting for its share. Each
// point is still evaluated alone, so the results do not depend on who takes which run.
constexpr int c_nPointsPerRun = 512;

// The number of points of the type in the batch.
std::size_t PointCount(CTreeGeometryAnimation::EAnimationType eType, const STreeGeometryBatch& sBatch)
{
    // Any other type counts as spine here; ComputeAnimation turns unknown types away before this
    // is reached.
    switch (eType)
    {
        case CTreeGeometryAnimation::ANIMATION_VERTICES:
            return sBatch.m_vecVertices.size();
        case CTreeGeometryAnimation::ANIMATION_POINTS:
            return sBatch.m_vecPoints.size();
        default:
            return sBatch.m_vecSpine.size();
    }
}

// For points, i is a place in the point list, whose entry is the vertex index; for vertices, i is
// that index itself. Neither is range-checked here: ComputeAnimation has already tested the point
// list.
const SExportVertex& Vertex(CTreeGeometryAnimation::EAnimationType eType, const STreeGeometryBatch& sBatch,
                            std::size_t i)
{
    return sBatch
        .m_vecVertices[eType == CTreeGeometryAnimation::ANIMATION_POINTS ? sBatch.m_vecPoints[i] : i];
}

OrlVec3 SamplePosition(const SExportSpineVertex& s)
{
    return OrlVec3(s.m_afValues[0], s.m_afValues[1], s.m_afValues[2]);
}

void RestPositions(CTreeGeometryAnimation::EAnimationType eType, const STreeGeometryBatch& sBatch,
                   std::vector<OrlVec3>& vPositions)
{
    // The caller must have sized the list, because the number of points is taken from it.
    const std::size_t uiCount = vPositions.size();
    for (std::size_t i = 0; i < uiCount; ++i)
        vPositions[i] = eType == CTreeGeometryAnimation::ANIMATION_SPINE
                            ? SamplePosition(sBatch.m_vecSpine[i])
                            : Vertex(eType, sBatch, i).Position();
}

// The rest position where an evaluation gave something that is not a finite number.
OrlVec3 Checked(const OrlVec3& vecMoved, const OrlVec3& vecRest)
{
    return IsFinite(vecMoved) ? vecMoved : vecRest;
}

// Frames that span a product of seconds and rate: a product within a thousandth of a frame of a whole
// number is that number, any other is rounded up; held to the options' largest frame count.
long WholeFrames(double dProduct)
{
    // For example, 0.1f seconds at 30 frames a second is about 3.00000004, which rounding up alone
    // would turn into 4 frames; here it gives 3. A product of 10.4 gives 11.
    const double dNearest = std::round(dProduct);
    const double dFrames = std::abs(dProduct - dNearest) < 1e-3 ? dNearest : std::ceil(dProduct);
    // Clamped while still a double, since converting a double too large for long is undefined.
    return static_cast<long>(
        std::max(0.0, std::min(dFrames, static_cast<double>(CTreeGeometryAnimation::c_nMaxFrames))));
}

// A bound on the steps of a wind animation: one more than the frames in AnimationLength x AnimationFPS.
long FrameLimit(const SExportOptions& o)
{
    // Multiplied as doubles, so the product adds no float rounding of its own: 2 seconds at 30
    // frames a second make 60 frames and a limit of 61.
    return WholeFrames(static_cast<double>(o.AnimationLength) * static_cast<double>(o.AnimationFPS)) + 1;
}

// The effects evaluation of a whole batch with one manager.
void EvaluateVfx(const CWindStateMgr& cManager, const SExportOptions& o,
                 CTreeGeometryAnimation::EAnimationType eType, const STreeGeometryBatch& sBatch, int nThreads,
                 const SWindInstance& sInstance, std::vector<OrlVec3>& vPositions,
                 std::vector<SNBTs>* pNormals)
{
    // What is the same for every point goes into one template, which the spine branch and each
    // thread copy into four records of their own.
    SWindInputVfx sTemplate;
    sTemplate.SetBlock(cManager);
    sTemplate.m_bFastNoise = o.WindInstanceFlag;
    sTemplate.m_fInstanceNoiseScale = o.WindInstanceValue;
    std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sTemplate.m_afInstance);
    const std::int64_t nCount = static_cast<std::int64_t>(vPositions.size());
    // The points that move go four at a time through WindVfx4, in their order; the last few of a thread's
    // share go one by one through the first record, whose memo serves all four. The memo is only a cache,
    // so how the points fall into fours changes no bits.
    if (eType == CTreeGeometryAnimation::ANIMATION_SPINE)
    {
        // The spine is evaluated on the calling thread, whatever nThreads says, and gives no
        // normals. Ten samples make two runs of four and two single evaluations.
        SWindInputVfx as[4] = {sTemplate, sTemplate, sTemplate, sTemplate};
        auto fnStore = [&](const SWindInputVfx& s, std::size_t u)
        { vPositions[u] = Checked(s.m_vecPosition, SamplePosition(sBatch.m_vecSpine[u])); };
        const std::size_t uiCount = vPositions.size();
        std::size_t u = 0;
        for (; u + 4 <= uiCount; u += 4)
        {
            for (std::size_t l = 0; l < 4; ++l)
                SetWindInputVfx(as[l], sBatch.m_vecSpine[u + l]);
            WindVfx4(as);
            for (std::size_t l = 0; l < 4; ++l)
                fnStore(as[l], u + l);
        }
        for (; u < uiCount; ++u)
        {
            SetWindInputVfx(as[0], sBatch.m_vecSpine[u]);
            WindVfx(as[0]);
            fnStore(as[0], u);
        }
        return;
    }
    // The moved point and normal, or the rest ones where the evaluation gave something not finite.
    auto fnStore = [&](const SWindInputVfx* pMoved, std::size_t u)
    {
        const SExportVertex& v = Vertex(eType, sBatch, u);
        // Position and normal stand or fall together: if either is not finite, both go back to
        // rest, so a moved point never carries a rest normal or the reverse. A null record means
        // that the point was not evaluated.
        const bool bMoved =
            pMoved != nullptr && IsFinite(pMoved->m_vecPosition) && IsFinite(pMoved->m_vecNormal);
        vPositions[u] = bMoved ? pMoved->m_vecPosition : v.Position();
        if (pNormals != nullptr)
            (*pNormals)[u].m_vecNormal = bMoved ? pMoved->m_vecNormal : v.m_vecNormal;
    };
#pragma omp parallel num_threads(nThreads)
    {
        // Declared inside the parallel region, so each thread fills and evaluates its own four
        // records.
        SWindInputVfx as[4] = {sTemplate, sTemplate, sTemplate, sTemplate};
        std::size_t auWaiting[4] = {};
        std::size_t uiWaiting = 0;
#pragma omp for schedule(guided, 1) nowait
        // Every index is handled by one thread and written to its own slot, so no lock is needed.
        // With nowait a thread goes straight on to its leftover points, without waiting for the
        // others to finish the loop.
        for (std::int64_t i = 0; i < nCount; ++i)
        {
            const std::size_t u = static_cast<std::size_t>(i);
            const SExportVertex& v = Vertex(eType, sBatch, u);
            // Points whose wind geometry type is 0 keep their rest values and take up no record.
            if (WindGeometryTypeVfx(v) == 0.0f)
            {
                fnStore(nullptr, u);
                continue;
            }
            SetWindInputVfx(as[uiWaiting], v);
            // The target index is remembered because the four need not be neighbours: if points 1
            // and 2 are at rest, the records may hold points 0, 3, 4 and 5.
            auWaiting[uiWaiting] = u;
            if (++uiWaiting == 4)
            {
                WindVfx4(as);
                for (std::size_t l = 0; l < 4; ++l)
                    fnStore(&as[l], auWaiting[l]);
                uiWaiting = 0;
            }
        }
        // At most three points are left per thread. Each is set up again from its vertex in the
        // first record, which the previous one has overwritten.
        for (std::size_t l = 0; l < uiWaiting; ++l)
        {
            SetWindInputVfx(as[0], Vertex(eType, sBatch, auWaiting[l]));
            WindVfx(as[0]);
            fnStore(&as[0], auWaiting[l]);
        }
    }
}
} // namespace

CTreeGeometryAnimation::CTreeGeometryAnimation(CTreeGeometry& cGeometry) : m_cGeometry(cGeometry) {}

CTreeGeometryAnimation::~CTreeGeometryAnimation() = default;

bool CTreeGeometryAnimation::CheckModelOptions(const SExportOptions& sOptions, const CTreeModel* pModel,
                                               std::string& strMessage)
{
    // Without a model the growth counts as 0 frames, which passes the frame limit.
    return CheckOptions(sOptions, pModel != nullptr ? pModel->GetTimelineData().m_uiEndFrame : 0u,
                        strMessage);
}

// Reports the first failed test only. The rate and the length are tested before their product, so
// the frame count is computed from finite, positive numbers. With neither animation chosen,
// strMessage is left untouched; otherwise it is overwritten, and is empty on success.
bool CTreeGeometryAnimation::CheckOptions(const SExportOptions& o, unsigned int uiGrowthFrames,
                                          std::string& strMessage)
{
    std::ostringstream cOut;
    if (!o.AnimationWind && !o.AnimationGrowth)
        return true;
    // The negated comparison also rejects a rate of 0, by which the frame step would later be
    // divided.
    if (!std::isfinite(o.AnimationFPS) || !(o.AnimationFPS > 0.0f))
        cOut << "The animation's frame rate (" << o.AnimationFPS
             << " frames per second) must be a positive number.";
    else if (o.AnimationWind && (!std::isfinite(o.AnimationLength) || !(o.AnimationLength > 0.0f)))
        cOut << "The animation's length (" << o.AnimationLength << " seconds) must be a positive number.";
    else if (o.AnimationWind && !std::isfinite(o.AnimationWindStrength))
        cOut << "The animation's wind strength (" << o.AnimationWindStrength << ") must be a number.";
    else if (o.AnimationWind && static_cast<double>(o.AnimationLength) * static_cast<double>(o.AnimationFPS) >
                                    static_cast<double>(c_nMaxFrames))
        cOut << "The animation asks for " << static_cast<double>(o.AnimationLength) * o.AnimationFPS
             << " frames; at most " << c_nMaxFrames << " can be exported.";
    else if (o.AnimationGrowth && uiGrowthFrames > static_cast<unsigned int>(c_nMaxFrames))
        cOut << "The growth animation asks for " << uiGrowthFrames << " frames; at most " << c_nMaxFrames
             << " can be exported.";
    strMessage = cOut.str();
    return strMessage.empty();
}

// Returns true only when a wind animation was prepared. False therefore covers a refusal as well
// as an accepted export with growth alone or no animation; m_bRefused tells these apart for the
// later calls.
bool CTreeGeometryAnimation::StartAnimation(float fStart, float fDuration, const float* pDirection,
                                            const CWindStateMgr* pReady, const CWindStateMgr* pSource,
                                            const STimelineData* pTimeline, const float* pTransformDir)
{
    const SExportOptions& o = m_cGeometry.m_sOptions;
    CTreeModel* pModel = m_cGeometry.GetModel();
    std::string strMessage;
    bool bAccepted = CheckModelOptions(o, pModel, strMessage);
    // The limit is on the end time, not on the duration, because the preroll is handed 0 and that
    // end: a start of 2 and a duration of 3 seconds at 30 frames a second count as 150 steps. A
    // ready manager skips this test, as no preroll is run for it.
    if (bAccepted && o.AnimationWind && pReady == nullptr &&
        (!std::isfinite(fStart) || !std::isfinite(fDuration) || fDuration < 0.0f ||
         static_cast<double>(fStart + fDuration) * static_cast<double>(o.AnimationFPS) >
             static_cast<double>(c_nMaxFrames)))
    {
        std::ostringstream cOut;
        cOut << "The wind preroll from " << fStart << " for " << fDuration << " seconds at " << o.AnimationFPS
             << " frames per second cannot be run (at most " << c_nMaxFrames << " steps).";
        strMessage = cOut.str();
        bAccepted = false;
    }
    if (bAccepted && o.AnimationWind && pDirection != nullptr &&
        !IsFinite(OrlVec3(pDirection[0], pDirection[1], pDirection[2])))
    {
        strMessage = "The wind direction of the animation is not a direction of numbers.";
        bAccepted = false;
    }
    if (!bAccepted)
    {
        OrlError("%s Nothing was animated.\n", strMessage.c_str());
        // The refusal lasts until a later StartAnimation is accepted: until then stepping returns
        // false and no points are computed.
        m_bRefused = true;
        m_bStarted = false;
        return false;
    }
    m_bRefused = false;
    m_bStarted = true;
    m_nSteps = 0;
    m_nFrameLimit = FrameLimit(o);

    // Growth starts from frame 0, whatever frame the timeline was left at; the first step then
    // builds that frame.
    if (o.AnimationGrowth && pModel != nullptr)
        pModel->SetTimelineCurrentFrame(0);
    if (!o.AnimationWind)
        return false;

    // A timeline that is passed in takes precedence over the model's. Without either, the options
    // give the wind strength.
    const STimelineData* pData = pTimeline != nullptr ? pTimeline
                                 : pModel != nullptr  ? &pModel->GetTimelineData()
                                                      : nullptr;
    m_bTimelineWind = pData != nullptr && pData->m_bWind;
    m_pWindCurve = pData != nullptr ? pData->m_pWindCurve : nullptr;

    // A ready manager is used as it stands: the options' strength, pDirection and the preroll are
    // not applied to it.
    if (pReady != nullptr)
    {
        m_cWindStateMgrLayout = *pReady;
        if (pTransformDir != nullptr)
        {
            // Transformed in a local copy, so the caller's array stays unchanged.
            float afDirection[3] = {pTransformDir[0], pTransformDir[1], pTransformDir[2]};
            m_cWindStateMgrLayout.TransformDir(afDirection);
        }
        m_cWindStateMgr = m_cWindStateMgrLayout;
        return true;
    }

    CWindStateMgr& m = m_cWindStateMgrLayout;
    const CWindStateMgr* pFrom = pSource != nullptr  ? pSource
                                 : pModel != nullptr ? &pModel->m_cWindStateMgr
                                                     : nullptr;
    // Without any source the mode is OFF, and points keep their rest positions.
    m = pFrom != nullptr ? *pFrom : CWindStateMgr(Dravolith::OFF);
    m.ResetTime();
    // The timeline's curve takes the place of the options' strength and gust settings, beginning
    // with its value at fraction 0.
    if (TimelineDrivesStrength())
    {
        m.ForceGustOff();
        m.ForceStrength(TimelineStrength(0.0f));
    }
    else
    {
        m.ForceStrength(o.AnimationWindStrength);
        if (!o.AnimationWindGusting)
            m.GustSetFrequency(0.0f);
    }
    if (pDirection != nullptr)
        m.SetDirection(pDirection);

    const float fEnd = fStart + fDuration;
    const float fStep = 1.0f / o.AnimationFPS;
    const float L = o.AnimationLength;
    if (o.AnimationWindLoop)
    {
        m.Preroll(0.0f, fEnd, fStep);
        // The copy has to be taken after the preroll and before the extra ticks below, as the
        // distance between the two states is what closes the loop. A length of 10 seconds at 30
        // frames a second gives 0.2 x 10 x 30 = 60 frames.
        m_cWindStateMgrSdk = m;
        // The loop copy stays here while the animation runs a fifth of its length on from here, in whole
        // frames: over the last fifth the copy is ticked as many frames, so that at the length it is where
        // the first frame was. The animation's time starts at this clock, so that its first frame is time 0.
        m_nLoopFrames = WholeFrames(0.2 * static_cast<double>(L) * static_cast<double>(o.AnimationFPS));
        for (long k = 0; k < m_nLoopFrames; ++k)
        {
            const float fNext = m.GetTime() + fStep;
            // The clock is a float: once it is so large that adding a step no longer changes it,
            // further ticks would not advance it, so the run ends.
            if (!(fNext > m.GetTime()))
                break;
            m.Tick(fNext, true);
        }
        m_fAnimationStart = m.GetTime();
    }
    else if (TimelineDrivesStrength())
    {
        // Nothing is prerolled in this case, so the animation's time is counted from 0 and not
        // from fEnd.
        m_fAnimationStart = 0.0f;
    }
    else
    {
        m.Preroll(0.0f, fEnd, fStep);
        m_fAnimationStart = fEnd;
    }
    m_cWindStateMgr = m;
    return true;
}

// The growth's step: the geometry built for the timeline's frame, and the timeline on to the next.
bool CTreeGeometryAnimation::StepGrowth()
{
    // The current frame is built before the timeline moves on, and the result says whether another
    // frame follows. With an end frame of 2, three calls build frames 0, 1 and 2 and return true,
    // true and false.
    bool bResult = false;
    if (m_cGeometry.m_sOptions.AnimationGrowth)
    {
        if (CTreeModel* pModel = m_cGeometry.GetModel())
        {
            Rebuild();
            const STimelineData& sTimeline = pModel->GetTimelineData();
            if (sTimeline.m_uiCurrentFrame < sTimeline.m_uiEndFrame)
            {
                pModel->SetTimelineCurrentFrame(sTimeline.m_uiCurrentFrame + 1);
                bResult = true;
            }
        }
    }
    return bResult;
}

// Does not tick the wind, because StartAnimation has already put it at the first frame. With
// growth this call builds that frame's geometry, so it must come before batches are read.
bool CTreeGeometryAnimation::StepToFirstFrame()
{
    if (m_bRefused)
        return false;
    const SExportOptions& o = m_cGeometry.m_sOptions;
    const bool bResult = StepGrowth();
    // For wind alone another frame follows when the limit allows more than the first.
    if (o.AnimationWind && m_bStarted && !o.AnimationGrowth)
        return m_nFrameLimit > 1;
    return bResult;
}

bool CTreeGeometryAnimation::StepAnimation()
{
    if (m_bRefused)
        return false;
    const SExportOptions& o = m_cGeometry.m_sOptions;
    // Counted for every step, even when the wind clock stands still, so that the frame limit still
    // ends a wind animation.
    ++m_nSteps;
    // With growth on, this result is the answer: the timeline decides when the export ends, and
    // the wind merely runs along.
    bool bResult = StepGrowth();
    if (o.AnimationWind && m_bStarted)
    {
        const float L = o.AnimationLength;
        // Saved before the tick, so m_cWindStateMgr holds the state of the frame before the one
        // being stepped to.
        m_cWindStateMgr = m_cWindStateMgrLayout;
        // The strength is read at the time before the tick: 2.5 seconds into a length of 10 reads
        // the curve at 0.25.
        if (TimelineDrivesStrength())
            m_cWindStateMgrLayout.ForceStrength(TimelineStrength(AnimationTime() / L));
        if (o.AnimationTickWind)
        {
            const float fStep = 1.0f / o.AnimationFPS;
            m_cWindStateMgrLayout.Tick(m_cWindStateMgrLayout.GetTime() + fStep, true);
            // With 10 seconds at 30 frames a second the limit is 301 and the loop run 60 frames,
            // so the copy ticks on steps 241 to 300. After those 60 ticks it stands where the
            // layout state stood at the first frame.
            if (o.AnimationWindLoop && m_nSteps > m_nFrameLimit - 1 - m_nLoopFrames)
                m_cWindStateMgrSdk.Tick(m_cWindStateMgrSdk.GetTime() + fStep, true);
        }
        // While the animation time is below L. The time is a sum of float ticks: a step that lands within
        // a hundredth of a frame of L has reached it, so that rounding never decides the last frame.
        if (!o.AnimationGrowth)
            bResult = AnimationTime() < L - 0.01f / o.AnimationFPS && m_nSteps < m_nFrameLimit;
    }
    return bResult;
}

// Counted from the state at the first frame, so prerolled and loop frames do not add to it.
float CTreeGeometryAnimation::AnimationTime() const
{
    return m_cWindStateMgrLayout.GetTime() - m_fAnimationStart;
}

// The pointer asked about is only compared, never followed, so a stale one may be passed.
// RetireBatches keeps old batches allocated, which stops a new batch from getting the address of
// an old one and passing this test.
bool CTreeGeometryAnimation::IsCurrentBatch(const STreeGeometryBatch* pBatch) const
{
    std::vector<const STreeGeometryBatch*> vStack = {&m_cGeometry.m_sRootBatch};
    while (!vStack.empty())
    {
        const STreeGeometryBatch* p = vStack.back();
        vStack.pop_back();
        if (p == pBatch)
            return true;
        vStack.insert(vStack.end(), p->m_vecChildren.begin(), p->m_vecChildren.end());
    }
    return false;
}

bool CTreeGeometryAnimation::ComputeSpine(const STreeGeometryBatch& sBatch, std::vector<OrlVec3>& vPositions)
{
    int nThreadsUsed = -1;
    // A thread count below 1 leaves the choice to the evaluation. The size is compared so that a
    // caller can pair positions and samples by index.
    return ComputeAnimation(ANIMATION_SPINE, &sBatch, -1, nThreadsUsed, SWindInstance(), vPositions) &&
           vPositions.size() == sBatch.m_vecSpine.size();
}

bool CTreeGeometryAnimation::ComputeAnimation(EAnimationType eType, const STreeGeometryBatch* pBatch,
                                              int nThreads, int& nThreadsUsed, const SWindInstance& sInstance,
                                              std::vector<OrlVec3>& vPositions, std::vector<SNBTs>* pNormals,
                                              std::vector<OrlVec3>* pPrevious)
{
    // All tests come before any point is written, so on a false return vPositions and the optional
    // lists are as the caller left them.
    nThreadsUsed = -1;
    if (m_bRefused)
    {
        OrlError("The export animation was refused; no animated points were computed.\n");
        return false;
    }
    if (pBatch == nullptr || !IsCurrentBatch(pBatch))
    {
        OrlError(
            "A batch of an earlier build of the export geometry (before growth step %d) was handed to the "
            "animation; its points were not computed.\n",
            m_nBuildCount);
        return false;
    }
    if (eType != ANIMATION_VERTICES && eType != ANIMATION_POINTS && eType != ANIMATION_SPINE)
    {
        OrlError("Unknown animation point type %d; no points were computed.\n", static_cast<int>(eType));
        return false;
    }
    // Tested once here because the evaluation loops, some of them parallel, index the vertices
    // through this list without looking.
    if (eType == ANIMATION_POINTS)
    {
        const std::size_t uiVertices = pBatch->m_vecVertices.size();
        for (const std::uint32_t uiVertex : pBatch->m_vecPoints)
        {
            if (uiVertex >= uiVertices)
            {
                OrlError("The batch \"%s\" names vertex %u of %zu in its point list; its points were not "
                         "computed.\n",
                         pBatch->m_strName.c_str(), uiVertex, uiVertices);
                return false;
            }
        }
    }

    ComputeAnimationInner(m_cWindStateMgrLayout, eType, *pBatch, nThreads, nThreadsUsed, sInstance,
                          vPositions, pNormals, pPrevious);

    const SExportOptions& o = m_cGeometry.m_sOptions;
    const float L = o.AnimationLength;
    const float fTime = AnimationTime();
    // Over the last fifth the result passes from the layout state to the loop copy, so that the
    // end meets the beginning. Normals are not blended: they stay those of the layout state.
    if (m_bStarted && o.AnimationWind && o.AnimationWindLoop && fTime > 0.8f * L)
    {
        // Kept apart from nThreadsUsed, so the caller is told the count of the main evaluation.
        int nLoopThreads = -1;
        // The second result goes into member lists, which keep their memory between frames. Two
        // threads must therefore not call this on the same object at once.
        ComputeAnimationInner(m_cWindStateMgrSdk, eType, *pBatch, nThreads, nLoopThreads, sInstance,
                              m_vPositionCache, nullptr,
                              pPrevious != nullptr ? &m_vPreviousPositionCache : nullptr);
        // u runs from 0 to 1 over the last fifth and w follows an S-curve. With L = 10 and a time
        // of 9, u is 0.5 and w is 0.5; at a time of 10, w is about 0.9975, so a trace of the
        // layout state remains.
        const float u = (fTime - 0.8f * L) / (0.2f * L);
        const float w = 1.0f / (1.0f + std::exp(-(12.0f * u - 6.0f)));
        const std::size_t uiCount = vPositions.size();
        for (std::size_t i = 0; i < uiCount; ++i)
            vPositions[i] = vPositions[i] * (1.0f - w) + m_vPositionCache[i] * w;
        if (pPrevious != nullptr)
        {
            for (std::size_t i = 0; i < uiCount; ++i)
                (*pPrevious)[i] = (*pPrevious)[i] * (1.0f - w) + m_vPreviousPositionCache[i] * w;
        }
    }
    return true;
}

void CTreeGeometryAnimation::ComputeAnimationInner(const CWindStateMgr& m, EAnimationType eType,
                                                   const STreeGeometryBatch& sBatch, int nThreads,
                                                   int& nThreadsUsed, const SWindInstance& sInstance,
                                                   std::vector<OrlVec3>& vPositions,
                                                   std::vector<SNBTs>* pNormals,
                                                   std::vector<OrlVec3>* pPrevious) const
{
    // The wind state is a parameter, so the current state and the loop copy go through the same
    // code. The count stays -1 unless vertices or points are evaluated in the VFX mode.
    nThreadsUsed = -1;
    const int nRequested = nThreads < 1 ? std::max(1, omp_get_max_threads()) : nThreads;
    const SExportOptions& o = m_cGeometry.m_sOptions;
    const std::size_t uiCount = PointCount(eType, sBatch);
    // Every list is sized here, before any parallel loop writes into it.
    vPositions.resize(uiCount);
    const Dravolith::EWindMode eMode = m.GetMode();
    // If any of these conditions fails, the points are left at rest; that is not treated as an
    // error.
    const bool bWind = m_bStarted && o.AnimationWind && eMode != Dravolith::OFF && eMode != Dravolith::SDK &&
                       m.GetShaderConstants() != nullptr;
    if (!bWind)
    {
        RestPositions(eType, sBatch, vPositions);
    }
    else if (eMode == Dravolith::VFX)
    {
        // One thread is added for every full c_nPointsPerThread points, up to the number
        // requested, so a batch smaller than that is evaluated by a single thread.
        const int nUsed = static_cast<int>(
            std::min<std::size_t>(uiCount / c_nPointsPerThread + 1, static_cast<std::size_t>(nRequested)));
        std::vector<SNBTs>* pWritten = eType == ANIMATION_SPINE ? nullptr : pNormals;
        // The list only grows here, so it may be longer than the number of points; other modes do
        // not write normals at all.
        if (pWritten != nullptr && pWritten->size() < uiCount)
            pWritten->resize(uiCount);
        if (pPrevious != nullptr)
        {
            pPrevious->resize(uiCount);
            // The previous positions are evaluated afresh from a copy set back by one frame, which
            // leaves the given state as it is.
            CWindStateMgr cEarlier = m;
            cEarlier.Rewind(1.0f / o.AnimationFPS);
            EvaluateVfx(cEarlier, o, eType, sBatch, nUsed, sInstance, *pPrevious, nullptr);
        }
        EvaluateVfx(m, o, eType, sBatch, nUsed, sInstance, vPositions, pWritten);
        if (eType != ANIMATION_SPINE)
            nThreadsUsed = nUsed;
        return;
    }
    else if (IsLegacyWindMode(eMode))
    {
        SWindInputLegacy sTemplate;
        sTemplate.SetManager(m);
        std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sTemplate.m_afInstance);
        const std::int64_t nCount = static_cast<std::int64_t>(uiCount);
#pragma omp parallel num_threads(nRequested)
        {
            // Each thread needs its own record, since the point's data is written into it on every
            // turn.
            SWindInputLegacy s = sTemplate;
#pragma omp for schedule(dynamic, c_nPointsPerRun)
            for (std::int64_t i = 0; i < nCount; ++i)
            {
                const std::size_t u = static_cast<std::size_t>(i);
                if (eType == ANIMATION_SPINE)
                {
                    s.SetSpineSample(sBatch.m_vecSpine[u]);
                }
                else
                {
                    const SExportVertex& v = Vertex(eType, sBatch, u);
                    // A chunk without a geometry type gets no wind (meshes still get the global and branch
                    // motions).
                    if (v.m_eChunkGeometryType == GEOMETRY_UNSET)
                    {
                        vPositions[u] = v.Position();
                        continue;
                    }
                    s.SetVertex(v);
                }
                // WindLegacy gives an offset, which is added to the rest position; the other two
                // evaluations give the moved position itself.
                vPositions[u] = Checked(s.m_vecPosition + WindLegacy(s), s.m_vecPosition);
            }
        }
    }
    else if (eMode == Dravolith::ENGINE)
    {
        SWindEngineMode sWind;
        std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sWind.m_afInstance);
        sWind.SetManager(m);
        if (eType == ANIMATION_SPINE)
        {
            // Spine samples carry no colours or normals: they keep their rest positions.
            RestPositions(eType, sBatch, vPositions);
        }
        else
        {
            const std::int64_t nCount = static_cast<std::int64_t>(uiCount);
#pragma omp parallel for num_threads(nRequested) schedule(dynamic, c_nPointsPerRun)
            for (std::int64_t i = 0; i < nCount; ++i)
            {
                const std::size_t u = static_cast<std::size_t>(i);
                const SExportVertex& v = Vertex(eType, sBatch, u);
                const OrlVec3 P = v.Position();
                // A chunk without a geometry type gets no wind, as in the other modes.
                vPositions[u] = v.m_eChunkGeometryType == GEOMETRY_UNSET
                                    ? P
                                    : Checked(WindEngineMode(sWind, P, v.m_vecNormal.x, v.m_vecNormal.y,
                                                             v.m_vecVertexColor),
                                              P);
            }
        }
    }
    else
    {
        // A mode that none of the branches above handles leaves the points at rest.
        RestPositions(eType, sBatch, vPositions);
    }
    // The VFX branch has already returned with true earlier positions. In the other modes the
    // previous positions are set equal to the current ones, so they show no motion between the
    // two.
    if (pPrevious != nullptr)
        *pPrevious = vPositions;
}

void CTreeGeometryAnimation::GetEngineModeWindValues(float& fDetailFrequency, float& fBranchAmplitude,
                                                     float& fEdgesAmplitude) const
{
    // The call fills four values; the bending is received but not passed on to the caller.
    float fBending = 0.0f;
    const CTreeModel* pModel = m_cGeometry.GetModel();
    if (pModel != nullptr && pModel->GetFan() != nullptr)
    {
        pModel->GetFan()->GetLumberyardWindValues(fDetailFrequency, fBranchAmplitude, fEdgesAmplitude,
                                                  fBending);
        return;
    }
    // Without a model or a fan, the values come from a newly made fan, so the outputs are still
    // filled.
    const CFan cDefaults(nullptr);
    cDefaults.GetLumberyardWindValues(fDetailFrequency, fBranchAmplitude, fEdgesAmplitude, fBending);
}

bool CTreeGeometryAnimation::TimelineDrivesStrength() const
{
    // Both are needed: the option must ask for the timeline, and the timeline found at the start
    // must have its wind switched on.
    return m_cGeometry.m_sOptions.AnimationWindStrengthFrom == SExportOptions::WIND_STRENGTH_TIMELINE &&
           m_bTimelineWind;
}

float CTreeGeometryAnimation::TimelineStrength(float fFraction) const
{
    // A timeline wind without a curve gives strength 0, without a warning.
    if (m_pWindCurve == nullptr)
        return 0.0f;
    const float f = m_pWindCurve->EvaluateProfile(fFraction, nullptr, nullptr);
    // Stopped here so that a value that is not a number does not reach the wind state, where it
    // would be forced in as the strength.
    if (!std::isfinite(f))
    {
        OrlWarning("The timeline's wind curve gives no number at %g; the wind strength is 0 there.\n",
                   static_cast<double>(fFraction));
        return 0.0f;
    }
    return f;
}

// Takes every batch below the root out of the tree and empties it, but keeps the object in
// m_vRetired. Callers may still hold pointers to these batches, and their addresses must stay
// taken for IsCurrentBatch to tell old from new.
void CTreeGeometryAnimation::RetireBatches()
{
    std::vector<STreeGeometryBatch*> vStack;
    vStack.swap(m_cGeometry.m_sRootBatch.m_vecChildren);
    while (!vStack.empty())
    {
        STreeGeometryBatch* p = vStack.back();
        vStack.pop_back();
        // The children go onto the stack before the list is cleared, or their subtrees would be
        // lost.
        vStack.insert(vStack.end(), p->m_vecChildren.begin(), p->m_vecChildren.end());
        p->m_vecChildren.clear();
        // Swapping with an empty vector gives the memory back, which clear() would not do;
        // otherwise each growth frame would keep its full geometry.
        std::vector<STreeGeometryChunk*>().swap(p->m_vecChunks);
        std::vector<SExportVertex>().swap(p->m_vecVertices);
        std::vector<std::uint32_t>().swap(p->m_vecPoints);
        std::vector<SExportSpineVertex>().swap(p->m_vecSpine);
        p->m_mapPolygons.clear();
        p->m_mapLeafReferences.clear();
        m_vRetired.emplace_back(p);
    }
}

// Builds the geometry for the timeline's current frame. The order matters: the model is computed
// first, then gathered into the geometry, and the materials and export preparation work on what
// was gathered.
void CTreeGeometryAnimation::Rebuild()
{
    CTreeModel* pModel = m_cGeometry.GetModel();
    if (pModel == nullptr)
        return;
    // Done before Clear, so that Clear no longer finds the old batches under the root.
    RetireBatches();
    m_cGeometry.Clear(false);
    pModel->Invalidate();
    pModel->Compute();
    pModel->AutoCompute(true);
    if (pModel->IsLeafCollisionEnabled())
    {
        // The background collision is stopped and run here instead, so that its result is ready
        // before the data is gathered. Growth is then computed again on top of that result.
        pModel->StopCollisionThread();
        pModel->RunCollisionHere();
        if (pModel->GetTimelineData().m_bGrowth)
            pModel->ComputeGrowth();
    }
    if (CFan* pFan = pModel->GetFan())
        pFan->Calculate();
    pModel->ComputeWindAnchor();
    pModel->GatherExportData(m_cGeometry);
    m_cGeometry.PreProcessMaterials(nullptr);
    CTreeGeometryExporter::PrepareForExport(m_cGeometry);
    // Used in ComputeAnimation's error message, to say which build a stale batch came before.
    ++m_nBuildCount;
}
