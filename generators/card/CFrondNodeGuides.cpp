// The frond's frame pass: the rows taken from the parent's spine between the two boundaries, each turned
// toward the aligning forces, the mesh level and aspect, the variances, and the two ribs of every row
// (and of every mesh section). Every draw comes from streams seeded by the node's records and placement
// seed, never from the thread that computes it.
#include "generators/card/CFrondNode.h"

#include "generators/kind/KindVectors.h"
#include "generators/kind/MeshLevels.h"
#include "generators/kind/SeasonMaterials.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/CAssets.h"
#include "scene/CForceObject.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/OrlConsole.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Catalogue entries of the frame pass.
constexpr int c_nNotOnABranch = 57;
constexpr int c_nParentInvalid = 58;
// Raised in two cases: a parent spine of one sample, and a stretch whose rows all lie at the same
// length.
constexpr int c_nTooFewParentSamples = 59;
constexpr int c_nZeroWidthMesh = 60;
constexpr int c_nNoPositiveY = 61;
constexpr int c_nNoSeasonMaterial = 68;
// How near a parent sample's percent must be to a boundary of the frond to count as on it.
constexpr float c_fBoundaryTolerance = 1e-5f;

// A uniform draw in [-fAmount, fAmount).
float Uniform(CRandom& cRandom, float fAmount)
{
    // With an amount of 0.2, a draw of 0.75 gives 0.1 and a draw of 0 gives -0.2. An amount of
    // zero still uses up one draw, so the later values of the stream do not shift.
    return 2.0f * fAmount * cRandom.GetNext() - fAmount;
}

// A variance pulled toward the end of its range on its own side by fFavor.
float Favor(float fVariance, float fAmount, float fFavor)
{
    // A variance of 0.1 with an amount of 0.4 and a favor of 0.5 becomes 0.25, and -0.1 becomes
    // -0.25. A variance of exactly zero counts as negative and moves toward -fAmount.
    const float fEnd = fVariance > 0.0f ? fAmount : -fAmount;
    return fVariance + (fEnd - fVariance) * fFavor;
}

using dvkind::Normalized;
} // namespace

// --- Spine sampling ------------------------------------------------------------------------------------

void LerpSpineVertices(CSpineVertex& out, const CSpineVertex& a, const CSpineVertex& b, float t,
                       Dravolith::EWindMode eMode)
{
    // Lerp returns a whole vertex, so the four fields that belong to the output rather than to the
    // samples are saved before the assignment and put back after it.
    const std::uint32_t uiColor = out.m_uiColor;
    const std::int32_t nFirstIndex = out.m_nFirstIndex;
    const bool bNoFrond = out.m_bNoFrond;
    const bool bCollided = out.m_bCollided;
    out = CSpineVertex::Lerp(a, b, t, eMode);
    out.m_uiColor = uiColor;
    out.m_nFirstIndex = nFirstIndex;
    out.m_bNoFrond = bNoFrond;
    out.m_bCollided = bCollided;
}

