/*
 * Exports a tree model as a chunk file plus an XML material file. ExportFile resets the state,
 * opens both files in one transaction, and calls ExportMaterials before any geometry, because
 * nodes and faces look up the material ids and sub-material indices it stores. Collision shapes
 * and detail levels then become mesh chunks with nodes that refer to them by chunk id, so a mesh
 * or parent node is always added before what points to it. Everything gathers in m_cFile, which is
 * written at the end, just before the commit.
 */
#include "export/cgf/CCgfExporter.h"

#include "assets/SGenerateMap.h"
#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/NumberText.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
// Applied to the mesh matrix and to the collision shapes alike; both have to use the same factor
// or the shapes no longer match the mesh.
constexpr float c_fUnitScale = 100.0f;
constexpr std::int32_t c_nPhysicsDefault = static_cast<std::int32_t>(0xFFFFFFFFu);
constexpr std::int32_t c_nPhysicsProxy = 0x1100;
constexpr std::int32_t c_nPhysicsCollide = 0x1001;

std::string Number(float fValue)
{
    // The string is built from the returned end pointer, so the buffer needs no terminating NUL.
    char acText[40];
    char* pEnd = PutGeneralNumber(acText, fValue, 6);
    return std::string(acText, pEnd);
}

std::string Triple(float fRed, float fGreen, float fBlue)
{
    return Number(fRed) + "," + Number(fGreen) + "," + Number(fBlue);
}

// The folder of a path with its trailing separator; empty without one.
std::string FolderOf(const std::string& strPath)
{
    // "out/oak.cgf" gives "out/", so a file name can be appended directly. Both kinds of slash
    // count, and the later one wins.
    const std::size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? std::string() : strPath.substr(0, uiSlash + 1);
}

// A texture file name as the engine names its converted textures: the extension replaced by ".dds".
std::string DdsName(const std::string& strFile)
{
    // Only the last extension goes: "bark.v2.tga" becomes "bark.v2.dds". A name without a dot just
    // gets ".dds" appended.
    const std::size_t uiDot = strFile.find_last_of('.');
    return (uiDot == std::string::npos ? strFile : strFile.substr(0, uiDot)) + ".dds";
}

// A used map with a file name is a texture, and a used map without one is a constant colour
// (IsConstant). An unused map is neither, so both tests can be false but never both true.
bool IsPresent(const SPackedTexture& s)
{
    return s.m_bUsed && !s.m_strFilename.empty();
}

bool IsConstant(const SPackedTexture& s)
{
    return s.m_bUsed && s.m_strFilename.empty();
}

// The "%d" of a float truncated toward zero, kept inside the int range (NaN gives 0).
int TruncatedInt(float fValue)
{
    // NaN is the one value that differs from itself. It has to be caught here because it would
    // pass both range tests below and reach the cast.
    if (!(fValue == fValue))
        return 0;
    // As a float this constant rounds to 2147483648, one past the largest int, so >= catches every
    // value too large for the cast. Inside the range 3.9 gives 3 and -3.9 gives -3.
    if (fValue >= 2147483647.0f)
        return 2147483647;
    if (fValue <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(fValue);
}

void Identity(SCGFNode& sNode)
{
    // Sets elements 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix. The other elements have to
    // be zero already, as they are in a fresh SCGFNode.
    for (int i = 0; i < 4; ++i)
        sNode.m_afTransform[5 * i] = 1.0f;
}

void PutVector(float* pOut, const OrlVec3& vec)
{
    pOut[0] = vec.x;
    pOut[1] = vec.y;
    pOut[2] = vec.z;
}

// The batch and its sub-batches, depth first, a batch before its sub-batches.
void CollectBatches(const STreeGeometryBatch& sBatch, std::vector<const STreeGeometryBatch*>& vOut)
{
    // AddMeshObject walks the resulting list once for the faces and once for the vertices. Both
    // passes rely on this one order, since vertex numbers are counted along it.
    vOut.push_back(&sBatch);
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        if (pChild != nullptr)
            CollectBatches(*pChild, vOut);
}
} // namespace

void CTreeGeometryCGFExporter::SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown)
{
    AddTransformOptions(setShown);
    using E = SExportOptions::EExportProperties;
    const E aShown[] = {E::GroupingLod,
                        E::IncludeVertexBlends,
                        E::IncludeLightmapUVs,
                        E::VertexColor,
                        E::TextureSaveFormat,
                        E::TextureMaxResolution,
                        E::TextureVariations,
                        E::TextureBillboardResolution,
                        E::TextureAtlasResolution,
                        E::TexturePacking,
                        E::BillboardCount,
                        E::BillboardTopDown,
                        E::BillboardTopDownHeight,
                        E::AtlasInclude,
                        E::AtlasAllowSeparate,
                        E::AtlasAllowVWrapping,
                        E::AtlasMaterialSeparate,
                        E::AtlasMaterialIgnoreSmoothLOD};
    setShown.insert(std::begin(aShown), std::end(aShown));
}

