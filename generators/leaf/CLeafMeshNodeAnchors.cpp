// Children on a leaf mesh: the locations on its mesh asset's anchors (oriented anchors first), filtered
// by type and by the child generator's first..last range and pruned by its curve, and each child's point
// and frame from the anchor's triangle of the level-0 skin.
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/AnchoredSkins.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/MeshAnchors.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include <algorithm>

namespace
{
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);

using dvkind::Blend;
using dvkind::Normalized;
} // namespace

// Gate for the anchor code in this class: it returns a mesh only when there is an asset to read
// and a level-0 skin to place its anchors on. The result is null when the node has no model host,
// no mesh asset, no valid position or an empty front skin, so callers have to test it before using
// it.
const SMeshInfo* CLeafMeshNode::AnchorMesh()
{
    CNodeModelHost* pModel = GetModelHost();
    if (m_nMeshId == -3 || pModel == nullptr)
    {
        return nullptr;
    }
    const SMeshInfo* pMesh = MeshOf(m_nMeshId, *pModel);
    // The skin counts as well as the asset, because anchor points are blended from the skin's
    // vertices and not from those of the asset.
    if (pMesh == nullptr || !m_bValidPosition.load() || m_sLod0.m_cFrontSkin.GetNumVertices() == 0)
    {
        return nullptr;
    }
    return pMesh;
}

// Finds a plain anchor of one mesh level and the three skin vertices of its triangle. A negative
// or too large nMeshLod is accepted and gives null, as does an anchor whose triangle cannot be
// found. auiCorners means something only when the result is not null.
const SMeshInfo::SAnchor* CLeafMeshNode::LevelAnchor(const SMeshInfo& sMesh, int nMeshLod, int nAnchor,
                                                     bool bSwap, unsigned int auiCorners[3]) const
{
    const SMeshInfo::SAnchor* pAnchor = nullptr;
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= sMesh.m_vLods.size() ||
        !dvkind::AnchorTriangle(m_sLod0.m_cFrontSkin, sMesh.m_vLods[static_cast<std::size_t>(nMeshLod)],
                                nAnchor, bSwap, auiCorners, &pAnchor))
    {
        return nullptr;
    }
    return pAnchor;
}

// Leaves vLocations as it was when there is no usable mesh, generator or mesh level.
void CLeafMeshNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                       unsigned int uiSeed, float fFirst, float fLast, int nAnchorType)
{
    const SMeshInfo* pMesh = AnchorMesh();
    if (pMesh == nullptr || pGenerator == nullptr)
    {
        return;
    }
    // The level is picked at profile position 0, as GetVertexColorFromPosition does. The two
    // choices have to agree, since an anchor index has a meaning only within one level's list.
    const int nMeshLod = GetMeshIndex(pMesh, pMesh->m_bSimpleMesh, RecordProfile(REC_LOD_MESH_INDEX, 0.0f));
    // The built-in card has no anchors.
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return;
    }
    dvkind::FillAnchorLocations(*this, pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)], vLocations,
                                pGenerator, uiSeed, fFirst, fLast, nAnchorType);
}