// Finds the samples and the weight that answer a percent, without blending them. The result holds
// indices into vSpine, so it is valid only while that spine keeps its samples.
SSpineTap PlanSpineTap(const std::vector<CSpineVertex>& vSpine, float fPercent)
{
    SSpineTap sTap;
    const std::size_t n = vSpine.size();
    // This also guards the n - 2 index and the search from the second sample below.
    if (n < 2)
    {
        return sTap;
    }
    // The exact ends are copied rather than blended, so LerpSpine takes over the sample's colour
    // and flags as well, which a blend leaves as they were in the output.
    if (fPercent == 0.0f || fPercent == 1.0f)
    {
        sTap.m_eKind = SSpineTap::COPY;
        sTap.m_uiFirst = fPercent == 0.0f ? 0 : n - 1;
        return sTap;
    }
    if (fPercent > 1.0f)
    {
        const CSpineVertex& cLast = vSpine[n - 1];
        // Past the end the last segment is extended by length, with a weight above 1. If the last
        // two lengths are 8 and 10, a percent of 1.1 gives (0.1 * 10 + 2) / 2 = 1.5, half a
        // segment beyond the last sample. A last segment of no length gives 1, the last sample
        // itself.
        const float d = cLast.m_fLength - vSpine[n - 2].m_fLength;
        sTap.m_eKind = SSpineTap::BLEND;
        sTap.m_uiFirst = n - 2;
        sTap.m_fT = d > 0.0f ? ((fPercent - 1.0f) * cLast.m_fLength + d) / d : 1.0f;
        return sTap;
    }
    // Samples are in increasing percent order: the first segment whose end reaches the percent, then on
    // past segments of no length. A spine out of order is searched from its start.
    const auto itEnd = std::lower_bound(vSpine.begin() + 1, vSpine.end(), fPercent,
                                        [](const CSpineVertex& c, float f) { return c.m_fPercent < f; });
    // The search yields the end of a segment, so its start is one back. If no sample reaches the
    // percent, i becomes n - 1, which the bounds check below catches.
    std::size_t i = static_cast<std::size_t>(itEnd - vSpine.begin());
    i = i == 0 ? 0 : i - 1;
    const auto Holds = [&](std::size_t k)
    {
        const float p0 = vSpine[k].m_fPercent;
        const float p1 = vSpine[k + 1].m_fPercent;
        // The strict p0 < p1 keeps the division for the weight away from zero.
        return p0 <= fPercent && fPercent <= p1 && p0 < p1;
    };
    while (i + 1 < n && !Holds(i) && vSpine[i].m_fPercent == vSpine[i + 1].m_fPercent)
    {
        ++i;
    }
    if (i + 1 >= n || !Holds(i))
    {
        // This plain search does not depend on the order of the samples. When it finds no segment
        // either, for example for a percent below the first sample, the tap is returned as it was
        // constructed.
        for (i = 0; i + 1 < n && !Holds(i); ++i)
        {
        }
        if (i + 1 >= n)
        {
            return sTap;
        }
    }
    const float p0 = vSpine[i].m_fPercent;
    sTap.m_eKind = SSpineTap::BLEND;
    sTap.m_uiFirst = i;
    // A percent of 0.3 between samples at 0.2 and 0.6 gives a weight of 0.25.
    sTap.m_fT = (fPercent - p0) / (vSpine[i + 1].m_fPercent - p0);
    return sTap;
}

void LerpSpine(CSpineVertex& out, const std::vector<CSpineVertex>& vSpine, float fPercent,
               Dravolith::EWindMode eMode)
{
    // A tap that is neither a copy nor a blend leaves out untouched, so the caller's earlier
    // contents remain the answer when the spine has no segment for the percent.
    const SSpineTap sTap = PlanSpineTap(vSpine, fPercent);
    if (sTap.m_eKind == SSpineTap::COPY)
    {
        out = vSpine[sTap.m_uiFirst];
    }
    else if (sTap.m_eKind == SSpineTap::BLEND)
    {
        LerpSpineVertices(out, vSpine[sTap.m_uiFirst], vSpine[sTap.m_uiFirst + 1], sTap.m_fT, eMode);
    }
}

// --- Frame pass ----------------------------------------------------------------------------------------

void CFrondNode::DropRows()
{
    // The rows keep their ribs' storage for the next frame pass.
    m_vSpareRows.swap(m_vSuperVertices);
    // After the swap this vector holds the older spare set, which is let go here. Calling this
    // while there are no rows would therefore throw the spare storage away.
    m_vSuperVertices.clear();
}

// Only a failure at level 0 clears the frond; a failure at another level leaves that state alone.
void CFrondNode::ClearLevelZero(int nLod)
{
    if (nLod == 0)
    {
        Clear();
    }
}

