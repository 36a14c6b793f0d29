#include "export/obj/CTreeGeometryOBJExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/NumberText.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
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

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool c_bWordText = true;
#else
constexpr bool c_bWordText = false;
#endif
// Indices below this have a text of at most eight characters, which fits a word.
constexpr std::uint32_t c_uiWordIndexLimit = 100000000u;

// The text of an index below c_uiWordIndexLimit in a word whose lowest byte holds the first character (a
// little-endian machine's memory order), so that it is stored with one write, as often as it is needed.
struct SIndexText
{
    std::uint64_t m_uiBytes;
    int m_nLength;
};

SIndexText IndexText(std::uint32_t ui)
{
    const std::uint64_t uiPlaces = EightDecimalPlaces(ui);
    // The leading zeros are the lowest bytes that are '0'; zero keeps its last place.
    const std::uint64_t uiMarks = uiPlaces ^ 0x3030303030303030ull;
    const int nLeading = uiMarks == 0 ? 7 : __builtin_ctzll(uiMarks) >> 3;
    return {uiPlaces >> (8 * nLeading), 8 - nLeading};
}

// Writes the whole word (eight bytes) and returns the end of the text's nLength characters.
char* PutIndexText(char* p, const SIndexText& sText)
{
    std::memcpy(p, &sText.m_uiBytes, sizeof(sText.m_uiBytes));
    return p + sText.m_nLength;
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

// "v" and "vn" lines: tag, three numbers each after a blank, line feed; "vt" lines two numbers; "f" lines
// up to four corners of three indices.
constexpr std::size_t c_uiVectorLine = 3 + 3 * (c_uiNumberChars + 1) + 1;
constexpr std::size_t c_uiTexCoordLine = 3 + 2 * (c_uiNumberChars + 1) + 1;
constexpr std::size_t c_uiFaceLine = 3 + 4 * (3 * c_uiIndexChars + 3);

// The lines of one block of a batch's text, so that a large batch is formatted on several threads.
constexpr std::size_t c_uiLinesPerBlock = 2048;
// The text bound of the blocks formatted per round on the worker pool: enough to keep every thread busy,
// few enough to keep the round's buffer small and to look at the cancel button often.
constexpr std::size_t c_uiRoundBytes = 4u << 20;

// One piece of a batch's text, in the order of the file: the batch's "v" lines, its "vn" and "vt" lines,
// its group line, the "f" lines of one material (with its "usemtl" lines before the first and an empty
// line after the last), the batch's closing lines.
struct SObjBlock
{
    enum EKind
    {
        POINTS,
        VERTICES,
        GROUP,
        FACES,
        END
    };
    const STreeGeometryBatch* m_pBatch = nullptr;
    EKind m_eKind = POINTS;
    std::uint32_t m_uiPointBase = 0;
    std::uint32_t m_uiVertexBase = 0;
    std::size_t m_uiBegin = 0;
    std::size_t m_uiEnd = 0;
    const std::vector<STreeGeometryBatch::SPolygon>* m_pPolygons = nullptr;
    const std::string* m_pMaterial = nullptr;
    // The most bytes of the block's text, its place in the round's buffer and its length once formatted.
    std::size_t m_uiBound = 0;
    std::size_t m_uiOffset = 0;
    std::size_t m_uiLength = 0;
};

// Appends the blocks of a batch's text (none for a batch without vertices).
void AddBatchBlocks(const STreeGeometryBatch& sBatch, const CTreeGeometry& cGeometry,
                    std::uint32_t uiPointBase, std::uint32_t uiVertexBase, std::vector<SObjBlock>& vBlocks)
{
    if (sBatch.m_vecVertices.empty())
    {
        return;
    }
    SObjBlock sBlock;
    sBlock.m_pBatch = &sBatch;
    sBlock.m_uiPointBase = uiPointBase;
    sBlock.m_uiVertexBase = uiVertexBase;
    const auto fnRanges =
        [&](SObjBlock::EKind eKind, std::size_t uiLines, std::size_t uiLineBound, std::size_t uiExtra)
    {
        for (std::size_t uiBegin = 0; uiBegin < uiLines || (uiBegin == 0 && eKind == SObjBlock::FACES);
             uiBegin += c_uiLinesPerBlock)
        {
            sBlock.m_eKind = eKind;
            sBlock.m_uiBegin = uiBegin;
            sBlock.m_uiEnd = std::min(uiLines, uiBegin + c_uiLinesPerBlock);
            sBlock.m_uiBound = (sBlock.m_uiEnd - uiBegin) * uiLineBound + uiExtra;
            vBlocks.push_back(sBlock);
        }
    };
    fnRanges(SObjBlock::POINTS, sBatch.m_vecPoints.size(), c_uiVectorLine, 0);
    fnRanges(SObjBlock::VERTICES, sBatch.m_vecVertices.size(), c_uiVectorLine + c_uiTexCoordLine, 0);
    sBlock.m_eKind = SObjBlock::GROUP;
    sBlock.m_uiBound = sBatch.m_strName.size() + 16;
    vBlocks.push_back(sBlock);
    static const std::string s_strNoName;
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        const auto it = cGeometry.m_mapMaterials.find(static_cast<int>(entry.first));
        sBlock.m_pMaterial = it != cGeometry.m_mapMaterials.end() ? &it->second.m_strName : &s_strNoName;
        sBlock.m_pPolygons = &entry.second;
        fnRanges(SObjBlock::FACES, entry.second.size(), c_uiFaceLine, sBlock.m_pMaterial->size() + 16);
    }
    sBlock.m_eKind = SObjBlock::END;
    sBlock.m_uiBound = 2;
    vBlocks.push_back(sBlock);
}

