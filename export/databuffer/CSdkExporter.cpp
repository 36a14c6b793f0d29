/*
 * Exports a tree geometry with a vertex layout that is read from a definition file and computed by
 * a Lua program. ExportFile loads the texture packer's text and calls ExportLevels, which prepares
 * the mesh program, chooses the levels, collects materials, wind and extents, and then sends the
 * levels through AddLod. AddBatchGeometry runs the program once per vertex and packs the result
 * into byte streams; AddLod then regroups the triangles, drops unused vertices and chooses the
 * index size. A billboard level at the end gets its own definition, so the streams and the program
 * are swapped before it. Program errors are kept in m_strLuaError and printed by ExportFile before
 * it clears the state.
 */
#include "export/databuffer/CSdkExporter.h"
#include "export/databuffer/GameFileParts.h"
#include "export/databuffer/SdkWind.h"

#include "export/core/CExportTransaction.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "framework/CAppPreferences.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "render/display/ShaderSources.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace DravolithDataBuffer::DravolithSDK;
using DravolithDataBuffer::ForEachExportLevel;
using DravolithDataBuffer::ForEachPackedGameMaterial;
using DravolithDataBuffer::Normalised;
using DravolithDataBuffer::Store;
using VertexPacking::SStream;

namespace
{
// Read as binary, so line endings arrive unchanged. False means that the file could not be opened;
// an empty file gives true and an empty text.
bool ReadText(const std::string& strPath, std::string& strText)
{
    std::ifstream cFile(strPath, std::ios::binary);
    if (!cFile)
        return false;
    std::ostringstream cText;
    cText << cFile.rdbuf();
    strText = cText.str();
    return true;
}

// The texture-packing definition's text, looked up as packing looks it up (the installation's folder,
// then the user's).
bool LoadTexturePackerText(const std::string& strName, std::string& strText)
{
    // The name becomes part of a path below, so anything but a plain name is refused before a
    // folder is touched.
    if (!IsPlainPackerName(strName))
        return false;
    const SShaderFolders sFolders = SShaderFolders::FromApplication();
    for (const std::string& strFolder :
         {sFolders.TexturePackingFolder(), sFolders.UserTexturePackingFolder()})
    {
        // A fresh parser for each folder, so nothing of a failed load carries over. A file with
        // another root element is passed over like a missing one, and the first match wins, so the
        // installation's definition hides a user's one of the same name.
        OrlMasterXMLInterface cXml;
        if (cXml.LoadDataFromFile(strFolder + strName + ".xml", std::size_t(16) << 20) &&
            cXml.GetRootNodeName() == "DravolithTexturePacker")
        {
            // The text is the parsed document written out again, so its layout can differ from the
            // file on disk.
            strText = cXml.SaveDataToString();
            return true;
        }
    }
    return false;
}

// The triangles of a polygon: one, or two for a quad.
int TriangleCount(const STreeGeometryBatch::SPolygon& sPolygon)
{
    return sPolygon.IsTriangle() ? 1 : 2;
}
} // namespace

// The identity is registered under a name that differs from the class's own, so the string cannot
// be derived from the class.
CSdkExporter::CSdkExporter() : CRosterExporter(*FindExporterIdentity("CTreeGeometryCustomGameExporter")) {}

// Relative to the executable's folder and closed with a slash, so that callers can append a file
// name directly.
std::string CSdkExporter::VertexPackingFolder()
{
    return SShaderFolders::FromApplication().m_strExe + "/../vertex_packing/";
}

// Resets the run's state, including what PrepareProgram set. It also erases the Lua message, so
// that has to be printed first.
void CSdkExporter::Clear()
{
    m_sTreeWriter.Clear();
    m_mapMaterialIndices.clear();
    m_vecStreams.clear();
    m_cProgram.Close();
    m_strLuaError.clear();
    m_bLuaError = false;
    m_bForce32bitIndices = false;
    for (int i = 0; i < 3; ++i)
    {
        // An inverted box, minimum above maximum, stands for empty: the first real value replaces
        // both sides. Slots 0 to 2 hold the minimum and 3 to 5 the maximum.
        m_afExtents[i] = FLT_MAX;
        m_afExtents[i + 3] = -FLT_MAX;
    }
    m_bExtentsValid = false;
}

