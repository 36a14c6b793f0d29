// The node manipulator's drawing: the nodes bring their handles up to date for the view's camera, then
// the bend tool's rings are drawn in the scene and the edited node's handles and the tool discs over it
// as flat window-space shapes (ring sectors, arrows, discs), each recording the window outline that the
// hit test reads. Immediate mode in the view's current context, on the GUI thread.
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/WindowUnproject.h"

#include "model/node/CNode.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// The outline grey of every handle's edge, and the tool colours.
constexpr float c_fOutlineGrey = 0.1f;
const OrlVec4 c_vecYellow(1.0f, 1.0f, 0.0f, 1.0f);
const OrlVec4 c_vecLightBlue(0.447f, 0.733f, 1.0f, 1.0f);
const OrlVec4 c_vecOrange(1.0f, 0.714f, 0.122f, 1.0f);
// Rim points of a tool disc and of a bend ring.
constexpr int c_nPivotRim = 48;
constexpr int c_nRingPoints = 64;

void Colour(const OrlVec4& vecColour)
{
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
}

bool LeftButtonDown()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
}

// The window point of a world point under the camera's matrices and viewport (z 0); false when the
// projection fails or the point lies outside the depth range.
bool ProjectToWindow(const OrlVec3& vecPoint, const OrlCameraDescription& cCamera, OrlVec3& vecWindow)
{
    return ProjectToWindowPoint(cCamera, vecPoint, vecWindow);
}

// A bend ring of radius R about axis nAxis (0 X, 1 Y, 2 Z) of its orientation: 64 world points, and with
// bRecord their window points up to the first that fails to project.
void RingOutline(CNodeManipulator::SHandle& sHandle, int nAxis, float R, const OrlCameraDescription& cCamera,
                 bool bRecord)
{
    sHandle.m_bClipped = false;
    sHandle.m_vWorldOutline.clear();
    if (bRecord)
        sHandle.m_vScreenOutline.clear();
    bool bProjecting = true;
    for (int i = 0; i < c_nRingPoints; ++i)
    {
        const float a = static_cast<float>(i) * c_fTwoPi / static_cast<float>(c_nRingPoints - 1);
        const float c = R * std::cos(a);
        const float s = R * std::sin(a);
        const OrlVec3 vecLocal = nAxis == 0   ? OrlVec3(0.0f, c, s)
                                 : nAxis == 1 ? OrlVec3(s, 0.0f, c)
                                              : OrlVec3(c, s, 0.0f);
        const OrlVec3 vecWorld = sHandle.m_vPosition + sHandle.m_mOrientation * vecLocal;
        sHandle.m_vWorldOutline.push_back(vecWorld);
        OrlVec3 vecWindow;
        if (bProjecting && !ProjectToWindow(vecWorld, cCamera, vecWindow))
        {
            bProjecting = false;
            sHandle.m_bClipped = true;
        }
        if (bProjecting && bRecord)
            sHandle.m_vScreenOutline.push_back(vecWindow);
    }
}

// Window points go to OpenGL less the viewport's origin, matching the window-space projection.
void WindowVertex(const OrlVec3& vecWindow, const OrlCameraDescription& cCamera)
{
    glVertex2f(vecWindow.x - static_cast<float>(cCamera.m_aiViewport[0]),
               vecWindow.y - static_cast<float>(cCamera.m_aiViewport[1]));
}

// Every window point, in order, as one primitive of the mode.
void WindowPrimitive(GLenum eMode, const std::vector<OrlVec3>& vPoints, const OrlCameraDescription& cCamera)
{
    glBegin(eMode);
    for (const OrlVec3& vecPoint : vPoints)
        WindowVertex(vecPoint, cCamera);
    glEnd();
}

// Every world point, in order, as one primitive of the mode.
void WorldPrimitive(GLenum eMode, const std::vector<OrlVec3>& vPoints)
{
    glBegin(eMode);
    for (const OrlVec3& vecPoint : vPoints)
        glVertex3f(vecPoint.x, vecPoint.y, vecPoint.z);
    glEnd();
}

