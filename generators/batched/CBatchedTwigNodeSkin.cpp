// The twig materials and the skin pass: every placed twig anchored on its parent, its spine drooping under
// gravity sample by sample, and a closed ring of vertices at every sample, chunk by chunk on the workers.
#include "generators/batched/CBatchedTwigNode.h"

#include "generators/batched/BatchPasses.h"
#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr EMessage c_eTooManyVertices = static_cast<EMessage>(110);
// Columns of a "Materials:Twig" group: the material first, its weight curve second.
constexpr unsigned int c_uiMaterialColumn = 0;
constexpr unsigned int c_uiWeightColumn = 1;
constexpr float c_fPi = 3.14159265358979f;

// A twig vertex before its place and frame: positions and binormals of weight 1, normals of weight 0, no
// texture or wind extras, level-of-detail weight 1, the default wind record of eMode, anchor 0, pick index
// 0, opaque white.
CSkinVertex TwigVertexTemplate(Dravolith::EWindMode eMode)
{
    CSkinVertex cVertex;
    cVertex.m_fPositionW = 1.0f;
    cVertex.m_fNormalW = 0.0f;
    cVertex.m_fBinormalW = 1.0f;
    cVertex.m_fU = cVertex.m_fV = 0.0f;
    cVertex.m_fWindExtraX = cVertex.m_fWindExtraY = cVertex.m_fWindExtraZ = 0.0f;
    cVertex.m_fLodValue = 1.0f;
    cVertex.m_sWindData = SBranchWindData(eMode);
    cVertex.m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
    cVertex.m_uiPickIndex = 0;
    std::fill(std::begin(cVertex.m_aucColor), std::end(cVertex.m_aucColor), std::uint8_t{255});
    return cVertex;
}

// Tests the drawn values and the start point; one NaN or infinity is enough for false. BuildSkins
// asks before a twig is built, so such a value reaches no vertex or bounds.
bool AllFinite(const CBatchedTwigNode::SDNA& sDna)
{
    const float afValues[] = {sDna.m_fLength,  sDna.m_fLengthPercent, sDna.m_fStartAngle,   sDna.m_fGravity,
                              sDna.m_fRadius,  sDna.m_fRadiusPercent, sDna.m_fParentRadius, sDna.m_vStart.x,
                              sDna.m_vStart.y, sDna.m_vStart.z};
    return std::all_of(std::begin(afValues), std::end(afValues), [](float f) { return std::isfinite(f); });
}
} // namespace

// Makes one entry for every material that a group expands to, so one row whose asset group has two
// entries gives two materials sharing one weight curve. The index in m_vMaterials is what a
// location's batch index and a chunk's draw calls refer to. Without generator, property, model or
// assets the list is left empty.
void CBatchedTwigNode::SetupMaterials()
{
    m_vMaterials.clear();
    CNodeModelHost* pModel = GetModelHost();
    auto* pGroups = m_pGenerator != nullptr
                        ? dynamic_cast<OrlMultiProperty*>(GetHost()->GetDerivedProperty(REC_MATERIALS))
                        : nullptr;
    if (pGroups == nullptr || pModel == nullptr || pModel->GetAssets() == nullptr)
    {
        return;
    }
    CAssets& cAssets = *pModel->GetAssets();
    for (unsigned int uiGroup = 0; uiGroup < pGroups->GetNumGroups(); ++uiGroup)
    {
        OrlProperty* pMaterial = pGroups->GetProperty(uiGroup, c_uiMaterialColumn);
        auto* pWeight = dynamic_cast<CSplineProperty*>(pGroups->GetProperty(uiGroup, c_uiWeightColumn));
        // A row without a material adds nothing, so material indices can run behind the group
        // indices. A missing weight curve does not drop the row: the pointer is stored as null.
        if (pMaterial == nullptr)
        {
            continue;
        }
        std::vector<CAssets::SGroupEntry> vEntries;
        cAssets.ExpandGroup(pMaterial->GetAsInt(), vEntries);
        for (const CAssets::SGroupEntry& sEntry : vEntries)
        {
            SMaterial sMaterial;
            sMaterial.m_nMaterialId = sEntry.m_nMaterialId;
            sMaterial.m_pWeightProperty = pWeight;
            // Both curves start at the maximum preset, so a material without a usable season curve
            // is not weakened by the season factors in ComputeBatch.
            sMaterial.m_cTypeSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
            sMaterial.m_cMaterialSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
            // A curve of fewer than two control points is passed over and the preset stays.
            if (sEntry.m_pSeasonCurve != nullptr && sEntry.m_pSeasonCurve->GetControlPoints().size() >= 2)
            {
                sMaterial.m_cMaterialSeasonCurve = *sEntry.m_pSeasonCurve;
            }
            sMaterial.m_fGroupWeight = sEntry.m_fWeight;
            // Built once here, so that the workers only read the curves.
            sMaterial.m_cTypeSeasonCurve.Evaluate(1.0f);
            sMaterial.m_cMaterialSeasonCurve.Evaluate(1.0f);
            m_vMaterials.push_back(std::move(sMaterial));
        }
    }
}

