// A decal's frame and skin: the season material and cutout, the snap onto the parent's surface, the turn
// that lays the mesh's flat axis onto it, the size, the mesh laid out in the decal's frame, and the
// projection of every vertex along the decal's -Y axis. A material without a mesh gets a box of the
// decal's size; a mesh asset that has gone missing, the substitute grid (app_data/grid.obj, read once).
#include "generators/card/CDecalNode.h"

#include "generators/kind/SurfaceLevels.h"
#include "generators/kind/SurfaceMeshes.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextScanner.h"

#include <array>
#include <memory>
#include <vector>

// The grid that stands in for a mesh asset that is missing: read once, on first need, and kept; a file
// that cannot be read is reported once and then counts as no grid.
const SMeshInfo* CDecalNode::SubstituteGrid()
{
    static const std::unique_ptr<SMeshInfo> s_pGrid = []() -> std::unique_ptr<SMeshInfo>
    {
        OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        const std::string strPath =
            (pApp != nullptr ? pApp->GetExePath() : std::string(".")) + "/../app_data/grid.obj";
        OrlTextScanner cScanner;
        cScanner.SetReadIntsAsFloats(true);
        cScanner.SetSpaceDelimiter(true);
        cScanner.SetQuotesDelimitStrings(true);
        if (!cScanner.Open(strPath.c_str()))
        {
            OrlWarning(
                "Decal: the substitute grid [%s] cannot be opened; decals without a mesh stay empty.\n",
                strPath.c_str());
            return nullptr;
        }
        auto pGrid = std::make_unique<SMeshInfo>();
        pGrid->m_vLods.resize(1);
        pGrid->m_vLods[0].m_strFilename = strPath;
        CAssets::LoadOBJFile(cScanner, nullptr, pGrid->m_vLods[0]);
        cScanner.Close();
        if (pGrid->m_vLods[0].m_vVertices.empty())
        {
            OrlWarning("Decal: the substitute grid [%s] holds no vertices.\n", strPath.c_str());
            return nullptr;
        }
        OrlBox3& cBox = pGrid->m_vLods[0].m_cExtents;
        cBox.MakeEmpty();
        for (const SMeshAssetVertex& sVertex : pGrid->m_vLods[0].m_vVertices)
        {
            cBox.ExpandAround(sVertex.m_vecPosition);
        }
        return pGrid;
    }();
    return s_pGrid.get();
}

void CDecalNode::ComputeSkin()
{
    dvkind::ComputeSurfaceSkin(
        *this, m_sLod, m_vLowerLods, m_nMaterial, m_nMesh,
        [](SLod& sLod) { return std::array<CSkin*, 1>{&sLod.m_cSkin}; },
        [this](SLod& sLod) { ComputeMesh(sLod, 0, 0.0f); }, &CBranchMeshNode::ComputeStandInMesh);
}

void CDecalNode::ComputeForGrowth()
{
    ComputeFrame();
    ComputeSkin();
}

void CDecalNode::ComputeMesh(SLod& sLod, int nLod, float fLodValue)
{
    OrlBox3 cExtents;
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = Mesh();
    if (pMesh == nullptr)
    {
        pMesh = SubstituteGrid();
    }
    if (pModel == nullptr || pMesh == nullptr)
    {
        return;
    }
    sLod.m_nMeshLod = GetMeshIndex(pMesh, MeshIndexValue(fLodValue));
    const SMeshInfo::SLod* pLevel = dvkind::SurfaceMeshLevel(pMesh, sLod.m_nMeshLod);
    if (pLevel == nullptr)
    {
        // Knocked out at this level: nothing to show, no anchors.
        Clear(sLod);
        SetExtents(cExtents);
        return;
    }
    // The mesh's scale once per skin pass: level 0 keeps the product for the levels after it.
    if (nLod == 0)
    {
        m_fSize *= pMesh->m_fScale;
    }
    dvkind::SSurfaceLayout sLayout;
    sLayout.m_matFrame = m_matStartOrientation;
    sLayout.m_vecPosition = m_vecStartPosition;
    sLayout.m_fSize = m_fSize;
    sLayout.m_bQuads = pModel->UseQuadsOnFrondsAndMeshes();
    dvkind::ParentSurfaceValues(
        *this, pModel->ComputeVertexColors() || pModel->GetWindStateMgr().GetMode() == Dravolith::ENGINE,
        sLayout);
    dvkind::LayOutMeshLevel(sLod.m_cSkin, *pLevel, sLayout, cExtents);
    if (Decal(sLod.m_cSkin) && RecordEnumeration(REC_FAILURES) == FAILURES_DISCARD)
    {
        m_bValidPosition.store(false);
        Clear(sLod);
        return;
    }
    // The extents of the skin as it lies on the surface.
    cExtents.MakeEmpty();
    for (unsigned int i = 0; i < sLod.m_cSkin.GetNumVertices(); ++i)
    {
        cExtents.ExpandAround(sLod.m_cSkin.GetVertices()[i].m_vecPosition);
    }
    SetExtents(cExtents);
    dvkind::ApplySurfaceVertexEdits(*this, sLod.m_cSkin, nLod);
}

bool CDecalNode::Decal(CSkin& cSkin)
{
    const bool bBackFacesFail = RecordEnumeration(REC_FAILURES) != FAILURES_KEEP;
    const CRayCast* pCaster = dvkind::SurfaceCaster(*this);
    const float fLift = RecordFloat(REC_OFFSET) * m_fSize * 0.1f;
    const float fHeight = RecordFloat(REC_HEIGHT_AMOUNT) * m_fSize;
    const float fZero = RecordFloat(REC_HEIGHT_ZERO);
    const OrlVec3 D = m_matProjection * OrlVec3(0.0f, -1.0f, 0.0f);
    const CNodeModelHost* pModel = GetModelHost();
    bool bFailed = false;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    // One ray a vertex, from a size above it along the projection, cast in packets.
    std::vector<OrlVec3> vOrigins(uiVertices);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        vOrigins[i] = pVertices[i].m_vecPosition - D * m_fSize;
    }
    dvkind::SSurfaceHits sHits;
    dvkind::CastManyOnSurface(pCaster, vOrigins, std::vector<OrlVec3>(uiVertices, D), sHits);
    const std::vector<CRayCast::SHit>& vHits = sHits.m_vHits;
    const bool* vHit = sHits.m_abHit.get();
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        CSkinVertex& v = pVertices[i];
        if (!vHit[i])
        {
            bFailed = true;
        }
        else
        {
            OrlVec3 n = vHits[i].m_vecNormal;
            if (bBackFacesFail && D.Dot(n) > 0.0f)
            {
                bFailed = true;
            }
            n.Normalize();
            v.m_vecNormal = n;
            v.m_vecPosition = vHits[i].m_vecPoint - D * fLift;
        }
        if (fHeight > 0.0f && pModel != nullptr)
        {
            const float k = pModel->GetCompositeRoughness(-3, m_nMaterial, v.m_fU, v.m_fV) - fZero;
            v.m_vecPosition = v.m_vecPosition - D * (k * fHeight);
        }
        v.m_vecLodPosition = v.m_vecPosition;
        pExtras[i].m_vecKeptPosition = v.m_vecPosition;
    }
    return bFailed;
}