// Records the handle's window outline and hands it to fnDraw. Off a recording pass the outline recorded
// before is put back after the draw, so that the hit tests keep it. False when the handle is not drawn
// (RecordOutline failed; nothing is drawn then).
template <typename TDraw>
bool DrawRecordedOutline(const CNodeManipulator& cManipulator, SManipulatorHandle& sHandle,
                         const OrlCameraDescription& cCamera, bool bRecord, TDraw fnDraw)
{
    const std::vector<OrlVec3> vKept = bRecord ? std::vector<OrlVec3>() : sHandle.m_vScreenOutline;
    if (!cManipulator.RecordOutline(sHandle, cCamera))
        return false;
    fnDraw(static_cast<const std::vector<OrlVec3>&>(sHandle.m_vScreenOutline));
    if (!bRecord)
        sHandle.m_vScreenOutline = vKept;
    return true;
}
} // namespace

float CNodeManipulator::GetPixelSizeForPoint(const OrlVec3& vecPoint, const OrlCameraDescription& cCamera)
{
    GLdouble adA[3] = {0.0, 0.0, 0.0};
    GLdouble adB[3] = {0.0, 0.0, 0.0};
    const OrlVec3 vecRight = vecPoint + cCamera.m_vecRight;
    if (gluProject(vecPoint.x, vecPoint.y, vecPoint.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &adA[0], &adA[1], &adA[2]) != GL_TRUE ||
        gluProject(vecRight.x, vecRight.y, vecRight.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &adB[0], &adB[1], &adB[2]) != GL_TRUE)
        return 0.0f;
    const double dDistance = std::hypot(adB[0] - adA[0], adB[1] - adA[1]);
    if (!(dDistance > 0.0) || !std::isfinite(dDistance))
        return 0.0f;
    return static_cast<float>(1.0 / dDistance);
}

bool CNodeManipulator::ToolBitShown(const SHandle& sHandle) const
{
    return sHandle.m_nToolBit == 0 || (sHandle.m_nToolBit & m_nActiveToolBits) != 0;
}

