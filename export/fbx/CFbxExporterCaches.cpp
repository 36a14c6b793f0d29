// The FBX exporter's vertex caches of wind animation: a cache object and a vertex cache deformer per
// batch with points (on its mesh when one is written) and per branch spine (on its curve), and their
// frames in "<file>_fpc/<batch>/": PC2 files, or the XML-described channel cache (MCX 64-bit, MCC 32-bit;
// one data file or one per frame).
//
// The frames are those the animation really steps through: they are counted once before any file is
// opened, so that each file declares the frames it holds. The points go through the export transform
// and the axis conversion of the scene, so that caches play on the converted meshes. Files are save
// files of the export's transaction: they take their places with the FBX file, or not at all.

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/fbx/CFbxCacheFileOpener.h"
#include "export/fbx/CFbxExporter.h"
#include "framework/OrlConsole.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/fbx/Fbx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace fbxsdk;

namespace
{
// A batch name as one file or folder name: no separators, no "..", no control characters, not empty.
std::string SafeFileName(const std::string& strName)
{
    std::string strSafe;
    strSafe.reserve(strName.size());
    for (const char c : strName)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        strSafe += c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F ? '_' : c;
    }
    for (std::size_t n = strSafe.find(".."); n != std::string::npos; n = strSafe.find("..", n))
        strSafe.replace(n, 2, "__");
    if (strSafe.empty() || strSafe == ".")
        strSafe = "_";
    return strSafe;
}

// The folder part of a path, its last separator included; empty without one.
std::string FolderOf(const std::string& strPath)
{
    const std::size_t n = strPath.find_last_of("/\\");
    return n == std::string::npos ? std::string() : strPath.substr(0, n + 1);
}

// "<base>_fpc/<batch>/", base being the file name without its last extension.
std::string RelativeCacheFolder(const std::string& strOutput, const std::string& strSafeBatch)
{
    const std::size_t nSlash = strOutput.find_last_of("/\\");
    const std::string strFile = nSlash == std::string::npos ? strOutput : strOutput.substr(nSlash + 1);
    const std::size_t nDot = strFile.find_last_of('.');
    const std::string strBase = nDot == std::string::npos ? strFile : strFile.substr(0, nDot);
    return strBase + "_fpc/" + strSafeBatch + "/";
}

void SetCacheNames(FbxCache& rCache, const std::string& strRelative, const std::string& strAbsolute,
                   FbxCache::EFileFormat eFormat)
{
    rCache.SetCacheFileName(strRelative.c_str(), strAbsolute.c_str());
    rCache.SetCacheFileFormat(eFormat);
}

// The control points of a spine curve from its samples, as the curve's own points are made: a single
// sample stands for a curve from it to itself; between samples a and b the inner points (3a + b) / 4 and
// (a + 3b) / 4.
void SpineControlPoints(std::vector<OrlVec3>& vSamples, std::vector<OrlVec3>& vPoints)
{
    if (vSamples.size() == 1)
        vSamples.push_back(vSamples.front());
    const std::size_t nSamples = vSamples.size();
    vPoints.resize(3 * (nSamples - 1) + 1);
    for (std::size_t k = 0; k < nSamples; ++k)
        vPoints[3 * k] = vSamples[k];
    for (std::size_t j = 0; j + 1 < nSamples; ++j)
    {
        const OrlVec3 a = vPoints[3 * j];
        const OrlVec3 b = vPoints[3 * j + 3];
        for (int i = 0; i < 3; ++i)
        {
            vPoints[3 * j + 1][i] = static_cast<float>((3.0 * a[i] + b[i]) * 0.25);
            vPoints[3 * j + 2][i] = static_cast<float>((a[i] + 3.0 * b[i]) * 0.25);
        }
    }
}

std::size_t SpinePointCount(const STreeGeometryBatch& sBatch)
{
    const std::size_t nSamples = std::max<std::size_t>(2, sBatch.m_vecSpine.size());
    return 3 * (nSamples - 1) + 1;
}
} // namespace

