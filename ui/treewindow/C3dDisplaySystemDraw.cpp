// C3dDisplaySystem: one frame of the window, the views of each layout, the scene-graph passes, render
// states, letterboxing, splitters, and the shadow and basic variants of scene drawing.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "render/camera/CViewGrid.h"

#include "model/tree/CTreeModel.h"

#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "geometry/CDrawHelp.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlClippingPlaneObject.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlLightObject.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using dvmodel::App;

namespace
{
// The cast yields null both for a null pointer and for an object of another class, so null counts
// as not a light. The fan and axis tests below work the same way.
bool IsLight(const OrlDisplayObject* pObject)
{
    return dynamic_cast<const OrlLight*>(pObject) != nullptr;
}

bool IsFan(const OrlDisplayObject* pObject)
{
    return dynamic_cast<const CFan*>(pObject) != nullptr;
}

// A colour as the four floats GL reads.
struct SFloats
{
    GLfloat m_af[4];
};

// Returned by value so that a call such as glLightfv can take Floats(v).m_af directly: the
// temporary lives until that full expression ends. Do not keep the m_af pointer beyond the
// statement.
SFloats Floats(const OrlVec4& vec)
{
    return SFloats{{vec.x, vec.y, vec.z, vec.w}};
}

bool IsAxis(const OrlDisplayObject* pObject)
{
    return dynamic_cast<const CAxis*>(pObject) != nullptr;
}

// The first error the object's drawing left, by the object's name; the flags are emptied after, so the
// next object is judged by its own drawing.
void ReportGlError(const OrlDisplayObject& cObject)
{
    const GLenum eError = glGetError();
    if (eError == GL_NO_ERROR)
        return;
    OrlDiscardGlErrors();
    // eError was read before the remaining flags were drained, so the message names the first
    // error even if drawing raised several. The flags are emptied even when there is no
    // application to print to.
    const GLubyte* pText = gluErrorString(eError);
    if (OrlSysApp* pApp = App())
        pApp->PrintToConsole("<error>OpenGL error after drawing '" + cObject.GetName() + "': " +
                             (pText != nullptr ? reinterpret_cast<const char*>(pText) : "unknown") + "\n");
}

// Draws a debug mark's line or point twice: a black outline three pixels wider, then the mark's colour
// over it. fnSetSize sets the line width or the point size.
template <typename TSetSize>
void DrawOutlined(GLenum eMode, TSetSize fnSetSize, float fSize, const OrlVec4& vecColor,
                  std::initializer_list<OrlVec3> lVertices)
{
    const auto DrawVertices = [&]()
    {
        glBegin(eMode);
        for (const OrlVec3& vec : lVertices)
            glVertex3f(vec.x, vec.y, vec.z);
        glEnd();
    };
    fnSetSize(3.0f + fSize);
    glColor4f(0.0f, 0.0f, 0.0f, vecColor.w);
    DrawVertices();
    // GL rejects a width or point size of zero or less, hence the floor of 1. A mark of size 2
    // gets a 5 pixel outline under a 2 pixel core; a mark of size 0 gets 3 under 1.
    fnSetSize(std::max(1.0f, fSize));
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    DrawVertices();
}
} // namespace

// Packs the fog start distance, the reciprocal of the fog range, the exponent and a zero. The
// start is a fraction of the span fFar - 1: with fFogStart 0.5 and fFar 101 the span is 100, the
// start distance 50, the remaining range 50 and the factor 1/50 = 0.02.
void C3dDisplaySystem::ComputeFogConstants(float fFogStart, float fFogExponent, float fFar, float afOut[4])
{
    const float fSpan = fFar - 1.0f;
    afOut[0] = fFogStart * fSpan;
    const float fDivisor = fSpan - fFogStart * fSpan;
    // A start at or past the far end, or a range that is zero, negative or not finite, gives the
    // factor 0 instead of a division by zero.
    afOut[1] = fFogStart < 1.0f && std::isfinite(fDivisor) && fDivisor > 0.0f ? 1.0f / fDivisor : 0.0f;
    // A positive but extremely small divisor passes the test above and still overflows to infinity
    // when inverted, so the result is checked too.
    if (!std::isfinite(afOut[1]))
        afOut[1] = 0.0f;
    afOut[2] = fFogExponent;
    afOut[3] = 0.0f;
}

// Fits the largest centred box of the given aspect into a view. With aspect 2 in a 400 x 400 view
// at the origin, the box keeps the width, its height is 400 / 2 = 200 and nOffsetY is 100, giving
// {0, 100, 400, 200}. With aspect 1 in 400 x 200 the height stays, the width becomes 200 and
// nOffsetX is 100. fAspect must be positive and finite; SetViewport checks that before it calls.
void C3dDisplaySystem::ComputeLetterbox(float fAspect, int nX, int nY, int nWidth, int nHeight,
                                        int aiInner[4], int& nOffsetX, int& nOffsetY)
{
    const float fViewAspect = nHeight > 0 ? static_cast<float>(nWidth) / static_cast<float>(nHeight) : 1.0f;
    if (fAspect > fViewAspect)
    {
        const int nInner = static_cast<int>(static_cast<float>(nWidth) / fAspect);
        nOffsetX = 0;
        nOffsetY = (nHeight - nInner) / 2;
        aiInner[0] = nX;
        aiInner[1] = nY + nOffsetY;
        aiInner[2] = nWidth;
        aiInner[3] = nInner;
    }
    else
    {
        const int nInner = static_cast<int>(fAspect * static_cast<float>(nHeight));
        nOffsetX = (nWidth - nInner) / 2;
        nOffsetY = 0;
        aiInner[0] = nX + nOffsetX;
        aiInner[1] = nY;
        aiInner[2] = nInner;
        aiInner[3] = nHeight;
    }
}