// "out/oak.v2.cgf" gives "oak.v2". The folder is removed before the dot is searched, so a dot in a
// folder name cannot cut the path short.
std::string CTreeGeometryCGFExporter::BaseName(const std::string& strPath)
{
    const std::size_t uiSlash = strPath.find_last_of("/\\");
    const std::string strName = uiSlash == std::string::npos ? strPath : strPath.substr(uiSlash + 1);
    const std::size_t uiDot = strName.find_last_of('.');
    return uiDot == std::string::npos ? strName : strName.substr(0, uiDot);
}

// Finds the prefix that texture names get in the material file: the output folder relative to the
// nearest folder above it, or the output folder itself, that holds project.json. With the project
// in "/work/game", the output "/work/game/objects/trees/oak.cgf" gives "objects/trees/". The
// result is empty when no project is found or the path cannot be made absolute.
std::string CTreeGeometryCGFExporter::ProjectFolder(const std::string& strPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string strFolder = FolderOf(strPath);
    // A bare file name has no folder, so "." stands in for it and the search starts at the current
    // directory. Normalising removes "." and ".." parts, which would otherwise mislead the purely
    // textual steps upward and the relative path below.
    const fs::path pathOutput =
        fs::absolute(fs::u8path(strFolder.empty() ? "." : strFolder), ec).lexically_normal();
    if (ec)
        return std::string();
    fs::path pathFolder = pathOutput;
    while (!pathFolder.empty())
    {
        // An error while looking, such as a folder that cannot be read, counts as "not here" and
        // the search goes on upward.
        if (fs::is_regular_file(pathFolder / "project.json", ec))
        {
            const fs::path pathRelative = pathOutput.lexically_relative(pathFolder);
            std::string strRelative = pathRelative.generic_u8string();
            // The output folder ends in a separator, which can carry over into the relative path.
            // Stripping it first lets the return below add exactly one.
            while (!strRelative.empty() && strRelative.back() == '/')
                strRelative.pop_back();
            // The project's own folder holds the output: its textures need no folder in front.
            if (strRelative.empty() || strRelative == ".")
                return std::string();
            return strRelative + "/";
        }
        // A root is its own parent, so this comparison ends the loop when no folder held the
        // project file.
        const fs::path pathParent = pathFolder.parent_path();
        if (pathParent == pathFolder)
            break;
        pathFolder = pathParent;
    }
    return std::string();
}

