/*
 * Collects the chunks, bones, collision objects and material records of a tree for export, and
 * builds the matrix that converts its axes and units. The constructor settles matrix and scale
 * from the options; AddChunk then clamps and stores index ranges, splitting blend skins into
 * chunks of their own. PreProcessMaterials reads the stored chunks, so it must run after they are
 * added, and KnownMaterial answers from the map it fills. Clear empties the lists and deletes the
 * temporary files handed out, and the destructor runs it in full.
 */
#include "geometry/CTreeGeometry.h"

#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "geometry/CBone.h"
#include "geometry/CSkin.h"
#include "geometry/SkinParallel.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Indexed directly by the geometry type, so the order must follow the enumeration's values.
const char* const g_apGeometryLabels[] = {"Branches", "SubDivBranches",     "Caps",  "Fronds",
                                          "Leaves",   "CameraFacingLeaves", "Meshes"};
const char* const g_apWindLabels[] = {"Branches", "Fronds", "Leaves", "CameraFacingLeaves", "Billboards"};

float ManHeight()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetManHeight() : 6.0f;
}

// Clamps [first, end) to [0, count]; -1 in the first means the whole list.
void ClampRange(int& nFirst, int& nEnd, unsigned int uiCount)
{
    // The cap keeps the cast to int from turning negative, which would break the bounds of the
    // clamps below.
    const int nCount = static_cast<int>(std::min<unsigned int>(uiCount, 0x7FFFFFFFu));
    if (nFirst == -1)
    {
        nFirst = 0;
        nEnd = nCount;
    }
    nFirst = std::clamp(nFirst, 0, nCount);
    // The end is clamped against the clamped first, so a range never runs backwards: with a count
    // of 10, [4, 25) becomes [4, 10) and [8, 3) becomes the empty [8, 8).
    nEnd = std::clamp(nEnd, nFirst, nCount);
}
} // namespace

const char* GeometryTypeLabel(int eGeometryType)
{
    return eGeometryType >= 0 && eGeometryType < GEOMETRY_UNSET ? g_apGeometryLabels[eGeometryType] : nullptr;
}

const char* WindGeometryTypeLabel(int eWindGeometryType)
{
    return eWindGeometryType >= 0 && eWindGeometryType < WIND_GEOMETRY_NONE
               ? g_apWindLabels[eWindGeometryType]
               : nullptr;
}

// Chunks of one object share an identity whatever their node or sub-index; without an object, node
// and sub-index together tell chunks apart.
SChunkIdentity SChunkIdentity::Of(const STreeGeometryChunk& sChunk)
{
    if (sChunk.m_pObject != nullptr)
        return {sChunk.m_pObject, 0};
    return {sChunk.m_pNode, sChunk.m_nSubIndex};
}

CTreeGeometry::CTreeGeometry(CTreeModel* pModel, const SExportOptions& sOptions, const CAssets* pAssets,
                             Dravolith::EWindMode eWindMode)
    : m_sOptions(sOptions), m_pModel(pModel), m_pAssets(pAssets), m_eLayoutWindMode(eWindMode)
{
    if (m_sOptions.TransformSwapYZ)
        m_mtxAxisConversion.RotateX(-90.0f);
    // Exact zeros and ones: the rotation's cosine leaves a tiny residue.
    for (int i = 0; i < 9; ++i)
    {
        // Runs before the scaling below: after it, a very small scale could push real entries
        // under the threshold and erase them. The cosine of 90 degrees in float is about 4e-8,
        // well under 1e-6.
        const float f = m_mtxAxisConversion[i];
        m_mtxAxisConversion[i] = std::abs(f) < 1e-6f ? 0.0f : f;
    }
    const bool abFlip[3] = {m_sOptions.TransformFlipX, m_sOptions.TransformFlipY, m_sOptions.TransformFlipZ};
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        // Negates rows of the matrix as already rotated, so a flip applies on top of the axis
        // swap. One or three flips make the matrix mirror.
        if (abFlip[nRow])
        {
            for (int nColumn = 0; nColumn < 3; ++nColumn)
                m_mtxAxisConversion(nRow, nColumn) = -m_mtxAxisConversion(nRow, nColumn);
        }
    }
    float fScale = m_sOptions.TransformScale;
    const int nUnit = m_sOptions.TransformConvertUnit;
    if (nUnit >= SExportOptions::CONVERT_UNIT_KILOMETER && nUnit <= SExportOptions::CONVERT_UNIT_INCH)
    {
        // The conversion units start one above the height indicators, so both enumerations must
        // keep the same order.
        const auto eTarget = static_cast<CAppPreferences::EHeightIndicator>(nUnit - 1);
        const auto eScene = CAppPreferences::HeightFtoE(ManHeight());
        // The conversion multiplies the user's scale: with a scale of 2 and heights of 12 for the
        // target and 6 for the scene, the result is 4.
        fScale *= CAppPreferences::HeightEtoF(eTarget) / CAppPreferences::HeightEtoF(eScene);
    }
    // The object's own copy of the options now holds the combined scale, which the matrix also
    // contains; applying both to a point would scale it twice.
    m_sOptions.TransformScale = fScale;
    for (int i = 0; i < 9; ++i)
        m_mtxAxisConversion[i] *= fScale;
}