bool CNodeManipulator::RecordOutline(SHandle& sHandle, const OrlCameraDescription& cCamera) const
{
    sHandle.m_vScreenOutline.clear();
    sHandle.m_bClipped = false;
    OrlVec3 vecWindow;
    const bool bToolDisc = sHandle.m_nToolBit == BIT_BEND_PIVOT || sHandle.m_nToolBit == BIT_BRUSH_SIZE ||
                           sHandle.m_nToolBit == BIT_MOVE_PIVOT;
    if (bToolDisc)
    {
        // A disc facing the viewer, 12 pixels across (6 for the brush size), as (centre, rim) pairs; a
        // disc with a point that does not project is neither drawn nor hit.
        float fRadius =
            12.0f * (sHandle.m_nToolBit == BIT_MOVE_PIVOT ? m_fPixelSizeMovePivot : m_fPixelSizeBendPivot);
        if (sHandle.m_nToolBit == BIT_BRUSH_SIZE)
            fRadius *= 0.5f;
        OrlVec3 vecCentre;
        bool bProjected = ProjectToWindow(sHandle.m_vPosition, cCamera, vecCentre);
        std::vector<OrlVec3> vOutline;
        vOutline.reserve(2 * c_nPivotRim);
        for (int j = 0; j < c_nPivotRim && bProjected; ++j)
        {
            const float a = static_cast<float>(j) * c_fTwoPi / static_cast<float>(c_nPivotRim - 1);
            const OrlVec3 vecRim =
                sHandle.m_vPosition +
                (cCamera.m_vecUp * std::cos(a) + cCamera.m_vecRight * std::sin(a)) * fRadius;
            bProjected = ProjectToWindow(vecRim, cCamera, vecWindow);
            vOutline.push_back(vecCentre);
            vOutline.push_back(vecWindow);
        }
        if (!bProjected)
        {
            sHandle.m_bClipped = true;
            return false;
        }
        sHandle.m_vScreenOutline = std::move(vOutline);
        const OrlVec3& vecRim24 = sHandle.m_vScreenOutline[2 * (c_nPivotRim / 2) + 1];
        sHandle.m_vScreenLineStart = OrlVec2(vecRim24.x, vecRim24.y);
        sHandle.m_vScreenLineEnd = OrlVec2(vecCentre.x, vecCentre.y);
        return true;
    }
    const int nRingBits = BIT_BEND_RING_X | BIT_BEND_RING_Y | BIT_BEND_RING_Z;
    if (sHandle.m_nToolBit != 0 && (sHandle.m_nToolBit & nRingBits) == sHandle.m_nToolBit)
    {
        const int nAxis = sHandle.m_nToolBit == BIT_BEND_RING_X   ? 0
                          : sHandle.m_nToolBit == BIT_BEND_RING_Y ? 1
                                                                  : 2;
        RingOutline(sHandle, nAxis, 40.0f * m_fPixelSizeBendRing, cCamera, true);
        return !sHandle.m_vScreenOutline.empty();
    }
    switch (sHandle.m_eShape)
    {
        case SHAPE_FLAT_RING:
        {
            // (inner, outer) pairs along the arc; the radius factors are measured in handle scales, the twist
            // arc's in pixels at the bend pivot.
            const int n = sHandle.m_nSegments;
            if (n < 2)
                return false;
            float k = m_fHandleScale;
            if (sHandle.m_nToolBit == BIT_TWIST)
            {
                k = m_fPixelSizeBendPivot;
                sHandle.m_fInnerRadius = 40.0f;
                sHandle.m_fOuterRadius = 55.0f;
            }
            const float fInner = sHandle.m_fInnerRadius * k;
            const float fOuter = sHandle.m_fOuterRadius * k;
            sHandle.m_vScreenOutline.reserve(static_cast<std::size_t>(2 * n));
            for (int i = 0; i < n; ++i)
            {
                const float fAngle = sHandle.m_fArcStart + static_cast<float>(i) / static_cast<float>(n - 1) *
                                                               (sHandle.m_fArcEnd - sHandle.m_fArcStart);
                const float c = std::cos(fAngle);
                const float s = std::sin(fAngle);
                for (const float fRadius : {fInner, fOuter})
                {
                    const OrlVec3 vecPoint = sHandle.m_vPosition +
                                             sHandle.m_mOrientation * OrlVec3(0.0f, fRadius * c, fRadius * s);
                    if (!ProjectToWindow(vecPoint, cCamera, vecWindow))
                        sHandle.m_bClipped = true;
                    sHandle.m_vScreenOutline.push_back(vecWindow);
                }
            }
            // The drag runs across the ring at its middle, from the outer point to the inner one.
            const std::size_t uiMiddle = static_cast<std::size_t>(2 * (n / 2));
            sHandle.m_vScreenLineStart =
                OrlVec2(sHandle.m_vScreenOutline[uiMiddle + 1].x, sHandle.m_vScreenOutline[uiMiddle + 1].y);
            sHandle.m_vScreenLineEnd =
                OrlVec2(sHandle.m_vScreenOutline[uiMiddle].x, sHandle.m_vScreenOutline[uiMiddle].y);
            return true;
        }
        case SHAPE_ARROW:
        {
            // A bar 2 s wide between two pointed ends, 8 s long from the base towards the tip, lying across
            // the view.
            const float s = 0.65f * sHandle.m_fSize * m_fHandleScale;
            OrlVec3 d = sHandle.m_vTip - sHandle.m_vPosition;
            d.Normalize();
            OrlVec3 q = d.Cross(cCamera.m_vecLook);
            q.Normalize();
            const OrlVec3 vecBase = sHandle.m_vPosition;
            const OrlVec3 vecEnd = vecBase + d * (8.0f * s);
            const OrlVec3 D = q * s;
            const OrlVec3 G = d * s;
            const OrlVec3 avecPoints[6] = {vecBase,        vecBase - D + G, vecBase + D + G,
                                           vecEnd - D - G, vecEnd + D - G,  vecEnd};
            sHandle.m_vScreenOutline.reserve(6);
            for (const OrlVec3& vecPoint : avecPoints)
            {
                if (!ProjectToWindow(vecPoint, cCamera, vecWindow))
                    sHandle.m_bClipped = true;
                sHandle.m_vScreenOutline.push_back(vecWindow);
            }
            return true;
        }
        case SHAPE_DISC:
        {
            // Facing the camera: the rim turns in the plane of the second and third columns of a frame whose
            // x axis is the viewing direction. The first and last rim points coincide. The disc being
            // dragged grows by a quarter.
            const int n = sHandle.m_nSegments;
            if (n < 2)
                return false;
            float fRadius = sHandle.m_fSize;
            if (IsActive(sHandle) && LeftButtonDown())
                fRadius *= 1.25f;
            OrlMatrix3 matFacing;
            OrientMatrixToVector(cCamera.m_vecLook, OrlVec3(1.0f, 0.0f, 0.0f), matFacing);
            const OrlVec3 vecSecond = matFacing * OrlVec3(0.0f, 1.0f, 0.0f);
            const OrlVec3 vecThird = matFacing * OrlVec3(0.0f, 0.0f, 1.0f);
            sHandle.m_vScreenOutline.reserve(static_cast<std::size_t>(n + 1));
            if (!ProjectToWindow(sHandle.m_vPosition, cCamera, vecWindow))
                sHandle.m_bClipped = true;
            sHandle.m_vScreenOutline.push_back(vecWindow);
            for (int i = 0; i < n; ++i)
            {
                // The last point is the first again, exactly, so that the rim closes.
                if (i == n - 1)
                {
                    sHandle.m_vScreenOutline.push_back(sHandle.m_vScreenOutline[1]);
                    break;
                }
                const float a = c_fTwoPi * static_cast<float>(i) / static_cast<float>(n - 1);
                const OrlVec3 vecPoint =
                    sHandle.m_vPosition + (vecSecond * std::cos(a) + vecThird * std::sin(a)) * fRadius;
                if (!ProjectToWindow(vecPoint, cCamera, vecWindow))
                    sHandle.m_bClipped = true;
                sHandle.m_vScreenOutline.push_back(vecWindow);
            }
            return true;
        }
        default:
            return false;
    }
}

