// The node manipulator's drawing: the nodes bring their handles up to date for the view's camera, then
// the edited node's handles are drawn over the scene as flat window-space shapes (ring sectors, arrows,
// discs), each recording the window outline that the hit test reads. Immediate mode in the view's
// current context, on the GUI thread.
#include "ui/editing/CNodeManipulator.h"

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
// The outline grey of every handle's edge.
constexpr float c_fOutlineGrey = 0.1f;

// The window point of a world point under the camera's matrices and viewport (z 0); false when the
// projection fails or the point lies outside the depth range.
bool ProjectToWindow(const OrlVec3& vecPoint, const OrlCameraDescription& cCamera, OrlVec3& vecWindow)
{
    GLdouble dX = 0.0;
    GLdouble dY = 0.0;
    GLdouble dZ = 0.0;
    const bool bProjected =
        gluProject(vecPoint.x, vecPoint.y, vecPoint.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &dX, &dY, &dZ) == GL_TRUE;
    vecWindow = OrlVec3(static_cast<float>(dX), static_cast<float>(dY), 0.0f);
    return bProjected && std::isfinite(dX) && std::isfinite(dY) && dZ >= 0.0 && dZ <= 1.0;
}

// Window points go to OpenGL less the viewport's origin, matching the window-space projection.
void WindowVertex(const OrlVec3& vecWindow, const OrlCameraDescription& cCamera)
{
    glVertex2f(vecWindow.x - static_cast<float>(cCamera.m_aiViewport[0]),
               vecWindow.y - static_cast<float>(cCamera.m_aiViewport[1]));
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

bool CNodeManipulator::RecordOutline(SHandle& sHandle, const OrlCameraDescription& cCamera) const
{
    sHandle.m_vScreenOutline.clear();
    sHandle.m_bClipped = false;
    OrlVec3 vecWindow;
    switch (sHandle.m_nKind)
    {
        case SHAPE_FLAT_RING:
        {
            // (inner, outer) pairs along the arc, the radius factors measured in handle scales.
            const int n = std::max(sHandle.m_nPoints, 2);
            const float fInner = sHandle.m_fRingInner * m_fHandleScale;
            const float fOuter = sHandle.m_fRingOuter * m_fHandleScale;
            sHandle.m_vScreenOutline.reserve(static_cast<std::size_t>(2 * n));
            for (int i = 0; i < n; ++i)
            {
                const float fAngle = sHandle.m_fArcStart + static_cast<float>(i) / static_cast<float>(n - 1) *
                                                               (sHandle.m_fArcEnd - sHandle.m_fArcStart);
                const float c = std::cos(fAngle);
                const float s = std::sin(fAngle);
                for (const float fRadius : {fInner, fOuter})
                {
                    const OrlVec3 vecPoint =
                        sHandle.m_vecCentre + sHandle.m_matFrame * OrlVec3(0.0f, fRadius * c, fRadius * s);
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
            OrlVec3 d = sHandle.m_vecTip - sHandle.m_vecCentre;
            d.Normalize();
            OrlVec3 q = d.Cross(cCamera.m_vecLook);
            q.Normalize();
            const OrlVec3 vecBase = sHandle.m_vecCentre;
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
            // x axis is the viewing direction. The first and last rim points coincide. A dragged disc grows.
            const int n = std::max(sHandle.m_nPoints, 2);
            float fRadius = sHandle.m_fSize;
            if (m_bManipulating && &sHandle == m_pActiveHandle)
                fRadius *= 1.25f;
            OrlMatrix3 matFacing;
            OrientMatrixToVector(cCamera.m_vecLook, OrlVec3(1.0f, 0.0f, 0.0f), matFacing);
            const OrlVec3 vecSecond = matFacing * OrlVec3(0.0f, 1.0f, 0.0f);
            const OrlVec3 vecThird = matFacing * OrlVec3(0.0f, 0.0f, 1.0f);
            sHandle.m_vScreenOutline.reserve(static_cast<std::size_t>(n + 1));
            if (!ProjectToWindow(sHandle.m_vecCentre, cCamera, vecWindow))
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
                    sHandle.m_vecCentre + (vecSecond * std::cos(a) + vecThird * std::sin(a)) * fRadius;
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
    m_cCamera = *pCamera;

    // A finished computation may have replaced the selected nodes other than the edited one (whose
    // going the model reports): the handles are gathered again from the edited node before the nodes
    // are asked about them.
    if (m_bRefreshHandles)
    {
        m_bRefreshHandles = false;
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
    }

    // Each handle asks its node again, with the whole list, so a node with several handles is asked
    // once per handle.
    if (!m_vHandles.empty() && m_nGizmoState != STATE_HANDLES_HIDDEN)
    {
        for (std::size_t i = 0; i < m_vHandles.size(); ++i)
        {
            if (CNode* pNode = m_vHandles[i].m_pNode)
                pNode->UpdateManipulatorHandles(m_vHandles, pCamera);
        }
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

    // The bend tool, the paint brush and the vertex editor have no handles yet: nothing of theirs is
    // drawn in world space.

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<GLdouble>(pCamera->m_aiViewport[2]), 0.0,
               static_cast<GLdouble>(pCamera->m_aiViewport[3]));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);

    DrawHandles(*pCamera);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CNodeManipulator::DrawHandles(const OrlCameraDescription& cCamera)
{
    const CNode* pHelper = GetHelperNode();
    for (SHandle& sHandle : m_vHandles)
    {
        const bool bShown = m_nGizmoState != STATE_HANDLES_HIDDEN && HandleValid(sHandle);
        // The other selected nodes' handles only follow edits: they are neither shown nor hit.
        if (!bShown || sHandle.m_pNode != pHelper)
        {
            sHandle.m_vScreenOutline.clear();
            continue;
        }
        switch (sHandle.m_nKind)
        {
            case SHAPE_FLAT_RING:
                DrawFlatRingEx(sHandle, cCamera);
                break;
            case SHAPE_ARROW:
                DrawArrowEx(sHandle, cCamera);
                break;
            case SHAPE_DISC:
                DrawCircleEx(sHandle, cCamera);
                break;
            default:
                sHandle.m_vScreenOutline.clear();
                break;
        }
    }
}

void CNodeManipulator::SetLineStyle(const SHandle& sHandle) const
{
    glLineWidth(3.0f);
    glPointSize(6.0f);
    const OrlVec4 vecColour = HandleColour(sHandle);
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
}

void CNodeManipulator::DrawFlatRingEx(SHandle& sHandle, const OrlCameraDescription& cCamera)
{
    RecordOutline(sHandle, cCamera);
    SetLineStyle(sHandle);
    const std::vector<OrlVec3>& vPoints = sHandle.m_vScreenOutline;
    glBegin(GL_QUAD_STRIP);
    for (const OrlVec3& vecPoint : vPoints)
        WindowVertex(vecPoint, cCamera);
    glEnd();
    // The inner edge from first to last, back along the outer edge.
    glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (std::size_t i = 0; i < vPoints.size(); i += 2)
        WindowVertex(vPoints[i], cCamera);
    for (std::size_t i = vPoints.size(); i >= 2; i -= 2)
        WindowVertex(vPoints[i - 1], cCamera);
    glEnd();
}

void CNodeManipulator::DrawArrowEx(SHandle& sHandle, const OrlCameraDescription& cCamera)
{
    RecordOutline(sHandle, cCamera);
    SetLineStyle(sHandle);
    glPointSize(9.0f);
    const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
    glBegin(GL_TRIANGLE_STRIP);
    for (const OrlVec3& vecPoint : P)
        WindowVertex(vecPoint, cCamera);
    glEnd();
    glColor4f(c_fOutlineGrey, c_fOutlineGrey, c_fOutlineGrey, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (const std::size_t i : {0u, 1u, 3u, 5u, 4u, 2u})
        WindowVertex(P[i], cCamera);
    glEnd();
}

void CNodeManipulator::DrawCircleEx(SHandle& sHandle, const OrlCameraDescription& cCamera)
{
    RecordOutline(sHandle, cCamera);
    glPushAttrib(GL_ENABLE_BIT);
    SetLineStyle(sHandle);
    const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
    glBegin(GL_TRIANGLE_FAN);
    for (const OrlVec3& vecPoint : P)
        WindowVertex(vecPoint, cCamera);
    glEnd();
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
}
