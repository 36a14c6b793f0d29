// The model's draw pass: getting a frame ready, the main pass of the generators' render buffers pass by
// pass, and the overlay pass with the translucent volumes, the stencil outlines of the selection and of
// the hovered object and the helper node's points; the alpha states, vertex-buffer creation and the
// extents box.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/CStageDrawServices.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeBuffer.h"
#include "scene/CForceObject.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Passes a draw may run at most.
constexpr int c_nMaxPasses = 10;
// Float positions in the constant block that the passes write.
constexpr int c_nSelectionSwitch = 386;
constexpr int c_nSelectionOutline = 441;

const OrlVec4 c_vecWhite(1.0f, 1.0f, 1.0f, 1.0f);
const OrlVec4 c_vecPolygonLines(0.0f, 0.0f, 0.0f, 1.0f);
const OrlVec4 c_vecSelection(1.0f, 1.0f, 0.0f, 1.0f);
// Half-transparent black; the half alpha shows because DrawSelectedTreeBuffers turns blending on
// before it draws with this colour.
const OrlVec4 c_vecSelectionWireframe(0.0f, 0.0f, 0.0f, 0.5f);

// The application pointer can be null. Callers test it and then carry on as if no mouse button
// were down and no compute were being driven by the user.
OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

// Null when no context is current on this thread, which turns BlendEquation and
// BlendOverAddingAlpha into no-ops.
QOpenGLFunctions* Functions()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    return pContext != nullptr ? pContext->functions() : nullptr;
}

// OpenGL 1.3 and later: multisampling and alpha-to-coverage.
bool HasMultisampling()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
    {
        return false;
    }
    // Version 1.2 fails and 1.3 passes on its minor number, while 2.0 passes on the major number
    // alone, so its minor 0 is not compared.
    const QPair<int, int> cVersion = pContext->format().version();
    return cVersion.first > 1 || (cVersion.first == 1 && cVersion.second >= 3);
}

// Leaves the state alone on a context below 1.3, where this capability is unknown and switching it
// would raise a GL error.
void EnableAlphaToCoverage(bool bOn)
{
    if (!HasMultisampling())
    {
        return;
    }
    if (bOn)
    {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
    else
    {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
}

void BlendEquation(GLenum eEquation)
{
    if (QOpenGLFunctions* pF = Functions())
    {
        pF->glBlendEquation(eEquation);
    }
}

// Source alpha over one minus source alpha for colour, alpha added.
void BlendOverAddingAlpha()
{
    if (QOpenGLFunctions* pF = Functions())
    {
        // With source alpha 0.5 over destination alpha 0.25, colour becomes half source plus half
        // destination, while alpha becomes 0.5 + 0.25 = 0.75.
        pF->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    }
}

void UnbindProgram()
{
    StageDrawServices().UnbindShader();
}

// A current context that runs shader programs.
bool HasProgramInterface()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    return pContext != nullptr && pContext->functions()->hasOpenGLFeature(QOpenGLFunctions::Shaders);
}

// Every attribute group that the outlines change.
constexpr GLbitfield c_uiOutlineAttributes =
    GL_ENABLE_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT;

// Whether the main pass timed a frame before, for every model: the first pass of each model only
// starts its timer.
bool s_bFrameTimerRunning = false;
} // namespace

// --- Getting a frame ready -------------------------------------------------------------------------------

