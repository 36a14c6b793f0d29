// The force's drawing in the 3D views: the icon and body models of its kind (display lists of the data
// folder's "Force Models", made on the first draw and shared by every force for the program's life), a
// geometry force's mesh with its selection outline and its translucent display, the attenuation
// indicator (circles in the screen plane, or short lines along a geometry force's face normals), the
// ground spot of a selected force and the normal lines of a selected force mesh. Everything is drawn with
// the fixed-function pipeline; the display system has applied the force's transform.
#define GL_GLEXT_PROTOTYPES
#include "scene/CForceObject.h"

#include "scene/ForceIndicator.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The display lists of the model files, by context group and path (0: the file did not load; it is tried
// again at the next reload). A list number means something only in the group that made it: another
// group may hold a list of the same number made from another file. A group's entries go with it.
using ModelListKey = std::pair<const QOpenGLContextGroup*, std::string>;

// The map is a function-local static, built on the first call, so ModelList and the handler it
// connects to a context group's destruction reach the same entries without depending on the
// initialisation order of globals.
std::map<ModelListKey, unsigned int>& ModelLists()
{
    static std::map<ModelListKey, unsigned int> s_mapLists;
    return s_mapLists;
}

// Returns the list for a model file in the current context's group, making it when the entry is
// new, holds 0 or names a list GL no longer knows. It needs a current context and returns 0
// without one. The path is built from the executable's folder, or from the working directory when
// there is no application object.
unsigned int ModelList(const std::string& strFile)
{
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (strFile.empty() || pContext == nullptr)
        return 0;
    QOpenGLContextGroup* pGroup = pContext->shareGroup();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strPath =
        (pApp != nullptr ? pApp->GetExePath() : std::string(".")) + "/../app_data/Force Models/" + strFile;
    std::map<ModelListKey, unsigned int>& mapLists = ModelLists();
    // This must be tested before the map access further down, which inserts an entry even for a
    // file that fails to load. The group's first entry thus connects the destroyed handler and
    // later ones find the group present. Once a group is gone its entries are erased, so a new
    // group at the same address starts afresh and gets a handler of its own.
    const bool bNewGroup =
        std::none_of(mapLists.begin(), mapLists.end(),
                     [pGroup](const auto& sEntry) { return sEntry.first.first == pGroup; });
    if (bNewGroup)
    {
        QObject::connect(pGroup, &QObject::destroyed,
                         [pGroup]()
                         {
                             std::map<ModelListKey, unsigned int>& mapGone = ModelLists();
                             for (auto it = mapGone.begin(); it != mapGone.end();)
                                 it = it->first.first == pGroup ? mapGone.erase(it) : std::next(it);
                         });
    }
    unsigned int& uiList = mapLists[ModelListKey(pGroup, strPath)];
    // A list deleted meanwhile is made again.
    if (uiList != 0 && glIsList(uiList) == GL_FALSE)
        uiList = 0;
    if (uiList == 0)
        uiList = CAssets::MakeDisplayListFromDVHFile(strPath);
    return uiList;
}

// Unpacks a colour with red in the lowest byte and alpha in the highest: 0xFF0080FF gives red 1,
// green 128 / 255 = 0.502, blue 0 and alpha 1.
OrlVec4 ColorOf(unsigned int uiColor)
{
    return OrlVec4(static_cast<float>(uiColor & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 16) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 24) & 0xFFu) / 255.0f);
}

void Color(const OrlVec4& c)
{
    glColor4f(c.x, c.y, c.z, c.w);
}

