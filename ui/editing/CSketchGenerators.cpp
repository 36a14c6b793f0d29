// Generators from the sketch's strokes: six measurements per stroke, gathered per level of strokes into
// the base values, parent curves and profiles of one generator per level, loaded from the sketch
// templates and linked under the level above, after three forces. Everything made is one undo step
// "sketch" of the document. Only the strokes are read, in tree order, so equal strokes give equal
// generators.
#include "ui/editing/CSketch.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <algorithm>
#include <cmath>
#include <set>

using dvmodel::App;

namespace
{
const char* const c_szUndoLabel = "sketch";
constexpr float c_fDegrees = 57.295776f;
// Points of a resampled bundle list and of a profile.
constexpr int c_nCurvePoints = 7;
// Eleven points over 0 to 1 lie 0.1 apart; c_fReach in MakeCommonProfile is matched to that
// spacing.
constexpr int c_nCommonPoints = 11;
// Strokes are decimated to at most this many points before their turns are measured.
constexpr std::size_t c_nDownnessPoints = 20;

// The curve properties the six measurements write, in measurement order.
const char* const c_aszMeasurementProperties[CSketch::NUM_MEASUREMENTS] = {
    "Spine:Length:Absolute", "Spine:Length:+ % of parent", "Spine:Orientation:Start angle",
    "Forces:Down",           "Spine:Noise:Late:Amount",    "Spine:Noise:Late:Turbulence"};

// One row of the force table: the object's name and type, its height, and whether it is turned
// over by half a turn about the x axis.
struct SSketchForce
{
    const char* m_szName;
    CForceObject::EType m_eType;
    float m_fZ;
    bool m_bUpsideDown;
};

// "Up" has the same type as "Down" and differs by its half turn. The three heights, all below the
// ground, keep the objects apart.
const SSketchForce c_asForces[] = {{"Down", CForceObject::FORCE_DIRECTION, -5.0f, false},
                                   {"Return", CForceObject::FORCE_RETURN, -10.0f, false},
                                   {"Up", CForceObject::FORCE_DIRECTION, -15.0f, true}};

// The angle between two directions in degrees: 0 when either is zero or they agree, 180 when opposed.
float AngleBetween(const OrlVec2& vecA, const OrlVec2& vecB)
{
    const float fLengths = vecA.Length() * vecB.Length();
    if (fLengths == 0.0f)
        return 0.0f;
    const float fCos = vecA.Dot(vecB) / fLengths;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // both ends are therefore answered before the call.
    if (fCos >= 1.0f)
        return 0.0f;
    if (fCos <= -1.0f)
        return 180.0f;
    return std::acos(fCos) * c_fDegrees;
}

// A zero maximum means there is nothing to compare with, and 0 is returned instead of an infinity
// or NaN that would spread into the curves.
float Divided(float fValue, float fMax)
{
    return fMax != 0.0f ? fValue / fMax : 0.0f;
}

// The profile of strokes too short to measure. Their droop or noise amplitude is 0 as well, so
// they enter the level's weighted profile with weight 0.
const std::vector<OrlVec2> c_vFlatProfile = {OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f)};
} // namespace

void CSketch::SetDocument(CTreeDocument* pDocument)
{
    m_pDocument = pDocument;
    // Document and model are set together, so either both are null or neither is. Both are
    // borrowed: the sketch does not delete them.
    m_pModel = pDocument != nullptr ? &pDocument->GetModel() : nullptr;
}

// --- The pass ------------------------------------------------------------------------------------------