// Maps 0 to 1 onto 0 to 255 by truncation, not rounding: 0.5 gives 127.5 and so 127. Values
// outside the range are clamped. It touches no member state, so the parallel loop in AddMeshObject
// can call it.
std::uint8_t CTreeGeometryCGFExporter::ColorByte(float fValue)
{
    const float fScaled = fValue * 255.0f;
    // Written as a negated comparison so that NaN gives 0 along with zero and negative values.
    // Casting NaN to an integer would be undefined.
    if (!(fScaled > 0.0f))
        return 0;
    if (fScaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(fScaled);
}

// m_mtxScaled is not reset here; ExportFile and BuildMeshes both set it again right after this
// call.
void CTreeGeometryCGFExporter::Reset()
{
    m_cFile.Clear();
    m_mapMaterialIds.clear();
    m_strProjectFolder.clear();
    m_mapSubMaterials.clear();
}

bool CTreeGeometryCGFExporter::ExportFile()
{
    Reset();
    // The destructor runs on every way out of ExportFile, including the early returns, so the
    // chunk buffer and the id maps never outlive an export. m_cFile is therefore empty once
    // ExportFile has returned.
    struct SClearAfter
    {
        CTreeGeometryCGFExporter& m_cExporter;
        ~SClearAfter() { m_cExporter.Reset(); }
    } sClearAfter{*this};

    CTreeGeometry& cGeometry = *m_pGeometry;
    // Axis conversion and scaling are combined once into a single matrix, which AddMeshObject
    // applies to each vertex.
    m_mtxScaled = cGeometry.m_mtxAxisConversion;
    for (int i = 0; i < 9; ++i)
        m_mtxScaled[i] *= c_fUnitScale;
    m_strProjectFolder = ProjectFolder(m_strOutputPath);
    const std::string strBase = BaseName(m_strOutputPath);
    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;

    // Both files first, so that a target that cannot be written fails before any work.
    CExportTransaction cFiles;
    OrlSaveFile* pChunkFile = cFiles.Open(m_strOutputPath, false);
    OrlSaveFile* pMaterialFile =
        pChunkFile != nullptr ? cFiles.Open(FolderOf(m_strOutputPath) + strBase + ".mtl", true) : nullptr;
    // The second file is opened only if the first one was, so this one test covers a failure of
    // either.
    if (pMaterialFile == nullptr)
        return false;
    // This has to come before the first node and mesh. It also takes chunk ids 0, 1 and 2 for the
    // materials, so that no mesh or node gets id 0, which in a node means no object.
    if (IsCancelled() || !ExportMaterials(cFiles, *pMaterialFile, strBase))
        return false;

    CExportManager* pManager = CExportManager::Get();
    pManager->SetProgress("Exporting geometry", 0.0f);
    // With the materials at ids 0 to 2 this node gets id 3. It is the direct or indirect parent of
    // every other node, and the node of the full model goes straight below it.
    const std::uint32_t uiGroup = AddSimpleNode(strBase + "_group", 0, 0, std::string());
    const std::vector<STreeGeometryCollision>& vCollisions = cGeometry.GetCollisionObjects();
    for (std::size_t i = 0; i < vCollisions.size(); ++i)
        AddCollisionObject("$physics_proxy_" + std::to_string(i + 1), uiGroup, vCollisions[i]);

    const std::vector<STreeGeometryBatch*>& vLevels = cGeometry.m_sRootBatch.m_vecChildren;
    const std::size_t uiLevels = vLevels.size();
    // In billboard-only mode the loop makes a single pass over the last level: of 4 levels only
    // index 3 is exported. The test for uiLevels > 0 keeps the subtraction from wrapping when
    // there are no levels.
    const std::size_t uiFirst =
        cGeometry.m_sOptions.GroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY && uiLevels > 0
            ? uiLevels - 1
            : 0;
    for (std::size_t i = uiFirst; i < uiLevels; ++i)
    {
        if (IsCancelled())
            return false;
        pManager->SetProgress("Exporting geometry", static_cast<float>(i) / static_cast<float>(uiLevels));
        bool bFits = true;
        // The first level, or the lone billboard level, is the main model and takes the plain base
        // name. With base "oak", level 1 becomes the node "$lod1_oak" inside its own group
        // "$lod1_oak_group".
        if (i == 0 || uiFirst != 0)
        {
            const std::uint32_t uiMesh = AddMeshObject(*vLevels[i], bFits);
            AddSimpleNode(strBase, uiMesh, uiGroup, std::string());
        }
        else
        {
            const std::string strLevel = "$lod" + std::to_string(i) + "_" + strBase;
            const std::uint32_t uiLevelGroup = AddSimpleNode(strLevel + "_group", 0, uiGroup, std::string());
            const std::uint32_t uiMesh = AddMeshObject(*vLevels[i], bFits);
            AddSimpleNode(strLevel, uiMesh, uiLevelGroup, std::string());
        }
        // The mesh id alone cannot show this case, because a level without faces returns the same
        // c_uiNoMesh and is no error.
        if (!bFits)
        {
            OrlError(
                "The model is too large for the chunk file, whose offsets end at 4 GiB; nothing was written "
                "to [%s].\n",
                m_strOutputPath.c_str());
            return false;
        }
    }
    if (IsCancelled())
        return false;
    std::string strError;
    if (!m_cFile.Write(*pChunkFile, strError))
    {
        OrlError("Cannot write [%s]: %s.\n", m_strOutputPath.c_str(), strError.c_str());
        return false;
    }
    // Reached only after the whole chunk file was written. Every failure or cancellation above
    // returns without a commit.
    return cFiles.Commit();
}

// Builds just the mesh chunks, one per level that has faces, with no files, materials or nodes.
// Unlike ExportFile it leaves the result in m_cFile. As no sub-materials are registered, every
// face gets material 0, and the first mesh gets chunk id 0.
bool CTreeGeometryCGFExporter::BuildMeshes(CTreeGeometry& cGeometry)
{
    Reset();
    m_mtxScaled = cGeometry.m_mtxAxisConversion;
    for (int i = 0; i < 9; ++i)
        m_mtxScaled[i] *= c_fUnitScale;
    for (const STreeGeometryBatch* pLevel : cGeometry.m_sRootBatch.m_vecChildren)
    {
        bool bFits = true;
        AddMeshObject(*pLevel, bFits);
        if (!bFits)
            return false;
    }
    return true;
}

// ExportMaterials stores these ids, so it has to have run before a node is added.
std::uint32_t CTreeGeometryCGFExporter::MaterialChunk(std::uint32_t uiKey)
{
    return m_mapMaterialIds[uiKey];
}

// Collects the materials in use, writes their three material chunks into m_cFile, packs their
// textures and then writes the material file. The order of vUsed fixes the sub-material numbers:
// the physics values, the name list, m_mapSubMaterials and the XML entries all follow it, so any
// change of order has to be made for all of them together.
bool CTreeGeometryCGFExporter::ExportMaterials(CExportTransaction& cFiles, OrlSaveFile& cMaterialFile,
                                               const std::string& strBase)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const int nGroupingLod = cGeometry.m_sOptions.GroupingLod;
    CExportManager* pManager = CExportManager::Get();
    pManager->SetProgress("Packing textures", 0.0f);
    float afWind[3] = {0.0f, 0.0f, 0.0f};
    // The three values are passed on in this order and end up as the detail frequency, the branch
    // amplitude and the leaf amplitude of each material.
    CTreeGeometryAnimation(cGeometry).GetEngineModeWindValues(afWind[0], afWind[1], afWind[2]);

    std::vector<SCgfSubMaterial> vUsed;
    std::vector<std::int32_t> vPhysics;
    std::string strNames;
    ForEachGameExportMaterial(cGeometry, nGroupingLod,
                              [&](int, const CAssets::SMaterial& sMaterial)
                              {
                                  vPhysics.push_back(c_nPhysicsDefault);
                                  // A NUL ends a name in the list, so a name holding one is listed up to it.
                                  strNames += sMaterial.m_strName.c_str();
                                  strNames += '\0';
                                  // The size is read before the push_back below, so it is the
                                  // index the new entry is about to get: the third material maps
                                  // to 2.
                                  m_mapSubMaterials[static_cast<std::uint32_t>(sMaterial.m_nId)] =
                                      static_cast<std::uint32_t>(vUsed.size());
                                  // Only the address is kept, so the material has to stay where it
                                  // is until the material file is written.
                                  vUsed.push_back(SCgfSubMaterial{&sMaterial, false, {}});
                                  return true;
                              });

    SCGFMaterial sMulti;
    CCgfChunkFile::CopyName(sMulti.m_szName, sizeof(sMulti.m_szName), strBase);
    sMulti.m_nSubMaterials = static_cast<std::int32_t>(vUsed.size());
    m_cFile.StartChunk(sMulti);
    m_cFile.AddChunkData(vPhysics.data(), vPhysics.size() * sizeof(std::int32_t));
    // The extra byte is the string's own NUL, which closes the list after the NUL of the last
    // name. "bark" and "leaf" give 5 + 5 + 1 = 11 bytes.
    m_cFile.AddChunkData(strNames.c_str(), strNames.size() + 1);
    m_mapMaterialIds[c_uiMultiMaterialKey] = m_cFile.EndChunk();
    const std::pair<const char*, std::int32_t> aSimple[] = {{"Proxy", c_nPhysicsProxy},
                                                            {"Collide", c_nPhysicsCollide}};
    // Runs parallel to aSimple: the chunk built from entry i is stored under key i, so the two
    // arrays have to keep the same order and length.
    const std::uint32_t auiKeys[] = {c_uiProxyMaterialKey, c_uiCollideMaterialKey};
    for (int i = 0; i < 2; ++i)
    {
        SCGFMaterial sMaterial;
        CCgfChunkFile::CopyName(sMaterial.m_szName, sizeof(sMaterial.m_szName), strBase + aSimple[i].first);
        m_cFile.StartChunk(sMaterial);
        // These two have no sub-materials, so a single physics value follows the record and no
        // names.
        m_cFile.AddChunkData(&aSimple[i].second, sizeof(std::int32_t));
        m_mapMaterialIds[auiKeys[i]] = m_cFile.EndChunk();
    }

    // The packer is loaded once, before the first material, so that every material is packed alike.
    CTexturePacker cPacker(cGeometry);
    const bool bPacking = cPacker.Prepare();
    for (SCgfSubMaterial& sUsed : vUsed)
    {
        if (bPacking)
        {
            // A material whose textures cannot be packed (the packer said why) would be missing from the
            // material file of an export that reports success: the export fails instead.
            if (!cPacker.PackTextures(*sUsed.m_pMaterial, m_strOutputPath, sUsed.m_vPacked, false, nullptr,
                                      &cFiles))
                return false;
            sUsed.m_bPacked = true;
            // WriteMaterialFile reads entries by fixed index, so a shorter list from the packer is
            // filled up with default entries.
            sUsed.m_vPacked.resize(5);
        }
        if (IsCancelled())
            return false;
    }
    OrlFastXMLWriter cWriter;
    cWriter.Open(cMaterialFile, std::string(), true);
    WriteMaterialFile(cWriter, vUsed, m_strProjectFolder, afWind);
    // WriteMaterialFile returns nothing, so the result of Close is what decides here whether the
    // material file succeeded.
    if (!cWriter.Close())
    {
        OrlError("%s\n", cWriter.GetLastError().c_str());
        return false;
    }
    return true;
}

