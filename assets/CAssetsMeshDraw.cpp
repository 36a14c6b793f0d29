// Display lists of mesh assets: the first level's triangles compiled for immediate-mode drawing, and
// the small scene models read from ".dvh" files. Every function needs a current context.

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

unsigned int CAssets::MakeDisplayListFromMesh(const SMeshInfo& sMesh)
{
    const GLuint uiList = glGenLists(1);
    glNewList(uiList, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    if (!sMesh.m_vLods.empty())
    {
        const SMeshInfo::SLod& sLod = sMesh.m_vLods.front();
        for (int nIndex : sLod.m_vTriangles)
        {
            if (nIndex < 0 || static_cast<size_t>(nIndex) >= sLod.m_vVertices.size())
                continue;
            const SMeshAssetVertex& sVertex = sLod.m_vVertices[static_cast<size_t>(nIndex)];
            glNormal3f(sVertex.m_vecNormal.x, sVertex.m_vecNormal.y, sVertex.m_vecNormal.z);
            glTexCoord2f(sVertex.m_vecTexCoords.x, sVertex.m_vecTexCoords.y);
            glVertex3f(sVertex.m_vecPosition.x, sVertex.m_vecPosition.y, sVertex.m_vecPosition.z);
        }
    }
    glEnd();
    glEndList();
    return uiList;
}

unsigned int CAssets::MakeDisplayListFromDVHFile(const std::string& strPath)
{
    SMeshInfo sInfo;
    sInfo.m_vLods.resize(3);
    if (LoadDVHForGenericUse(strPath, sInfo))
        return MakeDisplayListFromMesh(sInfo);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<error>Failed to load model '%s'.\n", strPath.c_str());
    return glGenLists(1);
}
