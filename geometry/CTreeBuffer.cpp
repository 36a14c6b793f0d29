#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "framework/OrlSysApp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

bool CTreeBuffer::s_bUseVertexBufferObjects = true;

namespace
{
QOpenGLFunctions* CurrentFunctions()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    return pContext != nullptr ? pContext->functions() : nullptr;
}

// Vertex buffer objects are core from OpenGL 1.5 on.
bool ContextHasBufferObjects()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
    {
        return false;
    }
    const QSurfaceFormat cFormat = pContext->format();
    return cFormat.majorVersion() > 1 || cFormat.minorVersion() >= 5 ||
           pContext->hasExtension("GL_ARB_vertex_buffer_object");
}

const void* Offset(const void* pBase, std::size_t uiOffset, bool bBufferObject)
{
    if (bBufferObject)
    {
        return reinterpret_cast<const void*>(uiOffset);
    }
    return static_cast<const unsigned char*>(pBase) + uiOffset;
}
} // namespace

CTreeBuffer::CTreeBuffer(unsigned int uiIndexReserve, unsigned int uiVertexReserve)
{
    m_vIndices.reserve(uiIndexReserve);
    m_vVertices.reserve(uiVertexReserve);
}

CTreeBuffer::~CTreeBuffer()
{
    FreeGpuObjects();
}

unsigned int CTreeBuffer::Add(const CSkin* pSkin, int nPickIndex, bool bAnimation)
{
    const unsigned int uiFirstIndex = NumIndices();
    if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
    {
        return uiFirstIndex;
    }
    const unsigned int uiPick =
        nPickIndex < 0 ? c_uiNoPickIndex : std::min(static_cast<unsigned int>(nPickIndex), c_uiNoPickIndex);
    const unsigned int uiBase = NumVertices();
    const CSkinVertex* pVertices = pSkin->GetVertices();
    for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
    {
        const CSkinVertex& cIn = pVertices[i];
        SVertex sOut{};
        for (int k = 0; k < 3; ++k)
        {
            sOut.m_afPosition[k] = cIn.m_vecPosition[k];
            sOut.m_afNormal[k] = cIn.m_vecNormal[k];
            sOut.m_afExtra[k] = bAnimation ? cIn.m_vecTangent[k] : 0.0f;
        }
        sOut.m_afTexCoord[0] = cIn.m_fU;
        sOut.m_afTexCoord[1] = cIn.m_fV;
        for (int k = 0; k < 4; ++k)
        {
            sOut.m_aucColour[k] = cIn.m_aucColor[k];
        }
        sOut.m_aucPick[0] = static_cast<unsigned char>(uiPick & 0xffu);
        sOut.m_aucPick[1] = static_cast<unsigned char>((uiPick >> 8) & 0xffu);
        sOut.m_aucPick[2] = static_cast<unsigned char>((uiPick >> 16) & 0xffu);
        sOut.m_aucPick[3] = 255;
        m_vVertices.push_back(sOut);
        m_cExtents.ExpandAround(cIn.m_vecPosition);
    }
    m_bHasExtras = bAnimation;

    const unsigned int* pIndices = pSkin->GetIndices();
    const unsigned int uiTriangles = pSkin->GetNumIndices() / 3;
    unsigned int uiDropped = 0;
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        const unsigned int* pTriangle = pIndices + 3 * t;
        if (pTriangle[0] >= pSkin->GetNumVertices() || pTriangle[1] >= pSkin->GetNumVertices() ||
            pTriangle[2] >= pSkin->GetNumVertices())
        {
            ++uiDropped;
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            m_vIndices.push_back(uiBase + pTriangle[k]);
        }
    }
    if (uiDropped > 0 && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<warning>A skin with %u vertices names vertices it does not have; %u triangles are left out\n",
            pSkin->GetNumVertices(), uiDropped);
    }
    m_bUploaded = false;
    return uiFirstIndex;
}

void CTreeBuffer::Clear()
{
    m_vVertices.clear();
    m_vIndices.clear();
    m_cExtents.MakeEmpty();
    m_bUploaded = false;
}

void CTreeBuffer::Finish()
{
    m_bUploaded = false;
    QOpenGLFunctions* pF = CurrentFunctions();
    if (!s_bUseVertexBufferObjects || pF == nullptr || !ContextHasBufferObjects() || m_vIndices.empty())
    {
        return;
    }
    if (m_uiVertexBuffer == 0)
    {
        pF->glGenBuffers(1, &m_uiVertexBuffer);
    }
    if (m_uiIndexBuffer == 0)
    {
        pF->glGenBuffers(1, &m_uiIndexBuffer);
    }
    while (glGetError() != GL_NO_ERROR)
    {
    }
    pF->glBindBuffer(GL_ARRAY_BUFFER, m_uiVertexBuffer);
    pF->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vVertices.size() * sizeof(SVertex)),
                     m_vVertices.data(), GL_STATIC_DRAW);
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIndexBuffer);
    pF->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m_vIndices.size() * sizeof(unsigned int)), m_vIndices.data(),
                     GL_STATIC_DRAW);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // A failed upload leaves the buffer drawing from client arrays.
    m_bUploaded = glGetError() == GL_NO_ERROR;
}

