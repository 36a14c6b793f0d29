// The cutout canvas's frame: the background, the texture (straightened or plain) through the model's
// texture-preview program, the band, the material's other meshes, the wireframes and UV warnings, the
// markers and labels, the mask and paint overlays and the brush cursor, with the textures of the mask
// and the paint uploaded only when they changed.
// The blend function of GL 1.4, the attribute calls and the program switch of GL 2.0, which Qt's
// headers would include without their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/COptimalMeshWidget.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlString.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

namespace
{
// The texture slots of the material that carry the Color and Opacity maps, and the Height map.
constexpr int c_nColorSlot = 0;
constexpr int c_nHeightSlot = 5;
// Where the band leaves the texture.
const float c_afBorder[4] = {0.0f, 0.6f, 0.6f, 1.0f};
// Put back on the material's texture once it has been drawn, in place of c_afBorder.
const float c_afNoBorder[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr int c_nCheckerCell = 7;
constexpr int c_nCircleSegments = 32;

// Packs the map's adjustments into both map matrices of the shared constants, which the texture-preview
// program reads.
void SetPreviewConstants(const CAssets::SMaterial::SMap& sMap, bool bGrey)
{
    // The offsets count floats, so the second matrix starts 16 floats after the first. Both get
    // the same packed map, and the call must come before the draw that is to use it.
    float* pBlock = g_cShaderConstants.Data();
    float afMap[16];
    CAssets::PackMapToConstant(sMap, afMap, true, bGrey);
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices, afMap, sizeof(afMap));
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices + 16, afMap, sizeof(afMap));
}

// One vertex for the texture-preview program: its texture coordinate, the further value and the tint as
// attributes, then the position (the texture coordinate also for fixed-function passes).
void PreviewVertex(float s, float t, const OrlVec4& vecFurther, const OrlVec3& vecTint, float x, float y)
{
    // The glVertex2f call emits the vertex with whatever attributes are current, so it has to stay
    // last; a value set after it would go to the next vertex.
    glTexCoord2f(s, t);
    glVertexAttrib4f(4, s, t, 0.0f, 1.0f);
    glVertexAttrib4f(5, vecFurther.x, vecFurther.y, vecFurther.z, vecFurther.w);
    glVertexAttrib4f(11, vecTint.x, vecTint.y, vecTint.z, 1.0f);
    glVertex2f(x, y);
}

// Each corner's position equals its texture coordinate, so under the texture-to-screen matrix an
// image drawn with this covers exactly the texture's unit square.
void UnitQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glEnd();
}

// The triangles of a list whose three indices lie within the vertices, each through the function.
template <typename TVertex>
void ForValidTriangles(const std::vector<int>& vIndices, std::size_t uiVertices, const TVertex& fnVertex)
{
    // Testing t + 2 instead of subtracting from the size keeps an empty list from wrapping round,
    // and drops one or two indices left at the end: with 7 indices, t takes 0 and 3, and index 6
    // is ignored.
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        bool bValid = true;
        for (std::size_t c = 0; c < 3; ++c)
            bValid = bValid && vIndices[t + c] >= 0 && static_cast<std::size_t>(vIndices[t + c]) < uiVertices;
        // The triangle is dropped whole. Leaving out a single corner would shift the grouping in
        // threes of all that follow inside the caller's glBegin(GL_TRIANGLES).
        if (!bValid)
            continue;
        for (std::size_t c = 0; c < 3; ++c)
            fnVertex(static_cast<std::size_t>(vIndices[t + c]));
    }
}