void CNodeManipulator::Draw(const OrlCameraDescription* pCamera, bool bDraw, bool /*bTransformManipulating*/)
{
    if (!bDraw || pCamera == nullptr)
        return;
    CNode* pHelper = GetHelperNode();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pHelper == nullptr || (pApp != nullptr && pApp->IsExportMode()))
        return;
    if (m_bBendsDirty)
        UpdateBendHandle(*pCamera, false);
    m_cCamera = *pCamera;

    // A finished computation may have replaced the selected nodes other than the edited one (whose
    // going the model reports): the handles are gathered again from the edited node before the nodes
    // are asked about them.
    if (m_bRegatherHandles)
    {
        m_bRegatherHandles = false;
        if (m_eEditMode == EDIT_NODE)
        {
            if (SupportsNodeHandles(*pHelper))
                GatherHelperHandles();
            else
                ForgetHandles();
        }
        else if (m_eEditMode == EDIT_GENERATOR)
        {
            GatherHelperHandles();
        }
        else
        {
            FollowComputedSpine(*pCamera);
        }
    }

    // Each handle asks its node again, with the whole list, so a node with several handles is asked
    // once per handle (a node may grow the list: its size is read again at every step).
    if (!m_vHandles.empty())
    {
        m_bRefreshHandles = true;
        if (m_eState != STATE_HANDLES_HIDDEN)
        {
            for (std::size_t i = 0; i < m_vHandles.size(); ++i)
            {
                if (CNode* pNode = m_vHandles[i].m_pNode)
                    pNode->UpdateManipulatorHandles(m_vHandles, pCamera);
            }
            if (m_eEditMode == EDIT_GENERATOR)
                UpdateHelperHandles(pCamera);
        }
        m_bRefreshHandles = false;
    }

    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT |
                 GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    for (GLenum eClip = GL_CLIP_PLANE0; eClip <= GL_CLIP_PLANE5; ++eClip)
        glDisable(eClip);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Every context here offers OpenGL 1.3 or later.
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glEnable(GL_LINE_SMOOTH);

    m_fHandleScale = 40.0f * GetPixelSizeForPoint(pHelper->GetStartPosition(), *pCamera);

    // The bend tool's world-space parts: the brush, the silhouette and the rings.
    PrepareBendToolForView(*pCamera);
    DrawToolHandles(*pCamera, true);
    DrawPaintBrush(*pCamera);
    DrawVertexEditing(*pCamera);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<GLdouble>(pCamera->m_aiViewport[2]), 0.0,
               static_cast<GLdouble>(pCamera->m_aiViewport[3]));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);

    // The paint map first, under the handles.
    DrawPaintMap();
    DrawHandles(*pCamera);
    DrawToolHandles(*pCamera, false);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CNodeManipulator::DrawToolHandles(const OrlCameraDescription& cCamera, bool bWorldPass)
{
    if (bWorldPass)
    {
        if (!m_bBendToolVisible)
            return;
        DrawBendBrush();
        if (m_hBendRingX.m_bVisible && m_bShowBendGizmo)
            DrawBendRingBackground(m_hBendRingX, cCamera, true);
        SHandle* apRings[3] = {&m_hBendRingX, &m_hBendRingY, &m_hBendRingZ};
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            for (int nAxis = 0; nAxis < 3; ++nAxis)
            {
                if (apRings[nAxis]->m_bVisible)
                    DrawBendRing(*apRings[nAxis], nAxis, cCamera, true, nPass);
            }
        }
        return;
    }
    if (m_hMovePivot.m_bVisible && HandleValid(m_hMovePivot))
        DrawBendPivot(m_hMovePivot, cCamera, true);
    if (!m_bBendToolVisible)
        return;
    if (m_bBendLock)
    {
        // Placed for this view right before they are drawn; a spine without a direction at the brush
        // end hides them (and an outline of an earlier frame must not be hit).
        UpdateTwistHandle(cCamera);
        if (m_hTwist.m_bVisible)
            DrawFlatRingEx(m_hTwist, cCamera, true);
        else
            m_hTwist.m_vScreenOutline.clear();
        UpdateBrushHandle(cCamera);
        if (m_hBrushSize.m_bVisible)
            DrawBendPivot(m_hBrushSize, cCamera, true);
        else
            m_hBrushSize.m_vScreenOutline.clear();
    }
    // The pivot last, on top of the others.
    DrawBendPivot(m_hBendPivot, cCamera, true);
}

