// The combined export of several models: the merge of their materials and leaf shapes into one set, and
// the export manager's run over every model with that set.

#include "export/core/CExportManagerCombined.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportUi.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "framework/OrlConsole.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"
#include "geometry/SExportOptions.h"
#include "model/tree/CTreeModel.h"

#include <QString>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

namespace CombinedExportDetail
{
namespace
{
// -1, 0 or 1 as a is before, with or after b: exact, with NaN after every number and equal to NaN.
int CompareBound(float a, float b)
{
    const bool bNanA = std::isnan(a);
    const bool bNanB = std::isnan(b);
    if (bNanA || bNanB)
        return bNanA == bNanB ? 0 : (bNanA ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsDigits(const std::string& str)
{
    if (str.empty())
        return false;
    for (const char c : str)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The asset material of the model with the identifier, or the library's default material.
const CAssets::SMaterial& SourceMaterial(CTreeModel* pModel, int nId)
{
    static const CAssets::SMaterial s_sDefault;
    if (pModel == nullptr)
        return s_sDefault;
    CAssets* pAssets = pModel->GetAssets();
    if (const CAssets::SMaterial* pFound = pAssets->FindMaterial(nId))
        return *pFound;
    return pAssets->GetDefaultMaterial();
}

// The unwrapped-mesh dialog's row of a material of the model, taken before the merge renames it: its
// position in the model's own list (a variation takes its base material's), the identifier itself for
// none, and row 0 for one the list does not hold, as the unwrap keys read a library.
int MaterialRow(CTreeModel* pModel, int nId)
{
    const int nBase = nId > 999 ? nId % 1000 : nId;
    if (nBase <= 0)
        return nBase;
    return pModel != nullptr ? std::max(0, pModel->GetAssets()->MaterialPosition(nBase)) : 0;
}

// The model's position in the merge: the first place it has in the list (a null model every place).
std::vector<int> ModelPositions(const std::vector<CTreeModel*>& vModels)
{
    std::vector<int> vPositions(vModels.size());
    for (std::size_t i = 0; i < vModels.size(); ++i)
    {
        vPositions[i] = static_cast<int>(i);
        for (std::size_t j = 0; j < i && vModels[i] != nullptr; ++j)
        {
            if (vModels[j] == vModels[i])
            {
                vPositions[i] = static_cast<int>(j);
                break;
            }
        }
    }
    return vPositions;
}
} // namespace

bool SMaterialMergeKey::operator<(const SMaterialMergeKey& o) const
{
    return m_nModel != o.m_nModel ? m_nModel < o.m_nModel : m_nMaterial < o.m_nMaterial;
}

bool SMeshMergeKey2::operator<(const SMeshMergeKey2& o) const
{
    return m_nModel != o.m_nModel ? m_nModel < o.m_nModel : m_nMesh < o.m_nMesh;
}

bool SMeshMergeKey::operator<(const SMeshMergeKey& o) const
{
    for (int i = 0; i < 4; ++i)
    {
        const int nOrder = CompareBound(m_afBounds[i], o.m_afBounds[i]);
        if (nOrder != 0)
            return nOrder < 0;
    }
    return false;
}

bool SMeshMergeKey::IsNear(const SMeshMergeKey& o) const
{
    for (int i = 0; i < 4; ++i)
    {
        // NaN is near nothing, not even NaN (the exact lookup finds equal keys first).
        if (!(std::fabs(m_afBounds[i] - o.m_afBounds[i]) <= c_fMeshKeyTolerance))
            return false;
    }
    return true;
}

SMeshMergeKey MeshMergeKey(const SMeshInfo& sMesh)
{
    SMeshMergeKey sKey;
    sKey.m_afBounds[0] = FLT_MAX;
    sKey.m_afBounds[1] = FLT_MAX;
    sKey.m_afBounds[2] = -FLT_MAX;
    sKey.m_afBounds[3] = -FLT_MAX;
    if (sMesh.m_vLods.empty())
        return sKey;
    for (const SMeshAssetVertex& v : sMesh.m_vLods.front().m_vVertices)
    {
        const float u = v.m_vecTexCoords.x;
        const float w = v.m_vecTexCoords.y;
        sKey.m_afBounds[0] = std::min(sKey.m_afBounds[0], u);
        sKey.m_afBounds[1] = std::min(sKey.m_afBounds[1], w);
        sKey.m_afBounds[2] = std::max(sKey.m_afBounds[2], u);
        sKey.m_afBounds[3] = std::max(sKey.m_afBounds[3], w);
    }
    return sKey;
}

std::string IncrementDigits(const std::string& strDigits)
{
    std::string str = strDigits;
    for (std::size_t i = str.size(); i-- > 0;)
    {
        if (str[i] != '9')
        {
            ++str[i];
            return str;
        }
        str[i] = '0';
    }
    return "1" + str;
}

namespace
{
// FindUniqueName over the set of the materials' names.
void FindUniqueName(std::string& strName, const std::set<std::string>& setNames)
{
    // Every candidate is new: a counted word only grows, and "2" is appended once before counting.
    std::string strCandidate = strName;
    while (setNames.count(strCandidate) != 0)
    {
        const std::size_t uiBlank = strCandidate.rfind(' ');
        const std::size_t uiLast = uiBlank == std::string::npos ? 0 : uiBlank + 1;
        const std::string strLast = strCandidate.substr(uiLast);
        if (IsDigits(strLast))
            strCandidate = strCandidate.substr(0, uiLast) + IncrementDigits(strLast);
        else
            strCandidate += " 2";
    }
    strName = strCandidate;
}
} // namespace

void FindUniqueName(std::string& strName, const MaterialMap& mapMaterials)
{
    std::set<std::string> setNames;
    for (const auto& entry : mapMaterials)
        setNames.insert(entry.second.m_strName);
    FindUniqueName(strName, setNames);
}

bool IsPlainFileName(const std::string& strName)
{
    return !strName.empty() && strName.find_first_of("/\\") == std::string::npos &&
           strName.find("..") == std::string::npos;
}

void MakeFileNamesUnique(std::vector<std::string>& vNames)
{
    const auto fnKey = [](const std::string& str) { return QString::fromStdString(str).toLower(); };
    std::set<QString> setGiven;
    for (const std::string& strName : vNames)
        setGiven.insert(fnKey(strName));
    std::set<QString> setUsed;
    for (std::string& strName : vNames)
    {
        if (setUsed.insert(fnKey(strName)).second)
            continue;
        for (unsigned long long n = 2;; ++n)
        {
            const std::string strCandidate = strName + "_" + std::to_string(n);
            const QString strKey = fnKey(strCandidate);
            if (setGiven.count(strKey) == 0 && setUsed.insert(strKey).second)
            {
                strName = strCandidate;
                break;
            }
        }
    }
}

MaterialMap MergeGeometries(const std::vector<CTreeGeometry*>& vGeometries,
                            const std::vector<CTreeModel*>& vModels, const SExportOptions& sOptions)
{
    const std::size_t uiCount = std::min(vGeometries.size(), vModels.size());
    const std::vector<int> vPositions = ModelPositions(vModels);

    // Materials. Beside the shared set, every material entered as its source record: the merge compares
    // with those (the names and identifiers that entering changes are not compared), since a material
    // whose variations were split off no longer compares equal to its own source.
    MaterialMap mapCombined;
    std::vector<std::pair<int, const CAssets::SMaterial*>> vEntered;
    // The colour variations of the materials split, which every export splits off again by itself: the
    // geometries get them back.
    std::vector<std::pair<int, const CAssets::SMaterial*>> vSplit;
    std::map<SMaterialMergeKey, int> mapMaterialIds;
    // The names of the shared set.
    std::set<std::string> setNames;
    int nNext = 1;
    const auto fnEnter = [&](int nModel, CTreeModel* pModel, int nId) -> int
    {
        const SMaterialMergeKey sKey{nModel, nId};
        const auto it = mapMaterialIds.find(sKey);
        if (it != mapMaterialIds.end())
            return it->second;
        const CAssets::SMaterial& sSource = SourceMaterial(pModel, nId);
        for (const auto& sEntered : vEntered)
        {
            if (sEntered.second->CanMergeWith(sSource))
            {
                mapMaterialIds.emplace(sKey, sEntered.first);
                return sEntered.first;
            }
        }
        // An identifier taken by a variation (past 999 materials) is skipped.
        while (mapCombined.count(nNext) != 0)
            ++nNext;
        const int nNew = nNext++;
        std::string strName = sSource.m_strName;
        FindUniqueName(strName, setNames);
        setNames.insert(strName);
        mapMaterialIds.emplace(sKey, nNew);
        vEntered.emplace_back(nNew, &sSource);
        CAssets::SMaterial& sNew = mapCombined[nNew];
        sNew = sSource;
        sNew.CopyGLFrom(sSource);
        sNew.m_strName = strName;
        sNew.m_nId = nNew;
        if (!sOptions.TextureVariations || !(sNew.m_fVariationAmount > 0.0f))
            return nNew;
        for (int k = 1; k <= 3; ++k)
        {
            char szSuffix[16];
            std::snprintf(szSuffix, sizeof(szSuffix), "_v%d", k + 1);
            const int nVariation = nNew + 1000 * k;
            if (mapCombined.count(nVariation) != 0)
                continue;
            CAssets::SMaterial& sVariation = mapCombined[nVariation];
            sVariation = sNew;
            sVariation.CopyGLFrom(sNew);
            sVariation.m_strName = sNew.m_strName + szSuffix;
            setNames.insert(sVariation.m_strName);
            sVariation.m_nId = nVariation;
            for (int i = 0; i < 9; ++i)
            {
                if (i / 3 != k - 1)
                    sVariation.m_afVariations[i] = -1.0f;
            }
        }
        for (float& f : sNew.m_afVariations)
            f = -1.0f;
        vSplit.emplace_back(nNew, &sSource);
        return nNew;
    };
    // The shared identifiers of every chunk's two materials, in chunk order.
    std::vector<std::vector<std::pair<int, int>>> vChunkMaterials(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (vGeometries[i] == nullptr)
            continue;
        vChunkMaterials[i].reserve(vGeometries[i]->m_vecChunks.size());
        for (const STreeGeometryChunk& sChunk : vGeometries[i]->m_vecChunks)
        {
            const int nMaterial = fnEnter(vPositions[i], vModels[i], sChunk.m_nMaterial);
            const int nBlend = sChunk.m_pBlendSkin != nullptr
                                   ? fnEnter(vPositions[i], vModels[i], sChunk.m_nBlendMaterial)
                                   : sChunk.m_nBlendMaterial;
            vChunkMaterials[i].emplace_back(nMaterial, nBlend);
        }
    }

    // Leaf shapes: exact keys, then the first earlier shape within the tolerance.
    std::map<SMeshMergeKey, int> mapShapes;
    std::vector<std::pair<SMeshMergeKey, int>> vShapes;
    std::map<SMeshMergeKey2, int> mapMeshes;
    int nNextMesh = 1;
    for (std::size_t i = 0; i < vModels.size(); ++i)
    {
        if (vModels[i] == nullptr || vPositions[i] != static_cast<int>(i))
            continue;
        for (const CAssets::SMesh& sMesh : vModels[i]->GetAssets()->Meshes())
        {
            const SMeshMergeKey sKey = MeshMergeKey(sMesh);
            int nIndex = 0;
            const auto it = mapShapes.find(sKey);
            if (it != mapShapes.end())
            {
                nIndex = it->second;
            }
            else
            {
                for (const auto& sShape : vShapes)
                {
                    if (sShape.first.IsNear(sKey))
                    {
                        nIndex = sShape.second;
                        break;
                    }
                }
                if (nIndex == 0)
                {
                    nIndex = nNextMesh++;
                    vShapes.emplace_back(sKey, nIndex);
                }
                mapShapes.emplace(sKey, nIndex);
            }
            mapMeshes.emplace(SMeshMergeKey2{static_cast<int>(i), sMesh.m_nId}, nIndex);
        }
    }

    // Chunks, and every geometry's materials from the shared set with the split variations given back.
    for (const auto& sSplit : vSplit)
        std::copy(std::begin(sSplit.second->m_afVariations), std::end(sSplit.second->m_afVariations),
                  mapCombined[sSplit.first].m_afVariations);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        CTreeGeometry* pGeometry = vGeometries[i];
        if (pGeometry == nullptr)
            continue;
        const int nModel = vPositions[i];
        // Chunks of one mesh follow each other: the last answer is asked first.
        int nLastMesh = 0;
        int nLastIndex = -1;
        for (std::size_t c = 0; c < pGeometry->m_vecChunks.size(); ++c)
        {
            STreeGeometryChunk& sChunk = pGeometry->m_vecChunks[c];
            sChunk.m_nMaterialRow = MaterialRow(vModels[i], sChunk.m_nMaterial);
            if (sChunk.m_pBlendSkin != nullptr)
                sChunk.m_nBlendMaterialRow = MaterialRow(vModels[i], sChunk.m_nBlendMaterial);
            sChunk.m_nMaterial = vChunkMaterials[i][c].first;
            sChunk.m_nBlendMaterial = vChunkMaterials[i][c].second;
            if (nLastIndex < 0 || sChunk.m_nMeshId != nLastMesh)
            {
                const auto it = mapMeshes.find(SMeshMergeKey2{nModel, sChunk.m_nMeshId});
                nLastMesh = sChunk.m_nMeshId;
                nLastIndex = it != mapMeshes.end() ? it->second : 0;
            }
            sChunk.m_nMergedMeshIndex = nLastIndex;
        }
        pGeometry->PreProcessMaterials(&mapCombined);
    }
    for (const auto& sSplit : vSplit)
        std::fill(std::begin(mapCombined[sSplit.first].m_afVariations),
                  std::end(mapCombined[sSplit.first].m_afVariations), -1.0f);
    return mapCombined;
}
} // namespace CombinedExportDetail

void CExportManager::CombineModels(CTreeGeometry* pTarget, const std::vector<CTreeGeometry*>& vGeometries,
                                   const SExportOptions& sOptions)
{
    std::vector<CTreeModel*> vModels;
    for (const CTreeGeometry* pGeometry : vGeometries)
        vModels.push_back(pGeometry != nullptr ? pGeometry->GetModel() : nullptr);
    CombinedExportDetail::MaterialMap mapCombined =
        CombinedExportDetail::MergeGeometries(vGeometries, vModels, sOptions);
    if (pTarget != nullptr)
        pTarget->m_mapMaterials = std::move(mapCombined);
}

bool CExportManager::CheckCombined(const std::vector<CTreeModel*>& vModels,
                                   const std::vector<std::string>& vNames, const SExportOptions& sOptions,
                                   const QString& strFolder, const QString& strSuffix,
                                   const QString& strAtlasName, std::string& strRefusal) const
{
    const std::string strInto = strFolder.toUtf8().toStdString();
    char szLine[256];
    if (vModels.empty() || vNames.size() != vModels.size())
    {
        std::snprintf(szLine, sizeof(szLine),
                      "The combined export has %zu names for %zu models; nothing was written.", vNames.size(),
                      vModels.size());
        strRefusal = szLine;
        return false;
    }
    for (std::size_t i = 0; i < vModels.size(); ++i)
    {
        if (vModels[i] == nullptr)
        {
            std::snprintf(szLine, sizeof(szLine),
                          "The combined export has no model in place %zu; nothing was written.", i + 1);
            strRefusal = szLine;
            return false;
        }
        // Names come from documents: none may lead out of the output folder.
        if (!CombinedExportDetail::IsPlainFileName(vNames[i]))
        {
            strRefusal =
                "The combined export into \"" + strInto + "\" cannot write a file named \"" + vNames[i] +
                "\": a tree name may not be empty or hold \"/\", \"\\\" or \"..\"; nothing was written.";
            return false;
        }
    }
    const bool bAtlas =
        AsksForUnwrap(sOptions) || (sOptions.AtlasInclude != SExportOptions::ATLAS_INCLUDE_NOTHING &&
                                    sOptions.GroupingLod != SExportOptions::GROUPING_LOD_BILLBOARD_ONLY);
    if (bAtlas)
    {
        const std::string strAtlas = strAtlasName.toUtf8().toStdString();
        if (!CombinedExportDetail::IsPlainFileName(strAtlas))
        {
            strRefusal = "The shared atlas of the combined export into \"" + strInto +
                         "\" cannot be named \"" + strAtlas +
                         "\": an atlas name may not be empty or hold \"/\", \"\\\" or \"..\"; nothing "
                         "was written.";
            return false;
        }
    }
    for (std::size_t i = 0; i < vModels.size(); ++i)
    {
        std::string strWhy;
        if (!CTreeGeometryAnimation::CheckOptions(sOptions, vModels[i]->GetTimelineData().m_uiEndFrame,
                                                  strWhy))
        {
            const QString strPath = strFolder + "/" + QString::fromStdString(vNames[i]) + strSuffix;
            strRefusal = "The export to \"" + strPath.toUtf8().toStdString() +
                         "\" cannot be animated: " + strWhy + " Nothing was written.";
            return false;
        }
    }
    return true;
}

std::vector<CExportManager::EResult>
CExportManager::StartCombined(const std::vector<CTreeModel*>& vModels, std::vector<std::string>& vNames,
                              const SExportOptions& sOptions, const QString& strFolder,
                              const QString& strSuffix, const QString& strAtlasName,
                              const std::map<std::string, SAtlasTransform>& mapAtlasAdjustments,
                              std::map<std::string, std::string>& mapUsageData)
{
    std::vector<EResult> vResults(vModels.size(), EXPORT_FAILED);
    if (IsBusy())
    {
        // Only reachable through events processed during an export; the running export keeps its state.
        OrlError("An export is already running; the combined export into \"%s\" was not started.\n",
                 strFolder.toUtf8().constData());
        return vResults;
    }
    std::string strRefusal;
    if (!CheckCombined(vModels, vNames, sOptions, strFolder, strSuffix, strAtlasName, strRefusal))
    {
        OrlError("%s\n", strRefusal.c_str());
        ReportFailure(strFolder);
        return vResults;
    }
    // Two models of one name would write one file, the second over the first.
    CombinedExportDetail::MakeFileNamesUnique(vNames);

    BeginProgress();
    if (m_pUi != nullptr && HasGui())
        ProcessEvents(true);

    // Every geometry gathered from its model as it stands, with its own materials for the lightmap
    // layout, which a single export lays out with them too.
    const std::size_t uiCount = vModels.size();
    std::vector<QString> vPaths(uiCount);
    std::vector<bool> vReady(uiCount, false);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        CTreeModel* pModel = vModels[i];
        vPaths[i] = strFolder + "/" + QString::fromStdString(vNames[i]) + strSuffix;
        m_vCombined.push_back(std::make_unique<CTreeGeometry>(
            pModel, sOptions, pModel->GetAssets(),
            static_cast<Dravolith::EWindMode>(pModel->m_cWindStateMgr.GetMode())));
        CTreeGeometry& cGeometry = *m_vCombined.back();
        vReady[i] = Guarded(vPaths[i],
                            [&]
                            {
                                pModel->GatherExportData(cGeometry);
                                cGeometry.PreProcessMaterials(nullptr);
                            });
    }

