/*
 * Keeps the registries that map a file extension to an exporter and carries an export up to the
 * point where a format takes over. ExportGeometry is the way in: it picks the exporter from the
 * path, prepares the geometry in place and calls Export, which stores geometry and path for the
 * format's own ExportFile. Engine models leave that path early and go through ExportEngineModel.
 * Keys are lower-case extensions without a dot, and the registries hold pointers they do not own.
 */
#include "export/core/CTreeGeometryExporter.h"

#include "export/core/ExportMaterials.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <vector>

// ExportFile takes no arguments and finds its input in these two members, so an exporter serves
// one export at a time. Nothing is prepared here: a direct caller must pass geometry that has been
// through PrepareForExport.
bool CTreeGeometryExporter::Export(CTreeGeometry* pGeometry, const std::string& strPath)
{
    m_pGeometry = pGeometry;
    m_strOutputPath = strPath;
    return ExportFile();
}

// Adds to the set without clearing it, so a format can combine this with AddAnimatedSceneOptions
// in either order and with options of its own.
void CTreeGeometryExporter::AddTransformOptions(std::set<SExportOptions::EExportProperties>& setShown)
{
    using E = SExportOptions::EExportProperties;
    for (E e : {E::TransformSceneUnit, E::TransformConvertUnit, E::TransformScale, E::TransformSwapYZ,
                E::TransformFlipX, E::TransformFlipY, E::TransformFlipZ, E::TransformFlipV})
        setShown.insert(e);
}

void CTreeGeometryExporter::AddAnimatedSceneOptions(std::set<SExportOptions::EExportProperties>& setShown)
{
    using E = SExportOptions::EExportProperties;
    for (E e : {E::Grouping,
                E::GroupingHierarchyLevel,
                E::Include3dGeometry,
                E::IncludeLeafReferences,
                E::IncludeBranchSpines,
                E::IncludeVertexBlends,
                E::TextureSaveFormat,
                E::TextureMaxResolution,
                E::TextureUnwrapUVs,
                E::TextureVariations,
                E::TextureFlipOpacity,
                E::TextureFlipNormalG,
                E::AnimationWind,
                E::AnimationWindLoop,
                E::AnimationWindGusting,
                E::AnimationWindStrengthFrom,
                E::AnimationWindStrength,
                E::AnimationFPS,
                E::AnimationLength,
                E::AnimationTotalFrames})
        setShown.insert(e);
}

bool CTreeGeometryExporter::IsCancelled() const
{
    return ExportWasCancelled();
}

// Two maps let one extension have a normal and a game exporter side by side. They are built
// together on the first call, whichever is asked for.
CTreeGeometryExporter::Registry& CTreeGeometryExporter::Exporters(bool bGame)
{
    // Function-local, so that a registration from any initialiser finds its registry built.
    static Registry s_mapExporters;
    static Registry s_mapGameExporters;
    return bGame ? s_mapGameExporters : s_mapExporters;
}

// Takes the key over without notice; a caller that wants to restore the former exporter must look
// it up beforehand. The key is stored as given, so it has to be lower case and without a dot to be
// found. The exporter must stay alive while it is entered.
void CTreeGeometryExporter::Register(const std::string& strExtension, CTreeGeometryExporter* pExporter)
{
    // The exporter itself says which registry it belongs to, so null leaves nowhere to register.
    if (pExporter == nullptr)
    {
        OrlInternalError("CTreeGeometryExporter", "No exporter given for the extension \"%s\".\n",
                         strExtension.c_str());
        return;
    }
    Exporters(pExporter->IsGameExporter())[strExtension] = pExporter;
}

// The exporter serves to choose the registry; the key is erased whoever holds it. A caller that
// may have been replaced compares the entry with itself first, as the custom exporter's destructor
// does.
void CTreeGeometryExporter::Unregister(const std::string& strExtension, CTreeGeometryExporter* pExporter)
{
    if (pExporter != nullptr)
    {
        Exporters(pExporter->IsGameExporter()).erase(strExtension);
    }
}

