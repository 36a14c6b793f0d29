/*
 * Moves part of the weld parent's surface into the stitch's main skin and derives from its cut
 * edge the loop the child snaps to. ComputeBakeFrame lays the course and handles the first level
 * of detail; ComputeBakeLod repeats the steal for a given level with the same course, anchor and
 * planes, so the frame step has to come first. StealToBlend empties triangles in the parent's own
 * skin, hence the parent is prepared before the frame step steals. A failure at any stage clears
 * m_bValidPosition, which keeps the snap loop empty.
 */
#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/tools/CConversionToolsNode.h"

#include "model/document/CMessageCatalogue.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <map>

// The Bake style's frame-pass steps: the course over the weld parent, the steal of the parent's surface
// around the joint and along the course, and the snap loop on its cut.

namespace
{
constexpr int c_nBakeNeedsMesh = 49;
constexpr int c_nBakeLoopFailed = 74;
// Steps of the course: at most this many samples, each half a contact radius or more.
constexpr int c_nCourseSamples = 100;
} // namespace

void CStitchNode::ComputeBakeFrame(CNode* pWeldParent)
{
    if (pWeldParent == nullptr || !pWeldParent->IsMeshNode())
    {
        m_bValidPosition = false;
        ReportNewMessage(static_cast<EMessage>(c_nBakeNeedsMesh));
        return;
    }
    if (!pWeldParent->CanBeStitched())
    {
        return;
    }
    pWeldParent->PrepareToBeStitched();
    m_vBakeCourse.clear();
    pWeldParent->RayStartEdit();
    float fMeanRadius = 0.0f;
    // The course leaves the anchor against the stitch's axis, down into the parent. With a contact
    // radius of 2 and a blend range of 3, the length passed is 6 and the step 1.
    const bool bFailed = CConversionToolsNode::ComputeCourseByLength(
        pWeldParent, m_vAnchorPoint, m_matStartOrientation * OrlVec3(0.0f, 0.0f, -1.0f),
        m_matStartOrientation * OrlVec3(1.0f, 0.0f, 0.0f),
        RecordFloat(REC_SNAP_BLEND_RANGE) * m_fContactRadius, 0.5f * m_fContactRadius, c_nCourseSamples,
        m_vBakeCourse, 1.0f, fMeanRadius, this, REC_SNAP_BLEND_RANGE);
    CConversionToolsNode::RelaxSamples(m_vBakeCourse, std::max(RecordInt(REC_SNAP_BLEND_RELAX), 0), true);
    if (bFailed)
    {
        m_bValidPosition = false;
    }
    // Loop and falloff are reset before the validity test, so a failed course does not leave the
    // child an old loop to snap to.
    m_sLod0.m_vSnapLoop.clear();
    m_fBakeFalloff = 0.0f;
    if (!m_bValidPosition)
    {
        return;
    }
    StealToBlend(m_sLod0, 0, pWeldParent);
    if (!ComputeLoop(m_sLod0.m_vChildCutPoints, m_sLod0.m_cMainSkin, m_sLod0.m_vChildLoop, m_cTopPlane))
    {
        m_bValidPosition = false;
        ReportNewMessage(static_cast<EMessage>(c_nBakeLoopFailed));
    }
    // The child snaps only to a valid stitch.
    if (m_bValidPosition)
    {
        m_sLod0.m_vSnapLoop = m_sLod0.m_vChildLoop;
    }
    if (!m_sLod0.m_vSnapLoop.empty())
    {
        // The last vertex is dropped from the snap loop alone; m_vChildLoop keeps its full length.
        m_sLod0.m_vSnapLoop.pop_back();
        FinalizeSnapLoop(m_sLod0);
        FixSnapSpine(m_sLod0);
        m_fBakeFalloff = RecordFloat(REC_SNAP_FALLOFF) * m_fContactRadius;
    }
}