void CTreeModel::PrepareToDraw(const OrlCameraDescription* pCamera)
{
    // The steps of this method depend on their order: pending roughness and force changes go in
    // before the compute, and the compute before the vertex buffers, so that the buffers are
    // filled from finished geometry.
    OrlSysApp* pApp = App();
    // A collision pass that ended on its thread is applied here, on the drawing thread.
    CollectCollisionResult();
    if (m_bQuantizing)
    {
        m_cAssets.CompleteDistanceScales();
        bool bChanged = false;
        ComputeGeneralNewQuantized(bChanged);
        // Asks for another frame, so that drawing itself keeps the quantized compute going for as
        // long as m_bQuantizing stays set.
        ViewNotices().RedrawActiveView();
    }
    const bool bButtonDown = pApp != nullptr && (pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
                                                 pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE));
    if (bButtonDown)
    {
        // During a drag a new frame is requested only if m_bAdvance was set again, since
        // DrawMainPass clears it at the end of a full pass.
        if (m_bAdvance)
        {
            ViewNotices().RedrawActiveView();
        }
    }
    else
    {
        // Roughness changes wait here until both buttons are up. The flag is cleared before the
        // call, so a request raised during the call would be kept for the next frame.
        if (m_bRoughnessPending)
        {
            m_bRoughnessPending = false;
            RoughnessAssetsChanged(true, true, true);
        }
        m_bAdvance = false;
    }

    // Tested afresh, not as an else of the first block: if quantizing ends in the call above, this
    // same frame goes on to the forces and the compute.
    if (!m_bQuantizing)
    {
        if (m_bNeedsForceUpdate)
        {
            m_bNeedsForceUpdate = false;
            UpdateForcesOnGenerators();
        }
        if (!m_setChangedForces.empty() || !m_setDeferredChangedForces.empty())
        {
            UpdateChangedForces();
        }
        // A degraded compute owes the compute that brings back full detail.
        const bool bDetailPending = m_bDegradedCompute;
        const bool bComputePending = IsComputeNeeded() || bDetailPending;
        if (bComputePending)
        {
            // Raised before the buffers are made, because CreateVertexBuffers reads this flag when
            // it decides how many levels to fill and whether the collision pass may start.
            m_bLodsDirty = true;
        }
        SetLodValues(pCamera);
        if (bComputePending)
        {
            // A model that has not computed yet starts in the manual style at value 0; later
            // computes leave the style as it is.
            if (!HasComputedOnce())
            {
                m_eLodStyle = LOD_STYLE_MANUAL;
                m_fLodValue = 0.0f;
            }
            // Once the user lets go, the cages are built again with everything else at full detail.
            if (bDetailPending && (pApp == nullptr || !pApp->IsUserCausingComputes()))
            {
                ResetCages(nullptr);
            }
            const bool bFinished = Compute() && !m_bQuantizing;
            // A compute that did not finish, or that went over to quantizing, ends the preparation
            // here. Neither vertex buffers nor textures are touched in this frame, and the
            // finished flags below stay as they were.
            if (!bFinished)
            {
                return;
            }
            if (m_bLightmap)
            {
                AutoCompute(false);
                if (!m_bVisibilityRender)
                {
                    GenerateUnwrappedUVs(false);
                }
            }
            // In lightmap mode this flag makes the next frame without a pending compute unwrap the
            // UVs once more; the branch below then clears it, so the extra unwrap happens once per
            // compute.
            m_bComputeFinishedForDraw = true;
            m_bComputeFinishedForView = true;
        }
        else if (m_bLightmap && m_bComputeFinishedForDraw && !m_bVisibilityRender)
        {
            m_bComputeFinishedForDraw = false;
            GenerateUnwrappedUVs(false);
        }
        // A picking camera leaves the kill candidates for a later frame; a missing camera counts
        // as an ordinary view.
        if (pCamera == nullptr || !pCamera->m_bPicking)
        {
            ProcessControlPointKillCandidates();
        }
        ProcessControlPointSelectionRequests();
        SetupDegradation();
        // A request that finds no context to clear in waits for a frame that has one.
        if (m_bClearDisplayLists && HasProgramInterface())
        {
            // This also raises m_bRebuildVertexBuffers, so the emptied buffers are filled again
            // further down in the same call.
            ClearDisplayListsNow();
            m_bClearDisplayLists = false;
        }
        if (!m_bVisibilityRender && CTreeBuffer::HasCurrentContext())
        {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
    // Stands outside the quantizing test above. While quantizing, CreateVertexBuffers returns
    // before it clears this flag, so the refill stays owed until a later frame.
    if (m_bRebuildVertexBuffers)
    {
        CreateVertexBuffers(0, false);
        // Refilled buffers carry the skins' own occlusion: the lookup there is goes back in (not while
        // the lookup itself is rendered, whose pass keeps the drawing context current).
        if (!m_bVisibilityRender)
            ComputeAmbientOcclusion();
    }
    if (m_bRebuildNodePercentBuffers)
    {
        RebuildNodePercentBuffers();
    }
    if (!m_bLightmap)
    {
        MakeLodsIfNecessary(false);
    }
    m_cAssets.StreamInTextures();
}

// --- The passes --------------------------------------------------------------------------------------------

void CTreeModel::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                        bool bOverlay)
{
    // The main pass and the hover outline read pCamera without testing it, so a null camera has to
    // stop here.
    if (pCamera == nullptr || !CTreeBuffer::HasCurrentContext())
    {
        return;
    }
    if (bOverlay)
    {
        DrawOverlayPass(pCamera);
    }
    else
    {
        DrawMainPass(pCamera);
    }
}

