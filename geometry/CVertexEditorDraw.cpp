// The vertex editor's overlay: fixed-function OpenGL into the caller's current context. The wires and
// large points take the wire colours (selection and soft weights), the small inner dots the dot colours,
// and a white circle in the view plane shows the falloff reach around the selection centre.
//
// The picture is that of the skin's triangles drawn three times with back faces culled: as lines, as
// large points lifted towards the viewer by a depth offset, and as small points lifted further. Drawing
// whole triangles in line and point mode sends every vertex through GL's polygon path once per triangle
// that uses it (about six times on a closed surface), so the editor decides each triangle's facing
// itself, from the same clip coordinates GL uses, and hands GL plain lines and points: the kept
// triangles' edges in their order, and each vertex of a kept triangle once, placed where its last
// drawing would have put it. The depth offset of the points goes into the projection instead. A wire
// short enough on screen to lie wholly under the large points drawn after it is left out, where the
// caller's state makes sure those points cover it (a dense skin's wires are all hidden so).
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The depth offsets of the large points and the inner dots, in units of the depth buffer's resolution.
constexpr float c_fPointOffset = -20.0f;
constexpr float c_fDotOffset = -30.0f;
constexpr float c_fLineWidth = 2.0f;
constexpr float c_fPointSize = 10.0f;
constexpr float c_fDotSize = 3.0f;
// Floats a vertex in the frame's clip list: clip x, y and w, window x, y and depth, drawn (1) or not (0).
constexpr int c_nClipStride = 7;

// The window depth of one unit of a polygon offset (left to the implementation: the renderer the
// overlay is tested on takes two steps of the depth buffer, and a unit of that size keeps its picture);
// 0 without a depth buffer.
float DepthOffsetUnit()
{
    GLint nDepthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &nDepthBits);
    if (nDepthBits <= 0 || nDepthBits >= 32)
        return 0.0f;
    return 2.0f / static_cast<float>((1u << nDepthBits) - 1u);
}

// Loads the projection afProjection with its window depth moved by fUnits offset units of fUnit, as a
// constant polygon offset moves a polygon drawn in point mode.
void LoadOffsetProjection(const GLfloat* afProjection, float fUnits, float fUnit, const GLfloat* afRange)
{
    GLfloat afOffset[16];
    std::copy(afProjection, afProjection + 16, afOffset);
    const float fRangeSpan = afRange[1] - afRange[0];
    if (fUnit > 0.0f && fRangeSpan != 0.0f)
    {
        // Window depth is near + span x (ndc + 1) / 2: a window step d is an ndc step 2d / span, and
        // adding that step times w to the clip depth adds it to the ndc depth.
        const float fStep = 2.0f * fUnits * fUnit / fRangeSpan;
        for (int c = 0; c < 4; ++c)
            afOffset[c * 4 + 2] += fStep * afProjection[c * 4 + 3];
    }
    glLoadMatrixf(afOffset);
}

// When the wires under the large points may be left out: the length along x and y (pixels) up to which
// a wire lies wholly under the points drawn after it, and how far a smooth or wide wire reaches past
// its ends. The reach is 0 when the caller's state lets a later point leave something of an earlier
// wire showing (a depth test other than less or less-or-equal, blending that does not cover, round or
// multisampled points, stencil, alpha test, clip planes, a program). Without a depth test the two end
// points cover a wire between them; with one, only the nearer end point is sure to win over the wire,
// so it must cover the whole wire, and the wire's depth past that end must stay behind the point.
struct SHiddenWires
{
    float m_fReach = 0.0f;
    float m_fOverhang = 0.0f;
    bool m_bDepthTested = false;
};