// --- Frame ------------------------------------------------------------------------------------------------

void C3dDisplaySystem::Draw()
{
    // Without an owner to ask, the overlay counts as on. DrawView reads this value for its labels,
    // so it is settled before a view is drawn.
    m_bOverlayOn = m_pOwner == nullptr || m_pOwner->IsOverlayOn();
    if (m_cManipulator.HasTargets() && !m_cManipulator.IsManipulating())
        UpdateManipulatorStatus();

    // The whole target is cleared: the views of the last frame leave the scissor test on with their own
    // box, which a target larger than that frame (a screenshot) would otherwise keep in part.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(m_cBackgroundColor.x, m_cBackgroundColor.y, m_cBackgroundColor.z, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);

    // The count is rebuilt from zero by ComputeTransforms as it walks the tree. The model is
    // passed over in this walk, so this loop refreshes neither its composite matrix nor its share
    // of the selection count; ComputeAllTransforms, by contrast, includes it.
    m_nSelectedCount = 0;
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject != nullptr && pObject != static_cast<OrlDisplayObject*>(m_pModel))
            ComputeTransforms(pObject, OrlMatrix4());
    }
    UpdateClippingPlanes();
    // The flag is deliberately left set here: the views need usable extents now, and the block
    // after the drawing measures again from the state that drawing leaves. Only that second block
    // clears it.
    if (m_bExtentsDirty)
    {
        m_cExtents = ComputeExtents();
        for (auto& pProjection : m_apProjections)
            pProjection->SetExtents(m_cExtents);
    }

    // A pending pick goes first, under the same size rule as the views.
    const bool bViewsDrawn = m_eLayout == LAYOUT_ONE_VIEW || (m_uiWidth > 10 && m_uiHeight > 10);
    if (m_nPickRequest != 0 && bViewsDrawn)
    {
        // The pick may change m_nPickRequest, so the original value is kept. The helper node is
        // set only if the request was 1 and has since dropped to 0.
        const int nRequest = m_nPickRequest;
        switch (m_eLayout)
        {
            case LAYOUT_ONE_VIEW:
                PickOneView();
                break;
            case LAYOUT_FOUR_VIEWS:
                PickFourViews();
                break;
            case LAYOUT_OVER_UNDER:
                PickTwoViewsHorizontal();
                break;
            case LAYOUT_SIDE_BY_SIDE:
                PickTwoViewsVertical();
                break;
        }
        glClearColor(m_cBackgroundColor.x, m_cBackgroundColor.y, m_cBackgroundColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        if (nRequest == 1 && m_nPickRequest == 0 && m_pModel != nullptr)
            m_pModel->SetHelperNode(m_pPickedNode);
        UpdateManipulatorStatus();
        UpdateManipulatorHover();
    }

    glEnable(GL_SCISSOR_TEST);
    switch (m_eLayout)
    {
        case LAYOUT_ONE_VIEW:
            DrawOneView();
            break;
        case LAYOUT_FOUR_VIEWS:
            DrawFourViews();
            break;
        case LAYOUT_OVER_UNDER:
            DrawTwoViewsHorizontal();
            break;
        case LAYOUT_SIDE_BY_SIDE:
            DrawTwoViewsVertical();
            break;
    }
    // Comes after the views and takes the size of the whole window, so it lies on top of whatever
    // they drew.
    m_cManipulator.DrawAnalogOverlay(m_uiWidth, m_uiHeight);

    if (m_bExtentsDirty)
    {
        m_bExtentsDirty = false;
        m_cExtents = ComputeExtents();
        for (auto& pProjection : m_apProjections)
            pProjection->SetExtents(m_cExtents);
    }
    // The target lines last for one frame: DrawSceneForViewing shows them in the active view, and
    // whoever wants them in the next frame has to set the flag again.
    m_bTargetLines = false;
}

// Binds a view rectangle to the camera record and projection of its slot. SetViewport takes its
// aspect ratio from m_nDrawViewport and not from sView, so the caller must set m_nDrawViewport to
// the same slot first, as DrawView does.
CProjection& C3dDisplaySystem::PlaceView(const SViewRect& sView, int nPosition, int nViewCount)
{
    OrlCameraDescription& cRecord = *m_apCameraDescriptions[sView.m_nSlot];
    CProjection& cProjection = *m_apProjections[sView.m_nSlot];
    cRecord.m_nViewIndex = nPosition;
    cRecord.m_nNumViews = nViewCount;
    SetViewport(sView.m_nX, sView.m_nY, sView.m_nWidth, sView.m_nHeight, true);
    // The projection is given the full view size, not the letterboxed box. Negative sizes are
    // clamped before the cast, since -1 would otherwise wrap to 4294967295.
    cProjection.SetProjectionDimensions(static_cast<unsigned int>(std::max(0, sView.m_nWidth)),
                                        static_cast<unsigned int>(std::max(0, sView.m_nHeight)));
    cRecord.m_bShadowPass = false;
    return cProjection;
}

