#include "export/obj/CTreeGeometryOBJExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/NumberText.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* c_pszGenerated = "# Generated using Dravolith tools\n\n";

// The longest texts of one number: "%g" of a float ("-1.17549e-38"), an index of 32 bits.
constexpr std::size_t c_uiNumberChars = 14;
constexpr std::size_t c_uiIndexChars = 10;

char* PutText(char* p, const char* pszText, std::size_t uiLength)
{
    std::memcpy(p, pszText, uiLength);
    return p + uiLength;
}

// "%g" of a float.
char* PutNumber(char* p, float f)
{
    return PutGeneralNumber(p, f, 6);
}

char* PutIndex(char* p, std::uint32_t ui)
{
    return std::to_chars(p, p + c_uiIndexChars, ui).ptr;
}

// One line "tag x y z".
char* PutVector(char* p, const char* pszTag, std::size_t uiTagLength, const OrlVec3& v)
{
    p = PutText(p, pszTag, uiTagLength);
    p = PutNumber(p, v.x);
    *p++ = ' ';
    p = PutNumber(p, v.y);
    *p++ = ' ';
    p = PutNumber(p, v.z);
    *p++ = '\n';
    return p;
}

void CollectBatches(const STreeGeometryBatch* pBatch, std::vector<const STreeGeometryBatch*>& vBatches)
{
    vBatches.push_back(pBatch);
    for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
    {
        CollectBatches(pChild, vBatches);
    }
}

bool WriteText(OrlSaveFile& cFile, const std::string& strText)
{
    return cFile.Write(strText.data(), strText.size());
}

// Batches formatted per round on the worker pool: enough to keep every thread busy, few enough to keep
// the texts small and to look at the cancel button often.
constexpr std::size_t c_uiBatchesPerRound = 64;
} // namespace

void COBJExporterInner::AppendNumber(std::string& strOut, float fValue)
{
    char acBuffer[32];
    strOut.append(acBuffer, PutNumber(acBuffer, fValue));
}

void COBJExporterInner::FormatBatch(const STreeGeometryBatch& sBatch, const CTreeGeometry& cGeometry,
                                    std::uint32_t uiPointBase, std::uint32_t uiVertexBase,
                                    std::string& strOut)
{
    strOut.clear();
    if (sBatch.m_vecVertices.empty())
    {
        return;
    }
    // The text is written into a buffer sized for the longest numbers, then cut to what was written.
    std::size_t uiBound = sBatch.m_strName.size() + 16;
    // "v" and "vn" lines: tag, three numbers each after a blank, line feed; "vt" lines two numbers.
    constexpr std::size_t c_uiVectorLine = 3 + 3 * (c_uiNumberChars + 1) + 1;
    constexpr std::size_t c_uiTexCoordLine = 3 + 2 * (c_uiNumberChars + 1) + 1;
    uiBound += sBatch.m_vecPoints.size() * c_uiVectorLine;
    uiBound += sBatch.m_vecVertices.size() * (c_uiVectorLine + c_uiTexCoordLine);
    std::vector<const std::string*> vMaterialNames;
    const std::string strNoName;
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        const auto it = cGeometry.m_mapMaterials.find(static_cast<int>(entry.first));
        vMaterialNames.push_back(it != cGeometry.m_mapMaterials.end() ? &it->second.m_strName : &strNoName);
        uiBound += vMaterialNames.back()->size() + 16;
        uiBound += entry.second.size() * (3 + 4 * (3 * c_uiIndexChars + 3));
    }
    strOut.resize(uiBound);
    char* const pStart = &strOut[0];
    char* p = pStart;

    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    const std::size_t uiVertices = sBatch.m_vecVertices.size();
    for (const std::uint32_t uiVertex : sBatch.m_vecPoints)
    {
        const OrlVec3 vecPosition =
            uiVertex < uiVertices ? sBatch.m_vecVertices[uiVertex].Position() : OrlVec3(0.0f, 0.0f, 0.0f);
        p = PutVector(p, "v ", 2, mtx * vecPosition);
    }
    for (const SExportVertex& sVertex : sBatch.m_vecVertices)
    {
        OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
        const float fLength =
            std::sqrt(vecNormal.x * vecNormal.x + vecNormal.y * vecNormal.y + vecNormal.z * vecNormal.z);
        if (fLength != 0.0f)
        {
            vecNormal = vecNormal * (1.0f / fLength);
        }
        p = PutVector(p, "vn ", 3, vecNormal);
        p = PutText(p, "vt ", 3);
        p = PutNumber(p, sVertex.m_vecTexCoord.x);
        *p++ = ' ';
        p = PutNumber(p, sVertex.m_vecTexCoord.y);
        *p++ = '\n';
    }
    p = PutText(p, "g ", 2);
    p = PutText(p, sBatch.m_strName.data(), sBatch.m_strName.size());
    p = PutText(p, "SG\n", 3);
    std::size_t uiMaterial = 0;
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        const std::string& strMaterial = *vMaterialNames[uiMaterial++];
        p = PutText(p, "usemtl ", 7);
        p = PutText(p, strMaterial.data(), strMaterial.size());
        p = PutText(p, "\ns 1\n\n", 6);
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
        {
            *p++ = 'f';
            *p++ = ' ';
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            for (int c = 0; c < nCorners; ++c)
            {
                const std::uint32_t uiTex = uiVertexBase + sPolygon.m_auiVertices[c];
                p = PutIndex(p, uiPointBase + sPolygon.m_auiPoints[c]);
                *p++ = '/';
                char* const pTex = p;
                p = PutIndex(p, uiTex);
                const std::size_t uiTexLength = static_cast<std::size_t>(p - pTex);
                *p++ = '/';
                std::memmove(p, pTex, uiTexLength);
                p += uiTexLength;
                *p++ = ' ';
            }
            *p++ = '\n';
        }
        *p++ = '\n';
    }
    *p++ = '\n';
    *p++ = '\n';
    strOut.resize(static_cast<std::size_t>(p - pStart));
}

