// The mesh kind of the asset preview: one level of detail compiled into a display list (framed by the
// first level, so that every level of a mesh is framed alike), its wireframe, colours and anchors, the
// origin axes, the alignment sheet, the unwrapped view, the overlapping-UV banner and the right-click menu.
// The blend function of GL 1.4, which Qt's headers would include without its prototype.
#define GL_GLEXT_PROTOTYPES
#include "ui/assets/COpenGLPreview.h"

#include "ui/widgets/PreviewLightingGl.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QAction>
#include <QMenu>
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The factor for sizes given in device pixels (line widths, point sizes, the banner). Without an
// application object it falls back to 1, so callers multiply by it without a check.
float DisplayScale()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(true) : 1.0f;
}

// The point of a triangle with corner weights; false when the triangle or a corner lies outside the
// level's lists.
bool AnchorPoint(const SMeshInfo::SLod& sLod, int nTriangle, const OrlVec3& vecWeights, OrlVec3& vecPoint)
{
    // nTriangle is the position of the triangle's first corner in the flat index list, not the
    // triangle's number: with 6 indices, 3 is the last value accepted (3 + 3 = 6). The sign has to
    // be tested first, because -1 cast to size_t and increased by 3 wraps round to 2 and would
    // pass the size test.
    if (nTriangle < 0 || static_cast<std::size_t>(nTriangle) + 3 > sLod.m_vTriangles.size())
        return false;
    // The sum is built up in the caller's variable, so after a false return it may hold a partial
    // point and must not be used. The weights are taken as they are: (0.5, 0.5, 0) gives the
    // middle of the first edge, and only weights that add up to 1 give a point in the triangle's
    // plane.
    vecPoint = OrlVec3(0.0f, 0.0f, 0.0f);
    const float afWeights[3] = {vecWeights.x, vecWeights.y, vecWeights.z};
    for (int k = 0; k < 3; ++k)
    {
        const int nVertex = sLod.m_vTriangles[static_cast<std::size_t>(nTriangle + k)];
        if (nVertex < 0 || static_cast<std::size_t>(nVertex) >= sLod.m_vVertices.size())
            return false;
        vecPoint += sLod.m_vVertices[static_cast<std::size_t>(nVertex)].m_vecPosition * afWeights[k];
    }
    return true;
}