std::string CTreeGeometryExporter::GetExtensionOfFilename(const std::string& strFilename)
{
    const size_t nNameStart = strFilename.find_last_of("/\\");
    const size_t nFirst = nNameStart == std::string::npos ? 0 : nNameStart + 1;
    const size_t nDot = strFilename.rfind('.');
    // A dot in a folder name is no extension: in "/a.b/oak" the name starts at 5 and the last dot
    // is at 2, so the result is empty. "oak." also gives an empty text, while "Oak.FBX" gives
    // "fbx".
    if (nDot == std::string::npos || nDot < nFirst)
    {
        return std::string();
    }
    std::string strExtension = strFilename.substr(nDot + 1);
    for (char& c : strExtension)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return strExtension;
}

// Null when the name has no extension or the chosen registry has no entry for it; there is no
// fallback from game to normal exporters. The result belongs to the caller no more than to the
// registry.
CTreeGeometryExporter* CTreeGeometryExporter::GetExporterForFilename(const std::string& strFilename,
                                                                     bool bGame)
{
    const std::string strExtension = GetExtensionOfFilename(strFilename);
    if (strExtension.empty())
    {
        return nullptr;
    }
    const Registry& mapExporters = Exporters(bGame);
    const auto it = mapExporters.find(strExtension);
    return it == mapExporters.end() ? nullptr : it->second;
}

CTreeGeometryExporter* CTreeGeometryExporter::GetExporterForFilename(const std::string& strFilename)
{
    return GetExporterForFilename(strFilename, false);
}

CTreeGeometryExporter* CTreeGeometryExporter::GetGameExporterForFilename(const std::string& strFilename)
{
    return GetExporterForFilename(strFilename, true);
}

// False for null geometry without a message. The exporter is looked up before the preparation, so
// an unknown extension fails while bones and collision objects are still unconverted.
bool CTreeGeometryExporter::ExportGeometry(CTreeGeometry* pGeometry, const std::string& strPath)
{
    if (pGeometry == nullptr)
    {
        return false;
    }
    // Summaries left by an earlier export of the same geometry must not mix with those of this
    // one.
    pGeometry->m_vecTextureSummaries.clear();
    pGeometry->m_sRootBatch.m_strName = RootBatchName(strPath);
    const SExportOptions& sOptions = pGeometry->m_sOptions;
    // Tested before the registry lookup, and the branch also skips the preparation below.
    if (GetExtensionOfFilename(strPath) == "dve")
    {
        return ExportEngineModel(*pGeometry, strPath);
    }
    CTreeGeometryExporter* pExporter = GetExporterForFilename(strPath, sOptions.GameMode);
    if (pExporter == nullptr)
    {
        OrlError(sOptions.GameMode ? "No game exporter found for file [%s].\n"
                                   : "No exporter found for file [%s].\n",
                 strPath.c_str());
        return false;
    }
    PrepareMaterialVariations(*pGeometry);
    // Rewrites the geometry in place. An exporter that passes its geometry on to another therefore
    // calls that one's Export and not this function.
    PrepareForExport(*pGeometry);
    return pExporter->Export(pGeometry, strPath);
}

bool CTreeGeometryExporter::ExportEngineModel(CTreeGeometry& cGeometry, const std::string& strPath)
{
    const std::string strStem = CutFileExtension(strPath);
    bool bWritten = ExportMaterials(cGeometry, strStem + ".dvmat", strPath, nullptr, true);
    // The exported model's own document, when a tree window shows it (whichever window is active),
    // saved as a copy that records the texture format: the document keeps its own file name, modified
    // mark and properties.
    const CTreeModel* pModel = cGeometry.GetModel();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pModel != nullptr && pModel->GetDocument() != nullptr && pApp != nullptr &&
        pApp->GetTreeWindowForModel(pModel) != nullptr)
    {
        // SaveCopy stands to the left of && so that it runs even when the materials failed; the
        // result is true only if both succeeded.
        bWritten = pModel->GetDocument()->SaveCopy(strStem + ".dve", true) && bWritten;
    }
    return bWritten;
}