void CFrondNode::AppendAlignedRows(const std::vector<CSpineVertex>& s, float fStart, float fEnd,
                                   Dravolith::EWindMode eWindMode)
{
    const std::size_t n = s.size();
    std::vector<CSpineVertex>& vRows = m_vRowSamples;
    vRows.clear();
    vRows.reserve(n);
    const auto Append = [this, &vRows](const CSpineVertex& cSample)
    {
        // The alignment turns the copy in the row list, so the parent's own spine keeps its
        // frames.
        vRows.push_back(cSample);
        AlignRibsToForces(vRows.back().m_mFrame, vRows.back().m_vPosition);
    };
    const auto AppendLerp = [&](std::size_t i, float t)
    {
        // A blended row starts from a fresh vertex, and LerpSpineVertices keeps its output's
        // colour, first index and flags, so these do not come from the parent's samples.
        CSpineVertex cSample;
        LerpSpineVertices(cSample, s[i], s[i + 1], t, eWindMode);
        Append(cSample);
    };
    // A sample a rounding away from a boundary lies on it: the same tree at another scale puts it a few
    // bits to the other side, which gave the frond a row more or less (and a row a rounding from the next).
    const auto P = [&s, fStart, fEnd](std::size_t i)
    {
        // With a start of 0.3, a sample at 0.300004 is read as 0.3. The blend toward it then has a
        // weight of exactly 1, and the sample is not added again as a second row.
        const float fPercent = s[i].m_fPercent;
        return std::fabs(fPercent - fStart) <= c_fBoundaryTolerance ? fStart
               : std::fabs(fPercent - fEnd) <= c_fBoundaryTolerance ? fEnd
                                                                    : fPercent;
    };
    // If no segment holds the start, only the last sample is appended. That single row then fails
    // the two-row test in ComputeGuides.
    std::size_t i = n - 1;
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        if (P(k) <= fStart && fStart <= P(k + 1))
        {
            if (P(k) < P(k + 1))
            {
                const float t = (fStart - P(k)) / (P(k + 1) - P(k));
                AppendLerp(k, t);
                // A weight of 1 means that the row just written is sample k + 1, so copying goes
                // on after it.
                i = t == 1.0f ? k + 2 : k + 1;
            }
            else
            {
                i = k;
            }
            break;
        }
    }
    while (i < n)
    {
        // With an end of 1 the remaining samples are copied as they are, so the last row is the
        // parent's last sample and not a blend.
        if (i == n - 1 || fEnd == 1.0f)
        {
            Append(s[i]);
            ++i;
            continue;
        }
        if (P(i) <= fEnd && fEnd <= P(i + 1))
        {
            // Coincident samples at the end boundary: the row is the first of them.
            const float fSpan = P(i + 1) - P(i);
            const float t = fSpan > 0.0f ? (fEnd - P(i)) / fSpan : 0.0f;
            // At a weight of zero the blended row already stands on sample i, and appending the
            // sample too would give two rows at one place.
            if (t > 0.0f)
            {
                Append(s[i]);
            }
            AppendLerp(i, t);
            break;
        }
        Append(s[i]);
        ++i;
    }
}

