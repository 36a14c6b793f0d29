// Free-hand bends and twists: the bend tool's gestures recorded on the node, and their replay on every
// computed spine.
//
// A bend is stored in a frame taken from the spine at its pivot; each replay takes that frame again from
// the spine as it stands, so that a bend follows the branch when the branch itself changes. Records
// replay oldest first, up to the current bend index; records past it are undone steps.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNodeRecords.h"

#include "geometry/SBranchWindData.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

using dvkind::Normalized;

namespace
{
// The share of a bend or twist at step j of a ramp of nSpan steps.
float RampShare(int j, int nSpan, float fCurvature)
{
    // The exponent is 1 for a curvature of 0, which gives an even ramp, and 10 for a curvature of
    // 1, which leaves a share of about 0.001 half-way and gathers the bend near the grab. Steps
    // past nSpan give more than 1, so a caller going beyond the ramp has to cap the result.
    return std::pow(static_cast<float>(j) / static_cast<float>(nSpan), 9.0f * fCurvature + 1.0f);
}

void AddBendUndo(CNode& cNode)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(&cNode, "Bend", false);
    }
}

void DropUndoneBends(CNode::SFreeHandData& sData)
{
    // A negative index counts as 0 and empties the list. With 5 records and an index of 3, records
    // 3 and 4 go, so a new gesture never lands behind steps undone before it.
    const std::size_t nKeep = static_cast<std::size_t>(std::max(0, sData.m_nCurrentBendIndex));
    if (sData.m_vBends.size() > nKeep)
    {
        sData.m_vBends.resize(nKeep);
    }
}
} // namespace

OrlMatrix3 CBranchNode::BendFrame(const OrlVec3& vecDirection, const OrlVec3& vecRollX)
{
    // Turns z onto the direction first, then rolls about that direction to bring x toward
    // vecRollX; the roll needs z in place, as it turns about the new axis.
    OrlMatrix3 F(true);
    OrientMatrixToVector(vecDirection, OrlVec3::kUnitZ, F);
    const OrlVec3 vecAxis = Normalized(vecDirection);
    if (vecAxis.LengthSquared() > 0.0f)
    {
        OrientMatrixToVectorAroundAxis(vecRollX, F * OrlVec3::kUnitX, vecAxis, F);
    }
    return F;
}

int CBranchNode::BendSample(float fPercent, std::size_t nCount)
{
    if (nCount == 0 || !std::isfinite(fPercent))
    {
        return 0;
    }
    // Adding 0.5 before the cut to an integer rounds to the nearest sample: 0.26 of 11 samples
    // gives 3.1 and so sample 3. The result can also be -1 or nCount (a percent of 2 gives 11
    // here), so callers must check it before indexing.
    const double dAt = static_cast<double>(fPercent) * static_cast<double>(nCount - 1) + 0.5;
    // Percents beyond the spine land past its last sample, never on an undefined integer.
    return static_cast<int>(std::clamp(dAt, -1.0, static_cast<double>(nCount)));
}

