// Drawing the mesh converter's tile skin in the 3D view: the tiling course with its clearance, and the
// v-blend skin as a wire frame over its courses. Needs a current OpenGL context; the thread that draws
// the view.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CTopoHelper.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

void CConversionToolsNode::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/,
                                  const OrlCameraDescription* pCamera, bool bTranslucent)
{
    if (bTranslucent || (pCamera != nullptr && pCamera->m_bShadowPass))
    {
        return;
    }
    bool bShown = false;
    for (const CTopoHelper* pHelper : m_apHelpers)
    {
        bShown = bShown || (pHelper != nullptr && pHelper->m_bValidToDraw);
    }
    if (!bShown)
    {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    DrawTileSkin();
    glPopAttrib();
}

void CConversionToolsNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                                   const OrlCameraDescription* pCamera)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    if (IsElligibleForHints() || ValidToDraw(-1))
    {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glEnable(GL_CULL_FACE);
        DrawTileSkin();
        // The fixed region is switched off: its course is always empty. The preview overlay of the tile
        // maps is drawn by the preview's own pass once it exists.
        glPopAttrib();
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CConversionToolsNode::DrawTileSkin()
{
    if (!m_bValidPosition.load())
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float w = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    const float fClearance = RecordFloat(REC_CLEARANCE);
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    glDisable(GL_DEPTH_TEST);
    DrawSamples(m_vSamples, c_vecTileColor, m_bTileFailed, fClearance, bSelected, true, false, false);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-4.0f, -8.0f);
    if (m_cVBlendSkin.GetNumIndices() > 0)
    {
        glLineWidth(w);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glPolygonOffset(-4.0f, -8.0f);
        glDisable(GL_CLIP_PLANE0);
        glDisable(GL_CLIP_PLANE1);
        glColor4f(1.0f, 0.75f, 0.25f, 1.0f);
        m_cVBlendSkin.DrawSolidTrianglesImmediateMode(false);
        for (int i = 0; i < 2; ++i)
        {
            DrawSamples(m_asBlendData[i].m_vSamples, OrlVec3(0.5f, 0.25f, 0.0f), m_asBlendData[i].m_bFailed,
                        fClearance, false, false, false, true);
        }
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_BACK);
    glPopAttrib();
}