void CSketch::MakeGenerators()
{
    if (m_pDocument == nullptr || m_pModel == nullptr)
        return;
    // Forces of an earlier pass are not looked for, so every pass adds its own set, even when no
    // stroke has been drawn.
    for (const SSketchForce& sForce : c_asForces)
    {
        CForceObject* pForce = CObjectManager::NewForceObject(m_pModel, sForce.m_eType);
        if (pForce == nullptr)
            continue;
        pForce->SetName(sForce.m_szName);
        if (OrlProperty* pType = pForce->GetProperty("Force:Type"))
            pType->SetAsInt(sForce.m_eType);
        pForce->SetTranslation(OrlVec3(0.0f, 0.0f, sForce.m_fZ));
        if (sForce.m_bUpsideDown)
            pForce->SetRotation(OrlVec4(1.0f, 0.0f, 0.0f, 180.0f));
        m_pDocument->AddObject(pForce);
        m_pDocument->AddToUndoBuffer(pForce, c_szUndoLabel, true);
    }
    // The whole tree must be measured before any level entry is made: entries divide by maxima
    // over siblings and more distant relatives, which would still hold old values if both were
    // done in one walk.
    ComputeParentPropertyValues(m_sGround);
    ComputeParentLevelEntries(m_sGround);
    CGenerator* pParent = m_pModel->GetStartGenerator();
    // Each turn handles one level and links its generator under that of the turn before. The first
    // level without strokes ends the loop; with only the ground line that is level 1, and no
    // generator is made.
    for (int nLevel = 1;; ++nLevel)
    {
        SCurveLevel sLevel(nLevel);
        ComputeCurvesForLevel(m_sGround, nLevel, sLevel);
        if (sLevel.m_nCount == 0)
            break;
        // Must come between gathering and writing: it turns the raw point lists into curves, and
        // the setters below read the widened range and reduced droop it leaves.
        ProcessCurves(sLevel);
        CGenerator* pGenerator = CreateBranchGenerator(pParent, sLevel, nLevel);
        // Without this generator the next level would have nothing to hang on. Forces and the
        // generators of earlier levels stay.
        if (pGenerator == nullptr)
            break;
        SetGenerationProperties(pGenerator, sLevel, nLevel);
        for (int nMeasurement = 0; nMeasurement < NUM_MEASUREMENTS; ++nMeasurement)
            SetParentProperty(pGenerator, nMeasurement, sLevel, nLevel);
        pParent = pGenerator;
    }
}

// --- Stroke measurements -------------------------------------------------------------------------------

void CSketch::ComputeParentPropertyValues(SLine& sLine)
{
    // The ground line is not measured itself; its length still serves as the divisor for the
    // strokes of level 1.
    if (sLine.m_pParent != nullptr)
    {
        std::array<float, NUM_MEASUREMENTS>& afValues = sLine.m_afMeasurements;
        afValues[LENGTH] = sLine.m_fLength;
        // A stroke of length 5 on a parent of length 20 gives 0.25.
        afValues[RELATIVE_LENGTH] = Divided(sLine.m_fLength, sLine.m_pParent->m_fLength);
        const OrlVec2 vecAnchor = FindAnchorDir(sLine);
        // The start direction: the mean unit direction of the first third's segments.
        OrlVec2 vecStart;
        const int n = static_cast<int>(sLine.m_vVertices.size());
        // With 12 vertices k is 12 / 3 - 1 = 3, so three segments are averaged; with 6 it is one.
        // Five vertices or fewer leave the direction zero, which AngleBetween turns into a start
        // angle of 0.
        if (n > 5)
        {
            const int k = std::max(1, n / 3 - 1);
            for (int i = 0; i < k; ++i)
                vecStart += UnitOrZero(sLine.m_vVertices[static_cast<std::size_t>(i + 1)].m_vecPosition -
                                       sLine.m_vVertices[static_cast<std::size_t>(i)].m_vecPosition);
            vecStart /= static_cast<float>(k);
        }
        // Scaled to 0..1: a stroke leaving at a right angle gives 0.5.
        afValues[START_ANGLE] = AngleBetween(vecAnchor, vecStart) / 180.0f;
        ComputeDownness(sLine);
        ComputeNoise(sLine);
    }
    for (const std::unique_ptr<SLine>& pChild : sLine.m_vChildren)
        ComputeParentPropertyValues(*pChild);
}

// The direction a start angle is measured against. Strokes on the ground line are compared with
// straight up, deeper ones with their parent's local direction around the anchor, averaged so that
// one jagged segment does not decide it.
OrlVec2 CSketch::FindAnchorDir(const SLine& sLine)
{
    if (sLine.m_pParent == nullptr || sLine.m_pParent->m_pParent == nullptr)
        return OrlVec2(0.0f, 1.0f);
    const std::vector<SVertex>& vParent = sLine.m_pParent->m_vVertices;
    const int m = static_cast<int>(vParent.size());
    const int k = sLine.m_nAnchorSegment;
    // The anchor segment runs from vertex k to k + 1. When the parent lacks either, the result is
    // zero and the start angle becomes 0.
    if (k < 0 || m <= k + 1)
        return OrlVec2();
    const auto fnAt = [&vParent](int i) { return vParent[static_cast<std::size_t>(i)].m_vecPosition; };
    // Chords centred on the anchor segment, widening by one vertex each way while the parent allows.
    OrlVec2 vecSum = UnitOrZero(fnAt(k + 1) - fnAt(k));
    int nChords = 1;
    // With k = 2 and 6 parent vertices, chords 1-4 and 0-5 join segment 2-3, then k stops the
    // widening: three chords. There are never more than five, and both index checks are needed to
    // stay inside the parent.
    for (int nReach = 1; nReach <= 4 && k >= nReach && m > k + nReach + 1; ++nReach)
    {
        vecSum += UnitOrZero(fnAt(k + nReach + 1) - fnAt(k - nReach));
        ++nChords;
    }
    // The mean of unit vectors is usually shorter than 1; that does no harm, since AngleBetween
    // divides by the lengths.
    return vecSum / static_cast<float>(nChords);
}