// Builds the rows and ribs, and returns false with m_bValidPosition cleared on failure. On success
// it leaves setting that flag to the caller, as ComputeFrame does.
bool CFrondNode::ComputeGuides(CNode* pParent, int nLod)
{
    CNodeModelHost* pModel = GetModelHost();
    CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    const Dravolith::EWindMode eWindMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
    const auto Fail = [this](int nMessage)
    {
        // A message of 0 fails without a report, for causes that have already been told.
        if (nMessage > 0)
        {
            ReportNewMessage(static_cast<EMessage>(nMessage));
        }
        m_bValidPosition.store(false);
        return false;
    };

    // 1. The season's material.
    const dvkind::SSeasonMaterial sSeason = dvkind::SeasonMaterial(*this, REC_MATERIAL_FROND);
    m_nMaterialId = sSeason.m_nMaterial;
    m_nMeshId = sSeason.m_nMesh;
    if (m_nMaterialId == -9)
    {
        // The generator has told why it picked none (message 68, or the season's own).
        return Fail(m_pGenerator != nullptr ? 0 : c_nNoSeasonMaterial);
    }

    // 2. Its cut-out mesh; a mesh without levels is no mesh.
    CRandom cPick(static_cast<unsigned int>(m_nLocationValue) + GetCumulativeSeedId());
    // The seed holds no level, so a frond makes the same draw at each level it is computed for. A
    // draw of 0.5 is handed on as the whole number 500.
    const float fPick = cPick.GetNext();
    const SMeshInfo* pMesh = nullptr;
    if (pAssets != nullptr)
    {
        m_nMeshId = pAssets->GetMaterialAssignedCutout(m_nMaterialId, m_nMeshId,
                                                       static_cast<unsigned int>(1000.0f * fPick));
        if (m_nMeshId < 1)
        {
            m_nMeshId = 0;
        }
        pMesh = m_nMeshId > 0 ? pAssets->GetMesh(static_cast<unsigned int>(m_nMeshId)) : nullptr;
        if (pMesh != nullptr && pMesh->m_vLods.empty())
        {
            // The pointer and the id are cleared together, because ComputeFrame decides by the id
            // alone whether to keep a copy of the parent's spine.
            pMesh = nullptr;
            m_nMeshId = 0;
        }
    }
    else
    {
        m_nMeshId = 0;
    }

    // 3. The parent's spine at this level or the nearest coarser one that has samples.
    if (nLod < 0 || pParent == nullptr)
    {
        return Fail(c_nNotOnABranch);
    }
    std::vector<CSpineVertex>* pSpine = nullptr;
    bool bEmpty = false;
    ParentSpineLevel(pParent, nLod, pSpine, bEmpty);
    if (pSpine == nullptr)
    {
        // A parent that answered with a spine without samples is reported differently from one
        // that gave no spine at all.
        return Fail(bEmpty ? c_nParentInvalid : c_nNotOnABranch);
    }
    const std::vector<CSpineVertex>& s = *pSpine;
    const std::size_t n = s.size();
    // ParentSpineLevel hands back only spines with samples, so n is at least 1 here, and one
    // sample has no stretch to lay a frond on.
    if (n == 1)
    {
        return Fail(c_nTooFewParentSamples);
    }

    // 4. Boundaries.
    float fStart = 0.0f;
    float fEnd = RecordFloat(REC_BOUNDARY_END);
    const float fStartValue = RecordFloat(REC_BOUNDARY_START);
    // A start of zero or less counts as 0, and the end is capped at 1 in both branches. Values of
    // -0.2 and 1.3 give a stretch from 0 to 1.
    if (fStartValue > 0.0f)
    {
        fStart = fStartValue;
        fEnd = std::min(fEnd, 1.0f);
    }
    else if (fEnd >= 1.0f)
    {
        fEnd = 1.0f;
    }
    // The negated comparison also stops a boundary that is not a number. This failure reports no
    // message.
    if (!(fEnd > fStart))
    {
        m_bValidPosition.store(false);
        return false;
    }

    // 5. The rows, first as aligned samples.
    AppendAlignedRows(s, fStart, fEnd, eWindMode);
    std::vector<CSpineVertex>& vRows = m_vRowSamples;

    // 6. A frond needs two rows.
    const std::size_t R = vRows.size();
    if (R < 2)
    {
        DropRows();
        ClearLevelZero(nLod);
        m_vRowSamples.clear();
        m_bValidPosition.store(false);
        return false;
    }
    // The rows take the storage of the last ones given up.
    if (!m_vSuperVertices.empty())
    {
        // DropRows runs only when there are rows to give up; with none, it would discard the spare
        // storage that the next line takes back.
        DropRows();
    }
    m_vSuperVertices.swap(m_vSpareRows);
    // Rows that came with the spare storage survive the resize with their old contents, so a value
    // not written below or by the rib step is left over from an earlier pass.
    m_vSuperVertices.resize(R);
    for (std::size_t j = 0; j < R; ++j)
    {
        // The cast assigns only the CSpineVertex part, which leaves the rest of the row, with its
        // rib storage, in place.
        static_cast<CSpineVertex&>(m_vSuperVertices[j]) = vRows[j];
        m_vSuperVertices[j].m_fParentPercent = 0.0f;
    }

    // 7. The stretch's length along the parent; coincident samples give none to lay a frond along.
    const float fFirst = m_vSuperVertices.front().m_fLength;
    const float L = m_vSuperVertices.back().m_fLength - fFirst;
    // The negated test catches zero, negative and not-a-number lengths, and the second test
    // catches infinity. Step 13 divides by L.
    if (!(L > 0.0f) || !std::isfinite(L))
    {
        DropRows();
        ClearLevelZero(nLod);
        return Fail(c_nTooFewParentSamples);
    }

    // 8. The mesh level and the aspect of the frond.
    const int k = GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH, 0.0f));
    const SMeshInfo::SLod* pLevel = nullptr;
    float fAspect = 1.0f;
    // ChooseMeshIndex answers -2 when the mesh resolution of a topological leaf is zero or less.
    // Such an index, or one outside the levels, leaves pLevel null, so the frond takes the
    // material's aspect ratio and gets no mesh sections.
    if (pMesh == nullptr || k == -2 || k < 0 || static_cast<std::size_t>(k) >= pMesh->m_vLods.size())
    {
        fAspect = pAssets != nullptr ? pAssets->GetMaterialAspectRatio(m_nMaterialId, -10) : 1.0f;
    }
    else
    {
        pLevel = &pMesh->m_vLods[static_cast<std::size_t>(k)];
        const float fHeight = pLevel->m_cExtents.m_vecMax.y;
        if (!(fHeight > 0.0f))
        {
            return Fail(c_nNoPositiveY);
        }
        // The wider side counts for both, which keeps the width centred on the spine. A mesh from
        // -0.3 to 0.5 in x with its top at y = 2 has w = 0.5 and an aspect of 0.5.
        const float w = std::max(pLevel->m_cExtents.m_vecMax.x, std::fabs(pLevel->m_cExtents.m_vecMin.x));
        if (!(w > 0.0f))
        {
            return Fail(c_nZeroWidthMesh);
        }
        fAspect = 2.0f * w / fHeight;
    }

    // 9. Samples per rib, and the node's budget for all of them.
    const int nSegments = std::max(RecordInt(REC_SEGMENTS_ACCURACY), 2);
    const std::size_t uiSections = pLevel != nullptr ? pLevel->m_vLayers.size() : 0;
    // Each row has two ribs, and each mesh section adds two more. With 20 rows, 3 sections and 5
    // samples per rib this is 20 * 2 * 4 * 5 = 800. The product is taken in 64 bits and checked
    // before any rib is computed, so it does not wrap at int's range.
    const std::uint64_t ullSamples = static_cast<std::uint64_t>(R) * 2u *
                                     (1u + static_cast<std::uint64_t>(uiSections)) *
                                     static_cast<std::uint64_t>(nSegments);
    if (ullSamples > c_ullMaxRibSamples)
    {
        OrlError(
            "Frond node '%s' needs %llu rib samples, more than the %llu a node can hold; it is left out.\n",
            GetName().c_str(), static_cast<unsigned long long>(ullSamples),
            static_cast<unsigned long long>(c_ullMaxRibSamples));
        DropRows();
        ClearLevelZero(nLod);
        m_bValidPosition.store(false);
        return false;
    }

    // 10. Left-right variance.
    float fVariance1 = 0.0f;
    float fVariance0 = 0.0f;
    const float fLeftRight = RecordFloat(REC_LEFT_RIGHT_AMOUNT);
    if (fLeftRight != 0.0f)
    {
        CRandom cLeftRight(static_cast<unsigned int>(RecordSeed(REC_LEFT_RIGHT_SEED)) +
                           static_cast<unsigned int>(m_nLocationValue));
        // The order of the two draws is part of the result: exchanging them would change the shape
        // of fronds with the same seed.
        fVariance1 = Uniform(cLeftRight, fLeftRight);
        fVariance0 = Uniform(cLeftRight, fLeftRight);
    }

    // 11. Unification: fronds on the far side of the anchor turn over.
    float fFlipAngle = 0.0f;
    OrlVec3 vecAnchor;
    const int nUnification = RecordEnumeration(REC_UNIFICATION);
    if (nUnification >= ANCHOR_GLOBAL && nUnification <= ANCHOR_SURFACE_Z &&
        ComputeAnchor(static_cast<EAnchorType>(nUnification), vecAnchor, 0.0f, 0.0f, false, false))
    {
        OrlVec3 d = m_vecStartPosition - vecAnchor;
        if (d.LengthSquared() > 0.0f)
        {
            d.Normalize();
        }
        // The first row's across axis decides for the whole frond. An angle of 120 degrees turns
        // it over, while exactly 90 does not.
        if (d.AngleTo(m_vSuperVertices.front().m_mFrame * OrlVec3::kUnitX) > 90.0f)
        {
            fFlipAngle = 180.0f;
        }
    }

    // 12. The sections' variances.
    {
        // The order gravity, fold, curl, roll must match the pointer list and the offsets in
        // DrawSections, which pairs them by index.
        const float afAmounts[4] = {
            RecordFloat(REC_SECTION_GRAVITY_AMOUNT), RecordFloat(REC_SECTION_FOLD_AMOUNT),
            RecordFloat(REC_SECTION_CURL_AMOUNT), RecordFloat(REC_SECTION_ROLL_AMOUNT)};
        const float afOffsets[4] = {
            RecordFloat(REC_SECTION_GRAVITY_OFFSET), RecordFloat(REC_SECTION_FOLD_OFFSET),
            RecordFloat(REC_SECTION_CURL_OFFSET), RecordFloat(REC_SECTION_ROLL_OFFSET)};
        DrawSections(m_vExtraSpines, uiSections,
                     static_cast<unsigned int>(RecordSeed(REC_SECTION_SEED)) +
                         static_cast<unsigned int>(m_nLocationValue),
                     afAmounts, afOffsets, RecordFloat(REC_FAVOR_OUTLIERS));
    }

    // 13. The ribs of every row, with the curves at the rib percents read once for all of them.
    struct SRibCurves
    {
        CFrondNode& m_cNode;
        // Clearing in a destructor covers each way out of the loop below, including the early
        // return on a failed row. The vectors keep their capacity for the next pass.
        ~SRibCurves()
        {
            m_cNode.m_vRibCurl.clear();
            m_cNode.m_vRibGravity.clear();
        }
    } sRibCurves{*this};
    m_vRibCurl.resize(static_cast<std::size_t>(nSegments));
    m_vRibGravity.resize(static_cast<std::size_t>(nSegments));
    for (int i = 0; i < nSegments; ++i)
    {
        // Five samples give the percents 0, 0.25, 0.5, 0.75 and 1. The lower limit of two samples
        // keeps the divisor above zero.
        const float pi = static_cast<float>(i) / static_cast<float>(nSegments - 1);
        m_vRibCurl[static_cast<std::size_t>(i)] = RecordProfile(REC_CURL, pi);
        m_vRibGravity[static_cast<std::size_t>(i)] = RecordProfile(REC_GRAVITY, pi);
    }
    m_fMaxRibExtent = 0.0f;
    const float fWidth = RecordFloat(REC_SCALE_WIDTH);
    for (std::size_t j = 0; j < R; ++j)
    {
        SSuperVertex& cRow = m_vSuperVertices[j];
        // The percent along the parent must be saved before the next line replaces it with the
        // percent along the frond. For a stretch from length 2 to 6, a row at length 3 gets 0.25.
        cRow.m_fParentPercent = cRow.m_fPercent;
        cRow.m_fPercent = (cRow.m_fLength - fFirst) / L;
        // The width curve is read by row number, not by length: the second of five rows reads it
        // at 0.25 however near it lies to the first.
        const float t = static_cast<float>(j) / static_cast<float>(R - 1);
        const float W = fWidth * fAspect * L * RecordProfile(REC_SCALE_WIDTH, t);
        m_fMaxRibExtent = std::max(m_fMaxRibExtent, W);
        // A rib spans half the width, divided by the gaps between its samples. A width of 2 with 5
        // samples gives steps of 0.25.
        const float fSegmentLength = 0.5f * W / static_cast<float>(nSegments - 1);

        // The half turn goes into a copy, so the frame stored in the row is not turned here.
        OrlMatrix3 F = cRow.m_mFrame;
        if (fFlipAngle != 0.0f)
        {
            F.RotateZ(fFlipAngle);
        }
        OrlMatrix3 matFirst = F;
        matFirst.RotateX(90.0f);
        OrlMatrix3 matSecond = F;
        matSecond.RotateX(-90.0f);

        // The frame turned by -90 degrees is passed before the one turned by 90. If a row fails,
        // the rows already filled stay in place until the caller drops them, as ComputeFrame does.
        if (!ComputeRowRibs(cRow, nSegments, matSecond, matFirst, fSegmentLength, t, fVariance0, fVariance1,
                            uiSections))
        {
            m_bValidPosition.store(false);
            return false;
        }
    }
    return true;
}

