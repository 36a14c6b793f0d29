/*
 * Evaluates a piecewise cubic Bezier curve from its control polygon and builds such a polygon from
 * a dense run of points. Fitting is a pipeline: resample evenly, score each inner sample by its
 * distance from nearby chords, keep the ends and the high scorers, thin out close ones, fill long
 * gaps, then derive handles from averaged directions. Candidates are indices into the resampled
 * points, not the input, and stay in ascending order throughout, which the gap and length
 * arithmetic relies on. The polygon is the only state kept between calls: fitting replaces it and
 * evaluation only reads it.
 */
#include "framework/CPointSpline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void CPointSpline::ComputeCurve(int nCount, std::vector<OrlVec3>& vOut) const
{
    vOut.clear();
    if (nCount <= 0 || m_vPoints.empty())
        return;
    vOut.resize(static_cast<size_t>(nCount));
    // Six points give 5 / 3 = 1 segment, so nLast is 3 and entries 4 and 5 are never read. The
    // subtraction needs the non-empty polygon checked above.
    const int nSegments = static_cast<int>((m_vPoints.size() - 1) / 3);
    // Only complete segments count: the polygon read is 3k + 1 points long.
    const int nLast = 3 * nSegments;
    const float fLast = static_cast<float>(nLast);
    // Handled apart because the parameter below divides by nCount - 1.
    if (nCount == 1)
    {
        vOut[0] = m_vPoints[0];
        return;
    }
    for (int i = 0; i < nCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nCount - 1);
        // First polygon entry of the segment holding t. With 7 points and nCount 5, t = 0.75 gives
        // c = 3 * int(1.5) = 3; that segment spans 0.5 to 1, so u = 0.5.
        const int c = 3 * static_cast<int>(t * static_cast<float>(nSegments));
        // Reached at t = 1, where no segment starts, and for each sample when there is no complete
        // segment.
        if (c >= nLast)
        {
            vOut[static_cast<size_t>(i)] = m_vPoints[static_cast<size_t>(nLast)];
            continue;
        }
        const float fStart = static_cast<float>(c) / fLast;
        const float u = (t - fStart) / (static_cast<float>(c + 3) / fLast - fStart);
        const float v = 1.0f - u;
        const OrlVec3* q = &m_vPoints[static_cast<size_t>(c)];
        vOut[static_cast<size_t>(i)] =
            q[0] * (v * v * v) + q[1] * (3.0f * u * v * v) + q[2] * (3.0f * u * u * v) + q[3] * (u * u * u);
    }
}

namespace
{
// A zero vector stays zero instead of dividing by zero; Fit counts on this for coincident samples
// and for the missing side at the curve's ends.
OrlVec3 Unit(const OrlVec3& vec)
{
    const float fLengthSquared = vec.LengthSquared();
    return fLengthSquared == 0.0f ? OrlVec3(0.0f, 0.0f, 0.0f) : vec * (1.0f / std::sqrt(fLengthSquared));
}

// Running sums of the distances between consecutive points, from 0.
std::vector<float> CumulativeLengths(const std::vector<OrlVec3>& vPoints)
{
    std::vector<float> vLengths(vPoints.size(), 0.0f);
    for (size_t i = 1; i < vPoints.size(); ++i)
        vLengths[i] = vLengths[i - 1] + (vPoints[i - 1] - vPoints[i]).Length();
    return vLengths;
}

// Projects the point onto the segment and clamps to its ends. For A = (0,0,0), B = (4,0,0) and
// point (1,2,0), fDot is 4 of 16, the nearest point is (1,0,0) and the distance 2. Coinciding ends
// give fDot = 0 and leave at the first test, so the division never sees 0.
float DistanceToSegment(const OrlVec3& vecPoint, const OrlVec3& vecA, const OrlVec3& vecB)
{
    const OrlVec3 d = vecB - vecA;
    const OrlVec3 v = vecPoint - vecA;
    const float fDot = d.Dot(v);
    if (fDot <= 0.0f)
        return v.Length();
    const float fLengthSquared = d.LengthSquared();
    if (fDot >= fLengthSquared)
        return (vecPoint - vecB).Length();
    return (vecPoint - (vecA + d * (fDot / fLengthSquared))).Length();
}

// The turning angle at b in degrees: 0 for a straight run or a zero-length side.
float TurningAngle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    const OrlVec3 u = b - a;
    const OrlVec3 v = c - b;
    const float fLengths = u.Length() * v.Length();
    if (fLengths == 0.0f)
        return 0.0f;
    const float fCos = u.Dot(v) / fLengths;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    if (fCos >= 1.0f)
        return 0.0f;
    if (fCos <= -1.0f)
        return 180.0f;
    return std::acos(fCos) * 57.2957763671875f;
}

