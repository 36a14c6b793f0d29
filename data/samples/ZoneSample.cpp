// The zone sample: a patch of ground of our own (zone_ground.obj, a gently rolling square written beside the
// document) carried by a zone generator ("Ground") on the tree's start, included in the model with a material
// of its own without textures; trunks with their branches grow from it where an image mask of our own
// (zone_mask.tga beside the document, a bright ring on a dark square) lets them, the zone adapting its
// triangles to the mask.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include <QFileInfo>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Cells along each side of the ground, its side length, and the side of the mask image in pixels.
constexpr int c_nCells = 16;
constexpr float c_fSide = 8.0f;
constexpr int c_nMaskSide = 64;

// The ground's height at (x, y): a few low waves.
float GroundHeight(float x, float y)
{
    return 0.15f * std::sin(0.9f * x) * std::cos(0.7f * y);
}

// The ground as one level: a square grid centred on the origin in the x-y plane, texture coordinates 0..1.
void MakeGroundLevel(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    const float fStep = c_fSide / static_cast<float>(c_nCells);
    for (int j = 0; j <= c_nCells; ++j)
    {
        for (int i = 0; i <= c_nCells; ++i)
        {
            const float x = -0.5f * c_fSide + fStep * static_cast<float>(i);
            const float y = -0.5f * c_fSide + fStep * static_cast<float>(j);
            // The normal of the height field, from its slopes.
            const float dx = 0.15f * 0.9f * std::cos(0.9f * x) * std::cos(0.7f * y);
            const float dy = -0.15f * 0.7f * std::sin(0.9f * x) * std::sin(0.7f * y);
            OrlVec3 vecNormal(-dx, -dy, 1.0f);
            vecNormal.Normalize();
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, y, GroundHeight(x, y));
            sVertex.m_vecNormal = vecNormal;
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords =
                OrlVec2(static_cast<float>(i) / c_nCells, static_cast<float>(j) / c_nCells);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j < c_nCells; ++j)
    {
        for (int i = 0; i < c_nCells; ++i)
        {
            const int a = j * (c_nCells + 1) + i;
            const int aiCorners[6] = {a, a + 1, a + c_nCells + 2, a, a + c_nCells + 2, a + c_nCells + 1};
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), aiCorners, aiCorners + 6);
        }
    }
    sLod.FitExtentsToVertices();
}

// The ground's mesh asset, read back from the file written beside the document; its id, or -1.
int AddGroundMesh(CTreeModel& cModel, const std::string& strFile)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample ground", -1)];
    SMeshInfo::SLod sGround;
    MakeGroundLevel(sGround);
    if (!CAssets::SaveMesh(sMesh, sGround, strFile, false))
    {
        return -1;
    }
    // Every level of detail reads the same file.
    sMesh.m_vLods.assign(3, SMeshInfo::SLod());
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        sLod.m_strFilename = strFile;
    }
    if (!cAssets.LoadMesh(&sMesh, -1))
    {
        return -1;
    }
    return sMesh.m_nId;
}

// An uncompressed 8-bit grey Targa image: a bright ring (values above one half) on a dark square.
bool WriteMaskImage(const std::string& strFile)
{
    std::FILE* pFile = std::fopen(strFile.c_str(), "wb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::uint8_t aucHeader[18] = {};
    aucHeader[2] = 3;
    aucHeader[12] = static_cast<std::uint8_t>(c_nMaskSide & 0xFF);
    aucHeader[13] = static_cast<std::uint8_t>(c_nMaskSide >> 8);
    aucHeader[14] = static_cast<std::uint8_t>(c_nMaskSide & 0xFF);
    aucHeader[15] = static_cast<std::uint8_t>(c_nMaskSide >> 8);
    aucHeader[16] = 8;
    std::vector<std::uint8_t> vPixels(static_cast<std::size_t>(c_nMaskSide * c_nMaskSide));
    for (int y = 0; y < c_nMaskSide; ++y)
    {
        for (int x = 0; x < c_nMaskSide; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / c_nMaskSide - 0.5f;
            const float v = (static_cast<float>(y) + 0.5f) / c_nMaskSide - 0.5f;
            const float r = std::sqrt(u * u + v * v);
            const bool bRing = r > 0.15f && r < 0.35f;
            vPixels[static_cast<std::size_t>(y * c_nMaskSide + x)] = bRing ? 230 : 20;
        }
    }
    const bool bWritten = std::fwrite(aucHeader, 1, sizeof(aucHeader), pFile) == sizeof(aucHeader) &&
                          std::fwrite(vPixels.data(), 1, vPixels.size(), pFile) == vPixels.size();
    return std::fclose(pFile) == 0 && bWritten;
}

bool WriteZoneTreeWith(const std::string& strPath)
{
    const std::string strFolder = QFileInfo(QString::fromStdString(strPath)).absolutePath().toStdString();
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pTrunk = pBranches != nullptr ? cModel.FindGeneratorNamed("Trunk") : nullptr;
    CGenerator* pZone =
        pTrunk != nullptr ? CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Zone")) : nullptr;
    if (pZone == nullptr || CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pZone) == nullptr ||
        CObjectManager::NewLink(&cModel, pZone, pTrunk) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the zone generator cannot be made\n");
        return false;
    }
    pZone->SetName("Ground");
    const int nGround = AddGroundMesh(cModel, strFolder + "/zone_ground.obj");
    const std::string strMask = strFolder + "/zone_mask.tga";
    if (nGround < 0 || !WriteMaskImage(strMask))
    {
        std::fprintf(stderr, "make_sample: the ground files cannot be written beside %s\n", strPath.c_str());
        return false;
    }
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMask& sMask = cAssets.Masks()[cAssets.MakeNewMask("Sample ring", -1)];
    sMask.m_nType = 2;
    sMask.m_strFilename = strMask;
    sMask.m_nChannel = 0;
    if (!cAssets.LoadMask(&sMask))
    {
        std::fprintf(stderr, "make_sample: the mask image %s cannot be read\n", strMask.c_str());
        return false;
    }
    pTrunk->DropMask(sMask.m_nId);
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample ground", -1)];
    const std::string strMaterial = std::to_string(sMaterial.m_nId);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    cModel.MaskAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Ground", "Meshes:Enable", "true") ||
        !cModel.EditProperty("Ground", "Meshes:Include in model", "true") ||
        !cModel.EditProperty("Ground", "Meshes:Place at origin", "true") ||
        !cModel.EditProperty("Ground", "Meshes:Meshes:0:Geometry", std::to_string(nGround)) ||
        !cModel.EditProperty("Ground", "Meshes:Meshes:0:Material", strMaterial) ||
        !cModel.EditProperty("Ground", "Meshes:Growth:Adapt to masks", "true") ||
        !cModel.EditProperty("Ground", "Meshes:Growth:Area influence", "true") ||
        !cModel.EditProperty("Trunk", "Generation:Frequency", "5") ||
        !cModel.EditProperty("Trunk", "Spine:Orientation:Start angle", "0"))
    {
        std::fprintf(stderr, "make_sample: the zone's values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

bool WriteZoneTree(const std::string& strPath)
{
    // The zone's mesh table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteZoneTreeWith(strPath);
}
