/*
 * Bends a mesh asset over the guide rows already built in a part's frond skin. After the mesh, its
 * level and its faces have been accepted, each vertex's height selects two neighbouring spine
 * samples, its width selects a spot on each sample's guide row, and the two spots are blended and
 * pushed out by the vertex's depth. The guide rows are the input throughout, so they are cleared
 * only after the last vertex. The early exits differ in what they leave: some keep the guide rows
 * as the frond, others drop them along with the mesh.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "geometry/SBranchWindData.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

// A mesh asset bent along a part's frond: the mesh's height runs along the frond, its width across the
// guide rows and its depth off the frond surface. The bent mesh replaces the guide rows.

namespace
{
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

OrlVec3 Mix(const OrlVec3& a, const OrlVec3& b, float f)
{
    return a + (b - a) * f;
}

// Copies a list of n-index faces that all name vertices below uiVertices; false (nothing copied) when one
// does not or the list is not whole faces.
bool CheckedFaces(const std::vector<int>& vSource, unsigned int uiCorners, unsigned int uiVertices,
                  std::vector<unsigned int>& vOut)
{
    vOut.clear();
    // An empty list passes, since it holds no partial face; seven indices for triangles do not.
    if (vSource.size() % uiCorners != 0)
    {
        return false;
    }
    vOut.reserve(vSource.size());
    for (int nIndex : vSource)
    {
        if (nIndex < 0 || static_cast<unsigned int>(nIndex) >= uiVertices)
        {
            vOut.clear();
            return false;
        }
        vOut.push_back(static_cast<unsigned int>(nIndex));
    }
    return true;
}
} // namespace

// Produces the axis across the frond in r0 and the axis off its surface in n. In the first mode
// both follow the guide row, and vecAcross is the step between the two rows, as the caller passes
// it: d = X and a step along Y give n = Z and r0 = -X. In the other mode they follow the spine's
// own frames, and d and vecAcross are ignored.
void CSpineNode::MeshFrondFrame(bool bAlongSpine, OrlVec3 d, const OrlVec3& vecAcross, const CSpineVertex& sA,
                                const CSpineVertex& sB, float f, float fRoll, OrlVec3& r0, OrlVec3& n)
{
    if (!bAlongSpine)
    {
        d.Normalize();
        n = Unit(d.Cross(vecAcross));
        r0 = -d;
        return;
    }
    const OrlVec3 a = sA.m_mFrame.Column(0);
    const OrlVec3 c = sB.m_mFrame.Column(0);
    const float fAngle = a.AngleTo(c);
    OrlVec3 vecSide = a;
    // Turns A's side axis the fraction f of the way toward B's. Below the threshold the two axes
    // are nearly parallel and their cross product gives no dependable axis, so A's is used as it
    // stands.
    if (fAngle >= 0.1f)
    {
        vecSide = Unit(OrlMatrix3::Rotation(Unit(a.Cross(c)), fAngle * f) * a);
    }
    const OrlVec3 vecAxisB = sB.m_mFrame.Column(2);
    vecSide = OrlMatrix3::Rotation(vecAxisB, fRoll) * vecSide;
    n = -Unit(vecSide);
    r0 = Unit(vecAxisB.Cross(n));
}

void CSpineNode::ReplaceFrondGeometryWithMesh(int nMeshId, SLod& sLod, float fLod, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& G = *pGeometry;
    // The id -2 means the mesh is inherited from the parent. A parent that is absent or not a
    // spine node gives 0, which selects no mesh.
    if (nMeshId == -2)
    {
        CSpineNode* pParent = dynamic_cast<CSpineNode*>(GetNodeParent());
        nMeshId = pParent != nullptr ? pParent->InheritMeshId(REC_MATERIALS_FROND) : 0;
    }
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = pModel != nullptr && nMeshId > 0
                                 ? pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId))
                                 : nullptr;
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        // Having no mesh is not an error: only the bent mesh is dropped, and the guide rows stay
        // as the frond.
        G.m_pFrondMeshSkin.reset();
        return;
    }
    m_nFrondMeshId = nMeshId;

    // The mesh level.
    const float v =
        1.0f - RecordProfile(REC_LOD_FROND_MESH_INDEX, fLod) * RecordFloat(REC_LOD_FROND_MESH_INDEX);
    const std::size_t uiLevels = pMesh->m_vLods.size();
    const auto HasVertices = [pMesh, uiLevels](std::size_t k)
    { return k < uiLevels && !pMesh->m_vLods[k].m_vVertices.empty(); };
    // Rounds 2v to the nearest level: v below 0.25 gives level 0, 0.25 up to 0.75 gives level 1,
    // and higher values give level 2.
    const double dLevel = std::trunc(2.0 * static_cast<double>(v) + 0.5);
    std::size_t uiLevel = 0;
    if (dLevel >= 1.0)
    {
        uiLevel = dLevel >= 2.0 ? 2 : 1;
        if (!HasVertices(uiLevel))
        {
            // A level without vertices falls back to the next more detailed one: 2 goes to 1 if
            // that has vertices, otherwise to 0.
            uiLevel = uiLevel == 1 ? 0 : (HasVertices(1) ? 1 : 0);
        }
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[uiLevel];

    std::vector<float> vWidths;
    std::vector<std::vector<float>> vDistances;
    if (!ComputeGuideDistances(G, vWidths, vDistances))
    {
        OrlPrint("<error> Invalid frond guides for mesh deformation on node '%s'\n", GetName().c_str());
        // Unlike the case without a mesh, this drops the guide rows too, because their distances
        // could not be worked out.
        G.m_pFrondSkin.reset();
        G.m_pFrondMeshSkin.reset();
        return;
    }

    const bool bLeaf = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    if (G.m_pFrondMeshSkin == nullptr)
    {
        G.m_pFrondMeshSkin = std::make_unique<CSkin>();
    }
    CSkin& cMesh = *G.m_pFrondMeshSkin;
    cMesh.SetPositionOffset(m_vecStartPosition, bLeaf);
    // v passes 1 only when the profile times its value is negative; a product of -0.2 gives 1.2.
    // The part then keeps neither guide rows nor mesh, only an empty mesh skin.
    if (v > 1.0f)
    {
        G.m_pFrondSkin.reset();
        cMesh.Clear();
        return;
    }

    // Faces first: a level whose indices name vertices it does not have is refused whole.
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    std::vector<unsigned int> vTriangles;
    std::vector<unsigned int> vQuads;
    // pModel cannot be null here, since a mesh is only found through it.
    const bool bQuads = pModel->UseQuadsOnBranchesAndCaps();
    // Quads are checked only when they will be used, so a bad quad list does not reject a mesh
    // drawn with triangles alone.
    if (!CheckedFaces(sLevel.m_vTriangles, 3, uiVertices, vTriangles) ||
        (bQuads && !CheckedFaces(sLevel.m_vQuads, 4, uiVertices, vQuads)))
    {
        OrlPrint("<error> Mesh level %u of mesh %d names vertices it does not have; node '%s' keeps its "
                 "frond rows.\n",
                 static_cast<unsigned int>(uiLevel), nMeshId, GetName().c_str());
        G.m_pFrondMeshSkin.reset();
        return;
    }
    cMesh.SetNumVertices(uiVertices);
    G.m_vMeshPercents.assign(uiVertices, 0.0f);
    const int nFlip = RecordEnumeration(REC_FROND_FLIP);
    // Flip settings 2 and 3 mirror the nodes with an even seed: seed 6 is mirrored, seed 7 is not,
    // and a node keeps its side as long as its seed stays the same.
    const bool bMirrored = (nFlip == 2 || nFlip == 3) && (m_uiSeedId % 2u) == 0u;

    // Settings.
    const float fBias = RecordFloat(REC_FROND_MESH_NORMAL_BIAS);
    const bool bAlongSpine = RecordEnumeration(REC_FROND_MESH_OFFSET_DIRECTION) == 1;
    const float fDepthScale = RecordFloat(REC_FROND_MESH_Z_SCALE);
    const bool bInvert = RecordBool(REC_FROND_NORMALS_INVERT);
    const float fRollScale = RecordFloat(REC_FROND_ROLL) * -180.0f;
    const float fRippleScale = RecordFloat(REC_WIND_FRONDS_RIPPLE_SCALE);
    const float fWindWeight = RecordFloat(REC_WIND_WEIGHT);
    const bool bLock = RecordBool(REC_FROND_LOCK_ASPECT);
    const float fScalar = GetEffectiveSizeScalar();
    const OrlBox3& cExtents = sLevel.m_cExtents;
    const float fStoredHeight = cExtents.m_vecMax.y - cExtents.m_vecMin.y;
    // An invalid or flat box gives a factor of 1 instead of a division by zero.
    const float fInverseHeight = cExtents.IsValid() && fStoredHeight != 0.0f ? 1.0f / fStoredHeight : 1.0f;
    const std::vector<CSpineVertex>& vSamples = G.m_vSamples;
    const std::uint32_t uiFirst = G.m_uiFirstFrondSample;
    const std::uint32_t uiLast = G.m_uiLastFrondSample;
    const float fFrondLength = uiFirst < vSamples.size() && uiLast < vSamples.size()
                                   ? vSamples[uiLast].m_fLength - vSamples[uiFirst].m_fLength
                                   : 0.0f;
    // These extents are compared with vertex positions multiplied by the level's m_fOrigScale, not
    // with the stored positions.
    const OrlBox3& cSource = sLevel.m_cOrigExtents;
    const bool bSourceValid = cSource.IsValid();
    float fAcrossMin = bSourceValid ? cSource.m_vecMin.x : 0.0f;
    float fAcrossWidth = bSourceValid ? cSource.m_vecMax.x - cSource.m_vecMin.x : 0.0f;
    if (RecordEnumeration(REC_FROND_MAPPING) == FROND_MAPPING_CENTERED_SURFACE)
    {
        // Widens the range to be symmetric about zero, so that x = 0 falls on the frond's middle.
        // A mesh from -1 to 3 gets the range -3 to 3, placing x = 0 at 0.5 instead of 0.25.
        const float m = bSourceValid ? std::max(std::fabs(cSource.m_vecMin.x), cSource.m_vecMax.x) : 0.0f;
        fAcrossMin = -m;
        fAcrossWidth = 2.0f * m;
    }
    const float fAlongMin = bSourceValid ? cSource.m_vecMin.y : 0.0f;
    const float fAlongHeight = bSourceValid ? cSource.m_vecMax.y - cSource.m_vecMin.y : 0.0f;
    if (fAcrossWidth == 0.0f || fAlongHeight == 0.0f)
    {
        // A flat mesh: its vertices sit on the frond's middle line or its start.
        OrlPrint("<warning> Mesh %d has no extent across or along it; node '%s' lays it flat on its frond.\n",
                 nMeshId, GetName().c_str());
    }

    // Faces.
    cMesh.CopyIndices(vTriangles);
    if (bQuads && !vQuads.empty())
    {
        cMesh.SetNumQuadIndices(static_cast<unsigned int>(vQuads.size()));
        std::copy(vQuads.begin(), vQuads.end(), cMesh.GetQuadIndices());
    }
    else
    {
        cMesh.ClearQuadIndices(true);
    }
    // Mirroring the positions would turn the faces inside out, so the winding is reversed, after
    // both index lists are in place.
    if (bMirrored)
    {
        cMesh.ReverseWinding();
    }

    const Dravolith::EWindMode eMode = SBranchWindData::GetDefaultMode();
    const bool bVfxWind = eMode == Dravolith::SDK || eMode == Dravolith::VFX;
    const float fPackedRipple = PackNormalizedFloat(m_matStartOrientation * pMesh->m_vecRippleDir);
    const float s = sLevel.m_fOrigScale;
    const CSkin& cFrond = *G.m_pFrondSkin;
    // Fetched only after SetNumVertices has sized the skin.
    CSkinVertex* pOut = cMesh.GetVertices();
    CSkinVertexExtra* pOutExtras = cMesh.GetExtras();
    const OrlVec3 vecAnchor = cMesh.GetAnchor();

    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const SMeshAssetVertex& sVertex = sLevel.m_vVertices[i];
        const float x = sVertex.m_vecPosition.x;
        const float y = sVertex.m_vecPosition.y;
        const float z = sVertex.m_vecPosition.z;
        // Fraction of the mesh's height, clamped to the frond: y = 25 with a scale of 2, a minimum
        // of 0 and a height of 100 gives 0.5.
        const float t =
            fAlongHeight != 0.0f ? std::clamp((y * s - fAlongMin) / fAlongHeight, 0.0f, 1.0f) : 0.0f;

        const CSpineVertex* pB = nullptr;
        const CSpineVertex* pA = nullptr;
        float f = 0.0f;
        int nA = 0;
        int nB = 0;
        const bool bFound = SearchSpineInFrondRange(t, pB, pA, f, G, nA, nB);
        // A single vertex that cannot be placed abandons the whole frond, not just that vertex.
        if (!bFound || pA == nullptr || pB == nullptr ||
            (pA->m_nFrondVertexCount == 0 && pB->m_nFrondVertexCount == 0))
        {
            OrlPrint("<warning> Failed to map mesh to frond for node '%s'.\n", GetName().c_str());
            ClearFrondData();
            return;
        }
        // A sample without guide vertices has no row to read, so its neighbour stands in for it.
        // The row index must move with the pointer, because the widths and distances are looked up
        // by it.
        if (pA->m_nFrondVertexCount == 0)
        {
            pA = pB;
            nA = nB;
            f = 0.0f;
        }
        else if (pB->m_nFrondVertexCount == 0)
        {
            pB = pA;
            nB = nA;
            f = 0.0f;
        }
        float q = fAcrossWidth != 0.0f ? std::clamp((s * x - fAcrossMin) / fAcrossWidth, 0.0f, 1.0f) : 0.5f;
        // The unmirrored mesh runs against the guide row, so its smallest x lands at q = 1; a
        // mirrored one keeps the raw fraction.
        if (!bMirrored)
        {
            q = 1.0f - q;
        }

        CSkinVertex cA;
        CSkinVertex cB;
        CSkinVertexExtra eA;
        CSkinVertexExtra eB;
        OrlVec3 vecDirectionB;
        OrlVec3 d;
        FindSpotOnGuide(cB, eB, *pB, q, cFrond, vecDirectionB, vWidths[static_cast<std::size_t>(nB)],
                        vDistances[static_cast<std::size_t>(nB)], bLeaf);
        FindSpotOnGuide(cA, eA, *pA, q, cFrond, d, vWidths[static_cast<std::size_t>(nA)],
                        vDistances[static_cast<std::size_t>(nA)], bLeaf);

        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        OrlVec3 vecPosition = Mix(cA.m_vecPosition, cB.m_vecPosition, f);
        OrlVec3 vecNormal = Unit(Mix(cA.m_vecNormal, cB.m_vecNormal, f));
        OrlVec3 vecBinormal = Unit(Mix(cA.m_vecBinormal, cB.m_vecBinormal, f));
        OrlVec3 vecTangent = Unit(Mix(cA.m_vecTangent, cB.m_vecTangent, f));
        cVertex.m_sWindData = SBranchWindData::Lerp(cA.m_sWindData, cB.m_sWindData, f, eMode);
        // An id cannot be blended, so B's is taken whole.
        cExtra.m_uiBoneID = eB.m_uiBoneID;
        cExtra.m_afInterpolatedValues[0] = 0.0f;
        cExtra.m_afInterpolatedValues[1] = 0.0f;
        cExtra.m_afExtraTexCoords[0] = sVertex.m_vecTexCoords2.x;
        cExtra.m_afExtraTexCoords[1] = sVertex.m_vecTexCoords2.y;

        // Wind extras.
        if (bLeaf)
        {
            // Leaf-style positions are kept relative to the node's start, in step with the flag
            // given to SetPositionOffset.
            vecPosition = vecPosition - m_vecStartPosition;
            const float fDistanceScale =
                i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f;
            cVertex.m_fWindExtraX =
                std::clamp(RecordProfile(REC_WIND_WEIGHT, fDistanceScale) * fWindWeight, -10.0f, 10.0f);
            cVertex.m_fWindExtraY = cA.m_fWindExtraY;
            // Packed values go through their own interpolation, as a plain blend of the packed
            // numbers would not blend what they encode.
            cVertex.m_fWindExtraZ = InterpolatePackedFloats(cA.m_fWindExtraZ, cB.m_fWindExtraZ, f);
        }
        else if (bVfxWind)
        {
            cVertex.m_fWindExtraX = PackNormalizedFloat(Unit(cB.m_vecPosition - cA.m_vecPosition));
            cVertex.m_fWindExtraY = std::fabs(x);
            cVertex.m_fWindExtraZ = std::fabs(x);
        }
        else
        {
            cVertex.m_fWindExtraX = pMesh->m_bRippleDirectionIsNormal
                                        ? InterpolatePackedFloats(cA.m_fWindExtraX, cB.m_fWindExtraX, f)
                                        : fPackedRipple;
            float fThird = cA.m_fWindExtraZ + (cB.m_fWindExtraZ - cA.m_fWindExtraZ) * f;
            // The last factor is 0 on the middle line and 1 at either edge; q = 0.75 gives 0.5.
            cVertex.m_fWindExtraY = RecordProfile(REC_WIND_FRONDS_RIPPLE_SCALE, fThird) * fRippleScale *
                                    2.0f * std::fabs(q - 0.5f);
            // Added after the profile lookup above, which needs the value without the offset. Only
            // the half below the middle line is shifted.
            if (q < 0.5f)
            {
                fThird += 0.75f;
            }
            cVertex.m_fWindExtraZ = fThird;
        }
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_fBinormalW = 0.0f;
        cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] = cVertex.m_aucColor[3] = 0;

        // Local frame.
        OrlVec3 r0;
        OrlVec3 n;
        const float fRoll = bAlongSpine ? RecordProfile(REC_FROND_ROLL, t) * fRollScale : 0.0f;
        MeshFrondFrame(bAlongSpine, d, cA.m_vecPosition - cB.m_vecPosition, *pA, *pB, f, fRoll, r0, n);
        const OrlVec3 r2 = n;
        // Completes the frame in which the mesh's x, y and z become r0, r1 and r2.
        const OrlVec3 r1 = Unit(r2.Cross(r0));

        // Depth off the surface.
        const float fDepthProfile = RecordProfile(REC_FROND_MESH_Z_SCALE, t);
        // With the aspect locked, depth scales as the height does: z = 0.1 on a mesh 2 high and a
        // frond 50 long gives 2.5 before the depth scale and profile. Otherwise it follows the
        // node's size scalar and ignores the frond's length.
        const float e = bLock ? z * fFrondLength * fInverseHeight * fDepthScale * fDepthProfile
                              : 2.0f * z * fDepthScale * fScalar * fDepthProfile;
        vecPosition = vecPosition + n * e;

        cVertex.m_fU = sVertex.m_vecTexCoords.x;
        cVertex.m_fV = sVertex.m_vecTexCoords.y;
        G.m_vMeshPercents[i] = pA->m_fPercent + (pB->m_fPercent - pA->m_fPercent) * f;
        // A leaf vertex exactly on the anchor is nudged along z by a tiny share of the frond's
        // length, 0.00001 for a length of 100.
        if (bLeaf && vecPosition == vecAnchor)
        {
            vecPosition.z += fFrondLength * 1e-7f;
        }
        cVertex.m_vecPosition = vecPosition;
        cVertex.m_vecLodPosition = vecPosition;
        // The occlusion point lies on the spine between the two samples, not on the bent surface.
        const OrlVec3 vecAo = Mix(pA->m_vPosition, pB->m_vPosition, f);
        cExtra.m_vecAmbientOcclusion = OrlVec4(vecAo.x, vecAo.y, vecAo.z, 0.0f);
        cExtra.m_vecVelocity = Mix(pA->m_vGrowth, pB->m_vGrowth, f);

        // Normals: the surface's, bent toward the mesh's own by the bias.
        const float fSign = bMirrored ? -1.0f : 1.0f;
        const auto Local = [&](const OrlVec3& w) { return r0 * (w.x * fSign) + r1 * w.y + r2 * w.z; };
        const OrlVec3 vecMeshNormal = Local(sVertex.m_vecNormal);
        const OrlVec3 vecMeshBinormal = Local(sVertex.m_vecBinormal);
        const OrlVec3 vecMeshTangent = Local(sVertex.m_vecTangent);
        // Flips only the surface normal, before the blend, so the setting fades as the bias grows
        // and has no effect at a bias of 1.
        if (bInvert)
        {
            vecNormal = -vecNormal;
        }
        cVertex.m_vecNormal = Unit(vecNormal + (vecMeshNormal - vecNormal) * fBias);
        cVertex.m_vecBinormal = Unit(vecBinormal + (vecMeshBinormal - vecBinormal) * fBias);
        cVertex.m_vecTangent = Unit(vecTangent + (vecMeshTangent - vecTangent) * fBias);
        pOut[i] = cVertex;
        pOutExtras[i] = cExtra;
    }
    // FindSpotOnGuide reads these rows for every vertex, so they can be emptied only once the loop
    // is done.
    if (G.m_pFrondSkin != nullptr)
    {
        G.m_pFrondSkin->Clear();
    }
}