// The folder is cut before the dot is sought, so dots in folder names do no harm, and only the
// last dot counts: "/out/big oak.v2.fbx" gives "big_oak.v2". A name such as ".fbx" gives an empty
// text.
std::string CTreeGeometryExporter::RootBatchName(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    const size_t nDot = strName.rfind('.');
    if (nDot != std::string::npos)
    {
        strName.resize(nDot);
    }
    std::replace(strName.begin(), strName.end(), ' ', '_');
    return strName;
}

namespace
{
// Choice 1 has no case of its own and, like an unknown number, yields 1. Choices 7 to 9 darken a
// colour component by the occlusion: with x = 0.8 and occlusion 0.5, choice 2 gives 0.8 and choice
// 7 gives 0.4.
float ChannelValue(int nChoice, const SExportVertex& sVertex)
{
    const OrlVec3& c = sVertex.m_vecVertexColor;
    const float fAo = sVertex.m_fAmbientOcclusion;
    switch (nChoice)
    {
        case 0:
            return 0.0f;
        case 2:
            return c.x;
        case 3:
            return c.y;
        case 4:
            return c.z;
        case 5:
            return sVertex.m_fVertexAlpha;
        case 6:
            return fAo;
        case 7:
            return c.x * fAo;
        case 8:
            return c.y * fAo;
        case 9:
            return c.z * fAo;
        default:
            return 1.0f;
    }
}
} // namespace

// Replaces the colours with the packed channels, so it must run once per prepared geometry: a
// second pass would take packed values for source colours.
void CTreeGeometryExporter::PackGameVertexColors(STreeGeometryBatch& sBatch, const SExportOptions& sOptions)
{
    // Signed, as OpenMP 2 demands of a parallel loop's index. An iteration writes to its own
    // vertex alone, so the threads need no lock.
    const long long nCount = static_cast<long long>(sBatch.m_vecVertices.size());
#pragma omp parallel for schedule(static)
    for (long long n = 0; n < nCount; ++n)
    {
        SExportVertex& sVertex = sBatch.m_vecVertices[static_cast<std::size_t>(n)];
        // All four values are read before one is stored, because the colour is both source and
        // destination. With red taking choice 3 and green choice 2 the components swap; storing
        // red first would feed the new red into green.
        const float fRed = ChannelValue(sOptions.VertexColorRed, sVertex);
        const float fGreen = ChannelValue(sOptions.VertexColorGreen, sVertex);
        const float fBlue = ChannelValue(sOptions.VertexColorBlue, sVertex);
        const float fAlpha = ChannelValue(sOptions.VertexColorAlpha, sVertex);
        sVertex.m_vecVertexColor = OrlVec3(fRed, fGreen, fBlue);
        // Goes to a separate field, so m_fVertexAlpha, the source of choice 5, keeps its value.
        sVertex.m_fVertexColorAlpha = fAlpha;
    }
    // Children follow one after another, outside the parallel loop.
    for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        PackGameVertexColors(*pChild, sOptions);
    }
}

