// The model's shader constants without drawing: the facing matrix, the level of detail chosen for a
// camera, the camera and bounds constants, and the wind constants of timeline playback.

#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"
#include "scene/CWindStateMgr.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-5f;

OrlVec3 Apply(const OrlMatrix4& mat, const OrlVec3& vec)
{
    return mat * vec;
}

std::vector<float> Floats(int nFirst, int nCount)
{
    return std::vector<float>(g_cShaderConstants.Data() + nFirst,
                              g_cShaderConstants.Data() + nFirst + nCount);
}

void FillFloats(int nFirst, int nCount, float fValue)
{
    for (int i = 0; i < nCount; ++i)
    {
        g_cShaderConstants[static_cast<std::size_t>(nFirst + i)] = fValue;
    }
}

class ModelConstants : public testing::Test
{
protected:
    // A camera at the origin looking along vecLook, with identity matrices over a 1000 x 1000 viewport:
    // one world unit along the camera's up direction covers 500 pixels.
    static OrlCameraDescription Camera(const OrlVec3& vecLook = OrlVec3(0.0f, 1.0f, 0.0f), int nSize = 1000)
    {
        OrlCameraDescription cCamera;
        cCamera.m_vecLook = vecLook;
        for (int i = 0; i < 16; ++i)
        {
            cCamera.m_adModelView[i] = cCamera.m_adProjection[i] = (i % 5 == 0) ? 1.0 : 0.0;
        }
        cCamera.m_aiViewport[2] = nSize;
        cCamera.m_aiViewport[3] = nSize;
        return cCamera;
    }
    // Extents whose half diagonal is fRadius, centred on the origin.
    void SetRadius(float fRadius)
    {
        const float a = fRadius / std::sqrt(3.0f);
        m_cModel.m_sStats.m_cExtents = OrlBox3(OrlVec3(-a, -a, -a), OrlVec3(a, a, a));
    }

    CTreeModel m_cModel;
};

// --- Facing ----------------------------------------------------------------------------------------------

TEST_F(ModelConstants, FacingFollowsTheViewDirection)
{
    // Along +y: yaw 0 and pitch 270, a quarter turn about x that takes y to -z.
    OrlCameraDescription cCamera = Camera(OrlVec3(0.0f, 1.0f, 0.0f));
    m_cModel.SetupFacingData(&cCamera);
    EXPECT_VEC3_NEAR(Apply(m_cModel.GetFacingMatrix(), OrlVec3(0.0f, 1.0f, 0.0f)), OrlVec3(0.0f, 0.0f, -1.0f),
                     c_fTolerance);
    EXPECT_VEC3_NEAR(Apply(m_cModel.GetFacingMatrix(), OrlVec3(1.0f, 0.0f, 0.0f)), OrlVec3(1.0f, 0.0f, 0.0f),
                     c_fTolerance);

    // Straight down: pitch 360, so the facing turns about z alone and keeps z; a direction just past
    // unit length in z gives the same, not a matrix of NaNs.
    for (const float fZ : {-1.0f, -1.0000001f, -1.00001f})
    {
        SCOPED_TRACE(fZ);
        cCamera = Camera(OrlVec3(0.0f, 0.0f, fZ));
        m_cModel.SetupFacingData(&cCamera);
        EXPECT_VEC3_NEAR(Apply(m_cModel.GetFacingMatrix(), OrlVec3(0.0f, 0.0f, 1.0f)),
                         OrlVec3(0.0f, 0.0f, 1.0f), c_fTolerance);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(m_cModel.GetFacingMatrix()[i])) << i;
        }
    }
}