// Takes the matrix column by column, with the translation in elements 12 to 14, and does no
// perspective divide, so it suits affine transforms only. For the point (0, 0, 0) the result is
// the translation itself, which is how the circles and the ground spot find the force's position.
OrlVec3 Transformed(const OrlMatrix4& m, const OrlVec3& p)
{
    return OrlVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Source-alpha blending for colour, additive for alpha.
void BlendSeparately()
{
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

// The triangles of a level with its positions, by index, as lines or filled.
void DrawTriangles(const CSkin& cSkin, bool bLines)
{
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    // Rounds down to whole triangles: 8 indices give 6, and the two left over are not read.
    const unsigned int uiIndices = cSkin.GetNumIndices() / 3 * 3;
    if (pVertices == nullptr || pIndices == nullptr)
        return;
    for (unsigned int i = 0; i < uiIndices; i += 3)
    {
        // One index outside the vertex list drops the whole triangle before glBegin, so nothing is
        // read past the array and no half-finished primitive is sent.
        if (pIndices[i] >= uiVertices || pIndices[i + 1] >= uiVertices || pIndices[i + 2] >= uiVertices)
            continue;
        // Each triangle has its own glBegin and glEnd because a line loop closes on its own first
        // vertex; one loop over several triangles would join them to each other.
        glBegin(bLines ? GL_LINE_LOOP : GL_TRIANGLES);
        for (unsigned int k = 0; k < 3; ++k)
        {
            const CSkinVertex& v = pVertices[pIndices[i + k]];
            glNormal3f(v.m_vecNormal.x, v.m_vecNormal.y, v.m_vecNormal.z);
            glVertex3f(v.m_vecPosition.x, v.m_vecPosition.y, v.m_vecPosition.z);
        }
        glEnd();
    }
}
} // namespace

// The table is indexed by the force type's number, so its order must follow the type numbering. A
// number outside 0 to FORCE_TYPE_COUNT - 1 never reaches the array.
std::string CForceObject::BodyModelFile(int nType)
{
    static const char* const s_aszBodies[FORCE_TYPE_COUNT] = {"DirectionForce.dvh",
                                                              "MagnetForce.dvh",
                                                              "GnarlForce.dvh",
                                                              "TwistForce.dvh",
                                                              "CurlForce.dvh",
                                                              "PlanarForce.dvh",
                                                              "",
                                                              "ReturnForce.dvh",
                                                              "SeasonLightForce.dvh",
                                                              "DirectionForce.dvh",
                                                              "knockout_force.dvh"};
    return nType >= 0 && nType < FORCE_TYPE_COUNT ? s_aszBodies[nType] : "";
}

// Indexed like the body table. Types that name the same file share one display list, because
// ModelList keys its entries by path and not by type.
std::string CForceObject::IconModelFile(int nType)
{
    static const char* const s_aszIcons[FORCE_TYPE_COUNT] = {
        "DirectionForceIndicator.dvh", "MagnetForceIndicator.dvh", "GnarlForceIndicator.dvh",
        "TwistForceIndicator.dvh",     "CurlForceIndicator.dvh",   "PlanarForceIndicator.dvh",
        "MagnetForceIndicator.dvh",    "MagnetForceIndicator.dvh", "MagnetForceIndicator.dvh",
        "DirectionForceIndicator.dvh", "MagnetForceIndicator.dvh"};
    return nType >= 0 && nType < FORCE_TYPE_COUNT ? s_aszIcons[nType] : "";
}

// Asks the host afresh on every call. Without a model or without the host's callback the caller
// gets the default-constructed state.
CForceObject::SHost::SDrawState CForceObject::DrawState() const
{
    SHost::SDrawState sState;
    if (m_pModel != nullptr && Host().m_pDrawState != nullptr)
        Host().m_pDrawState(m_pModel, sState);
    return sState;
}

// A level outside the list falls back to 0, which need not exist either when the force has no mesh
// levels. DrawMeshLines and DrawMeshPlain therefore check the range and the pointer again.
int CForceObject::DrawnLevel() const
{
    const int nLevel = DrawState().m_nLevel;
    return nLevel >= 0 && static_cast<std::size_t>(nLevel) < m_vMeshLevels.size() ? nLevel : 0;
}

// The passes are filtered first: a shadow pass keeps geometry forces, a screenshot or beauty
// render keeps geometry forces included in the model, and low detail or a hidden force ends the
// draw. The translucent pass goes wholly to TranslucentDraw. These returns all come before the
// first push, so the attribute and matrix stacks stay balanced; a new early return further down
// would have to pop what is open.
void CForceObject::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                          bool bTranslucent)
{
    const int nType = GetForceType();
    const bool bShadow = pCamera != nullptr && pCamera->m_bShadowPass;
    const bool bIncluded = m_pIncludeInModel != nullptr && static_cast<bool>(*m_pIncludeInModel);
    // 1 to 3.
    if (bShadow && nType != FORCE_GEOMETRY)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bFinalImage = pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender());
    if (bFinalImage && !(nType == FORCE_GEOMETRY && bIncluded))
        return;
    const SHost::SDrawState sState = DrawState();
    if (sState.m_bLowDetail || IsHidden())
        return;
    // 4.
    if (bTranslucent)
    {
        TranslucentDraw(pCamera);
        return;
    }
    // 5 to 7.
    glUseProgram(0);
    // The ray casting data is brought up to date by the draw that finds it dirty, the collision
    // mesh before the ray casting set-up. A hidden force has already returned above, so its update
    // waits until it is shown again.
    if (nType == FORCE_GEOMETRY && m_bRayCastDirty && !IsGeneratorSource())
    {
        ComputeCollisionMesh();
        MaInitRayCasting();
    }
    if (IsSelected() && pCamera != nullptr && IsGeneratorSource())
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // Replaces the force's transform with the camera's view alone, so the generators are
        // highlighted in world coordinates. The push and pop around it bring the force's transform
        // back for the rest of the draw.
        glLoadMatrixf(pCamera->m_matView.Data());
        MaHighlightGenerators(pCamera);
        glPopMatrix();
    }
    // 8 and 9.
    if (m_bReload)
    {
        // The lists are looked up here, while drawing, because ModelList needs a current context.
        // The numbers are then kept in the members, so an ordinary draw neither builds the path
        // nor searches the map.
        m_uiBodyList = ModelList(BodyModelFile(nType));
        m_uiIconList = ModelList(IconModelFile(nType));
        if (nType == FORCE_GEOMETRY)
            BuildMeshDL();
        m_bReload = false;
        m_cIconBox = OrlBox3(OrlVec3(-18.0f, -18.0f, -18.0f), OrlVec3(18.0f, 18.0f, 18.0f));
    }
    // Catches a mesh that went stale between reloads, when the branch above does not run.
    if (m_bMeshDisplayListStale)
        BuildMeshDL();

    // 10.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT |
                 GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_LINE_SMOOTH);
    // The visibility lookup reads plain coverage.
    if (sState.m_bVisibilityLookup)
        glDisable(GL_BLEND);
    else
    {
        glEnable(GL_BLEND);
        BlendSeparately();
    }
    // 11.
    const float fIconScale = pCamera != nullptr ? pCamera->m_f3dIconSize : 1.0f;
    // With an icon size of 1 and an indicator scale of 1 the factor is 0.015, so the icon box of
    // 18 units each way becomes 0.27 each way.
    const float s = 0.015f * fIconScale * ReadFloat(m_pIndicatorScale, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (nType != FORCE_GEOMETRY)
    {
        glScalef(s, s, s);
        // The extents are given in the force's own frame, outside the glScalef above, so the box
        // has to be multiplied by the same factor to fit the drawn models. A geometry force does
        // not set its extents here.
        SetExtents(OrlBox3(m_cIconBox.m_vecMin * s, m_cIconBox.m_vecMax * s));
        glEnable(GL_CULL_FACE);
    }
    // 12.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    if (IsSelected() || IsHighlighted())
        glDisable(GL_TEXTURE_2D);
    // 13.
    if (!bShadow && nType != FORCE_GEOMETRY)
    {
        glPushMatrix();
        // Turns the model's y axis onto the force's z axis: (0, 1, 0) becomes (0, 0, 1).
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        SetForceMaterial(false);
        glDisable(GL_TEXTURE_2D);
        if (m_uiIconList != 0)
            glCallList(m_uiIconList);
        glPopMatrix();
        glDepthRange(0.0, 1.0);

        const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // The body is lit by light 1 alone, in plain white, with light 0 switched off below. The
        // changed light colours last until the outer attribute pop, which covers the lighting
        // state, so they do not leak into what is drawn after this force.
        glLightfv(GL_LIGHT1, GL_AMBIENT, afWhite);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, afWhite);
        glLightfv(GL_LIGHT1, GL_SPECULAR, afWhite);
        glDisable(GL_ALPHA_TEST);
        BlendSeparately();
        glPushMatrix();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        SetForceMaterial(true);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
        glEnable(GL_CULL_FACE);
        // The scale would shorten the normals as well.
        glEnable(GL_NORMALIZE);
        if (m_uiBodyList != 0)
            glCallList(m_uiBodyList);
        glPopMatrix();
        glDepthRange(0.0, 1.0);
    }
    // 14. The icon at a constant size whatever the force's own scale.
    if (!bShadow && nType == FORCE_GEOMETRY && !bIncluded && !IsGeneratorSource())
    {
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_TEXTURE_2D);
        glPushMatrix();
        const OrlVec3 vecScale = GetScale();
        // The force's scale is already in the matrix, so dividing by it cancels it: with a scale
        // of 2 and s at 0.015 the icon is scaled by 0.0075, and 2 times that is 0.015 again. A
        // zero component falls back to s to avoid dividing by zero.
        const auto fnInverse = [s](float f) { return f != 0.0f ? s / f : s; };
        glScalef(fnInverse(vecScale.x), fnInverse(vecScale.y), fnInverse(vecScale.z));
        SetForceMaterial(false);
        if (m_uiIconList != 0)
            glCallList(m_uiIconList);
        glPopMatrix();
        glDepthRange(0.0, 1.0);
        glPopAttrib();
    }
    // 15.
    if (nType == FORCE_GEOMETRY && !IsGeneratorSource())
        DrawMesh(pCamera);
    // 16.
    glFlush();
    // Closes the enable push of step 12 and, on the next line, the matrix push of step 11. The
    // outer attribute push stays open until the indicator and the ground spot are drawn.
    glPopAttrib();
    glPopMatrix();
    // 17.
    if (!bShadow && (ReadInt(m_pAttenuationType, 0) != 0 || ReadInt(m_pAlignAttenuationType, 0) != 0))
    {
        // Tells an indicator type that IndicatorShown does not know from one that is merely not to
        // be shown now; it is looked at only in the second case.
        bool bUnknown = false;
        const int nIndicator = ReadInt(m_pIndicator, FORCE_INDICATOR_SELECTED);
        if (IndicatorShown(nIndicator, IsSelected(), bUnknown))
            DrawIndicator(pCamera);
        else if (bUnknown && pApp != nullptr)
            pApp->PrintToConsole("<error>Unknown force indicator type [%d].\n", nIndicator);
    }
    // 18 and 19.
    if (IsSelected())
        DrawGroundSpot(pCamera);
    glDepthRange(0.0, 1.0);
    glPopAttrib();
    glUseProgram(0);
}