void CTreeGeometryCGFExporter::WriteMaterialFile(OrlFastXMLWriter& cWriter,
                                                 const std::vector<SCgfSubMaterial>& vMaterials,
                                                 const std::string& strProjectFolder, const float afWind[3])
{
    cWriter.StartTag("Material");
    cWriter.WriteAttribute("MtlFlags", std::string("524544"));
    cWriter.WriteAttribute("vertModifType", std::string("0"));
    cWriter.StartTag("SubMaterials");
    for (const SCgfSubMaterial& sUsed : vMaterials)
    {
        if (!sUsed.m_bPacked)
            continue;
        const CAssets::SMaterial& sMaterial = *sUsed.m_pMaterial;
        // The list is const, so a copy is brought to the length that the indexed reads below need.
        std::vector<SPackedTexture> vPacked = sUsed.m_vPacked;
        vPacked.resize(5);
        const bool bBillboard = IsBillboardMaterial(sMaterial);
        const bool bTwoSided = sMaterial.m_bTwoSided;
        const SPackedTexture& sDiffuse = vPacked[0];
        cWriter.StartTag("Material");
        cWriter.WriteAttribute("Name", sMaterial.m_strName);
        cWriter.WriteAttribute("MtlFlags", std::string(!bBillboard && bTwoSided ? "524418" : "524416"));
        cWriter.WriteAttribute("GenMask", std::string(bBillboard ? "1002410800000" : "2410801000"));
        // White when a texture supplies the colour, otherwise the constant colour stored in the
        // map entry.
        cWriter.WriteAttribute("Diffuse",
                               IsPresent(sDiffuse)
                                   ? std::string("1,1,1")
                                   : Triple(sDiffuse.m_vColor.x, sDiffuse.m_vColor.y, sDiffuse.m_vColor.z));
        cWriter.WriteAttribute("Opacity", std::string("1.0"));
        cWriter.WriteAttribute("Specular", std::string("0.06,0.06,0.06"));
        cWriter.WriteAttribute("Emissive", std::string("0,0,0"));
        cWriter.WriteAttribute("Shininess", IsPresent(vPacked[1])
                                                ? std::string("255")
                                                : std::to_string(TruncatedInt(sDiffuse.m_vColor.w)));
        cWriter.WriteAttribute("LayerAct", std::string("1"));
        cWriter.WriteAttribute("Shader", std::string("Vegetation"));
        cWriter.WriteAttribute(
            "StringGenMask",
            std::string(bBillboard ? "%LEAVES%DRAVOLITH_BILLBOARD%TEMP_VEGETATION%VERTCOLORS"
                                   : "%LEAVES%DETAIL_BENDING%NORMAL_MAP%TEMP_VEGETATION%VERTCOLORS"));
        if (bBillboard || bTwoSided)
            cWriter.WriteAttribute("AlphaTest", std::string("0.3"));

        cWriter.StartTag("Textures");
        const char* const apszMaps[] = {"Diffuse", "Bumpmap", "Opacity"};
        // The first three packed entries match apszMaps by position. Maps without a file, constant
        // colours included, get no Texture element.
        for (int i = 0; i < 3; ++i)
        {
            if (!IsPresent(vPacked[i]))
                continue;
            cWriter.StartTag("Texture");
            cWriter.WriteAttribute("Map", std::string(apszMaps[i]));
            cWriter.WriteAttribute("File", strProjectFolder + DdsName(vPacked[i].m_strFilename));
            cWriter.EndTag();
        }
        cWriter.EndTag();

        // The entry listed as the "Opacity" map above also decides the light passing through the
        // leaf. A texture gives a white colour and a multiplier of 1. A constant colour counts
        // only on a two-sided material, with the subsurface amount as multiplier, for example 0.4.
        // In all other cases the colour attribute is left out and the multiplier is 0.
        const SPackedTexture& sTranslucency = vPacked[2];
        cWriter.StartTag("PublicParams");
        cWriter.WriteAttribute("IndirectColor", std::string("0.25,0.25,0.25"));
        const bool bConstantTwoSided = IsConstant(sTranslucency) && bTwoSided;
        if (IsPresent(sTranslucency))
            cWriter.WriteAttribute("TransmittanceColor", std::string("1,1,1"));
        else if (bConstantTwoSided)
            cWriter.WriteAttribute(
                "TransmittanceColor",
                Triple(sTranslucency.m_vColor.x, sTranslucency.m_vColor.y, sTranslucency.m_vColor.z));
        const float fBackDiffuse = IsPresent(sTranslucency) ? 1.0f
                                   : bConstantTwoSided ? sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x
                                                       : 0.0f;
        cWriter.WriteAttribute("BackDiffuseMultiplier", Number(fBackDiffuse));
        cWriter.WriteAttribute("bendDetailFrequency", Number(afWind[0]));
        cWriter.WriteAttribute("bendDetailBranchAmplitude", Number(afWind[1]));
        cWriter.WriteAttribute("bendDetailLeafAmplitude", Number(afWind[2]));
        cWriter.EndTag();
        cWriter.EndTag();
    }
    cWriter.EndTag();
    cWriter.EndTag();
}