// Differs from the frame step in that it reports no loop failure and leaves the snap spine and
// falloff alone, as those are set once for the whole stitch.
void CStitchNode::ComputeBakeLod(SLod& sLod, int nLod, CNode* pWeldParent)
{
    sLod.m_vSnapLoop.clear();
    StealToBlend(sLod, nLod, pWeldParent);
    if (!ComputeLoop(sLod.m_vChildCutPoints, sLod.m_cMainSkin, sLod.m_vChildLoop, m_cTopPlane))
    {
        m_bValidPosition = false;
    }
    if (m_bValidPosition)
    {
        sLod.m_vSnapLoop = sLod.m_vChildLoop;
    }
    if (!sLod.m_vSnapLoop.empty())
    {
        sLod.m_vSnapLoop.pop_back();
        FinalizeSnapLoop(sLod);
    }
}

// Sorts the parent's triangles into kept, deleted and taken, empties the last two groups in the
// parent's skin, and builds the main skin from the taken ones after cutting them at the top plane.
void CStitchNode::StealToBlend(SLod& sLod, int nLod, CNode* pWeldParent)
{
    if (!m_bValidPosition || pWeldParent == nullptr)
    {
        return;
    }
    if (!pWeldParent->CanBeStitched())
    {
        m_bValidPosition = false;
        ReportStealEntry(79);
        return;
    }
    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    pWeldParent->GetStitchSkin(nLod, pFirst, pSecond);
    if (pFirst == nullptr || pSecond == nullptr || m_vBakeCourse.empty())
    {
        m_bValidPosition = false;
        return;
    }
    CSkin& S = *pSecond;
    const Dravolith::EWindMode eMode = WindMode();
    const std::int64_t T = static_cast<std::int64_t>(S.GetNumIndices() / 3);
    const unsigned int uiVertices = S.GetNumVertices();
    std::vector<unsigned int> vIndices;
    vIndices.reserve(1000);
    const float c = RecordFloat(REC_BLEND_CLEARANCE);
    // J is the cone's radius at the top plane and M its growth per unit of height. With clearance
    // 1.5, contact radius 2 and spread 5, J is 3 and M is 0.5, so the limit is 4.5 one unit above
    // the plane and 1.5 one unit below.
    const float J = c * m_fContactRadius;
    const float M = RecordFloat(REC_BLEND_CLEARANCE_SPREAD) / 10.0f;
    std::vector<std::int32_t> vDelete(static_cast<std::size_t>(T) * 3, 0);
    std::vector<std::int32_t> vTake(static_cast<std::size_t>(T) * 3, 0);

    // Classification: each triangle writes only its own flag entries.
    const CSkinVertex* pVertices = S.GetVertices();
    const unsigned int* pIndices = S.GetIndices();
    const OrlVec3 n = m_cTopPlane.Normal();
    const float d = m_cTopPlane.d;
    const OrlVec3 vecTop = m_vTopPoint;
    const CConversionToolsNode::SampleVector& vCourse = m_vBakeCourse;
    // Inside an already parallel region one thread is used, so that threads are not nested.
    const int nThreads = omp_in_parallel() ? 1 : omp_get_max_threads();
#pragma omp parallel for schedule(static) num_threads(nThreads)
    for (std::int64_t t = 0; t < T; ++t)
    {
        const unsigned int* pTri = pIndices + 3 * t;
        if (pTri[0] >= uiVertices || pTri[1] >= uiVertices || pTri[2] >= uiVertices)
        {
            continue;
        }
        bool bNearCourse = false;
        for (int k = 0; k < 3 && !bNearCourse; ++k)
        {
            bNearCourse = CConversionToolsNode::InsideClearance(pVertices[pTri[k]].m_vecPosition, c, vCourse);
        }
        // One corner near the course is enough to take the whole triangle, and this outranks the
        // cone test, so a triangle above the plane may be taken here rather than deleted.
        if (bNearCourse)
        {
            vTake[static_cast<std::size_t>(3 * t)] = 1;
            continue;
        }
        bool bCone = true;
        int nAbove = 0;
        for (int k = 0; k < 3; ++k)
        {
            const OrlVec3& p = pVertices[pTri[k]].m_vecPosition;
            // h is the signed height over the top plane. Removing it from p leaves the distance
            // from the axis, which is compared with the cone's limit at that height.
            const float h = n.Dot(p) + d;
            nAbove += h > 0.0f ? 1 : 0;
            bCone = bCone && (p - n * h - vecTop).Length() < J * (1.0f + M * h);
        }
        // With all corners inside the cone, three above the plane mean deletion and one or two
        // mean the triangle is taken for cutting. A corner exactly on the plane does not count as
        // above.
        if (nAbove == 3 && bCone)
        {
            vDelete[static_cast<std::size_t>(3 * t)] = 1;
        }
        else if (nAbove > 0 && nAbove < 3 && bCone)
        {
            vTake[static_cast<std::size_t>(3 * t)] = 1;
        }
    }

    // Writing starts after the parallel loop has finished, because that loop reads the same
    // indices.
    unsigned int* pWritable = S.GetIndices();
    unsigned int uiRemoved = 0;
    for (std::int64_t t = 0; t < T; ++t)
    {
        if (vDelete[static_cast<std::size_t>(3 * t)] == 1)
        {
            std::fill(pWritable + 3 * t, pWritable + 3 * t + 3, 0u);
            ++uiRemoved;
        }
    }
    std::map<unsigned int, unsigned int> mapIndices;
    for (std::int64_t t = 0; t < T; ++t)
    {
        if (vTake[static_cast<std::size_t>(3 * t)] == 0)
        {
            continue;
        }
        unsigned int* pTri = pWritable + 3 * t;
        // The indices are saved before the triangle is zeroed, as they are still needed for the
        // new skin.
        const unsigned int auiTri[3] = {pTri[0], pTri[1], pTri[2]};
        std::fill(pTri, pTri + 3, 0u);
        ++uiRemoved;
        for (unsigned int uiSource : auiTri)
        {
            // A source vertex gets the next free number the first time it appears and keeps it
            // afterwards: sources 40, 7, 40 become 0, 1, 0. Shared corners thus stay shared.
            const auto it = mapIndices.emplace(uiSource, static_cast<unsigned int>(mapIndices.size())).first;
            vIndices.push_back(it->second);
        }
    }
    RefreshCaster(*pWeldParent, S, uiRemoved);
    std::vector<CSkinVertex> vVertices(mapIndices.size());
    for (const auto& sEntry : mapIndices)
    {
        CSkinVertex cVertex = S.GetVertices()[sEntry.first];
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_fPositionW = 1.0f;
        // The map runs in order of source index, so each vertex is placed by its assigned number
        // and not appended.
        vVertices[sEntry.second] = cVertex;
    }
    std::vector<unsigned int> vCutIndices;
    if (!vIndices.empty())
    {
        SplitPass(m_cTopPlane, vVertices, vIndices, eMode, true, true, &sLod.m_vChildCutPoints, &vCutIndices);
        // Drops neighbouring repeats without sorting, which leaves the cut's order intact.
        vCutIndices.erase(std::unique(vCutIndices.begin(), vCutIndices.end()), vCutIndices.end());
    }
    // Sized after the cut, so vertices the cut added get a record too. The surface values keep the
    // parent's own texture coordinates.
    std::vector<CSkinVertexExtra> vExtras(vVertices.size());
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        CSkinVertexExtra::SetDefaultValues(&vExtras[i]);
        vExtras[i].m_afSurfaceValues[0] = vVertices[i].m_fU;
        vExtras[i].m_afSurfaceValues[1] = vVertices[i].m_fV;
    }
    StitchMeshTools::GenerateSkinFromVectors(sLod.m_cMainSkin, vVertices, vIndices, eMode, &vExtras);
    m_nInheritedMaterialId = InheritFrom(*pWeldParent);
    ApplyVertexEdits(sLod.m_cMainSkin, 0, nLod);

    // The cut points are read back from the finished skin, after the vertex edits, so the loop
    // follows edited positions and not those the cut first produced.
    sLod.m_vChildCutPoints.clear();
    const unsigned int uiMain = sLod.m_cMainSkin.GetNumVertices();
    for (unsigned int uiIndex : vCutIndices)
    {
        if (uiIndex < uiMain)
        {
            sLod.m_vChildCutPoints.push_back(sLod.m_cMainSkin.GetVertices()[uiIndex].m_vecPosition);
        }
    }
}