// Tries nLod first and then each lower number down to 0, and returns the level that answered, or
// -1. A caller that needs one exact level must compare the result, as ComputeFrame does with 0.
int CFrondNode::ParentSpineLevel(CNode* pParent, int nLod, std::vector<CSpineVertex>*& pSpine, bool& bEmpty)
{
    pSpine = nullptr;
    bEmpty = false;
    for (int nLevel = nLod; nLevel >= 0; --nLevel)
    {
        // The answers are reset for each level, so a pointer from the level before cannot pass for
        // this one's.
        std::vector<CSpineVertex>* pAnswer = nullptr;
        CSkin* pSkin = nullptr;
        CSkin* pBlendSkin = nullptr;
        bool bSkinny = false;
        bool bBreak = false;
        pParent->GetSpineInfo(m_nLocationCode, nLevel, pAnswer, pSkin, pBlendSkin, bSkinny, bBreak, true);
        if (pAnswer != nullptr && !pAnswer->empty())
        {
            pSpine = pAnswer;
            return nLevel;
        }
        // One empty spine at any level tried is enough to set this, and a later level without an
        // answer does not clear it.
        bEmpty = bEmpty || pAnswer != nullptr;
    }
    return -1;
}

// Turns a row's frame about the spine direction toward the summed pull of the enabled forces.
// Without an enabled force the frame is left exactly as it was.
void CFrondNode::AlignRibsToForces(OrlMatrix3& matFrame, const OrlVec3& vecPosition)
{
    if (m_vForceOffsetProperties.empty())
    {
        return;
    }
    const float fAmount = RecordFloat(REC_ALIGN_AMOUNT);
    const OrlVec3 vecAcross = matFrame * OrlVec3::kUnitX;
    const OrlVec3 vecAxis = matFrame * OrlVec3::kUnitZ;
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    bool bAny = false;
    for (std::size_t i = 0; i < m_vForceOffsetProperties.size(); ++i)
    {
        const SForceOffsetProperty& sLink = m_vForceOffsetProperties[i];
        float fStrength = 0.0f;
        if (sLink.m_pForce == nullptr || !sLink.IsEnabledForAlign(this, false, fStrength))
        {
            continue;
        }
        const int nSet = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(i) : 0;
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        sLink.m_pForce->Compute(true, 0, fStrength, vecPosition, matFrame, vecPosition, matFrame, vecAxis,
                                vecAxis, vecOut, nSet);
        vecSum = vecSum + vecOut;
        bAny = true;
    }
    if (!bAny)
    {
        return;
    }
    // The length is taken before normalizing because it sets how far the frame turns, while the
    // normalized sum gives only the direction.
    const float fLength = vecSum.Length();
    vecSum.Normalize();
    // An amount of 0.5 and a pull of length 0.8 move the target 0.4 of the way. A pull of length 3
    // is held at 1, and a negative amount gives no turn.
    const float w = std::min(std::max(fAmount * fLength, 0.0f), 1.0f);
    OrlVec3 vecTarget = Normalized(vecAcross + (vecSum - vecAcross) * w);
    // Only the turn about the spine counts.
    vecTarget = Normalized(Normalized(vecAxis.Cross(vecTarget)).Cross(vecAxis));
    const float fAngle = vecAcross.AngleTo(vecTarget);
    // The negated test also leaves the frame alone when the angle is not a number.
    if (!(fAngle > 0.001f))
    {
        return;
    }
    OrlMatrix3 matPlus(true);
    matPlus.Rotate(vecAxis, fAngle);
    OrlMatrix3 matMinus(true);
    matMinus.Rotate(vecAxis, -fAngle);
    // AngleTo does not tell which way to turn, so both directions are tried and the one ending
    // nearer the target is kept; a tie goes to the negative turn.
    const bool bMinus = (matMinus * vecAcross).AngleTo(vecTarget) <= (matPlus * vecAcross).AngleTo(vecTarget);
    // The turn is applied from the left because vecAxis has already been taken through the frame.
    matFrame = (bMinus ? matMinus : matPlus) * matFrame;
}