// How far each inner sample lies off the chords of its neighbourhood, relative to fNormaliser; the
// ends score 0.
std::vector<float> Scores(const std::vector<OrlVec3>& vSamples, int nWindow, float fNormaliser)
{
    const int m = static_cast<int>(vSamples.size());
    std::vector<float> vScores(vSamples.size(), 0.0f);
    for (int i = 1; i + 1 < m; ++i)
    {
        float fSum = 0.0f;
        float fWeights = 0.0f;
        // The window is symmetric and shrinks near the ends. Wider chords weigh more: distances
        // 0.5 at k = 1 and 2 at k = 2 average to (0.5 + 4) / 3 = 1.5. Inner samples always have k
        // = 1, so fWeights is not 0.
        for (int k = 1; k <= nWindow && i - k >= 0 && i + k < m; ++k)
        {
            const float fDistance =
                DistanceToSegment(vSamples[static_cast<size_t>(i)], vSamples[static_cast<size_t>(i - k)],
                                  vSamples[static_cast<size_t>(i + k)]);
            fSum += static_cast<float>(k) * fDistance;
            fWeights += static_cast<float>(k);
        }
        vScores[static_cast<size_t>(i)] = fSum / fWeights / fNormaliser;
    }
    return vScores;
}

// Drops candidates closer than nMerge samples to the next one unless the curve turns sharply there;
// of two close candidates the one with the lower score goes (the later one on a tie).
void MergeCloseCandidates(std::vector<int>& vCandidates, const std::vector<OrlVec3>& vSamples,
                          const std::vector<float>& vScores, int nMerge)
{
    if (vCandidates.size() <= 3)
        return;
    const int nThird = nMerge / 3;
    size_t j = 1;
    // Starting at 1 and stopping before the last pair keeps both end candidates out of reach of
    // the erase.
    while (j + 2 < vCandidates.size())
    {
        const int nGap = vCandidates[j + 1] - vCandidates[j];
        if (nGap >= nMerge)
        {
            ++j;
            continue;
        }
        const float fAngle = TurningAngle(vSamples[static_cast<size_t>(vCandidates[j - 1])],
                                          vSamples[static_cast<size_t>(vCandidates[j])],
                                          vSamples[static_cast<size_t>(vCandidates[j + 1])]);
        float fFactor = 1.0f;
        // The angle needed to keep a close pair falls as the gap grows. With nMerge 8, nThird is
        // 2: gaps up to 2 need 120 degrees, while a gap of 5 has ratio 0.5, factor 0.75 and needs
        // 90.
        if (nGap > nThird)
        {
            const float fRatio = static_cast<float>(nGap - nThird) / static_cast<float>(nMerge - nThird);
            fFactor = 1.0f - fRatio * fRatio;
        }
        if (fAngle >= 120.0f * fFactor)
        {
            ++j;
            continue;
        }
        const bool bDropFirst =
            vScores[static_cast<size_t>(vCandidates[j])] < vScores[static_cast<size_t>(vCandidates[j + 1])];
        // j stays put, so the survivor is compared with its new neighbour next.
        vCandidates.erase(vCandidates.begin() + static_cast<std::ptrdiff_t>(bDropFirst ? j : j + 1));
    }
}