void CTreeModel::DrawMainPass(const OrlCameraDescription* pCamera)
{
    if (!m_bShadowPass)
    {
        // The timer is stopped and restarted at the same point, so m_fFrameTime is the time from
        // one main pass of this model to its next, with everything that ran in between. Shadow
        // passes are left out because they would cut that interval short.
        if (s_bFrameTimerRunning && m_bFrameTimerStarted)
        {
            m_cFrameTimer.Stop();
            m_fFrameTime = m_cFrameTimer.GetMilliSec();
        }
        m_cFrameTimer.Start();
        m_bFrameTimerStarted = true;
        s_bFrameTimerRunning = true;
    }
    // A one-time request to show the selection again, which undoes what StopHighlighting switched
    // off.
    if (m_bShowSelectionRequest)
    {
        m_bShowSelectionRequest = false;
        m_bHighlighting = true;
    }
    if (m_bStatsStale)
    {
        UpdateStats();
    }
    SetupFacingData(pCamera);
    // For a picking camera this pass prepares the facing data and shader variables and draws
    // nothing. It returns before the attribute push, so no pop is owed. Multisampling goes off
    // here, which keeps edge pixels from being blended.
    if (pCamera->m_bPicking && !m_bShadowPass)
    {
        SetupGlobalShaderVariables(pCamera);
        if (HasMultisampling())
        {
            glDisable(GL_MULTISAMPLE);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        }
        return;
    }

    // The matching pop restores enable flags, line and point state. The depth function and the
    // blend equation lie outside these groups, which is why they are set back by hand after it.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    UnbindProgram();
    glDisable(GL_CULL_FACE);
    SetAlphaStates();

    const CModelViewNotices::SActiveView sView = ViewNotices().ActiveView();
    m_bIsolate = sView.m_bTreeWindow && sView.m_bIsolate;
    // An isolate opacity of 0 gives 0.35, 0.5 gives 0.175 and 1 gives 0. Without isolation the
    // value is 1.
    m_fIsolateOpacity = m_bIsolate ? 0.35f - 0.35f * sView.m_fIsolateOpacity : 1.0f;

    SetupGlobalShaderVariables(pCamera);
    DrawTreeBuffers(pCamera);
    DrawMessages(pCamera);
    glPopAttrib();
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    UnbindProgram();

    {
        const CDrawHelp::CKeptLineState cKept;
        m_cDrawHelp.DrawSegments(2.0f, true);
    }

    if (IsWindEnabled())
    {
        UnbindProgram();
    }
    // SetAlphaStates can leave the equation at reverse subtract. The attribute pop does not undo
    // that, and later blended drawing would subtract where it should add.
    BlendEquation(GL_FUNC_ADD);
    glEnable(GL_DEPTH_TEST);
    m_bAdvance = false;
}

// The order puts the translucent volumes down first and the outlines after them, with the hovered
// object last. Each step tests for a shadow pass itself.
void CTreeModel::DrawOverlayPass(const OrlCameraDescription* pCamera)
{
    DrawTreeBuffersTranslucent(pCamera);
    DrawSelectedTreeBuffers(pCamera);
    DrawHoverGeometry(pCamera);
}

int CTreeModel::DrawLevelLimit() const
{
    // Without degradation the limit is INT_MAX, so the callers' level test lets any generator
    // through.
    return m_sDegradation.m_bActive ? m_sDegradation.m_nLevelLimit : INT_MAX;
}

