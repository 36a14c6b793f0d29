/*
 * Draws with fixed-function OpenGL through two entry points: Draw3D places only the camera-facing
 * dot, while DrawImmediateModeExtras runs the longer sequence of skins, bands, hints, rays and
 * preview. The validity and selection flags choose between the clearance bands and the contact
 * rays, and both branches end with the dot. The helpers bracket their state changes with
 * glPushAttrib and glPopAttrib or rely on the caller's bracket, so each push needs its pop on
 * every path. Shader programs and matrices lie outside that attribute stack and are put back by
 * hand. The macro has to precede the OpenGL headers, since it makes glext.h declare functions such
 * as glUseProgram.
 */
#define GL_GLEXT_PROTOTYPES
#include "generators/kind/KindIcon.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/RayPairsDraw.h"
#include "generators/stitch/CStitchNode.h"

#include "model/node/BlendMasks.h"
#include "model/node/CNodeHost.h"
#include "model/services/CStageDrawServices.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

// What a stitch draws besides its skins: the camera-facing dot at its anchor that tells whether it is
// valid, the probe rays of an invalid stitch, the clearance-and-height bands of a valid one, the failed-ray
// hints, the Bake course, the flat preview of the Band style's blend texture and the diagnostic extras.
// Immediate-mode OpenGL on the GUI thread, with the view's context current.

namespace
{
// Half the node dot's side, in pixels.
constexpr float c_fDotHalfPixels = 20.0f;
constexpr float c_fTwoPi = 6.2831853f;

void Vertex(const OrlVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

// The window position of a point through the camera's model-view, projection and viewport (as gluProject
// places it); false for a point at the eye's plane.
bool Project(const OrlCameraDescription& cCamera, const OrlVec3& p, double& x, double& y)
{
    const double* M = cCamera.m_adModelView;
    const double* P = cCamera.m_adProjection;
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double e[4];
    double c[4];
    // The matrices are stored column by column as OpenGL does, so row r is read at r, 4 + r, 8 + r
    // and 12 + r.
    for (int r = 0; r < 4; ++r)
    {
        e[r] = M[r] * v[0] + M[4 + r] * v[1] + M[8 + r] * v[2] + M[12 + r] * v[3];
    }
    for (int r = 0; r < 4; ++r)
    {
        c[r] = P[r] * e[0] + P[4 + r] * e[1] + P[8 + r] * e[2] + P[12 + r] * e[3];
    }
    // The perspective division below needs a non-zero w; x and y stay untouched when this returns
    // false.
    if (c[3] == 0.0)
    {
        return false;
    }
    // Maps -1..1 to the viewport: with an origin of 0, a width of 800 and a quotient of 0.5, x is
    // (0.25 + 0.5) * 800 = 600.
    x = cCamera.m_aiViewport[0] + (c[0] / c[3] * 0.5 + 0.5) * cCamera.m_aiViewport[2];
    y = cCamera.m_aiViewport[1] + (c[1] / c[3] * 0.5 + 0.5) * cCamera.m_aiViewport[3];
    return true;
}

// Without an application object the mode counts as 0, which turns node editing off in
// DrawImmediateModeExtras and selects the first icon pair in DrawNodeDot.
int EditMode()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? static_cast<int>(pApp->GetEditMode()) : 0;
}
} // namespace

void CStitchNode::Draw3D(unsigned int /*nLimit*/, bool bSkip, const OrlCameraDescription* pCamera,
                         bool bTranslucent)
{
    // The host is asked only when there is a generator, so a stitch without one is not held back
    // by an inactive host.
    if (bSkip || bTranslucent || (m_pGenerator != nullptr && !GetHost()->IsActive()))
    {
        return;
    }
    DrawNodeDot(pCamera);
}

void CStitchNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                          const OrlCameraDescription* pCamera)
{
    // This exit comes before the children are reached, so their extras are not drawn from here
    // either, unlike at the visibility test further down.
    if ((m_pGenerator != nullptr && !GetHost()->IsActive()) || m_bCulled.load() || m_bPruned.load() ||
        m_bDeleted.load())
    {
        return;
    }
    // Stands ahead of the selection and edit-mode test, so the Bake skin is drawn even for a
    // stitch that shows no other extras.
    if (m_eStyle == STYLE_BAKE)
    {
        DrawBlendBackSkin();
    }
    const bool bNodeSelected = IsSelected();
    const bool bGeneratorSelected = m_pGenerator != nullptr && GetHost()->IsSelected();
    const bool bSelected = bNodeSelected || bGeneratorSelected;
    const bool bVisible = !IsHidden() && (m_pGenerator == nullptr || !GetHost()->IsHidden());
    const bool bNodeEditing = EditMode() == 1 && bVisible;
    // One of three reasons is enough to go on: visible in edit mode 1, a selected generator, or
    // eligibility for hints. Otherwise just the children get their turn.
    if (!bNodeEditing && !bGeneratorSelected && !IsElligibleForHints())
    {
        if (bChildren)
        {
            CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
        }
        return;
    }
    DrawDebugSnapLoop(m_sLod0);
    {
        const CDrawHelp::CKeptLineState cKept;
        m_cDrawHelp.DrawSegments(3.0f, true);
        m_cDrawHelp.DrawPoints(true, 1.0f);
    }
    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0)
    {
        const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        // The length of the drawn frames follows the stitch's size: a contact radius of 2 and a
        // normal size of 1 give 0.4. Without an application the size factor is 1.
        const float fScale = 0.2f * m_fContactRadius * (pApp != nullptr ? pApp->GetNormalSize() : 1.0f);
        const SLod* pLod = GetLod(nLod);
        if (m_eStyle == STYLE_BAKE)
        {
            m_cBlendBackSkin.DrawExtras(0.0f, false, nullptr, false, fScale);
        }
        else if (pLod != nullptr)
        {
            pLod->m_cBandSkin.DrawExtras(0.0f, false, nullptr, false, fScale);
        }
    }
    // Covers the line width, point size, depth function and enables changed by both branches
    // below; the matching pop follows the branches.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT |
                 GL_DEPTH_BUFFER_BIT);
    // Both conditions are needed for the bands and hints; a valid stitch that is not selected goes
    // to the other branch and shows its contact rays.
    if (m_bValidPosition && bSelected)
    {
        CNode* pParent = GetNodeParent();
        if (m_eStyle == STYLE_BAKE && pParent != nullptr && pParent->SnapRenderChildBlends())
        {
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
            CConversionToolsNode::DrawSamples(m_vBakeCourse, OrlVec3(1.0f, 0.0f, 1.0f), false,
                                              RecordFloat(REC_BLEND_CLEARANCE), bSelected, true, true, true);
            glPopAttrib();
        }
        DrawClearanceAndHeightIndicator();
        DrawNodeDot(pCamera);
        // The hint pass: no hints of its own between its changes of width, size and depth function.
        const OrlVec4 vecRoundness = m_vRoundnessColor;
        // The middle pass reverses the depth test and so draws the hints' hidden parts at width 2;
        // the first and last draw the visible parts at widths 1 and 3.
        for (int nPass = 0; nPass < 3; ++nPass)
        {
            glLineWidth(static_cast<float>(nPass + 1));
            glPointSize(static_cast<float>(nPass + 1));
            glDepthFunc(nPass == 1 ? GL_GREATER : GL_LESS);
            DrawHints(1.0f);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Puts back the colour saved before the passes, so that a change made to it while hints
        // are drawn does not outlast this call.
        m_vRoundnessColor = vecRoundness;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        // The attribute stack does not hold the current program, so it is cleared explicitly to
        // have the ray pairs drawn by the fixed pipeline.
        glUseProgram(0);
        dvkind::DrawRayPairs(m_vHintPoints);
    }
    else
    {
        DrawInvalidStitch(pCamera);
        DrawNodeDot(pCamera);
    }
    glPopAttrib();
    // A show setting of 3 turns the preview off; DrawBlendTexture itself tells apart only 0, 1 and
    // 2.
    if (m_eStyle == STYLE_BAND && m_nBandMaterialId < 1 &&
        RecordEnumeration(REC_BAND_TEXTURE_BLEND_SHOW) != 3 && bSelected)
    {
        // Saves all attributes because the preview also changes the matrix mode, which its own
        // narrower push leaves out.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        DrawBlendTexture();
        glPopAttrib();
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CStitchNode::DrawNodeDot(const OrlCameraDescription* pCamera)
{
    const bool bNodeSelected = IsSelected();
    const bool bGeneratorSelected = m_pGenerator != nullptr && GetHost()->IsSelected();
    const CNodeModelHost* pModel = GetModelHost();
    // While stitch nodes are selected in the model, the dots of those that are neither selected
    // nor owned by a selected generator are left out. Without a model host the dot is not
    // suppressed here.
    if (!bNodeSelected && !bGeneratorSelected && pModel != nullptr && pModel->AreStitchNodesSelected())
    {
        return;
    }
    if (pCamera == nullptr)
    {
        return;
    }
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    float fScale = pCamera->m_fUnitsPerPixel;
    // Measures how many pixels one m_vecRight covers at the anchor, so the dot keeps its size on
    // screen at whatever distance. If the two points lie 40 pixels apart, fScale is 0.025 and h is
    // 0.5, which makes the quad 40 pixels wide.
    if (Project(*pCamera, m_vAnchorPoint, x0, y0) &&
        Project(*pCamera, m_vAnchorPoint + pCamera->m_vecRight, x1, y1))
    {
        const double d = std::hypot(x1 - x0, y1 - y0);
        // When both points land on the same pixel position, the camera's general units per pixel
        // stay in use instead of dividing by zero.
        if (d != 0.0)
        {
            fScale = static_cast<float>(1.0 / d);
        }
    }
    const float h = c_fDotHalfPixels * fScale;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT |
                 GL_VIEWPORT_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    const bool bValid = m_bValidPosition.load();
    const char* szIcon = nullptr;
    if (EditMode() == 0)
    {
        szIcon = bValid ? "/../app_data/generator_stitch_node_good.tga"
                        : "/../app_data/generator_stitch_node_bad.tga";
    }
    else
    {
        szIcon = bValid ? "/../app_data/generator_stitch_node_good_node.tga"
                        : "/../app_data/generator_stitch_node_bad_node.tga";
    }
    // Without an icon the quad is still drawn, as a plain square in the colour set below.
    if (!dvkind::BindKindIcon(szIcon, false))
    {
        glDisable(GL_TEXTURE_2D);
    }
    // Yellow marks the node's own selection; selecting just the generator leaves the dot white.
    if (bNodeSelected)
    {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    }
    else
    {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Squeezes the dot's depth into the nearest thousandth of the range, which puts it in front of
    // nearly everything drawn with the full range.
    glDepthRange(0.0, 0.001);
    const OrlVec3 R = pCamera->m_vecRight * h;
    const OrlVec3 U = pCamera->m_vecUp * h;
    const OrlVec3& A = m_vAnchorPoint;
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    Vertex(A + R + U);
    glTexCoord2f(0.0f, 1.0f);
    Vertex(A - R + U);
    glTexCoord2f(0.0f, 0.0f);
    Vertex(A - R - U);
    glTexCoord2f(1.0f, 0.0f);
    Vertex(A + R - U);
    glEnd();
    glDepthRange(0.0, 1.0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

void CStitchNode::DrawInvalidStitch(const OrlCameraDescription* /*pCamera*/)
{
    // Default lengths for when no contact gives a scale: with a size of 2 the rays start 0.01 from
    // the anchor and fOuter is 0.05.
    float fInner = 0.005f * GetSize();
    float fOuter = 5.0f * fInner;
    const int nContacts = static_cast<int>(m_vContacts.size());
    const bool bAllMissed = m_nMissedContacts >= nContacts && nContacts > 0;
    // When just some contacts missed, the farthest hit sets the scale, so the missed rays, drawn
    // to 1.1 times that distance, reach a little beyond the hit ones.
    if (m_nMissedContacts > 0 && !bAllMissed)
    {
        fOuter = 0.0f;
        for (const SContact& sContact : m_vContacts)
        {
            if (sContact.m_bHit)
            {
                fOuter = std::max(fOuter, (sContact.m_vPosition - m_vAnchorPoint).Length());
            }
        }
        // fOuter is still 0 if no contact is marked as hit or the hits lie on the anchor; fInner
        // then still has its default, from which the length is rebuilt.
        if (fOuter > 0.0f)
        {
            fInner = 0.1f * fOuter;
        }
        else
        {
            fOuter = 5.0f * fInner;
        }
    }
    // Thins out the rays when everything missed: 12 contacts, all missed, give a step of 4 and the
    // indices 0, 4 and 8. The red loop drops index 0 whenever the step is not 1, leaving 4 and 8.
    const int nStep = bAllMissed ? std::max(m_nMissedContacts / 3, 1) : 1;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < nContacts; i += nStep)
    {
        const SContact& sContact = m_vContacts[static_cast<std::size_t>(i)];
        if (sContact.m_bHit)
        {
            const OrlVec3 vecDirection = dvkind::NormalizedCopy(sContact.m_vPosition - m_vAnchorPoint);
            Vertex(m_vAnchorPoint + vecDirection * fInner);
            Vertex(sContact.m_vPosition);
        }
    }
    glEnd();
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < nContacts; i += nStep)
    {
        const SContact& sContact = m_vContacts[static_cast<std::size_t>(i)];
        if (!sContact.m_bHit && !(i == 0 && nStep != 1))
        {
            // A missed contact's position serves only for its direction; the length comes from
            // fOuter.
            const OrlVec3 vecDirection = dvkind::NormalizedCopy(sContact.m_vPosition - m_vAnchorPoint);
            Vertex(m_vAnchorPoint + vecDirection * fInner);
            Vertex(m_vAnchorPoint + vecDirection * (1.1f * fOuter));
        }
    }
    glEnd();
}

void CStitchNode::DrawClearanceAndHeightIndicator()
{
    if (m_vContacts.empty())
    {
        return;
    }
    const float R = m_fContactRadius;
    const float c = RecordFloat(REC_BLEND_CLEARANCE) * R;
    const float s = RecordFloat(REC_BLEND_CLEARANCE_SPREAD) / 10.0f;
    // The height measures are multiples of the contact radius. Bake takes its snap falloff in
    // place of the blend height, and Cut a fixed two radii.
    float H = RecordFloat(REC_BLEND_HEIGHT) * R;
    if (m_eStyle == STYLE_BAKE)
    {
        H = RecordFloat(REC_SNAP_FALLOFF) * R;
    }
    else if (m_eStyle == STYLE_CUT)
    {
        H = 2.0f * R;
    }
    const OrlVec3 a = dvkind::NormalizedCopy(m_matStartOrientation.Column(2));
    // The distance from the axis grows linearly with height, as c * (1 + fHeight * s): with c = 2,
    // s = 0.1 and a height of 3 it is 2.6.
    const auto At = [&](const OrlVec3& vecDirection, float fHeight)
    { return m_vAnchorPoint + vecDirection * c + vecDirection * (c * fHeight * s) + a * fHeight; };
    // Each contact adds a low and then a high vertex, so the strip follows the contacts' order.
    // That order and the low-high order set the winding, and with culling on they decide which
    // side shows.
    const auto Band = [&](float fLow, float fHigh, const OrlVec4& vecLow, const OrlVec4& vecHigh)
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (const SContact& sContact : m_vContacts)
        {
            const OrlVec3 d = dvkind::NormalizedCopy(sContact.m_vPosition - m_vAnchorPoint);
            glColor4f(vecLow.x, vecLow.y, vecLow.z, vecLow.w);
            Vertex(At(d, fLow));
            glColor4f(vecHigh.x, vecHigh.y, vecHigh.z, vecHigh.w);
            Vertex(At(d, fHigh));
        }
        glEnd();
    };
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    const OrlVec4 vecWhite(1.0f, 1.0f, 1.0f, 0.5f);
    Band(0.0f, H, vecWhite, vecWhite);
    // Leaves a thin ring free above the height for the black line drawn below. With R = 1 and H =
    // 0.5 the ring runs from 0.5 to 0.52 and the fading band from 0.52 to 5; Cut has no gap and no
    // line.
    const float g = m_eStyle == STYLE_CUT ? H : H + 0.02f * R;
    // The floor of five radii keeps the fading band visible when the height is small or zero.
    const float L = std::max(5.0f * H, 5.0f * R);
    Band(g, L, vecWhite, OrlVec4(1.0f, 1.0f, 1.0f, 0.0f));
    if (m_eStyle != STYLE_CUT)
    {
        const OrlVec4 vecBlack(0.0f, 0.0f, 0.0f, 0.5f);
        Band(H, g, vecBlack, vecBlack);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void CStitchNode::DrawBlendTexture()
{
    if (m_afBackgroundUvBounds[2] == 0.0f || m_afBackgroundUvBounds[5] == 0.0f || !m_bValidPosition ||
        !HasBandMeasures())
    {
        return;
    }
    // The active view's size: the viewport of the paint the preview is drawn in.
    GLint aiViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, aiViewport);
    const float w = static_cast<float>(aiViewport[2]);
    const float h = static_cast<float>(aiViewport[3]);
    // The preview keeps 50 pixels free on each side, so the width left over, w - 100, has to be
    // positive.
    if (!(w > 100.0f) || !(h > 0.0f))
    {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_SCISSOR_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDepthRange(0.0, 0.001);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with the origin at the viewport's lower left corner.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float W = w - 100.0f;
    // The band's height over its circumference at the mean of the two radii, so the unrolled band
    // keeps its proportions. A height of 1 and two radii of 1 give about 0.159, and with W = 800 a
    // strip about 127 pixels high.
    const float A = (m_vTopPoint - m_vBasePoint).Length() /
                    (c_fTwoPi * 0.5f * (m_fContactRadius + m_fSmallestContactDistance));
    const float H = A * W;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // A black backing that reaches 5 pixels beyond the strip on each side; the last vertex repeats
    // the first corner to close the fan.
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(w / 2.0f, H / 2.0f + 50.0f);
    glVertex2f(45.0f, 45.0f);
    glVertex2f(w - 45.0f, 45.0f);
    glVertex2f(w - 45.0f, 55.0f + H);
    glVertex2f(45.0f, 55.0f + H);
    glVertex2f(45.0f, 45.0f);
    glEnd();
    glEnable(GL_SCISSOR_TEST);
    // Scissor boxes are in window coordinates, unlike the projection above, so the viewport's
    // origin is added. OpenGL rejects a negative height, hence the floor at 0.
    glScissor(aiViewport[0] + 50, aiViewport[1] + 50, static_cast<GLsizei>(W),
              static_cast<GLsizei>(std::max(H, 0.0f)));
    CStageDrawServices& cStage = StageDrawServices();
    // Pairs with RestoreConstant after both skins are drawn; an early return added in between
    // would have to restore it too.
    cStage.SaveConstant();
    // 0 shows both skins, 1 just the blend skin and 2 just the background.
    const int nShow = RecordEnumeration(REC_BAND_TEXTURE_BLEND_SHOW);
    CNodeModelHost* pModel = GetModelHost();
    // A skin flat in its cylindrical coordinates, with the vertex's own attributes.
    const auto DrawFlat = [&](const CSkin& cSkin)
    {
        const unsigned int uiVertices = cSkin.GetNumVertices();
        // Rounds down to whole triangles: 8 indices give 6.
        const unsigned int uiIndices = cSkin.GetNumIndices() / 3 * 3;
        glBegin(GL_TRIANGLES);
        for (unsigned int i = 0; i < uiIndices; ++i)
        {
            const unsigned int k = cSkin.GetIndices()[i];
            if (k >= uiVertices)
            {
                continue;
            }
            const CSkinVertex& v = cSkin.GetVertices()[k];
            const CSkinVertexExtra& e = cSkin.GetExtras()[k];
            // The LOD value becomes the vertex's alpha, clamped and then rounded: 0.5 gives 128.
            glColor4ub(v.m_aucColor[0], v.m_aucColor[1], v.m_aucColor[2],
                       static_cast<GLubyte>(std::min(std::max(v.m_fLodValue, 0.0f), 1.0f) * 255.0f + 0.5f));
            glNormal3f(v.m_vecNormal.x, v.m_vecNormal.y, v.m_vecNormal.z);
            glTexCoord2f(v.m_fU, v.m_fV);
            // The first surface value runs along the width and the second up the height; 0 to 1
            // fills exactly the scissored strip, and anything beyond is cut off.
            glVertex4f(50.0f + W * e.m_afSurfaceValues[0], 50.0f + W * A * e.m_afSurfaceValues[1], 0.0f,
                       1.0f);
        }
        glEnd();
    };
    if (pModel != nullptr)
    {
        pModel->ApplyMaterialAsset(static_cast<unsigned int>(std::max(m_nChildMaterialId, 0)));
        cStage.BindRenderModeShader(pModel, false);
    }
    // The background has to be drawn first, because the blend skin is mixed over what is already
    // in the frame buffer.
    if (nShow == 0 || nShow == 2)
    {
        DrawFlat(m_cBackgroundSkin);
    }
    cStage.UnbindShader();
    if (pModel != nullptr)
    {
        pModel->ApplyMaterialAsset(static_cast<unsigned int>(std::max(m_nParentMaterialId, 0)));
    }
    // With the alpha test or alpha to coverage on, faint fragments could be dropped or dithered
    // instead of blended.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    // Colour is mixed by the source's alpha, while the alpha channel adds up.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    dvnode::BindBlendMask(RecordInt(REC_BAND_TEXTURE_BLEND_MASK), false);
    if (nShow == 0 || nShow == 1)
    {
        if (pModel != nullptr)
        {
            cStage.BindRenderModeShader(pModel, true);
        }
        DrawFlat(m_cBlendSkin);
        cStage.UnbindShader();
    }
    cStage.RestoreConstant();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Each matrix stack is popped in its own mode, since glPopAttrib does not bring matrices back;
    // model-view stays current afterwards.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glPopAttrib();
    glUseProgram(0);
}