CTreeGeometry::~CTreeGeometry()
{
    Clear(true);
}

// Without bAll the material maps survive, while chunks, bones, collision objects, unwrap state and
// temporary files go in either case.
void CTreeGeometry::Clear(bool bAll)
{
    m_sRootBatch.Clear();
    if (bAll)
    {
        m_mapMaterials.clear();
        m_mapMaterialsByName.clear();
        m_setSanitizedMaterials.clear();
        m_mapAtlasedMaterials.clear();
        m_mapMaterialRemap.clear();
    }
    m_mapBones.clear();
    m_vecCollisionObjects.clear();
    m_vecChunks.clear();
    // The files must go before the folder, since rmdir leaves a folder that still has content. The
    // result is ignored, so a path handed out but never written does no harm.
    for (const std::string& strFile : m_vecTemporaryFiles)
        std::remove(strFile.c_str());
    m_vecTemporaryFiles.clear();
    if (m_pTemporaryDir)
    {
        // Removed only when empty: files taken off the list outlive the geometry.
        QDir().rmdir(m_pTemporaryDir->path());
        m_pTemporaryDir.reset();
    }
    m_strUnwrapBase.clear();
    m_mapChunkGroups.clear();
    m_bUnwrapPlacesTexCoords = false;
    m_mapGeneratorOrdinals.clear();
    m_mapObjectOrdinals.clear();
}

// Makes the folder on first use and returns an empty string if that fails. The path is listed for
// deletion by Clear when handed out, before anything is written there.
std::string CTreeGeometry::TemporaryFilePath(const std::string& strName)
{
    if (!m_pTemporaryDir)
    {
        // mkdtemp's folder: a fresh name, mode 0700.
        auto pDir =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dravolith-export-XXXXXX"));
        if (!pDir->isValid())
            return std::string();
        // Stops QTemporaryDir from deleting the folder with all its content when it is destroyed;
        // Clear decides what is removed.
        pDir->setAutoRemove(false);
        m_pTemporaryDir = std::move(pDir);
    }
    const std::string strFile = strName.empty() ? std::string("_") : FileNamePart(strName);
    const std::string strPath = m_pTemporaryDir->path().toStdString() + "/" + strFile;
    // Asking for the same name twice gives the same path, listed once.
    if (std::find(m_vecTemporaryFiles.begin(), m_vecTemporaryFiles.end(), strPath) ==
        m_vecTemporaryFiles.end())
        m_vecTemporaryFiles.push_back(strPath);
    return strPath;
}

void CTreeGeometry::AddChunk(const STreeGeometryChunk& sChunk)
{
    STreeGeometryChunk sCopy = sChunk;
    sCopy.m_nLod = m_sOptions.GatherLod;
    if (sCopy.m_pSkin != nullptr)
    {
        ClampRange(sCopy.m_nFirstTriangleIndex, sCopy.m_nEndTriangleIndex, sCopy.m_pSkin->GetNumIndices());
        ClampRange(sCopy.m_nFirstQuadIndex, sCopy.m_nEndQuadIndex, sCopy.m_pSkin->GetNumQuadIndices());
    }
    const bool bBlends = m_sOptions.IncludeVertexBlends != SExportOptions::VERTEX_BLENDS_EXCLUDE;
    // Fewer than three indices make no triangle, so such a chunk is not stored itself, though its
    // blend skin may still be.
    const int nCount = sCopy.m_nEndTriangleIndex - sCopy.m_nFirstTriangleIndex;
    const bool bMain = nCount >= 3;
    if (!bMain && (sChunk.m_pBlendSkin == nullptr || !bBlends))
        return;
    if (bMain)
    {
        m_vecChunks.push_back(sCopy);
        if (sChunk.m_pBlendSkin == nullptr)
            return;
        if (!bBlends)
        {
            m_vecChunks.back().m_nBlendMaterial = -1;
            m_vecChunks.back().m_pBlendSkin = nullptr;
            return;
        }
    }
    if (!m_sOptions.GameMode && m_sOptions.TextureUnwrapUVs)
    {
        // The unwrapping splits the blend skin off later.
        return;
    }
    if (bMain)
    {
        m_vecChunks.back().m_nBlendMaterial = -1;
        m_vecChunks.back().m_pBlendSkin = nullptr;
    }
    // Recurses one level only, because the blend chunk carries no blend skin. It is built from
    // sChunk, which still has the blend fields just cleared in the stored copy.
    AddChunk(BlendChunkOf(sChunk));
}

