// Sampling of a branch's computed spine into the samples of one level of detail, and the segment counts
// that other code asks a branch for. The computed spine is dense and evenly stepped; each LOD takes a
// distribution of it, turns the frames onto the sampled polyline, thins where the spine hardly bends and,
// for a welded branch, leads in from the weld centre.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeSpineRecords.h"
#include "generators/kind/DirectionRounding.h"
#include "generators/kind/SpineInfo.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

using namespace BranchSpineRecords;

namespace
{
constexpr int c_nMessageEmptySpine = 23;
constexpr int c_nMessageMeshCrawl = 41;
constexpr int c_nMessageWeldSegments = 51;

// Segment counts come from user values with unbounded scalars; beyond these a document would only
// exhaust memory.
constexpr double c_dMaxLengthSegments = 100000.0;
constexpr double c_dMaxRadialSegments = CBranchNode::c_nMaxRingVertices;

// The largest count a computed value may give, truncated toward zero; not-a-number reads as 0.
int CappedCount(double dValue, double dCap, const char* szWhat)
{
    if (!(dValue > 0.0))
    {
        return 0;
    }
    // The cap is tested before the cast because converting a double outside the int range is
    // undefined; infinity ends here too. With a cap of 100000, 250000.0 gives 100000, while 7.9
    // passes and truncates to 7.
    if (dValue > dCap)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>Branch %s segments capped at %d.\n", szWhat,
                                                    static_cast<int>(dCap));
        }
        return static_cast<int>(dCap);
    }
    return static_cast<int>(dValue);
}

OrlVec3 LerpPoint(const OrlVec3& a, const OrlVec3& b, float t)
{
    return a + (b - a) * t;
}

// The frame's Z axis: the spine direction of a sample.
OrlVec3 ZAxis(const OrlMatrix3& mat)
{
    return mat * OrlVec3(0.0f, 0.0f, 1.0f);
}
} // namespace

// LOD 0 is recognised by its address and carries more weight than the others: it alone rebuilds
// the skin box, and if its sampling fails the whole node is destroyed. Radius, wind data and
// vertex colours are computed from the samples, so they come last and are skipped when there are
// none.
void CBranchNode::SampleSpine(SLod& sLod, float fLodFraction)
{
    const bool bValidBefore = m_bValidPosition.load();
    if (&sLod == &m_cLod0)
    {
        m_cSkinBox.MakeEmpty();
    }
    SGeometry& sGeometry = sLod.m_cGeometry;
    sGeometry.m_vSamples.clear();
    // The sampling below may already have reported an empty spine. Comparing the counter
    // afterwards keeps the same failure from being reported twice, while a failure that went
    // unreported still gets its message.
    const std::size_t uiReportsBefore = m_nEmptySpineReports;
    SampleSpineOnly(sGeometry.m_vSamples, &sLod, fLodFraction);
    if (!m_bValidPosition.load())
    {
        if (&sLod == &m_cLod0)
        {
            Destroy();
            return;
        }
        // A lower LOD never invalidates the node.
        m_bValidPosition.store(bValidBefore);
    }
    if (sGeometry.m_vSamples.empty())
    {
        if (m_nEmptySpineReports == uiReportsBefore)
        {
            ReportEmptySpine();
        }
        return;
    }
    ComputeRadiusForSpine(sLod);
    ComputeSecondaryWindData(sLod);
    ComputeSpineVertexColors(sLod);
}

void CBranchNode::ReportEmptySpine()
{
    ++m_nEmptySpineReports;
    ReportNewMessage(static_cast<EMessage>(c_nMessageEmptySpine));
}