void CSketch::ComputeDownness(SLine& sLine)
{
    sLine.m_afMeasurements[DOWNNESS] = 0.0f;
    const std::vector<OrlVec2>& vSmoothed = sLine.m_vSmoothed;
    // A turn needs two segments, hence three points.
    if (vSmoothed.size() < 3)
    {
        sLine.m_vDownnessProfile = c_vFlatProfile;
        return;
    }
    std::vector<OrlVec2> vT = vSmoothed;
    AverageVector(vT);
    // Keeps every second point until the list is short enough, so small wobbles do not count as
    // turns: 50 points become 25, then 13. A list that is halved ends with at least 11 points.
    // When the count is even, the last point is dropped.
    while (vT.size() > c_nDownnessPoints)
    {
        std::vector<OrlVec2> vHalf;
        for (std::size_t i = 0; i < vT.size(); i += 2)
            vHalf.push_back(vT[i]);
        vT.swap(vHalf);
    }
    const int a = static_cast<int>(vT.size());
    const auto fnAt = [&vT](int i) { return vT[static_cast<std::size_t>(i)]; };
    std::vector<OrlVec2> vProfile;
    float fLow = std::numeric_limits<float>::max();
    float fHigh = -std::numeric_limits<float>::max();
    for (int i = 0; i < a; ++i)
    {
        // The two ends have only one segment each, so they borrow the pair of segments of their
        // inner neighbour: the first sample repeats the turn at point 1, the last the turn at
        // point a - 2.
        OrlVec2 vecIn =
            i == 0 ? fnAt(1) - fnAt(0) : (i == a - 1 ? fnAt(a - 2) - fnAt(a - 3) : fnAt(i) - fnAt(i - 1));
        OrlVec2 vecOut =
            i == 0 ? fnAt(2) - fnAt(1) : (i == a - 1 ? fnAt(a - 1) - fnAt(a - 2) : fnAt(i + 1) - fnAt(i));
        vecIn = UnitOrZero(vecIn);
        vecOut = UnitOrZero(vecOut);
        // Positive where the stroke turns downwards: arriving level (y 0) and leaving straight
        // down (y -1) gives 1. Turning upwards gives a negative value.
        const OrlVec2 vecSample(static_cast<float>(i) / static_cast<float>(a - 1), vecIn.y - vecOut.y);
        fLow = std::min(fLow, vecSample.y);
        fHigh = std::max(fHigh, vecSample.y);
        vProfile.push_back(vecSample);
    }
    // A stroke that turns equally everywhere has no range to stretch, and the division would be by
    // zero; its samples stay as they are.
    if (fHigh > fLow)
    {
        for (OrlVec2& vecSample : vProfile)
        {
            vecSample.y = (vecSample.y - fLow) / (fHigh - fLow);
            // This is (x + x * x) / 2: 0 and 1 stay put and 0.5 moves to 0.375, so samples shift
            // towards the start without changing order.
            vecSample.x = vecSample.x + (vecSample.x * vecSample.x - vecSample.x) / 2.0f;
        }
    }
    sLine.m_vDownnessProfile = vProfile;
    const OrlVec2 vecStart = GetNormalizedAverageDirection(vSmoothed, 0, a / 4 + 1);
    const OrlVec2 vecChord = UnitOrZero(vSmoothed.back() - vSmoothed.front());
    const OrlVec2 vecDown(0.0f, -1.0f);
    // For a stroke that starts straight up and ends level with its start, fAlpha is 180, fGamma 90
    // and fBeta 90: it droops, by 90 / 180 = 0.5.
    const float fAlpha = AngleBetween(vecStart, vecDown);
    const float fBeta = AngleBetween(vecStart, vecChord);
    const float fGamma = AngleBetween(vecChord, vecDown);
    // Only a stroke that as a whole points further down than it starts droops.
    if (fAlpha > fGamma)
        sLine.m_afMeasurements[DOWNNESS] = fBeta / 180.0f;
}