// The texture packer's text is loaded before any geometry work, so a wrong name fails early.
bool CSdkExporter::ExportFile()
{
    Clear();
    // The target first, so that one that cannot be written fails before any work.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    std::string strTexturePackerText;
    if (!LoadTexturePackerText(sOptions.TexturePacking, strTexturePackerText))
    {
        OrlError("Could not load texture packer %s (export to %s)\n", sOptions.TexturePacking.c_str(),
                 m_strOutputPath.c_str());
        return false;
    }
    const bool bResult = ExportLevels(strTexturePackerText, cFiles, *pFile);
    // Printed here for both places that can set it, preparing the program and running it on a
    // vertex.
    if (m_bLuaError)
        OrlError(" LUA: %s\n", m_strLuaError.c_str());
    Clear();
    return bResult;
}

// Loads the definition and its program for mesh levels or for the billboard level. The streams,
// the index setting and the program are shared members, so a second call replaces those of the
// first; the names, texts and attribute lists go to separate fields of the writer, and both sets
// end up in the file. False leaves the members partly set, and the export has to end.
bool CSdkExporter::PrepareProgram(bool bBillboard)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const std::string& strName = bBillboard ? sOptions.SDKBillboardVertexPacking : sOptions.SDKVertexPacking;
    VertexPacking::SDefinition sDefinition;
    std::string strReason;
    // Checked before the name is joined to the folder, so that it cannot lead out of it.
    if (!VertexPacking::IsPlainName(strName))
    {
        OrlError("Could not load vertex packer \"%s\": not a plain file name\n", strName.c_str());
        return false;
    }
    if (!VertexPacking::ReadDefinition(VertexPackingFolder() + strName + ".xml", sDefinition, strReason))
    {
        OrlError("Could not load vertex packer \"%s\": %s\n", strName.c_str(), strReason.c_str());
        return false;
    }
    std::vector<CVertexAttributeWriter>& vecAttributes =
        bBillboard ? m_sTreeWriter.m_vecBillboardVertexAttributes : m_sTreeWriter.m_vecVertexAttributes;
    (bBillboard ? m_sTreeWriter.m_strBillboardVertexPacker : m_sTreeWriter.m_strVertexPacker) =
        PackerName(strName);
    (bBillboard ? m_sTreeWriter.m_strBillboardVertexPackerText : m_sTreeWriter.m_strVertexPackerText) =
        sDefinition.m_strText;
    // Taken from the definition in use, so the billboard level can have another index size than
    // the meshes.
    m_bForce32bitIndices = sDefinition.m_bForce32bitIndices;
    m_vecStreams = sDefinition.m_vecStreams;
    vecAttributes.clear();
    // The attributes of all streams go into one flat list, in which m_uiStream tells them apart:
    // two attributes in stream 0 and one in stream 1 give the stream numbers 0, 0, 1.
    for (std::size_t s = 0; s < m_vecStreams.size(); ++s)
        for (const VertexPacking::SAttribute& sAttribute : m_vecStreams[s].m_vecAttributes)
        {
            CVertexAttributeWriter sWriter;
            sWriter.m_uiType = sAttribute.m_uiType;
            sWriter.m_uiCount = static_cast<std::uint32_t>(sAttribute.m_nCount);
            sWriter.m_bNormalize = sAttribute.m_bNormalize;
            sWriter.m_uiStream = static_cast<std::uint32_t>(s);
            sWriter.m_strStream = m_vecStreams[s].m_strName;
            sWriter.m_strDescription = sAttribute.m_strDescription;
            vecAttributes.push_back(sWriter);
        }

    // Cleared so that a later failure to open the program file is not reported as a Lua error as
    // well.
    m_bLuaError = false;
    std::string strProgram;
    if (!ReadText(VertexPackingFolder() + sDefinition.m_strProgram, strProgram))
    {
        OrlError("Could not open lua file \"%s\"\n", sDefinition.m_strProgram.c_str());
        return false;
    }
    // The message is not printed here; the flag makes ExportFile do it.
    if (!m_cProgram.Prepare(strProgram, sDefinition.m_strProgram, m_strLuaError))
    {
        m_bLuaError = true;
        return false;
    }
    return true;
}