void CNodeManipulator::DrawHandles(const OrlCameraDescription& cCamera)
{
    const CNode* pHelper = GetHelperNode();
    for (SHandle& sHandle : m_vHandles)
    {
        // Hidden handles, and the other selected nodes' (which only follow edits), are neither shown nor
        // hit: an outline of an earlier frame must not be hit either.
        const bool bShown = m_eState != STATE_HANDLES_HIDDEN && HandleValid(sHandle);
        if (!bShown || sHandle.m_pNode != pHelper || sHandle.m_nToolBit != 0)
        {
            sHandle.m_vScreenOutline.clear();
            sHandle.m_vWorldOutline.clear();
            continue;
        }
        switch (sHandle.m_eShape)
        {
            case SHAPE_FLAT_RING:
                DrawFlatRingEx(sHandle, cCamera, true);
                break;
            case SHAPE_ARROW:
                DrawArrowEx(sHandle, cCamera, true);
                break;
            case SHAPE_DISC:
                DrawCircleEx(sHandle, cCamera, true);
                break;
            default:
                sHandle.m_vScreenOutline.clear();
                break;
        }
    }
}

void CNodeManipulator::SetLineStyle(const SHandle& sHandle, bool /*bUnused*/) const
{
    glLineWidth(3.0f);
    glPointSize(6.0f);
    Colour(HandleColour(sHandle));
}

int CNodeManipulator::DrawFlatRingEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord)
{
    if (!ToolBitShown(sHandle))
        return sHandle.m_nToolBit;
    DrawRecordedOutline(*this, sHandle, cCamera, bRecord,
                        [&](const std::vector<OrlVec3>& vPoints)
                        {
                            SetLineStyle(sHandle, false);
                            WindowPrimitive(GL_QUAD_STRIP, vPoints, cCamera);
                            // The inner edge from first to last, back along the outer edge.
                            glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
                            glBegin(GL_LINE_LOOP);
                            for (std::size_t i = 0; i < vPoints.size(); i += 2)
                                WindowVertex(vPoints[i], cCamera);
                            for (std::size_t i = vPoints.size(); i >= 2; i -= 2)
                                WindowVertex(vPoints[i - 1], cCamera);
                            glEnd();
                        });
    return sHandle.m_nToolBit;
}

void CNodeManipulator::DrawArrowEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord)
{
    DrawRecordedOutline(*this, sHandle, cCamera, bRecord,
                        [&](const std::vector<OrlVec3>& P)
                        {
                            SetLineStyle(sHandle, false);
                            glPointSize(9.0f);
                            WindowPrimitive(GL_TRIANGLE_STRIP, P, cCamera);
                            glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
                            glBegin(GL_LINE_LOOP);
                            for (const std::size_t i : {0u, 1u, 3u, 5u, 4u, 2u})
                                WindowVertex(P[i], cCamera);
                            glEnd();
                        });
}