// Index -1 is the child that sits on no mesh anchor and is answered by the parent-style helper.
// Other indices go through the triangle lookup and then one of two frame constructions, for plain
// or for oriented anchors. On false the outputs must not be used.
bool CLeafMeshNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                       OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                       OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                       float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                       CGenerator* pChildGenerator, bool bFlag)
{
    if (!IsValid(false))
    {
        return false;
    }
    if (nAnchorIndex == -1)
    {
        return dvkind::ParentAnchorPoint(*this, fPercent, fAnglePercent, vecPosition, matOrientation,
                                         matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                         pChildGenerator, bFlag);
    }
    const SMeshInfo::SLod* pLevel = dvkind::SurfaceMeshLevel(AnchorMesh(), m_sLod0.m_nMeshLod);
    if (pLevel == nullptr)
    {
        return false;
    }
    const SMeshInfo::SLod& sLevel = *pLevel;
    // One oriented anchor is enough to make the index refer to the oriented list. The plain list
    // is then not consulted, even for an index that only it could satisfy.
    const bool bOriented = !sLevel.m_vOrientedAnchors.empty();
    const CSkin& cFront = m_sLod0.m_cFrontSkin;

    // The anchor's triangle, checked against the skin: an index past the anchors, or a triangle that the
    // asset's anchor names but its level lacks.
    unsigned int c[3] = {0, 0, 0};
    bool bFound = false;
    if (bOriented)
    {
        bFound = nAnchorIndex >= 0 &&
                 static_cast<std::size_t>(nAnchorIndex) < sLevel.m_vOrientedAnchors.size() &&
                 dvkind::TriangleCorners(
                     cFront, sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchorIndex)].m_nTriangle,
                     m_bFlipped, c);
    }
    else
    {
        // Two reversals cancel: with both flags set the comparison gives false and the corners are
        // not swapped.
        bFound = dvkind::AnchorTriangle(cFront, sLevel, nAnchorIndex, m_bFlipped != m_bWindingFlipped, c);
    }
    if (!bFound)
    {
        ReportNewMessage(c_eAnchorOutOfBounds);
        return false;
    }
    const CSkinVertex* pVertices = cFront.GetVertices();
    const CSkinVertex& V0 = pVertices[c[0]];
    const CSkinVertex& V1 = pVertices[c[1]];
    const CSkinVertex& V2 = pVertices[c[2]];
    // The two forms give opposite normals for the same corners. With V0 (0,0,0), V1 (1,0,0) and V2
    // (0,1,0) the unflipped form gives (0,0,1) and the flipped one (0,0,-1).
    const OrlVec3 N = m_bFlipped ? Normalized(Normalized(V0.m_vecPosition - V1.m_vecPosition)
                                                  .Cross(Normalized(V2.m_vecPosition - V1.m_vecPosition)))
                                 : Normalized(Normalized(V1.m_vecPosition - V0.m_vecPosition)
                                                  .Cross(Normalized(V2.m_vecPosition - V0.m_vecPosition)));

    if (!bOriented)
    {
        const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[static_cast<std::size_t>(nAnchorIndex)];
        // A plain anchor is two weighted points on one triangle: P is where the child starts and Q
        // only gives the direction D.
        const OrlVec3 P = Blend(V0.m_vecPosition, V1.m_vecPosition, V2.m_vecPosition, sAnchor.m_vecWeights1);
        const OrlVec3 Q = Blend(V0.m_vecPosition, V1.m_vecPosition, V2.m_vecPosition, sAnchor.m_vecWeights2);
        const OrlVec3 D = Normalized(Q - P);
        // S, D and U form a right-handed frame. As D lies in the triangle's plane when the weights
        // of each point sum to one, U comes out as N itself.
        const OrlVec3 S = Normalized(D.Cross(N));
        const OrlVec3 U = Normalized(S.Cross(D));
        OrlMatrix3 matFrame(S, D, U);
        matFrame.OrthoNormalize();
        matFrame.RotateY(-90.0f);
        // An angle percent of 0.5 turns the child by 45 degrees, and 1 by 90.
        matFrame.RotateZ(90.0f * fAnglePercent);
        vecPosition = P;
        // Taken before the mesh alignment below, so the attachment frame stays the anchor's own
        // while matOrientation may be turned further.
        matAttachmentFrame = matFrame;
        // The distance goes on from the leaf's start in a straight line: a leaf starting at 12
        // with an anchor 3 away gives 15.
        fStartDistance = m_fStartDistance + (P - m_vecStartPosition).Length();
        fRadiusLimit = 1.0f;
        if (pChildGenerator != nullptr && HostOf(pChildGenerator)->UsesMeshAlignment())
        {
            // The surface directions are blended at Q, the second point, although the child stands
            // at P.
            const OrlVec3& w = sAnchor.m_vecWeights2;
            OrlVec3 vecAxis(0.0f, 0.0f, 0.0f);
            if (HostOf(pChildGenerator)
                    ->ComputeMeshAlignAxis(vecAxis, Blend(V0.m_vecNormal, V1.m_vecNormal, V2.m_vecNormal, w),
                                           Blend(V0.m_vecBinormal, V1.m_vecBinormal, V2.m_vecBinormal, w),
                                           Blend(V0.m_vecTangent, V1.m_vecTangent, V2.m_vecTangent, w),
                                           m_matStartOrientation))
            {
                OrientMatrixToVectorAroundAxis(vecAxis, matFrame * OrlVec3::kUnitZ,
                                               matFrame * OrlVec3::kUnitY, matFrame);
            }
        }
        matOrientation = matFrame;
        return true;
    }

    const SMeshInfo::SOrientedAnchor& sAnchor =
        sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchorIndex)];
    vecPosition = Blend(V0.m_vecPosition, V1.m_vecPosition, V2.m_vecPosition, sAnchor.m_vecWeights);
    const OrlMatrix3& L = m_matSavedLeafFrame;
    // The anchor's negated normal as the leaf's frame alone would place it. R then turns it onto
    // N, the normal of the computed skin, so the child follows a skin that no longer matches the
    // asset's shape.
    const OrlVec3 A = L * (-sAnchor.m_vecNormal);
    const OrlVec3 E = Normalized(V1.m_vecPosition - V0.m_vecPosition);
    // T lies in the triangle's plane at right angles to the edge from V0 to V1, and is the skin's
    // reference for the anchor's side direction.
    const OrlVec3 T = Normalized(N.Cross(E));
    OrlMatrix3 R(true);
    const float fAngle = A.AngleTo(N);
    // Nearly parallel vectors have no usable cross product for an axis, so R stays the identity
    // there.
    if (fAngle > 0.001f)
    {
        R = OrlMatrix3::Rotation(Normalized(A.Cross(N)), fAngle) * R;
    }
    OrlVec3 W = (R * L) * sAnchor.m_vecSide;
    if (!m_bFlipped)
    {
        W = -W;
    }
    OrientMatrixToVectorAroundAxis(T, W, N, R);
    // Order matters: R corrects in world space and so stands left of the leaf's frame, while the
    // anchor's orientation is local to the leaf and stands right of it.
    OrlMatrix3 matFrame = R * L;
    matFrame = matFrame * sAnchor.m_matOrientation;
    matFrame.RotateY(-90.0f);
    matFrame.OrthoNormalize();
    matOrientation = matFrame;
    matAttachmentFrame = matFrame;
    return true;
}