    // Swaps model i's geometry, model and path in as the current ones, and back.
    const auto fnLend = [&](std::size_t i)
    {
        m_pModel = vModels[i];
        m_pGeometry = std::move(m_vCombined[i]);
        m_strPath = vPaths[i];
    };
    const auto fnReturn = [&](std::size_t i)
    {
        m_vCombined[i] = std::move(m_pGeometry);
        m_pModel = nullptr;
        m_strPath.clear();
    };

    if (AsksForLightmap(sOptions, vPaths.front()))
    {
        SetProgress("Generating lightmap UVs", 0.0f);
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            if (!vReady[i])
                continue;
            fnLend(i);
            bool bLaidOut = false;
            vReady[i] =
                Guarded(vPaths[i], [&] { bLaidOut = LayOutLightmap(m_pGeometry->m_sOptions); }) && bLaidOut;
            fnReturn(i);
        }
    }

    std::vector<CTreeGeometry*> vGeometries;
    for (const auto& pGeometry : m_vCombined)
        vGeometries.push_back(pGeometry.get());
    CombinedExportDetail::MaterialMap mapCombined;
    if (!Guarded(strFolder, [&]
                 { mapCombined = CombinedExportDetail::MergeGeometries(vGeometries, vModels, sOptions); }))
        vReady.assign(uiCount, false);