// Inserts a candidate 2 x nMerge samples after any candidate whose next one lies more than 3 x nMerge
// samples away.
void FillLongGaps(std::vector<int>& vCandidates, int nMerge, int nSamples)
{
    // A merge distance of 0 would insert the same index again without end.
    if (nMerge <= 0)
        return;
    const int nLongGap = static_cast<int>(2.0f * static_cast<float>(nMerge) * 1.5f);
    // Inserted entries are visited in turn, so one long gap is split repeatedly: with nMerge 8,
    // candidates 0 and 60 become 0, 16, 32, 48, 60, as only gaps above 24 are split.
    for (size_t x = 0; x + 1 < vCandidates.size(); ++x)
    {
        const int nInsert = vCandidates[x] + 2 * nMerge;
        if (vCandidates[x + 1] - vCandidates[x] > nLongGap && nInsert < nSamples)
            vCandidates.insert(vCandidates.begin() + static_cast<std::ptrdiff_t>(x + 1), nInsert);
    }
}
} // namespace

float CPointSpline::ComputeEvenlySpacedPoints(const std::vector<OrlVec3>& vIn, std::vector<OrlVec3>& vOut,
                                              int nCount)
{
    vOut.clear();
    const size_t n = vIn.size();
    if (n <= 1 || nCount == 0 || nCount < -1)
        return 0.0f;
    const std::vector<float> vLengths = CumulativeLengths(vIn);
    const float fTotal = vLengths.back();
    const size_t nOut = nCount == -1 ? n : static_cast<size_t>(nCount);
    vOut.resize(nOut);
    vOut[0] = vIn[0];
    size_t j = 0;
    for (size_t i = 1; i + 1 < nOut; ++i)
    {
        const float fTarget = (static_cast<float>(i) / static_cast<float>(nOut - 1)) * fTotal;
        // Resume where the previous sample stopped; past the last segment keep the last one found.
        size_t k = j;
        // The half-open test skips zero-length segments. Targets only grow, so the search never
        // has to go back before j.
        while (k + 1 < n && !(vLengths[k] <= fTarget && fTarget < vLengths[k + 1]))
            ++k;
        if (k + 1 < n)
            j = k;
        const float fSpan = vLengths[j + 1] - vLengths[j];
        const float u = fSpan > 0.0f ? (fTarget - vLengths[j]) / fSpan : 0.0f;
        vOut[i] = (vIn[j + 1] - vIn[j]) * u + vIn[j];
    }
    vOut[nOut - 1] = vIn[n - 1];
    return fTotal;
}