void CSketch::ComputeNoise(SLine& sLine)
{
    // These values stand for strokes too short to judge: no amplitude, and a middling frequency
    // that then has no weight of its own.
    sLine.m_afMeasurements[NOISE_AMPLITUDE] = 0.0f;
    sLine.m_afMeasurements[NOISE_FREQUENCY] = 0.5f;
    const std::vector<OrlVec2>& vS = sLine.m_vSmoothed;
    const std::vector<OrlVec2>& vO = sLine.m_vSmoothedOnce;
    const std::vector<SVertex>& vV = sLine.m_vVertices;
    const std::size_t n = vS.size();
    // The three lists are compared index by index below, so they must be equally long.
    if (n < 5 || vO.size() != n || vV.size() != n)
    {
        sLine.m_vNoiseProfile = c_vFlatProfile;
        return;
    }
    std::vector<OrlVec2> vProfile;
    float fLargest = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // How far the drawn vertex lies from the twice smoothed line. The profile weights it by
        // the position along the stroke, so deviations near the start count little, while fLargest
        // takes it unweighted.
        const float fDistance = (vS[i] - vV[i].m_vecPosition).Length();
        const float fX = static_cast<float>(i) / static_cast<float>(n - 1);
        vProfile.emplace_back(fX, fDistance * fX);
        fLargest = std::max(fLargest, fDistance);
    }
    int nChanges = 0;
    float fPrevious = 0.0f;
    for (std::size_t i = 1; i < n; ++i)
    {
        const OrlVec2 vecA = UnitOrZero(vO[i] - vO[i - 1]);
        const OrlVec2 vecB = UnitOrZero(vV[i].m_vecPosition - vO[i - 1]);
        // The sign of this cross product tells on which side of the once smoothed step the drawn
        // vertex lies. A vertex exactly on the line gives 0 and resets the comparison, so a swing
        // that passes through such a vertex is not counted.
        const float fSide = vecA.x * vecB.y - vecA.y * vecB.x;
        if ((fSide > 0.0f && fPrevious < 0.0f) || (fSide < 0.0f && fPrevious > 0.0f))
            ++nChanges;
        fPrevious = fSide;
    }
    // Changes per vertex, not per unit of length: 10 changes over 40 vertices give 2.
    sLine.m_afMeasurements[NOISE_FREQUENCY] = 8.0f * static_cast<float>(nChanges) / static_cast<float>(n);
    if (fLargest > 0.0f)
    {
        // Divided by the unweighted largest distance, the values stay within 0..1 but need not
        // reach 1: if the largest deviation sits halfway along, its point becomes 0.5.
        for (OrlVec2& vecPoint : vProfile)
            vecPoint.y /= fLargest;
        vProfile.front().y = 0.0f;
    }
    sLine.m_vNoiseProfile = vProfile;
    // Relative to the stroke's length, so size does not matter: a deviation of 0.5 on a length of
    // 40 gives 8 * 0.5 / 40 = 0.1.
    sLine.m_afMeasurements[NOISE_AMPLITUDE] = Divided(8.0f * fLargest, sLine.m_fLength);
}

// --- Level structure -----------------------------------------------------------------------------------

CSketch::SLine* CSketch::GetParent(SLine* pLine, int nLevels)
{
    // Zero levels return the stroke itself; climbing past the ground line returns null.
    for (int i = 0; i < nLevels && pLine != nullptr; ++i)
        pLine = pLine->m_pParent;
    return pLine;
}

void CSketch::ComputeMaxesForDescendants(const SLine* pLine, int nLevel, SLevelMaxes& sMaxes)
{
    if (pLine == nullptr)
        return;
    if (pLine->m_nLevel == nLevel)
    {
        for (int i = 0; i < NUM_MEASUREMENTS; ++i)
            if (pLine->m_afMeasurements[i] > sMaxes.m_afMax[i])
                sMaxes.m_afMax[i] = pLine->m_afMeasurements[i];
        // Strokes further down belong to deeper levels, so the search of this branch can end here.
        return;
    }
    for (const std::unique_ptr<SLine>& pChild : pLine->m_vChildren)
        ComputeMaxesForDescendants(pChild.get(), nLevel, sMaxes);
}