// Fills the writer part by part and writes the file in one piece at the end. The mesh program
// comes first, because a missing definition should fail before the levels are chosen and the
// textures packed.
bool CSdkExporter::ExportLevels(const std::string& strTexturePackerText, CExportTransaction& cFiles,
                                OrlSaveFile& cFile)
{
    CTreeGeometry& cGeometry = *m_pGeometry;
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    CTreeModel* pModel = cGeometry.GetModel();

    m_sTreeWriter.m_uiVersionMajor = 9;
    m_sTreeWriter.m_uiVersionMinor = 5;
    m_sTreeWriter.m_strUserData = pModel != nullptr ? pModel->GetUserData() : std::string();
    m_sTreeWriter.m_sTreeInfo.m_uiSwapYZ = sOptions.TransformSwapYZ ? 1 : 0;
    // Without an application object a height of 6 is used, so the unit below can still be worked
    // out.
    const float fManHeight =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetManHeight() : 6.0f;
    // Choices 1 to 7 are the enumeration's values shifted by one, so 1 selects value 0 and 7
    // selects value 6. Any other choice falls back to the unit derived from the height.
    m_sTreeWriter.m_sTreeInfo.m_fMetersPerUnit =
        sOptions.TransformConvertUnit >= 1 && sOptions.TransformConvertUnit <= 7
            ? CAppPreferences::MetersPerUnit(
                  static_cast<CAppPreferences::EHeightIndicator>(sOptions.TransformConvertUnit - 1))
            : CAppPreferences::MetersPerUnit(CAppPreferences::HeightFtoE(fManHeight));
    // Null without a model and also when the start node has another type; the tree information
    // then has no items.
    const CStartNode* pStart =
        pModel != nullptr ? dynamic_cast<const CStartNode*>(pModel->GetStartNode()) : nullptr;
    if (pStart != nullptr)
        for (const auto& entry : pStart->m_mapTreeInfo)
        {
            CTreeInfoItemWriter sItem;
            sItem.m_strKey = entry.first;
            sItem.m_strValue = entry.second;
            m_sTreeWriter.m_sTreeInfo.m_vecItems.push_back(sItem);
        }
    m_sTreeWriter.m_strTexturePacker = PackerName(sOptions.TexturePacking);
    m_sTreeWriter.m_strTexturePackerText = strTexturePackerText;

    if (!PrepareProgram(false))
        return false;

    if (!ChooseGameLevels(cGeometry, m_strOutputPath))
        return false;
    // The billboard level is there only when the geometry gave cards; otherwise the last level is a mesh,
    // packed and described as one.
    const bool bBillboardLevel = LastLevelIsBillboard(cGeometry);
    if (bBillboardLevel)
    {
        // Set only for a level that exists, so without one the fields keep their cleared values
        // even when the options ask for billboards.
        m_sTreeWriter.m_sBillboardInfo.m_bLastLodIsBillboard = true;
        m_sTreeWriter.m_sBillboardInfo.m_bTopDown = sOptions.BillboardTopDown;
        // A negative option counts as 0 rather than wrapping to a huge unsigned number.
        m_sTreeWriter.m_sBillboardInfo.m_uiCount =
            static_cast<std::uint32_t>(std::max(sOptions.BillboardCount, 0));
    }
    if (IsCancelled())
        return false;

    // Has to run before the levels, whose draw calls look up the indices stored here.
    ExportMaterials(cFiles);
    if (IsCancelled())
        return false;
    m_sTreeWriter.m_uiLightmapSize = static_cast<std::uint32_t>(std::max(cGeometry.GetLightmapSize(), 0));
    FillWind();

    const std::vector<STreeGeometryBatch*>& vecLevels = cGeometry.m_sRootBatch.m_vecChildren;
    ReportExportProgress("Exporting geometry", 0.0f);
    m_sTreeWriter.m_vecLodInfo.reserve(vecLevels.size());
    m_sTreeWriter.m_vecLodData.reserve(vecLevels.size());
    // Runs over all levels before the first one is packed, because the vertex program receives the
    // extents of the whole tree with each vertex.
    ComputeExtents(cGeometry.m_sRootBatch);
    if (IsCancelled())
        return false;
    // The box in export space: the transformed corners.
    if (m_bExtentsValid)
    {
        // All eight corners are transformed and measured again, since the matrix may swap or
        // mirror axes: if x is negated, a range of 1 to 4 becomes -4 to -1, and minimum and
        // maximum have to change places.
        float afOut[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (int nCorner = 0; nCorner < 8; ++nCorner)
        {
            // Each bit of the number picks the minimum or the maximum of one axis: corner 5,
            // binary 101, takes the maximum of x, the minimum of y and the maximum of z.
            const OrlVec3 vecCorner(m_afExtents[(nCorner & 1) != 0 ? 3 : 0],
                                    m_afExtents[(nCorner & 2) != 0 ? 4 : 1],
                                    m_afExtents[(nCorner & 4) != 0 ? 5 : 2]);
            const OrlVec3 vecOut = cGeometry.m_mtxAxisConversion * vecCorner;
            for (int i = 0; i < 3; ++i)
            {
                afOut[i] = std::min(afOut[i], vecOut[i]);
                afOut[i + 3] = std::max(afOut[i + 3], vecOut[i]);
            }
        }
        // From here on m_afExtents is in export space, matching the transformed vertices. Calling
        // ComputeExtents again after this would mix the two spaces.
        std::copy(std::begin(afOut), std::end(afOut), m_afExtents);
    }
    else
        std::fill(std::begin(m_afExtents), std::end(m_afExtents), 0.0f);

    const bool bLevels = ForEachExportLevel(
        vecLevels.size(), [this] { return IsCancelled(); },
        [&](std::size_t i)
        {
            // True for the last level alone. The earlier levels are finished by then, so replacing
            // the streams no longer affects them.
            if (bBillboardLevel && i + 1 == vecLevels.size())
            {
                // The mesh program is closed before the billboard's takes its place in the same
                // object.
                m_cProgram.Close();
                // Without its definition the billboard level would be missing while the file says it is
                // there.
                if (!PrepareProgram(true))
                    return false;
            }
            return AddLod(*vecLevels[i]);
        });
    if (!bLevels)
        return false;
    // The same values that the vertex program was given, so a reader can undo a packing that is
    // relative to the box.
    std::copy(std::begin(m_afExtents), std::end(m_afExtents), m_sTreeWriter.m_sExtents.m_afValues);

    for (const STreeGeometryCollision& sCollision : cGeometry.GetCollisionObjects())
    {
        CCollisionObjectWriter sWriter;
        Store(sWriter.m_afPos1, sCollision.m_vecPosition);
        Store(sWriter.m_afPos2, sCollision.m_vecPosition2);
        sWriter.m_fRadius = sCollision.m_fRadius;
        sWriter.m_strName = sCollision.m_strUserData;
        m_sTreeWriter.m_vecCollisionObjects.push_back(sWriter);
    }
    for (const auto& entry : cGeometry.m_mapBones)
    {
        SBone sBone;
        sBone.m_uiId = entry.second.m_uiId;
        sBone.m_uiParentId = entry.second.m_uiParentId;
        Store(sBone.m_afStart, entry.second.m_vecStart);
        Store(sBone.m_afEnd, entry.second.m_vecEnd);
        sBone.m_fRadius = entry.second.m_fRadius;
        sBone.m_fMass = entry.second.m_fMass;
        m_sTreeWriter.m_vecBones.push_back(sBone);
    }

    // An empty vector means that the sizes did not fit, so nothing has been written at that point.
    const std::vector<unsigned char> vecFile = DravolithDataBuffer::FileBytes(m_sTreeWriter);
    if (vecFile.empty())
    {
        OrlError("%s: the model is too large for the SDK file's 32-bit sizes\n", m_strOutputPath.c_str());
        return false;
    }
    if (!cFile.Write(reinterpret_cast<const char*>(vecFile.data()), vecFile.size()))
    {
        OrlError("%s\n", cFile.GetError().c_str());
        return false;
    }
    // Cancelling still works after the write, because the files take their place only with Commit.
    if (IsCancelled())
        return false;
    return cFiles.Commit();
}

// uiWritten rises together with the writer's list, so the stored index is the material's position
// in the file. If the materials 2 and 7 are exported, 2 maps to 0 and 7 to 1.
void CSdkExporter::ExportMaterials(CExportTransaction& cFiles)
{
    std::uint32_t uiWritten = 0;
    ForEachPackedGameMaterial(
        *m_pGeometry, m_strOutputPath,
        [&](int nMaterial, const CAssets::SMaterial& sMaterial, std::vector<CMaterialMapWriter>& vMaps)
        {
            CMaterialWriter sWriter;
            sWriter.m_strName = sMaterial.m_strName;
            sWriter.m_bBillboard = IsBillboardMaterial(sMaterial);
            sWriter.m_vecMaps = std::move(vMaps);
            m_sTreeWriter.m_vecMaterials.push_back(sWriter);
            m_mapMaterialIndices[static_cast<std::uint32_t>(nMaterial)] = uiWritten++;
        },
        [this]() { return IsCancelled(); }, &cFiles);
}

// Without a model the wind record stays as Clear left it.
void CSdkExporter::FillWind()
{
    CTreeModel* pModel = m_pGeometry->GetModel();
    if (pModel != nullptr)
        FillSdkWind(m_sTreeWriter.m_sWind, pModel->m_cWindStateMgr.GetConfigSdk(),
                    m_pGeometry->m_sOptions.TransformScale);
}

// Collects the box in model space. Batches without vertices are left out, so their boxes have no
// influence. A cancel returns early with a partial box, so the caller has to test for it before
// using the result.
void CSdkExporter::ComputeExtents(const STreeGeometryBatch& sBatch)
{
    if (!sBatch.m_vecVertices.empty() && sBatch.m_boxExtents.IsValid())
    {
        for (int i = 0; i < 3; ++i)
        {
            m_afExtents[i] = std::min(m_afExtents[i], sBatch.m_boxExtents.m_vecMin[i]);
            m_afExtents[i + 3] = std::max(m_afExtents[i + 3], sBatch.m_boxExtents.m_vecMax[i]);
        }
        // Stays false when no batch counted, which makes ExportLevels write zeros instead of the
        // inverted start values.
        m_bExtentsValid = true;
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (IsCancelled())
            return;
        ComputeExtents(*pChild);
    }
}

// Packs the batch's vertices, appends its triangles and draw calls, and then does the same for the
// children. The draw calls are provisional: AddLod regroups them by what the program decided for
// each vertex. False means a cancel or a program error, and the latter is marked in m_bLuaError.
bool CSdkExporter::AddBatchGeometry(const STreeGeometryBatch& sBatch,
                                    std::vector<std::vector<unsigned char>>& vecData,
                                    std::vector<std::uint32_t>& vecIndices,
                                    std::vector<SDrawCall>& vecDrawCalls, bool& bHadVertices)
{
    // With no streams there is nowhere to put a vertex, so the geometry is skipped and
    // bHadVertices stays as it was.
    if (!sBatch.m_vecVertices.empty() && !m_vecStreams.empty())
    {
        bHadVertices = true;
        const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
        // The number of vertices already packed, taken from the first stream. The streams grow by
        // the same number of vertices, so this holds for each: 2400 bytes at a stride of 24 are
        // 100 vertices.
        const std::size_t uiBase = vecData[0].size() / m_vecStreams[0].m_uiStride;
        for (std::size_t s = 0; s < m_vecStreams.size(); ++s)
            vecData[s].resize((uiBase + sBatch.m_vecVertices.size()) * m_vecStreams[s].m_uiStride);
        // One input record serves the whole batch. The extents and the batch's type are set once;
        // the loop overwrites the rest for each vertex.
        VertexPacking::SVertexInputs sInputs;
        std::copy(std::begin(m_afExtents), std::end(m_afExtents), sInputs.m_afTreeExtents);
        sInputs.m_nGeometryType = sBatch.m_eWindGeometryType;
        // Runs in order on one thread, since the vertices share the program and the input record.
        for (std::size_t i = 0; i < sBatch.m_vecVertices.size(); ++i)
        {
            const SExportVertex& v = sBatch.m_vecVertices[i];
            const float* w = v.m_afWind;
            Store(sInputs.m_afAnchor, mtx * v.m_vecAnchor);
            Store(sInputs.m_afOffset, mtx * v.m_vecOffset);
            Store(sInputs.m_afLodOffset, mtx * v.m_vecLodOffset);
            sInputs.m_afTexcoord[0] = v.m_vecTexCoord.x;
            sInputs.m_afTexcoord[1] = v.m_vecTexCoord.y;
            sInputs.m_afLightmapTexcoord[0] = v.m_vecLightmapTexCoord.x;
            sInputs.m_afLightmapTexcoord[1] = v.m_vecLightmapTexCoord.y;
            Store(sInputs.m_afNormal, Normalised(mtx * v.m_vecNormal));
            Store(sInputs.m_afBinormal, Normalised(mtx * v.m_vecBinormal));
            Store(sInputs.m_afTangent, Normalised(mtx * v.m_vecTangent));
            Store(sInputs.m_afVertexColor, v.m_vecVertexColor);
            sInputs.m_fVertexAlpha = v.m_fVertexAlpha;
            sInputs.m_fAmbientOcclusion = v.m_fAmbientOcclusion;
            // The layout of the wind values: position in 0 to 2, direction in 3 to 5 and weight in
            // 6 for the first branch, the same in 7 to 13 for the second, and the ripple in 14.
            // Positions keep the matrix's scale, while directions are brought back to unit length.
            Store(sInputs.m_afWindBranch1Position, mtx * OrlVec3(w[0], w[1], w[2]));
            Store(sInputs.m_afWindBranch1Direction, Normalised(mtx * OrlVec3(w[3], w[4], w[5])));
            sInputs.m_fWindBranch1Weight = w[6];
            Store(sInputs.m_afWindBranch2Position, mtx * OrlVec3(w[7], w[8], w[9]));
            Store(sInputs.m_afWindBranch2Direction, Normalised(mtx * OrlVec3(w[10], w[11], w[12])));
            sInputs.m_fWindBranch2Weight = w[13];
            sInputs.m_fWindRipple = w[14];
            sInputs.m_nBoneId = v.m_nBoneId;
            sInputs.m_bTwoSided = v.m_bTwoSided != 0;
            // The type of the vertex's own chunk, given beside the batch's type because the two
            // can differ.
            sInputs.m_nOriginalGeometryType = v.m_eChunkGeometryType;
            // The first vertex that fails ends the export, and the message waits in m_strLuaError.
            if (!m_cProgram.Run(sInputs, m_strLuaError))
            {
                m_bLuaError = true;
                return false;
            }
            // Writes the outputs of the run just made, so it has to follow Run before the next
            // vertex replaces them.
            m_cProgram.Pack(m_vecStreams, vecData, uiBase + i);
        }
        std::size_t uiTriangles = 0;
        for (const auto& entry : sBatch.m_mapPolygons)
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
                uiTriangles += static_cast<std::size_t>(TriangleCount(sPolygon));
        vecIndices.reserve(vecIndices.size() + uiTriangles * 3);
        const std::uint32_t uiBase32 = static_cast<std::uint32_t>(uiBase);
        for (const auto& entry : sBatch.m_mapPolygons)
        {
            // Uses find so that a material without an index gets 0 without being added to the map.
            const auto itIndex = m_mapMaterialIndices.find(entry.first);
            SDrawCall sCall;
            sCall.m_uiMaterial = itIndex != m_mapMaterialIndices.end() ? itIndex->second : 0;
            sCall.m_uiBatchType = static_cast<std::uint32_t>(sBatch.m_eWindGeometryType);
            sCall.m_uiFirstIndex = static_cast<std::uint32_t>(vecIndices.size());
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            {
                const std::uint32_t* v = sPolygon.m_auiVertices;
                // A quad is split along the diagonal from corner 0 to corner 2: with base 10 it
                // gives 10, 11, 12 and 10, 12, 13.
                for (std::uint32_t uiCorner : {v[0], v[1], v[2]})
                    vecIndices.push_back(uiCorner + uiBase32);
                if (!sPolygon.IsTriangle())
                    for (std::uint32_t uiCorner : {v[0], v[2], v[3]})
                        vecIndices.push_back(uiCorner + uiBase32);
            }
            // Derived from the list's growth, which accounts for quads adding six indices instead
            // of three.
            sCall.m_uiIndexCount = static_cast<std::uint32_t>(vecIndices.size()) - sCall.m_uiFirstIndex;
            vecDrawCalls.push_back(sCall);
        }
    }
    // The children share the level's arrays, so their vertices follow this batch's and their base
    // is read anew.
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (IsCancelled())
            return false;
        if (!AddBatchGeometry(*pChild, vecData, vecIndices, vecDrawCalls, bHadVertices))
            return false;
    }
    return true;
}