void CBranchNode::FreeHandBend(float fPivot, float fGrab, const OrlVec3& vecGrabAtBend,
                               const OrlVec3& vecBendPos, bool bNew, float fCurvature, bool bShift)
{
    if (!bNew && m_pFreeHandData != nullptr && !m_pFreeHandData->m_vBends.empty())
    {
        SFreeHandData& sData = *m_pFreeHandData;
        const SFreeHandBend& sLast = sData.m_vBends.back();
        // The values are compared exactly: a drag continues its record when the caller repeats the
        // settings and grab point it began with and the branch start has not moved. vecBendPos is
        // the one argument free to change.
        if (sLast.m_fPivot == fPivot && sLast.m_fGrab == fGrab && sLast.m_fCurvature == fCurvature &&
            sLast.m_vecGrabAtBend == vecGrabAtBend && sLast.m_bShift == bShift &&
            sLast.m_vecStartPos == m_vecStartPosition)
        {
            DropUndoneBends(sData);
            sData.m_nCurrentBendIndex = static_cast<int>(sData.m_vBends.size());
            if (!sData.m_vBends.empty())
            {
                sData.m_vBends.back().m_vecBendPos = vecBendPos;
            }
            MarkFrameAsDirty();
            return;
        }
    }

    AddBendUndo(*this);
    if (m_pFreeHandData == nullptr)
    {
        m_pFreeHandData = std::make_unique<SFreeHandData>();
    }
    SFreeHandData& sData = *m_pFreeHandData;
    DropUndoneBends(sData);
    const std::size_t N = m_vSpine.size();
    const int p = BendSample(fPivot, N);
    // The pivot needs a sample after it, since the direction there is taken from k to k + 1; with
    // 11 samples, pivots 0 to 9 pass.
    if (N < 2 || p < 0 || p >= static_cast<int>(N) - 1)
    {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(p);

    SFreeHandBend sBend;
    sBend.m_fPivot = fPivot;
    sBend.m_fGrab = fGrab;
    sBend.m_matStartWhenApplied = m_matStartOrientation;
    sBend.m_matInverseWhenApplied = m_matStartOrientation;
    sBend.m_matInverseWhenApplied.Invert();
    sBend.m_vecStartPos = m_vecStartPosition;
    sBend.m_vecGrabAtBend = vecGrabAtBend;
    sBend.m_fCurvature = fCurvature;
    sBend.m_fTwist = 0.0f;
    sBend.m_bTwist = false;
    sBend.m_bShift = bShift;
    sBend.m_vecPivotPosWhenApplied = m_vSpine[k].m_vPosition;
    const OrlVec3 d = Normalized(m_vSpine[k + 1].m_vPosition - m_vSpine[k].m_vPosition);
    // Rolled against the start orientation's x, as FreeHandBendSpine does for its own pivot frame.
    // While the pivot direction and start orientation are unchanged the two frames agree, and the
    // drag is applied unturned.
    sBend.m_matPivotWhenApplied = BendFrame(d, m_matStartOrientation * OrlVec3::kUnitX);
    sBend.m_matPivotInverseWhenApplied = sBend.m_matPivotWhenApplied;
    sBend.m_matPivotInverseWhenApplied.Invert();
    sBend.m_vecBendPos = vecBendPos;
    sData.m_vBends.push_back(sBend);
    sData.m_nCurrentBendIndex = static_cast<int>(sData.m_vBends.size());
    MarkFrameAsDirty();
}

void CBranchNode::FreeHandTwist(float fPivot, float fGrab, float fTwist, bool bNew, float fCurvature)
{
    bool bContinue = false;
    if (!bNew && m_pFreeHandData != nullptr && !m_pFreeHandData->m_vBends.empty())
    {
        const SFreeHandBend& sLast = m_pFreeHandData->m_vBends.back();
        bContinue = sLast.m_fPivot == fPivot && sLast.m_fGrab == fGrab && sLast.m_fCurvature == fCurvature;
    }
    if (bContinue)
    {
        DropUndoneBends(*m_pFreeHandData);
    }
    else
    {
        AddBendUndo(*this);
        if (m_pFreeHandData == nullptr)
        {
            m_pFreeHandData = std::make_unique<SFreeHandData>();
        }
        DropUndoneBends(*m_pFreeHandData);
        const std::size_t N = m_vSpine.size();
        const int p = BendSample(fPivot, N);
        if (N < 2 || p < 0 || p >= static_cast<int>(N) - 1)
        {
            return;
        }
        // The position and matrix members stay as constructed: besides the twist flag, the replay
        // of a twist reads just the pivot, grab, curvature and angle.
        SFreeHandBend sBend;
        sBend.m_fPivot = fPivot;
        sBend.m_fGrab = fGrab;
        sBend.m_fCurvature = fCurvature;
        sBend.m_bTwist = true;
        sBend.m_bShift = false;
        m_pFreeHandData->m_vBends.push_back(sBend);
    }
    SFreeHandData& sData = *m_pFreeHandData;
    sData.m_nCurrentBendIndex = static_cast<int>(sData.m_vBends.size());
    if (!sData.m_vBends.empty())
    {
        // fTwist is the whole angle of the gesture, not an increment, because each call overwrites
        // the last one.
        sData.m_vBends.back().m_fTwist = fTwist;
    }
    MarkFrameAsDirty();
}

void CBranchNode::FreeHandBendSpine()
{
    if (m_pFreeHandData == nullptr || m_pFreeHandData->m_vBends.empty() || m_vSpine.size() < 2)
    {
        return;
    }
    // Filled before the exit on the record count, so that GetBifurcationSpots has the unbent
    // course even when the index has gone back to 0.
    SampleSpineOnly(m_vUnbentSpine, nullptr, 0.0f);
    if (!m_bValidPosition.load())
    {
        return;
    }
    const SFreeHandData& sData = *m_pFreeHandData;
    const int K = std::min(static_cast<int>(sData.m_vBends.size()), sData.m_nCurrentBendIndex);
    if (K < 1)
    {
        return;
    }
    const int N = static_cast<int>(m_vSpine.size());
    const auto Pos = [this](int i) -> OrlVec3& { return m_vSpine[static_cast<std::size_t>(i)].m_vPosition; };
    const OrlVec3 vecStartX = m_matStartOrientation * OrlVec3::kUnitX;
    bool bStretch = false;
    std::vector<float> vLengths(static_cast<std::size_t>(N), 0.0f);
    std::vector<OrlVec3> vDirections(static_cast<std::size_t>(N), OrlVec3(0.0f, 0.0f, 0.0f));

    for (int r = 0; r < K; ++r)
    {
        const SFreeHandBend& sBend = sData.m_vBends[static_cast<std::size_t>(r)];
        const int s = BendSample(sBend.m_fPivot, static_cast<std::size_t>(N));
        int e = BendSample(sBend.m_fGrab, static_cast<std::size_t>(N));
        if (e == s)
        {
            // Pivot and grab can round to one sample, as 0.50 and 0.52 do on 11 samples; a ramp of
            // one step keeps nSpan from being 0 in RampShare.
            e = s + 1;
        }
        e = std::min(e, N - 1);
        // A pivot on the last sample or a grab below the pivot leaves no span; just this record is
        // passed over.
        if (s < 0 || !(s < e))
        {
            continue;
        }
        const int nSpan = e - s;

        if (sBend.m_bTwist)
        {
            for (int k = s; k < N; ++k)
            {
                // Past the grab the cap holds the full angle to the tip: a twist of 40 over 4
                // steps with curvature 0 gives 0, 10, 20, 30, 40 and then 40 again. Positions
                // stay; the frames turn.
                const float fShare = std::min(1.0f, RampShare(k - s, nSpan, sBend.m_fCurvature));
                m_vSpine[static_cast<std::size_t>(k)].m_mFrame.RotateZ(fShare * sBend.m_fTwist);
            }
            continue;
        }

        // The drag, carried from the pivot frame of the recording into the pivot frame of this spine.
        const OrlMatrix3 F = BendFrame(Normalized(Pos(s + 1) - Pos(s)), vecStartX);
        const OrlMatrix3 M = F * sBend.m_matPivotInverseWhenApplied;
        const OrlVec3 v = M * (sBend.m_vecBendPos - sBend.m_vecGrabAtBend);

        // End point and end direction are kept from before the move, since positions are
        // overwritten in place and the rest of the branch is turned relative to them.
        const OrlVec3 E0 = Pos(e);
        const OrlVec3 D0 = Normalized(Pos(e) - Pos(e - 1));
        vLengths[static_cast<std::size_t>(s)] = s > 0 ? (Pos(s) - Pos(s - 1)).Length() : 0.0f;
        for (int j = 1; j <= nSpan; ++j)
        {
            vLengths[static_cast<std::size_t>(s + j)] = (Pos(s + j) - Pos(s + j - 1)).Length();
        }
        for (int j = 0; j <= nSpan; ++j)
        {
            // The share is 0 at the pivot and 1 at the grab, so the pivot stays put. Going upward,
            // the point at j - 1 has already moved when the direction from it is taken.
            Pos(s + j) = Pos(s + j) + v * RampShare(j, nSpan, sBend.m_fCurvature);
            vDirections[static_cast<std::size_t>(s + j)] =
                s + j > 0 ? Normalized(Pos(s + j) - Pos(s + j - 1)) : OrlVec3(0.0f, 0.0f, 0.0f);
        }
        if (!sBend.m_bShift)
        {
            // The bent stretch keeps its segment lengths along its new directions.
            for (int j = 1; j <= nSpan; ++j)
            {
                // Each point builds on the one just rebuilt, so the order must be upward. Because
                // the lengths win over the drag, the grab point may end beside the dragged
                // position.
                Pos(s + j) = Pos(s + j - 1) + vDirections[static_cast<std::size_t>(s + j)] *
                                                  vLengths[static_cast<std::size_t>(s + j)];
            }
        }
        else
        {
            bStretch = true;
        }

        // The rest of the branch turns rigidly with the end of the bend and follows its end point.
        const OrlVec3 D1 = Normalized(Pos(e) - Pos(e - 1));
        OrlMatrix3 R(true);
        OrientMatrixToVector(D1, D0, R);
        for (int k = e + 1; k < N; ++k)
        {
            Pos(k) = R * (Pos(k) - E0) + Pos(e);
        }

        // Frames: parallel transport of the roll from the pivot on.
        for (int k = s + 1; k < N; ++k)
        {
            const OrlVec3 d = Normalized(Pos(k) - Pos(k - 1));
            // The roll comes from the frame before, which this loop may just have replaced, so it
            // too must run upward; the pivot's own frame is kept.
            m_vSpine[static_cast<std::size_t>(k)].m_mFrame =
                BendFrame(d, m_vSpine[static_cast<std::size_t>(k - 1)].m_mFrame * OrlVec3::kUnitX);
        }
        m_vSpine[static_cast<std::size_t>(N - 1)].m_mFrame =
            m_vSpine[static_cast<std::size_t>(N - 2)].m_mFrame;

        if (bStretch)
        {
            const std::vector<CSpineVertex> vCopy = m_vSpine;
            // The copy gives ResampleSpine a source apart from the spine it writes. The length is
            // taken anew because a shifted bend does not keep its segment lengths.
            m_fSpineLength =
                ResampleSpine(vCopy, m_vSpine, m_fSpineLength, SBranchWindData::GetDefaultMode());
        }
    }
}
