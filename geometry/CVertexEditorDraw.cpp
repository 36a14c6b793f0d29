// The vertex editor's overlay: immediate-mode OpenGL into the caller's current context. The wires and
// large points take the wire colours (selection and soft weights), the small inner dots the dot colours,
// and a white circle in the view plane shows the falloff reach around the selection centre.
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>

void CVertexEditor::Draw(const OrlCameraDescription* pCamera) const
{
    if (m_pSkin == nullptr || QOpenGLContext::currentContext() == nullptr)
    {
        return;
    }
    const unsigned int uiVertices = m_pSkin->GetNumVertices();
    const unsigned int uiIndices = m_pSkin->GetNumIndices() / 3 * 3;
    // A document load resizes the colour lists to its own count until the next binding: GL would read
    // past the shorter list, so nothing is drawn while they differ from the skin.
    if (uiVertices == 0 || uiIndices == 0 || m_vWireColours.size() != uiVertices ||
        m_vDotColours.size() != uiVertices)
    {
        return;
    }
    const unsigned int* pIndices = m_pSkin->GetIndices();
    if (*std::max_element(pIndices, pIndices + uiIndices) >= uiVertices)
    {
        return;
    }
    const GLsizei nIndices = static_cast<GLsizei>(uiIndices);

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), &m_pSkin->GetVertices()->m_vecPosition);

    // The wires.
    glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), m_vWireColours.data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(2.0f);
    glPolygonOffset(-1.0f, -8.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pIndices);

    // The large points, then the inner dots in front of them.
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(0.0f, -20.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(10.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pIndices);
    glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), m_vDotColours.data());
    glPolygonOffset(0.0f, -30.0f);
    glPointSize(3.0f);
    glDrawElements(GL_TRIANGLES, nIndices, GL_UNSIGNED_INT, pIndices);

    if (m_uiSelectedCount != 0 && pCamera != nullptr)
    {
        const float fRadius = m_pNode != nullptr ? m_fFalloffDistance * m_fMeshScale : m_fFalloffDistance;
        OrlVec3 vecLook = pCamera->m_vecLook;
        const float fLength = vecLook.Length();
        if (fLength > 0.0f)
        {
            vecLook = vecLook * (1.0f / fLength);
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k < 64; ++k)
        {
            const OrlVec3 vecSpoke =
                OrlMatrix3::Rotation(vecLook, static_cast<float>(k) * 360.0f / 63.0f) * pCamera->m_vecRight;
            const OrlVec3 vecPoint = m_vecSelectionCentre + vecSpoke * fRadius;
            glVertex3f(vecPoint.x, vecPoint.y, vecPoint.z);
        }
        glEnd();
    }
    glPopClientAttrib();
    glPopAttrib();
}