void CFrondNode::DrawSections(std::vector<SExtraSpine>& vSections, std::size_t uiCount, unsigned int uiSeed,
                              const float afAmounts[4], const float afOffsets[4], float fFavor)
{
    // All sections draw from one stream, four values each in a fixed order. Raising the section
    // count therefore leaves the variances of the earlier sections unchanged.
    vSections.assign(uiCount, SExtraSpine());
    CRandom cSections(uiSeed);
    for (SExtraSpine& sSection : vSections)
    {
        float* afVariances[4] = {&sSection.m_fGravityVariance, &sSection.m_fFoldVariance,
                                 &sSection.m_fCurlVariance, &sSection.m_fRollVariance};
        for (int k = 0; k < 4; ++k)
        {
            *afVariances[k] = Uniform(cSections, afAmounts[k]);
        }
        // Favoring uses no draws, so changing it reshapes the variances without shifting the
        // stream.
        if (fFavor != 0.0f)
        {
            for (int k = 0; k < 4; ++k)
            {
                *afVariances[k] = Favor(*afVariances[k], afAmounts[k], fFavor);
            }
        }
        sSection.m_fGravityOffset = afOffsets[0];
        sSection.m_fFoldOffset = afOffsets[1];
        sSection.m_fCurlOffset = afOffsets[2];
        sSection.m_fRollOffset = afOffsets[3];
    }
}

