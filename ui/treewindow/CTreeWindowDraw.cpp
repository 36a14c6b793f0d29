// The tree window's paint: the model prepares (this is where it computes), the light and the shader
// switches reach the constant block, the shadow map is kept, the display system draws the views, and the
// marks that other parts set between two paints are worked off. Also the idle step (Advance), the
// window's GL resources and the isolate rule of the model's drawing.
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/tree/CTreeModel.h"

#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTimer.h"
#include "model/services/AppServices.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

using dvmodel::App;

bool CTreeWindow::AtLeastGl13()
{
    const auto* pVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int nMajor = 0;
    int nMinor = 0;
    if (pVersion == nullptr || std::sscanf(pVersion, "%d.%d", &nMajor, &nMinor) != 2)
        return false;
    return nMajor > 1 || (nMajor == 1 && nMinor >= 3);
}

namespace
{
// sRGB to linear.
float Linearise(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// A packed colour's bytes as floats 0..1.
OrlVec4 ColorFloats(unsigned int uiColor)
{
    const auto Byte = [uiColor](int i) { return static_cast<float>((uiColor >> (8 * i)) & 0xFFu) / 255.0f; };
    return OrlVec4(Byte(0), Byte(1), Byte(2), Byte(3));
}

OrlVec4 LinearColor(const OrlVec4& vecColor)
{
    return OrlVec4(Linearise(vecColor.x), Linearise(vecColor.y), Linearise(vecColor.z), vecColor.w);
}

// A light property's value, or the default when the light has no such property.
float LightReal(OrlLight* pLight, const char* szName, float fDefault)
{
    OrlProperty* pProperty = pLight != nullptr ? pLight->GetProperty(szName) : nullptr;
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
}

unsigned int LightColor(OrlLight* pLight, const char* szName)
{
    OrlProperty* pProperty = pLight != nullptr ? pLight->GetProperty(szName) : nullptr;
    return pProperty != nullptr ? pProperty->GetAsColor() : 0xFFFFFFFFu;
}

void WriteFloats(int nFirst, std::initializer_list<float> vValues)
{
    int n = nFirst;
    for (float f : vValues)
        g_cShaderConstants[static_cast<size_t>(n++)] = f;
}

// Model draw flag: shadows on (the light sets it while its shadow quality is not "Disabled").
constexpr unsigned int c_uiShadowsFlag = 0x800;
// The length of the isolate fade in seconds.
constexpr float c_fIsolateFade = 0.25f;
} // namespace

bool CTreeWindow::IsCameraMoving() const
{
    return m_c3dDisplaySystem.IsCameraMoving();
}

void CTreeWindow::Draw()
{
    // 1. While an export runs nothing is drawn and nothing changes.
    if (ExportServices().IsExporting())
        return;
    CTreeModel& cModel = GetModel();

    // 2. Screenshot Assist, and the programs built again when its switch changed.
    WriteScreenshotAssist();

    // 3. The node handles follow a finished computation.
    if (cModel.m_bComputeFinishedForView)
    {
        cModel.m_bComputeFinishedForView = false;
        m_c3dDisplaySystem.m_cNodeManipulator.RefreshHandlesOnNextDraw();
    }

    // 4.
    for (GLenum eClip = GL_CLIP_PLANE0; eClip <= GL_CLIP_PLANE5; ++eClip)
        glDisable(eClip);
    glDisable(GL_STENCIL_TEST);

    // 5 to 7. The light, its changes worked off first: the shadow map and the views of this paint see
    // the same light (a kept map does not draw the model, whose set-up would work them off later).
    if (OrlLight* pLight = cModel.GetLight())
        pLight->RunPendingWork();
    WriteLightConstants();
    SetLightAmbient();

    // 8. Transparency.
    ApplyTransparency();

    // 9. The wind noise on unit 7.
    CShaderConstants::BindTexture(m_texWindNoise.GetGlTexture(), 7, false, false);

    // 10. No grid in a screenshot.
    const bool bGrid = m_c3dDisplaySystem.GetCurrentGridRendering();
    m_c3dDisplaySystem.SetCurrentGridRendering(!m_bTakingScreenshot && Bool(PROP_SHOW_GRID));
    // The light and its corner widget as "Viewport:Show light" says (the light leaves itself out of
    // screenshots).
    m_c3dDisplaySystem.m_bShowLight = Bool(PROP_SHOW_LIGHT);

    // 11. The model computes and fills its buffers, its material textures filtered as "General
    // Rendering:Anisotropic filtering" says (none, x2, x4, x8, x16).
    cModel.GetAssets()->SetAnisotropy(static_cast<float>(1 << std::clamp(Int(PROP_ANISOTROPIC), 0, 4)));
    cModel.AdvanceAnimation();
    const bool bContentChanging = IsModelContentChanging();
    cModel.PrepareToDraw(m_c3dDisplaySystem.GetCurrentCameraDescription());
    // A computation that finished (or still runs) here, or buffers made again, may have moved any
    // geometry: the shadow map is drawn again whatever its inputs say.
    m_bShadowContentChanged =
        bContentChanging || cModel.m_bComputeFinishedForView || IsModelContentChanging();
    // The generation editor writes the generators' node counts on its links: it was drawn before this
    // compute, in the pass that asked for it, and is drawn again with the counts the compute left (step 3
    // cleared the mark, so it stands for a compute finished now).
    if (cModel.m_bComputeFinishedForView && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawGenerationEditor(false);
    if (m_bZoomAllOnceComputed && cModel.HasComputedOnce() && !cModel.IsComputeNeeded())
    {
        m_bZoomAllOnceComputed = false;
        m_c3dDisplaySystem.m_bExtentsDirty = true;
        m_c3dDisplaySystem.ZoomAll(true);
    }

    // The draw time the first status line shows: the shadow map and the views, without the compute.
    const OrlTimer cDrawTimer;

    // 12 and 13. The shadow map.
    if (m_bRebuildShadowBuffer)
    {
        InitShadowBuffer();
        m_bRebuildShadowBuffer = false;
    }
    if ((cModel.GetDrawFlags() & c_uiShadowsFlag) != 0)
    {
        if (m_bShadowBufferValid)
            RenderShadow();
        g_cShaderConstants[CShaderConstants::c_nGroundWeight] =
            LightReal(cModel.GetLight(), "Shadows:Ground weight", 0.0f);
    }
    else
    {
        WriteFloats(374, {LightReal(cModel.GetLight(), "Shadows:Bias", 0.0f),
                          1.0f / static_cast<float>(m_nShadowResolution), 0.0f, 0.0f});
    }
    if (m_bShadowBufferValid)
    {
        for (int i = 0; i < 16; ++i)
            g_cShaderConstants[static_cast<size_t>(48 + i)] = cModel.m_matLightViewProjection[i];
    }

    // 14. Something asked for the programs again during the prepare.
    if (cModel.m_bShadersNeedLoading)
        m_bRebuildShadowBuffer = true;

    // 15 and 16. The views, with the ground under the region the shadow map covers.
    m_c3dDisplaySystem.m_cGroundExtents = cModel.GetExtents();
    m_c3dDisplaySystem.Draw();
    glDepthFunc(GL_LEQUAL);

    // 17.
    if (m_bRebuildShadowBuffer)
        cModel.m_bClearDisplayLists = true;

    // 18. A hand-drawn stroke begun on a node.
    HandleHandDrawStart();

    // 19 and 20. The overlay.
    cModel.SetLastDrawTime(cDrawTimer.ReportMilliSec());
    WriteFloats(446, {0.0f, 0.0f, 1.0f, 0.0f});
    const OrlSysApp* pApp = App();
    const bool bBeauty = pApp != nullptr && const_cast<OrlSysApp*>(pApp)->IsBeautyRender();
    if (!m_bTakingScreenshot && !bBeauty)
        DrawOverlay();

    // 21 to 23.
    FinishManipulatorPick();
    m_c3dDisplaySystem.SetCurrentGridRendering(bGrid);
    if (m_bManipulatorStatusDirty)
    {
        m_c3dDisplaySystem.UpdateManipulatorStatus();
        m_bManipulatorStatusDirty = false;
    }

    // 24. Ambient occlusion.
    HandleOcclusionRequest();

    // 25. The anchors follow once the computation is done.
    if (m_bAnchorsDirty)
    {
        if (!cModel.IsComputeNeeded())
            UpdateAnchors();
        else
            Redraw();
    }

    // 26.
    cModel.m_bStitchHint = false;
}

void CTreeWindow::WriteScreenshotAssist()
{
    CTreeModel& cModel = GetModel();
    const float fOldEnabled = cModel.m_avecScreenshotAssist[0].x;
    const float fEnabled = Bool(PROP_ASSIST_ENABLED) ? 1.0f : 0.0f;
    cModel.m_avecScreenshotAssist[0] =
        OrlVec4(fEnabled, Real(PROP_ASSIST_VARIATION_HUE) * 0.5f, Real(PROP_ASSIST_VARIATION_HUE + 1),
                Real(PROP_ASSIST_VARIATION_HUE + 2));
    cModel.m_avecScreenshotAssist[1] =
        OrlVec4(Real(PROP_ASSIST_BOOST_HUE), Real(PROP_ASSIST_BOOST_HUE + 1), Real(PROP_ASSIST_BOOST_HUE + 2),
                Real(PROP_ASSIST_BOOST_HUE + 3));
    cModel.m_avecScreenshotAssist[2] = OrlVec4(static_cast<float>(Int(PROP_ASSIST_SEED)) / 0.47f,
                                               Real(PROP_ASSIST_VARIATION_HUE + 3), 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        const OrlVec4& vec = cModel.m_avecScreenshotAssist[i];
        const float afValues[4] = {vec.x, vec.y, vec.z, vec.w};
        for (int j = 0; j < 4; ++j)
            cModel.m_afScreenshotAssist[4 * i + j] = afValues[j];
    }
    if (cModel.m_bShadersNeedLoading || fEnabled != fOldEnabled)
    {
        cModel.LoadShaders();
        cModel.m_bShadersNeedLoading = false;
    }
}

void CTreeWindow::WriteLightConstants()
{
    OrlLight* pLight = GetModel().GetLight();
    OrlVec3 vecDirection(0.0f, 0.0f, -1.0f);
    if (pLight != nullptr)
    {
        OrlMatrix4 matLight;
        pLight->GetTransform(matLight);
        vecDirection = matLight * OrlVec3(0.0f, 0.0f, -1.0f) - matLight * OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const float fSquared =
        vecDirection.x * vecDirection.x + vecDirection.y * vecDirection.y + vecDirection.z * vecDirection.z;
    if (fSquared != 0.0f)
        vecDirection = vecDirection * (1.0f / std::sqrt(fSquared));
    WriteFloats(106, {vecDirection.x, vecDirection.y, vecDirection.z, 1.0f});

    const float fIntensity = LightReal(pLight, "Environment:Directional:Intensity", 1.0f);
    const OrlVec4 vecColor = ColorFloats(LightColor(pLight, "Environment:Directional:Color"));
    WriteFloats(131, {vecColor.x, vecColor.y, vecColor.z, vecColor.w});
    const OrlVec4 vecLinear = LinearColor(vecColor);
    WriteFloats(123,
                {vecLinear.x * fIntensity, vecLinear.y * fIntensity, vecLinear.z * fIntensity, vecColor.w});
}

void CTreeWindow::SetLightAmbient()
{
    OrlLight* pLight = GetModel().GetLight();
    if (pLight == nullptr)
        return;
    const OrlVec4 vecSky = LinearColor(ColorFloats(LightColor(pLight, "Environment:Ambient:Sky")));
    const OrlVec4 vecHorizon = LinearColor(ColorFloats(LightColor(pLight, "Environment:Ambient:Horizon")));
    const OrlVec4 vecGround = LinearColor(ColorFloats(LightColor(pLight, "Environment:Ambient:Ground")));
    GetModel().SetLightAmbient(vecSky, vecHorizon, vecGround,
                               LightReal(pLight, "Environment:Ambient:Intensity", 0.0f));
}

void CTreeWindow::ApplyTransparency()
{
    const int nStyle = Int(PROP_TRANSPARENCY);
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    cView.m_bAlphaTest = nStyle != 2 && nStyle != 4;
    cView.m_bBlending = nStyle == 2 || nStyle == 3;
    cView.m_bWireframe = false;
    if (!AtLeastGl13())
        return;
    if (nStyle == 0)
    {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_MULTISAMPLE);
    }
    else if (nStyle >= 1 && nStyle <= 4)
    {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
}

void CTreeWindow::HandleHandDrawStart()
{
    CTreeModel& cModel = GetModel();
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    if (!IsHandDrawKeyPressed() || cModel.m_pHandDrawnNode != nullptr || !cView.m_bHandDrawing)
        return;
    CNode* pNode = cView.m_pHandDrawOrigin;
    const CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
    if (pGenerator != nullptr && pGenerator->m_bHandDrawnSource)
    {
        cView.m_cNodeManipulator.ForceFreehandEditing();
        const OrlCameraDescription* pCamera = cView.GetCurrentCameraDescription();
        const OrlVec3 vecLook = pCamera != nullptr ? pCamera->m_vecLook : OrlVec3(0.0f, -1.0f, 0.0f);
        if (!cModel.StubNewHandDrawnNode(pNode, cView.m_fOriginU, cView.m_fOriginV, cView.m_cHandDrawStart,
                                         vecLook))
        {
            // A modal box inside the paint would run the next paint and the idle pass inside this one.
            QueueWarning("Hand Drawing",
                         "Hand drawing templates are not installed. Reinstall the application "
                         "or make sure that '<installaction location>/templates/Hand Drawn/' "
                         "exists and is populated.");
        }
    }
    cView.m_pHandDrawnNode = cModel.m_pHandDrawnNode;
    cView.m_bHandDrawing = false;
    cModel.StopHandDrawing();
}

void CTreeWindow::FinishManipulatorPick()
{
    if (!m_c3dDisplaySystem.m_bManipulatorChanged)
        return;
    m_c3dDisplaySystem.m_bManipulatorChanged = false;
    const CManipulator& cManipulator = m_c3dDisplaySystem.m_cManipulator;
    if (OrlProperty* pMode = GetSetting(PROP_MANIPULATOR_MODE))
        pMode->SetAsInt(cManipulator.Translating() ? 1
                        : cManipulator.Rotating()  ? 2
                        : cManipulator.Scaling()   ? 3
                                                   : 0);
    if (OrlSysApp* pApp = App())
        pApp->RedrawPropertyBars(true, false);
}

void CTreeWindow::HandleOcclusionRequest()
{
    CTreeModel& cModel = GetModel();
    if (!cModel.m_bAmbientOcclusionRequest || cModel.m_bCollisionPending)
        return;
    cModel.m_bAmbientOcclusionRequest = false;
    // The next level-of-detail computation computes the occlusion again.
    cModel.m_bRecomputeAmbientOcclusion = true;
    OrlLight* pLight = cModel.GetLight();
    cModel.RenderVisibilityLookup(pLight != nullptr ? pLight->GetAoQuality() : CTreeModel::VISIBILITY_MEDIUM);
    cModel.ComputeAmbientOcclusion();
    RedrawActiveView();
}

// --- Isolate drawing and the idle step --------------------------------------------------------------------

bool CTreeWindow::ShouldIsolateDraw()
{
    const CNodeManipulator& cNodes = m_c3dDisplaySystem.m_cNodeManipulator;
    if (cNodes.IsManipulating())
    {
        m_fIsolateTarget = 1.0f;
        m_fIsolateStart = 1.0f;
        m_fIsolateOpacity = 1.0f;
        m_fIsolateFadeEnd = -1.0f;
        return true;
    }
    if (cNodes.HasActiveHandle())
    {
        OrlSysApp* pApp = App();
        return pApp == nullptr || !pApp->IsActionKeyDown();
    }
    return false;
}

bool CTreeWindow::Advance()
{
    bool bResult = m_c3dDisplaySystem.Advance();
    const OrlSysApp* pApp = App();
    const float fNow = pApp != nullptr ? static_cast<float>(pApp->GetTime()) : 0.0f;
    if (bResult)
    {
        m_cDemoCamera.Advance(fNow, GetModel().GetExtents());
        Redraw();
    }
    if (fNow <= m_fIsolateFadeEnd)
    {
        m_fIsolateOpacity = m_fIsolateStart + (m_fIsolateTarget - m_fIsolateStart) *
                                                  (fNow - (m_fIsolateFadeEnd - c_fIsolateFade)) /
                                                  c_fIsolateFade;
        bResult = true;
    }
    else
    {
        m_fIsolateOpacity = m_fIsolateTarget;
    }

    CTreeModel& cModel = GetModel();
    const bool bKeep = cModel.IsWindEnabled() || m_fIsolateFadeEnd > fNow || bResult;
    if (Int(PROP_CAPTURE_STYLE) != 1)
    {
        m_fSequenceStartTime = -1.0f;
        return bKeep;
    }

    // The interactive capture camera turns the light by its rates.
    for (float& fHint : cModel.m_afCaptureHints)
        fHint = 0.0f;
    if (m_fSequenceStartTime < 0.0f)
    {
        m_fSequenceStartTime = fNow;
        return true;
    }
    const float fElapsed = fNow - m_fSequenceStartTime;
    if (OrlLight* pLight = cModel.GetLight())
    {
        OrlMatrix4 matLight;
        matLight.Rotate(pLight->GetRotation());
        OrlMatrix4 matPitch;
        matPitch.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), Real(PROP_CAPTURE_LIGHT_PITCH) * fElapsed * 10.0f);
        matLight = matPitch * matLight;
        OrlMatrix4 matAzimuth;
        matAzimuth.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), Real(PROP_CAPTURE_LIGHT_AZIMUTH) * fElapsed * 10.0f);
        matLight = matAzimuth * matLight;
        pLight->SetRotation(matLight.ConvertToAxisAngle());
    }
    m_fSequenceStartTime = fNow;
    return true;
}

// --- GL resources -------------------------------------------------------------------------------------------

void CTreeWindow::InitOpenGL()
{
    const OrlSysApp* pApp = App();
    const std::string strAppData =
        (pApp != nullptr ? pApp->GetExePath() : std::string(".")) + "/../app_data/";
    m_texOverlayIcons[0].LoadFromFile(strAppData + "StrengthIndicator.tga", true);
    m_texOverlayIcons[1].LoadFromFile(strAppData + "StrengthIndicatorOutline.tga", true);
    // The views' labels and the overlay draw with the program's one font, built once per process.
    if (!OrlTextureText::IsInitialized())
    {
        std::string strReason;
        if (!OrlTextureText::InitializeFromFile(strAppData + "DejaVuSans.fnt", strReason) && pApp != nullptr)
            pApp->PrintToConsole("<warning> The views have no font for their labels: " + strReason + "\n");
    }
    m_c3dDisplaySystem.InitOpenGL();
    UpdateGradientBackground();
    // A new context holds no background picture yet.
    m_bBackgroundImageApplied = false;
    ApplyBackgroundSettings();
    m_cTextureText.SetSize(12.0f);
    m_texWindNoise.LoadFromFile(strAppData + "game_wind_noise.tga", true);
}