// The opacity pass without a program of its own: the texture's alpha as grey, times the tint.
void SetAlphaAsGrey(bool bOn)
{
    if (!bOn)
    {
        // The combiner settings below take effect only while the mode is GL_COMBINE, so going back
        // to GL_MODULATE is enough to turn them off.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    // The RGB result is the texture's alpha, spread to all three channels, times the current
    // colour: alpha 0.5 under a tint of 0.8 gives a grey of 0.4. The alpha result is the current
    // colour's own.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}
} // namespace

// Frees the GL objects that were made lazily while painting. A name of 0 means the object was
// never made, so a widget that made none leaves without touching the context.
COptimalMeshWidget::~COptimalMeshWidget()
{
    if (m_uiMaskTexture == 0 && m_uiColorTexture == 0 && m_uiCircleLists == 0)
        return;
    if (context() == nullptr || !context()->isValid())
        return;
    // Names are deleted in whichever context is current, so the widget's own one has to be made
    // current first.
    makeCurrent();
    if (m_uiMaskTexture != 0)
        glDeleteTextures(1, &m_uiMaskTexture);
    if (m_uiColorTexture != 0)
        glDeleteTextures(1, &m_uiColorTexture);
    // Both lists came from one glGenLists(2) call, so their names are consecutive and the first
    // one stands for the pair.
    if (m_uiCircleLists != 0)
        glDeleteLists(m_uiCircleLists, 2);
    doneCurrent();
}

// Makes the texture name on first use, writes it back through the reference, and replaces the
// whole image on each later call. The texels must form a square whose side RasterSide derives from
// their count. A GL context must be current.
void COptimalMeshWidget::UploadTexture(unsigned int& uiTexture, const std::vector<std::uint32_t>& vTexels)
{
    if (uiTexture == 0)
        glGenTextures(1, &uiTexture);
    const int n = CutoutCanvas::RasterSide(vTexels.size());
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Nearest filtering shows each texel as a sharp block. It also avoids the default minifying
    // filter, which needs mipmaps; with none uploaded the texture would be incomplete and would
    // not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The bytes are taken in memory order as red, green, blue, alpha. On a little-endian machine
    // red is therefore the lowest byte of each value, the same order in which DrawCursor takes the
    // paint colour apart.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Called at the start of a frame, while the context is current. Code that changes the mask or the
// paint need only set the dirty flag; the upload waits for the next paint, so several changes
// between two frames cost one upload.
void COptimalMeshWidget::RefreshTextures()
{
    if (m_bColorDirty || m_uiColorTexture == 0)
    {
        const std::vector<std::uint32_t> vTexels =
            CutoutCanvas::PaintTexels(m_eMode == ePaintLayers, m_vColors, m_vLayers, m_nLayer, m_vStroke,
                                      m_vOpacityWeights, m_cPaintColor);
        // With no texels the dirty flag stays set, so the upload is tried again at the next frame.
        if (!vTexels.empty())
        {
            UploadTexture(m_uiColorTexture, vTexels);
            ++m_nColorUploads;
            m_bColorDirty = false;
        }
    }
    // A canvas that holds no mask yet has nothing to upload: the overlay is left out.
    if ((m_bMaskDirty || m_uiMaskTexture == 0) && !m_vMask.empty())
    {
        UploadTexture(m_uiMaskTexture, CutoutCanvas::MaskTexels(m_vMask));
        ++m_nMaskUploads;
        m_bMaskDirty = false;
    }
}

// Draws the texture into the unit square. In straighten mode with bStraightened false it is the
// plain image; in the other modes, or when asked for, it is the band between the left and right
// curves, pulled straight.
void COptimalMeshWidget::DrawTexture(bool bStraightened) const
{
    const OrlVec4 vecFurther(0.0f, 0.0f, 0.0f, 1.0f);
    GLfloat afColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The tint comes from the current GL colour, so callers set glColor first. It is read here
    // because glGetFloatv is not allowed between glBegin and glEnd.
    glGetFloatv(GL_CURRENT_COLOR, afColor);
    const OrlVec3 vecTint(afColor[0], afColor[1], afColor[2]);
    if (bStraightened || m_eMode != eStraighten)
    {
        // The shortest curve sets the row count, so no curve is read past its end. Fewer than two
        // rows make no strip, and one row would divide by n - 1 = 0 below.
        const std::size_t n = std::min({m_vCenterCurve.size(), m_vLeftCurve.size(), m_vRightCurve.size()});
        if (n < 2)
            return;
        const std::vector<OrlVec3>* apSides[2][2] = {{&m_vLeftCurve, &m_vCenterCurve},
                                                     {&m_vCenterCurve, &m_vRightCurve}};
        // The left strip fills the left half of the square and the right strip the other half, so
        // the centre curve always lands on the line u = 0.5.
        const float afU[2][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}};
        for (int s = 0; s < 2; ++s)
        {
            glBegin(GL_TRIANGLE_STRIP);
            for (std::size_t i = 0; i < n; ++i)
            {
                // The curve sample is where the texture is read; (u, v) is where it is drawn. With
                // n = 5, row i = 2 has v = 0.5, so the centre curve's third sample appears at
                // (0.5, 0.5).
                const float v = static_cast<float>(i) / static_cast<float>(n - 1);
                for (int e = 0; e < 2; ++e)
                {
                    const OrlVec3& vecSample = (*apSides[s][e])[i];
                    PreviewVertex(vecSample.x, vecSample.y, vecFurther, vecTint, afU[s][e], v);
                }
            }
            glEnd();
        }
        return;
    }
    static const float c_afCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glBegin(GL_QUADS);
    for (const auto& afCorner : c_afCorners)
        PreviewVertex(afCorner[0], afCorner[1], vecFurther, vecTint, afCorner[0], afCorner[1]);
    glEnd();
}

// Needs both the material and the model to be set, which paintGL checks. Height takes precedence
// over colour and opacity; with none of the three chosen, nothing is drawn.
void COptimalMeshWidget::DrawMaterialTexture()
{
    CAssets::SMaterial& sMaterial = *m_pMaterial;
    // This comes before any texture name is read, since the names are looked up from the material
    // just below.
    m_pModel->GetAssets()->EnsureMaterialMapsLoaded(sMaterial);
    glEnable(GL_TEXTURE_2D);
    auto fnBind = [](unsigned int uiTexture)
    {
        CShaderConstants::BindTexture(uiTexture, 0, false, false);
        // The glTexParameter calls act on the texture bound to the active unit, so it has to be
        // bound here. Clamping to the border gives c_afBorder wherever a curve runs outside 0 to
        // 1, where repeating would show the opposite side of the image.
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c_afBorder);
    };
    auto fnUnbind = []()
    {
        // Wrap modes and border colour belong to the texture object and would stay with it for its
        // other users. This has to run while the material's texture is still bound.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c_afNoBorder);
    };
    // A material whose texture is not made (no image, or one still loading) shows the background.
    const unsigned int uiTexture =
        sMaterial.m_aTextures[m_bShowHeight ? c_nHeightSlot : c_nColorSlot].m_uiTexture;
    if (uiTexture == 0)
    {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    if (m_bShowHeight)
    {
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[MAP_HEIGHT];
        fnBind(sMaterial.m_aTextures[c_nHeightSlot].m_uiTexture);
        // The height tint is a single factor, held in x and used for all three channels.
        const float h = sMap.m_vecColor.x;
        glColor3f(h, h, h);
        SetPreviewConstants(sMap, true);
        m_pModel->StartTexturePreviewShader();
        DrawTexture(false);
        m_pModel->StopTexturePreviewShader();
        fnUnbind();
    }
    else if (m_bShowColor || m_bShowOpacity)
    {
        fnBind(sMaterial.m_aTextures[c_nColorSlot].m_uiTexture);
        if (m_bShowColor)
        {
            const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[MAP_COLOR];
            glColor3f(sMap.m_vecColor.x, sMap.m_vecColor.y, sMap.m_vecColor.z);
            SetPreviewConstants(sMap, false);
            m_pModel->StartTexturePreviewShader();
            DrawTexture(false);
            m_pModel->StopTexturePreviewShader();
            if (m_bShowOpacity)
            {
                glEnable(GL_BLEND);
                // Multiplies what is drawn next by what is already there: a colour of 0.6 under an
                // opacity grey of 0.5 becomes 0.3. paintGL sets its own blend function after this
                // method returns.
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
            }
        }
        if (m_bShowOpacity)
        {
            // The program draws a map's colour; the opacity, the colour texture's alpha, is drawn as grey
            // by the fixed-function combiner, which multiplies onto the colour pass when both are shown.
            DrawOpacityLayer(false);
        }
        fnUnbind();
    }
    // The overlays that follow are fixed-function drawing, which a program left in use would
    // replace.
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Gives access through the class to the quad helper, which is local to this file.
void COptimalMeshWidget::DrawUnitQuad()
{
    UnitQuad();
}

// Uses the texture environment, which has no effect while a fragment program is in use, so it is
// called outside the preview program. Passing false still gives the straightened band outside
// straighten mode, because DrawTexture decides that from the mode.
void COptimalMeshWidget::DrawOpacityLayer(bool bStraightened) const
{
    if (m_pMaterial == nullptr)
        return;
    const CAssets::SMaterial::SMap& sMap = m_pMaterial->m_aMaps[MAP_OPACITY];
    const float k = sMap.m_vecColor.x;
    glColor3f(k, k, k);
    SetPreviewConstants(sMap, true);
    SetAlphaAsGrey(true);
    DrawTexture(bStraightened);
    // Without this, later textured quads such as the mask overlay would show their alpha as grey
    // instead of their colours.
    SetAlphaAsGrey(false);
}

// Draws a filled disc, with a dark outline on request. The centre is in widget pixels and the
// radius in pixels before Scale(), so the caller must have the identity as its modelview matrix.
void COptimalMeshWidget::DrawCircle(const OrlVec3& vecCentre, float fRadius, const OrlVec4& vecColor,
                                    bool bOutline)
{
    if (m_uiCircleLists == 0)
    {
        // Two unit circles are compiled once, the first filled and the second an outline. They
        // hold no colour or size, so the same lists serve every marker and brush.
        m_uiCircleLists = glGenLists(2);
        for (int nList = 0; nList < 2; ++nList)
        {
            glNewList(m_uiCircleLists + static_cast<unsigned int>(nList), GL_COMPILE);
            glBegin(nList == 0 ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
            if (nList == 0)
                glVertex3f(0.0f, 0.0f, 0.0f);
            // Running up to and including c_nCircleSegments repeats the first rim point, which
            // closes the fan. With 32 segments, i = 8 gives a quarter turn, the point (0, 1).
            for (int i = 0; i <= c_nCircleSegments; ++i)
            {
                const double dAngle = i * 2.0 * M_PI / c_nCircleSegments;
                glVertex3f(static_cast<float>(std::cos(dAngle)), static_cast<float>(std::sin(dAngle)), 0.0f);
            }
            glEnd();
            glEndList();
        }
    }
    const float s = Scale();
    glPushMatrix();
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    glTranslatef(vecCentre.x, vecCentre.y, 0.0f);
    glScalef(fRadius * s, fRadius * s, 1.0f);
    glCallList(m_uiCircleLists);
    if (bOutline)
    {
        // The outline is translucent and needs blending. Blending and the line width are left as
        // set here; the next lines drawn take this width unless they set their own.
        glEnable(GL_BLEND);
        glLineWidth(1.5f * s);
        glColor4f(0.1f, 0.1f, 0.1f, 0.6f);
        glCallList(m_uiCircleLists + 1);
    }
    glPopMatrix();
}

// Draws back to front, so the order of the calls decides what covers what. All GL state is saved
// around the frame; the matrices are pushed separately because glPushAttrib does not save them.
void COptimalMeshWidget::paintGL()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    const float W = static_cast<float>(width());
    const float H = static_cast<float>(height());
    glViewport(0, 0, width(), height());
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_pModel != nullptr)
    {
        // These three come before any drawing: the overlays need current textures, DrawTexture and
        // the band read the curves, and everything below is placed with the view's matrix.
        RefreshTextures();
        CalculateCenterCurve();
        CutoutCanvas::UpdateView(m_sView, ViewAspect(), W, H);

        PrepareFlatDrawing();
        glEnable(GL_LINE_SMOOTH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one widget pixel, with the origin at the bottom left and y pointing up.
        glOrtho(0.0, W, 0.0, H, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        // The checkerboard: the bottom-left cell shows the clear colour.
        DrawCheckerboard(width(), height(), c_nCheckerCell, 0.4f);

        // From here coordinates are texture units. Helpers that need pixels, for round circles and
        // text, load the identity and multiply each point by this matrix themselves.
        glMultMatrixf(m_sView.m_cTextureToScreen.Data());
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (m_pMaterial != nullptr)
            DrawMaterialTexture();
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        // Colours blend by alpha, but the alpha channel is summed, so the frame stays opaque: an
        // overlay of alpha 0.4 on 1.0 clamps to 1.0, where the colour factors would give 0.4 * 0.4
        // + 0.6 = 0.76.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (m_eMode == eStraighten)
        {
            DrawBandOverlay();
        }
        else
        {
            // DrawMarkers restores the matrix it found, so DrawOverlays still works in texture
            // units. DrawCursor replaces the matrix without restoring it and therefore comes last.
            DrawOtherMeshes();
            DrawWireframes();
            DrawUVWarnings();
            DrawMarkers();
            DrawOverlays();
            DrawCursor();
        }
    }

    // The matrices come off first; glPopAttrib then brings back the matrix mode along with the
    // other saved state.
    PopMatrices();
    glPopClientAttrib();
    glPopAttrib();
}

// Shows the band and its five control points over the plain texture. It replaces the modelview
// matrix with the identity and does not put it back, which works because nothing else is drawn
// after it in straighten mode.
void COptimalMeshWidget::DrawBandOverlay()
{
    const float s = Scale();
    const OrlMatrix4& M = m_sView.m_cTextureToScreen;
    glLoadIdentity();
    glColor4f(0.0f, 1.0f, 1.0f, 0.4f);
    const std::vector<OrlVec3>* apStrips[2][2] = {{&m_vLeftCurve, &m_vCenterCurve},
                                                  {&m_vCenterCurve, &m_vRightCurve}};
    const std::size_t n = std::min({m_vCenterCurve.size(), m_vLeftCurve.size(), m_vRightCurve.size()});
    for (const auto& apStrip : apStrips)
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (std::size_t i = 0; i < n; ++i)
        {
            // Taking the two curves alternately for each row gives the zigzag vertex order that a
            // triangle strip needs.
            for (const std::vector<OrlVec3>* pCurve : apStrip)
            {
                const OrlVec3 p = M * (*pCurve)[i];
                glVertex2f(p.x, p.y);
            }
        }
        glEnd();
    }
    glLineWidth(2.0f * s);
    glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < n; ++i)
    {
        const OrlVec3 p = M * m_vCenterCurve[i];
        glVertex2f(p.x, p.y);
    }
    glEnd();
    for (int k = 0; k < 5; ++k)
    {
        const OrlVec4 vecColor =
            k == m_nActivePoint ? OrlVec4(1.0f, 1.0f, 0.0f, 0.75f) : OrlVec4(1.0f, 1.0f, 1.0f, 0.75f);
        // Point 0 is drawn larger than the other four, and the active one in yellow. A negative
        // m_nActivePoint matches none of them.
        DrawCircle(M * m_aStraighten[k], k == 0 ? 10.0f : 7.0f, vecColor, true);
    }
}

// Shows the material's other cutout meshes beneath the one being edited, laid out by their texture
// coordinates.
void COptimalMeshWidget::DrawOtherMeshes()
{
    if (m_pMaterial == nullptr || m_nMeshID < 0)
        return;
    std::vector<int> vIds = {m_pMaterial->m_nCutoutMeshId};
    vIds.insert(vIds.end(), m_pMaterial->m_vSupplementalCutoutMeshIds.begin(),
                m_pMaterial->m_vSupplementalCutoutMeshIds.end());
    glLineWidth(2.0f * Scale());
    // All fills are drawn before all outlines, so one mesh's fill does not cover another mesh's
    // edges.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        glPolygonMode(GL_FRONT_AND_BACK, nPass == 0 ? GL_FILL : GL_LINE);
        if (nPass == 0)
            glColor4f(1.0f, 0.3f, 0.0f, 0.3f);
        else
            glColor4f(1.0f, 0.2f, 0.0f, 0.4f);
        for (int nId : vIds)
        {
            // Negative ids have no mesh and must be dropped before the cast to unsigned. The
            // edited mesh is left to DrawWireframes.
            if (nId < 0 || nId == m_nMeshID)
                continue;
            const SMeshInfo* pMesh = m_pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nId));
            if (pMesh == nullptr || pMesh->m_vLods.empty())
                continue;
            const SMeshInfo::SLod& sLod = pMesh->m_vLods.front();
            glBegin(GL_TRIANGLES);
            ForValidTriangles(sLod.m_vTriangles, sLod.m_vVertices.size(),
                              [&sLod](std::size_t v)
                              {
                                  const OrlVec2& t = sLod.m_vVertices[v].m_vecTexCoords;
                                  glVertex2f(t.x, t.y);
                              });
            glEnd();
        }
    }
    // The polygon mode is global state; left at GL_LINE, the discs and overlay quads drawn later
    // would appear as outlines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Draws the tessellated mesh thin and faint, then the coarser editing mesh thicker and opaque over
