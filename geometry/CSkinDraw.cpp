// The skin's debug drawing: immediate-mode OpenGL into the caller's current context and state. Without a
// current context nothing is drawn.

#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

namespace
{
// Returns null when no context is current, which the drawing methods take as their signal to leave
// before the first GL call.
QOpenGLFunctions* CurrentFunctions()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    return pContext != nullptr ? pContext->functions() : nullptr;
}

void Vertex(const OrlVec3& vec)
{
    glVertex3f(vec.x, vec.y, vec.z);
}

void Line(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    Vertex(vecFrom);
    Vertex(vecTo);
}

// The twelve attributes of one vertex as generic attributes, the position last, so that it emits the
// vertex: the words as the render binding reads them, the pick index as the single float 0 and the colour
// bytes normalised.
void EmitAllAttributes(QOpenGLFunctions* pF, const CSkinVertex& cVertex)
{
    // The vertex is read as a plain run of floats, so the offsets below count floats from its
    // start. A change to the member order or size of CSkinVertex has to be matched here.
    const float* pfWords = reinterpret_cast<const float*>(&cVertex);
    pF->glVertexAttrib4fv(1, pfWords + 4);
    pF->glVertexAttrib4fv(2, pfWords + 8);
    pF->glVertexAttrib3fv(3, pfWords + 12);
    // Six blocks of four floats follow without gaps: location 4 starts at float 15 and location 9
    // at float 35, so the last one read is float 38.
    for (GLuint uiLocation = 4; uiLocation <= 9; ++uiLocation)
    {
        pF->glVertexAttrib4fv(uiLocation, pfWords + 15 + 4 * (uiLocation - 4));
    }
    pF->glVertexAttrib1f(10, 0.0f);
    pF->glVertexAttrib4f(11, cVertex.m_aucColor[0] / 255.0f, cVertex.m_aucColor[1] / 255.0f,
                         cVertex.m_aucColor[2] / 255.0f, cVertex.m_aucColor[3] / 255.0f);
    pF->glVertexAttrib4fv(0, pfWords);
}
} // namespace

// Walks the index list rather than the vertices, so a vertex shared by several faces is drawn once
// for each use, and one that no face uses is not drawn at all.
void CSkin::DrawExtras(float /*fUnused*/, bool bAddAnchor, const OrlMatrix4* pTransform,
                       bool bIgnoreOwnAnchors, float fLengthScale) const
{
    if (CurrentFunctions() == nullptr || m_pVertices == nullptr)
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A normal size of 0.5 with a scale of 2 gives lines of length 1 for unit vectors. Without an
    // application object the scale alone is the length.
    const float fLength = (pApp != nullptr ? pApp->GetNormalSize() : 1.0f) * fLengthScale;
    glLineWidth(pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f);
    // When quad indices exist they replace the triangle indices as the source; the two lists are
    // not both drawn.
    const bool bQuads = m_pQuadIndices != nullptr;
    const unsigned int* pIndices = bQuads ? m_pQuadIndices.get() : m_pIndices.get();
    const unsigned int uiCount = bQuads ? m_uiNumQuadIndices : m_uiNumIndices;
    const bool bOwnAnchors = HasOwnAnchors() && !bIgnoreOwnAnchors;
    // The condition groups as (relative or bAddAnchor), so either one alone selects the skin's
    // anchor. The offset is used only in the branch without per-vertex anchors.
    const OrlVec3 vecOffset = HasRelativePositions() || bAddAnchor ? m_vecAnchor : OrlVec3::kZero;
    glBegin(GL_LINES);
    for (unsigned int k = 0; k < uiCount; ++k)
    {
        // Skipping happens before any line of this vertex starts, so the begin and end points
        // inside glBegin stay paired.
        if (pIndices[k] >= m_uiNumVertices)
        {
            continue;
        }
        const CSkinVertex& cVertex = m_pVertices[pIndices[k]];
        OrlVec3 vecBase;
        if (bOwnAnchors)
        {
            // With per-vertex anchors neither pTransform nor the skin's own anchor takes part.
            vecBase = cVertex.m_vecPosition + cVertex.m_vecAnchor;
        }
        else
        {
            // The transform applies to the position alone; the offset is added afterwards and is
            // not transformed.
            vecBase = (pTransform != nullptr ? *pTransform * cVertex.m_vecPosition : cVertex.m_vecPosition) +
                      vecOffset;
        }
        // Blue marks the normal, red the tangent and green the binormal.
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        Line(vecBase, vecBase + cVertex.m_vecNormal * fLength);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        Line(vecBase, vecBase + cVertex.m_vecTangent * fLength);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        Line(vecBase, vecBase + cVertex.m_vecBinormal * fLength);
    }
    glEnd();
    // The width is set to 1 rather than to the caller's earlier value, and the current colour is
    // left as last set.
    glLineWidth(1.0f);
}

// Emits one point per entry of the triangle index list, so shared vertices are repeated. Entries
// beyond the vertex count are passed over.
void CSkin::DrawPoints() const
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || m_pVertices == nullptr)
    {
        return;
    }
    glBegin(GL_POINTS);
    for (unsigned int k = 0; k < m_uiNumIndices; ++k)
    {
        if (m_pIndices[k] < m_uiNumVertices)
        {
            EmitAllAttributes(pF, m_pVertices[m_pIndices[k]]);
        }
    }
    glEnd();
}

// With bAllAttributes false only attribute 0 is sent, and every other attribute keeps whatever
// value is current in the context.
void CSkin::DrawSolidTrianglesImmediateMode(bool bAllAttributes) const
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || m_pVertices == nullptr)
    {
        return;
    }
    // Culling makes the corner order decide which triangles are visible, and it stays enabled
    // after the return.
    glEnable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    // Adding to k instead of subtracting from the count avoids unsigned wrap on an empty list.
    // Seven indices give k = 0 and 3, and the odd last index is ignored.
    for (unsigned int k = 0; k + 2 < m_uiNumIndices; k += 3)
    {
        // A triangle is dropped whole, before its first corner is emitted; dropping single corners
        // would shift the grouping of all later ones.
        if (!TriangleInRange(k))
        {
            continue;
        }
        const unsigned int* pCorners = m_pIndices.get() + k;
        for (int c = 0; c < 3; ++c)
        {
            const CSkinVertex& cVertex = m_pVertices[pCorners[c]];
            if (bAllAttributes)
            {
                EmitAllAttributes(pF, cVertex);
            }
            else
            {
                pF->glVertexAttrib4fv(0, reinterpret_cast<const float*>(&cVertex));
            }
        }
    }
    glEnd();
}

// Draws one line per vertex, independent of the index lists, three times as long as the stored
// velocity. The extras are read with the same index as the vertices.
void CSkin::DrawVelocities(float /*fUnused*/, bool bAddAnchor) const
{
    if (CurrentFunctions() == nullptr || m_pVertices == nullptr)
    {
        return;
    }
    const OrlVec3 vecOffset = HasRelativePositions() || bAddAnchor ? m_vecAnchor : OrlVec3::kZero;
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        const OrlVec3 vecBase = m_pVertices[i].m_vecPosition + vecOffset;
        Line(vecBase, vecBase + m_pExtras[i].m_vecVelocity * 3.0f);
    }
    glEnd();
}