bool COBJExporterInner::ExportBatches(const STreeGeometryBatch* pRoot, const CTreeGeometry& cGeometry,
                                      OrlSaveFile& cFile)
{
    std::vector<const STreeGeometryBatch*> vBatches;
    CollectBatches(pRoot, vBatches);
    // The index bases of every batch, known before any text is made.
    std::vector<std::uint32_t> vPointBases(vBatches.size() + 1, 1);
    std::vector<std::uint32_t> vVertexBases(vBatches.size() + 1, 1);
    for (std::size_t i = 0; i < vBatches.size(); ++i)
    {
        const bool bWritten = !vBatches[i]->m_vecVertices.empty();
        vPointBases[i + 1] =
            vPointBases[i] + (bWritten ? static_cast<std::uint32_t>(vBatches[i]->m_vecPoints.size()) : 0u);
        vVertexBases[i + 1] =
            vVertexBases[i] + (bWritten ? static_cast<std::uint32_t>(vBatches[i]->m_vecVertices.size()) : 0u);
    }

    CExportManager* pManager = CExportManager::Get();
    std::vector<std::string> vTexts(std::min(c_uiBatchesPerRound, vBatches.size()));
    for (std::size_t uiFirst = 0; uiFirst < vBatches.size(); uiFirst += c_uiBatchesPerRound)
    {
        if (pManager->WasCancelled())
        {
            return false;
        }
        pManager->SetProgress("Exporting geometry",
                              static_cast<float>(uiFirst) / static_cast<float>(vBatches.size()));
        const std::size_t uiCount = std::min(c_uiBatchesPerRound, vBatches.size() - uiFirst);
        const long long nCount = static_cast<long long>(uiCount);
#pragma omp parallel for schedule(dynamic, 1)
        for (long long n = 0; n < nCount; ++n)
        {
            const std::size_t i = uiFirst + static_cast<std::size_t>(n);
            FormatBatch(*vBatches[i], cGeometry, vPointBases[i], vVertexBases[i],
                        vTexts[static_cast<std::size_t>(n)]);
        }
        for (std::size_t n = 0; n < uiCount; ++n)
        {
            if (!WriteText(cFile, vTexts[n]))
            {
                return false;
            }
        }
    }
    return !pManager->WasCancelled();
}