// Repeats the active generators until a pass in which none of them asks for more, or until the cap
// of ten. The count returned includes that last pass: if generators ask for more in pass 0 and
// none does in pass 1, the result is 2. With no active generators it is 1.
int CTreeModel::DrawPasses(int eDrawType, int nLod)
{
    const int nLimit = DrawLevelLimit();
    int nPasses = 0;
    bool bMore = true;
    for (int nPass = 0; nPass < c_nMaxPasses && bMore; ++nPass)
    {
        // One counter runs through all generators of a pass and starts again at 0 for the next
        // pass.
        unsigned int uiCounter = 0;
        bMore = false;
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            if (pGenerator->GetLevel() <= nLimit &&
                pGenerator->Draw(static_cast<EDrawType>(eDrawType), nLod, nPass, uiCounter, false))
            {
                bMore = true;
            }
        }
        ++nPasses;
    }
    return nPasses;
}

void CTreeModel::DrawTreeBuffers(const OrlCameraDescription* /*pCamera*/)
{
    const int nLod = m_bForceLod0 ? 0 : m_nDrawLod;
    glLineWidth(1.5f);
    // Holds the passes of this first draw alone; the count from the polygon lines below is
    // dropped.
    m_nLastPassCount = DrawPasses(m_bShadowPass ? DRAW_DEPTH : DRAW_SHADED, nLod);
    if (m_bScribed && !m_bShadowPass && !m_bVisibilityRender)
    {
        // The polygon lines go over the shaded surfaces as solid black, so neither blending nor
        // the alpha test may thin them out.
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        SetSolidColor(c_vecPolygonLines);
        glLineWidth(1.5f);
        DrawPasses(DRAW_WIREFRAME, nLod);
    }
    if (!m_bShadowPass && (App() == nullptr || !App()->IsBeautyRender()))
    {
        UnbindProgram();
        // The blend function is not in the groups that DrawMainPass pushes, so this setting
        // outlasts its pop and is what later blended drawing finds.
        BlendOverAddingAlpha();
    }
}

void CTreeModel::DrawTreeBuffersTranslucent(const OrlCameraDescription* pCamera)
{
    if (m_bShadowPass)
    {
        return;
    }
    const int nLod = m_bForceLod0 ? 0 : m_nDrawLod;
    const int nLimit = DrawLevelLimit();
    unsigned int uiCounter = 0;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        CNode* pTemplate = pGenerator->GetTemplateNode();
        // Zone volumes alone are drawn here, in a single pass 0 and with the last argument true,
        // where the main passes give false.
        if (pGenerator->GetLevel() <= nLimit && pTemplate != nullptr && pTemplate->IsZoneNode())
        {
            pGenerator->Draw(DRAW_SHADED, nLod, 0, uiCounter, true);
        }
    }
    UnbindProgram();
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    BlendOverAddingAlpha();
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    SetupGlobalShaderVariables(pCamera);
    if (m_pStartNode != nullptr)
    {
        const bool bDriving = App() != nullptr && App()->IsUserCausingComputes();
        // The hint flags reach the node tree while the user is driving computes; at other times 0
        // is passed in their place.
        const EHintFlags eHints = static_cast<EHintFlags>(bDriving ? m_nHintFlags : 0);
        m_pStartNode->DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
    // A selected force mesh's normal lines.
    for (CForceObject* pForce : m_vForceObjects)
    {
        if (pForce != nullptr)
            pForce->DrawImmediateModeExtras(nLod);
    }
    glPopAttrib();
}

// Draws the outline geometry with the same pass loop as DrawPasses, but takes its level of detail
// from m_nDrawLod and applies no level limit. Callers therefore have to put the level they want
// into m_nDrawLod first and restore it afterwards.
void CTreeModel::DrawPlainGeometry(int eDrawType, bool bSkipZones)
{
    SetArtDirectorConstants(eDrawType);
    bool bMore = true;
    for (int nPass = 0; nPass < c_nMaxPasses && bMore; ++nPass)
    {
        unsigned int uiCounter = 0;
        bMore = false;
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            CNode* pTemplate = pGenerator->GetTemplateNode();
            if (bSkipZones && pTemplate != nullptr && pTemplate->IsZoneNode())
            {
                continue;
            }
            // Any generator with a stage in a later pass asks for it, not only the last one drawn.
            if (pGenerator->Draw(static_cast<EDrawType>(eDrawType), m_nDrawLod, nPass, uiCounter, false))
            {
                bMore = true;
            }
        }
    }
    SetArtDirectorConstants(eDrawType);
}