// --- Mesh level and flip -------------------------------------------------------------------------------

int CFrondNode::GetMeshIndex(const SMeshInfo* pMesh, float fValue)
{
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 1.0f;
    float f = 0.0f;
    // The profile is read through RecordProfile for no mesh or one of three levels. Other meshes
    // read the generator's curve directly, and use 1 if there is no curve.
    if (pMesh == nullptr || pMesh->m_vLods.size() == 3)
    {
        f = RecordProfile(REC_MESH_RESOLUTION, fResolution);
    }
    else
    {
        OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(m_pGenerator, REC_MESH_RESOLUTION);
        f = pCurve != nullptr ? pCurve->Evaluate(fResolution) : 1.0f;
    }
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return ChooseMeshIndex(pMesh, RecordInt(REC_MESH_INDEX), f, bTopologicalLeaf, fValue);
}

// Needs no node state: the caller passes in the resolution factor f and the leaf flag.
int CFrondNode::ChooseMeshIndex(const SMeshInfo* pMesh, int nIndex, float f, bool bTopologicalLeaf,
                                float fValue)
{
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    if (f <= 0.0f && bTopologicalLeaf)
    {
        return -2;
    }
    // Whole parts of values far outside int's range stay at its ends.
    const auto Whole = [](double dValue)
    {
        // The negated comparison lets a value that is not a number in as well, and that becomes 0.
        // Other values lose their fraction, so 2.75 gives 2.
        if (!(dValue > -2147483648.0))
        {
            return dValue != dValue ? 0 : -2147483647 - 1;
        }
        return dValue < 2147483647.0 ? static_cast<int>(dValue) : 2147483647;
    };
    if (pMesh == nullptr || pMesh->m_vLods.size() == 3)
    {
        // With nIndex 0 and f 1, an fValue of 0 gives 2 - 0 = 2, 0.5 gives 2 - 1 = 1 and 1 gives 2
        // - 2 = 0. A larger nIndex shrinks the range, so nIndex 1 with both factors at 1 stops at
        // level 1.
        const int m = std::min(std::max(nIndex, 0), 2);
        const int kRange = 2 - m;
        int i = 2 - Whole(static_cast<double>(f) * kRange * fValue + 0.75);
        return dvkind::ThreeLevelsDown(pMesh, i < 1 ? 0 : (i == 1 ? 1 : 2));
    }
    const int N = static_cast<int>(pMesh->m_vLods.size());
    const double dSteps = static_cast<double>(N - 1);
    // For five levels, a product of f and fValue of 1 adds 0 to nIndex, 0.5 adds 2 and 0 adds 4.
    // The sum is capped at the last level, so nIndex 1 with a product of 0 gives 4, not 5.
    int i =
        Whole(static_cast<double>(nIndex) +
              static_cast<double>(Whole(static_cast<double>(f) * fValue * (0.0 - dSteps) + dSteps + 0.5)));
    return dvkind::DownToVertices(*pMesh, std::min(i, N - 1));
}