// Draws one view from back to front: letterbox bars, background, scene, grid, overlays. PlaceView
// runs before PrepareToRender, whose common state list turns the scissor test off; the second
// SetViewport turns it on again before the scene is drawn.
void C3dDisplaySystem::DrawView(const SViewRect& sView, int nPosition, int nViewCount, bool bDrawGrid,
                                bool bOverlaysHere)
{
    m_nDrawViewport = sView.m_nSlot;
    CProjection& cProjection = PlaceView(sView, nPosition, nViewCount);
    PrepareToRender();
    cProjection.PrepareToRender(false);
    HandleBackgroundImage(&cProjection);
    // The background may have changed the matrices and the viewport.
    SetViewport(sView.m_nX, sView.m_nY, sView.m_nWidth, sView.m_nHeight, true);
    cProjection.PrepareToRender(false);
    DrawScene();
    if (bDrawGrid && cProjection.GetGrid() != nullptr)
        cProjection.GetGrid()->Draw3D();
    // The unletterboxed viewport covers the bars as well and resets the aspect offsets to 0, so
    // overlay drawing uses the coordinates of the whole view.
    SetViewport(sView.m_nX, sView.m_nY, sView.m_nWidth, sView.m_nHeight, false);
    // Only the single view draws the objects' overlays here. In a split layout they would repeat
    // in each pane, so DrawSplitLayout draws them once over the full window.
    if (bOverlaysHere)
        DrawOverlays();
    cProjection.DrawOverlay(sView.m_nSlot == m_nActiveViewport, m_cLabelColor,
                            m_bOverlayOn && m_nShowLabels != 2);
}

void C3dDisplaySystem::DrawOneView()
{
    const std::vector<SViewRect> vViews = GetLayoutViews();
    if (!vViews.empty())
        DrawView(vViews.front(), 0, 1, true, true);
}

void C3dDisplaySystem::DrawFourViews()
{
    // One grid flag for each view, in the order of GetLayoutViews. The number of flags must equal
    // the number of views, or DrawSplitLayout draws nothing.
    DrawSplitLayout({true, true, true, true}, &C3dDisplaySystem::DrawFourWaySplitter);
}

void C3dDisplaySystem::DrawTwoViewsHorizontal()
{
    // The lower view of the pair shows no 3D grid.
    DrawSplitLayout({true, false}, &C3dDisplaySystem::DrawTwoWaySplitterHorizontal);
}

void C3dDisplaySystem::DrawTwoViewsVertical()
{
    DrawSplitLayout({true, true}, &C3dDisplaySystem::DrawTwoWaySplitterVertical);
}

// --- Scene --------------------------------------------------------------------------------------------------

void C3dDisplaySystem::DrawScene()
{
    // The record carries the state of this view to the objects' draw calls. It is refreshed for
    // each view because the active view and the camera differ between slots.
    OrlCameraDescription& cRecord = *m_apCameraDescriptions[m_nDrawViewport];
    const CProjection& cProjection = *m_apProjections[m_nDrawViewport];
    cRecord.m_bActiveView = m_nDrawViewport == m_nActiveViewport;
    cRecord.m_pCamera = cProjection.GetCamera();
    cRecord.m_bMouseMoving = m_bMouseMoving;
    cRecord.m_bShadowPass = false;
    cRecord.m_bHandDrawing = m_bHandDrawing;
    DrawSceneForViewing(true);
}