void CTreeModel::DrawSelectedTreeBuffers(const OrlCameraDescription* /*pCamera*/)
{
    // Written ahead of the early returns, so the float is 1 even after a call that draws nothing.
    g_cShaderConstants[c_nSelectionOutline] = 1.0f;
    if (m_bShadowPass || m_bVisibilityRender)
    {
        return;
    }
    // DrawPlainGeometry reads m_nDrawLod, so the member is overwritten below for the length of the
    // outlines. The early returns all come before that change, which leaves a single place that
    // has to restore it.
    const int nSavedLod = m_nDrawLod;
    const int nLod = m_bForceLod0 ? 0 : m_nDrawLod;
    // Lists built for another level of detail name other vertices.
    if (m_bHighlightBuffersDirty || m_nHighlightLod != nLod)
    {
        UpdateStats();
        // Returning here leaves the dirty flag set, so the lists are built once highlighting is on
        // again instead of being kept up to date unseen.
        if (!m_bHighlighting)
        {
            return;
        }
        const int nLimit = DrawLevelLimit();
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            if (pGenerator->GetLevel() <= nLimit)
            {
                pGenerator->RebuildNodeBuffers(nLod, m_pHelperNode);
            }
        }
        UpdateStats();
        m_bHighlightBuffersDirty = false;
        m_nHighlightLod = nLod;
    }
    else if (!m_bHighlighting)
    {
        return;
    }
    m_nDrawLod = nLod;
    // The colour-buffer group is included because the colour mask and the blend function change
    // below; a mask left at false would stop all later colour output.
    glPushAttrib(c_uiOutlineAttributes | GL_CURRENT_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    BlendOverAddingAlpha();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    EnableAlphaToCoverage(false);
    // Depth writes stay off until the silhouette is in the stencil, so the fills do not disturb
    // the depths that the wide lines are tested against.
    glDepthMask(GL_FALSE);
    SetSolidColor(c_vecSelection);
    // The outlines reuse the surfaces' positions, so fragments of equal depth must pass; the
    // GL_LESS left by the main pass would reject them.
    glDepthFunc(GL_LEQUAL);

    if (GetSelectionStyle() == SELECT_STYLE_WIREFRAME)
    {
        glLineWidth(2.0f);
        SetSolidColor(c_vecSelectionWireframe);
        DrawPlainGeometry(DRAW_SELECTED_LINES, true);
        SetSolidColor(c_vecSelection);
    }

    // The selection's silhouette into the stencil, then its wide lines only outside it.
    glLineWidth(3.0f);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // With the depth test off, parts of the selection behind other geometry mark the stencil too,
    // and the silhouette is that of the whole selection.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    // The third operation applies when both tests pass. The stencil test always passes and the
    // depth test is off, so each pixel covered gets the value 1.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawPlainGeometry(DRAW_SELECTED, false);

    glStencilFunc(GL_NOTEQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_LIGHTING);
    // The depth test comes back for the lines, so nearer geometry hides the outline even though
    // the silhouette ignored it.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    DrawPlainGeometry(DRAW_SELECTED_LINES, false);

    if (m_pHelperNode != nullptr && m_pHelperNode->IsVisible(false) &&
        (App() == nullptr || App()->GetFreeHandMode() != 2) && m_pHelperNode->GetGenerator() != nullptr)
    {
        glPointSize(15.0f);
        SetSolidColor(c_vecSelection);
        SetArtDirectorConstants(DRAW_NODE_POINTS);
        // Only a bound program takes the block; fixed-function drawing has none.
        GLint nProgram = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
        if (nProgram != 0)
        {
            g_cShaderConstants.Commit();
        }
        CGenerator* pGenerator = m_pHelperNode->GetGenerator();
        // Only the helper node's own generator is drawn, so its answer alone decides whether
        // another pass follows.
        bool bMore = true;
        for (int nPass = 0; nPass < c_nMaxPasses && bMore; ++nPass)
        {
            unsigned int uiCounter = 0;
            bMore = pGenerator->Draw(DRAW_NODE_POINTS, m_nDrawLod, nPass, uiCounter, false);
        }
        SetArtDirectorConstants(DRAW_NODE_POINTS);
    }

    glDisable(GL_STENCIL_TEST);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    glPopAttrib();
    // Sets floats 386 to 389 back to zero. The constant block is no part of the GL attribute
    // stack, so the pop above leaves it untouched.
    for (int i = 0; i < 4; ++i)
    {
        g_cShaderConstants[static_cast<std::size_t>(c_nSelectionSwitch + i)] = 0.0f;
    }
    EnableAlphaToCoverage(true);
    m_nDrawLod = nSavedLod;
}