// The unlit form, for icons, sets just the current colour. The lit form, for bodies, picks a
// colour by state, where disabled comes before selected and selected before highlighted, and
// derives the material from it. A force both disabled and selected therefore has a grey body under
// a yellow icon.
void CForceObject::SetForceMaterial(bool bLit)
{
    if (!bLit)
    {
        const OrlVec4 c = IsSelected() ? OrlVec4(1.0f, 1.0f, 0.0f, 1.0f)
                                       : ColorOf(m_pColor != nullptr ? m_pColor->GetAsColor() : 0xFFFFFFFFu);
        Color(c);
        return;
    }
    OrlVec4 c(0.416f, 0.5333f, 0.631f, 1.0f);
    // Stays true only for the three special states. An ordinary force keeps the current GL colour
    // and gets its default blue-grey through the material alone.
    bool bSet = true;
    if (!IsForceEnabled())
        c = OrlVec4(0.6f, 0.6f, 0.6f, 1.0f);
    else if (IsSelected())
        c = OrlVec4(1.0f, 1.0f, 0.0f, 1.0f);
    else if (IsHighlighted())
        c = OrlVec4(1.104902f, 1.2078432f, 1.3176471f, 1.75f);
    else
        bSet = false;
    if (bSet)
        Color(c);
    // The material is a fraction of the chosen colour: selected yellow (1, 1, 0) gives ambient
    // (0.5, 0.5, 0) and diffuse (0.6, 0.6, 0). The highlight's components above 1 come down the
    // same way, its blue of 1.3176 to a diffuse 0.79.
    const float afAmbient[4] = {0.5f * c.x, 0.5f * c.y, 0.5f * c.z, 0.5f * c.w};
    const float afDiffuse[4] = {0.6f * c.x, 0.6f * c.y, 0.6f * c.z, 0.6f * c.w};
    const float afNone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, afAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, afDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, afNone);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, afNone);
}

