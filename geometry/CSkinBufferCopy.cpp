// The skin's copies back from the render buffer it was added to: the occlusion term a buffer pass wrote,
// and the positions, normals and wind data of a drawn ambient-occlusion pass.

#include "geometry/CSkin.h"

#include "geometry/CTreeBuffer.h"
#include "geometry/SkinParallel.h"

#include <algorithm>
#include <cstddef>

bool CSkin::BufferVerticesToCopy(const CTreeBuffer& cBuffer, unsigned int& uiCount) const
{
    if (cBuffer.NumVertices() == 0 || m_pVertices == nullptr || cBuffer.GetVertexData() == nullptr)
    {
        return false;
    }
    // The recorded range may be stale: it is kept within the buffer's vertices and this skin's.
    const unsigned int uiEnd = std::min(m_uiBufferEndVertex, cBuffer.NumVertices());
    if (m_uiBufferFirstVertex >= uiEnd)
    {
        return false;
    }
    uiCount = std::min(uiEnd - m_uiBufferFirstVertex, m_uiNumVertices);
    return true;
}

void CSkin::CopyOcclusionFromTreeBuffer(const CTreeBuffer& cBuffer)
{
    unsigned int uiCount = 0;
    if (!BufferVerticesToCopy(cBuffer, uiCount))
    {
        return;
    }
    const CSkinVertex* pSource = cBuffer.GetVertexData() + m_uiBufferFirstVertex;
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        m_pVertices[i].m_fPositionW = pSource[i].m_fPositionW;
    }
}

void CSkin::CopyAmbientOcclusionFromTreeBuffer(const OrlVec4& /*vecFirst*/, const OrlVec4& /*vecSecond*/)
{
    unsigned int uiCount = 0;
    if (m_pRenderBuffer == nullptr || !BufferVerticesToCopy(*m_pRenderBuffer, uiCount))
    {
        return;
    }
    const CSkinVertex* pSource = m_pRenderBuffer->GetVertexData();
    const unsigned int uiFirst = m_uiBufferFirstVertex;
    ForgetKeptPositions();
    CSkinVertex* pVertices = m_pVertices;
    auto fnCopy = [&](std::size_t i)
    {
        const CSkinVertex& cFrom = pSource[uiFirst + i];
        CSkinVertex& cTo = pVertices[i];
        cTo.m_vecPosition = cFrom.m_vecPosition;
        cTo.m_fPositionW = cFrom.m_fPositionW;
        cTo.m_vecNormal = cFrom.m_vecNormal;
        cTo.m_fWindExtraX = cFrom.m_fWindExtraX;
        cTo.m_fWindExtraY = cFrom.m_fWindExtraY;
        cTo.m_sWindData = cFrom.m_sWindData;
        cTo.m_fWindExtraZ = cFrom.m_fWindExtraZ;
    };
    // A buffer that draws this skin's own arrays reads from them: in order, on one thread.
    if (m_pRenderBuffer->GetDirectSkin() == this)
    {
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            fnCopy(i);
        }
    }
    else
    {
        dvskin::ParallelFor(uiCount, fnCopy);
    }
}