std::vector<uint32_t> CPointSpline::Fit(const std::vector<OrlVec3>& vPoints, float fCurveFit,
                                        EPointStyle eStyle, bool bUprightStart)
{
    m_vPoints.clear();
    std::vector<uint32_t> vResult;
    const size_t n = vPoints.size();
    // The negated comparison also rejects NaN.
    if (n < 2 || !(fCurveFit >= 0.0f) || !std::isfinite(fCurveFit))
        return vResult;

    // Resample evenly: as many samples as points.
    const float fTotal = CumulativeLengths(vPoints).back();
    if (!(fTotal > 0.0f) || !std::isfinite(fTotal))
        return vResult;
    const float fSpacing = fTotal / static_cast<float>(n);
    // Adding 0.5 rounds to nearest, so a quotient just below n does not lose a sample.
    const int m = std::max(2, static_cast<int>(fTotal / fSpacing + 0.5f));
    std::vector<OrlVec3> vSamples;
    ComputeEvenlySpacedPoints(vPoints, vSamples, m);
    const std::vector<float> vLengths = CumulativeLengths(vSamples);

    // Windows and thresholds from the fit value; no window needs to be wider than the samples.
    const int nWindow = std::max(2, static_cast<int>(std::min(10.0f * fCurveFit, static_cast<float>(m))));
    // nWindow is at least 2, so each side looks at one sample or more. A fit value of 1 gives a
    // window of up to 10 and a half window of 5.
    const int nHalfWindow = nWindow / 2;
    // A higher fit value lowers the distance that counts as a bend: 0.75 of the spacing at 1,
    // 0.375 at 2.
    const float fNormaliser = fCurveFit == 0.0f ? 0.75f * fSpacing : 0.75f * fSpacing / fCurveFit;
    // Fit values 1 and 4 give merge distances 8 and 4 when there are enough samples. Capping
    // before the cast keeps the huge quotient of a tiny fit value within int range.
    const int nMerge =
        fCurveFit == 0.0f
            ? 8
            : static_cast<int>(std::min(8.0f / std::sqrt(fCurveFit) + 0.5f, static_cast<float>(m)));

    // Candidates: the ends and every sample that lies clearly off its neighbourhood's chords.
    const std::vector<float> vScores = Scores(vSamples, nWindow, fNormaliser);
    std::vector<int> vCandidates = {0};
    for (int i = 1; i + 1 < m; ++i)
    {
        if (vScores[static_cast<size_t>(i)] > 1.0f)
            vCandidates.push_back(i);
    }
    vCandidates.push_back(m - 1);
    MergeCloseCandidates(vCandidates, vSamples, vScores, nMerge);
    FillLongGaps(vCandidates, nMerge, m);

    const size_t s = vCandidates.size();
    // s candidates make s - 1 segments and 3(s - 1) + 1 entries; both ends are always present, so
    // there are at least four.
    m_vPoints.reserve(3 * s - 2);
    for (size_t q = 0; q < s; ++q)
    {
        const int nSample = vCandidates[q];
        const OrlVec3 vecPoint = vSamples[static_cast<size_t>(nSample)];
        vResult.push_back(static_cast<uint32_t>(nSample));

        OrlVec3 vecBackward(0.0f, 0.0f, 0.0f);
        OrlVec3 vecForward(0.0f, 0.0f, 0.0f);
        // Sums unit directions weighted by r, so farther samples steer the tangent more than the
        // nearest ones.
        for (int r = 1; r <= nHalfWindow; ++r)
        {
            if (nSample - r >= 0)
                vecBackward +=
                    Unit(vecPoint - vSamples[static_cast<size_t>(nSample - r)]) * static_cast<float>(r);
            if (nSample + r < m)
                vecForward +=
                    Unit(vSamples[static_cast<size_t>(nSample + r)] - vecPoint) * static_cast<float>(r);
        }
        const OrlVec3 vecTangent = Unit(vecBackward + vecForward);

        const float fLengthHere = vLengths[static_cast<size_t>(nSample)];
        float fPrevious = q > 0 ? fLengthHere - vLengths[static_cast<size_t>(vCandidates[q - 1])] : 0.0f;
        float fNext = q + 1 < s ? vLengths[static_cast<size_t>(vCandidates[q + 1])] - fLengthHere : 0.0f;
        // An end has only one neighbour, so its missing side borrows the other's length.
        if (q == 0)
            fPrevious = fNext;
        else if (q + 1 == s)
            fNext = fPrevious;
        else
        {
            if (fPrevious == 0.0f)
                fPrevious = fNext;
            if (fNext == 0.0f)
                fNext = fPrevious;
        }

        constexpr float kThird = 0.33333f;
        OrlVec3 vecIn;
        OrlVec3 vecOut;
        if (eStyle == POINT_STYLE_CORNER)
        {
            vecIn = vecPoint - Unit(vecBackward) * fPrevious * kThird;
            vecOut = vecPoint + Unit(vecForward) * fNext * kThird;
        }
        else if (eStyle == POINT_STYLE_LINEAR)
        {
            vecIn = vecPoint - vecTangent * fPrevious * kThird;
            vecOut = vecPoint + vecTangent * fNext * kThird;
        }
        else
        {
            // With sides of 3 and 9, both handles come out about 1 long here, against about 1 and
            // 3 in the linear style.
            const float fLength = q == 0 ? fNext : (q + 1 == s ? fPrevious : std::min(fPrevious, fNext));
            vecIn = vecPoint - vecTangent * fLength * kThird;
            vecOut = vecPoint + vecTangent * fLength * kThird;
        }
        if (q > 0)
            m_vPoints.push_back(vecIn);
        m_vPoints.push_back(vecPoint);
        if (q + 1 < s)
            m_vPoints.push_back(vecOut);
    }

    // Runs after the polygon is complete and turns only the first outgoing handle, keeping its
    // length.
    if (bUprightStart)
        m_vPoints[1] = m_vPoints[0] + OrlVec3(0.0f, 0.0f, 1.0f) * (m_vPoints[0] - m_vPoints[1]).Length();
    return vResult;
}
