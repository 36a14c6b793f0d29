// The drawing of a collision object: a wireframe in the normal pass (yellow when selected), a lit,
// translucent solid in the translucent pass, in the object's own frame.
#define GL_GLEXT_PROTOTYPES
#include "scene/CCollisionObject.h"

#include "scene/FixedMaterial.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace
{
constexpr int c_nSlices = 12;
constexpr int c_nStacks = 12;

void SelectedColor(bool bSelected, float afColor[3])
{
    afColor[0] = bSelected ? 1.0f : 0.86f;
    afColor[1] = bSelected ? 1.0f : 0.49f;
    afColor[2] = bSelected ? 0.0f : 0.86f;
}
} // namespace

// The quadric is the GLU library's own memory, not a context's resource: it goes with the object whether
// or not a context is current.
CCollisionObject::~CCollisionObject()
{
    if (m_pQuadric != nullptr)
        gluDeleteQuadric(m_pQuadric);
}

void CCollisionObject::DestroyOpenGL()
{
    if (m_pQuadric != nullptr)
        gluDeleteQuadric(m_pQuadric);
    // Cleared so that the destructor does not delete the quadric a second time and the next Draw3D
    // creates a new one.
    m_pQuadric = nullptr;
}

// Changes the enable flags and the equation of clip plane 0 without restoring them. Both callers
// therefore push GL_ENABLE_BIT and GL_TRANSFORM_BIT before the call and pop them after it.
void CCollisionObject::DrawObject()
{
    glUseProgram(0);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    const double dRadius = Radius();
    if (!IsCapsule())
    {
        gluSphere(m_pQuadric, dRadius, c_nSlices, c_nStacks);
        return;
    }
    const float fHeight = GetHeight();
    // The tube runs from Z = 0 to the height and has no caps. It is drawn before the clip plane is
    // enabled, which would otherwise cut it away.
    gluCylinder(m_pQuadric, dRadius, dRadius, fHeight, c_nSlices, CapsuleStacks(fHeight, Radius()));
    glEnable(GL_CLIP_PLANE0);
    // Keeps the points with -z >= 0, the lower half of the first sphere. The inner half would
    // otherwise show inside the tube, in the wireframe as well as through the translucent solid.
    const GLdouble adLower[4] = {0.0, 0.0, -1.0, 0.0};
    glClipPlane(GL_CLIP_PLANE0, adLower);
    gluSphere(m_pQuadric, dRadius, c_nSlices, c_nStacks);
    // Has to come before the second glClipPlane, which takes its equation in the current modelview
    // frame: the plane z >= 0 then passes through the second centre, and the sphere is centred
    // there.
    glTranslatef(0.0f, 0.0f, fHeight);
    const GLdouble adUpper[4] = {0.0, 0.0, 1.0, 0.0};
    glClipPlane(GL_CLIP_PLANE0, adUpper);
    gluSphere(m_pQuadric, dRadius, c_nSlices, c_nStacks);
}

void CCollisionObject::Draw3D(unsigned int /*nLimit*/, bool bSkip, const OrlCameraDescription* pCamera,
                              bool bTranslucent)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (bSkip || IsHidden() || (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender())))
        return;
    // Created on first use and kept for later draws; when GLU cannot allocate it, nothing is
    // drawn.
    if (m_pQuadric == nullptr)
        m_pQuadric = gluNewQuadric();
    if (m_pQuadric == nullptr)
        return;
    if (bTranslucent)
    {
        TranslucentDraw();
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glLineWidth(1.0f);
    glEnable(GL_MULTISAMPLE);
    // Picking leaves the polygon mode as the caller set it, while the normal branch switches to
    // lines.
    if (pCamera != nullptr && pCamera->m_bPicking)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawObject();
        if (pApp != nullptr)
            pApp->RedrawAllDisplaySystems();
    }
    else
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        float afColor[3];
        SelectedColor(IsSelected(), afColor);
        glColor4f(afColor[0], afColor[1], afColor[2], 1.0f);
        DrawObject();
    }
    glPopAttrib();
}

void CCollisionObject::TranslucentDraw()
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    // With back faces culled, the far side of the shape is not blended in addition to the near
    // side.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    // Colour is mixed by alpha, here 0.4 of the solid and 0.6 of what lies behind it, while
    // destination alpha is added up instead of being reduced.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls the solid towards the viewer in depth, so it wins over surfaces at
    // the same place.
    glPolygonOffset(-1.0f, -2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    float afColor[3];
    SelectedColor(IsSelected(), afColor);
    const GLfloat afAmbient[4] = {0.0f, 0.0f, 0.0f, 0.4f};
    const GLfloat afDiffuse[4] = {afColor[0], afColor[1], afColor[2], 0.4f};
    const GLfloat afSpecular[4] = {0.9f, 0.9f, 0.9f, 0.4f};
    // Half the base colour is emitted, so sides turned away from the light keep their hue although
    // the ambient term is black.
    const GLfloat afEmission[4] = {0.5f * afColor[0], 0.5f * afColor[1], 0.5f * afColor[2], 0.4f};
    SetFixedMaterial(afAmbient, afDiffuse, afSpecular, afEmission, 30.0f);
    DrawObject();
    glPopAttrib();
}