bool CTreeGeometryFBXExporter::CheckCacheOptions(std::string& strMessage)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    m_vCaches.clear();
    m_vMadeFolders.clear();
    m_setCacheNames.clear();
    m_nCacheFrames = 0;
    m_bCaches = sOptions.AnimationWind;
    if (!m_bCaches)
        return true;
    if (sOptions.AnimationGrowth)
    {
        // Growth rebuilds the batch tree at every step, under the batches that the caches belong to.
        strMessage = "Wind animation cannot be exported as vertex caches together with growth animation.";
        return false;
    }
    CTreeModel* pModel = m_pGeometry->GetModel();
    if (!CTreeGeometryAnimation::CheckModelOptions(sOptions, pModel, strMessage))
        return false;
    // Sample k is the animation at k frames from its start: as many as the length holds whole frames,
    // and never more than the animation steps through (the frame at time 0 and one a step). Each cache
    // file declares that many.
    const double dWhole = std::trunc(static_cast<double>(sOptions.AnimationFPS) *
                                     static_cast<double>(sOptions.AnimationLength));
    const std::int32_t nWhole = static_cast<std::int32_t>(
        std::min(dWhole, static_cast<double>(CTreeGeometryAnimation::c_nMaxFrames)));
    CTreeGeometryAnimation cAnimation(*m_pGeometry);
    if (!cAnimation.StartAnimation(0.0f, 0.0f, nullptr, nullptr, WindSource()))
    {
        strMessage = "The wind animation could not be started.";
        return false;
    }
    m_nCacheFrames = nWhole > 0 ? 1 : 0;
    while (m_nCacheFrames < nWhole && cAnimation.StepAnimation())
        ++m_nCacheFrames;
    if (m_nCacheFrames == 0)
    {
        strMessage = "The wind animation is shorter than one frame.";
        return false;
    }
    return true;
}

void CTreeGeometryFBXExporter::MakeBatchCaches(const STreeGeometryBatch& sBatch, FbxMesh* pMesh,
                                               FbxNurbsCurve* pCurve, const OrlVec3& vecOrigin)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const bool bPc2 = sOptions.FBXCacheFormat == SExportOptions::FBX_CACHE_PC2;
    // Batches of one name get folders of their own: the first keeps the name, the next ones a number.
    std::string strSafe = SafeFileName(sBatch.m_strName);
    auto fnKey = [](std::string str)
    {
        std::transform(str.begin(), str.end(), str.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return str;
    };
    if (!m_setCacheNames.insert(fnKey(strSafe)).second)
    {
        std::string strNumbered;
        for (int n = 2;
             !m_setCacheNames.insert(fnKey(strNumbered = strSafe + "_" + std::to_string(n))).second; ++n)
        {
        }
        strSafe = strNumbered;
    }
    const std::string strRelative = RelativeCacheFolder(m_strOutputPath, strSafe);
    const std::string strAbsolute = FolderOf(m_strOutputPath) + strRelative;
    const FbxCache::EFileFormat eFormat = bPc2 ? FbxCache::ePointCache2 : FbxCache::eChannelCache;
    const char* pszExtension = bPc2 ? ".pc2" : ".xml";

    auto fnDeformer = [&](const std::string& strName, FbxCache* pCache)
    {
        FbxVertexCacheDeformer* pDeformer = FbxVertexCacheDeformer::Create(m_pScene, strName.c_str());
        pDeformer->SetCache(pCache);
        pDeformer->ChannelName.Set(FbxString(strName.c_str()));
        pDeformer->ChannelType.Set(0);
        pDeformer->Active.Set(true);
        return pDeformer;
    };

    // A batch without points has nothing to animate.
    if (!sBatch.m_vecVertices.empty() && !sBatch.m_vecPoints.empty())
    {
        const std::string strFile = strSafe + pszExtension;
        FbxCache* pCache = FbxCache::Create(m_pScene, sBatch.m_strName.c_str());
        SetCacheNames(*pCache, strRelative + strFile, strAbsolute + strFile, eFormat);
        FbxVertexCacheDeformer* pDeformer = fnDeformer(sBatch.m_strName, pCache);
        if (pMesh != nullptr)
            pMesh->AddDeformer(pDeformer);
        m_vCaches.push_back(SCache{&sBatch, pCache, vecOrigin, false});
    }
    if (pCurve != nullptr)
    {
        const std::string strName = sBatch.m_strName + "_Spine";
        const std::string strFile = strSafe + "_Spine" + pszExtension;
        FbxCache* pCache = FbxCache::Create(m_pScene, strName.c_str());
        SetCacheNames(*pCache, strRelative + strFile, strAbsolute + strFile, eFormat);
        pCurve->AddDeformer(fnDeformer(strName, pCache));
        m_vCaches.push_back(SCache{&sBatch, pCache, vecOrigin, true});
    }
}