TEST_F(ModelConstants, CardsTurnAgainstTheCameraAndWithTheLight)
{
    OrlCameraDescription cCamera = Camera(OrlVec3(0.6f, 0.8f, 0.0f));
    m_cModel.SetupFacingData(&cCamera);
    const OrlMatrix4 matFacing = m_cModel.GetFacingMatrix();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(m_cModel.GetCardOrientation()(r, c), matFacing(c, r));
        }
    }

    // In the shadow pass the light's direction (floats 106-108) faces the cards, untransposed.
    g_cShaderConstants[106] = 0.0f;
    g_cShaderConstants[107] = 1.0f;
    g_cShaderConstants[108] = 0.0f;
    m_cModel.m_bShadowPass = true;
    m_cModel.SetupFacingData(&cCamera);
    EXPECT_VEC3_NEAR(Apply(m_cModel.GetFacingMatrix(), OrlVec3(0.0f, 1.0f, 0.0f)), OrlVec3(0.0f, 0.0f, -1.0f),
                     c_fTolerance);
    EXPECT_TRUE(m_cModel.GetCardOrientation() == m_cModel.GetFacingMatrix());

    // A picking camera keeps its own direction in the shadow pass.
    cCamera.m_bPicking = true;
    m_cModel.SetupFacingData(&cCamera);
    EXPECT_TRUE(m_cModel.GetFacingMatrix() == matFacing);
    m_cModel.m_bShadowPass = false;

    // A record without a direction keeps the last facing.
    cCamera = Camera(OrlVec3(NAN, NAN, NAN));
    m_cModel.SetupFacingData(&cCamera);
    EXPECT_TRUE(m_cModel.GetFacingMatrix() == matFacing);
}

// --- Level of detail -------------------------------------------------------------------------------------