// Works in two steps. On the calling thread it numbers the spine slots, adds up the vertices
// wanted and gives up if they pass the limit; then the chunks are built in parallel, each draw
// call sized for its assigned twigs, filled and cut back to what was built. It relies on the
// locations and assigned counts that ComputeBatch has left in the chunks.
void CBatchedTwigNode::BuildSkins()
{
    CNodeModelHost* pModel = GetModelHost();
    // Done before the curves are asked for below and before the workers start evaluating
    // properties.
    TakeCurves();
    if (pModel == nullptr || m_pGenerator == nullptr)
    {
        return;
    }
    CSplineProperty* pRadial = Curve(REC_SEGMENTS_RADIAL);
    // All twigs of a batch share this shape, which is why skins can be sized by multiplication.
    // The record defaults of 10 and 3 give 11 rings of 4 vertices: 44 vertices and 6 * 3 * 10 =
    // 180 indices a twig.
    const STwigShape sShape =
        ShapeFor(RecordInt(REC_SEGMENTS_LENGTH),
                 pRadial != nullptr ? pRadial->m_fValue : static_cast<float>(RecordInt(REC_SEGMENTS_RADIAL)));
    // Scales only the gravity further down; 0 makes every twig straight, whatever its gravity.
    const float fInfluence = std::max(0.0f, RecordFloat(REC_SEGMENTS_INFLUENCE));
    const std::uint64_t uiTwigVertices = sShape.Vertices();
    const std::uint64_t uiTwigIndices = sShape.Indices();

    // Every location has a spine slot; the chunks' locations are numbered one after the other.
    std::uint32_t uiLocations = 0;
    // The vertices the batch asks for, counted so that no product can overflow: past the limit the batch
    // builds nothing.
    bool bTooMany = false;
    std::uint64_t uiWanted = 0;
    for (SChunk& sChunk : m_vChunks)
    {
        // With 5 locations in the first chunk and 3 in the second, the chunks start at 0 and 5,
        // and location 2 of the second has slot 7. Locations without a twig keep their slot too,
        // so the index needs no search.
        sChunk.m_uiFirstBranch = uiLocations;
        uiLocations += static_cast<std::uint32_t>(sChunk.m_vLocations.size());
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            const std::uint64_t uiTwigs = static_cast<std::uint64_t>(std::max(0, pCall->m_nAssignedTwigs));
            if (uiTwigs == 0)
            {
                continue;
            }
            // Divides instead of multiplying, so the test itself cannot overflow. If the limit
            // were 100, 30 twigs would allow 100 / 30 = 3 vertices each, and 4 would be refused,
            // as 120 is past it.
            if (uiTwigVertices > dvbatch::c_uiMaxBatchVertices / uiTwigs)
            {
                bTooMany = true;
                continue;
            }
            uiWanted += uiTwigs * uiTwigVertices;
        }
    }
    bTooMany = bTooMany || uiWanted > dvbatch::c_uiMaxBatchVertices;
    // Sized once before the parallel pass: the workers write to their slots by index, and growing
    // the vector there would move the slots of others. The fresh entries also remove the spines of
    // the previous batch.
    m_vBranches.assign(bTooMany ? 0u : uiLocations, SBranch());
    if (bTooMany)
    {
        ReportNewMessage(c_eTooManyVertices);
        // Empties the draw calls as well, so nothing from an earlier batch is drawn and
        // GetBatchCount answers 0.
        for (SChunk& sChunk : m_vChunks)
        {
            for (auto& pCall : sChunk.m_vDrawCalls)
            {
                pCall->Reset();
                pCall->m_nBuiltTwigs = 0;
                pCall->m_nFailedAnchors = 0;
            }
        }
        return;
    }

    // What every vertex starts from.
    const CSkinVertex cTemplate = TwigVertexTemplate(pModel->GetWindStateMgr().GetMode());

    const int nChunks = static_cast<int>(m_vChunks.size());
    const int nThreads = pModel->GetComputeThreadCount();
    dvbatch::RunChunks(
        nChunks, nThreads,
        [&](int nChunk)
        {
            SChunk& sChunk = m_vChunks[static_cast<std::size_t>(nChunk)];
            // The index i is the material index that the locations carry as m_nBatchIndex.
            for (std::size_t i = 0; i < sChunk.m_vDrawCalls.size(); ++i)
            {
                SDrawCall& sCall = *sChunk.m_vDrawCalls[i];
                CSkin& cSkin = sCall.m_cSkin;
                cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
                cSkin.SetOwnAnchors(true);
                sCall.m_cBounds.MakeEmpty();
                sCall.m_nBuiltTwigs = 0;
                sCall.m_nFailedAnchors = 0;
                // Nothing to build for this material here: the skin is emptied, since the draw
                // call may have held twigs before.
                if (sCall.m_nAssignedTwigs <= 0 || uiTwigVertices == 0 || uiTwigIndices == 0)
                {
                    cSkin.Clear();
                    continue;
                }
                const std::uint64_t uiTwigs = static_cast<std::uint64_t>(sCall.m_nAssignedTwigs);
                // Room for all assigned twigs is made up front, because ComputeBranch writes at
                // given offsets and does not grow the skin.
                cSkin.SetNumVertices(static_cast<unsigned int>(uiTwigs * uiTwigVertices));
                cSkin.SetNumIndices(static_cast<unsigned int>(uiTwigs * uiTwigIndices));
                cSkin.SetNumQuadIndices(0);
                std::uint64_t uiFirstVertex = 0;
                std::uint64_t uiFirstIndex = 0;
                for (std::size_t j = 0; j < sChunk.m_vLocations.size(); ++j)
                {
                    const SLocation& sLocation = sChunk.m_vLocations[j];
                    // Passes over locations of other materials, pruned ones and those without a
                    // parent. The last test keeps writes inside the skin: with room for 2 twigs of
                    // 44 vertices, a further one at 88 would need 132 and is skipped.
                    if (sLocation.m_nBatchIndex != static_cast<int>(i) ||
                        sLocation.HasFlag(SLocation::LOCATION_PRUNED) || sLocation.m_pNode == nullptr ||
                        uiFirstVertex + uiTwigVertices > cSkin.GetNumVertices())
                    {
                        continue;
                    }
                    CNode* pParent = sLocation.m_pNode;
                    const float fPercent = sLocation.m_fRelativeStartPercent;
                    const float fAngle = sLocation.m_fAngleStartPercent;

                    // 1. The anchor on the parent.
                    SDNA sDna;
                    OrlMatrix3 matAttachment(true);
                    float fStart = 0.0f;
                    // Stays negative if the anchor sets no limit, which leads to the parent's own
                    // radial size below.
                    float fRadiusLimit = -1.0f;
                    if (!pParent->ComputeAnchorPoint(
                            sLocation.m_fAbsoluteStartPercent, fAngle, sLocation.m_nAnchorIndex,
                            sDna.m_vStart, sDna.m_mOrientation, matAttachment, fStart, fRadiusLimit, nullptr,
                            static_cast<unsigned int>(j), m_pGenerator, true))
                    {
                        // The offsets do not move for a failed anchor, so the next twig takes its
                        // place in the skin.
                        ++sCall.m_nFailedAnchors;
                        continue;
                    }
                    // The parent's radius at the anchor (the anchor answers a child's radius limit, a share
                    // of it); where the anchor gives none, the parent's own.
                    const float fParentRadius = dvnode::RadiusFromAnchorRadiusLimit(fRadiusLimit);
                    sDna.m_fParentRadius =
                        fParentRadius >= 0.0f ? fParentRadius : std::max(0.0f, pParent->GetRadialSize());

                    // 2. and 3. The twig's values, each drawing from r as far as its variance needs.
                    const long long nSeed =
                        static_cast<long long>((sLocation.m_fAbsoluteStartPercent + fAngle) * 297.0f) +
                        3ll * static_cast<long long>(sLocation.m_uiChildSeed);
                    // The seed comes from the place on the parent and the child seed, so a twig
                    // looks the same on any thread. At 0.5 and angle 0.25 with child seed 10 it is
                    // 222 (222.75 cut off) + 30 = 252.
                    CRandom r(static_cast<unsigned int>(nSeed));
                    // The order of these six evaluations matters: they share r, so moving, adding
                    // or removing one changes the variance of those after it.
                    sDna.m_fLength =
                        EvaluateParentProperty(REC_LENGTH_ABSOLUTE, &r, fPercent, fAngle, pParent);
                    sDna.m_fLengthPercent =
                        EvaluateParentProperty(REC_LENGTH_PERCENT, &r, fPercent, fAngle, pParent);
                    sDna.m_fStartAngle =
                        EvaluateParentProperty(REC_START_ANGLE, &r, fPercent, fAngle, pParent);
                    sDna.m_fGravity =
                        EvaluateParentProperty(REC_GRAVITY, &r, fPercent, fAngle, pParent) * fInfluence;
                    sDna.m_fRadius =
                        EvaluateParentProperty(REC_RADIUS_ABSOLUTE, &r, fPercent, fAngle, pParent);
                    sDna.m_fRadiusPercent =
                        EvaluateParentProperty(REC_RADIUS_PERCENT, &r, fPercent, fAngle, pParent);
                    sDna.m_uiSegments = sShape.m_uiRings;
                    sDna.m_uiRadialSegments = sShape.m_uiRingSize;
                    // A twig of values that are no numbers is left out.
                    if (!AllFinite(sDna))
                    {
                        continue;
                    }

                    // 4. The twig.
                    ComputeBranch(sDna, m_vBranches[sChunk.m_uiFirstBranch + j], pParent,
                                  static_cast<std::uint32_t>(uiFirstVertex),
                                  static_cast<std::uint32_t>(uiFirstIndex), cSkin, &cTemplate);
                    // Moves on only after a twig was built, which keeps the vertices and indices
                    // packed without gaps.
                    uiFirstVertex += uiTwigVertices;
                    uiFirstIndex += uiTwigIndices;
                    ++sCall.m_nBuiltTwigs;
                }
                // The skin holds what was built, not what was assigned.
                cSkin.SetNumVertices(static_cast<unsigned int>(uiFirstVertex));
                // Three assigned twigs of 44 vertices and 180 indices with one failed anchor end
                // at 88 and 360, down from 132 and 540.
                cSkin.SetNumIndices(static_cast<unsigned int>(uiFirstIndex));
                if (uiFirstVertex == 0)
                {
                    cSkin.Clear();
                }
            }
        });
}

