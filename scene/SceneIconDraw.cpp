/*
 * Turns a mesh file and a picture from the data folder into a small lit icon and draws it through
 * compiled OpenGL display lists. Loading records the geometry in the first of three consecutive
 * lists and the two materials in the others; drawing calls one material list, binds the picture
 * and then calls the geometry list. The icon record carries all state between the calls, and a
 * model list of 0 means there is nothing to draw. Neither loading nor drawing touches the tried
 * flag; forgetting a lost list clears it, so that a caller which honours it loads again.
 */
#define GL_GLEXT_PROTOTYPES
#include "scene/SceneIconDraw.h"

#include "scene/FixedMaterial.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextScanner.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
void MakeMaterialList(unsigned int uiList, const float* afAmbient, const float* afDiffuse)
{
    // GL_COMPILE records the material without applying it, so loading an icon does not change the
    // current colours through this list.
    glNewList(uiList, GL_COMPILE);
    SetIconMaterial(afAmbient, afDiffuse);
    glEndList();
}
} // namespace

std::string SceneObjectsFolder()
{
    // Without an application object the path is relative to the working directory:
    // "./../app_data/Scene Objects/".
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return (pApp != nullptr ? pApp->GetExePath() : std::string(".")) + "/../app_data/Scene Objects/";
}

void ForgetLostSceneIcon(SSceneIcon& sIcon)
{
    // The model list stands for all three. The material names may stay stale, because drawing
    // stops at a model list of 0 and the next load overwrites them.
    if (sIcon.m_uiModelDL != 0 && glIsList(sIcon.m_uiModelDL) == GL_FALSE)
    {
        sIcon.m_uiModelDL = 0;
        sIcon.m_bTried = false;
    }
}

bool LoadSceneIconModel(SSceneIcon& sIcon, const std::string& strModelFile)
{
    const std::string strPath = SceneObjectsFolder() + strModelFile;
    OrlTextScanner cScanner;
    cScanner.SetReadIntsAsFloats(true);
    cScanner.SetSpaceDelimiter(true);
    cScanner.SetQuotesDelimitStrings(true);
    if (!cScanner.Open(strPath.c_str()))
        return false;
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = strPath;
    CAssets::LoadOBJFile(cScanner, nullptr, sLod);
    cScanner.Close();
    OrlVec3 vecMin(0.0f, 0.0f, 0.0f);
    OrlVec3 vecMax(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < sLod.m_vVertices.size(); ++i)
    {
        const OrlVec3& p = sLod.m_vVertices[i].m_vecPosition;
        // The first vertex starts both corners; starting from the origin would stretch the box of
        // a mesh that lies away from it.
        vecMin =
            i == 0 ? p : OrlVec3(std::min(vecMin.x, p.x), std::min(vecMin.y, p.y), std::min(vecMin.z, p.z));
        vecMax =
            i == 0 ? p : OrlVec3(std::max(vecMax.x, p.x), std::max(vecMax.y, p.y), std::max(vecMax.z, p.z));
    }
    const float fDiagonal = (vecMax - vecMin).Length();
    // A box of 3 by 4 by 0 has the diagonal 5 and the scale 0.2. An empty or single-point mesh has
    // the diagonal 0 and keeps its size.
    const float fScale = fDiagonal > 0.0f && std::isfinite(fDiagonal) ? 1.0f / fDiagonal : 1.0f;
    const unsigned int uiFirst = glGenLists(3);
    if (uiFirst == 0)
        return false;
    glNewList(uiFirst, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (GLenum eLight = GL_LIGHT1; eLight <= GL_LIGHT7; ++eLight)
        glDisable(eLight);
    glBegin(GL_TRIANGLES);
    for (const int nCorner : sLod.m_vTriangles)
    {
        if (nCorner < 0 || static_cast<std::size_t>(nCorner) >= sLod.m_vVertices.size())
            continue;
        const SMeshAssetVertex& v = sLod.m_vVertices[static_cast<std::size_t>(nCorner)];
        glNormal3f(v.m_vecNormal.x, v.m_vecNormal.y, v.m_vecNormal.z);
        glTexCoord2f(v.m_vecTexCoords.x, v.m_vecTexCoords.y);
        // The scale is baked into the positions alone; being uniform, it leaves the normals'
        // directions right.
        glVertex3f(v.m_vecPosition.x * fScale, v.m_vecPosition.y * fScale, v.m_vecPosition.z * fScale);
    }
    glEnd();
    glPopAttrib();
    glEndList();
    const float afGrey[4] = {0.35f, 0.35f, 0.35f, 1.0f};
    const float afGreyDiffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float afYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    MakeMaterialList(uiFirst + 1, afGrey, afGreyDiffuse);
    MakeMaterialList(uiFirst + 2, afYellow, afYellow);
    // The icon is written last, so a failed load leaves it as it was.
    sIcon.m_uiModelDL = uiFirst;
    sIcon.m_uiMaterialDL = uiFirst + 1;
    sIcon.m_uiSelectedMaterialDL = uiFirst + 2;
    return true;
}

void DrawSceneIcon(SSceneIcon& sIcon, const std::string& strPictureFile, bool bSelected, float fScale)
{
    if (sIcon.m_uiModelDL == 0)
        return;
    const std::string strPicture = SceneObjectsFolder() + strPictureFile;
    // A picture that the texture cache let go of (a closing main window flushes every texture) is loaded
    // again. The old handle is forgotten, not released: its name may by now be another texture's.
    if (sIcon.m_pLightmap != nullptr && sIcon.m_pLightmap->IsValid() &&
        OrlTexture::GetReferenceCount(strPicture) == 0)
        sIcon.m_pLightmap->Forget();
    if (sIcon.m_pLightmap == nullptr)
        sIcon.m_pLightmap = new OrlTexture;
    if (!sIcon.m_pLightmap->IsValid())
    {
        // The told flag is set whether or not the load works: a missing picture is tried again on
        // each draw, but its failure is asked to be reported just once.
        sIcon.m_pLightmap->LoadFromFile(strPicture, !sIcon.m_bLightmapTold);
        sIcon.m_bLightmapTold = true;
    }
    glCallList(bSelected ? sIcon.m_uiSelectedMaterialDL : sIcon.m_uiMaterialDL);
    sIcon.m_pLightmap->Bind();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The scale would shorten the normals as well.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_NORMALIZE);
    glScalef(fScale, fScale, fScale);
    glCallList(sIcon.m_uiModelDL);
    glPopAttrib();
    glPopMatrix();
}