// Covers nodes without a transform of their own. uiObject 0 makes a pure group, and c_uiNoMesh can
// be passed on as it is: 0xFFFFFFFF becomes -1 in the signed field with the same bits.
std::uint32_t CTreeGeometryCGFExporter::AddSimpleNode(const std::string& strName, std::uint32_t uiObject,
                                                      std::uint32_t uiParent,
                                                      const std::string& strProperties)
{
    SCGFNode sNode;
    CCgfChunkFile::CopyName(sNode.m_szName, sizeof(sNode.m_szName), strName);
    sNode.m_nObjectId = static_cast<std::int32_t>(uiObject);
    sNode.m_nParentId = static_cast<std::int32_t>(uiParent);
    Identity(sNode);
    return AddNode(sNode, strProperties);
}

// Completes the given record in place, then writes it as one chunk. The material and the property
// length have to be final before StartChunk, because that call copies the record into the buffer.
std::uint32_t CTreeGeometryCGFExporter::AddNode(SCGFNode& sNode, const std::string& strProperties)
{
    // 0 stands for "not chosen" and is replaced by the multi-material. AddCollisionObject sets its
    // own material first and so keeps it.
    if (sNode.m_nMaterialId == 0)
        sNode.m_nMaterialId = static_cast<std::int32_t>(MaterialChunk(c_uiMultiMaterialKey));
    // The count includes the NUL that is written with the text: "sphere" gives 7.
    if (!strProperties.empty())
        sNode.m_nPropertyLength = static_cast<std::int32_t>(strProperties.size() + 1);
    m_cFile.StartChunk(sNode);
    if (!strProperties.empty())
        m_cFile.AddChunkData(strProperties.c_str(), strProperties.size() + 1);
    return m_cFile.EndChunk();
}