// Writes the block's text at p (at least its bound free) and returns its end.
char* FormatBlock(const SObjBlock& sBlock, const CTreeGeometry& cGeometry, char* p)
{
    const STreeGeometryBatch& sBatch = *sBlock.m_pBatch;
    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    switch (sBlock.m_eKind)
    {
        case SObjBlock::POINTS:
        {
            const std::size_t uiVertices = sBatch.m_vecVertices.size();
            for (std::size_t i = sBlock.m_uiBegin; i < sBlock.m_uiEnd; ++i)
            {
                const std::uint32_t uiVertex = sBatch.m_vecPoints[i];
                const OrlVec3 vecPosition = uiVertex < uiVertices ? sBatch.m_vecVertices[uiVertex].Position()
                                                                  : OrlVec3(0.0f, 0.0f, 0.0f);
                p = PutVector(p, "v ", 2, mtx * vecPosition);
            }
            return p;
        }
        case SObjBlock::VERTICES:
            for (std::size_t i = sBlock.m_uiBegin; i < sBlock.m_uiEnd; ++i)
            {
                const SExportVertex& sVertex = sBatch.m_vecVertices[i];
                OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
                const float fLength = std::sqrt(vecNormal.x * vecNormal.x + vecNormal.y * vecNormal.y +
                                                vecNormal.z * vecNormal.z);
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
            return p;
        case SObjBlock::GROUP:
            p = PutText(p, "g ", 2);
            p = PutText(p, sBatch.m_strName.data(), sBatch.m_strName.size());
            return PutText(p, "SG\n", 3);
        case SObjBlock::FACES:
        {
            if (sBlock.m_uiBegin == 0)
            {
                p = PutText(p, "usemtl ", 7);
                p = PutText(p, sBlock.m_pMaterial->data(), sBlock.m_pMaterial->size());
                p = PutText(p, "\ns 1\n\n", 6);
            }
            const std::vector<STreeGeometryBatch::SPolygon>& vPolygons = *sBlock.m_pPolygons;
            const std::uint32_t uiPointBase = sBlock.m_uiPointBase;
            const std::uint32_t uiVertexBase = sBlock.m_uiVertexBase;
            for (std::size_t i = sBlock.m_uiBegin; i < sBlock.m_uiEnd; ++i)
            {
                const STreeGeometryBatch::SPolygon& sPolygon = vPolygons[i];
                *p++ = 'f';
                *p++ = ' ';
                const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
                for (int c = 0; c < nCorners; ++c)
                {
                    const std::uint32_t uiPoint = uiPointBase + sPolygon.m_auiPoints[c];
                    const std::uint32_t uiTex = uiVertexBase + sPolygon.m_auiVertices[c];
                    // A word's eight bytes stay within an index's room of ten.
                    if (c_bWordText && uiPoint < c_uiWordIndexLimit && uiTex < c_uiWordIndexLimit)
                    {
                        const SIndexText sTex = IndexText(uiTex);
                        p = PutIndexText(p, IndexText(uiPoint));
                        *p++ = '/';
                        p = PutIndexText(p, sTex);
                        *p++ = '/';
                        p = PutIndexText(p, sTex);
                        *p++ = ' ';
                        continue;
                    }
                    p = PutIndex(p, uiPoint);
                    *p++ = '/';
                    char* const pTex = p;
                    p = PutIndex(p, uiTex);
                    const std::size_t uiTexLength = static_cast<std::size_t>(p - pTex);
                    *p++ = '/';
                    std::memcpy(p, pTex, uiTexLength);
                    p += uiTexLength;
                    *p++ = ' ';
                }
                *p++ = '\n';
            }
            if (sBlock.m_uiEnd == vPolygons.size())
            {
                *p++ = '\n';
            }
            return p;
        }
        case SObjBlock::END:
            *p++ = '\n';
            *p++ = '\n';
            return p;
    }
    return p;
}
} // namespace

void COBJExporterInner::AppendNumber(std::string& strOut, float fValue)
{
    char acBuffer[32];
    strOut.append(acBuffer, PutNumber(acBuffer, fValue));
}

void COBJExporterInner::AppendBumpMap(std::string& strOut, const std::string& strFile)
{
    strOut += "map_bump " + strFile + "\nbump -bm 1 " + strFile + "\n";
}