// Walks the graph twice, with the ground plane and the owner's ambient light set between the
// walks. Objects learn from the bSecondPass flag which walk they are in, so moving the ground
// plane changes what it is drawn over. The HUD, debug marks and gizmos follow the scene so that
// they end up on top.
void C3dDisplaySystem::DrawSceneForViewing(bool /*bViewing*/)
{
    OrlCameraDescription& cRecord = *m_apCameraDescriptions[m_nDrawViewport];
    CProjection& cProjection = *m_apProjections[m_nDrawViewport];
    ComputeFogConstants(m_fFogStart, m_fFogExponent, cRecord.m_fFarPlane,
                        &g_cShaderConstants[CShaderConstants::c_nFogValues]);
    if (m_bPrintSceneGraph && m_nDrawViewport == m_nActiveViewport && App() != nullptr)
        App()->PrintToConsole("----Scene graph begin----\n");
    // Errors raised before this point are dropped; otherwise ReportGlError would blame them on the
    // first object drawn.
    OrlDiscardGlErrors();

    for (OrlDisplayObject* pObject : m_vObjects)
        DrawSceneGraph(pObject, &cRecord, true, false);
    if (!m_bShadowPass)
        DrawGroundPlane(&cRecord);
    if (m_pOwner != nullptr)
        m_pOwner->SetLightAmbient();
    for (OrlDisplayObject* pObject : m_vObjects)
        DrawSceneGraph(pObject, &cRecord, true, true);
    if (!m_bShadowPass)
    {
        DrawHeightIndicator();
        if (m_nDrawViewport == m_nActiveViewport && m_bTargetLines)
            DrawTargetLines();
    }

    // An object may leave its shader bound, and the fixed-function drawing that follows would then
    // run through that shader.
    glUseProgram(0);
    if (cRecord.m_pCamera != nullptr)
        cRecord.m_pCamera->DrawHud(&cRecord);
    cProjection.PostRender();

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The model's debug marks, then the process-wide ones.
    for (const CDrawHelp* pHelp : {m_pModel != nullptr ? &m_pModel->m_cDrawHelp : nullptr, &g_cDrawHelp})
    {
        if (pHelp == nullptr || pHelp->IsEmpty())
            continue;
        // The attributes are saved for each set of marks, so the depth test, line width and
        // whatever a set changes within these groups return to their earlier values before the
        // next set or the gizmos.
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(2.0f);
        pHelp->Draw();
        glPopAttrib();
    }
    // A beauty render ends here: it keeps the HUD and the debug marks above, but gets no gizmos
    // and no force marks.
    if (App() != nullptr && App()->IsBeautyRender())
        return;
    const bool bActive = m_nDrawViewport == m_nActiveViewport;
    m_cNodeManipulator.Draw(&cRecord, bActive, m_cManipulator.IsManipulating());
    // The node manipulator can suppress the standard gizmo, so the two need not be drawn over each
    // other.
    if (!m_cNodeManipulator.HideStandardGizmos())
        m_cManipulator.Draw(&cRecord, bActive, false);
    if (m_pModel != nullptr && m_pModel->m_bForceDebugEnabled)
        DrawForceDebugMarks(&cRecord);
}

// Draws each mark as an outlined line and point over the scene and queues its label at the
// projected tip. The caller must have checked m_pModel, and the matrices and viewport in pCamera
// must belong to the view being drawn, because gluProject relies on them to place the text.
void C3dDisplaySystem::DrawForceDebugMarks(const OrlCameraDescription* pCamera)
{
    // GL_COLOR_BUFFER_BIT is needed to bring the blend function back and GL_DEPTH_BUFFER_BIT the
    // depth mask; GL_ENABLE_BIT covers only the switches.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_COLOR_BUFFER_BIT);
    glUseProgram(0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    for (const CTreeModel::SDebugMark& sMark : m_pModel->m_vDebugMarks)
    {
        glDisable(GL_TEXTURE_2D);
        const OrlVec3& vecFrom = sMark.m_vecPosition;
        const OrlVec3 vecTo = sMark.m_vecPosition + sMark.m_vecVector;
        const OrlVec4& vecColor = sMark.m_vecColor;
        DrawOutlined(GL_LINES, [](float f) { glLineWidth(f); }, sMark.m_fLineWidth, vecColor,
                     {vecFrom, vecTo});
        DrawOutlined(GL_POINTS, [](float f) { glPointSize(f); }, sMark.m_fPointSize, vecColor, {vecFrom});
        // Only the label is skipped: by now the line and the point are drawn.
        if (sMark.m_strLabel.empty() || m_pOwner == nullptr)
            continue;
        double adFrom[3] = {0.0, 0.0, 0.0};
        double adTo[3] = {0.0, 0.0, 0.0};
        const bool bFrom =
            gluProject(vecFrom.x, vecFrom.y, vecFrom.z, pCamera->m_adModelView, pCamera->m_adProjection,
                       pCamera->m_aiViewport, &adFrom[0], &adFrom[1], &adFrom[2]) == GL_TRUE;
        const bool bTo =
            gluProject(vecTo.x, vecTo.y, vecTo.z, pCamera->m_adModelView, pCamera->m_adProjection,
                       pCamera->m_aiViewport, &adTo[0], &adTo[1], &adTo[2]) == GL_TRUE;
        // A failed projection or a tip that is not finite has no usable window position, so the
        // label is left out.
        if (!bFrom || !bTo || !std::isfinite(adTo[0]) || !std::isfinite(adTo[1]))
            continue;
        // The alignment follows the direction on screen. A vector from x = 300 to x = 320 takes
        // TEXT_ALIGN_MIDDLE_LEFT; one that points left, or exactly up or down, takes
        // TEXT_ALIGN_MIDDLE_RIGHT.
        m_pOwner->AddDelayedText(static_cast<float>(adTo[0]), static_cast<float>(adTo[1]), 18.0f,
                                 adTo[0] > adFrom[0] ? TEXT_ALIGN_MIDDLE_LEFT : TEXT_ALIGN_MIDDLE_RIGHT,
                                 sMark.m_vecSecondColor, sMark.m_strLabel);
    }
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

// Draws an object and then, recursively, its children. Each object multiplies its own composite
// matrix onto the modelview matrix, which must hold the view transform on entry. The composite
// already contains the parents, so the matrix is popped before the children are visited; nesting
// them would apply the parent transform twice. ComputeTransforms must have run before.
void C3dDisplaySystem::DrawSceneGraph(OrlDisplayObject* pObject, const OrlCameraDescription* pCamera,
                                      bool bViewing, bool bSecondPass)
{
    if (pObject == nullptr)
        return;
    const bool bLight = IsLight(pObject);
    const bool bFan = IsFan(pObject);
    const bool bAxis = IsAxis(pObject);
    // Outside a viewing pass a light, fan or axis is dropped with its whole subtree and gets no
    // PostDraw3D either. A display switch that is off, tested further down, skips only the object
    // itself and still lets its children draw.
    if (!bViewing && (bLight || bFan || bAxis))
        return;
    const bool bHidden = pObject->IsHidden();
    if (!bHidden)
    {
        const OrlMatrix4 matWorld = pObject->GetCompositeTransform();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(matWorld.Data());
        if ((!bLight || m_bShowLight) && (!bFan || ShouldDrawFan()) && (!bAxis || m_bShowAxis))
        {
            pObject->ApplyRenderStateProperties();
            pObject->Draw3D(10000000, false, pCamera, bSecondPass);
            if (m_bCheckGlErrors)
                ReportGlError(*pObject);
            if (!m_bShadowPass && pObject->IsSelected())
            {
                // The matrix is loaded afresh from the record instead of trusting what Draw3D left
                // on the stack, so m_matView has to be current. The pop below discards it.
                const OrlMatrix4 matSelected = pCamera->m_matView * matWorld;
                glLoadMatrixf(matSelected.Data());
                pObject->Draw3DSelected(10000000, false, pCamera);
            }
        }
        glPopMatrix();
    }
    const bool bModel = m_pModel != nullptr && pObject == static_cast<OrlDisplayObject*>(m_pModel);
    // The traversal stops at the model, so its children appear only through the model's own
    // Draw3D. Hiding another object hides its children only if AreChildrenHiddenWithParent says
    // so.
    if (!bModel && (!bHidden || !pObject->AreChildrenHiddenWithParent()))
    {
        for (OrlDisplayObject* pChild : pObject->GetChildren())
            DrawSceneGraph(pChild, pCamera, bViewing, bSecondPass);
    }
    // Runs after the children and for hidden objects too. A normal view walks the graph twice, so
    // an object can get this call twice per view.
    if (!m_bShadowPass)
        pObject->PostDraw3D();
}

// Passes on the record of whichever slot was drawn last. After a split layout that is the last
// view's record, although the viewport then spans the window.
void C3dDisplaySystem::DrawOverlays()
{
    const OrlCameraDescription* pRecord = m_apCameraDescriptions[m_nDrawViewport].get();
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject != nullptr)
            pObject->DrawOverlay(pRecord);
    }
}