// Gives a stroke of level n one entry per ancestor step. Entry 0 places the stroke's own
// measurements on its parent; entry u places the maxima of the whole branch under its ancestor u
// steps up at that ancestor's position on its own parent. The code relies on the level being the
// number of ancestors: otherwise GetParent could return null here.
void CSketch::ComputeParentLevelEntries(SLine& sLine)
{
    const int nLevel = sLine.m_nLevel;
    for (int u = 0; u < nLevel; ++u)
    {
        SLevelMaxes sAll;
        // The set to normalise by: all strokes of this level below the ancestor u + 1 steps up.
        // For u = 0 that is the stroke and its siblings.
        ComputeMaxesForDescendants(GetParent(&sLine, u + 1), nLevel, sAll);
        SLevel sEntry;
        std::array<float, NUM_MEASUREMENTS> afValues = sLine.m_afMeasurements;
        float fX = sLine.m_fPositionOnParent;
        if (u >= 1)
        {
            const SLine* pAncestor = GetParent(&sLine, u);
            SLevelMaxes sBranch;
            // For a stroke of level 2 and u = 1, if the longest branch on its parent is 6 and the
            // longest of the level is 12, the entry is 0.5. All strokes on that parent yield the
            // same point; MakePrettyVector later removes the repeats.
            ComputeMaxesForDescendants(pAncestor, nLevel, sBranch);
            afValues = sBranch.m_afMax;
            fX = pAncestor->m_fPositionOnParent;
        }
        for (int i = 0; i < NUM_MEASUREMENTS; ++i)
            sEntry.m_avecPoints[static_cast<std::size_t>(i)] =
                OrlVec2(fX, Divided(afValues[i], sAll.m_afMax[i]));
        sLine.m_vLevels.push_back(sEntry);
    }
    for (const std::unique_ptr<SLine>& pChild : sLine.m_vChildren)
        ComputeParentLevelEntries(*pChild);
}

// Walks down to the strokes of the wanted level and adds each to sLevel, which the caller passes
// in fresh for every level.
void CSketch::ComputeCurvesForLevel(const SLine& sLine, int nLevel, SCurveLevel& sLevel)
{
    if (sLine.m_nLevel != nLevel)
    {
        for (const std::unique_ptr<SLine>& pChild : sLine.m_vChildren)
            ComputeCurvesForLevel(*pChild, nLevel, sLevel);
        return;
    }
    ++sLevel.m_nCount;
    // The range starts inverted, first 1 and last 0, so the first stroke found sets both ends.
    sLevel.m_fFirst = std::min(sLevel.m_fFirst, sLine.m_fPositionOnParent);
    sLevel.m_fLast = std::max(sLevel.m_fLast, sLine.m_fPositionOnParent);
    for (int i = 0; i < NUM_MEASUREMENTS; ++i)
        sLevel.m_afMax[i] = std::max(sLevel.m_afMax[i], sLine.m_afMeasurements[i]);
    // A second pass over the same strokes appends a second set of entries; only the first set counts.
    for (std::size_t j = 0; j < sLine.m_vLevels.size() && j < sLevel.m_vBundles.size(); ++j)
        for (int i = 0; i < NUM_MEASUREMENTS; ++i)
            sLevel.m_vBundles[j].m_avPoints[static_cast<std::size_t>(i)].push_back(
                sLine.m_vLevels[j].m_avecPoints[static_cast<std::size_t>(i)]);
    // The measurement is the weight, so strongly drooping or noisy strokes shape the level's
    // profile and straight ones hardly touch it.
    PrepareProfileCurve(sLevel.m_sDownness, sLine.m_vDownnessProfile, sLine.m_afMeasurements[DOWNNESS]);
    PrepareProfileCurve(sLevel.m_sNoise, sLine.m_vNoiseProfile, sLine.m_afMeasurements[NOISE_AMPLITUDE]);
}

// Meant to run once per level, after all its strokes are gathered: a second run would divide the
// profiles by their totals again and widen the range further.
void CSketch::ProcessCurves(SCurveLevel& sLevel)
{
    for (SCurveBundle& sBundle : sLevel.m_vBundles)
        for (std::vector<OrlVec2>& vList : sBundle.m_avPoints)
            if (!vList.empty())
                MakePrettyVector(vList, c_nCurvePoints);
    FinishProfile(sLevel.m_sDownness);
    FinishProfile(sLevel.m_sNoise);
    // Widens the range by a tenth at each end, within 0..1. A single stroke at 0.5 thus gets 0.45
    // to 0.55 instead of a range of no width.
    sLevel.m_fFirst = std::max(0.0f, sLevel.m_fFirst * 0.9f);
    sLevel.m_fLast = std::min(1.0f, sLevel.m_fLast * 1.1f);
    // A noisy level droops less: its noise already bends it.
    const float f = sLevel.m_afMax[NOISE_AMPLITUDE] * sLevel.m_afMax[NOISE_FREQUENCY];
    // An amplitude of 0.1 with a frequency of 2 gives f = 0.2 and keeps 90 percent of the droop.
    // The reduction grows until f reaches 1 and then stays at one half.
    sLevel.m_afMax[DOWNNESS] *= f < 1.0f ? 1.0f - f / 2.0f : 0.5f;
}

