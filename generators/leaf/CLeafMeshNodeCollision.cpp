// The leaf's part in the model's leaf-collision pass: the drop it files for its level-0 front skin, its
// collapse when the pass eliminates it, and the accurate kill against geometry forces that the skin pass
// runs. Filing runs on the collision thread, one node at a time; the accurate kill on the worker that
// computes the leaf's skin.

#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/CollisionDrops.h"
#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SCollisionBucket.h"

#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"

#include "framework/CRandom.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The most vertices whose positions the preparation asks for ahead of its work (a quarter of a megabyte of
// vertices).
constexpr unsigned int c_uiPrefetchedVertices = 1024;

// The enabled geometry forces among the node's force links.
std::vector<CForceObject*> GeometryForces(const CNode& cNode)
{
    std::vector<CForceObject*> vForces;
    for (const CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
    {
        if (sLink.m_pForce != nullptr && sLink.IsEnabled(&cNode, false) &&
            sLink.m_pForce->GetForceType() == CForceObject::FORCE_GEOMETRY)
        {
            vForces.push_back(sLink.m_pForce);
        }
    }
    return vForces;
}
} // namespace

void CLeafMeshNode::PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore)
{
    const int nStyle = RecordInt(REC_COLLISION_STYLE);
    if (dvkind::OutOfCollisions(*this, nStyle) || m_sLod0.m_bDead)
    {
        return;
    }
    // The skin is read through its const side: the writable accessors would clear its kept-positions
    // mark, and the next preparation would have to read the whole skin again to restore it.
    CSkin& cSkin = m_sLod0.m_cFrontSkin;
    const CSkin& cRead = cSkin;
    if (cRead.GetVertices() == nullptr)
    {
        return;
    }
    // A skin that kept its box from an earlier filing has not changed since: neither its positions nor
    // its indices are read. Otherwise the lines of a small skin's vertices are asked for at once, from the
    // first position to the last, ahead of the records and of the box that waits for them: the box reads
    // the positions through the indices, and a run of whole lines is one the memory streams (a line per
    // position alone is not).
    OrlBox3 cKeptBox;
    const bool bBoxKept = cRead.GetKeptBox(cKeptBox);
    if (!bBoxKept && cSkin.GetNumVertices() <= c_uiPrefetchedVertices && cSkin.GetNumVertices() > 0)
    {
        const char* pFirst = reinterpret_cast<const char*>(&cRead.GetVertices()[0].m_vecPosition);
        const char* pEnd =
            reinterpret_cast<const char*>(&cRead.GetVertices()[cSkin.GetNumVertices() - 1].m_vecPosition) +
            sizeof(OrlVec4);
        for (const char* pLine = pFirst; pLine < pEnd; pLine += 64)
        {
            __builtin_prefetch(pLine);
        }
    }
    if (bRestore)
    {
        cSkin.RestorePositions();
    }
    SDrop sDrop;
    dvkind::SetDropStyle(sDrop, nStyle);
    sDrop.m_bTakeParent = RecordBool(REC_COLLISION_TAKE_PARENT);
    sDrop.m_bIgnoreParent = RecordBool(REC_COLLISION_IGNORE_PARENT);
    sDrop.m_fSphereThreshold = std::pow(RecordFloat(REC_COLLISION_SPHERE_THRESHOLD), 4.0f);
    sDrop.m_pParent = GetNodeParent();
    sDrop.m_pNode = this;
    // The pass writes through the vertices of node-less drops only; this one is eliminated through the
    // node (CollisionKill), whose skin edit clears the mark. The pass never writes indices.
    sDrop.m_pVertices = const_cast<CSkinVertex*>(cRead.GetVertices());
    sDrop.m_pIndices = const_cast<std::uint32_t*>(cRead.GetIndices());
    sDrop.m_uiNumIndices = cSkin.GetNumIndices();
    sDrop.m_uiNumSkinVertices = cSkin.GetNumVertices();
    sDrop.m_uiNumSkinIndices = cSkin.GetNumIndices();

    CRandom cRandom(CollisionSeed(m_vecStartPosition, m_fAngleStartPercent));
    sDrop.m_fWeight = RecordFloat(REC_COLLISION_WEIGHT) * cRandom.GetNext();

    if (bBoxKept)
    {
        sDrop.m_cBounds = cKeptBox;
    }
    else
    {
        sDrop.m_cBounds = IndexedBounds(cRead.GetVertices(), cSkin.GetNumVertices(), sDrop.m_pIndices, 0,
                                        sDrop.m_uiNumIndices, false);
        // Kept only when the skin holds its restored positions.
        cSkin.KeepBox(sDrop.m_cBounds);
    }
    float fExtent = 0.0f;
    if (sDrop.m_cBounds.IsValid())
    {
        const OrlVec3 vecSize = sDrop.m_cBounds.m_vecMax - sDrop.m_cBounds.m_vecMin;
        fExtent = std::max({vecSize.x, vecSize.y, vecSize.z});
    }
    sDrop.m_fPivotDistance = fExtent * RecordFloat(REC_COLLISION_PIVOT_THRESHOLD);

    OrlVec3 vecKey(0.0f, 0.0f, 0.0f);
    if (CNode* pParent = GetNodeParent())
    {
        if (CNode* pGrandparent = pParent->GetNodeParent())
        {
            vecKey = pGrandparent->GetStartPosition();
        }
    }
    FileDrop(mapBuckets, vecKey, sDrop);
}