// Stores the parent matrix times the local one, so a point goes through the local transform first.
// An object that overrides the traversal still gets its own composite and is counted if selected,
// but its descendants are neither updated nor counted here.
void C3dDisplaySystem::ComputeTransforms(OrlDisplayObject* pObject, const OrlMatrix4& matParent)
{
    if (pObject == nullptr)
        return;
    if (pObject->IsSelected())
        ++m_nSelectedCount;
    OrlMatrix4 matLocal;
    pObject->GetTransform(matLocal);
    const OrlMatrix4 matComposite = matParent * matLocal;
    pObject->SetCompositeTransform(matComposite);
    if (pObject->IsOverridingScenegraphTraversal())
        return;
    for (OrlDisplayObject* pChild : pObject->GetChildren())
        ComputeTransforms(pChild, matComposite);
}

// With no application the fan is shown. In the wind mode a missing model counts as no wind, and
// any mode other than the two tested hides the fan.
bool C3dDisplaySystem::ShouldDrawFan() const
{
    OrlSysApp* pApp = App();
    const OrlSysApp::EFanVisibility eMode =
        pApp != nullptr ? pApp->GetFanVisibility() : OrlSysApp::FAN_ALWAYS;
    if (eMode == OrlSysApp::FAN_ALWAYS)
        return true;
    if (eMode == OrlSysApp::FAN_WHEN_WIND_ON)
        return m_pModel != nullptr && m_pModel->IsWindEnabled();
    return false;
}

// The two-walk order of DrawSceneForViewing without HUD, marks or gizmos. Passing false for
// bViewing leaves out lights, fans and axes. It computes no transforms itself, so the composites
// must be up to date.
void C3dDisplaySystem::BasicDraw(const OrlCameraDescription* pCamera)
{
    for (OrlDisplayObject* pObject : m_vObjects)
        DrawSceneGraph(pObject, pCamera, false, false);
    if (!m_bShadowPass)
        DrawGroundPlane(pCamera);
    if (m_pOwner != nullptr)
        m_pOwner->SetLightAmbient();
    for (OrlDisplayObject* pObject : m_vObjects)
        DrawSceneGraph(pObject, pCamera, false, true);
}

void C3dDisplaySystem::ComputeAllTransforms()
{
    m_nSelectedCount = 0;
    for (OrlDisplayObject* pObject : m_vObjects)
        ComputeTransforms(pObject, OrlMatrix4());
}