// --- Curves --------------------------------------------------------------------------------------------

void CSketch::MakePrettyVector(std::vector<OrlVec2>& vPoints, int nCount)
{
    // An empty list stays empty, which callers use to recognise missing data. A count below 2
    // would make the division by nCount - 1 fail.
    if (vPoints.empty() || nCount < 2)
        return;
    std::vector<OrlVec2> vSorted = vPoints;
    // Stable, so among points of equal x the one gathered first stays in front and is the one kept
    // by the unique step below.
    std::stable_sort(vSorted.begin(), vSorted.end(),
                     [](const OrlVec2& vecA, const OrlVec2& vecB) { return vecA.x < vecB.x; });
    // The ends are extended flat so the curve covers all of 0..1: a lone point (0.4, 1) becomes
    // (0, 1), (0.4, 1), (1, 1).
    if (vSorted.front().x > 0.0f)
        vSorted.insert(vSorted.begin(), OrlVec2(0.0f, vSorted.front().y));
    if (vSorted.back().x < 1.0f)
        vSorted.emplace_back(1.0f, vSorted.back().y);
    // std::unique only compares neighbours, so this has to follow the sort. It leaves one height
    // for each x.
    vSorted.erase(std::unique(vSorted.begin(), vSorted.end(),
                              [](const OrlVec2& vecA, const OrlVec2& vecB) { return vecA.x == vecB.x; }),
                  vSorted.end());
    AverageVector(vSorted);
    OrlBezierSpline cSpline;
    for (const OrlVec2& vecPoint : vSorted)
        cSpline.AddControlPoint(vecPoint, OrlVec2(1.0f, 0.0f), 0.0f);
    std::vector<OrlVec2> vResult;
    for (int i = 0; i < nCount; ++i)
    {
        const float fX = static_cast<float>(i) / static_cast<float>(nCount - 1);
        // For seven points x runs 0, 1/6, 2/6 up to 1. The clamp holds back a spline that swings
        // beyond 0..1 between its control points.
        vResult.emplace_back(fX, std::clamp(cSpline.Evaluate(fX), 0.0f, 1.0f));
    }
    AverageVector(vResult);
    vPoints = vResult;
}

void CSketch::PrepareProfileCurve(SProfile& sProfile, const std::vector<OrlVec2>& vPoints, float fWeight)
{
    std::vector<OrlVec2> vResampled = vPoints;
    MakePrettyVector(vResampled, c_nCurvePoints);
    // An empty input stays empty through MakePrettyVector and is skipped before its weight is
    // added, which would otherwise pull the average down.
    if (vResampled.size() != sProfile.m_vPoints.size())
        return;
    sProfile.m_fTotal += fWeight;
    for (std::size_t i = 0; i < vResampled.size(); ++i)
    {
        sProfile.m_vPoints[i].x = vResampled[i].x;
        sProfile.m_vPoints[i].y += vResampled[i].y * fWeight;
    }
}

void CSketch::FinishProfile(SProfile& sProfile)
{
    float fLow = std::numeric_limits<float>::max();
    float fHigh = -std::numeric_limits<float>::max();
    for (OrlVec2& vecPoint : sProfile.m_vPoints)
    {
        vecPoint.y = sProfile.m_fTotal > 0.0f ? vecPoint.y / sProfile.m_fTotal : 0.0f;
        fLow = std::min(fLow, vecPoint.y);
        fHigh = std::max(fHigh, vecPoint.y);
    }
    // Stretches the averages to fill 0..1, since their strength is already kept in the level's
    // maximum. A constant profile has no range and is left alone.
    if (fHigh > fLow)
        for (OrlVec2& vecPoint : sProfile.m_vPoints)
            vecPoint.y = (vecPoint.y - fLow) / (fHigh - fLow);
}

