#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"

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

const char* const CTreeBuffer::c_aszAttributeNames[12] = {
    "in_vPosition",        "in_vNormal",  "in_vBinormal",        "in_vTangent",
    "in_vTexCoords",       "in_vLodData", "in_vBranchWindAlpha", "in_vBranchWindBeta",
    "in_vBranchWindGamma", "in_vAnchor",  "in_vPickIndex",       "in_vColor"};

unsigned int CTreeBuffer::Add(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords)
{
    const unsigned int uiFirstIndex = NumIndices();
    if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
    {
        return uiFirstIndex;
    }
    ORL_SOFT_CHECK(m_pDirectSkin == nullptr, return uiFirstIndex);
    const unsigned int uiPick =
        nPickIndex < 0 ? c_uiNoPickIndex : std::min(static_cast<unsigned int>(nPickIndex), c_uiNoPickIndex);
    const unsigned int uiBase = NumVertices();
    AppendIndices(*pSkin, uiBase);
    m_vVertices.resize(static_cast<std::size_t>(uiBase) + pSkin->GetNumVertices());
    CSkinVertex* pOut = m_vVertices.data() + uiBase;
    pSkin->ProcessSkinForRendering(pOut, m_cExtents, uiPick | 0xFF000000u, bExtraTexCoords);
    ExpandExtents(*pSkin, pOut);
    pSkin->SetBufferRange(uiFirstIndex, NumIndices(), uiBase, NumVertices());
    m_bHasExtras = bExtraTexCoords;
    m_bUploaded = false;
    return uiFirstIndex;
}

void CTreeBuffer::AddAndUseDirectly(CSkin* pSkin, bool bExtraTexCoords)
{
    Clear();
    if (pSkin == nullptr)
    {
        return;
    }
    m_pDirectSkin = pSkin;
    AppendIndices(*pSkin, 0);
    pSkin->ProcessSkinForRendering(pSkin->GetVertices(), m_cExtents, 0, bExtraTexCoords);
    ExpandExtents(*pSkin, pSkin->GetVertices());
    pSkin->SetBufferRange(0, NumIndices(), 0, pSkin->GetNumVertices());
    m_bHasExtras = bExtraTexCoords;
}

void CTreeBuffer::AppendIndices(const CSkin& cSkin, unsigned int uiBase)
{
    const bool bQuads = cSkin.GetNumQuadIndices() > 0 && cSkin.GetQuadIndices() != nullptr;
    const unsigned int uiCorners = bQuads ? 4 : 3;
    const unsigned int* pIndices = bQuads ? cSkin.GetQuadIndices() : cSkin.GetIndices();
    const unsigned int uiPolygons = (bQuads ? cSkin.GetNumQuadIndices() : cSkin.GetNumIndices()) / uiCorners;
    const unsigned int uiVertices = cSkin.GetNumVertices();
    unsigned int uiDropped = 0;
    m_vIndices.reserve(m_vIndices.size() + static_cast<std::size_t>(uiPolygons) * uiCorners);
    for (unsigned int p = 0; p < uiPolygons; ++p)
    {
        const unsigned int* pPolygon = pIndices + static_cast<std::size_t>(uiCorners) * p;
        if (std::any_of(pPolygon, pPolygon + uiCorners, [&](unsigned int i) { return i >= uiVertices; }))
        {
            ++uiDropped;
            continue;
        }
        for (unsigned int k = 0; k < uiCorners; ++k)
        {
            m_vIndices.push_back(uiBase + pPolygon[k]);
        }
    }
    if (uiDropped > 0)
    {
        OrlWarning("A skin with %u vertices names vertices it does not have; %u %s are left out\n",
                   uiVertices, uiDropped, bQuads ? "quads" : "triangles");
    }
}

void CTreeBuffer::ExpandExtents(const CSkin& cSkin, const CSkinVertex* pVertices)
{
    const bool bAnchored = cSkin.HasRelativePositions() || cSkin.HasOwnAnchors();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& cVertex = pVertices[i];
        m_cExtents.ExpandAround(bAnchored ? cVertex.m_vecPosition + cVertex.m_vecAnchor
                                          : cVertex.m_vecPosition);
    }
}

unsigned int CTreeBuffer::NumVertices() const
{
    return m_pDirectSkin != nullptr ? m_pDirectSkin->GetNumVertices()
                                    : static_cast<unsigned int>(m_vVertices.size());
}

const CSkinVertex* CTreeBuffer::GetVertexData() const
{
    if (m_pDirectSkin != nullptr)
    {
        return m_pDirectSkin->GetVertices();
    }
    return m_vVertices.empty() ? nullptr : m_vVertices.data();
}

void CTreeBuffer::Clear()
{
    m_vVertices.clear();
    m_vIndices.clear();
    m_cExtents.MakeEmpty();
    m_pDirectSkin = nullptr;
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
    pF->glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(std::size_t{NumVertices()} * sizeof(CSkinVertex)),
                     GetVertexData(), GL_STATIC_DRAW);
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
    if (pF == nullptr || uiIndexCount == 0 || NumVertices() == 0)
    {
        return;
    }
    const bool bVertexObject = m_bUploaded && m_uiVertexBuffer != 0;
    const void* pBase = GetVertexData();
    pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    const GLsizei nStride = sizeof(CSkinVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_vecPosition), bVertexObject));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_vecNormal), bVertexObject));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_fU), bVertexObject));
    if (eColour != COLOUR_CURRENT)
    {
        const std::size_t uiColour =
            eColour == COLOUR_PICK ? offsetof(CSkinVertex, m_uiPickIndex) : offsetof(CSkinVertex, m_aucColor);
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

namespace
{
struct SAttribute
{
    GLint m_nSize;
    GLenum m_eType;
    std::size_t m_uiOffset;
};

// Locations 0-11 over the 164-byte skin vertex.
const SAttribute c_asAttributes[12] = {
    {4, GL_FLOAT, 0},   {4, GL_FLOAT, 16},  {4, GL_FLOAT, 32},          {3, GL_FLOAT, 48},
    {4, GL_FLOAT, 60},  {4, GL_FLOAT, 76},  {4, GL_FLOAT, 92},          {4, GL_FLOAT, 108},
    {4, GL_FLOAT, 124}, {4, GL_FLOAT, 140}, {4, GL_UNSIGNED_BYTE, 156}, {4, GL_UNSIGNED_BYTE, 160}};
} // namespace

void CTreeBuffer::BindVertexBuffer() const
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || NumVertices() == 0)
    {
        return;
    }
    const bool bVertexObject = m_bUploaded && m_uiVertexBuffer != 0;
    const void* pBase = GetVertexData();
    pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        const SAttribute& sAttribute = c_asAttributes[uiLocation];
        pF->glEnableVertexAttribArray(uiLocation);
        pF->glVertexAttribPointer(uiLocation, sAttribute.m_nSize, sAttribute.m_eType,
                                  sAttribute.m_eType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(sizeof(CSkinVertex)),
                                  Offset(pBase, sAttribute.m_uiOffset, bVertexObject));
    }
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CTreeBuffer::UnbindVertexBuffer()
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        return;
    }
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        pF->glDisableVertexAttribArray(uiLocation);
    }
}

void CTreeBuffer::BindVertexAttributes(unsigned int uiProgram)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        return;
    }
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        pF->glBindAttribLocation(uiProgram, uiLocation, c_aszAttributeNames[uiLocation]);
    }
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
