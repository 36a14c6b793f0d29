/*
 * Turns the sampled spines of a node's parts into ring vertices, thins the samples and decides on
 * breaks. ComputeBranchRings drives the ring work: it gets the vertex counts from
 * ComputeRadialCounts and the lobes from ComputeFlareEntries, sizes the skin block, then writes it
 * ring by ring. The main part has to be done before the forks, because their first two rings take
 * over the count it leaves in m_nLastMainRingCount. ApplyAdaptiveAngleToSpines later deletes
 * samples without moving the vertices of the others. BreakSpine reads the frame spines instead,
 * fills m_asBreaks and may clear the fork state that the ring code branches on.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The rings of a spine node's parts: how many vertices each ring has, the ring radii with root flares
// and the weld spread, the frame each ring is laid out in, and the vertices themselves; the thinning of
// straight stretches and the decision where the spine and its forks break.

namespace
{

// The weld spread's falloff from a direction: 1 along it, 0 from 90 degrees away.
float SpreadFalloff(const OrlVec3& vecRing, const OrlVec3& vecDirection)
{
    const float fAngle = vecRing.AngleTo(vecDirection);
    if (fAngle > 90.0f)
    {
        return 0.0f;
    }
    // The fourth power keeps the spread close to the direction: at 45 degrees f is 0.5 and the
    // result is only 0.0625.
    const float f = 1.0f - fAngle / 90.0f;
    return f * f * f * f;
}

// A generator curve property's value and variance; 0 and 0 without one.
void CurveValues(const CGenerator* pGenerator, int nRecord, float& fValue, float& fVariance)
{
    // Zeroed first so that the early return, and a property that is not a CSplineProperty, both
    // leave defined values behind.
    fValue = 0.0f;
    fVariance = 0.0f;
    if (pGenerator == nullptr)
    {
        return;
    }
    const auto* pCurve = dynamic_cast<const CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    if (pCurve != nullptr)
    {
        fValue = pCurve->m_fValue;
        fVariance = pCurve->m_fVariance;
    }
}
} // namespace

// Yields two counts for a ring: nCount, at least 4, and nQuadCount, the next odd number at or
// above it. Rings spread their vertices over count - 1 spans, so an odd count means an even number
// of spans and a vertex exactly half way round. A count of 8 gives 9, and 9 stays 9.
void CSpineNode::ComputeRadialCounts(float fLod, int& nCount, int& nQuadCount)
{
    const int nStyle = RecordEnumeration(REC_SEGMENTS_STYLE);
    double dRadial = 0.0;
    // The length-relative and absolute styles keep the radial value whole, the relative ones real.
    const bool bWhole = nStyle == SEGMENTS_LENGTH_RELATIVE || nStyle == SEGMENTS_ABSOLUTE;
    if (bWhole)
    {
        // The added 1 is the vertex that closes the ring: 8 segments need 9 vertices, the last at
        // the same angle as the first.
        dRadial = RecordNumber(REC_SEGMENTS_RADIAL, true) + 1.0;
    }
    else
    {
        const float s = GetEffectiveSizeScalar();
        // A size scalar of zero gives a ratio of 0 rather than a division by zero, and the next
        // line keeps negative ratios away from the square root. With radius 4, scalar 1 and a
        // radial value of 6 the result is 6 * 2 * 2 = 24.
        const double dRatio =
            s != 0.0f ? static_cast<double>(m_fClampedRadius) / static_cast<double>(s) : 0.0;
        const double k = dRatio > 0.0 ? std::sqrt(dRatio) : 0.0;
        dRadial = std::trunc(RecordNumber(REC_SEGMENTS_RADIAL, false) * k * 2.0);
    }
    // The count with every multiplier, in double so that no product overflows before the cap.
    double dCount = std::trunc(static_cast<double>(RecordProfile(REC_LOD_RADIAL_SEGMENTS, fLod)) * dRadial);
    // This truncation comes on top of the one before, so the order of the products matters: 9
    // radial at a level-of-detail factor of 0.5 drops to 4, and a multiplier of 1.5 then gives 6,
    // not 6.75.
    dCount = std::trunc(dCount * static_cast<double>(RecordFloat(REC_SEGMENTS_MULTIPLIER)) *
                        static_cast<double>(RecordProfile(REC_LOD_SEGMENT_MULTIPLIER, fLod)));
    // Written as a negated comparison so that a NaN also ends up at 4.
    if (!(dCount >= 4.0))
    {
        dCount = 4.0;
    }
    // The cap has to come before the conversion to int, where a double out of range has no defined
    // result.
    if (dCount > static_cast<double>(c_nMaxRadialSegments))
    {
        OrlPrint("<error>[INTERNAL] radial segments exceed usable value.\n");
        dCount = static_cast<double>(c_nMaxRadialSegments);
    }
    nCount = static_cast<int>(dCount);
    nQuadCount = std::max(nCount % 2 == 1 ? nCount : nCount + 1, 5);
}

// Works in two passes over the samples. The first gives each ring its vertex count and start
// index, so that the skin can be sized once; the second computes radius and frame and writes the
// vertices. A part without geometry is left alone, and a missing skin is created here.
void CSpineNode::ComputeBranchRings(SLod& sLod, float fLod, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& sGeometry = *pGeometry;
    if (sGeometry.m_pBranchSkin == nullptr)
    {
        sGeometry.m_pBranchSkin = std::make_unique<CSkin>();
    }
    CSkin& cSkin = *sGeometry.m_pBranchSkin;
    std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;

    int nCount = 4;
    int nQuadCount = 5;
    ComputeRadialCounts(fLod, nCount, nQuadCount);
    // Refills the part's lobe list before bFlares is read from it further down.
    ComputeFlareEntries(sLod, ePart);

    // Ring vertex counts and the vertex block.
    const CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
    const bool bForked = IsBifurcated();
    // Summed in 64 bits, so the limit check below sees the true total even when it would not fit
    // an int.
    std::uint64_t ullTotal = 0;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        CSpineVertex& cSample = vSamples[i];
        int c = nQuadCount;
        if (!bQuads)
        {
            // The profile scales just the part above 4: nCount 12 at a profile of 0.5 gives 4 + 8
            // * 0.5 = 8 vertices. The outer max holds the floor when the profile is negative.
            const float fProfile = RecordProfile(REC_SEGMENTS_RADIAL, cSample.m_fPercent);
            c = std::max(4, static_cast<int>(static_cast<float>(nCount - 4) * fProfile + 4.0f));
        }
        // On a forked spine the main rings get odd counts, so 8 becomes 9, and the count of the
        // last one is remembered. The first two rings of a fork adopt it, which lets them match
        // the ring they grow out of vertex for vertex.
        if (bForked && ePart == PART_MAIN)
        {
            c += c % 2 == 0 ? 1 : 0;
            m_nLastMainRingCount = c;
        }
        else if (bForked && i < 2)
        {
            c = m_nLastMainRingCount;
        }
        // Clamped so that the conversion to 32 bits cannot overflow before the total has been
        // checked.
        cSample.m_nBranchVertexStart =
            static_cast<std::int32_t>(std::min<std::uint64_t>(ullTotal, INT32_MAX));
        cSample.m_nBranchVertexCount = c;
        ullTotal += static_cast<std::uint64_t>(c);
    }
    // Reserves room for one more ring, the size of the last one, behind the rings. This method
    // writes no vertices into it.
    if (!vSamples.empty() && RecordBool(REC_GEOMETRY_CAP))
    {
        ullTotal += static_cast<std::uint64_t>(vSamples.back().m_nBranchVertexCount);
    }
    cSkin.SetPositionOffset(m_vecStartPosition, false);
    if (ullTotal > c_uiMaxRingVertices)
    {
        OrlError("Spine node '%s' needs %llu ring vertices, more than the %u a part can hold; its rings are "
                 "left out.\n",
                 GetName().c_str(), static_cast<unsigned long long>(ullTotal), c_uiMaxRingVertices);
        // Counts of zero make later loops over a ring's vertices do nothing, so no sample keeps an
        // index into the emptied skin.
        for (CSpineVertex& cSample : vSamples)
        {
            cSample.m_nBranchVertexStart = 0;
            cSample.m_nBranchVertexCount = 0;
        }
        cSkin.SetNumVertices(0);
        return;
    }
    cSkin.SetNumVertices(static_cast<unsigned int>(ullTotal));
    // Fetched after the resize, because sizing the block may move it.
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();

    const float fRoll = RecordFloat(REC_BRANCH_ROLL);
    // A reach of zero switches the weld spread off; the tests against it below also guard the
    // division by it.
    const float fWeldReach = RecordFloat(REC_WELD_DISTANCE) * m_fBaseRadius;
    const float fUpperSpread = RecordFloat(REC_WELD_UPPER_SPREAD);
    const float fLowerSpread = RecordFloat(REC_WELD_LOWER_SPREAD);
    const OrlVec3 vecParentDirection = m_matAttachmentFrame.Column(2);
    const bool bFlares = ePart == PART_MAIN && !sGeometry.m_vFlares.empty();
    OrlBezierSpline* pFlareLengthCurve = nullptr;
    OrlBezierSpline* pFlareHeightCurve = nullptr;
    if (bFlares && m_pGenerator != nullptr)
    {
        pFlareLengthCurve = GetHost()->GetProfileCurveForDerivedProperty(REC_FLARES_LENGTH);
        pFlareHeightCurve = GetHost()->GetProfileCurveForDerivedProperty(REC_FLARES_HEIGHT);
    }
    // Forks shrink relative to their base: a radius scale of 0.8 with an offset of 0.1 and a side
    // scale of 0.5 gives 0.45. The clamp to 0..1 keeps a fork from becoming wider than its
    // unscaled radius or getting a negative one.
    float fSideScale = 1.0f;
    if (bForked && ePart != PART_MAIN)
    {
        const bool bLeft = ePart == PART_LEFT;
        fSideScale =
            (RecordFloat(REC_BIFURCATION_RADIUS_SCALE) +
             (bLeft ? m_fLeftForkRadiusOffset : m_fRightForkRadiusOffset)) *
            RecordFloat(bLeft ? REC_BIFURCATION_LEFT_RADIUS_SCALE : REC_BIFURCATION_RIGHT_RADIUS_SCALE);
        fSideScale = std::min(std::max(fSideScale, 0.0f), 1.0f);
    }

    // The angles of a ring's vertices, kept while the rings have the same vertex count.
    std::vector<float> vCos;
    std::vector<float> vSin;
    // No ring has a count of -1, so the first ring with vertices fills the tables.
    int nAngleCount = -1;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        CSpineVertex& cSample = vSamples[i];
        // The ring radius.
        float r = std::max(0.0f, RecordProfile(REC_BRANCH_RADIUS, cSample.m_fPercent) * m_fBaseRadius);
        // A sample at the origin keeps a small radius, 0.005 for a length of 50, so its ring does
        // not collapse to a point when the profile or base radius is 0.
        if (cSample.m_vPosition == OrlVec3(0.0f, 0.0f, 0.0f))
        {
            r = std::max(r, 0.0001f * m_fComputedLength);
        }
        cSample.m_fRadius = r;
        // Keeps the radius before the fork scale below, which changes m_fRadius alone.
        cSample.m_fBaseRadius = r;

        // The ring frame.
        OrlMatrix3 matRing = cSample.m_mFrame;
        // Only the local copy is rolled; the sample's stored frame keeps its orientation. A roll
        // of 0.25 turns the ring by 45, and forked spines are not rolled.
        if (!bForked && fRoll != 0.0f)
        {
            matRing.RotateZ(fRoll * 180.0f);
        }
        if (bForked && ePart != PART_MAIN)
        {
            cSample.m_fRadius *= fSideScale;
        }
        // Welding concerns just the first ring. The turn that follows changes the stored frame,
        // while this ring's vertices are still laid out with matRing, copied before it.
        const bool bWeldRing = i == 0 && m_bWelded;
        if (bWeldRing && ePart == PART_MAIN)
        {
            // The stored frame turns so that its ring plane leans onto the parent's direction.
            OrlVec3 n = matRing.Column(2);
            // At level 1 the ring normal is flattened into the xy plane before the turn is worked
            // out.
            if (m_pGenerator != nullptr && GetHost()->GetLevel() == 1)
            {
                n.z = 0.0f;
            }
            n.Normalize();
            const OrlVec3& d = vecParentDirection;
            // w is the parent direction projected into the ring plane, and turning w onto d brings
            // the plane into line with the parent. With n = (0.6, 0, 0.8) and d = (0, 0, 1), above
            // level 1, w becomes (-0.8, 0, 0.6); the turn is about 53 degrees and takes n to (1,
            // 0, 0), at right angles to d.
            OrlVec3 w = d - n * n.Dot(d);
            w.Normalize();
            OrlVec3 vecAxis = w.Cross(d);
            vecAxis.Normalize();
            // Parallel directions give no axis: the frame stays as it is.
            if (vecAxis.LengthSquared() > 0.0f)
            {
                const OrlMatrix3 matTurn = OrlMatrix3::Rotation(vecAxis, w.AngleTo(d));
                for (int nAxis = 0; nAxis < 3; ++nAxis)
                {
                    cSample.m_mFrame.SetColumn(nAxis, matTurn * cSample.m_mFrame.Column(nAxis));
                }
            }
        }

        const OrlVec3 vecX = matRing.Column(0);
        const OrlVec3 vecY = matRing.Column(1);
        const int c = cSample.m_nBranchVertexCount;
        // The blend is 1 at the branch's start and falls to 0 at the weld reach. A length of 1
        // with a reach of 4 gives 0.75, and the weld profile is then read at 0.25.
        const float fWeldBlend = bWeldRing && fWeldReach != 0.0f
                                     ? std::min(std::max(1.0f - cSample.m_fLength / fWeldReach, 0.0f), 1.0f)
                                     : 0.0f;
        const float fWeldProfile =
            fWeldBlend != 0.0f ? RecordProfile(REC_WELD_DISTANCE, 1.0f - fWeldBlend) : 0.0f;
        const float fRingRadius = cSample.m_fRadius;
        // Angles run over c - 1 spans, so the first and last vertex meet at a seam: 5 vertices sit
        // at 0, 90, 180, 270 and 360 degrees. Neighbouring rings of equal count reuse the tables
        // and save the trigonometry.
        if (c != nAngleCount && c > 0)
        {
            nAngleCount = c;
            vCos.resize(static_cast<std::size_t>(c));
            vSin.resize(static_cast<std::size_t>(c));
            for (int k = 0; k < c; ++k)
            {
                const float fTheta =
                    c > 1 ? static_cast<float>(k) / static_cast<float>(c - 1) * c_fTwoPi : 0.0f;
                vCos[static_cast<std::size_t>(k)] = std::cos(fTheta);
                vSin[static_cast<std::size_t>(k)] = std::sin(fTheta);
            }
        }
        const bool bSpreadRing = bWeldRing && fWeldReach != 0.0f;
        for (int k = 0; k < c; ++k)
        {
            const float fCos = vCos[static_cast<std::size_t>(k)];
            const float fSin = vSin[static_cast<std::size_t>(k)];
            float fRadius = fRingRadius;
            if (bFlares)
            {
                const float fTheta =
                    c > 1 ? static_cast<float>(k) / static_cast<float>(c - 1) * c_fTwoPi : 0.0f;
                // The lobes fade with the ring centre's straight-line distance from the branch's start.
                const float fFromStart = cSample.m_vPosition.DistanceTo(vSamples.front().m_vPosition);
                // Lobes add up instead of multiplying: contributions of 0.5 and 0.25 make the
                // radius 1.75 times as large.
                float fFactor = 1.0f;
                for (const CFlare& cFlare : sGeometry.m_vFlares)
                {
                    fFactor += cFlare.Distance(fTheta, fFromStart, &m_acOffsetProperties[REC_FLARES_LENGTH],
                                               pFlareLengthCurve, &m_acOffsetProperties[REC_FLARES_HEIGHT],
                                               pFlareHeightCurve, this, 0.0f, 0.0f);
                }
                fRadius *= fFactor;
            }
            // The two falloffs look in opposite directions, so at most one is above 0 for a
            // vertex. The spread is taken from the ring radius and not the flared one, so flares
            // do not magnify it. With radius 2, blend and profile 1 and an upper spread of 0.5,
            // the vertex along the parent direction moves out to 3.
            if (bSpreadRing)
            {
                const OrlVec3 vecRing = vecX * fCos + vecY * fSin;
                const float fUp = SpreadFalloff(vecRing, vecParentDirection);
                const float fDown = SpreadFalloff(vecRing, -vecParentDirection);
                fRadius +=
                    fWeldProfile * fWeldBlend * fRingRadius * (fUp * fUpperSpread + fDown * fLowerSpread);
            }
            const std::size_t uiVertex = static_cast<std::size_t>(cSample.m_nBranchVertexStart + k);
            CSkinVertex& cVertex = pVertices[uiVertex];
            cVertex.m_vecPosition = vecX * (fRadius * fCos) + vecY * (fRadius * fSin) + cSample.m_vPosition;
            cVertex.m_fLodValue = 1.0f;
            cVertex.m_fBinormalW = 0.0f;
            cVertex.m_fWindExtraX = 0.0f;
            cVertex.m_fWindExtraY = 0.0f;
            cVertex.m_fWindExtraZ = 0.0f;
            cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] = cVertex.m_aucColor[3] = 0;
            CSkinVertexExtra& cExtra = pExtras[uiVertex];
            cExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
            cExtra.m_vecVelocity = cSample.m_vGrowth;
            // The box only grows here; it is not reset for a new part.
            m_cBox.ExpandAround(cVertex.m_vecPosition);
        }
    }

    // The forks' meeting point lies beyond the last main sample, along the fork direction, by the
    // length scalar times the bifurcation distance. It is not updated when the method leaves
    // early.
    if (bForked && ePart == PART_MAIN && !vSamples.empty())
    {
        sLod.m_vecForkPoint =
            vSamples.back().m_vPosition +
            sLod.m_vecForkDirection * (sLod.m_fForkLengthScalar * RecordFloat(REC_BIFURCATION_DISTANCE));
    }
}

// Rebuilds the part's lobes from scratch. The list is cleared before the count is tested, so zero
// or fewer flares leaves it empty and the rings stay round.
void CSpineNode::ComputeFlareEntries(SLod& sLod, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    std::vector<CFlare>& vFlares = pGeometry->m_vFlares;
    vFlares.clear();
    const int n = RecordInt(REC_FLARES_NUMBER);
    if (n <= 0)
    {
        return;
    }
    CFlare::SLobeSettings sSettings = CFlare::NodeLobeSettings(*this, n);
    // These calls replace whatever the node settings held for value and variance; without a
    // generator they become 0.
    CurveValues(m_pGenerator, REC_FLARES_LENGTH, sSettings.m_fLengthValue, sSettings.m_fLengthVariance);
    CurveValues(m_pGenerator, REC_FLARES_WIDTH, sSettings.m_fWidthValue, sSettings.m_fWidthVariance);
    CurveValues(m_pGenerator, REC_FLARES_HEIGHT, sSettings.m_fHeightValue, sSettings.m_fHeightVariance);
    CFlare::MakeLobes(sSettings, vFlares);
}

// Removes samples whose direction differs too little from the sample kept before them. The first
// and last sample of a part stay in any case. The skin block keeps its size: a removed ring's
// vertices are reset to default values, so the start indices of the remaining rings remain valid.
void CSpineNode::ApplyAdaptiveAngleToSpines(SLod& sLod, float fLod)
{
    // The stronger of the two settings wins, in degrees: an optimization of 0.4 gives 6, a
    // level-of-detail one of 0.5 at profile 1 gives 7.5, so 7.5 applies.
    const float fThreshold =
        std::max(15.0f * RecordFloat(REC_SEGMENTS_OPTIMIZATION),
                 15.0f * RecordFloat(REC_LOD_OPTIMIZATION) * RecordProfile(REC_LOD_OPTIMIZATION, fLod));
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        std::vector<CSpineVertex>& vSamples = pGeometry->m_vSamples;
        CSkin* pSkin = pGeometry->m_pBranchSkin.get();
        std::size_t j = 1;
        while (j + 1 < vSamples.size())
        {
            // Samples that something else relies on are kept: the ends of the frond range, the
            // second ring of a fork, which shares the main part's count, and the samples of the
            // weld.
            const bool bFrondEnd =
                j == pGeometry->m_uiFirstFrondSample || j == pGeometry->m_uiLastFrondSample;
            const bool bForkStart = nPart != PART_MAIN && j == 1;
            const bool bWeld =
                nPart == PART_MAIN && m_bWelded &&
                static_cast<std::int64_t>(j) < static_cast<std::int64_t>(sLod.m_nWeldSampleCount);
            if (bFrondEnd || bForkStart || bWeld)
            {
                ++j;
                continue;
            }
            const float fBend = vSamples[j - 1].m_mFrame.Column(2).AngleTo(vSamples[j].m_mFrame.Column(2));
            // The comparison is strict, so a threshold of 0 removes nothing, not even on a
            // straight spine; a NaN bend keeps the sample too.
            if (!(fBend < RecordProfile(REC_SEGMENTS_OPTIMIZATION, vSamples[j].m_fPercent) * fThreshold))
            {
                ++j;
                continue;
            }
            // The frond indices move down with the samples behind the gap. 0xFFFFFFFF marks an
            // index that is not set and must not be decremented into one that looks real.
            if (pGeometry->m_uiFirstFrondSample != 0xFFFFFFFFu && pGeometry->m_uiFirstFrondSample > j)
            {
                --pGeometry->m_uiFirstFrondSample;
            }
            if (pGeometry->m_uiLastFrondSample != 0xFFFFFFFFu && pGeometry->m_uiLastFrondSample > j)
            {
                --pGeometry->m_uiLastFrondSample;
            }
            if (pSkin != nullptr)
            {
                const CSpineVertex& cGone = vSamples[j];
                for (std::int32_t k = 0; k < cGone.m_nBranchVertexCount; ++k)
                {
                    const std::uint64_t ullVertex = static_cast<std::uint64_t>(cGone.m_nBranchVertexStart) +
                                                    static_cast<std::uint64_t>(k);
                    if (cGone.m_nBranchVertexStart >= 0 && ullVertex < pSkin->GetNumVertices())
                    {
                        CSkinVertex::SetDefaultValues(&pSkin->GetVertices()[ullVertex]);
                    }
                }
            }
            // j stays put, so the next sample is measured against the same kept neighbour and slow
            // bends add up. With 2 degrees per sample and a limit of 5, the samples at 2 and 4
            // degrees go and the one at 6 stays.
            vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

// Decides for the main part and both forks whether and where they break, as a fraction of the
// part's length. anCollision holds a sample index per part, or -1 for none. A collision on the
// main part takes precedence, then comes the seeded or edited break, and fork collisions are
// merged in last. A break of the main part removes the fork.
void CSpineNode::BreakSpine(const int anCollision[3], float fDrawLeft, float fDrawRight)
{
    for (SBreak& sBreak : m_asBreaks)
    {
        sBreak = SBreak();
    }
    const auto SampleCount = [this](int nPart) -> int
    {
        const std::vector<CSpineVertex>* pSpine = m_apFrameSpines[static_cast<std::size_t>(nPart)].get();
        return pSpine != nullptr ? static_cast<int>(pSpine->size()) : 0;
    };
    // The percent of a sample; a spine of one sample (or none) has all its samples at 0.
    const auto SamplePercent = [&SampleCount](int nPart, int nSample)
    {
        // Fractions count spans, not samples: sample 4 of 11 is at 0.4.
        const int nSpans = SampleCount(nPart) - 1;
        return nSpans > 0 ? static_cast<float>(nSample) / static_cast<float>(nSpans) : 0.0f;
    };

    // A hit exactly on the fork sample drops the fork, which lets the next test treat it as an
    // ordinary main break. A hit beyond that sample does not break the main part while the fork
    // exists.
    if (anCollision[PART_MAIN] != -1 && anCollision[PART_MAIN] == m_nBifurcationSample)
    {
        SetBifurcated(false);
    }
    if (anCollision[PART_MAIN] != -1 && (!IsBifurcated() || anCollision[PART_MAIN] < m_nBifurcationSample))
    {
        m_asBreaks[PART_MAIN].m_bBroken = true;
        m_asBreaks[PART_MAIN].m_fPercent = SamplePercent(PART_MAIN, anCollision[PART_MAIN]);
        SetBifurcated(false);
        return;
    }

    CRandom cRandom(static_cast<unsigned int>(RecordSeed(REC_SPINE_BREAK_SEED)));
    // An edit of 1 forces the break, 0 leaves it to the chance, and another value prevents it. The
    // random source starts from the stored seed each time, so the same settings give the same
    // outcome.
    const int nBrokenEdit = m_acOffsetProperties[REC_SPINE_BROKEN].GetRawPropertyValueAsInt(m_vEdits);
    bool bBreaks = nBrokenEdit == 1;
    if (nBrokenEdit == 0)
    {
        bBreaks = cRandom.GetNext() < RecordFloat(REC_SPINE_BREAK_CHANCE);
    }
    float p = RecordFloat(REC_SPINE_BREAK_SPOT);
    if (bBreaks && m_fRadiusLimit > 0.0f && m_fComputedLength > 0.0f)
    {
        // Pushes the break out to the radius limit: a limit of 2 on a length of 10 allows no spot
        // below 0.2.
        p = std::max(p, m_fRadiusLimit / m_fComputedLength);
    }
    if (bBreaks && p > 0.0f)
    {
        const int nMainSpans = std::max(SampleCount(PART_MAIN) - 1, 0);
        // With 20 spans and a fork at sample 8, a spot of 0.3 falls on sample 6 and breaks the
        // main part; 0.5 falls on 10 and passes the break on to the forks.
        if (!IsBifurcated() || static_cast<int>(static_cast<float>(nMainSpans) * p) < m_nBifurcationSample)
        {
            m_asBreaks[PART_MAIN].m_bBroken = true;
            m_asBreaks[PART_MAIN].m_fPercent = p;
            SetBifurcated(false);
            return;
        }
        bool bLeft = false;
        bool bRight = false;
        switch (RecordEnumeration(REC_BIFURCATION_BREAK_STYLE))
        {
            case FORK_BREAK_LEFT:
                bLeft = true;
                break;
            case FORK_BREAK_RIGHT:
                bRight = true;
                break;
            case FORK_BREAK_BOTH:
                bLeft = true;
                bRight = true;
                break;
            case FORK_BREAK_NEITHER:
                break;
            default:
                // At least one fork breaks here: draws of 0.3 and 0.7 break the left alone, 0.3
                // and 0.2 both, and a left draw of 0.8 the right alone.
                bLeft = fDrawLeft < 0.5f;
                bRight = !(fDrawRight >= 0.5f && bLeft);
                break;
        }
        const auto BreakFork = [this, p](EParts ePart, int nSpotRecord)
        {
            // The fork's own spot shifts the common one; a sum of 0 or less leaves the fork
            // untouched. A sum of 0.6 + 0.5 is clamped to 1, which is the fork's full length and
            // so does not count as broken.
            const float x = p + RecordFloat(nSpotRecord);
            if (x > 0.0f)
            {
                SBreak& sBreak = m_asBreaks[static_cast<std::size_t>(ePart)];
                sBreak.m_fPercent = std::min(std::max(x, m_fMinForkBreakPercent), 1.0f);
                sBreak.m_bBroken = sBreak.m_fPercent < 1.0f;
            }
        };
        if (bLeft)
        {
            BreakFork(PART_LEFT, REC_BIFURCATION_LEFT_BREAK_SPOT);
        }
        if (bRight)
        {
            BreakFork(PART_RIGHT, REC_BIFURCATION_RIGHT_BREAK_SPOT);
        }
    }

    if (IsBifurcated() && !m_asBreaks[PART_MAIN].m_bBroken)
    {
        for (EParts ePart : {PART_LEFT, PART_RIGHT})
        {
            const int nSample = anCollision[ePart];
            if (nSample == -1)
            {
                continue;
            }
            SBreak& sBreak = m_asBreaks[static_cast<std::size_t>(ePart)];
            const float fPercent = SamplePercent(ePart, nSample);
            // -1 means that no spot has been set yet. Otherwise the one nearer the fork's start
            // wins: a break at 0.7 and a collision at 0.4 give 0.4.
            sBreak.m_fPercent = sBreak.m_fPercent != -1.0f ? std::min(sBreak.m_fPercent, fPercent) : fPercent;
            sBreak.m_bBroken = true;
        }
    }
}