// Batches come first, then the game colours, then bones and collision objects, and last the frame
// count. Bones and collision objects are converted whatever the options say.
void CTreeGeometryExporter::PrepareForExport(CTreeGeometry& cGeometry)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    if (sOptions.Include3dGeometry || sOptions.IncludeBones || sOptions.IncludeLeafReferences ||
        sOptions.IncludeBranchSpines)
    {
        const CTreeModel* pModel = cGeometry.GetModel();
        if (pModel != nullptr && pModel->GetLight() != nullptr)
        {
            pModel->GetLight()->StoreExportValues(cGeometry);
        }
        cGeometry.Batch();
        cGeometry.m_nBatchCounter = 0;
        cGeometry.m_nPolygonTotal = 0;
        cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
        cGeometry.RecomputeBatchCount();
    }
    // Follows the batch step because it rewrites the vertices of the batch tree.
    if (sOptions.GameMode)
    {
        PackGameVertexColors(cGeometry.m_sRootBatch, sOptions);
    }

    // Bones and collision objects into export space; each bone is listed as its parent's child.
    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    // A radius has no direction, so it takes the plain factor where the points take the matrix.
    const float fScale = cGeometry.GetScale();
    for (auto& entry : cGeometry.m_mapBones)
    {
        STreeGeometryBone& sBone = entry.second;
        sBone.m_vecStart = mtx * sBone.m_vecStart;
        sBone.m_vecEnd = mtx * sBone.m_vecEnd;
        sBone.m_fRadius *= fScale;
        // Uses find and not [], which would insert a bone for an unknown parent while the map is
        // being walked.
        const auto itParent = cGeometry.m_mapBones.find(sBone.m_uiParentId);
        // A bone whose parent is unknown, or is the bone itself, gets parent 0; listing it as its
        // own child would make a loop. If bone 3 names 2, then 2 lists 3; if bone 5 names 5 or a
        // missing 9, its parent becomes 0.
        if (itParent != cGeometry.m_mapBones.end() && itParent->first != entry.first)
        {
            itParent->second.m_vecChildren.push_back(entry.first);
        }
        else
        {
            sBone.m_uiParentId = 0;
        }
    }
    for (STreeGeometryCollision& sCollision : cGeometry.m_vecCollisionObjects)
    {
        sCollision.m_vecPosition = mtx * sCollision.m_vecPosition;
        sCollision.m_vecPosition2 = mtx * sCollision.m_vecPosition2;
        sCollision.m_fRadius *= fScale;
    }

    // One frame stands for a still export. Growth goes before wind when both are set, but without
    // a model growth is passed over and wind can still decide.
    cGeometry.m_nFrameCount = 1;
    if (sOptions.AnimationGrowth && cGeometry.GetModel() != nullptr)
    {
        cGeometry.m_nFrameCount = static_cast<int>(cGeometry.GetModel()->GetTimelineData().m_uiEndFrame);
    }
    else if (sOptions.AnimationWind)
    {
        // The cast drops the fraction: a product of 62.5 gives 62 frames.
        cGeometry.m_nFrameCount = static_cast<int>(sOptions.AnimationLength * sOptions.AnimationFPS);
    }
}

// Read-only view for callers. Asking for it also builds the registries, which
// RegisterCustomExporters uses to fix the order of their destruction.
const CTreeGeometryExporter::Registry& CTreeGeometryExporter::GetRegistry(bool bGame)
{
    return Exporters(bGame);
}

// Yields entries such as "A (*.a);;B (*.b)", the form Qt's file dialogs take; an empty registry
// gives an empty text.
std::string CTreeGeometryExporter::GetExportFilenameFilters(bool bGame)
{
    // Names carry leading blanks that order the list (a blank sorts before every letter); the entries
    // are shown without them.
    std::vector<std::string> vEntries;
    for (const auto& entry : Exporters(bGame))
    {
        vEntries.push_back(entry.second->GetName() + " (*." + entry.second->GetExtension() + ")");
    }
    // Sorted while the blanks are still there: " Zed" comes before "Alpha" although it is shown as
    // "Zed". The comparison goes by byte, so upper case precedes lower case.
    std::sort(vEntries.begin(), vEntries.end());
    std::string strFilters;
    for (const std::string& strEntry : vEntries)
    {
        if (!strFilters.empty())
        {
            strFilters += ";;";
        }
        // If there were no other character than blanks, npos would be cut down to the length and
        // substr would return an empty text instead of throwing.
        strFilters += strEntry.substr(std::min(strEntry.find_first_not_of(' '), strEntry.size()));
    }
    return strFilters;
}