// Sets the depth and blending state of one anchor pass: the hidden pass shows through the surface.
void AnchorPassState(bool bHidden)
{
    if (bHidden)
    {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    else
    {
        glEnable(GL_DEPTH_TEST);
        // The visible pass runs last, so depth writing is on again when the anchors are done. That
        // matters beyond this drawing, since glClear leaves the depth buffer alone while the depth
        // mask is off.
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_BLEND);
}

// One anchor with three axes (rows of a matrix) at a point.
void DrawAxesAnchor(const OrlVec3& p, const float* pAxes, float fSize)
{
    // Axis k is read from elements 3k to 3k + 2 and drawn in the colour of row k, so k = 1 takes
    // elements 3, 4 and 5 and is green. The size is in the mesh's own units, because the caller
    // draws under the framing matrix.
    static const float c_afColours[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    glBegin(GL_LINES);
    for (int k = 0; k < 3; ++k)
    {
        glColor4f(c_afColours[k][0], c_afColours[k][1], c_afColours[k][2], 1.0f);
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(p.x + fSize * pAxes[3 * k], p.y + fSize * pAxes[3 * k + 1],
                   p.z + fSize * pAxes[3 * k + 2]);
    }
    glEnd();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
}
} // namespace

const SMeshInfo::SLod* COpenGLPreview::ShownLod() const
{
    // The kind has to be tested before the cast, which checks nothing itself. The result points
    // into the mesh's own vector of levels, so it holds only until that vector changes; null is
    // the common answer for "no level to draw" that the callers test.
    if (m_uiKind != KIND_MESH || m_pAsset == nullptr)
        return nullptr;
    const auto* pMesh = static_cast<const CAssets::SMesh*>(m_pAsset);
    if (m_nLodIndex < 0 || static_cast<std::size_t>(m_nLodIndex) >= pMesh->m_vLods.size())
        return nullptr;
    return &pMesh->m_vLods[static_cast<std::size_t>(m_nLodIndex)];
}

// Builds the display lists anew from the shown level and needs a current GL context. The lists
// keep copies of the geometry, colours and anchors, so a change to any of them shows only after
// another compile, which DrawMesh starts when m_bReload is set.
void COpenGLPreview::CompileMesh()
{
    DeleteGLObject();
    // Cleared before the early returns, so that a level with nothing to compile is not tried again
    // at every paint.
    m_bReload = false;
    const SMeshInfo::SLod* pLod = ShownLod();
    if (pLod == nullptr || pLod->m_vTriangles.empty())
        return;
    const auto* pMesh = static_cast<const CAssets::SMesh*>(m_pAsset);
    const SMeshInfo::SLod& sLod = *pLod;
    const std::size_t uiVertices = sLod.m_vVertices.size();

    // The list of the whole drawing, and beside it the surface's geometry and the wire's positions, which
    // it calls.
    m_uiGLObject = glGenLists(c_nMeshLists);
    // glGenLists returns 0 when it cannot supply a block of unused names, and DrawMesh takes 0 to
    // mean that there is no list.
    if (m_uiGLObject == 0)
        return;
    m_bGLObjectIsList = true;
    ++m_nMeshCompiles;
    // The names of one block are consecutive: with a base of 7 the whole drawing is list 7, the
    // surface 8 and the wire's positions 9. c_nMeshLists therefore has to cover these three.
    const unsigned int uiGeometry = m_uiGLObject + 1;
    const bool bQuads = m_pModel != nullptr && m_pModel->UseQuadsOnFrondsAndMeshes();
    const std::vector<int>& vIndices = bQuads ? sLod.m_vQuads : sLod.m_vTriangles;
    const GLenum ePrimitive = bQuads ? GL_QUADS : GL_TRIANGLES;
    const std::size_t uiCorners = bQuads ? 4 : 3;
    // Null has two meanings that the colouring below keeps apart through m_nLayerIndex: a negative
    // index asks for no layer, while an index past the end names a layer this level does not have.
    const std::vector<float>* pLayer =
        m_nLayerIndex >= 0 && static_cast<std::size_t>(m_nLayerIndex) < sLod.m_vLayers.size()
            ? &sLod.m_vLayers[static_cast<std::size_t>(m_nLayerIndex)]
            : nullptr;
    // Whole primitives only, each of corners that name vertices the level has.
    auto fnPrimitiveValid = [&](std::size_t i)
    {
        for (std::size_t k = 0; k < uiCorners; ++k)
        {
            const int nVertex = vIndices[i + k];
            if (nVertex < 0 || static_cast<std::size_t>(nVertex) >= uiVertices)
                return false;
        }
        return true;
    };
    // The whole primitives whose corners all name vertices of the level, drawn from client arrays
    // (which the list takes in as it is compiled).
    std::vector<unsigned int> vValid;
    vValid.reserve(vIndices.size());
    // A remainder too short for a primitive is dropped: 10 triangle indices are read at 0, 3 and
    // 6, and the tenth is left out. A bad corner drops its whole primitive, so the corners that
    // follow stay grouped correctly.
    for (std::size_t i = 0; i + uiCorners <= vIndices.size(); i += uiCorners)
    {
        if (fnPrimitiveValid(i))
            for (std::size_t k = 0; k < uiCorners; ++k)
                vValid.push_back(static_cast<unsigned int>(vIndices[i + k]));
    }
    if (!vValid.empty())
    {
        std::vector<float> vColours;
        if (m_bShowVertexColors)
        {
            vColours.resize(3 * uiVertices);
            for (std::size_t uiVertex = 0; uiVertex < uiVertices; ++uiVertex)
            {
                // The dark grey stays only for a layer that this level lacks. With a layer,
                // vertices past the end of its values count as 0; with a negative index each
                // vertex shows its own colour.
                OrlVec3 vecColour(0.2f, 0.2f, 0.2f);
                if (pLayer != nullptr)
                    vecColour = LayerColour(uiVertex < pLayer->size() ? (*pLayer)[uiVertex] : 0.0f);
                else if (m_nLayerIndex < 0)
                    vecColour = sLod.m_vVertices[uiVertex].m_vecColor;
                vColours[3 * uiVertex] = vecColour.x;
                vColours[3 * uiVertex + 1] = vecColour.y;
                vColours[3 * uiVertex + 2] = vecColour.z;
            }
        }
        const GLsizei iStride = static_cast<GLsizei>(sizeof(SMeshAssetVertex));
        const GLsizei iCount = static_cast<GLsizei>(vValid.size());
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        // While a buffer is bound, GL reads the array and index pointers as offsets into it. Both
        // bindings are cleared so that the addresses of the vectors below are taken as client
        // memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Taking the address of the first vertex is valid here because vValid is not empty: a
        // corner that passed the check proves that the level has at least one vertex.
        glVertexPointer(3, GL_FLOAT, iStride, &sLod.m_vVertices[0].m_vecPosition.x);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, iStride, &sLod.m_vVertices[0].m_vecNormal.x);
        if (!vColours.empty())
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(3, GL_FLOAT, 0, vColours.data());
        }
        // GL does not allow one list to be opened inside another, so the surface and the wire are
        // compiled and closed first, and the main list only calls them. Neither exists when vValid
        // is empty, which is why the main list repeats that test before calling.
        glNewList(uiGeometry, GL_COMPILE);
        glDrawElements(ePrimitive, iCount, GL_UNSIGNED_INT, vValid.data());
        glEndList();
        if (!vColours.empty())
        {
            // The wire's positions alone, so that it keeps its black.
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glNewList(uiGeometry + 1, GL_COMPILE);
            glDrawElements(ePrimitive, iCount, GL_UNSIGNED_INT, vValid.data());
            glEndList();
        }
        glPopClientAttrib();
    }

    // From here to glEndList the GL calls are recorded, not executed, while the C++ conditions are
    // decided now. The wire and vertex colour switches are thus fixed in the list, and changing
    // them takes a new compile.
    glNewList(m_uiGLObject, GL_COMPILE);
    dvpreview::SetWhiteMeshLighting(false);
    if (m_bShowVertexColors)
    {
        // The mode is set before the enable, because enabling makes the material follow the
        // current colour at once in whatever mode is set. Without colour material a lit surface
        // would ignore the vertex colours.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }

    // Framing by the first level when it has vertices, so that every level of a mesh is framed alike.
    const std::vector<SMeshAssetVertex>& vFrame =
        !pMesh->m_vLods.empty() && !pMesh->m_vLods[0].m_vVertices.empty() ? pMesh->m_vLods[0].m_vVertices
                                                                          : sLod.m_vVertices;
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    float fMarkerSize = 0.0f;
    float fScale = 0.0f;
    if (!vFrame.empty())
    {
        OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
        OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const SMeshAssetVertex& sVertex : vFrame)
        {
            const OrlVec3& p = sVertex.m_vecPosition;
            vecMin = OrlVec3(std::min(vecMin.x, p.x), std::min(vecMin.y, p.y), std::min(vecMin.z, p.z));
            vecMax = OrlVec3(std::max(vecMax.x, p.x), std::max(vecMax.y, p.y), std::max(vecMax.z, p.z));
        }
        // A box from (0, 0, 0) to (4, 4, 2) with a vertex in a corner has the centre (2, 2, 1), a
        // marker size of 0.05 * 4 = 0.2, a radius of 3 and a scale of 1/3, which fits the mesh
        // into a sphere of radius 1. A radius of zero or infinity gives the scale 0 instead of a
        // division that yields no usable number.
        vecCentre = (vecMin + vecMax) * 0.5f;
        const OrlVec3 vecExtent = vecMax - vecMin;
        fMarkerSize = 0.05f * std::max(vecExtent.x, std::max(vecExtent.y, vecExtent.z));
        float fRadius = 0.0f;
        for (const SMeshAssetVertex& sVertex : vFrame)
            fRadius = std::max(fRadius, (sVertex.m_vecPosition - vecCentre).Length());
        fScale = fRadius > 0.0f && std::isfinite(fRadius) ? 1.0f / fRadius : 0.0f;
    }
    glPushMatrix();
    // GL applies the last matrix call to the vertices first: the centre moves to the origin, then
    // the mesh is scaled about it. Swapping the two lines would shift the mesh by an unscaled
    // centre.
    glScalef(fScale, fScale, fScale);
    glTranslatef(-vecCentre.x, -vecCentre.y, -vecCentre.z);
    // Where the mesh's own origin lands after framing: the centre (2, 2, 1) at scale 1/3 gives
    // about (-0.67, -0.67, -0.33). DrawMesh needs it because it draws the axes and the sheet
    // outside this matrix.
    m_vecOriginMarker = vecCentre * -fScale;

    if (m_bShowVertexColors)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    else
        glColor4f(0.75f, 0.75f, 0.75f, 1.0f);
    // Pushes the filled surface slightly back in depth, so that the wire at the same positions
    // passes the GL_LEQUAL test below instead of flickering against it.
    glPolygonOffset(0.5f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);

    if (!vValid.empty())
    {
        glCallList(uiGeometry);
        glDisable(GL_POLYGON_OFFSET_FILL);
        if (m_bScribed)
        {
            glDisable(GL_LIGHTING);
            glDepthFunc(GL_LEQUAL);
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glEnable(GL_LINE_SMOOTH);
            glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            // Without vertex colours the surface's own list draws the wire: its normals change nothing
            // unlit, and it sets no colour.
            glCallList(m_bShowVertexColors ? uiGeometry + 1 : uiGeometry);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
    }

    // Anchors: a pass that shows through the surface faintly, then the visible one.
    for (const bool bHidden : {true, false})
    {
        if (!sLod.m_vAnchors.empty())
        {
            AnchorPassState(bHidden);
            glColor4f(0.0f, 1.0f, 0.0f, bHidden ? 0.35f : 1.0f);
            glBegin(GL_POINTS);
            for (const SMeshInfo::SAnchor& sAnchor : sLod.m_vAnchors)
            {
                OrlVec3 p;
                // An anchor that names a missing triangle or vertex is left out. The 3D anchors
                // further down carry a position of their own and need no such test.
                if (AnchorPoint(sLod, sAnchor.m_nTriangle, sAnchor.m_vecWeights1, p))
                    glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
        }
        if (!sLod.m_vOrientedAnchors.empty() || !sLod.m_v3dAnchors.empty())
        {
            AnchorPassState(bHidden);
            glPointSize(12.0f);
            glLineWidth(2.0f);
            for (const SMeshInfo::SOrientedAnchor& sAnchor : sLod.m_vOrientedAnchors)
            {
                OrlVec3 p;
                if (AnchorPoint(sLod, sAnchor.m_nTriangle, sAnchor.m_vecWeights, p))
                {
                    float afAxes[9];
                    for (int k = 0; k < 9; ++k)
                        afAxes[k] = sAnchor.m_matOrientation[k];
                    DrawAxesAnchor(p, afAxes, fMarkerSize);
                }
            }
            for (const SMeshInfo::S3dAnchor& sAnchor : sLod.m_v3dAnchors)
                DrawAxesAnchor(sAnchor.m_vecPosition, sAnchor.m_afRotation, fMarkerSize);
        }
    }
    // Push and pop are both inside the list, so calling it at every paint leaves the matrix stack
    // as it was.
    glPopMatrix();
    glEndList();
}

void COpenGLPreview::DrawMesh()
{
    // Compiling waits until the paint, where the GL context is current; code outside it, such as
    // the menu, only sets the flag.
    if (m_bReload)
        CompileMesh();
    SetCentredSquareViewport();
    glDisable(GL_TEXTURE_2D);
    const float d = DisplayScale();
    glLineWidth(d);
    glPointSize(12.0f * d);

    const auto* pMesh = static_cast<const CAssets::SMesh*>(m_pAsset);
    if (m_uiGLObject == 0)
    {
        const SMeshInfo::SLod* pLod = ShownLod();
        // The cross marks a level that names a file but has no list, unless the mesh is a
        // collection. Reading pMesh is valid here because a level from ShownLod implies an asset.
        if (pLod != nullptr && !pLod->m_strFilename.empty() && !pMesh->m_bCollection)
            DrawX();
        return;
    }
    if (m_bShowUniqueUVs)
    {
        DrawUniqueUVs();
    }
    else
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(20.0, 1.0, 0.01, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float fDistance = -6.2831855f;
        // The eye stands opposite the direction in elements 3 to 5 of the view matrix and looks at
        // the origin, with elements 6 to 8 as up. For a unit direction, the sphere of radius 1
        // that holds the framed mesh spans asin(1 / 6.283), about 9.2 degrees to each side, and so
        // fits the 10 degrees of half the view angle.
        gluLookAt(fDistance * m_matView[3], fDistance * m_matView[4], fDistance * m_matView[5], 0.0, 0.0, 0.0,
                  m_matView[6], m_matView[7], m_matView[8]);
        // Lighting and culling are set outside the list at each paint, so these two switches work
        // without a new compile.
        if (m_bLit)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        if (m_bCullBackFaces)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glEnable(GL_MULTISAMPLE);
        glCallList(m_uiGLObject);

        glDisable(GL_LIGHTING);
        // Without the depth test the axes show through the mesh. They are drawn in framed units,
        // so 0.25 is a quarter of the framing radius whatever the mesh's size.
        glDisable(GL_DEPTH_TEST);
        const OrlVec3& o = m_vecOriginMarker;
        glBegin(GL_LINES);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glVertex3f(o.x, o.y, o.z);
        glVertex3f(o.x + 0.25f, o.y, o.z);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        glVertex3f(o.x, o.y, o.z);
        glVertex3f(o.x, o.y + 0.25f, o.z);
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glVertex3f(o.x, o.y, o.z);
        glVertex3f(o.x, o.y, o.z + 0.25f);
        glEnd();
        if (m_bShowAlignmentHelp && m_cAlignmentHelpTexture.IsValid())
        {
            glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
            // The sheet is a single quad, 2 wide and 4 high around the mesh's origin; with culling
            // on it would vanish when seen from behind.
            glDisable(GL_CULL_FACE);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            m_cAlignmentHelpTexture.Bind();
            glBegin(GL_QUADS);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(o.x + 1.0f, o.y + 2.0f, o.z);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(o.x - 1.0f, o.y + 2.0f, o.z);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(o.x - 1.0f, o.y - 2.0f, o.z);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(o.x + 1.0f, o.y - 2.0f, o.z);
            glEnd();
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
        }
    }
    // Comes after either view because the banner lies on top and replaces the viewport and both
    // matrices.
    if (pMesh != nullptr && !pMesh->m_bUnwrappedUVs)
        WarnAboutUniqueUVs();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void COpenGLPreview::DrawUniqueUVs()
{
    glViewport(0, 0, m_nWidth, m_nHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const SMeshInfo::SLod* pLod = ShownLod();
    if (pLod == nullptr || pLod->m_vTriangles.empty())
        return;
    const std::vector<int>& vTriangles = pLod->m_vTriangles;
    const std::size_t uiVertices = pLod->m_vVertices.size();
    float fMinU = FLT_MAX;
    float fMinV = FLT_MAX;
    float fMaxU = -FLT_MAX;
    float fMaxV = -FLT_MAX;
    for (const int nVertex : vTriangles)
    {
        // Only vertices that a triangle uses count towards the bounds, so stray ones do not shrink
        // the picture.
        if (nVertex < 0 || static_cast<std::size_t>(nVertex) >= uiVertices)
            continue;
        const OrlVec2& uv = pLod->m_vVertices[static_cast<std::size_t>(nVertex)].m_vecUnwrappedTexCoords;
        fMinU = std::min(fMinU, uv.x);
        fMinV = std::min(fMinV, uv.y);
        fMaxU = std::max(fMaxU, uv.x);
        fMaxV = std::max(fMaxV, uv.y);
    }
    // One side length for both directions keeps u and v at the same scale: u from 0.1 to 0.9 and v
    // from 0.2 to 0.6 give 0.8, so v is shown from 0.2 to 1.0. When no index was valid the
    // differences are negative and the test below returns.
    const float fSide = std::max(fMaxU - fMinU, fMaxV - fMinV);
    // No coordinate, or all on one point: there is no square to draw in.
    if (!(fSide > 0.0f) || !std::isfinite(fSide))
        return;
    // The polygon bit brings back the fill mode after the line drawing. The push stands after the
    // last early return, so each push meets its pop.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(fMinU, fMinU + fSide, fMinV, fMinV + fSide);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i + 3 <= vTriangles.size(); i += 3)
    {
        bool bValid = true;
        for (std::size_t k = 0; k < 3; ++k)
            bValid =
                bValid && vTriangles[i + k] >= 0 && static_cast<std::size_t>(vTriangles[i + k]) < uiVertices;
        if (!bValid)
            continue;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const OrlVec2& uv =
                pLod->m_vVertices[static_cast<std::size_t>(vTriangles[i + k])].m_vecUnwrappedTexCoords;
            glVertex2f(uv.x, uv.y);
        }
    }
    glEnd();
    glPopAttrib();
}

void COpenGLPreview::WarnAboutUniqueUVs()
{
    const float d = DisplayScale();
    glPushAttrib(GL_ENABLE_BIT);
    glViewport(0, 0, m_nWidth, m_nHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The alpha factors of one add up instead of blending: the band's 0.5 over an alpha of 1 stays
    // clamped at 1, where the colour factors would lower it to 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, m_nWidth, 0.0, m_nHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    // The projection counts in pixels from the lower left corner, and the band's height is cut to
    // whole ones: a scale of 1.5 gives 37.5, hence 37.
    const float fBand = static_cast<float>(static_cast<int>(25.0f * d));
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(static_cast<float>(m_nWidth), 0.0f);
    glVertex2f(static_cast<float>(m_nWidth), fBand);
    glVertex2f(0.0f, fBand);
    glEnd();
    if (OrlTextureText::IsInitialized())
    {
        glEnable(GL_TEXTURE_2D);
        m_cBannerText.SetSize(15.0f * d);
        m_cBannerText.PrepareForDrawing(true);
        glColor4f(1.0f, 0.6f, 0.2f, 1.0f);
        m_cBannerText.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
        glTranslatef(static_cast<float>(m_nWidth) * 0.5f, 5.0f * d, 0.0f);
        m_cBannerText.Draw("Overlapping UVs present, may not work with lightmaps", 0.0f);
    }
    glPopAttrib();
}

void COpenGLPreview::ShowMeshMenu(const QPoint& cGlobal)
{
    QMenu cMenu(this);
    struct SEntry
    {
        const char* m_pszText;
        bool* m_pbSwitch;
        bool m_bReload;
    };
    // The last member marks the switches that are compiled into the display list; the others are
    // read at each paint. A new switch that CompileMesh reads has to be marked true.
    const SEntry asEntries[] = {{"Lit", &m_bLit, false},
                                {"Cull backfaces", &m_bCullBackFaces, false},
                                {"Scribed", &m_bScribed, true},
                                {"Show vertex colors", &m_bShowVertexColors, true},
                                {"Show unique uvs", &m_bShowUniqueUVs, false}};
    std::vector<QAction*> vActions;
    for (const SEntry& sEntry : asEntries)
    {
        QAction* pAction = cMenu.addAction(QString::fromLatin1(sEntry.m_pszText));
        pAction->setCheckable(true);
        pAction->setChecked(*sEntry.m_pbSwitch);
        vActions.push_back(pAction);
    }
    // Blocks until the menu closes and returns null when nothing was chosen, which matches no
    // action below. The actions are in the order of asEntries, so one index serves both.
    QAction* pChosen = cMenu.exec(cGlobal);
    for (std::size_t i = 0; i < vActions.size(); ++i)
    {
        if (vActions[i] != pChosen)
            continue;
        *asEntries[i].m_pbSwitch = !*asEntries[i].m_pbSwitch;
        if (asEntries[i].m_bReload)
            m_bReload = true;
    }
    update();
}