STreeGeometryChunk CTreeGeometry::BlendChunkOf(const STreeGeometryChunk& sChunk)
{
    STreeGeometryChunk sBlend = sChunk;
    sBlend.m_nMaterial = sChunk.m_nBlendMaterial;
    sBlend.m_nMaterialRow = sChunk.m_nBlendMaterialRow;
    sBlend.m_nBlendMaterialRow.reset();
    sBlend.m_pSkin = sChunk.m_pBlendSkin;
    sBlend.m_nSubIndex = -1;
    // A first index of -1 makes ClampRange take the whole blend skin when AddChunk receives this
    // chunk.
    sBlend.m_nFirstTriangleIndex = sBlend.m_nEndTriangleIndex = -1;
    sBlend.m_nFirstQuadIndex = sBlend.m_nEndQuadIndex = -1;
    sBlend.m_nBlendMaterial = -1;
    sBlend.m_pBlendSkin = nullptr;
    sBlend.m_pSpine = nullptr;
    sBlend.m_pUnwrapProperty = nullptr;
    sBlend.m_pUnwrapCurve = nullptr;
    sBlend.m_bBlend = true;
    return sBlend;
}

void CTreeGeometry::AddBone(const CBone* pBone, CNode* pNode)
{
    if (pBone == nullptr)
        return;
    // A bone whose ID is already in the map overwrites the earlier entry, and its index list
    // starts empty again.
    STreeGeometryBone& sBone = m_mapBones[pBone->m_uiID];
    sBone.m_uiId = pBone->m_uiID;
    // A negative parent ID wraps around: -1 is stored as 0xFFFFFFFF.
    sBone.m_uiParentId = static_cast<std::uint32_t>(pBone->m_nParentID);
    sBone.m_pNode = pNode;
    sBone.m_vecStart = pBone->m_vecStart;
    sBone.m_vecEnd = pBone->m_vecEnd;
    sBone.m_fRadius = pBone->m_fRadius;
    sBone.m_fMass = pBone->m_fMass;
    sBone.m_vIndices.clear();
}

void CTreeGeometry::AddCollisionObject(const STreeGeometryCollision& sCollision)
{
    m_vecCollisionObjects.push_back(sCollision);
}

// Builds one record for each distinct non-negative material ID among the chunks. A given
// pMaterials replaces the assets as source entirely: an ID missing from it is not looked up in
// m_pAssets.
void CTreeGeometry::PreProcessMaterials(const MaterialMap* pMaterials)
{
    m_mapMaterials.clear();
    for (const STreeGeometryChunk& sChunk : m_vecChunks)
    {
        const int nId = sChunk.m_nMaterial;
        if (nId < 0)
        {
            continue;
        }
        const auto [itEntry, bNew] = m_mapMaterials.try_emplace(nId);
        if (!bNew)
        {
            continue;
        }
        // A record of its own, given the source's values by assignment (which leaves the texture slots
        // and height data of the new record as they are).
        CAssets::SMaterial& sMaterial = itEntry->second;
        // Set before the lookup, so a material found in no source still has a record with its ID.
        sMaterial.m_nId = nId;
        if (pMaterials != nullptr)
        {
            const auto it = pMaterials->find(nId);
            if (it != pMaterials->end())
            {
                sMaterial = it->second;
            }
        }
        else if (m_pAssets != nullptr)
        {
            if (const CAssets::SMaterial* pFound = m_pAssets->FindMaterial(nId))
            {
                sMaterial = *pFound;
            }
        }
    }
}

OrlBox3 CTreeGeometry::GetChunkExtents() const
{
    std::vector<const CSkin*> vSkins;
    const CSkin* pLast = nullptr;
    for (const STreeGeometryChunk& sChunk : m_vecChunks)
    {
        // Chunks of one skin (leaves of a batch) follow each other: count the skin once.
        if (sChunk.m_pSkin != nullptr && sChunk.m_pSkin != pLast)
            vSkins.push_back(sChunk.m_pSkin);
        pLast = sChunk.m_pSkin;
    }
    // Each skin's box on the team, joined in chunk order: std::min and std::max keep the earlier value
    // on ties as the point-by-point growth does, so the box is the same bit for bit.
    std::vector<OrlBox3> vBoxes(vSkins.size());
    // Each task writes only the box at its own index, so the tasks need no lock; the vector is
    // sized beforehand and must not grow meanwhile.
    dvskin::ParallelForEach(vSkins.size(), [&](std::size_t i) { vSkins[i]->AddExtents(vBoxes[i]); });
    OrlBox3 cBox;
    for (const OrlBox3& cPart : vBoxes)
    {
        for (int i = 0; i < 3; ++i)
        {
            cBox.m_vecMin[i] = std::min(cBox.m_vecMin[i], cPart.m_vecMin[i]);
            cBox.m_vecMax[i] = std::max(cBox.m_vecMax[i], cPart.m_vecMax[i]);
        }
    }
    return cBox;
}

// Maps an ID without a record to -1, so before PreProcessMaterials has filled the map, every ID
// gives -1.
int CTreeGeometry::KnownMaterial(int nMaterial) const
{
    return m_mapMaterials.count(nMaterial) != 0 ? nMaterial : -1;
}

bool CTreeGeometry::IsTwoSided(int /*nMaterial*/) const
{
    // The material records carry no two-sided flag yet.
    return false;
}