void CTreeBuffer::DrawIndexed(EColourSource eColour)
{
    DrawWith(0, NumIndices(), nullptr, eColour);
}

void CTreeBuffer::DrawAsLines(EColourSource eColour)
{
    if (!HasCurrentContext())
    {
        return;
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    DrawIndexed(eColour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void CTreeBuffer::DrawIndexedInRange(unsigned int uiIndexBuffer, unsigned int uiIndexCount,
                                     const unsigned int* pClientIndices, EColourSource eColour)
{
    if (uiIndexBuffer == 0 && pClientIndices == nullptr)
    {
        return;
    }
    DrawWith(uiIndexBuffer, uiIndexCount, pClientIndices, eColour);
}

void CTreeBuffer::DrawWith(unsigned int uiIndexBuffer, unsigned int uiIndexCount, const unsigned int* pClient,
                           EColourSource eColour)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || uiIndexCount == 0 || m_vVertices.empty())
    {
        return;
    }
    const bool bVertexObject = m_bUploaded && m_uiVertexBuffer != 0;
    const void* pBase = m_vVertices.data();
    pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    const GLsizei nStride = sizeof(SVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, nStride, Offset(pBase, offsetof(SVertex, m_afPosition), bVertexObject));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, nStride, Offset(pBase, offsetof(SVertex, m_afNormal), bVertexObject));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, nStride, Offset(pBase, offsetof(SVertex, m_afTexCoord), bVertexObject));
    if (eColour != COLOUR_CURRENT)
    {
        const std::size_t uiColour =
            eColour == COLOUR_PICK ? offsetof(SVertex, m_aucPick) : offsetof(SVertex, m_aucColour);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, nStride, Offset(pBase, uiColour, bVertexObject));
    }

    const GLenum eMode = m_nPrimitiveType == c_nQuads ? GL_QUADS : GL_TRIANGLES;
    if (uiIndexBuffer != 0)
    {
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
        glDrawElements(eMode, static_cast<GLsizei>(uiIndexCount), GL_UNSIGNED_INT, nullptr);
    }
    else if (pClient != nullptr)
    {
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDrawElements(eMode, static_cast<GLsizei>(uiIndexCount), GL_UNSIGNED_INT, pClient);
    }
    else if (m_bUploaded && m_uiIndexBuffer != 0)
    {
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIndexBuffer);
        glDrawElements(eMode, static_cast<GLsizei>(uiIndexCount), GL_UNSIGNED_INT, nullptr);
    }
    else
    {
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDrawElements(eMode, static_cast<GLsizei>(uiIndexCount), GL_UNSIGNED_INT, m_vIndices.data());
    }

    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void CTreeBuffer::AddIndicesInRange(std::vector<unsigned int>& vList, unsigned int uiStart,
                                    unsigned int uiEnd) const
{
    const unsigned int uiLast = std::min(uiEnd, NumIndices());
    for (unsigned int i = uiStart; i < uiLast; ++i)
    {
        vList.push_back(m_vIndices[i]);
    }
}

unsigned int CTreeBuffer::GetPolygonCount() const
{
    return NumIndices() / (m_nPrimitiveType == c_nTriangles ? 3u : 4u);
}

bool CTreeBuffer::UploadIndexList(unsigned int& ruiBuffer, const std::vector<unsigned int>& vList,
                                  std::string& strError)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        strError = "No OpenGL context is current\n";
        return false;
    }
    if (ruiBuffer == 0)
    {
        pF->glGenBuffers(1, &ruiBuffer);
    }
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ruiBuffer);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const std::size_t uiBytes = vList.size() * sizeof(unsigned int);
    pF->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), vList.data(), GL_STATIC_DRAW);
    const GLenum eError = glGetError();
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (eError == GL_NO_ERROR)
    {
        return true;
    }
    char acText[128];
    if (eError == GL_OUT_OF_MEMORY)
    {
        std::snprintf(acText, sizeof(acText), "OpenGL failed to allocate %.1f MB of video RAM\n",
                      static_cast<double>(uiBytes) / (1024.0 * 1024.0));
    }
    else
    {
        std::snprintf(acText, sizeof(acText), "%s\n", reinterpret_cast<const char*>(gluErrorString(eError)));
    }
    strError = acText;
    return false;
}

void CTreeBuffer::FreeBufferObject(unsigned int& ruiBuffer)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (ruiBuffer != 0 && pF != nullptr)
    {
        pF->glDeleteBuffers(1, &ruiBuffer);
    }
    ruiBuffer = 0;
}

unsigned int CTreeBuffer::PickIndexOfPixel(const unsigned char* pRgba)
{
    return static_cast<unsigned int>(pRgba[0]) | (static_cast<unsigned int>(pRgba[1]) << 8) |
           (static_cast<unsigned int>(pRgba[2]) << 16);
}

void CTreeBuffer::BlendOverAddingAlpha()
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF != nullptr)
    {
        glEnable(GL_BLEND);
        pF->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    }
}

bool CTreeBuffer::HasCurrentContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

void CTreeBuffer::FreeGpuObjects()
{
    FreeBufferObject(m_uiVertexBuffer);
    FreeBufferObject(m_uiIndexBuffer);
    m_bUploaded = false;
}