void CLeafMeshNode::CollisionKill()
{
    m_sLod0.m_cFrontSkin.ZeroForCollision();
    m_sLod0.m_cBackSkin.ZeroForCollision();
    if (RecordBool(REC_COLLISION_REMOVE_DESCENDANTS))
    {
        CNode::CollisionKill();
    }
}

bool CLeafMeshNode::CanBeKnockedOutByCollision()
{
    const int nStyle = RecordInt(REC_COLLISION_STYLE);
    return nStyle == COLLISION_EVERYTHING || nStyle == COLLISION_IGNORE_SIBLINGS;
}

bool CLeafMeshNode::AccurateKill()
{
    const std::vector<CForceObject*> vForces = GeometryForces(*this);
    const CSkin& cSkin = m_sLod0.m_cFrontSkin;
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    if (vForces.empty() || pIndices == nullptr || pVertices == nullptr || cSkin.GetNumIndices() == 0)
    {
        return false;
    }
    const float R = GetSize() * 1.01f * RecordFloat(REC_GEOMETRY_TOLERANCE);
    const unsigned int uiVertices = cSkin.GetNumVertices();
    struct SSegment
    {
        OrlVec3 m_vecStart;
        OrlVec3 m_vecDirection;
        float m_fLength;
    };
    const auto Segment = [](const OrlVec3& vecFrom, const OrlVec3& vecTo)
    {
        SSegment sSegment{vecFrom, vecTo - vecFrom, (vecTo - vecFrom).Length()};
        if (sSegment.m_fLength > 0.0f)
        {
            sSegment.m_vecDirection = sSegment.m_vecDirection / sSegment.m_fLength;
        }
        return sSegment;
    };
    for (unsigned int i = 0; i + 2 < cSkin.GetNumIndices(); i += 3)
    {
        // A triangle naming a vertex the skin lacks is passed over.
        if (pIndices[i] >= uiVertices || pIndices[i + 1] >= uiVertices || pIndices[i + 2] >= uiVertices)
        {
            continue;
        }
        const OrlVec3& a = pVertices[pIndices[i]].m_vecPosition;
        const OrlVec3& b = pVertices[pIndices[i + 1]].m_vecPosition;
        const OrlVec3& c = pVertices[pIndices[i + 2]].m_vecPosition;
        const SSegment asSegments[3] = {Segment(b, a), Segment(c, a), Segment(c, b)};
        for (CForceObject* pForce : vForces)
        {
            for (const SSegment& sSegment : asSegments)
            {
                OrlVec3 vecHit(0.0f, 0.0f, 0.0f);
                if (pForce->NipIt(sSegment.m_vecStart, sSegment.m_vecDirection, sSegment.m_fLength, 0.0f,
                                  true, &vecHit, nullptr) &&
                    (vecHit - m_vecLeafPosition).Length() > R)
                {
                    return true;
                }
            }
        }
    }
    return false;
}

void CLeafMeshNode::EditLeafCollision()
{
    ::EditLeafCollision(GetModelHost());
}