// Builds the count in stages, each truncated before the next. In the default basis, absolute 5 at
// a LOD profile of 0.5 gives 2; relative 2 times base 3.2 times 0.5 adds 3.2, giving 5; a segments
// scalar of 1.5 gives 7. Merging the stages would change counts. Returns false, leaving n
// untouched, only when the ratio basis asks for too many segments.
bool CBranchNode::CountLengthSegments(float fLodValue, std::size_t N, int& n)
{
    CNode* pParent = GetNodeParent();
    CNodeModelHost* pModel = GetModelHost();
    const float fLodLength = RecordProfile(c_nLodLengthSegments, fLodValue);
    double dCount = std::trunc(static_cast<double>(RecordInt(c_nLengthSegmentsAbsolute)) * fLodLength);
    const float fScalar = GetEffectiveSizeScalar();
    // Dividing by the size scalar leaves the relative share unchanged when spine length and scalar
    // grow together. A zero scalar gives no relative share instead of a division by zero.
    float fRelBase = fScalar != 0.0f ? m_fSpineLength / fScalar : 0.0f;
    const float fRelative = RecordFloat(c_nLengthSegmentsRelative);
    switch (RecordEnumeration(c_nLengthRelativeBasis))
    {
        case c_nBasisLengthRadiusRatio:
            if (m_fRadius > 0.0f)
            {
                fRelBase /= m_fRadius;
            }
            dCount = std::trunc(dCount + static_cast<double>(fRelative) * fRelBase * fLodLength);
            // In this basis the count may not exceed the number of computed spine points. The
            // position is marked invalid and the caller stops with an empty sample list.
            if (dCount > static_cast<double>(N))
            {
                m_bValidPosition.store(false);
                return false;
            }
            break;
        case c_nBasisParentLength:
            if (pParent != nullptr)
            {
                // For a branch parent this is its LOD 0 sample count scaled by the two lengths, so
                // the parent must be sampled first. A parent with 20 samples over length 10 gives
                // a child of length 5 a share of 10; the added 0.5 rounds the sum to the nearest
                // whole number.
                dCount = std::trunc(dCount +
                                    static_cast<double>(fRelative) *
                                        pParent->GetNumRelativeSegments(0, m_fSpineLength) +
                                    0.5);
            }
            break;
        default:
            dCount = std::trunc(dCount + static_cast<double>(fRelative) * fRelBase * fLodLength);
            break;
    }
    dCount = std::trunc(dCount * RecordFloat(REC_SEGMENTS_SCALAR));
    // Without a generator the host is not asked about the lock and the resolution profile applies.
    // Without a model the profile is read at resolution 0.
    if (m_pGenerator == nullptr || !GetHost()->IsResolutionLocked())
    {
        const float fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;
        dCount = std::trunc(dCount * RecordProfile(c_nResolutionLength, fResolution));
    }
    n = CappedCount(dCount, c_dMaxLengthSegments, "length");
    return true;
}

// Runs after thinning, so it judges the samples that are really left. Every failed check clears
// m_bValidPosition, which SampleSpine turns into destroying the node for LOD 0 and undoes for
// lower LODs.
void CBranchNode::TrimAndCheckSamples(std::vector<CSpineVertex>& vSamples)
{
    CNode* pParent = GetNodeParent();
    // --- Sub-division trim ---
    if (m_bSubDivision && !m_bExtension.load() && pParent != nullptr && pParent->IsSubDivNode())
    {
        const float fTrim = m_fRadius * RecordFloat(c_nSubdivisionSmooth);
        std::size_t uiDrop = 0;
        // Drops samples from the base up to the trim length but leaves two, the least that makes a
        // segment. With radius 2 and smoothing 0.5 the trim is 1: lengths 0, 0.4, 0.8, 1.2 and 2
        // keep only 1.2 and 2.
        while (vSamples.size() - uiDrop > 2 && vSamples[uiDrop].m_fLength < fTrim)
        {
            ++uiDrop;
        }
        vSamples.erase(vSamples.begin(), vSamples.begin() + static_cast<std::ptrdiff_t>(uiDrop));
    }

    // --- Checks ---
    if (vSamples.size() < 2)
    {
        vSamples.clear();
        ReportEmptySpine();
        m_bValidPosition.store(false);
    }
    else if (vSamples[1].m_fPercent == 0.0f)
    {
        vSamples.erase(vSamples.begin() + 1);
        if (vSamples.size() < 2)
        {
            ReportEmptySpine();
            m_bValidPosition.store(false);
        }
    }
    // A welded branch needs at least two samples more than m_nWeldSamples: with 4 weld samples, 5
    // fail and 6 pass.
    if (m_bWelded && m_pWeldData != nullptr &&
        static_cast<long long>(vSamples.size()) <= static_cast<long long>(m_pWeldData->m_nWeldSamples) + 1)
    {
        ReportNewMessage(static_cast<EMessage>(c_nMessageWeldSegments));
        m_bValidPosition.store(false);
    }
}