SHiddenWires HiddenWireReach(float fPointSize, float fLineWidth, bool bDepthBuffer)
{
    SHiddenWires sNone;
    GLint nProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    if (nProgram != 0 || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_ALPHA_TEST) ||
        glIsEnabled(GL_POINT_SMOOTH) || glIsEnabled(GL_COLOR_LOGIC_OP) || glIsEnabled(GL_POINT_SPRITE))
        return sNone;
    for (GLenum eClip = GL_CLIP_PLANE0; eClip <= GL_CLIP_PLANE5; ++eClip)
    {
        if (glIsEnabled(eClip))
            return sNone;
    }
    GLint nSampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &nSampleBuffers);
    if (nSampleBuffers > 0 && glIsEnabled(GL_MULTISAMPLE))
        return sNone;
    GLfloat afAttenuation[3] = {1.0f, 0.0f, 0.0f};
    glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, afAttenuation);
    if (afAttenuation[0] != 1.0f || afAttenuation[1] != 0.0f || afAttenuation[2] != 0.0f)
        return sNone;
    if (glIsEnabled(GL_BLEND))
    {
        // The points' colours are opaque: a blend that keeps the source's colour over alpha 1 covers.
        GLint nSource = 0;
        GLint nDestination = 0;
        GLint nEquation = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &nSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &nDestination);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &nEquation);
        const bool bCovers = nEquation == GL_FUNC_ADD &&
                             ((nSource == GL_SRC_ALPHA && nDestination == GL_ONE_MINUS_SRC_ALPHA) ||
                              (nSource == GL_ONE && nDestination == GL_ZERO));
        if (!bCovers)
            return sNone;
    }
    // Without a depth buffer the depth test passes everything.
    bool bDepthTested = false;
    if (bDepthBuffer && glIsEnabled(GL_DEPTH_TEST))
    {
        GLint nDepthFunction = GL_LESS;
        glGetIntegerv(GL_DEPTH_FUNC, &nDepthFunction);
        if (nDepthFunction != GL_LESS && nDepthFunction != GL_LEQUAL)
            return sNone;
        bDepthTested = true;
    }
    // A point covers the pixels whose centres lie within half its size of it along x and y; a wire
    // those within half its width of its segment, and a smooth one a pixel more. Each keeps a tenth of
    // a pixel for rounding.
    const float fCover = 0.5f * fPointSize - 0.1f;
    const float fWire = 0.5f * fLineWidth + (glIsEnabled(GL_LINE_SMOOTH) ? 1.0f : 0.0f) + 0.1f;
    SHiddenWires sHidden;
    sHidden.m_fReach = std::max(bDepthTested ? fCover - fWire : 2.0f * (fCover - fWire), 0.0f);
    sHidden.m_fOverhang = fWire;
    sHidden.m_bDepthTested = bDepthTested;
    return sHidden;
}
} // namespace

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

    OrlMatrix4 matModelView(false);
    GLfloat afProjection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, &matModelView[0]);
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    OrlMatrix4 matProjection(false);
    std::copy(afProjection, afProjection + 16, &matProjection[0]);
    const OrlMatrix4 matClip = matProjection * matModelView;
    const float* afClip = matClip.Data();
    GLint nFrontFace = GL_CCW;
    GLint nCullMode = GL_BACK;
    glGetIntegerv(GL_FRONT_FACE, &nFrontFace);
    glGetIntegerv(GL_CULL_FACE_MODE, &nCullMode);

    GLint anViewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, anViewport);
    const float fScaleX = 0.5f * static_cast<float>(anViewport[2]);
    const float fScaleY = 0.5f * static_cast<float>(anViewport[3]);
    const float fShiftX = static_cast<float>(anViewport[0]) + fScaleX;
    const float fShiftY = static_cast<float>(anViewport[1]) + fScaleY;

    const float fDepthUnit = DepthOffsetUnit();
    GLfloat afDepthRange[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, afDepthRange);
    const float fDepthHalfSpan = 0.5f * (afDepthRange[1] - afDepthRange[0]);

    // The packed positions; for each, its clip x, y and w, its window x, y and depth, and whether its point is
    // drawn at all (GL drops a point whose centre lies outside the view; a small margin keeps rounding
    // on the safe side).
    SDrawLists& s = m_sDrawLists;
    s.m_vPositions.resize(uiVertices);
    s.m_vClip.resize(static_cast<size_t>(uiVertices) * c_nClipStride);
    const CSkinVertex* pVertices = m_pSkin->GetVertices();
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const OrlVec3& v = pVertices[i].m_vecPosition;
        s.m_vPositions[i] = v;
        float* pClip = &s.m_vClip[static_cast<size_t>(i) * c_nClipStride];
        const float fX = afClip[0] * v.x + afClip[4] * v.y + afClip[8] * v.z + afClip[12];
        const float fY = afClip[1] * v.x + afClip[5] * v.y + afClip[9] * v.z + afClip[13];
        const float fZ = afClip[2] * v.x + afClip[6] * v.y + afClip[10] * v.z + afClip[14];
        const float fW = afClip[3] * v.x + afClip[7] * v.y + afClip[11] * v.z + afClip[15];
        pClip[0] = fX;
        pClip[1] = fY;
        pClip[2] = fW;
        pClip[3] = 0.0f;
        pClip[4] = 0.0f;
        pClip[5] = 0.0f;
        pClip[6] = 0.0f;
        if (fW > 0.0f)
        {
            const float fInv = 1.0f / fW;
            pClip[3] = fX * fInv * fScaleX + fShiftX;
            pClip[4] = fY * fInv * fScaleY + fShiftY;
            pClip[5] = (fZ * fInv + 1.0f) * fDepthHalfSpan + afDepthRange[0];
            const float fInside = 0.999f * fW;
            pClip[6] =
                std::fabs(fX) < fInside && std::fabs(fY) < fInside && std::fabs(fZ) < fInside ? 1.0f : 0.0f;
        }
    }

    // The triangles culling keeps, by the sign of their window area as GL's own test computes it (in
    // single precision from the window coordinates, so that a triangle seen almost edge-on falls on the
    // same side). A triangle of no area counts as facing away. One reaching behind the eye takes the sign
    // of its corners' (x, y, w) determinant, which every part of it that clipping leaves shares.
    s.m_vTriangles.clear();
    s.m_vLines.clear();
    if (nCullMode != GL_FRONT_AND_BACK)
    {
        const bool bFrontCounterClockwise = nFrontFace == GL_CCW;
        const bool bKeepFront = nCullMode == GL_BACK;
        const SHiddenWires sHidden = HiddenWireReach(c_fPointSize, c_fLineWidth, fDepthUnit > 0.0f);
        // Past its nearer end a wire's depth falls by its slope times the overhang; it stays behind the
        // point there while that fall is under half the point's lift.
        const float fHalfLift = sHidden.m_bDepthTested ? -0.5f * c_fPointOffset * fDepthUnit : 0.0f;
        const float* pClip = s.m_vClip.data();
        // True when the wire from u to v lies wholly under the points drawn after it.
        const auto fnHidden = [pClip, &sHidden, fHalfLift](unsigned int u, unsigned int v)
        {
            const float* pU = pClip + static_cast<size_t>(u) * c_nClipStride;
            const float* pV = pClip + static_cast<size_t>(v) * c_nClipStride;
            if (pU[6] == 0.0f || pV[6] == 0.0f)
                return false;
            const float fLength = std::max(std::fabs(pU[3] - pV[3]), std::fabs(pU[4] - pV[4]));
            if (fLength > sHidden.m_fReach)
                return false;
            return !sHidden.m_bDepthTested ||
                   std::fabs(pU[5] - pV[5]) * sHidden.m_fOverhang <= fHalfLift * fLength;
        };
        for (unsigned int t = 0; t < uiIndices; t += 3)
        {
            const unsigned int a = pIndices[t];
            const unsigned int b = pIndices[t + 1];
            const unsigned int c = pIndices[t + 2];
            const float* pA = pClip + static_cast<size_t>(a) * c_nClipStride;
            const float* pB = pClip + static_cast<size_t>(b) * c_nClipStride;
            const float* pC = pClip + static_cast<size_t>(c) * c_nClipStride;
            float fArea;
            if (pA[2] > 0.0f && pB[2] > 0.0f && pC[2] > 0.0f)
            {
                const float fEx = pA[3] - pC[3];
                const float fEy = pA[4] - pC[4];
                const float fFx = pB[3] - pC[3];
                const float fFy = pB[4] - pC[4];
                fArea = fEx * fFy - fEy * fFx;
            }
            else
            {
                const double dDet =
                    static_cast<double>(pA[0]) *
                        (static_cast<double>(pB[1]) * pC[2] - static_cast<double>(pC[1]) * pB[2]) -
                    static_cast<double>(pA[1]) *
                        (static_cast<double>(pB[0]) * pC[2] - static_cast<double>(pC[0]) * pB[2]) +
                    static_cast<double>(pA[2]) *
                        (static_cast<double>(pB[0]) * pC[1] - static_cast<double>(pC[0]) * pB[1]);
                fArea = dDet > 0.0 ? 1.0f : dDet < 0.0 ? -1.0f : 0.0f;
            }
            const bool bFront = bFrontCounterClockwise ? fArea > 0.0f : fArea < 0.0f;
            if (bFront != bKeepFront)
                continue;
            s.m_vTriangles.push_back(t);
            // Each edge in the order and direction of GL's own line mode (smooth, blended wires show
            // it), unless the points cover it.
            for (const auto& e : {std::make_pair(c, a), std::make_pair(a, b), std::make_pair(b, c)})
            {
                if (!fnHidden(e.first, e.second))
                    s.m_vLines.insert(s.m_vLines.end(), {e.first, e.second});
            }
        }
    }

    // Each vertex of a kept triangle once, in the order of its last drawing among the kept triangles'
    // corners: drawn again and again, the same point ends up under the later ones only as that last
    // drawing left it.
    if (s.m_vStamps.size() != uiVertices || s.m_uiStamp == ~0u)
    {
        s.m_vStamps.assign(uiVertices, 0u);
        s.m_uiStamp = 0;
    }
    const unsigned int uiStamp = ++s.m_uiStamp;
    s.m_vPoints.clear();
    for (auto it = s.m_vTriangles.rbegin(); it != s.m_vTriangles.rend(); ++it)
    {
        for (int k = 2; k >= 0; --k)
        {
            const unsigned int v = pIndices[*it + static_cast<unsigned int>(k)];
            if (s.m_vStamps[v] != uiStamp)
            {
                s.m_vStamps[v] = uiStamp;
                s.m_vPoints.push_back(v);
            }
        }
    }
    std::reverse(s.m_vPoints.begin(), s.m_vPoints.end());
    const GLuint uiLast = uiVertices - 1;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT |
                 GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(OrlVec3), s.m_vPositions.data());

    // The wires.
    glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), m_vWireColours.data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(c_fLineWidth);
    glPolygonOffset(-1.0f, -8.0f);
    if (!s.m_vLines.empty())
    {
        glDrawRangeElements(GL_LINES, 0, uiLast, static_cast<GLsizei>(s.m_vLines.size()), GL_UNSIGNED_INT,
                            s.m_vLines.data());
    }

    // The large points, then the inner dots in front of them.
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    if (!s.m_vPoints.empty())
    {
        const GLsizei nPoints = static_cast<GLsizei>(s.m_vPoints.size());
        // The caller's projection is loaded back afterwards rather than pushed: its stack may be full.
        glMatrixMode(GL_PROJECTION);
        LoadOffsetProjection(afProjection, c_fPointOffset, fDepthUnit, afDepthRange);
        glPointSize(c_fPointSize);
        glDrawRangeElements(GL_POINTS, 0, uiLast, nPoints, GL_UNSIGNED_INT, s.m_vPoints.data());
        glColorPointer(3, GL_FLOAT, sizeof(OrlVec3), m_vDotColours.data());
        LoadOffsetProjection(afProjection, c_fDotOffset, fDepthUnit, afDepthRange);
        glPointSize(c_fDotSize);
        glDrawRangeElements(GL_POINTS, 0, uiLast, nPoints, GL_UNSIGNED_INT, s.m_vPoints.data());
        glLoadMatrixf(afProjection);
    }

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
