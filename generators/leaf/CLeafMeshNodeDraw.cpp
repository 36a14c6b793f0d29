#include "generators/leaf/CLeafMeshNode.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

void CLeafMeshNode::DrawGlobalLightingNormals(CSkin& cSkin, const CTreeModel::SLightingData& sData,
                                              bool bLightSelected)
{
    if (sData.m_nNormalMode == 0 || (sData.m_nNormalMode == 1 && !bLightSelected))
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fLength = (pApp != nullptr ? pApp->GetNormalSize() : 1.0f) * sData.m_fNormalScale;
    // A record the light has not set yet holds stride 0: every vertex then, never an endless walk.
    const unsigned int uiStride =
        sData.m_nNormalStride < 1 ? 1u : static_cast<unsigned int>(sData.m_nNormalStride);
    const unsigned int uiCount = cSkin.GetNumVertices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    if (uiCount == 0 || pVertices == nullptr)
    {
        return;
    }
    glLineWidth(2.0f * (pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f));
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (unsigned int i = 0; i < uiCount; i += uiStride)
    {
        const OrlVec3& P = pVertices[i].m_vecPosition;
        const OrlVec3 Q = P + pVertices[i].m_vecNormal * fLength;
        glVertex3f(P.x, P.y, P.z);
        glVertex3f(Q.x, Q.y, Q.z);
    }
    glEnd();
}