// Draws the scene into a uiSize square with a single walk. The m_bShadowPass flag makes
// DrawSceneGraph skip selection drawing and PostDraw3D. Everything borrowed is put back at the
// end, so an early return added in between would leave the view with the square's size and the
// flag set.
void C3dDisplaySystem::DrawForShadow(unsigned int uiSize)
{
    m_bShadowPass = true;
    ComputeAllTransforms();
    // The pass borrows the upper right view's record and projection; the view gets both back as they
    // were, so that what reads them between paints (the transform gizmo's size and place, picking) sees
    // the view and not the shadow map's square.
    const int nDrawViewport = m_nDrawViewport;
    m_nDrawViewport = PT_UPPER_RIGHT;
    OrlCameraDescription& cRecord = *m_apCameraDescriptions[PT_UPPER_RIGHT];
    CProjection& cProjection = *m_apProjections[PT_UPPER_RIGHT];
    // A full copy and not a reference, since the lines below and the drawing may change the
    // record. Copying it back also restores the view's own m_bShadowPass.
    const OrlCameraDescription cViewRecord = cRecord;
    const unsigned int uiViewWidth = cProjection.GetWidth();
    const unsigned int uiViewHeight = cProjection.GetHeight();
    cRecord.m_nViewIndex = 0;
    cRecord.m_nNumViews = 1;
    cRecord.m_bShadowPass = true;
    // The cap keeps the conversion to int positive: a request of 4294967295 becomes 1073741824
    // instead of a negative size.
    const int nSize = static_cast<int>(std::min(uiSize, 1u << 30));
    SetViewport(0, 0, nSize, nSize, false);
    cProjection.SetProjectionDimensions(uiSize, uiSize);
    cProjection.PrepareToRender(false);
    for (OrlDisplayObject* pObject : m_vObjects)
        DrawSceneGraph(pObject, &cRecord, false, false);
    cProjection.SetProjectionDimensions(uiViewWidth, uiViewHeight);
    cRecord = cViewRecord;
    m_nDrawViewport = nDrawViewport;
    m_bShadowPass = false;
}

// --- Render states ------------------------------------------------------------------------------------------

void C3dDisplaySystem::PrepareToRender()
{
    // The counters start over for each view. Otherwise the numbering of lights and clipping planes
    // would carry on from the previous view.
    OrlLightObject::ResetIndexCounter();
    OrlClippingPlaneObject::ResetIndexCounter();
    // The value 1 leaves the GL states below untouched, and 2 additionally replays the all-state
    // list. The stencil marking at the end applies whatever the value.
    if (m_nRenderStateInit != 1)
    {
        auto enable = [](GLenum eCap, bool bOn)
        {
            if (bOn)
                glEnable(eCap);
            else
                glDisable(eCap);
        };
        enable(GL_LIGHTING, m_bLighting);
        glPolygonMode(GL_FRONT_AND_BACK, m_bWireframe ? GL_LINE : GL_FILL);
        enable(GL_BLEND, m_bBlending);
        enable(GL_CULL_FACE, m_bBackfaceCulling);
        enable(GL_LINE_SMOOTH, m_bLineSmooth);
        glLineWidth(std::max(1.0f, m_fLineWidth));
        enable(GL_POINT_SMOOTH, m_bPointSmooth);
        glPointSize(std::max(1.0f, m_fPointSize));
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m_bTwoSidedLighting ? GL_TRUE : GL_FALSE);
        enable(GL_ALPHA_TEST, m_bAlphaTest);
        glAlphaFunc(GL_GREATER, 0.1f);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Floats(m_cGlobalAmbient).m_af);
        if (!m_bShadowPass)
        {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            // GL transforms a light position by the current modelview matrix. With the identity
            // loaded the headlight stays fixed to the eye, and w = 0 makes it a directional light
            // shining along the view. The cutoff of 180 means no spot cone.
            glLoadIdentity();
            if (m_bHeadlight)
            {
                const GLfloat afPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};
                const GLfloat afDirection[3] = {0.0f, 0.0f, -1.0f};
                glEnable(GL_LIGHT0);
                glLightfv(GL_LIGHT0, GL_AMBIENT, Floats(m_cHeadlight.m_cAmbient).m_af);
                glLightfv(GL_LIGHT0, GL_DIFFUSE, Floats(m_cHeadlight.m_cDiffuse).m_af);
                glLightfv(GL_LIGHT0, GL_SPECULAR, Floats(m_cHeadlight.m_cSpecular).m_af);
                glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
                glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
                glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
                glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
                glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
                glLightfv(GL_LIGHT0, GL_POSITION, afPosition);
                glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, afDirection);
            }
            glPopMatrix();
        }
        if (m_uiCommonStateList == 0)
            BuildCommonRenderStateDisplayList();
        glCallList(m_uiCommonStateList);
        // The common list has just switched off all eight lights, so the headlight must be enabled
        // again after it; its parameters set above are still in place.
        if (m_bHeadlight && !m_bShadowPass)
            glEnable(GL_LIGHT0);
        if (m_bSeparateSpecular)
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        enable(GL_TEXTURE_2D, m_bTextureMapping);
        if (m_nRenderStateInit == 2)
        {
            BuildAllRenderStateDispalyList();
            glCallList(m_uiAllStateList);
        }
    }
    if (m_bStencilMark)
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 1);
        // Writes 1 wherever a fragment lands, even if it fails the depth test. This must follow
        // the common list, which turns the stencil test off.
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }
}

