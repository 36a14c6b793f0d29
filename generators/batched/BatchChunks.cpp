#include "generators/batched/BatchChunks.h"

#include <algorithm>

namespace dvbatch
{
void ParentBlock(int nChunk, std::size_t uiCount, std::size_t& uiBegin, std::size_t& uiEnd)
{
    const std::size_t uiChunks = static_cast<std::size_t>(c_nBatchChunks);
    const std::size_t uiChunk = static_cast<std::size_t>(std::max(0, std::min(nChunk, c_nBatchChunks - 1)));
    const std::size_t uiBase = uiCount / uiChunks;
    const std::size_t uiLonger = uiCount % uiChunks;
    uiBegin = uiChunk * uiBase + std::min(uiChunk, uiLonger);
    uiEnd = uiBegin + uiBase + (uiChunk < uiLonger ? 1 : 0);
}

int ChunkOfParent(std::size_t uiIndex, std::size_t uiCount)
{
    for (int nChunk = 0; nChunk < c_nBatchChunks; ++nChunk)
    {
        std::size_t uiBegin = 0;
        std::size_t uiEnd = 0;
        ParentBlock(nChunk, uiCount, uiBegin, uiEnd);
        if (uiIndex < uiEnd)
        {
            return nChunk;
        }
    }
    return c_nBatchChunks - 1;
}

SBatchDrawCall::~SBatchDrawCall()
{
    m_cBackBuffer.Clear();
    m_cBuffer.Clear();
}

void SBatchDrawCall::Reset()
{
    m_cSkin.Clear();
    m_cBackSkin.Clear();
    m_cBuffer.Clear();
    m_cBackBuffer.Clear();
    m_cBounds.MakeEmpty();
}

bool IsFilled(const CSkin& cSkin)
{
    return cSkin.GetNumVertices() != 0 && cSkin.GetNumIndices() != 0;
}

bool IsDrawable(const CTreeBuffer& cBuffer)
{
    return cBuffer.NumIndices() != 0 && cBuffer.NumVertices() != 0;
}

void PrepareDrawCallBuffers(SBatchDrawCall& sCall)
{
    CSkin* apSkins[2] = {&sCall.m_cSkin, &sCall.m_cBackSkin};
    CTreeBuffer* apBuffers[2] = {&sCall.m_cBuffer, &sCall.m_cBackBuffer};
    for (int i = 0; i < 2; ++i)
    {
        if (!IsFilled(*apSkins[i]))
        {
            continue;
        }
        apBuffers[i]->Clear();
        apSkins[i]->SetProcessingValues(sCall.m_cBounds);
        apBuffers[i]->AddAndUseDirectly(apSkins[i], false);
    }
}

void FinishDrawCallBuffers(SBatchDrawCall& sCall)
{
    if (IsFilled(sCall.m_cSkin))
    {
        sCall.m_cBuffer.Finish();
    }
    if (IsFilled(sCall.m_cBackSkin))
    {
        sCall.m_cBackBuffer.Finish();
    }
}

std::string GroupedCount(long long nCount)
{
    const bool bNegative = nCount < 0;
    const unsigned long long uiMagnitude =
        bNegative ? 0ull - static_cast<unsigned long long>(nCount) : static_cast<unsigned long long>(nCount);
    const std::string strDigits = std::to_string(uiMagnitude);
    std::string strOut;
    const std::size_t uiLength = strDigits.size();
    for (std::size_t i = 0; i < uiLength; ++i)
    {
        if (i > 0 && (uiLength - i) % 3 == 0)
        {
            strOut += ',';
        }
        strOut += strDigits[i];
    }
    return bNegative ? "-" + strOut : strOut;
}
} // namespace dvbatch