void CTreeModel::DrawHoverGeometry(const OrlCameraDescription* pCamera)
{
    if (m_bShadowPass || m_pHoverObject == nullptr)
    {
        return;
    }
    auto* pHoverNode = dynamic_cast<CNode*>(m_pHoverObject);
    auto* pHoverGenerator = dynamic_cast<CGenerator*>(m_pHoverObject);
    // The hovered object may be of some other display type; only nodes and generators have outline
    // lists to draw.
    if (pHoverNode == nullptr && pHoverGenerator == nullptr)
    {
        return;
    }
    OrlSysApp* pApp = App();
    // While the space bar is down, the outline stays only on nodes from which a hand-drawn object
    // can start.
    if (pHoverNode != nullptr && pApp != nullptr && pApp->IsCharacterDown(' ') &&
        !pHoverNode->CanOriginateHandDrawnObjects())
    {
        return;
    }
    if (pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) && pCamera->m_bDragging)
    {
        return;
    }
    // The outline belongs to a tree window's view; another display system shows none.
    if (!ViewNotices().ActiveView().m_bTreeWindow)
    {
        return;
    }
    const int nSavedLod = m_nDrawLod;
    m_nDrawLod = m_bForceLod0 ? 0 : m_nDrawLod;
    // The lists hold for one hovered object at one level of detail. SetHoverObject and
    // CreateVertexBuffers mark them dirty, and a change of level is caught by the comparison with
    // m_nHoverLod.
    if (m_bHoverBuffersDirty || m_nHoverLod != m_nDrawLod)
    {
        for (CGenerator* pGenerator : m_vGenerators)
        {
            // Both cast results are handed on, so a generator can tell from the one that is not
            // null whether a node or a whole generator is hovered.
            pGenerator->RebuildHoverBuffers(m_nDrawLod, pHoverNode, pHoverGenerator);
        }
        m_bHoverBuffersDirty = false;
        m_nHoverLod = m_nDrawLod;
    }
    glPushAttrib(c_uiOutlineAttributes | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    EnableAlphaToCoverage(false);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    // The depth test is not switched off for this fill as it is for the selection. Replacing on
    // depth failure as well puts the hidden parts of the object into the silhouette all the same.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    SetSolidColor(c_vecWhite);
    DrawPlainGeometry(DRAW_HOVER, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetSolidColor(c_vecWhite);
    // As with the selection, the wide lines are kept to the pixels outside the silhouette just
    // written.
    glStencilFunc(GL_NOTEQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_LIGHTING);
    glLineWidth(3.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    DrawPlainGeometry(DRAW_HOVER_LINES, false);
    glPopAttrib();
    m_nDrawLod = nSavedLod;
}

// --- Hover, alpha states and highlighting --------------------------------------------------------------

void CTreeModel::SetHoverObject(OrlDisplayObject* pObject)
{
    const CModelViewNotices::SActiveView sView = ViewNotices().ActiveView();
    // The key counts only when the active view is a tree window.
    const bool bHandDrawKey = sView.m_bTreeWindow && sView.m_bHandDrawKey;
    if (bHandDrawKey)
    {
        auto* pNode = dynamic_cast<CNode*>(pObject);
        CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
        if (pNode == nullptr || !pNode->CanOriginateHandDrawnObjects() || pGenerator == nullptr ||
            !pGenerator->m_bHandDrawnSource)
        {
            // The call goes on with null and does not return, so moving onto an unsuitable object
            // also removes the outline from the one hovered before.
            pObject = nullptr;
        }
    }
    // Hovering the same object again must not mark the lists dirty, or they would be rebuilt with
    // each call.
    if (pObject == m_pHoverObject)
    {
        return;
    }
    m_pHoverObject = pObject;
    m_bHoverBuffersDirty = true;
    auto* pNode = dynamic_cast<CNode*>(pObject);
    if (pNode != nullptr && bHandDrawKey && pNode->IsHandDrawn())
    {
        pNode->UpdateControlPoints();
    }
}

// Works in layers: a visibility render outside a shadow pass keeps the state it finds, a shadow
// pass switches everything off and returns, and otherwise the transparency style is applied first
// and the render mode may then override it.
void CTreeModel::SetAlphaStates()
{
    if (m_bVisibilityRender && !m_bShadowPass)
    {
        return;
    }
    if (m_bShadowPass)
    {
        glAlphaFunc(GL_GREATER, 0.1f);
        glDisable(GL_ALPHA_TEST);
        if (HasMultisampling())
        {
            glDisable(GL_MULTISAMPLE);
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        }
        glDisable(GL_BLEND);
        return;
    }
    // Style 0 combines alpha to coverage with the alpha test, 1 uses the alpha test alone, 2
    // blending alone, 3 blending with the alpha test, and 4 none of them. On a context below 1.3,
    // style 0 comes out the same as style 1.
    switch (m_nTransparencyStyle)
    {
        case 0:
            if (HasMultisampling())
            {
                glEnable(GL_MULTISAMPLE);
                glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            }
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            break;
        case 1:
            EnableAlphaToCoverage(false);
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            break;
        case 2:
            EnableAlphaToCoverage(false);
            glEnable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            break;
        case 3:
            EnableAlphaToCoverage(false);
            glEnable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            break;
        case 4:
            EnableAlphaToCoverage(false);
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            break;
        default:
            // An unknown style is reported and leaves the blend and alpha-test switches as they
            // were; the render modes below still apply.
            OrlPrint("<error>[INTERNAL ERROR] Invalid transparency style [%d].\n", m_nTransparencyStyle);
            break;
    }
    const std::string& strMode = m_strRenderModeName;
    if (strMode.find("Opacity.") != std::string::npos)
    {
        // Without the depth test, surfaces behind others are blended in as well, so the opacity of
        // all layers adds to the result.
        glDisable(GL_DEPTH_TEST);
        BlendOverAddingAlpha();
        BlendEquation(GL_FUNC_ADD);
    }
    const bool bOverdraw = strMode.find("Overdraw.") != std::string::npos;
    const bool bSubsurface = strMode.find("Billboard_Subsurface_Amount") != std::string::npos;
    // Both modes need every covered fragment to reach the blend, so the depth and alpha tests that
    // would drop some are turned off.
    if (bOverdraw || bSubsurface)
    {
        EnableAlphaToCoverage(false);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        BlendOverAddingAlpha();
        BlendEquation(GL_FUNC_ADD);
    }
    // Must follow the block above, which sets the equation to add. With destination 0.8, source
    // 0.5 and source alpha 0.4, the result is 0.8 * 0.6 - 0.5 * 0.4 = 0.28.
    if (bSubsurface)
    {
        // The destination less the source.
        BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    }
}

// Without an application, or with the option off, the selection stays visible. Once hidden, it
// comes back through m_bShowSelectionRequest in the next main pass.
void CTreeModel::StopHighlighting()
{
    if (App() != nullptr && App()->HideSelectionOnEdit())
    {
        m_bHighlighting = false;
    }
}

// --- Buffers -------------------------------------------------------------------------------------------

void CTreeModel::CreateVertexBuffers(int nLod, bool bForce)
{
    if (m_bQuantizing)
    {
        return;
    }
    UnbindProgram();
    const int nCount = GetDrawLodCount();
    const bool bBlending = m_fLodTransition > 0.0f && m_bLodsDirty && m_sLodData.m_bEnabled && nCount > 1;
    // With four levels, a forced call or an active blend between levels asks for all 4; otherwise
    // a single level is requested, starting from nLod.
    const int nLodNumber = bForce || bBlending ? nCount : 1;
    const int nLimit = DrawLevelLimit();
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (pGenerator->GetLevel() > nLimit)
        {
            continue;
        }
        if (m_bRebuildAllVertexBuffers)
        {
            // Passes the model-wide request on to the generator's own flag before the call that
            // fills its buffers.
            pGenerator->m_bRebuildVertexBuffers.store(true);
        }
        pGenerator->CreateVertexBuffers(nLod, nLodNumber, GetComputeStyle() == 1);
    }
    m_bRebuildAllVertexBuffers = false;
    m_bRebuildVertexBuffers = false;
    m_bStatsStale = true;
    // The index lists of the outlines name ranges of the buffers just filled.
    m_bHighlightBuffersDirty = true;
    m_bHoverBuffersDirty = true;
    m_bRebuildNodePercentBuffers = true;
    UpdateStats();

    OrlSysApp* pApp = App();
    const bool bMakingLods = m_bLodsDirty && m_sLodData.m_bEnabled && nCount > 1;
    // The collision pass starts after an ordinary fill of level 0 and not while levels are being
    // made, another pass is running or the user is driving computes. CollectCollisionResult picks
    // up its result at the start of a later PrepareToDraw.
    if (pApp != nullptr && !pApp->IsGuiSuppressed() && !bForce && !bMakingLods && nLod == 0 &&
        m_bCollisionPending && m_eCollisionQuality != 0 && !m_cCollisionThread.IsRunning() &&
        !pApp->IsUserCausingComputes())
    {
        // Every command that filled the buffers goes out before the collision pass starts beside them.
        if (CTreeBuffer::HasCurrentContext())
        {
            glFlush();
        }
        StartCollisionThread();
    }
}

void CTreeModel::ClearDisplayListsNow()
{
    // The buffers' GPU objects are freed in the current context; without one that runs programs there
    // is nothing to clear.
    if (!HasProgramInterface())
    {
        return;
    }
    UnbindProgram();
    for (CForceObject* pForce : m_vForceObjects)
    {
        pForce->SetMeshDisplayListStale(true);
    }
    // The refill has to be requested here, since the generators' buffers are emptied for all
    // levels just below.
    m_bRebuildVertexBuffers = true;
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->ClearVertexBuffers(GetNumLods());
    }
    m_bHighlightBuffersDirty = true;
}