// Merges a level and all its sub-batches into one mesh chunk and returns the chunk's id.
// c_uiNoMesh comes back in two cases: the level has no usable face, with bFits true, or it would
// not fit into the file, with bFits false. In both cases nothing has been added to m_cFile.
std::uint32_t CTreeGeometryCGFExporter::AddMeshObject(const STreeGeometryBatch& sLevel, bool& bFits)
{
    std::vector<const STreeGeometryBatch*> vBatches;
    CollectBatches(sLevel, vBatches);
    // Counted in 64 bits so that the size estimate below cannot wrap before Fits has seen it.
    std::uint64_t uiVertices = 0;
    std::uint64_t uiTriangles = 0;
    for (const STreeGeometryBatch* pBatch : vBatches)
    {
        uiVertices += pBatch->m_vecVertices.size();
        for (const auto& entry : pBatch->m_mapPolygons)
            uiTriangles += entry.second.size();
    }
    // Each vertex takes 24 + 4 + 8 + 4 = 40 bytes, the last 4 being three colour bytes and one
    // alpha byte. 1000 vertices and 500 triangles give 20 + 40000 + 8000 = 48020 bytes. Faces
    // dropped later only make the chunk smaller.
    const std::uint64_t uiChunk = sizeof(SCGFMesh) +
                                  uiVertices * (sizeof(SCGFVertex) + 4 + sizeof(SCGFUV) + 4) +
                                  uiTriangles * sizeof(SCGFFace);
    // Passing this test also keeps the casts below in range: at 40 bytes per vertex, a file under
    // 4 GiB holds fewer than 108 million vertices, far below the 32-bit limit.
    bFits = m_cFile.Fits(uiChunk);
    if (!bFits)
        return c_uiNoMesh;

    // Faces first: a level without any needs no vertex arrays.
    std::vector<SCGFFace> vFaces;
    vFaces.reserve(static_cast<std::size_t>(uiTriangles));
    // Polygons number their vertices within their own batch. The base turns that into a number
    // within the merged mesh: after a first batch of 4 vertices, index 2 of the second batch
    // becomes 6.
    std::uint32_t uiBase = 0;
    for (const STreeGeometryBatch* pBatch : vBatches)
    {
        const std::size_t uiCount = pBatch->m_vecVertices.size();
        for (const auto& [uiMaterial, vPolygons] : pBatch->m_mapPolygons)
        {
            // A material that was not registered falls back to sub-material 0.
            const auto it = m_mapSubMaterials.find(uiMaterial);
            const std::int32_t nMaterial =
                it != m_mapSubMaterials.end() ? static_cast<std::int32_t>(it->second) : 0;
            for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
            {
                const std::uint32_t* pIndices = sPolygon.m_auiVertices;
                // A polygon that names a vertex the batch does not have would make the file unreadable.
                if (pIndices[0] >= uiCount || pIndices[1] >= uiCount || pIndices[2] >= uiCount)
                    continue;
                SCGFFace sFace;
                for (int k = 0; k < 3; ++k)
                    sFace.m_anVertices[k] = static_cast<std::int32_t>(uiBase + pIndices[k]);
                sFace.m_nMaterial = nMaterial;
                vFaces.push_back(sFace);
            }
        }
        // Advances by all vertices of the batch, even those no face uses, because the vertex pass
        // below writes them all. The two passes have to count alike.
        uiBase += static_cast<std::uint32_t>(uiCount);
    }
    if (vFaces.empty())
        return c_uiNoMesh;

    // The arrays are filled in place in the chunk: vertices, faces, topology ids (zero), texture
    // coordinates, colours, alpha values.
    const std::size_t uiV = static_cast<std::size_t>(uiVertices);
    SCGFMesh sMesh;
    sMesh.m_ucFlags2 = 7;
    sMesh.m_nVertices = static_cast<std::int32_t>(uiV);
    sMesh.m_nTexCoords = static_cast<std::int32_t>(uiV);
    // Taken from the list and not from uiTriangles, since polygons with bad indices were left out.
    sMesh.m_nFaces = static_cast<std::int32_t>(vFaces.size());
    // The pointers taken below must survive the later additions, so no addition may move the
    // buffer. The 4 spare bytes leave room for the padding that EndChunk appends.
    m_cFile.Reserve(static_cast<std::size_t>(uiChunk) + 4);
    const std::uint32_t uiChunkId = m_cFile.StartChunk(sMesh);
    std::uint8_t* pVertices = m_cFile.AddChunkSpace(uiV * sizeof(SCGFVertex));
    m_cFile.AddChunkData(vFaces.data(), vFaces.size() * sizeof(SCGFFace));
    m_cFile.AddChunkSpace(uiV * sizeof(std::int32_t));
    std::uint8_t* pTexCoords = m_cFile.AddChunkSpace(uiV * sizeof(SCGFUV));
    std::uint8_t* pColors = m_cFile.AddChunkSpace(uiV * sizeof(SCGFRGB));
    std::uint8_t* pAlpha = m_cFile.AddChunkSpace(uiV);
    // The buffer was reserved whole, so the places above stay where they are.
    const OrlMatrix3& mtx = m_mtxScaled;
    // Position of the batch's first vertex in the merged arrays, the counterpart of uiBase in the
    // face pass.
    std::size_t uiStart = 0;
    for (const STreeGeometryBatch* pBatch : vBatches)
    {
        // Each pass of the loop writes only the slot of its own vertex in the four arrays, so the
        // threads need no lock. Nothing in the loop may add to m_cFile.
        const SExportVertex* pSource = pBatch->m_vecVertices.data();
        const std::int64_t nCount = static_cast<std::int64_t>(pBatch->m_vecVertices.size());
#pragma omp parallel for schedule(static)
        for (std::int64_t k = 0; k < nCount; ++k)
        {
            const SExportVertex& sVertex = pSource[k];
            const std::size_t uiSlot = uiStart + static_cast<std::size_t>(k);
            SCGFVertex sOut;
            PutVector(sOut.m_afPosition, mtx * sVertex.Position());
            // The matrix carries the factor 100 as well, so a unit normal comes out about 100 long
            // and has to be brought back to length 1.
            OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
            const float fSquared =
                vecNormal.x * vecNormal.x + vecNormal.y * vecNormal.y + vecNormal.z * vecNormal.z;
            // A zero normal stays zero; dividing by its length would write NaN into the file.
            if (fSquared != 0.0f)
            {
                const float fLength = std::sqrt(fSquared);
                vecNormal = OrlVec3(vecNormal.x / fLength, vecNormal.y / fLength, vecNormal.z / fLength);
            }
            PutVector(sOut.m_afNormal, vecNormal);
            // Copied as bytes because the chunk buffer promises no alignment for floats.
            std::memcpy(pVertices + uiSlot * sizeof(SCGFVertex), &sOut, sizeof(SCGFVertex));
            const SCGFUV sUV{sVertex.m_vecTexCoord.x, sVertex.m_vecTexCoord.y};
            std::memcpy(pTexCoords + uiSlot * sizeof(SCGFUV), &sUV, sizeof(SCGFUV));
            std::uint8_t* pColor = pColors + uiSlot * sizeof(SCGFRGB);
            pColor[0] = ColorByte(sVertex.m_vecVertexColor.x);
            pColor[1] = ColorByte(sVertex.m_vecVertexColor.y);
            pColor[2] = ColorByte(sVertex.m_vecVertexColor.z);
            pAlpha[uiSlot] = ColorByte(sVertex.m_fAmbientOcclusion);
        }
        uiStart += static_cast<std::size_t>(nCount);
    }
    m_cFile.EndChunk();
    return uiChunkId;
}