bool CFrondNode::IsFlipped()
{
    // On an edited node a raw value of 1 forces the flip and 2 forbids it, while other values go
    // on to the draw. An unedited node reaches the draw only if its record allows flipping.
    if (IsPropertyNodeEdited(REC_MATERIAL_FLIP))
    {
        const int nRaw = m_acOffsetProperties[REC_MATERIAL_FLIP].GetRawPropertyValueAsInt(m_vEdits);
        if (nRaw == 1)
        {
            return true;
        }
        if (nRaw == 2)
        {
            return false;
        }
    }
    else if (!RecordBool(REC_MATERIAL_FLIP))
    {
        return false;
    }
    const CNode* pParent = GetNodeParent();
    // The seed comes from the parent alone, so fronds of one parent that reach this draw get the
    // same answer. Without a parent the seed is 0.
    CRandom cFlip((pParent != nullptr ? pParent->GetCumulativeSeedId() : 0u) * 21u);
    return cFlip.GetNext() < 0.5f;
}

float CFrondNode::LayerWeight(const SMeshInfo::SLod& sLevel, int nLayer, std::size_t uiVertex)
{
    // The sign is tested before the cast, which would turn a negative layer into a huge index. A
    // missing layer, or a vertex beyond the layer's end, weighs 0.
    if (nLayer < 0 || static_cast<std::size_t>(nLayer) >= sLevel.m_vLayers.size())
    {
        return 0.0f;
    }
    const std::vector<float>& vLayer = sLevel.m_vLayers[static_cast<std::size_t>(nLayer)];
    return uiVertex < vLayer.size() ? vLayer[uiVertex] : 0.0f;
}