// Besides filling vSamples this changes the node: it may clear m_bBroken and m_bValidPosition, and
// it sets the weld sample count. pLod may be null; then neither a LOD length nor the skin box is
// written.
void CBranchNode::SampleSpineOnly(std::vector<CSpineVertex>& vSamples, SLod* pLod, float fLodValue)
{
    vSamples.clear();
    const std::size_t N = m_vSpine.size();

    // --- Length segment count ---
    int n = 0;
    if (!CountLengthSegments(fLodValue, N, n))
    {
        return;
    }

    // --- Distribution ---
    std::vector<float> d;
    OrlBezierSpline* pCurve = m_pGenerator != nullptr
                                  ? GetHost()->GetProfileCurveForDerivedProperty(c_nLengthSegmentsAbsolute)
                                  : nullptr;
    m_acOffsetProperties[c_nLengthSegmentsAbsolute].ComputeCustomDistribution(
        static_cast<unsigned int>(std::max(n, 1)), d, pCurve, m_vEdits,
        RecordEnumeration(c_nLengthStyle) == c_nLengthStyleDefault);
    // The cuts below read the last value and the frame pass needs two points, so a degenerate
    // distribution falls back to just base and tip.
    if (d.size() < 2)
    {
        d = {0.0f, 1.0f};
    }
    std::size_t c = d.size();
    // This only warns, and sampling goes on. With 100 spine points the message appears below 75
    // distribution values.
    if (m_bMeshCrawl && m_bCrawlIntact && c < static_cast<std::size_t>(0.75 * static_cast<double>(N)))
    {
        ReportNewMessage(static_cast<EMessage>(c_nMessageMeshCrawl));
    }

    // Cuts the distribution at value b: b is inserted before the first larger value and what follows is
    // dropped; a neighbour closer than half a nominal segment goes, except near the base.
    const auto CutAt = [&d](float b) -> std::size_t
    {
        const auto it = std::find_if(d.begin(), d.end(), [b](float v) { return b < v; });
        // Without a larger value there is nothing to cut. The callers recognise this by an index
        // equal to the size; after an insertion the index is always below it.
        if (it == d.end())
        {
            return d.size();
        }
        const std::size_t i = static_cast<std::size_t>(it - d.begin());
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(i), b);
        return i;
    };
    const auto DropAfter = [&d](std::size_t i, std::size_t uiNominal)
    {
        d.resize(i + 1);
        // With a nominal count of 10 the limit is 0.05: a cut at 0.43 right after 0.4 removes 0.4,
        // so no sliver segment is left at the end. The inserted value itself always stays.
        if (i > 2 && d[i] - d[i - 1] < 0.5f / static_cast<float>(uiNominal))
        {
            d.erase(d.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    };

    // --- Break ---
    // A break percent below 0 is the "not broken" mark, whatever the flag says.
    if (m_bBroken && m_fBreakPercent >= 0.0f)
    {
        const std::size_t i = CutAt(m_fBreakPercent);
        if (i < d.size())
        {
            DropAfter(i, c);
        }
        c = d.size();
    }

    // --- Stop ---
    const float s = m_fStopPercent;
    if (s != -1.0f && s < d.back())
    {
        // A stop below the break percent removes the broken end as well. Clearing the flag makes
        // the percents further down run over the sampled length instead of m_fSpineLength.
        if (m_bBroken && s < m_fBreakPercent)
        {
            m_bBroken = false;
        }
        const std::size_t i = CutAt(s);
        // The stop lies before the first value. Cutting as usual would leave a single point, so
        // the stop and the former first value are both kept to form one segment.
        if (i == 0 && d.size() >= 3)
        {
            d.resize(2);
        }
        else if (i < d.size())
        {
            DropAfter(i, c);
        }
        c = d.size();
    }

    // --- Samples ---
    std::size_t uiStart =
        IsHandDrawn() && m_pHandDrawnData != nullptr ? m_pHandDrawnData->m_uiWeldStartIndex : 0;
    if (N > 0)
    {
        // The hand-drawn start index may lie beyond the computed spine; the clamp keeps every
        // later access in range. N is above 0 here, so N - 1 cannot wrap.
        uiStart = std::min(uiStart, N - 1);
        std::size_t L = 0;
        const bool bWeld = m_bWelded && m_pWeldData != nullptr;
        if (bWeld)
        {
            const double r = static_cast<double>(m_pWeldData->m_vRing.size()) * RecordFloat(c_nWeldScalar);
            const int w = CappedCount(static_cast<double>(RecordFloat(c_nWeldOffset)) * r,
                                      c_dMaxLengthSegments, "weld");
            // Half the weld count, but at least 2: w of 3 or 4 gives 2, and 9 gives 4. The full
            // lead-in is used at LOD value 0, and two samples at values above it.
            const int W = w > 3 ? w / 2 : 2;
            m_pWeldData->m_nWeldSamples = W;
            L = fLodValue > 0.0f ? 2 : static_cast<std::size_t>(W);
        }
        // Sized once before the loops, since apBlendedFrames collects pointers into these samples
        // and a reallocation would leave them dangling.
        vSamples.resize(L + c);
        const CSpineVertex& sStart = m_vSpine[uiStart];
        float fDistance = 0.0f;
        for (std::size_t k = 0; k < L; ++k)
        {
            CSpineVertex& sSample = vSamples[k];
            sSample = sStart;
            // The lead-in starts on the weld centre and stops one step short of the spine start,
            // which the next loop adds. With L of 4 the fractions are 0, 0.25, 0.5 and 0.75. All
            // of these samples share the start's frame.
            sSample.m_vPosition = LerpPoint(m_pWeldData->m_vecCenter, sStart.m_vPosition,
                                            static_cast<float>(k) / static_cast<float>(L));
            if (k > 0)
            {
                fDistance += (sSample.m_vPosition - vSamples[k - 1].m_vPosition).Length();
            }
            sSample.m_fLength = fDistance;
        }
        const float fSpan = static_cast<float>(N - 1 - uiStart);
        OrlMatrix3* apBlendedFrames[4] = {nullptr, nullptr, nullptr, nullptr};
        std::size_t uiBlended = 0;
        for (std::size_t j = 0; j < c; ++j)
        {
            CSpineVertex& sSample = vSamples[L + j];
            if (j == 0)
            {
                sSample = sStart;
            }
            else
            {
                // Maps a distribution value onto the spine points from uiStart to the last. With
                // 101 points and a start of 20 the span is 80: 0.53 gives 62.4, so points 62 and
                // 63 are blended with t = (0.53 - 0.525) / 0.0125 = 0.4.
                const float f = fSpan * d[j] + static_cast<float>(uiStart);
                const std::size_t i0 = std::min(static_cast<std::size_t>(std::max(f, 0.0f)), N - 1);
                const std::size_t i1 = i0 + 1 >= N ? N - 1 : i0 + 1;
                float t = 1.0f;
                // On the last spine point both indices are equal. Skipping the division avoids
                // dividing by zero, also when the start is the last point and fSpan is 0.
                if (i0 < i1)
                {
                    const float q0 = static_cast<float>(i0 - uiStart) / fSpan;
                    const float q1 = static_cast<float>(i1 - uiStart) / fSpan;
                    t = (d[j] - q0) / (q1 - q0);
                }
                sSample = CSpineVertex();
                const OrlMatrix3& m0 = m_vSpine[i0].m_mFrame;
                const OrlMatrix3& m1 = m_vSpine[i1].m_mFrame;
                for (int e = 0; e < 9; ++e)
                {
                    sSample.m_mFrame[e] = m0[e] + (m1[e] - m0[e]) * t;
                }
                // Made orthonormal four side by side (nothing below reads the frame meanwhile).
                apBlendedFrames[uiBlended++] = &sSample.m_mFrame;
                if (uiBlended == 4)
                {
                    OrlMatrix3::OrthoNormalizeAll(apBlendedFrames, uiBlended);
                    uiBlended = 0;
                }
                sSample.m_vPosition = LerpPoint(m_vSpine[i0].m_vPosition, m_vSpine[i1].m_vPosition, t);
            }
            if (L + j > 0)
            {
                fDistance += (sSample.m_vPosition - vSamples[L + j - 1].m_vPosition).Length();
            }
            sSample.m_fLength = fDistance;
        }
        // Finishes the up to three frames left over from the batches of four. It must come before
        // the pass below, which reads their Z axes: frames blended element by element are not
        // rotations yet.
        OrlMatrix3::OrthoNormalizeAll(apBlendedFrames, uiBlended);
        if (pLod == &m_cLod0)
        {
            for (const CSpineVertex& sSample : vSamples)
            {
                m_cSkinBox.ExpandAround(sSample.m_vPosition);
            }
        }
        if (pLod != nullptr)
        {
            // The polyline's length includes the weld lead-in and is taken before thinning and
            // trimming remove samples.
            pLod->m_cGeometry.m_fLength = vSamples.empty() ? 0.0f : vSamples.back().m_fLength;
        }

        // --- Percents and frames along the sampled polyline ---
        const std::size_t uiCount = vSamples.size();
        if (uiCount >= 2)
        {
            const float fLast = vSamples.back().m_fLength;
            for (std::size_t i = 0; i < uiCount; ++i)
            {
                CSpineVertex& sSample = vSamples[i];
                // A broken branch keeps its place on the full spine: length 10 sampled up to 6
                // ends at percent 0.6. An unbroken one always runs to 1 when it has any length.
                if (m_bBroken)
                {
                    sSample.m_fPercent = m_fSpineLength != 0.0f ? sSample.m_fLength / m_fSpineLength : 0.0f;
                }
                else
                {
                    sSample.m_fPercent =
                        fLast != 0.0f && sSample.m_fLength != 0.0f ? sSample.m_fLength / fLast : 0.0f;
                }
                // Inner samples take their direction from the previous to the next neighbour, the
                // first and last from their single adjacent segment.
                const std::size_t uiFrom = i == 0 ? 0 : i - 1;
                const std::size_t uiTo = i == 0 ? 1 : (i + 1 == uiCount ? i : i + 1);
                const OrlVec3& vecFrom = vSamples[uiFrom].m_vPosition;
                const OrlVec3& vecTo = vSamples[uiTo].m_vPosition;
                OrlVec3 T = vecTo - vecFrom;
                T.Normalize();
                const OrlVec3 Z = ZAxis(sSample.m_mFrame);
                OrlVec3 vecAxis = Z.Cross(T);
                // A frame along the polyline to within what the rounding of the two points can turn their
                // difference keeps its bits: the arc cosine of a dot product that rounds just below 1 reads
                // 0.02 degrees at least, which tilted single frames of a straight branch (and differently
                // at every scale of the scene).
                const float fNoise = dvkind::DirectionRoundingBound(vecFrom, vecTo);
                // The sign of the dot product matters because the cross product also vanishes when
                // the two directions are opposite, and such a frame does need turning.
                if (Z.Dot(T) > 0.0f && vecAxis.LengthSquared() <= fNoise * fNoise)
                {
                    continue;
                }
                const float fAngle = Z.AngleTo(T);
                if (vecAxis.LengthSquared() > 0.0f)
                {
                    vecAxis.Normalize();
                }
                else if (fAngle > 90.0f)
                {
                    // A spine that doubles back exactly: a half turn about the frame's X axis keeps the
                    // frame a rotation (about no axis at all it would mirror it).
                    vecAxis = sSample.m_mFrame.Column(0);
                    vecAxis.Normalize();
                }
                OrlMatrix3 R;
                R.Rotate(vecAxis, fAngle);
                sSample.m_mFrame = R * sSample.m_mFrame;
            }
            if (m_fStopPercent >= 0.0f && m_fStopPercent < m_fBreakPercent)
            {
                for (CSpineVertex& sSample : vSamples)
                {
                    sSample.m_fPercent = fLast != 0.0f ? sSample.m_fLength / fLast : 0.0f;
                }
            }
        }
        else
        {
            vSamples.clear();
        }

        // --- Smoothing ---
        const float fSmooth = RecordFloat(REC_SKIN_SMOOTH);
        if (fSmooth > 0.0f && vSamples.size() > 2)
        {
            std::vector<OrlVec3> vTargets(vSamples.size());
            for (int nPass = 0; nPass < 3; ++nPass)
            {
                // All targets are computed before any frame is changed, so a pass does not depend
                // on the order of the samples. Only frames turn; positions and the two end samples
                // stay as they are.
                for (std::size_t i = 1; i + 1 < vSamples.size(); ++i)
                {
                    const OrlVec3 Zi = ZAxis(vSamples[i].m_mFrame);
                    const OrlVec3 S = ZAxis(vSamples[i - 1].m_mFrame) + Zi + ZAxis(vSamples[i + 1].m_mFrame);
                    const float fLength = S.Length();
                    // Three directions that nearly cancel have no usable mean, so the sample keeps
                    // its own direction.
                    if (fLength < 0.1f)
                    {
                        vTargets[i] = Zi;
                    }
                    else
                    {
                        vTargets[i] = Zi + (S / fLength - Zi) * fSmooth;
                        vTargets[i].Normalize();
                    }
                }
                for (std::size_t i = 1; i + 1 < vSamples.size(); ++i)
                {
                    OrientMatrixToVector(vTargets[i], OrlVec3(0.0f, 0.0f, 1.0f), vSamples[i].m_mFrame);
                }
            }
        }
    }

    ApplyAdaptiveAngleToSpines(vSamples, fLodValue);

    TrimAndCheckSamples(vSamples);
}

// Removes samples whose direction differs from the previous kept one by less than a limit in
// degrees. A setting of 1 stands for 15 degrees, the stronger of the two settings wins, and a
// threshold of zero or not-a-number removes nothing.
void CBranchNode::ApplyAdaptiveAngleToSpines(std::vector<CSpineVertex>& vSamples, float fLodValue)
{
    const float a = RecordFloat(c_nLengthOptimization) * 15.0f;
    const float b = RecordFloat(c_nLodOptimization) * 15.0f * RecordProfile(c_nLodOptimization, fLodValue);
    const float fThreshold = std::max(a, b);
    if (!(fThreshold > 0.0f))
    {
        return;
    }
    const bool bWeld = m_bWelded && m_pWeldData != nullptr;
    const long long W = bWeld ? m_pWeldData->m_nWeldSamples : 0;
    std::size_t i = bWeld ? static_cast<std::size_t>(std::max<long long>(W + 1, 0)) : 0;
    while (i < vSamples.size())
    {
        // The first and last samples stay whatever the angle, and on a welded branch so do all
        // samples up to index W.
        if (i == 0 || i + 1 == vSamples.size() || (bWeld && static_cast<long long>(i) <= W))
        {
            ++i;
            continue;
        }
        const OrlVec3 Z0 = ZAxis(vSamples[i - 1].m_mFrame);
        const OrlVec3 Z1 = ZAxis(vSamples[i].m_mFrame);
        const float fLengths = Z0.Length() * Z1.Length();
        float fAngle = 0.0f;
        if (fLengths != 0.0f)
        {
            // Rounding can push the cosine slightly outside -1 to 1, where acos returns
            // not-a-number. Both ends are therefore handled without calling it.
            const float fCos = Z0.Dot(Z1) / fLengths;
            if (fCos <= -1.0f)
            {
                fAngle = 180.0f;
            }
            else if (fCos < 1.0f)
            {
                fAngle = std::acos(fCos) * 57.295776f;
            }
        }
        const float fLimit = RecordProfile(c_nLengthOptimization, vSamples[i].m_fPercent) * fThreshold;
        if (fAngle < fLimit)
        {
            // The index stays put, so the next sample is compared with the same kept one and small
            // bends add up. With a limit of 5 degrees and 2 degrees per sample, those at 2 and 4
            // go and the one at 6 stays.
            vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}

// Spreads the same number of samples evenly by arc length and returns the new length. With fewer
// than two samples or no positive length it returns fLength and leaves vTarget untouched. The two
// vectors must be different objects, since the source is still read while the target is written.
float ResampleSpine(const std::vector<CSpineVertex>& vSource, std::vector<CSpineVertex>& vTarget,
                    float fLength, Dravolith::EWindMode eWindMode)
{
    const std::size_t n = vSource.size();
    if (n < 2 || !(fLength > 0.0f))
    {
        return fLength;
    }
    std::vector<float> a(n, 0.0f);
    for (std::size_t k = 1; k < n; ++k)
    {
        a[k] = a[k - 1] + (vSource[k].m_vPosition - vSource[k - 1].m_vPosition).Length();
    }
    const float fTotal = a[n - 1];
    vTarget.resize(n);
    for (std::size_t j = 0; j < n; ++j)
    {
        const float fWant = static_cast<float>(j) / static_cast<float>(n - 1) * fTotal;
        const auto it = std::find_if(a.begin(), a.end(), [fWant](float v) { return v >= fWant; });
        if (it == a.end())
        {
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(it - a.begin());
        if (k == 0)
        {
            vTarget[j] = vSource[0];
        }
        else
        {
            // The divisor cannot be zero: a[k] is the first length to reach fWant, so a[k - 1]
            // lies below it, even with repeated points. For lengths 0, 1 and 4 the middle sample
            // wants 2 and gets (2 - 1) / (4 - 1), a third of the second segment.
            const float fT = (fWant - a[k - 1]) / (a[k] - a[k - 1]);
            vTarget[j] = CSpineVertex::Lerp(vSource[k - 1], vSource[k], fT, eWindMode);
        }
    }
    // The resampled polyline cuts the source's corners: its own length is the spine's length now.
    float fResampled = 0.0f;
    for (std::size_t j = 1; j < vTarget.size(); ++j)
    {
        fResampled += (vTarget[j].m_vPosition - vTarget[j - 1].m_vPosition).Length();
    }
    return fResampled;
}

// Gives the vertex count around a ring, at least 4. In the basis without a parent, relative 1 and
// a radius of 4 times the size scalar give 2 times 6.28, truncated to 12; absolute 3 plus 1 makes
// 16, and a LOD profile of 0.5 halves that to 8 before the resolution profile applies.
int CBranchNode::ComputeMasterSegments(float fLodValue, int nLod)
{
    const float fScalar = GetEffectiveSizeScalar();
    const float g = fScalar != 0.0f ? std::sqrt(std::max(0.0f, m_fRadius / fScalar)) : 0.0f;
    const float fRelative = RecordFloat(REC_SEGMENTS_RADIAL_RELATIVE);
    CNode* pParent = GetNodeParent();
    double r = 0.0;
    if (RecordEnumeration(REC_SEGMENTS_RADIAL_RELATIVE_BASIS) == c_nBasisParentRadial)
    {
        const int nParent = pParent != nullptr ? pParent->GetNumRelativeSegments(1, m_fRadius) : 0;
        r = static_cast<double>(nParent) * fRelative + 0.5;
    }
    else
    {
        r = static_cast<double>(fRelative) * g * 6.2831855f;
    }
    const double dBase = std::trunc((std::trunc(r) + RecordInt(REC_SEGMENTS_RADIAL_ABSOLUTE) + 1.0) *
                                    RecordFloat(REC_SEGMENTS_SCALAR));
    const double dLod = RecordProfile(REC_DYNAMIC_LOD_RADIAL_SEGMENTS, fLodValue);
    int m = std::max(CappedCount(std::trunc(dLod * dBase), c_dMaxRadialSegments, "radial"), 4);
    // An extension takes over the vertex count of the parent's last sample in the same LOD, so
    // that the rings match where they meet. It returns before the resolution profile, which would
    // make the counts differ again.
    if (m_bExtension.load())
    {
        if (pParent != nullptr)
        {
            if (const CSpineVertex* pEnd =
                    dvkind::LastSample(dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, nLod)))
            {
                m = pEnd->m_nBranchVertexCount;
            }
        }
        return std::max(m, 4);
    }
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;
    m = CappedCount(static_cast<double>(m) * RecordProfile(REC_SEGMENTS_RESOLUTION_RADIAL, fResolution),
                    c_dMaxRadialSegments, "radial");
    return std::max(m, 4);
}

// Answers a child's question from LOD 0, whatever LOD the child is building: kind 0 scales the
// sample count by length, kind 1 the base ring's vertex count by radius. A base ring of 16 at
// radius 2 gives a child of radius 0.5 a count of 4. Missing samples or a zero size give 0.
int CBranchNode::GetNumRelativeSegments(int nKind, float fSize)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    double dCount = 0.0;
    if (nKind == 0 && m_fSpineLength > 0.0f)
    {
        dCount = static_cast<double>(vSamples.size()) * fSize / m_fSpineLength + 0.5;
    }
    else if (nKind == 1 && m_fRadius > 0.0f && !vSamples.empty())
    {
        dCount = static_cast<double>(vSamples.front().m_nBranchVertexCount) * fSize / m_fRadius + 0.5;
    }
    return CappedCount(dCount, c_dMaxLengthSegments, "relative");
}

// Sums the distances between a trial ring, turned by fAngle plus fOffset, and the taken vertices
// pair by pair; a smaller sum is a closer fit. Missing input returns 0, as an exact fit would.
float CBranchNode::ComputeTestRingDistances(float fAngle, float fOffset, const CSpineVertex* pSample,
                                            int nCount) const
{
    if (nCount < 2 || pSample == nullptr || m_pSubDData == nullptr)
    {
        return 0.0f;
    }
    const std::vector<CSubDivVertex>& vRing = m_pSubDData->m_vTakenVertices;
    float fSum = 0.0f;
    // The trial ring's last vertex would repeat its first at 360 degrees and is left out: a count
    // of 5 tests 0, 90, 180 and 270 degrees. Pairs beyond the taken vertices are skipped.
    for (int k = 0; k + 1 < nCount && static_cast<std::size_t>(k) < vRing.size(); ++k)
    {
        OrlMatrix3 F = pSample->m_mFrame;
        F.RotateZ(static_cast<float>(k) / static_cast<float>(nCount - 1) * 360.0f + fOffset + fAngle);
        const OrlVec3 vecPoint = pSample->m_vPosition + F.Column(0) * m_fRadius;
        fSum += (vecPoint - vRing[static_cast<std::size_t>(k)].m_vecPosition).Length();
    }
    return fSum;
}