void C3dDisplaySystem::BuildCommonRenderStateDisplayList()
{
    // GL returns 0 if no list can be made. The member then stays 0, and the next PrepareToRender
    // tries again.
    m_uiCommonStateList = glGenLists(1);
    if (m_uiCommonStateList == 0)
        return;
    // GL_COMPILE only records the commands; they take effect when PrepareToRender calls the list.
    // The values are fixed at this moment, so a state that depends on a member belongs in
    // PrepareToRender and not in here.
    glNewList(m_uiCommonStateList, GL_COMPILE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDepthMask(GL_TRUE);
    for (int nLight = 0; nLight < 8; ++nLight)
        glDisable(static_cast<GLenum>(GL_LIGHT0 + nLight));
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_COLOR_MATERIAL);
    const GLfloat afFogColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glDisable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, afFogColor);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    for (int nPlane = 0; nPlane < 6; ++nPlane)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + nPlane));
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEndList();
}

void C3dDisplaySystem::BuildAllRenderStateDispalyList()
{
    if (m_uiCommonStateList == 0)
        BuildCommonRenderStateDisplayList();
    // Both members then name the same GL list, so deleting it through one invalidates the other.
    m_uiAllStateList = m_uiCommonStateList;
}

// --- Viewports, letterboxing and splitters -----------------------------------------------------------------

void C3dDisplaySystem::SetViewport(int nX, int nY, int nWidth, int nHeight, bool bLetterbox) const
{
    const int nSlot = m_nDrawViewport >= 0 && m_nDrawViewport < PT_COUNT ? m_nDrawViewport : PT_UPPER_RIGHT;
    const float fAspect = m_apProjections[nSlot]->GetAspectRatio();
    // Written as !(fAspect > 0) so that NaN also lands here. The plain path zeroes the shared
    // aspect offsets, so those of an earlier letterboxed view do not linger.
    if (!bLetterbox || !(fAspect > 0.0f) || !std::isfinite(fAspect) || nWidth <= 0 || nHeight <= 0)
    {
        CProjection::SetAspectRatioAjustment(0, 0);
        OrlDisplaySystem::SetViewport(nX, nY, nWidth, nHeight);
        glEnable(GL_SCISSOR_TEST);
        return;
    }
    OrlDisplaySystem::SetViewport(nX, nY, nWidth, nHeight);
    // The whole view is painted in the background colour at 85 percent first, then the inner box
    // in the full colour; what remains visible of the first are the bars. A component of 0.6 gives
    // bars of 0.51.
    glColor4f(0.85f * m_cBackgroundColor.x, 0.85f * m_cBackgroundColor.y, 0.85f * m_cBackgroundColor.z, 1.0f);
    DrawSolidRectangle();
    int aiInner[4] = {nX, nY, nWidth, nHeight};
    int nOffsetX = 0;
    int nOffsetY = 0;
    ComputeLetterbox(fAspect, nX, nY, nWidth, nHeight, aiInner, nOffsetX, nOffsetY);
    CProjection::SetAspectRatioAjustment(nOffsetX, nOffsetY);
    OrlDisplaySystem::SetViewport(aiInner[0], aiInner[1], aiInner[2], aiInner[3]);
    glColor4f(m_cBackgroundColor.x, m_cBackgroundColor.y, m_cBackgroundColor.z, 1.0f);
    DrawSolidRectangle();
    // A viewport alone does not confine wide lines, large points or glClear, so the scissor test
    // is switched on as well.
    glEnable(GL_SCISSOR_TEST);
}