void CNodeManipulator::DrawCircleEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord)
{
    DrawRecordedOutline(*this, sHandle, cCamera, bRecord,
                        [&](const std::vector<OrlVec3>& P)
                        {
                            glPushAttrib(GL_ENABLE_BIT);
                            SetLineStyle(sHandle, false);
                            WindowPrimitive(GL_TRIANGLE_FAN, P, cCamera);
                            glDisable(GL_DEPTH_TEST);
                            glDisable(GL_ALPHA_TEST);
                            glEnable(GL_LINE_SMOOTH);
                            glEnable(GL_BLEND);
                            glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
                            glBegin(GL_LINE_LOOP);
                            for (std::size_t i = P.size(); i >= 2; --i)
                                WindowVertex(P[i - 1], cCamera);
                            glEnd();
                            glPopAttrib();
                        });
}

void CNodeManipulator::DrawBendPivot(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord)
{
    CNode* pHelper = GetHelperNode();
    if (pHelper == nullptr || !ToolBitShown(sHandle))
        return;
    const bool bDrawn = DrawRecordedOutline(
        *this, sHandle, cCamera, bRecord,
        [&](const std::vector<OrlVec3>& P)
        {
            SetLineStyle(sHandle, false);
            if (!IsActive(sHandle))
                Colour(sHandle.m_nToolBit == BIT_MOVE_PIVOT && m_eEditMode == EDIT_NODE ? c_vecOrange
                                                                                        : c_vecLightBlue);
            WindowPrimitive(GL_QUAD_STRIP, P, cCamera);
            glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
            glBegin(GL_LINE_LOOP);
            for (std::size_t i = P.size(); i >= 2; i -= 2)
                WindowVertex(P[i - 1], cCamera);
            glEnd();
        });
    if (!bDrawn)
        return;

    if (sHandle.m_nToolBit != BIT_MOVE_PIVOT && sHandle.m_nToolBit != BIT_BRUSH_SIZE)
        return;
    // The move pivot slides along its parent and across it; the brush size along the parent.
    sHandle.m_bTwoAxes = false;
    CNode* pParent = dynamic_cast<CNode*>(pHelper->GetParent());
    const float p = pHelper->GetAdjustedPosition();
    OrlVec3 a;
    OrlVec3 b;
    bool bAnchors = pParent != nullptr;
    if (bAnchors)
    {
        const float fUp = sHandle.m_nToolBit == BIT_MOVE_PIVOT ? std::min(1.0f, p + 0.1f) : p + 0.1f;
        const float fDown = sHandle.m_nToolBit == BIT_MOVE_PIVOT ? std::max(0.0f, p - 0.1f) : p - 0.1f;
        OrlMatrix3 matOrientation;
        OrlMatrix3 matAttachment;
        float fStart = 0.0f;
        float fLimit = 0.0f;
        bAnchors = pParent->ComputeAnchorPoint(fUp, 0.0f, -1, a, matOrientation, matAttachment, fStart,
                                               fLimit, nullptr, 0, nullptr, false) &&
                   pParent->ComputeAnchorPoint(fDown, 0.0f, -1, b, matOrientation, matAttachment, fStart,
                                               fLimit, nullptr, 0, nullptr, false);
    }
    if (!bAnchors)
    {
        if (sHandle.m_nToolBit == BIT_MOVE_PIVOT)
            sHandle.m_bVisible = false;
        return;
    }
    OrlVec3 vecA;
    OrlVec3 vecB;
    if (!bRecord || !ProjectToWindow(a, cCamera, vecA) || !ProjectToWindow(b, cCamera, vecB))
        return;
    sHandle.m_vScreenLineStart = OrlVec2(vecA.x, vecA.y);
    sHandle.m_vScreenLineEnd = OrlVec2(vecB.x, vecB.y);
    const float L = (a - b).Length();
    if (sHandle.m_nToolBit != BIT_MOVE_PIVOT || !(L > 0.0f))
        return;
    OrlVec3 s = cCamera.m_vecLook.Cross(a - b);
    s.Normalize();
    OrlVec3 vecC;
    OrlVec3 vecD;
    if (ProjectToWindow(sHandle.m_vPosition - s * (L * 0.5f), cCamera, vecC) &&
        ProjectToWindow(sHandle.m_vPosition + s * (L * 0.5f), cCamera, vecD))
    {
        sHandle.m_bTwoAxes = true;
        sHandle.m_vScreenLine2Start = OrlVec2(vecC.x, vecC.y);
        sHandle.m_vScreenLine2End = OrlVec2(vecD.x, vecD.y);
    }
}