    // One shared atlas over every model: its groups and images live in a geometry of their own, which
    // holds the images' files until every model is written; each model's geometry shares its groups.
    std::unique_ptr<CTreeGeometry> pAtlas;
    if (AsksForUnwrap(sOptions) && std::find(vReady.begin(), vReady.end(), true) != vReady.end())
    {
        pAtlas = std::make_unique<CTreeGeometry>(nullptr, sOptions, vModels.front()->GetAssets());
        // The shared set's records keep their models' textures; the first model's library knows none
        // of the shared identifiers.
        pAtlas->m_mapMaterials = mapCombined;
        pAtlas->m_bMaterialsCarryTextures = true;
        if (m_optUnwrapSettings.has_value())
            pAtlas->m_sUnwrapSettings = *m_optUnwrapSettings;
        std::vector<CTreeGeometry*> vUnwrapped;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            if (vReady[i])
                vUnwrapped.push_back(vGeometries[i]);
        }
        const std::string strAtlasPath = (strFolder + "/" + strAtlasName + strSuffix).toUtf8().toStdString();
        std::string strError;
        bool bUnwrapped = false;
        Guarded(strFolder,
                [&]
                {
                    bUnwrapped = Capture::MakeContextCurrent()
                                     ? pAtlas->Unwrap(strAtlasPath, &vUnwrapped, false, false,
                                                      &mapAtlasAdjustments, strError)
                                     : (strError = c_pszNoDisplayMessage, false);
                });
        if (!bUnwrapped || WasCancelled())
        {
            if (!bUnwrapped)
            {
                if (!strError.empty() && strError.back() != '.')
                    strError += '.';
                OrlError("The combined export into \"%s\" cannot make its unwrapped texture maps: %s Nothing "
                         "was written.\n",
                         strFolder.toUtf8().constData(), strError.c_str());
            }
            vReady.assign(uiCount, false);
        }
    }

    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (!vReady[i])
        {
            ReportFailure(vPaths[i]);
            continue;
        }
        fnLend(i);
        if (m_pGeometry->m_sOptions.AnimationWind)
            m_pModel->m_cWindStateMgr.SetSeed(c_uiExportWindSeed);
        // A cancel does not end the loop: the later exporters see it at their first check.
        vResults[i] = Run();
        fnReturn(i);
    }

    if (m_pUi != nullptr)
        m_pUi->RestoreCursor();
    Summary(vGeometries, vNames, strFolder, strSuffix);
    Analytics(vGeometries, mapUsageData);

    for (std::size_t i = 0; i < uiCount; ++i)
    {
        const SExportOptions& sCurrent = m_vCombined[i]->m_sOptions;
        if (sCurrent.AnimationGrowth ||
            (sCurrent.AnimationWind &&
             sCurrent.AnimationWindStrengthFrom == SExportOptions::WIND_STRENGTH_TIMELINE))
        {
            vModels[i]->SetTimelineCurrentFrame(0);
        }
    }
    vGeometries.clear();
    m_vCombined.clear();
    Done();
    return vResults;
}