void CTreeGeometryFBXExporter::RemoveMadeFolders()
{
    for (auto it = m_vMadeFolders.rbegin(); it != m_vMadeFolders.rend(); ++it)
    {
        std::error_code cError;
        if (std::filesystem::is_empty(*it, cError) && !cError)
            std::filesystem::remove(*it, cError);
    }
    m_vMadeFolders.clear();
}

bool CTreeGeometryFBXExporter::WriteCaches(CExportTransaction& cFiles, const FbxAxisSystem* pTarget)
{
    if (m_vCaches.empty())
        return true;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    const bool bPc2 = sOptions.FBXCacheFormat == SExportOptions::FBX_CACHE_PC2;
    const double dFps = static_cast<double>(sOptions.AnimationFPS);
    // The scene's axis conversion as it moves the meshes' points: axes exchanged and turned, exactly.
    double adBasis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (pTarget != nullptr && !(*pTarget == FbxAxisSystem::Max))
    {
        FbxAMatrix cBasis;
        FbxAxisSystem::Max.GetConversionMatrix(*pTarget, cBasis);
        for (int i = 0; i < 3; ++i)
        {
            FbxVector4 vAxis(0.0, 0.0, 0.0, 0.0);
            vAxis[i] = 1.0;
            const FbxVector4 vImage = cBasis.MultR(vAxis);
            for (int j = 0; j < 3; ++j)
                adBasis[i][j] = vImage[j];
        }
    }

    CFbxCacheFileOpener cOpener(cFiles);
    CTreeGeometryAnimation cAnimation(*m_pGeometry);
    std::vector<OrlVec3> vPositions;
    std::vector<OrlVec3> vPoints;
    std::vector<float> vXyz;
    for (const SCache& sCache : m_vCaches)
    {
        FbxString strRelative, strAbsolute;
        sCache.m_pCache->GetCacheFileName(strRelative, strAbsolute);
        const std::string strPath = strAbsolute.Str();
        // The folders are made one by one, so that those this export made can go again.
        {
            std::vector<std::filesystem::path> vMissing;
            std::error_code cError;
            for (std::filesystem::path cFolder = std::filesystem::path(strPath).parent_path();
                 !cFolder.empty() && !std::filesystem::exists(cFolder, cError);
                 cFolder = cFolder.parent_path())
            {
                vMissing.push_back(cFolder);
                if (cFolder == cFolder.parent_path())
                    break;
            }
            for (auto it = vMissing.rbegin(); it != vMissing.rend(); ++it)
            {
                if (!std::filesystem::create_directory(*it, cError))
                {
                    OrlError("Cannot make the cache folder \"%s\": %s\n", it->string().c_str(),
                             cError.message().c_str());
                    return false;
                }
                m_vMadeFolders.push_back(it->string());
            }
        }

        const std::uint32_t uiPoints = static_cast<std::uint32_t>(
            sCache.m_bSpine ? SpinePointCount(*sCache.m_pBatch) : sCache.m_pBatch->m_vecPoints.size());
        FbxCache& rCache = *sCache.m_pCache;
        const std::string strChannel = rCache.GetName();
        bool bOk = bPc2 ? rCache.OpenFileForWrite(cOpener, 0.0, 1.0,
                                                  static_cast<unsigned int>(m_nCacheFrames), uiPoints)
                        : rCache.OpenFileForWrite(cOpener,
                                                  sOptions.FBXCacheFilePerFrame ? FbxCache::eMCOneFilePerFrame
                                                                                : FbxCache::eMCOneFile,
                                                  dFps, m_nCacheFrames, strChannel.c_str(),
                                                  sOptions.FBXCacheFormat == SExportOptions::FBX_CACHE_MCX
                                                      ? FbxCache::eMCX
                                                      : FbxCache::eMCC);
        const int iChannel = bPc2 ? 0 : rCache.GetChannelIndex(strChannel.c_str());
        bOk = bOk && cAnimation.StartAnimation(0.0f, 0.0f, nullptr, nullptr, WindSource());
        for (std::int32_t nFrame = 0; bOk && nFrame < m_nCacheFrames; ++nFrame)
        {
            if (IsCancelled())
                return false;
            CExportManager::Get()->SetProgress(
                "Exporting animation", m_uiProgressTotal > 0 ? static_cast<float>(m_uiProgress) /
                                                                   static_cast<float>(m_uiProgressTotal)
                                                             : 0.0f);
            if (!sCache.m_bSpine)
                ++m_uiProgress;
            if (nFrame > 0 && !cAnimation.StepAnimation())
            {
                OrlError("The wind animation ended before frame %d of \"%s\".\n", nFrame + 1,
                         strPath.c_str());
                return false;
            }
            int nThreadsUsed = 0;
            if (!cAnimation.ComputeAnimation(sCache.m_bSpine ? CTreeGeometryAnimation::ANIMATION_SPINE
                                                             : CTreeGeometryAnimation::ANIMATION_POINTS,
                                             sCache.m_pBatch, -1, nThreadsUsed, SWindInstance(), vPositions))
            {
                OrlError("The wind animation of \"%s\" could not be computed.\n", strPath.c_str());
                return false;
            }
            if (sCache.m_bSpine)
                SpineControlPoints(vPositions, vPoints);
            else
                vPoints.swap(vPositions);
            if (vPoints.size() != uiPoints)
            {
                OrlError("The wind animation of \"%s\" gave %zu points instead of %u.\n", strPath.c_str(),
                         vPoints.size(), uiPoints);
                return false;
            }
            // Each point is written by one thread only: the same floats on any number of threads.
            vXyz.resize(3 * static_cast<std::size_t>(uiPoints));
            const OrlVec3 vecOrigin = sCache.m_vecOrigin;
            const int nPoints = static_cast<int>(uiPoints);
#pragma omp parallel for schedule(static)
            for (int i = 0; i < nPoints; ++i)
            {
                const std::size_t n = static_cast<std::size_t>(i);
                const OrlVec3 v = mtxExport * (vPoints[n] - vecOrigin);
                for (int j = 0; j < 3; ++j)
                    vXyz[3 * n + static_cast<std::size_t>(j)] = static_cast<float>(
                        static_cast<double>(v.x) * adBasis[0][j] + static_cast<double>(v.y) * adBasis[1][j] +
                        static_cast<double>(v.z) * adBasis[2][j]);
            }
            if (bPc2)
            {
                bOk = rCache.Write(vXyz.data());
            }
            else
            {
                FbxTime cTime;
                cTime.SetSecondDouble(static_cast<double>(nFrame) / dFps);
                bOk = rCache.BeginWriteAt(cTime) && rCache.Write(iChannel, cTime, vXyz.data(), uiPoints) &&
                      rCache.EndWriteAt();
            }
        }
        bOk = bOk && rCache.CloseFile();
        if (!bOk)
        {
            const std::string& strError = rCache.GetWriteError();
            OrlError("%s\n",
                     strError.empty() ? ("Cannot write \"" + strPath + "\"").c_str() : strError.c_str());
            return false;
        }
    }
    return true;
}