// Builds a low-detail mesh for one collision shape, a sphere or a capsule between two points, and
// adds a node whose property text names the kind. Both kinds use the same 18 vertices: 0 is the
// tip beyond p0, 1 to 8 the ring around p0, 9 the tip beyond p1 and 10 to 17 the ring around p1.
// Vertex j of the first ring therefore matches j + 9 in the second.
std::uint32_t CTreeGeometryCGFExporter::AddCollisionObject(const std::string& strName, std::uint32_t uiParent,
                                                           const STreeGeometryCollision& sCollision)
{
    // The objects arrive in export axes at the unscaled export size; the meshes are 100 times larger.
    const OrlVec3 p0 = sCollision.m_vecPosition * c_fUnitScale;
    const OrlVec3 p1 = sCollision.m_vecPosition2 * c_fUnitScale;
    const float r = sCollision.m_fRadius * c_fUnitScale;
    const OrlVec3 vecDelta = p1 - p0;
    // The squared distance is taken after scaling. Points this close together have no usable
    // direction, so the shape counts as a sphere and keeps the z axis set below.
    const bool bSphere =
        vecDelta.x * vecDelta.x + vecDelta.y * vecDelta.y + vecDelta.z * vecDelta.z < 0.00001f;
    OrlVec3 a(0.0f, 0.0f, 1.0f);
    if (!bSphere)
    {
        const float fLength =
            std::sqrt(vecDelta.x * vecDelta.x + vecDelta.y * vecDelta.y + vecDelta.z * vecDelta.z);
        a = OrlVec3(vecDelta.x / fLength, vecDelta.y / fLength, vecDelta.z / fLength);
    }
    const auto Cross = [](const OrlVec3& u, const OrlVec3& v)
    { return OrlVec3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x); };
    const auto Normalised = [](const OrlVec3& v)
    {
        const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return fLength != 0.0f ? OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength) : v;
    };
    // s and t span the plane of the rings, at right angles to the axis a. The cross product with z
    // vanishes when a points along z, as it does for each sphere, so the x axis is used instead.
    // For a = (0,0,1) this gives s = (1,0,0) and t = (0,-1,0).
    OrlVec3 s = Cross(a, OrlVec3(0.0f, 0.0f, 1.0f));
    if (s.x * s.x + s.y * s.y + s.z * s.z < 0.00001f)
        s = OrlVec3(1.0f, 0.0f, 0.0f);
    else
        s = Normalised(s);
    const OrlVec3 t = Normalised(Cross(s, a));

    SCGFVertex aVertices[18];
    PutVector(aVertices[0].m_afPosition, p0 - a * r);
    PutVector(aVertices[9].m_afPosition, p1 + a * r);
    for (int k = 0; k < 8; ++k)
    {
        // Eighths of a full turn: k = 0 lies along t, k = 2 a quarter turn on along s.
        const float fAngle = static_cast<float>(k) * 6.2831855f * 0.125f;
        const OrlVec3 vecRing = (t * std::cos(fAngle) + s * std::sin(fAngle)) * r;
        PutVector(aVertices[1 + k].m_afPosition, p0 + vecRing);
        PutVector(aVertices[10 + k].m_afPosition, p1 + vecRing);
    }
    const std::int32_t nMaterial = static_cast<std::int32_t>(MaterialChunk(c_uiProxyMaterialKey));
    std::vector<SCGFFace> vFaces;
    const auto AddFace = [&](int i0, int i1, int i2)
    {
        SCGFFace sFace;
        sFace.m_anVertices[0] = i0;
        sFace.m_anVertices[1] = i1;
        sFace.m_anVertices[2] = i2;
        sFace.m_nMaterial = nMaterial;
        vFaces.push_back(sFace);
    };
    // Steps around a ring numbered 1 to 8 and closes it: after 8 comes 1.
    const auto Next = [](int j) { return j == 8 ? 1 : j + 1; };
    for (int j = 1; j <= 8; ++j)
    {
        // The two caps list their ring vertices in opposite order, because their tips point in
        // opposite directions and both have to face outward.
        AddFace(0, Next(j), j);
        AddFace(9, j + 9, Next(j) + 9);
    }
    if (!bSphere)
    {
        for (int j = 1; j <= 8; ++j)
        {
            AddFace(j, Next(j), j + 9);
            AddFace(j, j + 9, Next(j) + 9);
        }
    }
    SCGFMesh sMesh;
    // 4 announces a mesh without colour and alpha arrays, so the chunk ends after the texture
    // coordinates. The arrays have to be added in the order below, the same as in AddMeshObject.
    sMesh.m_ucFlags2 = 4;
    sMesh.m_nVertices = 18;
    sMesh.m_nTexCoords = 18;
    sMesh.m_nFaces = static_cast<std::int32_t>(vFaces.size());
    const std::int32_t anTopology[18] = {};
    const SCGFUV aTexCoords[18] = {};
    m_cFile.StartChunk(sMesh);
    m_cFile.AddChunkData(aVertices, sizeof(aVertices));
    m_cFile.AddChunkData(vFaces.data(), vFaces.size() * sizeof(SCGFFace));
    m_cFile.AddChunkData(anTopology, sizeof(anTopology));
    m_cFile.AddChunkData(aTexCoords, sizeof(aTexCoords));
    const std::uint32_t uiMesh = m_cFile.EndChunk();

    SCGFNode sNode;
    CCgfChunkFile::CopyName(sNode.m_szName, sizeof(sNode.m_szName), strName);
    sNode.m_nObjectId = static_cast<std::int32_t>(uiMesh);
    sNode.m_nParentId = static_cast<std::int32_t>(uiParent);
    // Set before AddNode, which would otherwise give the shape the multi-material of the visible
    // model.
    sNode.m_nMaterialId = nMaterial;
    Identity(sNode);
    return AddNode(sNode, bSphere ? "sphere" : "capsule");
}