void CTreeModel::ClearTreeBuffers()
{
    if (App() != nullptr)
    {
        // GL objects can be freed only with a context that owns them current, so this comes before
        // the generators let go of their buffers.
        App()->MakeActiveWindowGlContextCurrent();
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->ClearTreeBuffers();
    }
}

void CTreeModel::DrawExtentsBox(const OrlBox3& cBox)
{
    if (!cBox.IsValid())
    {
        return;
    }
    // Each corner line covers a tenth of its side: on a side from 0 to 10 the lines run from 0 to
    // 1 and from 10 to 9, leaving the middle open.
    const OrlVec3 vecStep = cBox.Dimensions() * 0.1f;
    glBegin(GL_LINES);
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        // The bits of nCorner choose between minimum and maximum for x, y and z. Corner 5, binary
        // 101, is at maximum x, minimum y and maximum z.
        const OrlVec3 vecCorner((nCorner & 1) != 0 ? cBox.m_vecMax.x : cBox.m_vecMin.x,
                                (nCorner & 2) != 0 ? cBox.m_vecMax.y : cBox.m_vecMin.y,
                                (nCorner & 4) != 0 ? cBox.m_vecMax.z : cBox.m_vecMin.z);
        // Each line points inwards along its edge.
        const float fX = (nCorner & 1) != 0 ? -vecStep.x : vecStep.x;
        const float fY = (nCorner & 2) != 0 ? -vecStep.y : vecStep.y;
        const float fZ = (nCorner & 4) != 0 ? -vecStep.z : vecStep.z;
        // Three lines leave the corner, one along each axis, so a box takes 24 lines or 48
        // vertices.
        glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z);
        glVertex3f(vecCorner.x + fX, vecCorner.y, vecCorner.z);
        glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z);
        glVertex3f(vecCorner.x, vecCorner.y + fY, vecCorner.z);
        glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z);
        glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z + fZ);
    }
    glEnd();
}

void CTreeModel::DrawHighlightedGenerators(const OrlCameraDescription* pCamera, const OrlVec4& vecColour,
                                           const std::vector<CGenerator*>& vGenerators)
{
    SetSolidColor(vecColour);
    SetupGlobalShaderVariables(pCamera);
    for (CGenerator* pGenerator : vGenerators)
    {
        unsigned int uiCounter = 0;
        // Draws pass 0 alone at the current m_nDrawLod, without the forced level 0 or the level
        // limit that the main pass applies.
        pGenerator->Draw(DRAW_WIREFRAME, m_nDrawLod, 0, uiCounter, false);
    }
    if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
        pContext->functions()->glUseProgram(0);
}