TEST_F(ModelConstants, TheLevelOfDetailFollowsTheStyleTheCountAndTheFlags)
{
    struct SCase
    {
        const char* m_pName;
        int m_nStyle;
        int m_nCount;
        float m_fManual;
        // Half diagonal of the box (1 projects to 500 pixels); the viewport's side.
        float m_fRadius;
        int m_nViewport;
        bool m_bForceLowest;
        bool m_bVisibility;
        int m_nLod;
        float m_fTransition;
        float m_fFade;
    };
    const SCase aCases[] = {
        {"close, filling the view", 1, 4, 0.0f, 1.0f, 1000, false, false, 0, 0.0f, 1.0f},
        {"manual half way of four", 0, 4, 0.5f, 1.0f, 1000, false, false, 1, 0.5f, 0.5f},
        {"manual full detail of three", 0, 3, 0.0f, 1.0f, 1000, false, false, 0, 0.0f, 1.0f},
        {"manual lowest of three", 0, 3, 1.0f, 1.0f, 1000, false, false, 2, 1.0f, 1.0f},
        {"one level", 0, 1, 0.25f, 1.0f, 1000, false, false, 0, 0.25f, 0.75f},
        {"no levels counts as one", 0, 0, 0.25f, 1.0f, 1000, false, false, 0, 0.25f, 0.75f},
        // 100 pixels: J = (0.01 - 0.004) / 0.036 = 1 / 6.
        {"far, small", 2, 3, 0.0f, 0.2f, 1000, false, false, 1, 5.0f / 6.0f, 1.0f / 3.0f},
        // J = (0.01 - 0.004) / 0.196 is small: nearly the lowest level.
        {"close, small", 1, 3, 0.0f, 0.2f, 1000, false, false, 1, 1.0f - 0.006f / 0.196f, 0.0612245f},
        {"close, tiny", 1, 3, 0.0f, 0.001f, 1000, false, false, 2, 1.0f, 1.0f},
        {"degenerate viewport", 1, 3, 0.0f, 1.0f, 0, false, false, 2, 1.0f, 1.0f},
        {"an empty box draws full detail", 1, 3, 0.0f, 0.0f, 1000, false, false, 0, 0.0f, 1.0f},
        {"unknown style", 5, 3, 1.0f, 1.0f, 1000, false, false, 0, 0.0f, 1.0f},
        {"forced lowest", 0, 3, 0.0f, 1.0f, 1000, true, false, 2, 1.0f, 1.0f},
        {"forced lowest of one", 0, 1, 0.5f, 1.0f, 1000, true, false, 0, 0.0f, 1.0f},
        {"visibility render", 0, 3, 1.0f, 1.0f, 1000, false, true, 0, 0.0f, 1.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cModel.SetLodStyle(sCase.m_nStyle);
        m_cModel.m_sLodData.m_nNumLods = sCase.m_nCount;
        m_cModel.m_fLodValue = sCase.m_fManual;
        m_cModel.m_bForceLowestLod = sCase.m_bForceLowest;
        m_cModel.m_bVisibilityRender = sCase.m_bVisibility;
        if (sCase.m_fRadius > 0.0f)
        {
            SetRadius(sCase.m_fRadius);
        }
        else
        {
            m_cModel.m_sStats.m_cExtents = OrlBox3();
        }
        const OrlCameraDescription cCamera = Camera(OrlVec3(0.0f, 1.0f, 0.0f), sCase.m_nViewport);
        m_cModel.SetLodValues(&cCamera);
        EXPECT_EQ(m_cModel.m_nDrawLod, sCase.m_nLod);
        EXPECT_NEAR(m_cModel.GetLodTransition(), sCase.m_fTransition, 1e-5f);
        EXPECT_NEAR(m_cModel.GetLodFade(), sCase.m_fFade, 1e-5f);
    }
}

TEST_F(ModelConstants, AChangedLevelAsksForNewSelectionLists)
{
    m_cModel.m_sLodData.m_nNumLods = 3;
    m_cModel.m_fLodValue = 0.0f;
    m_cModel.SetLodValues(nullptr);
    m_cModel.m_bHighlightBuffersDirty = false;
    m_cModel.SetLodValues(nullptr);
    EXPECT_FALSE(m_cModel.m_bHighlightBuffersDirty);
    m_cModel.m_fLodValue = 1.0f;
    m_cModel.SetLodValues(nullptr);
    EXPECT_EQ(m_cModel.m_nDrawLod, 2);
    EXPECT_TRUE(m_cModel.m_bHighlightBuffersDirty);
}

// --- Camera, switches and bounds -------------------------------------------------------------------------

TEST_F(ModelConstants, TheCameraSetUpWritesTheCameraTheSwitchesAndTheClipRequest)
{
    OrlCameraDescription cCamera = Camera(OrlVec3(0.0f, 1.0f, 0.0f));
    cCamera.m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    cCamera.m_bOffset = true;
    cCamera.m_fOffsetDistance = 4.0f;
    cCamera.m_matProjection.Scale(2.0f, 2.0f, 2.0f);
    cCamera.m_matView.Translate(0.0f, 0.0f, -5.0f);
    m_cModel.m_afUserShaderConstants[3] = 7.0f;
    m_cModel.m_nTransparencyStyle = 0;
    m_cModel.m_fGroundClipRequest = 1.0f;
    m_cModel.m_sLodData.m_nNumLods = 4;
    m_cModel.m_fLodValue = 0.5f;
    m_cModel.SetLodValues(&cCamera);
    g_cShaderConstants[394] = 0.0f;

    m_cModel.SetupGlobalShaderVariables(&cCamera);
    // The camera moved back along its view by the offset.
    EXPECT_EQ(Floats(98, 8), (std::vector<float>{1.0f, -2.0f, 3.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_VEC3_NEAR(m_cModel.GetLastCameraPosition(), OrlVec3(1.0f, -2.0f, 3.0f), c_fTolerance);
    const OrlMatrix4 matClip = cCamera.m_matProjection * cCamera.m_matView;
    EXPECT_EQ(Floats(0, 16), std::vector<float>(matClip.Data(), matClip.Data() + 16));
    EXPECT_EQ(Floats(16, 16), std::vector<float>(cCamera.m_matView.Data(), cCamera.m_matView.Data() + 16));
    EXPECT_EQ(Floats(370, 4), (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats(382, 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats(402, 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(g_cShaderConstants[441], 7.0f);
    EXPECT_EQ(g_cShaderConstants[419], 1.0f);
    // The image request's ground clip stays raised through the set-up.
    EXPECT_EQ(g_cShaderConstants[394], 1.0f);
    // The start node's lightmap scale with its default.
    EXPECT_FLOAT_EQ(g_cShaderConstants[391], 30.48f);

    m_cModel.m_fGroundClipRequest = 0.0f;
    m_cModel.m_nTransparencyStyle = 3;
    m_cModel.m_bShadowPass = true;
    m_cModel.m_matLightViewProjection.Translate(1.0f, 2.0f, 3.0f);
    m_cModel.SetupGlobalShaderVariables(&cCamera);
    EXPECT_EQ(g_cShaderConstants[394], 0.0f);
    EXPECT_EQ(g_cShaderConstants[419], 0.0f);
    EXPECT_EQ(Floats(382, 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats(0, 16), std::vector<float>(m_cModel.m_matLightViewProjection.Data(),
                                                m_cModel.m_matLightViewProjection.Data() + 16));

    // No record, nothing written.
    FillFloats(98, 4, -9.0f);
    m_cModel.SetupGlobalShaderVariables(nullptr);
    EXPECT_EQ(Floats(98, 4), std::vector<float>(4, -9.0f));
}

TEST_F(ModelConstants, TheBoundsFollowTheModeAndAnInvalidBoxGivesZeros)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bValid;
        float m_fMode;
        OrlVec3 m_vecLook;
        std::vector<float> m_vBounds;
    };
    // The box from (0, 0, 0) to (6, 8, 2): centre (3, 4, 1), xy diagonal 10.
    const SCase aCases[] = {
        {"seen along x", true, -1.0f, OrlVec3(1.0f, 0.0f, 0.0f), {3.0f, 4.0f, 1.0f, 3.0f}},
        {"seen along -y", true, -1.0f, OrlVec3(0.0f, -1.0f, 0.0f), {3.0f, 4.0f, 1.0f, 4.0f}},
        {"height fraction", true, 0.5f, OrlVec3(1.0f, 0.0f, 0.0f), {0.0f, 0.0f, 1.0f, 5.0f}},
        {"invalid box seen along x", false, -1.0f, OrlVec3(1.0f, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f, 0.0f}},
        {"invalid box, height fraction", false, 0.5f, OrlVec3(1.0f, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cModel.m_sStats.m_cExtents =
            sCase.m_bValid ? OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(6.0f, 8.0f, 2.0f)) : OrlBox3();
        OrlCameraDescription cCamera = Camera(sCase.m_vecLook);
        cCamera.m_fBoundsMode = sCase.m_fMode;
        m_cModel.SetupGlobalShaderVariables(&cCamera);
        EXPECT_EQ(Floats(398, 4), sCase.m_vBounds);
    }
}

TEST_F(ModelConstants, AmbientLightAndPreviewTransforms)
{
    m_cModel.SetLightAmbient(OrlVec4(1.0f, 2.0f, 3.0f, 4.0f), OrlVec4(5.0f, 6.0f, 7.0f, 8.0f),
                             OrlVec4(9.0f, 10.0f, 11.0f, 12.0f), 0.5f);
    EXPECT_EQ(Floats(110, 13), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5f}));

    OrlMatrix4 matProjection;
    matProjection.Scale(2.0f, 3.0f, 4.0f);
    OrlMatrix4 matView;
    matView.Translate(1.0f, 0.0f, 0.0f);
    OrlMatrix4 matWorld;
    matWorld.Translate(0.0f, 5.0f, 0.0f);
    m_cModel.SetMeshShaderConstants(matProjection, matView, matWorld);
    const OrlMatrix4 matClip = matProjection * matView;
    EXPECT_EQ(Floats(0, 16), std::vector<float>(matClip.Data(), matClip.Data() + 16));
    EXPECT_EQ(Floats(32, 16), std::vector<float>(matWorld.Data(), matWorld.Data() + 16));
    // The eye in the mesh's frame: the inverse of the orthonormal view times the world's inverse, so
    // the mesh's move and the camera's (one unit along -x) both show.
    EXPECT_VEC3_NEAR(OrlVec3(g_cShaderConstants[28], g_cShaderConstants[29], g_cShaderConstants[30]),
                     OrlVec3(-1.0f, 5.0f, 0.0f), c_fTolerance);

    g_cShaderConstants[140] = 1.0f;
    g_cShaderConstants[178 + 16 * 9] = 5.0f;
    g_cShaderConstants[178 + 16 * 2] = 5.0f;
    CTreeModel::SetMaterialPreviewConstants(matProjection, matView, OrlVec3(0.0f, 0.0f, 2.0f), false, 4.0f,
                                            2.0f);
    EXPECT_EQ(g_cShaderConstants[140], 0.5f);
    EXPECT_EQ(g_cShaderConstants[178 + 16 * 9], 1.0f);
    EXPECT_EQ(Floats(98, 12), (std::vector<float>{0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.57735f,
                                                  -0.57735f, -0.57735f, 1.0f}));
    EXPECT_EQ(Floats(370, 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    // The ring resets the first two map transforms only and scales by the maps' aspect.
    g_cShaderConstants[178 + 16 * 2] = 5.0f;
    CTreeModel::SetMaterialPreviewConstants(matProjection, matView, OrlVec3(0.0f, 0.0f, 2.0f), true, 4.0f,
                                            2.0f);
    EXPECT_EQ(g_cShaderConstants[178 + 16 * 2], 5.0f);
    EXPECT_EQ(g_cShaderConstants[173], 0.5f);
    EXPECT_EQ(g_cShaderConstants[174], 12.0f);
}

// --- Wind and time ---------------------------------------------------------------------------------------

class ModelWindConstants : public ModelConstants
{
protected:
    void SetUp() override
    {
        // Timeline playback takes its wind from the wind object's settings: here the best legacy style.
        SetWindObjectMode(m_cModel, 2, CFan::WIND_PRESET_BEST);
        m_cModel.m_sTimelineData.m_bWind = true;
        m_cModel.m_sTimelineData.m_uiEndFrame = 1000;
        m_cModel.m_sTimelineData.m_strPlaybackFPS = "24";
    }
    // The wind object's "Settings:Mode" and, for the legacy mode, its style.
    static void SetWindObjectMode(CTreeModel& cModel, int nMode, int nStyle = CFan::WIND_PRESET_BEST)
    {
        cModel.GetFan()->GetProperty("Settings:Mode")->SetAsInt(nMode);
        cModel.GetFan()->GetProperty("Presets:Style")->SetAsInt(nStyle);
        cModel.GetFan()->InvokeCalculate();
    }
    std::vector<float> WindAt(unsigned int uiFrame, int nCount = Dravolith::CWindStateMgr::c_nLegacyBlock)
    {
        m_cModel.m_sTimelineData.m_uiCurrentFrame = uiFrame;
        m_cModel.SetupAnimationShaderVariables(false);
        return Floats(578, nCount);
    }
};

TEST_F(ModelWindConstants, AFrameOfTheTimelineAlwaysGivesTheSameWind)
{
    const std::vector<float> vFrame10 = WindAt(10);
    EXPECT_EQ(WindAt(10), vFrame10);
    const std::vector<float> vFrame20 = WindAt(20);
    EXPECT_NE(vFrame20, vFrame10);
    // Back to an earlier frame: replayed from the start, as a fresh model would.
    EXPECT_EQ(WindAt(10), vFrame10);
    CTreeModel cFresh;
    SetWindObjectMode(cFresh, 2, CFan::WIND_PRESET_BEST);
    cFresh.m_sTimelineData = m_cModel.m_sTimelineData;
    cFresh.m_sTimelineData.m_uiCurrentFrame = 20;
    cFresh.SetupAnimationShaderVariables(false);
    EXPECT_EQ(Floats(578, Dravolith::CWindStateMgr::c_nLegacyBlock), vFrame20);
}

TEST_F(ModelWindConstants, AFramesWindDoesNotDependOnHowLongTheModelsWindRan)
{
    // The model's own wind runs for a while before playback: its phases and blends move on.
    m_cModel.m_sTimelineData.m_bWind = false;
    m_cModel.GetFan()->GetProperty("Settings:Enabled")->SetAsBool(true);
    m_cModel.GetFan()->InvokeCalculate();
    for (int i = 1; i <= 20; ++i)
    {
        dvtest::SysApp().SetTime(0.37 * i);
        m_cModel.AdvanceAnimation();
    }
    dvtest::SysApp().SetTime(0.0);
    m_cModel.m_sTimelineData.m_bWind = true;
    const std::vector<float> vRan = WindAt(10);

    CTreeModel cFresh;
    SetWindObjectMode(cFresh, 2, CFan::WIND_PRESET_BEST);
    cFresh.GetFan()->GetProperty("Settings:Enabled")->SetAsBool(true);
    cFresh.GetFan()->InvokeCalculate();
    cFresh.m_sTimelineData = m_cModel.m_sTimelineData;
    cFresh.SetupAnimationShaderVariables(false);
    EXPECT_EQ(Floats(578, Dravolith::CWindStateMgr::c_nLegacyBlock), vRan);
}

TEST_F(ModelWindConstants, PlayingFrameByFrameTicksEachFrameOnce)
{
    for (unsigned int uiFrame = 1; uiFrame <= 1000; ++uiFrame)
    {
        WindAt(uiFrame);
    }
    // Frames 0 to 1000, each once.
    EXPECT_EQ(m_cModel.GetTimelineWindTicks(), 1001u);
    // A frame past the end stays at the end.
    WindAt(5000);
    EXPECT_EQ(m_cModel.GetTimelineWindTicks(), 1001u);
    // Another rate replays the timeline.
    m_cModel.m_sTimelineData.m_strPlaybackFPS = "30";
    WindAt(10);
    EXPECT_EQ(m_cModel.GetTimelineWindTicks(), 1012u);
    // Changed wind settings do too.
    SetWindObjectMode(m_cModel, 2, CFan::WIND_PRESET_BETTER);
    const std::vector<float> vChanged = WindAt(10);
    EXPECT_EQ(m_cModel.GetTimelineWindTicks(), 1023u);
}

TEST_F(ModelWindConstants, TheWindObjectSetsTheManagerUpAndAManagerThatWasOffIsOffAgain)
{
    // The manager's own mode gives way to the wind object's (effects, 84 floats); the manager keeps it.
    SetWindObjectMode(m_cModel, 0);
    m_cModel.m_cWindStateMgr.SetMode(Dravolith::LEGACY_BEST);
    FillFloats(578, 84, 3.0f);
    const std::vector<float> vEffects = WindAt(10, 84);
    EXPECT_NE(vEffects[83], 3.0f);
    EXPECT_EQ(m_cModel.m_cWindStateMgr.GetMode(), Dravolith::VFX);
    EXPECT_TRUE(m_cModel.m_cWindStateMgr.IsConfigured());

    // A manager that was off plays the wind object's wind and is switched off again after each set-up;
    // a frame still gives the same wind every time.
    SetWindObjectMode(m_cModel, 2, CFan::WIND_PRESET_BEST);
    m_cModel.m_cWindStateMgr.SetMode(Dravolith::OFF);
    FillFloats(578, 84, 3.0f);
    const std::vector<float> vFrame10 = WindAt(10);
    EXPECT_NE(vFrame10, std::vector<float>(vFrame10.size(), 3.0f));
    EXPECT_EQ(m_cModel.m_cWindStateMgr.GetMode(), Dravolith::OFF);
    WindAt(20);
    EXPECT_EQ(WindAt(10), vFrame10);
    EXPECT_EQ(m_cModel.m_cWindStateMgr.GetMode(), Dravolith::OFF);

    // Wind object off: no wind constants, the previous values stay.
    m_cModel.GetFan()->GetProperty("Presets:Style")->SetAsInt(CFan::WIND_PRESET_NONE);
    FillFloats(578, 84, 3.0f);
    EXPECT_EQ(WindAt(10, 84), std::vector<float>(84, 3.0f));
    EXPECT_EQ(m_cModel.m_cWindStateMgr.GetMode(), Dravolith::OFF);
}

TEST_F(ModelWindConstants, WindOffWritesNoWindAndTheClockAlwaysRuns)
{
    m_cModel.m_sTimelineData.m_bWind = false;
    m_cModel.m_cWindStateMgr.SetMode(Dravolith::OFF);
    FillFloats(578, 84, 3.0f);
    dvtest::SysApp().SetTime(12.5);
    m_cModel.AdvanceAnimation();
    EXPECT_EQ(Floats(578, 84), std::vector<float>(84, 3.0f));
    EXPECT_EQ(g_cShaderConstants[378], 12.5f);

    // Each mode writes its own block's length.
    struct SCase
    {
        int m_nMode;
        int m_nCount;
    };
    for (const SCase& sCase : {SCase{0, 60}, SCase{6, 48}, SCase{7, 84}, SCase{8, 12}})
    {
        SCOPED_TRACE(sCase.m_nMode);
        m_cModel.m_cWindStateMgr.SetMode(sCase.m_nMode);
        FillFloats(578, 84, 3.0f);
        m_cModel.SetupAnimationShaderVariables(true);
        EXPECT_NE(Floats(578, sCase.m_nCount),
                  std::vector<float>(static_cast<std::size_t>(sCase.m_nCount), 3.0f));
        EXPECT_EQ(Floats(578 + sCase.m_nCount, 84 - sCase.m_nCount),
                  std::vector<float>(static_cast<std::size_t>(84 - sCase.m_nCount), 3.0f));
    }
    dvtest::SysApp().SetTime(0.0);
}
} // namespace