// Walks the spine first, storing frame, position and radius of each sample, then lays a ring
// around each sample and joins neighbouring rings with triangles. It touches only the given branch
// and the range of the skin that starts at the two offsets, so twigs can follow one another in one
// skin.
void CBatchedTwigNode::ComputeBranch(const SDNA& sDna, SBranch& sBranch, CNode* pParent,
                                     std::uint32_t uiFirstVertex, std::uint32_t uiFirstIndex, CSkin& cSkin,
                                     const CSkinVertex* pTemplate)
{
    const std::uint32_t R = sDna.m_uiSegments;
    const std::uint32_t v = sDna.m_uiRadialSegments;
    // One ring or one vertex per ring would divide by zero below, at R - 1 or v - 1. The spine is
    // emptied so that no old one remains, and the skin is not written.
    if (R < 2 || v < 2)
    {
        sBranch.m_vSpine.clear();
        return;
    }
    sBranch.m_vSpine.resize(R);
    const float fParentSize = pParent != nullptr ? pParent->GetSize() : 0.0f;
    // Length of one step between samples: 20 absolute plus 0.5 of a parent of size 40 is 40, which
    // 11 rings split into 10 steps of 4.
    const float L = (sDna.m_fLengthPercent * fParentSize + sDna.m_fLength) / static_cast<float>(R - 1);
    // 0 absolute plus 0.75 of a parent radius of 2 gives 1.5; a negative sum becomes 0.
    const float fRadius = std::max(0.0f, sDna.m_fRadius + sDna.m_fRadiusPercent * sDna.m_fParentRadius);

    // The anchor frame turned about its own X axis by the start angle; its Z axis leads the twig.
    OrlMatrix3 M = sDna.m_mOrientation;
    // The start angle is a share of a half turn: 0.5 turns the frame by 90 degrees. D0 is read
    // after this turn, so gravity bends away from the turned direction.
    M.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), 180.0f * sDna.m_fStartAngle);
    const OrlVec3 D0 = M.Column(2);
    OrlVec3 P = sDna.m_vStart;
    for (std::uint32_t i = 0; i < R; ++i)
    {
        // Without gravity the frame stays as it is and the twig is straight.
        if (sDna.m_fGravity != 0.0f)
        {
            // Gravity pulls the direction toward -z, the more the farther along; the turns accumulate.
            OrlVec3 T = D0 - OrlVec3(0.0f, 0.0f, 1.0f) *
                                 (sDna.m_fGravity * (static_cast<float>(i) / static_cast<float>(R - 1)));
            T.Normalize();
            const float a = D0.AngleToRightNormalized(T);
            OrlVec3 vecAxis = D0.Cross(T);
            // A tiny angle, or a direction parallel to the pull, has no usable axis; the frame is
            // kept rather than normalizing a zero vector.
            if (a > 1e-4f && vecAxis.LengthSquared() > 0.0f)
            {
                vecAxis.Normalize();
                // The angle is measured from D0 each time but applied to the frame as already
                // turned. With three rings, gravity 1 and D0 level, the samples turn by 0, about
                // 26.6 and 45 degrees, so the last frame is about 71.6 degrees down.
                M.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, a));
            }
        }
        CSpineVertex& sSample = sBranch.m_vSpine[i];
        sSample.m_mFrame = M;
        sSample.m_vPosition = P;
        sSample.m_fRadius = fRadius;
        // Counted from the twig's own first vertex, not from the start of the skin: ring 2 of 4
        // vertices starts at 8.
        sSample.m_nBranchVertexStart = static_cast<std::int32_t>(i * v);
        sSample.m_nBranchVertexCount = static_cast<std::int32_t>(v);
        // The step follows after the sample is stored, so sample 0 lies on the anchor and the turn
        // at the last sample tilts only its ring.
        P = P + M.Column(2) * L;
    }

    // A ring at every sample; its last vertex repeats the first, the seam of the texture.
    CSkinVertex cDefault;
    // Without a template the wind record is a default one, replacing the mode-dependent record
    // that TwigVertexTemplate fills in.
    if (pTemplate == nullptr)
    {
        cDefault = TwigVertexTemplate(Dravolith::OFF);
        cDefault.m_sWindData = SBranchWindData();
        pTemplate = &cDefault;
    }
    // Kept per thread, so workers do not share them and later twigs can reuse the memory. Every
    // entry is rewritten below, so nothing carries over from a twig of another ring size.
    thread_local std::vector<float> t_vCosines;
    thread_local std::vector<float> t_vSines;
    t_vCosines.resize(v);
    t_vSines.resize(v);
    for (std::uint32_t k = 0; k < v; ++k)
    {
        // Dividing by v - 1 puts the last vertex on the full turn: 4 vertices stand at 0, 120, 240
        // and 360 degrees, three sides and the seam.
        const float fTheta = static_cast<float>(k) / static_cast<float>(v - 1) * 2.0f * c_fPi;
        t_vCosines[k] = std::cos(fTheta);
        t_vSines[k] = std::sin(fTheta);
    }
    // Taken once for the whole twig, so the skin must not be resized until the loops are done.
    CSkinVertex* pVertices = cSkin.GetVertices() + uiFirstVertex;
    CSkinVertexExtra* pExtras = cSkin.GetExtras() != nullptr ? cSkin.GetExtras() + uiFirstVertex : nullptr;
    const CSkinVertexExtra cNoExtra;
    for (std::uint32_t t = 0; t < R; ++t)
    {
        const CSpineVertex& sSample = sBranch.m_vSpine[t];
        const OrlVec3 X = sSample.m_mFrame.Column(0);
        const OrlVec3 Y = sSample.m_mFrame.Column(1);
        const OrlVec3 Z = sSample.m_mFrame.Column(2);
        for (std::uint32_t k = 0; k < v; ++k)
        {
            const OrlVec3 n = X * t_vCosines[k] + Y * t_vSines[k];
            CSkinVertex& sVertex = pVertices[t * v + k];
            // The template goes in first because it overwrites the whole vertex; wind, colour,
            // level-of-detail weight and pick index then stay as it set them.
            sVertex = *pTemplate;
            // With radius 0 the ring falls onto the spine point, while the normals still point
            // outward since n does not depend on the radius.
            sVertex.m_vecPosition = sSample.m_vPosition + n * sSample.m_fRadius;
            sVertex.m_vecNormal = n;
            sVertex.m_vecBinormal = Z;
            OrlVec3 vecTangent = Z.Cross(n);
            vecTangent.Normalize();
            sVertex.m_vecTangent = vecTangent;
            sVertex.m_vecLodPosition = sVertex.m_vecPosition;
            if (pExtras != nullptr)
            {
                // Written for each vertex where the skin has extras, so none keeps values from an
                // earlier build.
                pExtras[t * v + k] = cNoExtra;
            }
        }
    }

    // Two triangles for every quad of the tube.
    unsigned int* pIndices = cSkin.GetIndices() + uiFirstIndex;
    // Stops one short both ways, as the seam vertex already closes the ring. Two rings of 4 give 3
    // quads and 18 indices, the number that STwigShape::Indices reserves.
    for (std::uint32_t t = 0; t + 1 < R; ++t)
    {
        for (std::uint32_t k = 0; k + 1 < v; ++k)
        {
            // Indices count from the start of the skin, hence uiFirstVertex. For a first twig with
            // rings of 4, c is 0 and d is 4, giving the triangles 5, 4, 0 and 5, 0, 1; the order
            // of the corners sets which side faces out.
            const std::uint32_t c = uiFirstVertex + t * v + k;
            const std::uint32_t d = uiFirstVertex + (t + 1) * v + k;
            *pIndices++ = d + 1;
            *pIndices++ = d;
            *pIndices++ = c;
            *pIndices++ = d + 1;
            *pIndices++ = c;
            *pIndices++ = c + 1;
        }
    }
}
