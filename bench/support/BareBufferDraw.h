#pragma once
// The bare draw that the drawing benchmarks compare the program's passes with: a copy of a model's level-0
// render buffers in buffer objects of their own, drawn through GL's fixed-function arrays with nothing
// else bound. Needs a current context.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "bench/support/LevelZeroBuffers.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace dvbench
{
struct SRawBuffer
{
    GLuint m_uiVertices = 0;
    GLuint m_uiIndices = 0;
    GLsizei m_nCount = 0;
};

// The level-0 buffers of every active generator of cModel, copied.
inline std::vector<SRawBuffer> CopyLevelZeroBuffers(CTreeModel& cModel)
{
    std::vector<SRawBuffer> vRaw;
    QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
    ForEachLevelZeroBuffer(
        cModel,
        [&](const CTreeBuffer& cBuffer)
        {
            if (cBuffer.NumIndices() == 0)
                return;
            SRawBuffer sRaw;
            pF->glGenBuffers(1, &sRaw.m_uiVertices);
            pF->glBindBuffer(GL_ARRAY_BUFFER, sRaw.m_uiVertices);
            pF->glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(cBuffer.GetVertices().size() * sizeof(CSkinVertex)),
                             cBuffer.GetVertices().data(), GL_STATIC_DRAW);
            pF->glGenBuffers(1, &sRaw.m_uiIndices);
            pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sRaw.m_uiIndices);
            pF->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(cBuffer.GetIndices().size() * sizeof(unsigned int)),
                             cBuffer.GetIndices().data(), GL_STATIC_DRAW);
            sRaw.m_nCount = static_cast<GLsizei>(cBuffer.NumIndices());
            vRaw.push_back(sRaw);
        });
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return vRaw;
}

// Draws the copies through the arrays that the fixed-function drawing of a tree buffer points at.
inline void DrawBare(const std::vector<SRawBuffer>& vRaw)
{
    QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const SRawBuffer& sRaw : vRaw)
    {
        pF->glBindBuffer(GL_ARRAY_BUFFER, sRaw.m_uiVertices);
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sRaw.m_uiIndices);
        glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex),
                        reinterpret_cast<const void*>(offsetof(CSkinVertex, m_vecPosition)));
        glNormalPointer(GL_FLOAT, sizeof(CSkinVertex),
                        reinterpret_cast<const void*>(offsetof(CSkinVertex, m_vecNormal)));
        glTexCoordPointer(2, GL_FLOAT, sizeof(CSkinVertex),
                          reinterpret_cast<const void*>(offsetof(CSkinVertex, m_fU)));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CSkinVertex),
                       reinterpret_cast<const void*>(offsetof(CSkinVertex, m_aucColor)));
        glDrawElements(GL_TRIANGLES, sRaw.m_nCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
} // namespace dvbench