// Packs one level in three steps: run the program over its batches, regroup the triangles by
// material and batch type, and renumber the vertices that are left. The level's description and
// data are stored together at the end, so a failure adds neither.
bool CSdkExporter::AddLod(const STreeGeometryBatch& sLevel)
{
    // The results are looked up by vertex number below, and those numbers start at 0 in each
    // level, so entries of the previous level have to go first.
    m_cProgram.GetBatches().clear();
    std::vector<std::vector<unsigned char>> vecData(m_vecStreams.size());
    std::vector<std::uint32_t> vecIndices;
    std::vector<SDrawCall> vecDrawCalls;
    bool bHadVertices = false;
    if (!AddBatchGeometry(sLevel, vecData, vecIndices, vecDrawCalls, bHadVertices))
        return false;

    // Regrouping: each surviving triangle joins the group of its material and the batch type of its
    // deciding vertex (the one of highest priority, the earlier one on ties).
    const std::vector<VertexPacking::SVertexBatch>& vecBatches = m_cProgram.GetBatches();
    // The key is the pair of material and type. The map is ordered, so the draw calls come out
    // sorted by material and then by type, the same on each run.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> mapGroups;
    for (const SDrawCall& sCall : vecDrawCalls)
        for (std::uint32_t t = sCall.m_uiFirstIndex; t + 3 <= sCall.m_uiFirstIndex + sCall.m_uiIndexCount;
             t += 3)
        {
            const std::uint32_t* pTriangle = &vecIndices[t];
            bool bKilled = false;
            // One killed corner removes the whole triangle, and so does a corner without an entry.
            // The range test comes first, so the entry is read only when it exists.
            for (int c = 0; c < 3; ++c)
                bKilled = bKilled || pTriangle[c] >= vecBatches.size() || vecBatches[pTriangle[c]].m_bKilled;
            if (bKilled)
                continue;
            // The strict comparison keeps the earlier corner on a tie: priorities 1, 3, 3 choose
            // the second corner and 2, 2, 2 the first.
            std::uint32_t uiDeciding = pTriangle[0];
            if (vecBatches[pTriangle[1]].m_fPriority > vecBatches[uiDeciding].m_fPriority)
                uiDeciding = pTriangle[1];
            if (vecBatches[pTriangle[2]].m_fPriority > vecBatches[uiDeciding].m_fPriority)
                uiDeciding = pTriangle[2];
            std::vector<std::uint32_t>& vecGroup =
                mapGroups[{sCall.m_uiMaterial, vecBatches[uiDeciding].m_uiType}];
            // Copies the corners in their old order, so the winding is kept. They are still the
            // old vertex numbers until the compaction below.
            vecGroup.insert(vecGroup.end(), pTriangle, pTriangle + 3);
        }

    CLodInfoWriter sInfo;
    CLodDataWriter sData;
    std::vector<std::uint32_t> vecNewIndices;
    vecNewIndices.reserve(vecIndices.size());
    // One draw call per group, with the groups laid end to end: groups of 6 and 9 indices start at
    // 0 and 6. A group exists only once a triangle has joined it, so no call is empty.
    for (const auto& entry : mapGroups)
    {
        SDrawCall sCall;
        sCall.m_uiMaterial = entry.first.first;
        sCall.m_uiBatchType = entry.first.second;
        sCall.m_uiFirstIndex = static_cast<std::uint32_t>(vecNewIndices.size());
        sCall.m_uiIndexCount = static_cast<std::uint32_t>(entry.second.size());
        vecNewIndices.insert(vecNewIndices.end(), entry.second.begin(), entry.second.end());
        sInfo.m_vecDrawCalls.push_back(sCall);
    }

    // Compaction: vertices numbered in order of first use; unused ones disappear.
    const std::size_t uiVertices = m_vecStreams.empty() ? 0 : vecData[0].size() / m_vecStreams[0].m_uiStride;
    // Old number to new number, with c_uiNone marking a vertex that has not been used yet.
    std::vector<std::uint32_t> vecNumber(uiVertices, STreeGeometryBatch::c_uiNone);
    std::vector<std::vector<unsigned char>> vecNewData(m_vecStreams.size());
    std::uint32_t uiNext = 0;
    for (std::uint32_t& uiIndex : vecNewIndices)
    {
        // The indices 5, 2, 9, 9, 2, 7 become 0, 1, 2, 2, 1, 3 and four vertices are copied. Each
        // is copied at its first use, so its place in the new streams equals its new number.
        if (vecNumber[uiIndex] == STreeGeometryBatch::c_uiNone)
        {
            vecNumber[uiIndex] = uiNext++;
            // A vertex is spread over the streams, so its bytes are copied in each one to keep
            // them parallel.
            for (std::size_t s = 0; s < m_vecStreams.size(); ++s)
            {
                const std::size_t uiStride = m_vecStreams[s].m_uiStride;
                const unsigned char* pVertex = vecData[s].data() + uiIndex * uiStride;
                vecNewData[s].insert(vecNewData[s].end(), pVertex, pVertex + uiStride);
            }
        }
        uiIndex = vecNumber[uiIndex];
    }
    for (std::size_t s = 0; s < m_vecStreams.size(); ++s)
    {
        CVertexStreamInfoWriter sStreamInfo;
        sStreamInfo.m_strName = m_vecStreams[s].m_strName;
        sStreamInfo.m_uiStride = m_vecStreams[s].m_uiStride;
        // The streams share one vertex count, since the compaction adds a vertex to each of them.
        sStreamInfo.m_uiVertexCount = uiNext;
        sInfo.m_vecStreams.push_back(sStreamInfo);
        CVertexStreamDataWriter sStreamData;
        sStreamData.m_strName = m_vecStreams[s].m_strName;
        sStreamData.m_uiStride = m_vecStreams[s].m_uiStride;
        sStreamData.m_vecData = std::move(vecNewData[s]);
        sData.m_vecStreams.push_back(std::move(sStreamData));
    }

    // 16-bit indices while the first stream holds at most 65534 vertices; 0 for a level without vertices.
    sData.m_uiIndexCount = static_cast<std::uint32_t>(vecNewIndices.size());
    // Asks whether the batches had vertices and not whether any are left: a level whose triangles
    // were all killed still states an index size of 2 or 4, with no index bytes.
    if (!bHadVertices)
        sData.m_uiIndexSize = 0;
    else if (uiNext <= 65534 && !m_bForce32bitIndices)
    {
        // With at most 65534 vertices the largest index is 65533, so the cast below loses nothing.
        sData.m_uiIndexSize = 2;
        sData.m_vecIndices.resize(vecNewIndices.size() * 2);
        for (std::size_t i = 0; i < vecNewIndices.size(); ++i)
        {
            const std::uint16_t uiShort = static_cast<std::uint16_t>(vecNewIndices[i]);
            // Copied as bytes, because the target is a byte array and need not be aligned for
            // 16-bit values. The byte order is the machine's.
            std::memcpy(sData.m_vecIndices.data() + 2 * i, &uiShort, 2);
        }
    }
    else
    {
        sData.m_uiIndexSize = 4;
        sData.m_vecIndices.resize(vecNewIndices.size() * 4);
        // An empty vector may give a null pointer, which memcpy must not receive even for a size
        // of 0.
        if (!vecNewIndices.empty())
            std::memcpy(sData.m_vecIndices.data(), vecNewIndices.data(), vecNewIndices.size() * 4);
    }
    // Pushed as a pair, so entry i of both lists describes the same level.
    m_sTreeWriter.m_vecLodInfo.push_back(std::move(sInfo));
    m_sTreeWriter.m_vecLodData.push_back(std::move(sData));
    return true;
}