// it. Vertices are in texture units, so the matrix from paintGL must still be loaded.
void COptimalMeshWidget::DrawWireframes() const
{
    const float s = Scale();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    auto fnDraw = [](const std::vector<OrlVec3>& vVertices, const std::vector<int>& vIndices)
    {
        glBegin(GL_TRIANGLES);
        ForValidTriangles(vIndices, vVertices.size(),
                          [&vVertices](std::size_t v)
                          { glVertex3f(vVertices[v].x, vVertices[v].y, vVertices[v].z); });
        glEnd();
    };
    glLineWidth(s);
    glColor4f(0.0f, 1.0f, 1.0f, 0.2f);
    fnDraw(m_vTessVertices, m_vTessIndices);
    glLineWidth(2.0f * s);
    glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
    fnDraw(m_vMeshVertices, m_vMeshIndices);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void COptimalMeshWidget::DrawUVWarnings()
{
    std::vector<int> vFlagged;
    if (!HasBadUVInterpolation(&vFlagged))
        return;
    // The flagged indices are read against the tessellated vertices when there is a tessellation,
    // otherwise against the mesh's own. This choice has to match the list HasBadUVInterpolation
    // builds its indices from.
    const std::vector<OrlVec3>& vVertices = m_vTessIndices.empty() ? m_vMeshVertices : m_vTessVertices;
    auto fnTriangles = [&](bool bTextured)
    {
        glBegin(GL_TRIANGLES);
        ForValidTriangles(vFlagged, vVertices.size(),
                          [&](std::size_t v)
                          {
                              if (bTextured)
                              {
                                  // The triangle stays where it is on the canvas, but its texture
                                  // is read at the point's place in the original image, so the
                                  // warning shows the texels this part of the mesh would get.
                                  const OrlVec3 t = DeformToOriginalUV(vVertices[v]);
                                  glVertexAttrib4f(4, t.x, t.y, 0.0f, 1.0f);
                                  glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 0.2f);
                              }
                              glVertex2f(vVertices[v].x, vVertices[v].y);
                          });
        glEnd();
    };
    if (m_pMaterial != nullptr && m_pMaterial->m_aTextures[c_nColorSlot].m_uiTexture != 0)
    {
        glEnable(GL_TEXTURE_2D);
        CShaderConstants::BindTexture(m_pMaterial->m_aTextures[c_nColorSlot].m_uiTexture, 0, false, false);
        glBindTexture(GL_TEXTURE_2D, m_pMaterial->m_aTextures[c_nColorSlot].m_uiTexture);
        const CAssets::SMaterial::SMap& sMap = m_pMaterial->m_aMaps[MAP_OPACITY];
        const float k = sMap.m_vecColor.x;
        SetPreviewConstants(sMap, true);
        // An attribute keeps its value until it is set again, so setting the tint once before
        // glBegin covers all the vertices.
        glVertexAttrib4f(11, 0.8f * k, 0.7f * k, 0.0f, 0.3f);
        glColor4f(0.8f * k, 0.7f * k, 0.0f, 0.3f);
        m_pModel->StartTexturePreviewShader();
        fnTriangles(true);
        m_pModel->StopTexturePreviewShader();
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // This plain tint is drawn in either case, so flagged triangles are visible even without a
    // colour texture.
    glColor4f(0.8f, 0.7f, 0.0f, 0.2f);
    fnTriangles(false);
}

// Works in pixels, so that markers stay round and keep their size at any zoom, and restores the
// texture-to-screen matrix at the end.
void COptimalMeshWidget::DrawMarkers()
{
    const OrlMatrix4& M = m_sView.m_cTextureToScreen;
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    // The comparison relies on the order of the mode values: the pivot's axis is shown in the
    // modes that come before ePaintColors.
    if (m_eMode < ePaintColors && !m_vPoints.empty())
    {
        glEnable(GL_BLEND);
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        const OrlVec3& vecPivot = m_vPoints.front();
        // The axis points a quarter turn on from m_fAngle: at angle 0 it runs straight up. Its
        // length of 2 exceeds the unit square's diagonal of about 1.41, so from a pivot inside the
        // texture it reaches past the edge.
        const OrlVec3 vecEnd = vecPivot + OrlVec3(std::cos(m_fAngle + static_cast<float>(M_PI_2)),
                                                  std::sin(m_fAngle + static_cast<float>(M_PI_2)), 0.0f) *
                                              2.0f;
        const OrlVec3 p = M * vecPivot;
        const OrlVec3 q = M * vecEnd;
        glBegin(GL_LINES);
        glVertex2f(p.x, p.y);
        glVertex2f(q.x, q.y);
        glEnd();
    }
    // Has to run before the loops below, which index the selection flags by point and anchor
    // number without checking their size.
    EnsureSelected();
    const OrlVec4 vecYellow(1.0f, 1.0f, 0.0f, 0.75f);
    for (std::size_t i = 0; i < m_vPoints.size(); ++i)
    {
        const bool bHighlighted = (m_eMode == eAddPoints && static_cast<int>(i) == m_nActivePoint) ||
                                  (m_eMode == eSelectMove && m_vPointSelected[i]);
        const OrlVec4 vecColor = bHighlighted ? vecYellow
                                 : i == 0     ? OrlVec4(1.0f, 1.0f, 1.0f, 0.75f)
                                              : OrlVec4(1.0f, 0.0f, 0.0f, 0.75f);
        DrawCircle(M * m_vPoints[i], i == 0 ? 10.0f : 7.0f, vecColor, true);
    }
    if (m_vAnchors.size() > 1 && OrlTextureText::IsInitialized() && !m_vPoints.empty())
    {
        m_cText.SetSize(20.0f);
        m_cText.SetAlignment(TEXT_ALIGN_MIDDLE_CENTER);
        m_cText.PrepareForDrawing(true);
        glEnable(GL_TEXTURE_2D);
        // Anchors are stored in pairs, the anchor at 2 * j and its handle at 2 * j + 1, with one
        // id per pair. Checking both lists keeps a longer one from being read past the end of the
        // other.
        for (std::size_t j = 0; j < m_vAnchorIDs.size() && 2 * j < m_vAnchors.size(); ++j)
        {
            const OrlVec3& vecAnchor = m_vAnchors[2 * j];
            OrlVec3 vecToPivot = m_vPoints.front() - vecAnchor;
            vecToPivot.Normalize();
            // The label sits 0.035 texture units from the anchor towards the pivot: for an anchor
            // at (0.5, 1) and a pivot at (0.5, 0) it is centred at (0.5, 0.965).
            const OrlVec3 p = M * (vecAnchor + vecToPivot * 0.035f);
            const std::string strLabel = OrlFormatString("%d", m_vAnchorIDs[j]);
            // The first pass draws a dark shadow one pixel right and down, the second the green
            // text over it.
            for (int nPass = 0; nPass < 2; ++nPass)
            {
                glPushMatrix();
                if (nPass == 0)
                {
                    glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
                    glTranslatef(p.x + 1.0f, p.y - 1.0f, 0.0f);
                }
                else
                {
                    glColor4f(0.5f, 1.0f, 0.5f, 1.0f);
                    glTranslatef(p.x, p.y, 0.0f);
                }
                m_cText.Draw(strLabel, 0.0f);
                glPopMatrix();
            }
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    // One line joins each anchor to its handle; a last anchor without a handle gets none.
    for (std::size_t i = 0; i + 1 < m_vAnchors.size(); i += 2)
    {
        const OrlVec3 p = M * m_vAnchors[i];
        const OrlVec3 q = M * m_vAnchors[i + 1];
        glVertex2f(p.x, p.y);
        glVertex2f(q.x, q.y);
    }
    glEnd();
    // Going backwards puts each anchor (even index) on top of its own handle. The decrement inside
    // the test suits an unsigned index: 4 entries give 3, 2, 1, 0 and an empty list gives none.
    for (std::size_t i = m_vAnchors.size(); i-- > 0;)
    {
        const bool bHandle = i % 2 == 1;
        const bool bHighlighted = (m_eMode == eAddAnchors && static_cast<int>(i) == m_nActiveAnchor) ||
                                  (m_eMode == eSelectMove && m_vAnchorSelected[i]);
        const OrlVec4 vecColor = bHighlighted ? vecYellow
                                 : bHandle    ? OrlVec4(1.0f, 1.0f, 1.0f, 0.75f)
                                              : OrlVec4(0.0f, 1.0f, 0.0f, 0.75f);
        DrawCircle(M * m_vAnchors[i], bHandle ? 5.25f : 7.0f, vecColor, true);
    }
    glPopMatrix();
}

// Lays the mask, then the paint, over the texture square. The current colour multiplies the
// texels, which tints the mask orange and sets how strongly each shows.
void COptimalMeshWidget::DrawOverlays()
{
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // The texture outlives the mask it was made from, so an emptied mask has to be tested for as
    // well.
    if (m_uiMaskTexture != 0 && !m_vMask.empty())
    {
        glColor4f(1.0f, 0.5f, 0.0f, 0.5f);
        glBindTexture(GL_TEXTURE_2D, m_uiMaskTexture);
        UnitQuad();
    }
    if ((m_eMode == ePaintColors || m_eMode == ePaintLayers) && m_uiColorTexture != 0)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
        glBindTexture(GL_TEXTURE_2D, m_uiColorTexture);
        UnitQuad();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void COptimalMeshWidget::DrawCursor()
{
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    // m_fBrushScreen acts as a switch. Above 0.5 the brush keeps its size on screen, otherwise it
    // grows with the zoom: a size of 20 at zoom 3 gives 20 or 60, before DrawCircle applies
    // Scale().
    const float z = m_fBrushScreen > 0.5f ? 1.0f : m_sView.m_fZoom;
    const float fSize = m_fBrushSize * z;
    // Channel 0 is the lowest byte. For 0xFF0080FF the channels are 1, 128 / 255 or about 0.5, 0,
    // and 1.
    auto fnChannel = [this](int c)
    { return static_cast<float>((m_cPaintColor >> (8 * c)) & 0xFFu) / 255.0f; };
    switch (m_eMode)
    {
        case ePaintColors:
        case ePaintLayers:
        {
            const OrlVec4 vecPaint(fnChannel(0), fnChannel(1), fnChannel(2), fnChannel(3));
            const float f = m_fBrushFalloff;
            // The falloff widens the faint outer disc and shrinks the inner one: a size of 20 with
            // falloff 0.5 gives radii 25 and 10. At 0 the two coincide, at 1 the inner one
            // vanishes. The inner disc is drawn second so that it lies on top.
            DrawCircle(m_cMousePos, fSize * (1.0f + f / 2.0f),
                       OrlVec4(vecPaint.x, vecPaint.y, vecPaint.z, 0.25f), false);
            DrawCircle(m_cMousePos, fSize * (1.0f - f), vecPaint, false);
            break;
        }
        case eRemovePoints:
            DrawCircle(m_cMousePos, fSize, OrlVec4(1.0f, 0.0f, 0.0f, 0.75f), false);
            break;
        case eMarkMask:
            DrawCircle(m_cMousePos, fSize, OrlVec4(1.0f, 0.5f, 0.0f, 0.75f), false);
            break;
        case eEraseMask:
            DrawCircle(m_cMousePos, fSize, OrlVec4(1.0f, 0.25f, 0.0f, 0.75f), false);
            break;
        case eRemoveAnchors:
            DrawCircle(m_cMousePos, fSize, OrlVec4(0.0f, 1.0f, 0.0f, 0.75f), false);
            break;
        case eSelectMove:
            // A drag that holds neither a point nor an anchor is a selection rectangle. Its
            // corners mix the press position and the current one, and the fifth vertex repeats the
            // first to close the strip.
            if (m_bDragging && m_nActivePoint < 0 && m_nActiveAnchor < 0)
            {
                glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
                glBegin(GL_LINE_STRIP);
                glVertex2f(m_cMouseDownPos.x, m_cMouseDownPos.y);
                glVertex2f(m_cMousePos.x, m_cMouseDownPos.y);
                glVertex2f(m_cMousePos.x, m_cMousePos.y);
                glVertex2f(m_cMouseDownPos.x, m_cMousePos.y);
                glVertex2f(m_cMouseDownPos.x, m_cMouseDownPos.y);
                glEnd();
            }
            break;
        default:
            break;
    }
}