// Resamples a point list to fixed positions by averaging the points close to each. A position
// without points repeats the one before it, and positions ahead of the first point get 0: from (0,
// 1) and (0.5, 0.4) come 1 up to x = 0.4 and 0.4 from there on.
void CSketch::MakeCommonProfile(std::vector<OrlVec2>& vPoints, float fScale)
{
    std::vector<OrlVec2> vSource = vPoints;
    if (fScale > 0.0f)
        for (OrlVec2& vecPoint : vSource)
            vecPoint.y /= fScale;
    // About 0.045, just under half the spacing, so no point counts for two positions; one midway
    // between them, such as x = 0.05, counts for none.
    constexpr float c_fReach = 1.0f / 22.0f;
    std::vector<OrlVec2> vResult;
    float fPrevious = 0.0f;
    for (int k = 0; k < c_nCommonPoints; ++k)
    {
        const float fX = static_cast<float>(k) / static_cast<float>(c_nCommonPoints - 1);
        float fSum = 0.0f;
        int nCount = 0;
        for (const OrlVec2& vecPoint : vSource)
        {
            if (std::fabs(vecPoint.x - fX) <= c_fReach)
            {
                fSum += vecPoint.y;
                ++nCount;
            }
        }
        const float fY = nCount > 0 ? fSum / static_cast<float>(nCount) : fPrevious;
        vResult.emplace_back(fX, fY);
        fPrevious = fY;
    }
    vPoints = vResult;
}

// --- Generators ----------------------------------------------------------------------------------------

CGenerator* CSketch::CreateBranchGenerator(CGenerator* pParent, const SCurveLevel& sLevel, int nLevel)
{
    const std::string strTemplate =
        (App() != nullptr ? App()->GetExePath() : std::string()) +
        (nLevel == 1 ? "/../app_data/sketch/trunk.dvt" : "/../app_data/sketch/branch.dvt");
    // The generators the load adds are the ones not there before: a template that adds none must not
    // leave an older generator (the tree generator, say) to be linked again.
    const std::vector<CGenerator*> vBefore = m_pModel->GetGenerators();
    // Only compared as addresses, never dereferenced, to tell the newly loaded generators apart.
    const std::set<const CGenerator*> setBefore(vBefore.begin(), vBefore.end());
    if (!m_pDocument->LoadTemplateFile(strTemplate, true, true))
    {
        if (App() != nullptr)
            App()->PrintToConsole("<error> The sketch template '%s' could not be loaded: the sketch stops at "
                                  "level %d.\n",
                                  strTemplate.c_str(), nLevel);
        return nullptr;
    }
    std::vector<CGenerator*> vAdded;
    for (CGenerator* pGenerator : m_pModel->GetGenerators())
        if (setBefore.count(pGenerator) == 0)
            vAdded.push_back(pGenerator);
    if (vAdded.empty())
    {
        if (App() != nullptr)
            App()->PrintToConsole("<error> The sketch template '%s' holds no generator: the sketch stops at "
                                  "level %d.\n",
                                  strTemplate.c_str(), nLevel);
        return nullptr;
    }
    // Of several generators in the template, the last in the model's order is linked to the level
    // above, renamed and filled with the sketch's values; the others stay as loaded.
    CGenerator* pGenerator = vAdded.back();
    CObjectManager::NewLink(m_pModel, pParent, pGenerator);
    pGenerator->SetName(nLevel > 1 ? "Branches" : (sLevel.m_nCount == 1 ? "Trunk" : "Trunks"));
    // Undo has to cover all that the template brought, not only the generator returned. The link
    // made above points to an added generator, so the loop over links finds it too; NewLink must
    // therefore run before that loop.
    const std::set<const CGenerator*> setAdded(vAdded.begin(), vAdded.end());
    for (CGenerator* pAdded : vAdded)
        m_pDocument->AddToUndoBuffer(pAdded, c_szUndoLabel, true);
    for (CLink* pLink : m_pModel->GetLinks())
        if (setAdded.count(pLink->GetTargetGenerator()) != 0)
            m_pDocument->AddToUndoBuffer(pLink, c_szUndoLabel, true);
    return pGenerator;
}

CSplineProperty* CSketch::CurveProperty(CGenerator* pGenerator, const std::string& strName)
{
    // A property that exists under this name but is not a curve also ends as null, with the same
    // warning.
    CSplineProperty* pProperty = dynamic_cast<CSplineProperty*>(pGenerator->GetProperty(strName));
    if (pProperty == nullptr && App() != nullptr)
        App()->PrintToConsole("<warning> The sketch template's generator has no curve property '%s'; the "
                              "sketch leaves it out.\n",
                              strName.c_str());
    return pProperty;
}

namespace
{
// Writes a curve property's base value, marking it changed, only when the value differs.
void SetValue(CSplineProperty* pProperty, float fValue)
{
    // Null is accepted, so the result of CurveProperty can be passed straight in and a property
    // the template lacks is skipped.
    if (pProperty != nullptr && pProperty->m_fValue != fValue)
    {
        pProperty->m_fValue = fValue;
        pProperty->MarkAsDirty();
    }
}
} // namespace