// Leaves lighting, texturing and the polygon offset switched off and the colour changed; the
// caller restores them with its own attribute push. The same holds for the state DrawMeshPlain
// sets.
void CForceObject::DrawMeshLines(int nLevel, const OrlVec4& vecColour)
{
    if (nLevel < 0 || static_cast<std::size_t>(nLevel) >= m_vMeshLevels.size() ||
        m_vMeshLevels[nLevel] == nullptr)
        return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    Color(vecColour);
    DrawTriangles(*m_vMeshLevels[nLevel], true);
}

void CForceObject::DrawMeshPlain(int nLevel, const OrlVec4& vecColour)
{
    if (nLevel < 0 || static_cast<std::size_t>(nLevel) >= m_vMeshLevels.size() ||
        m_vMeshLevels[nLevel] == nullptr)
        return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A positive offset moves the filled surface slightly away from the viewer, so that lines
    // drawn later along the same edges pass the depth test instead of flickering against the fill.
    glPolygonOffset(1.0f, 2.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    Color(vecColour);
    DrawTriangles(*m_vMeshLevels[nLevel], false);
}

// Draws up to three layers: the surface, the selection or hover outline, and the coloured
// wireframe. The surface is filled only with a material on an included force, or while picking.
// The matrix is pushed at the start, so each early return has to pop it.
void CForceObject::DrawMesh(const OrlCameraDescription* pCamera)
{
    const SHost::SDrawState sState = DrawState();
    const int nLevel = DrawnLevel();
    const bool bShadow = pCamera != nullptr && pCamera->m_bShadowPass;
    const bool bIncluded = m_pIncludeInModel != nullptr && static_cast<bool>(*m_pIncludeInModel);
    const int nMaterial = ReadInt(m_pMaterial, 0);
    const bool bWithMaterial = bIncluded && nMaterial != 0;
    const bool bPicking = pCamera != nullptr && pCamera->m_bPicking;
    // 1 to 3: the surface. Its material's shading is the model's; here it is a flat grey, which the
    // wireframe-overlay display overdraws with black lines.
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
    if (bWithMaterial)
    {
        glDisable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        DrawMeshPlain(nLevel, OrlVec4(0.65f, 0.65f, 0.65f, 1.0f));
        if (sState.m_bWireframeOverlay)
        {
            glLineWidth(1.5f);
            glDepthFunc(GL_LEQUAL);
            DrawMeshLines(nLevel, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f));
        }
        // The material under the pointer is what a material drop on the force replaces.
        if (bPicking && OrlDisplayObject::PickTest(this) && m_pModel != nullptr &&
            Host().m_pPickedMaterial != nullptr)
            Host().m_pPickedMaterial(m_pModel, nMaterial);
    }
    else if (bPicking && !bShadow)
    {
        // Without a material the force shows only lines, which are hard to hit. While picking, the
        // faces are filled so that the pointer finds the force anywhere on its surface.
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        DrawMeshPlain(nLevel, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    glPopAttrib();
    // The shadow and visibility passes need the surface alone; outline and wireframe are display
    // aids and would add line pixels to their result.
    if (bShadow || sState.m_bVisibilityLookup)
    {
        glPopMatrix();
        return;
    }
    // 4. The selection outline.
    const bool bHover = sState.m_pHover == this;
    const bool bWireframe = sState.m_nSelectStyle == 1;
    // Style 0 draws a silhouette and style 1 the full wireframe; with another style a selected
    // force gets neither. Hovering draws the lines whatever the selection or style.
    if (bHover || (IsSelected() && (sState.m_nSelectStyle == 0 || bWireframe)))
    {
        glPushAttrib(GL_ENABLE_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT |
                     GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
        glUseProgram(0);
        glEnable(GL_BLEND);
        BlendSeparately();
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        if (bWireframe)
        {
            glLineWidth(2.0f);
            glDisable(GL_STENCIL_TEST);
        }
        else
        {
            // First pass of the silhouette: with colour and depth writes off, the filled mesh only
            // sets the stencil to 1. The depth test is off so that parts hidden behind other
            // objects are marked too; otherwise lines would appear inside the shape along the
            // hidden border.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 1, 1);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            DrawMeshPlain(nLevel, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glLineWidth(3.0f);
        }
        // Lets lines through only where the mask is not set, so along the silhouette just the part
        // of the 3 pixel line outside the shape remains. In the wireframe style the stencil test
        // is off, this has no effect and every edge shows.
        glStencilFunc(GL_NOTEQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        DrawMeshLines(nLevel, bHover ? OrlVec4(1.0f, 1.0f, 1.0f, 1.0f) : OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
        glDisable(GL_STENCIL_TEST);
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        glPopAttrib();
        // Ends here so that the coloured wireframe below does not paint over the yellow or white
        // lines just drawn on the same edges.
        if (bWireframe || sState.m_bWireframeOverlay)
        {
            glPopMatrix();
            return;
        }
    }
    // 5. The coloured wireframe.
    if (!bWithMaterial)
    {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        const OrlVec4 c = ColorOf(m_pMeshColor != nullptr ? m_pMeshColor->GetAsColor() : 0xFFFFFFFFu);
        // Brightens the mesh colour by a quarter, alpha included: 0.4 becomes 0.5 and 0.8 becomes
        // 1.
        DrawMeshLines(nLevel, OrlVec4(c.x * 1.25f, c.y * 1.25f, c.z * 1.25f, c.w * 1.25f));
        glPopAttrib();
    }
    glPopMatrix();
}

void CForceObject::TranslucentDraw(const OrlCameraDescription* /*pCamera*/)
{
    const bool bIncluded = m_pIncludeInModel != nullptr && static_cast<bool>(*m_pIncludeInModel);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bFinalImage = pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender());
    if (GetForceType() != FORCE_GEOMETRY || IsHidden() || IsGeneratorSource() || (bFinalImage && !bIncluded))
        return;
    // The opaque pass already fills an included force that has a material, so a translucent layer
    // would only tint it.
    if (bIncluded && ReadInt(m_pMaterial, 0) != 0)
        return;
    // Draw3D hands over to this method before its own rebuild, so the stale mesh has to be caught
    // here as well.
    if (m_bMeshDisplayListStale)
        BuildMeshDL();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_CURRENT_BIT);
    const OrlVec4 c = ColorOf(m_pMeshColor != nullptr ? m_pMeshColor->GetAsColor() : 0xFFFFFFFFu);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    BlendSeparately();
    glEnable(GL_CULL_FACE);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Depth writes are off so that the see-through faces do not hide what is drawn behind them
    // later. The fill's alpha is fixed at 0.25; the alpha of the mesh colour is not used.
    glDepthMask(GL_FALSE);
    DrawMeshPlain(DrawnLevel(), OrlVec4(c.x, c.y, c.z, 0.25f));
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

void CForceObject::DrawIndicator(const OrlCameraDescription* pCamera)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->IsBeautyRender())
        return;
    if (GetForceType() != FORCE_GEOMETRY)
        DrawCirclesIndicator(pCamera);
    else
        DrawMeshLinesIndicator();
}

// Only the translation of the force's transform is used, so neither its rotation nor its scale
// changes the circles. White stands for the attenuation and orange for the align attenuation, as
// in the mesh lines, and type 3 of either has no inner circle.
void CForceObject::DrawCirclesIndicator(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    const OrlVec3 vecPosition = Transformed(ComputeCompositeTransform(), OrlVec3(0.0f, 0.0f, 0.0f));
    // The frame at the force whose x and y axes are the camera's right and up: the circles face the
    // viewer.
    OrlMatrix4 matFrame;
    const OrlVec3 aAxes[3] = {pCamera->m_vecRight, pCamera->m_vecUp, pCamera->m_vecLook};
    for (int c = 0; c < 3; ++c)
    {
        // Each axis fills one column of the matrix, since GL reads it column by column; the
        // position goes into the fourth.
        matFrame[4 * c + 0] = aAxes[c].x;
        matFrame[4 * c + 1] = aAxes[c].y;
        matFrame[4 * c + 2] = aAxes[c].z;
        matFrame[4 * c + 3] = 0.0f;
    }
    matFrame[12] = vecPosition.x;
    matFrame[13] = vecPosition.y;
    matFrame[14] = vecPosition.z;
    matFrame[15] = 1.0f;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(pCamera->m_matView.Data());
    glMultMatrixf(matFrame.Data());
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glLineWidth(1.5f);
    const int nAttenuation = ReadInt(m_pAttenuationType, 0);
    if (nAttenuation != 0)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        DrawIndicatorCircle(m_fOuter);
        if (nAttenuation != 3)
            DrawIndicatorCircle(m_fInner);
    }
    const int nAlign = ReadInt(m_pAlignAttenuationType, 0);
    if (nAlign != 0)
    {
        glColor4f(1.0f, 0.5f, 0.0f, 0.5f);
        DrawIndicatorCircle(m_fAlignOuter);
        if (nAlign != 3)
            DrawIndicatorCircle(m_fAlignInner);
    }
    glPopMatrix();
    glPopAttrib();
}

void CForceObject::DrawMeshLinesIndicator()
{
    // The triangles of the mesh asset's first level, in the force's frame (the display system applied its
    // transform); a force built from generators shows none here.
    const int nMesh = ReadInt(m_pMesh, 0);
    const SMeshInfo* pMesh =
        !IsGeneratorSource() && nMesh != 0 && m_pModel != nullptr && Host().m_pMesh != nullptr
            ? Host().m_pMesh(m_pModel, nMesh)
            : nullptr;
    if (pMesh == nullptr || pMesh->m_vLods.empty())
        return;
    const SMeshInfo::SLod& sLod = pMesh->m_vLods.front();
    const float fScale = pMesh->m_fScale * sLod.m_fOrigScale;
    const int nAttenuation = ReadInt(m_pAttenuationType, 0);
    const int nAlign = ReadInt(m_pAlignAttenuationType, 0);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    glBegin(GL_LINES);
    // Draws one line along the normal in two segments: opaque from the face to the inner distance,
    // then fading to nothing at the outer one. With inner 2 and outer 5 it is solid up to 2 and
    // gone at 5. The middle point is sent twice because GL_LINES takes its vertices in pairs.
    const auto fnSegments =
        [](const OrlVec3& p, const OrlVec3& n, float fInner, float fOuter, const OrlVec3& c)
    {
        glColor4f(c.x, c.y, c.z, 1.0f);
        glVertex3f(p.x, p.y, p.z);
        const OrlVec3 a = p + n * fInner;
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(a.x, a.y, a.z);
        glColor4f(c.x, c.y, c.z, 0.0f);
        const OrlVec3 b = p + n * fOuter;
        glVertex3f(b.x, b.y, b.z);
    };
    const std::size_t uiVertices = sLod.m_vVertices.size();
    for (std::size_t i = 0; i + 2 < sLod.m_vTriangles.size(); i += 3)
    {
        OrlVec3 P[3];
        bool bValid = true;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const int n = sLod.m_vTriangles[i + k];
            // Once one index is bad the flag stays false, so no later corner is read and the
            // triangle is skipped as a whole.
            bValid = bValid && n >= 0 && static_cast<std::size_t>(n) < uiVertices;
            if (bValid)
                P[k] = sLod.m_vVertices[static_cast<std::size_t>(n)].m_vecPosition * fScale;
        }
        if (!bValid)
            continue;
        OrlVec3 n = (P[1] - P[0]).Cross(P[2] - P[0]);
        const float fLength = n.Length();
        // A triangle without area has a zero cross product. It keeps that zero vector instead of
        // being divided by its length, and its segments shrink to a point.
        if (fLength > 0.0f)
            n = n * (1.0f / fLength);
        if (nAttenuation != 0)
            fnSegments((P[0] + P[1] + P[2]) * 0.33333f, n, m_fInner, m_fOuter, OrlVec3(1.0f, 1.0f, 1.0f));
        // Starts from a point beside the centroid so that the orange line does not cover the white
        // one: for corners (0, 0), (1, 0) and (0, 1) the white line starts at (0.33, 0.33) and the
        // orange at (0.3, 0.4).
        if (nAlign != 0)
            fnSegments(P[0] * 0.3f + P[1] * 0.3f + P[2] * 0.4f, n, m_fAlignInner, m_fAlignOuter,
                       OrlVec3(1.0f, 0.5f, 0.0f));
    }
    glEnd();
    glPopAttrib();
    m_bIndicatorDirty = false;
}