// One unit is one pixel, with the origin at the lower left of the window. The matrices are
// replaced without being saved and the depth test stays off, so the next view has to set up its
// own.
void C3dDisplaySystem::FullScreenOrtho() const
{
    glDisable(GL_DEPTH_TEST);
    CProjection::SetAspectRatioAjustment(0, 0);
    OrlDisplaySystem::SetViewport(0, 0, static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<double>(m_uiWidth), 0.0, static_cast<double>(m_uiHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Fills the current viewport with the current colour; the caller sets both. The projection and
// modelview matrices and the enable switches are restored, but the depth mask always ends as
// GL_TRUE because GL_ENABLE_BIT does not save it. The matrix mode ends as GL_MODELVIEW.
void C3dDisplaySystem::DrawSolidRectangle() const
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, 1.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    glDepthMask(GL_TRUE);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

namespace
{
// The common set-up of the splitter drawings; the caller pops the attributes.
void BeginSplitter()
{
    // The clip planes are switched off before the push, so they stay off after the caller's pop;
    // they would otherwise cut into the splitter and the overlays.
    for (int nPlane = 0; nPlane < 6; ++nPlane)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + nPlane));
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
}

void Band(float fX0, float fY0, float fX1, float fY1)
{
    glBegin(GL_QUADS);
    glVertex2f(fX0, fY0);
    glVertex2f(fX1, fY0);
    glVertex2f(fX1, fY1);
    glVertex2f(fX0, fY1);
    glEnd();
}

void Line(std::initializer_list<OrlIVec2> lPoints)
{
    glBegin(GL_LINE_STRIP);
    // Half a pixel moves each point to the pixel centre, so column 10 is drawn at 10.5. On the
    // whole number a one pixel line would sit on the border of two pixels and could fall to either
    // side.
    for (const OrlIVec2& vecPoint : lPoints)
        glVertex2f(static_cast<float>(vecPoint.x) + 0.5f, static_cast<float>(vecPoint.y) + 0.5f);
    glEnd();
}
} // namespace

void C3dDisplaySystem::DrawSplitLayout(std::initializer_list<bool> ilGrids,
                                       void (C3dDisplaySystem::*pfnSplitter)(const OrlIVec2&, const OrlIVec2&)
                                           const)
{
    const std::vector<SViewRect> vViews = GetLayoutViews();
    const int nViews = static_cast<int>(ilGrids.size());
    // A layout that yields another number of views draws neither views nor splitter, which also
    // keeps the index below in range.
    if (static_cast<int>(vViews.size()) != nViews)
        return;
    int n = 0;
    for (const bool bDrawGrid : ilGrids)
    {
        DrawView(vViews[n], n, nViews, bDrawGrid, false);
        ++n;
    }
    const SSplitter sSplitter = GetSplitter();
    // The views leave their own viewport and matrices behind, so window coordinates must be set
    // before the splitter, whose points are window pixels. The overlays then share this set-up.
    FullScreenOrtho();
    (this->*pfnSplitter)(sSplitter.m_vecAfter, sSplitter.m_vecBefore);
    DrawOverlays();
}

// Fills a cross between the four panes and edges it. vecBefore is the left and lower edge of the
// bars, vecAfter the right and upper one.
void C3dDisplaySystem::DrawFourWaySplitter(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const
{
    const int nW = static_cast<int>(m_uiWidth);
    const int nH = static_cast<int>(m_uiHeight);
    BeginSplitter();
    glColor3f(m_cInterfaceColor.x, m_cInterfaceColor.y, m_cInterfaceColor.z);
    Band(0.0f, static_cast<float>(vecBefore.y), static_cast<float>(nW), static_cast<float>(vecAfter.y));
    Band(static_cast<float>(vecBefore.x), 0.0f, static_cast<float>(vecAfter.x), static_cast<float>(nH));
    // White runs along the upper and left edges, black along the lower and right, which makes the
    // bars look raised. In a 100 x 100 window with before 48 and after 52, the first white line
    // goes (0,52), (48,52), (48,100), around the upper left pane. The lines break at the crossing
    // so that none runs through its middle.
    glColor3f(1.0f, 1.0f, 1.0f);
    Line({OrlIVec2(0, vecAfter.y), OrlIVec2(vecBefore.x, vecAfter.y), OrlIVec2(vecBefore.x, nH)});
    Line({OrlIVec2(vecAfter.x, vecAfter.y), OrlIVec2(nW, vecAfter.y)});
    Line({OrlIVec2(vecBefore.x, vecBefore.y), OrlIVec2(vecBefore.x, 0)});
    glColor3f(0.0f, 0.0f, 0.0f);
    Line({OrlIVec2(vecAfter.x, 0), OrlIVec2(vecAfter.x, vecBefore.y), OrlIVec2(nW, vecBefore.y)});
    Line({OrlIVec2(0, vecBefore.y), OrlIVec2(vecBefore.x, vecBefore.y)});
    Line({OrlIVec2(vecAfter.x, vecAfter.y), OrlIVec2(vecAfter.x, nH)});
    glPopAttrib();
}

// Only the y values matter here: the bar spans the full width from vecBefore.y up to vecAfter.y.
void C3dDisplaySystem::DrawTwoWaySplitterHorizontal(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const
{
    const int nW = static_cast<int>(m_uiWidth);
    BeginSplitter();
    glColor3f(m_cInterfaceColor.x, m_cInterfaceColor.y, m_cInterfaceColor.z);
    Band(0.0f, static_cast<float>(vecBefore.y), static_cast<float>(nW), static_cast<float>(vecAfter.y));
    glColor3f(1.0f, 1.0f, 1.0f);
    Line({OrlIVec2(0, vecAfter.y), OrlIVec2(nW, vecAfter.y)});
    glColor3f(0.0f, 0.0f, 0.0f);
    Line({OrlIVec2(0, vecBefore.y), OrlIVec2(nW, vecBefore.y)});
    glPopAttrib();
}

// Here only the x values count, with white on the left edge and black on the right as in the
// four-way cross.
void C3dDisplaySystem::DrawTwoWaySplitterVertical(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const
{
    const int nH = static_cast<int>(m_uiHeight);
    BeginSplitter();
    glColor3f(m_cInterfaceColor.x, m_cInterfaceColor.y, m_cInterfaceColor.z);
    Band(static_cast<float>(vecBefore.x), 0.0f, static_cast<float>(vecAfter.x), static_cast<float>(nH));
    glColor3f(1.0f, 1.0f, 1.0f);
    Line({OrlIVec2(vecBefore.x, 0), OrlIVec2(vecBefore.x, nH)});
    glColor3f(0.0f, 0.0f, 0.0f);
    Line({OrlIVec2(vecAfter.x, 0), OrlIVec2(vecAfter.x, nH)});
    glPopAttrib();
}