void CNodeManipulator::DrawBendRing(SHandle& sHandle, int nAxis, const OrlCameraDescription& cCamera,
                                    bool bRecord, int nPass)
{
    if (GetHelperNode() == nullptr || !ToolBitShown(sHandle))
        return;
    if (nPass == 0)
        RingOutline(sHandle, nAxis, 40.0f * m_fPixelSizeBendRing, cCamera, bRecord);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    SetLineStyle(sHandle, false);
    glDisable(GL_CULL_FACE);
    // The half of the ring nearer the viewer: the plane through the centre facing the viewer.
    const OrlVec3 vecNormal = cCamera.m_vecRight.Cross(cCamera.m_vecUp);
    const GLdouble adPlane[4] = {vecNormal.x, vecNormal.y, vecNormal.z,
                                 -static_cast<double>(vecNormal.Dot(sHandle.m_vPosition))};
    glClipPlane(GL_CLIP_PLANE0, adPlane);
    glEnable(GL_CLIP_PLANE0);
    glDisable(GL_DEPTH_TEST);
    const bool bActive = IsActive(sHandle);
    const float fWidth = nPass == 0 ? 6.0f : 2.0f;
    Colour(bActive ? c_vecYellow : nPass == 0 ? OrlVec4(0.0f, 0.0f, 0.0f, 1.0f) : c_vecLightBlue);
    glLineWidth(fWidth);
    WorldPrimitive(GL_LINE_LOOP, sHandle.m_vWorldOutline);
    glPointSize(fWidth);
    WorldPrimitive(GL_POINTS, sHandle.m_vWorldOutline);
    glDisable(GL_CLIP_PLANE0);
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
}

void CNodeManipulator::DrawBendRingBackground(SHandle& sHandle, const OrlCameraDescription& cCamera,
                                              bool /*bRecord*/)
{
    const int nRingBits = BIT_BEND_RING_X | BIT_BEND_RING_Y | BIT_BEND_RING_Z;
    if ((m_nActiveToolBits & nRingBits) == 0 || GetHelperNode() == nullptr)
        return;
    sHandle.m_bClipped = false;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    SetLineStyle(sHandle, false);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(6.0f);
    glPointSize(6.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const float R = 40.0f * m_fPixelSizeBendRing;
    std::vector<OrlVec3> vCircle;
    vCircle.reserve(c_nRingPoints);
    for (int i = 0; i < c_nRingPoints; ++i)
    {
        const float a = static_cast<float>(i) * c_fTwoPi / static_cast<float>(c_nRingPoints - 1);
        vCircle.push_back(sHandle.m_vPosition +
                          (cCamera.m_vecUp * std::cos(a) + cCamera.m_vecRight * std::sin(a)) * R);
    }
    WorldPrimitive(GL_LINE_STRIP, vCircle);
    WorldPrimitive(GL_POINTS, vCircle);
    glPopAttrib();
}

void CNodeManipulator::DrawBendBrush()
{
    CNode* pHelper = GetHelperNode();
    if ((m_nActiveToolBits & BIT_SLIDE_BRUSH) == 0 || pHelper == nullptr || !pHelper->CanBeBent())
        return;
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    // The span is the node's to draw: a dark outline, then the colour over it (yellow while the slide
    // is under the pointer or dragged, which also draws the spine line).
    const bool bSlideActive = IsActive(m_hSlideBrush);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glLineWidth(5.0f);
    pHelper->DrawBendBrush(m_fBendStart, m_fBendEnd, m_fBendCurvature, 2.0f, 15.0f, true);
    Colour(bSlideActive ? c_vecYellow : OrlVec4(0.8f, 0.9f, 1.0f, 1.0f));
    glLineWidth(1.0f);
    pHelper->DrawBendBrush(m_fBendStart, m_fBendEnd, m_fBendCurvature, 1.0f, 12.0f, bSlideActive);
    // The manipulator marks where it starts.
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPointSize(18.0f);
    glBegin(GL_POINTS);
    glVertex3f(m_vBendAnchorStart.x, m_vBendAnchorStart.y, m_vBendAnchorStart.z);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    glVertex3f(m_vBendAnchorStart.x, m_vBendAnchorStart.y, m_vBendAnchorStart.z);
    glEnd();
    glPopAttrib();
}