void CSketch::SetGenerationProperties(CGenerator* pGenerator, const SCurveLevel& sLevel, int nLevel)
{
    SetValue(CurveProperty(pGenerator, "Generation:First"), sLevel.m_fFirst);
    SetValue(CurveProperty(pGenerator, "Generation:Last"), sLevel.m_fLast);
    if (OrlProperty* pMode = pGenerator->GetProperty("Generation:Mode"))
        pMode->SetAsInt(nLevel == 1 ? 3 : 6);
    else if (App() != nullptr)
        App()->PrintToConsole("<warning> The sketch template's generator has no property 'Generation:Mode'; "
                              "the sketch leaves it out.\n");
    if (nLevel == 1)
    {
        // Level 1 reproduces the drawing's count: three strokes on the ground line give 3. Deeper
        // levels get fixed interval values below, whatever their number of strokes.
        SetValue(CurveProperty(pGenerator, "Generation:Absolute:Number"),
                 static_cast<float>(sLevel.m_nCount));
    }
    else
    {
        SetValue(CurveProperty(pGenerator, "Generation:Interval:Frequency"), 1.0f);
        SetValue(CurveProperty(pGenerator, "Generation:Interval:Count"), 3.0f);
    }
}

void CSketch::SetParentProperty(CGenerator* pGenerator, int nMeasurement, SCurveLevel& sLevel, int nLevel)
{
    const std::string strName = c_aszMeasurementProperties[nMeasurement];
    CSplineProperty* pProperty = CurveProperty(pGenerator, strName);
    if (pProperty == nullptr)
        return;
    // The trunk's length is absolute, a branch's relative to its parent; the other one stays 0.
    if ((nMeasurement == LENGTH && nLevel > 1) || (nMeasurement == RELATIVE_LENGTH && nLevel == 1))
    {
        // The return also skips the curves, so this property gets neither parent levels nor a
        // profile from the sketch.
        SetValue(pProperty, 0.0f);
        return;
    }
    // The base value is the level's largest measurement and the parent curves hold shares of the
    // maxima: with a longest trunk of 12, one of length 6 appears as 0.5.
    SetValue(pProperty, sLevel.m_afMax[nMeasurement]);
    // Must precede the loop at the end, which fetches one parent spline per bundle by its index.
    pProperty->AllocateParentLevels(static_cast<int>(sLevel.m_vBundles.size()));
    if (nMeasurement == DOWNNESS)
    {
        pProperty->m_bEnabled = true;
        pProperty->MarkAsDirty();
        SetProfileCurveFromVector(pProperty, sLevel.m_sDownness.m_vPoints);
    }
    else if (nMeasurement == NOISE_AMPLITUDE)
    {
        SetProfileCurveFromVector(pProperty, sLevel.m_sNoise.m_vPoints);
    }
    // Bundle 0 describes the position on the direct parent, bundle 1 the parent's position on its
    // own parent, and so on up to the ground line.
    for (std::size_t j = 0; j < sLevel.m_vBundles.size(); ++j)
        SetParentCurveFromVector(pProperty, static_cast<int>(j),
                                 sLevel.m_vBundles[j].m_avPoints[static_cast<std::size_t>(nMeasurement)],
                                 1.0f);
}

void CSketch::SetProfileCurveFromVector(CSplineProperty* pProperty, const std::vector<OrlVec2>& vPoints)
{
    OrlBezierSpline* pCurve = pProperty->AllocateProfileSpline();
    if (pCurve == nullptr || vPoints.empty())
        return;
    // Removes the points the curve already had; without this the new ones would be added among
    // them. With no points to write, the method has returned and the curve is untouched.
    pCurve->Clear();
    for (const OrlVec2& vecPoint : vPoints)
        pCurve->AddControlPoint(vecPoint, OrlVec2(1.0f, 0.0f), 0.0f);
}

void CSketch::SetParentCurveFromVector(CSplineProperty* pProperty, int nParentLevel,
                                       const std::vector<OrlVec2>& vPoints, float fScale)
{
    if (vPoints.empty())
        return;
    // A scale of 0 means no scaling, which also keeps the division below defined.
    if (fScale == 0.0f)
        fScale = 1.0f;
    OrlBezierSpline* pCurve = pProperty->GetParentSpline(nParentLevel);
    if (pCurve == nullptr)
        return;
    pCurve->Clear();
    for (const OrlVec2& vecPoint : vPoints)
        pCurve->AddControlPoint(OrlVec2(vecPoint.x, vecPoint.y / fScale), OrlVec2(1.0f, 0.0f), 0.0f);
}