// Marks the spot straight below or above the force on the plane z = 0: a force at (4, 2, 7) gets
// its point at (4, 2, 0). The view matrix is loaded alone because the point is in world
// coordinates.
void CForceObject::DrawGroundSpot(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    const OrlVec3 p = Transformed(ComputeCompositeTransform(), OrlVec3(0.0f, 0.0f, 0.0f));
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(pCamera->m_matView.Data());
    glPointSize(3.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, 0.0f);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

void CForceObject::DrawImmediateModeExtras(int nLevel)
{
    if (GetForceType() != FORCE_GEOMETRY || IsHidden() || !IsSelected() ||
        (DrawState().m_uiDrawFlags & 0x100u) == 0 || nLevel < 0 ||
        static_cast<std::size_t>(nLevel) >= m_vMeshLevels.size() || m_vMeshLevels[nLevel] == nullptr)
        return;
    const OrlVec3 vecScale = GetScale();
    float m = std::fmin(vecScale.x, std::fmin(vecScale.y, vecScale.z));
    // The reciprocal of the smallest scale component: scales of 2, 0.5 and 1 give a factor of 2.
    const float fFactor = m > 0.0f ? 1.0f / m : m;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Unlike Draw3D, this method multiplies the force's transform in itself, so the caller must
    // not have applied it already.
    glMultMatrixf(ComputeCompositeTransform().Data());
    m_vMeshLevels[nLevel]->DrawExtras(0.0f, false, nullptr, false, fFactor);
    glPopMatrix();
}

// Does for these forces what the display system does for others: puts each one's transform on the
// matrix stack, which Draw3D relies on, and takes it off again before the next. Null entries are
// skipped, and only the opaque pass is drawn.
void CForceObject::DrawThoseWithModel(const std::vector<CForceObject*>& vForces,
                                      const OrlCameraDescription* pCamera)
{
    for (CForceObject* pForce : vForces)
    {
        if (pForce == nullptr || !pForce->DrawsWithModel())
            continue;
        glPushMatrix();
        glMultMatrixf(pForce->GetCompositeTransform().Data());
        pForce->Draw3D(0xFFFFFFFFu, false, pCamera, false);
        glPopMatrix();
    }
}