void COBJExporterInner::FormatBatch(const STreeGeometryBatch& sBatch, const CTreeGeometry& cGeometry,
                                    std::uint32_t uiPointBase, std::uint32_t uiVertexBase,
                                    std::string& strOut)
{
    std::vector<SObjBlock> vBlocks;
    AddBatchBlocks(sBatch, cGeometry, uiPointBase, uiVertexBase, vBlocks);
    // The text is written into a buffer sized for the longest numbers, then cut to what was written.
    std::size_t uiBound = 0;
    for (const SObjBlock& sBlock : vBlocks)
    {
        uiBound += sBlock.m_uiBound;
    }
    strOut.resize(uiBound);
    char* const pStart = uiBound == 0 ? nullptr : &strOut[0];
    char* p = pStart;
    for (const SObjBlock& sBlock : vBlocks)
    {
        p = FormatBlock(sBlock, cGeometry, p);
    }
    strOut.resize(static_cast<std::size_t>(p - pStart));
}

char* COBJExporterInner::TextBuffer(std::size_t uiSlot, std::size_t uiBytes)
{
    if (uiBytes > m_auiTextCapacity[uiSlot])
    {
        // Not filled: every byte of a block is written before it is read.
        m_apText[uiSlot].reset(new char[uiBytes]);
        m_auiTextCapacity[uiSlot] = uiBytes;
    }
    return m_apText[uiSlot].get();
}

bool COBJExporterInner::ExportBatches(const STreeGeometryBatch* pRoot, const CTreeGeometry& cGeometry,
                                      OrlSaveFile& cFile)
{
    std::vector<const STreeGeometryBatch*> vBatches;
    CollectBatches(pRoot, vBatches);
    // The index bases of every batch, known before any text is made, and the blocks of their texts.
    std::vector<SObjBlock> vBlocks;
    std::uint32_t uiPointBase = 1;
    std::uint32_t uiVertexBase = 1;
    for (const STreeGeometryBatch* pBatch : vBatches)
    {
        AddBatchBlocks(*pBatch, cGeometry, uiPointBase, uiVertexBase, vBlocks);
        if (!pBatch->m_vecVertices.empty())
        {
            uiPointBase += static_cast<std::uint32_t>(pBatch->m_vecPoints.size());
            uiVertexBase += static_cast<std::uint32_t>(pBatch->m_vecVertices.size());
        }
    }

    // Rounds of blocks, each with its blocks' places in its buffer.
    std::vector<std::size_t> vRoundStarts;
    std::vector<std::size_t> vRoundBytes;
    for (std::size_t n = 0; n < vBlocks.size(); ++n)
    {
        if (vRoundStarts.empty() || vRoundBytes.back() + vBlocks[n].m_uiBound > c_uiRoundBytes)
        {
            vRoundStarts.push_back(n);
            vRoundBytes.push_back(0);
        }
        vBlocks[n].m_uiOffset = vRoundBytes.back();
        vRoundBytes.back() += vBlocks[n].m_uiBound;
    }
    vRoundStarts.push_back(vBlocks.size());
    const std::size_t uiRounds = vRoundBytes.size();
    // Both buffers are taken here, outside the worker pool, where a failed allocation can be reported.
    std::size_t uiLargestRound = 0;
    for (const std::size_t uiBytes : vRoundBytes)
    {
        uiLargestRound = std::max(uiLargestRound, uiBytes);
    }
    char* const apText[2] = {TextBuffer(0, uiLargestRound), TextBuffer(1, uiLargestRound)};

    // The blocks of a round are formatted as tasks on the worker pool into one of two buffers kept from
    // export to export, while this thread writes the round before from the other buffer, in order.
    CExportManager* pManager = CExportManager::Get();
    bool bWritten = true;
    bool bCancelled = false;
#pragma omp parallel
#pragma omp master
    for (std::size_t r = 0; r <= uiRounds && bWritten; ++r)
    {
        if (r < uiRounds && !bCancelled)
        {
            bCancelled = pManager->WasCancelled();
            if (!bCancelled)
            {
                pManager->SetProgress("Exporting geometry",
                                      static_cast<float>(r) / static_cast<float>(uiRounds));
                char* const pText = apText[r % 2];
                for (std::size_t n = vRoundStarts[r]; n < vRoundStarts[r + 1]; ++n)
                {
                    SObjBlock* const pBlock = &vBlocks[n];
#pragma omp task firstprivate(pBlock, pText) shared(cGeometry)
                    {
                        char* const pStart = pText + pBlock->m_uiOffset;
                        pBlock->m_uiLength =
                            static_cast<std::size_t>(FormatBlock(*pBlock, cGeometry, pStart) - pStart);
                    }
                }
            }
        }
        if (r > 0 && !bCancelled)
        {
            const char* const pText = apText[(r - 1) % 2];
            for (std::size_t n = vRoundStarts[r - 1]; n < vRoundStarts[r] && bWritten; ++n)
            {
                bWritten = cFile.Write(pText + vBlocks[n].m_uiOffset, vBlocks[n].m_uiLength);
            }
        }
#pragma omp taskwait
    }
    return bWritten && !bCancelled && !pManager->WasCancelled();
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
            COBJExporterInner::AppendBumpMap(strOut, strNormal);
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