CTreeGeometryOBJExporter::CTreeGeometryOBJExporter()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryOBJExporter"))
{
}

float CTreeGeometryOBJExporter::SpecularExponent(float fGloss)
{
    const float fRoughness = 1.0f - fGloss;
    if (!(fRoughness > 0.001f))
    {
        return 128.0f;
    }
    const float fExponent = 2.0f * 126.0f * (1.0f / (fRoughness * fRoughness) - 1.0f) + 1.0f;
    if (fExponent <= 1.0f)
    {
        return 1.0f;
    }
    return fExponent >= 128.0f ? 128.0f : fExponent;
}

std::string CTreeGeometryOBJExporter::FormatMaterialLibrary(const CTreeGeometry& cGeometry)
{
    std::string strOut = "# Wavefront Object Material File\n";
    strOut += c_pszGenerated;
    for (const auto& entry : cGeometry.m_mapMaterialsByName)
    {
        const auto it = cGeometry.m_mapMaterials.find(entry.second);
        if (it == cGeometry.m_mapMaterials.end())
        {
            continue;
        }
        const CAssets::SMaterial& sMaterial = it->second;
        strOut += "newmtl " + entry.first + "\n";
        const auto fnMap = [&](EMapLayer eLayer, const char* pszTag)
        {
            const std::string& strFile = sMaterial.m_aMaps[eLayer].m_strTexFilename;
            if (!strFile.empty())
            {
                strOut += std::string(pszTag) + " " + strFile + "\n";
            }
        };
        fnMap(MAP_COLOR, "map_Kd");
        fnMap(MAP_OPACITY, "map_d");
        const std::string& strNormal = sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename;
        if (!strNormal.empty())
        {
            strOut += "map_bump " + strNormal + "\nbump " + strNormal + " -bm 1\n";
        }
        strOut += "Ns ";
        COBJExporterInner::AppendNumber(strOut, SpecularExponent(sMaterial.m_aMaps[MAP_GLOSS].m_vecColor.x));
        strOut += "\nillum 2\n\n\n";
    }
    return strOut;
}

bool CTreeGeometryOBJExporter::ExportMaterialFile(CExportTransaction& cFiles)
{
    const std::string strBase = CutFileExtension(m_strOutputPath);
    if (!ExportMaterials(*m_pGeometry, cFiles, strBase + ".dvmat", m_strOutputPath, false))
    {
        return false;
    }
    OrlSaveFile* pFile = cFiles.Open(strBase + ".mtl", true);
    if (pFile == nullptr)
    {
        return false;
    }
    if (!WriteText(*pFile, FormatMaterialLibrary(*m_pGeometry)))
    {
        OrlError("%s\n", pFile->GetError().c_str());
        return false;
    }
    return true;
}

bool CTreeGeometryOBJExporter::ExportFile()
{
    // The mesh's own file first: a target that cannot be written fails before anything else is made.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, true);
    if (pFile == nullptr || !ExportMaterialFile(cFiles))
    {
        return false;
    }
    CExportManager* pManager = CExportManager::Get();
    if (pManager->WasCancelled())
    {
        return false;
    }
    pManager->SetProgress("Exporting geometry", 0.0f);
    const std::string strLibrary = CutFileExtension(m_strOutputPath);
    const size_t nSlash = strLibrary.find_last_of("/\\");
    std::string strHeader = "# Wavefront Object File\n";
    strHeader += c_pszGenerated;
    strHeader +=
        "mtllib " + (nSlash == std::string::npos ? strLibrary : strLibrary.substr(nSlash + 1)) + ".mtl\n\n";
    if (!WriteText(*pFile, strHeader) ||
        !m_cInner.ExportBatches(&m_pGeometry->m_sRootBatch, *m_pGeometry, *pFile))
    {
        if (!pManager->WasCancelled())
        {
            OrlError("%s\n", pFile->GetError().c_str());
        }
        return false;
    }
    return cFiles.Commit();
}
