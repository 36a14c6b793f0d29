#pragma once
// Dravolith::CWindStateMgr: turns the wind settings of one model into time-varying values. It blends
// strength and direction towards new targets along a fixed response curve, adds random gusts, advances
// per-level oscillation phases and moving noise offsets, and fills one block of shader constants per
// wind mode, which the view's shaders and the CPU wind evaluation read.
//
// A flat value with no heap memory: it holds the configuration of every wind mode at once, so a copy is
// a complete snapshot, and two copies ticked at the same times give identical blocks (the random state is
// copied too). The wind object fills the configuration of the current mode and sets strength and
// direction; the model ticks its manager for every drawn frame; exports copy it.
//
// Per-strength tables: most configuration values are tables indexed by wind strength (legacy 10
// entries, SDK 20, effects 100; entry k is the value at strength k / (N - 1)), read by linear
// interpolation at the current strength.
//
// Strength, direction and gusts read the configuration of the current mode, so they behave the same
// before any Configure call. Everything is single precision; time is in seconds.
//
// Threading: not synchronised. A copy may be read from several threads while nothing ticks it.

#include "framework/EWindMode.h"

#include <cstdint>

namespace Dravolith
{
class CWindStateMgr
{
public:
    static constexpr int c_nModeSdk = SDK;
    static constexpr int c_nModeVfx = VFX;
    static constexpr int c_nModeEngine = ENGINE;
    static constexpr int c_nModeOff = OFF;

    static constexpr int c_nLegacyTable = 10;
    static constexpr int c_nSdkTable = 20;
    static constexpr int c_nVfxTable = 100;
    static constexpr int c_nLegacyBlock = 60;
    static constexpr int c_nSdkBlock = 48;
    static constexpr int c_nVfxBlock = 84;
    static constexpr int c_nLumberyardBlock = 12;

    // Settings every configuration starts with.
    struct SConfigCommon
    {
        // Base time of a strength blend and of a gust's rise; base time of a direction blend.
        float StrengthResponse = 5.0f;
        float DirectionResponse = 2.5f;
        // Gust chance per tick: 0.1 GustFrequency^2.
        float GustFrequency = 0.0f;
        float GustStrengthMin = 0.5f;
        float GustStrengthMax = 1.0f;
        float GustDurationMin = 1.0f;
        float GustDurationMax = 4.0f;
        float GustRiseScalar = 1.0f;
        float GustFallScalar = 1.0f;
    };

    // The six legacy modes.
    struct SConfigLegacy
    {
        struct SBranchWindLevel
        {
            float Distance[c_nLegacyTable] = {};
            float DirectionAdherence[c_nLegacyTable] = {};
            float Whip[c_nLegacyTable] = {};
            float Turbulence = 0.3f;
            float Twitch = 0.75f;
            float TwitchFreqScale = 0.3f;
        };
        struct SLeafGroup
        {
            float RippleDistance[c_nLegacyTable] = {};
            float TumbleFlip[c_nLegacyTable] = {};
            float TumbleTwist[c_nLegacyTable] = {};
            float TumbleDirectionAdherence[c_nLegacyTable] = {};
            float TwitchThrow[c_nLegacyTable] = {};
            float TwitchSharpness = 20.0f;
            float LeewardScalar = 1.0f;
        };
        enum EOscillation
        {
            OSC_GLOBAL,
            OSC_BRANCH_1,
            OSC_BRANCH_2,
            OSC_LEAF_1_RIPPLE,
            OSC_LEAF_1_TUMBLE,
            OSC_LEAF_1_TWITCH,
            OSC_LEAF_2_RIPPLE,
            OSC_LEAF_2_TUMBLE,
            OSC_LEAF_2_TWITCH,
            OSC_FROND_RIPPLE,
            OSC_COUNT
        };
        enum EOption
        {
            GLOBAL_WIND,
            GLOBAL_PRESERVE_SHAPE,
            BRANCH_1_SIMPLE,
            BRANCH_1_DIRECTIONAL,
            BRANCH_1_DIRECTIONAL_FROND,
            BRANCH_1_TURBULENCE,
            BRANCH_1_WHIP,
            BRANCH_1_OSC_COMPLEX,
            BRANCH_2_SIMPLE,
            BRANCH_2_DIRECTIONAL,
            BRANCH_2_DIRECTIONAL_FROND,
            BRANCH_2_TURBULENCE,
            BRANCH_2_WHIP,
            BRANCH_2_OSC_COMPLEX,
            LEAF_RIPPLE_VERTEX_NORMAL_1,
            LEAF_RIPPLE_COMPUTED_1,
            LEAF_TUMBLE_1,
            LEAF_TWITCH_1,
            LEAF_OCCLUSION_1,
            LEAF_RIPPLE_VERTEX_NORMAL_2,
            LEAF_RIPPLE_COMPUTED_2,
            LEAF_TUMBLE_2,
            LEAF_TWITCH_2,
            LEAF_OCCLUSION_2,
            FROND_RIPPLE_ONE_SIDED,
            FROND_RIPPLE_TWO_SIDED,
            FROND_RIPPLE_ADJUST_LIGHTING,
            ROLLING,
            OPTION_VFX,
            OPTION_COUNT
        };
        // The option's name as the shaders' defines and the raw format spell it ("GLOBAL_WIND", …, "VFX");
        // empty out of range.
        static const char* OptionName(int nOption);

        SConfigCommon m_sCommon;
        float AnchorOffset = 0.0f;
        float AnchorDistanceScale = 1.0f;
        // Rates (phase units per second) of the ten phases, in EOscillation order.
        float Osc[OSC_COUNT][c_nLegacyTable] = {};
        // The model's height.
        float GlobalHeight = 50.0f;
        float GlobalHeightExponent = 2.0f;
        float GlobalDistance[c_nLegacyTable] = {};
        float GlobalDirectionAdherence[c_nLegacyTable] = {};
        SBranchWindLevel m_asBranch[2];
        // The mean position of the level-1 branches and the longest of them, written by the model.
        float FrondStyleBranchAnchorX = 0.0f;
        float FrondStyleBranchAnchorY = 0.0f;
        float FrondStyleBranchAnchorZ = 0.0f;
        float MaxBranchLength = 0.0f;
        SLeafGroup m_asLeaf[2];
        float FrondRippleDistance[c_nLegacyTable] = {};
        float FrondRippleTile = 10.0f;
        float FrondRippleLightingScalar = 1.0f;
        bool m_abOptions[OPTION_COUNT] = {};
    };

    // The games SDK mode.
    struct SConfigSdk
    {
        struct SBranchWindLevel
        {
            float Bend[c_nSdkTable] = {};
            float Oscillation[c_nSdkTable] = {};
            float Speed[c_nSdkTable] = {};
            float Turbulence[c_nSdkTable] = {};
            float Flexibility[c_nSdkTable] = {};
            float Independence = 1.0f;
        };
        struct SRippleGroup
        {
            float Planar[c_nSdkTable] = {};
            float Directional[c_nSdkTable] = {};
            float Speed[c_nSdkTable] = {};
            float Flexibility[c_nSdkTable] = {};
            float Independence = 1.0f;
            float Shimmer = 0.0f;
        };
        SConfigCommon m_sCommon;
        // The model's bounding box: minimum x, y, z, then maximum x, y, z.
        float m_afBoundingBox[6] = {};
        float StretchLimit[2] = {1.0f, 1.0f};
        // Shared motion, branch level 1, branch level 2.
        SBranchWindLevel m_asLevels[3];
        SRippleGroup m_sRipple;
        float HeightStart = 0.0f;
        // Shared motion, branch level 1, branch level 2, ripple; written by the exporters.
        bool Enabled[4] = {true, true, true, true};
        bool ShimmerEnabled = true;
    };

    // The visual-effects mode.
    struct SConfigVfx
    {
        struct SBranchWindLevel
        {
            float Frequency[c_nVfxTable] = {};
            float Bend[c_nVfxTable] = {};
            float Turbulence[c_nVfxTable] = {};
            float Flexibility[c_nVfxTable] = {};
            float Independence = 1.0f;
            float Chaos = 1.0f;
        };
        struct SLeafGroup
        {
            float Bend[c_nVfxTable] = {};
            float TurbulenceFrequency[c_nVfxTable] = {};
            float TurbulenceAmount[c_nVfxTable] = {};
            float TurbulenceIndependence = 1.0f;
            float FlutterFrequency[c_nVfxTable] = {};
            float FlutterAmount[c_nVfxTable] = {};
        };
        struct SFrondGroup
        {
            float Bend[c_nVfxTable] = {};
            float TurbulenceFrequency[c_nVfxTable] = {};
            float TurbulenceAmount[c_nVfxTable] = {};
            float TurbulenceIndependence = 1.0f;
            float Ripple = 1.0f;
        };
        SConfigCommon m_sCommon;
        // The model's height.
        float GlobalHeight = 50.0f;
        // The longest branch of wind levels 1 to 4, written by the model (1 for a level without any).
        float MaxBranchLength[4] = {};
        // Level 0 is the shared (trunk) motion; its Flexibility holds the twist and its Independence the
        // start height.
        SBranchWindLevel m_asLevels[5];
        SLeafGroup m_asLeaf[2];
        SFrondGroup m_sFrond;
    };

    // The engine mode, whose wind travels in the vertex colours.
    struct SConfigLumberyard
    {
        SConfigCommon m_sCommon;
        float Bend = 5.0f;
        float BranchAmplitude = -0.1f;
        float LeafAmplitude = 0.1f;
        float DetailFrequency = 5.0f;
        float GlobalHeight = 50.0f;
    };

    // A mode outside 0..9 is taken as off. The random state is seeded from the clock; SetSeed makes
    // runs repeat.
    explicit CWindStateMgr(int nMode);
    CWindStateMgr(const CWindStateMgr& other) = default;
    // Copies everything; the active configuration becomes the record matching the copied mode.
    CWindStateMgr& operator=(const CWindStateMgr& other);

    EWindMode GetMode() const { return m_eMode; }
    // Stores the mode; once configured, ticks again at the last tick time with wind enabled.
    void SetMode(int nMode);
    // The random state (0 is replaced by 1, which xorshift needs).
    void SetSeed(std::uint32_t uiSeed) { m_uiRandom = uiSeed != 0 ? uiSeed : 1u; }

    // Copies the record into the manager's own and makes it active; the mode is not changed.
    void Configure(const SConfigLegacy& sConfig);
    void Configure(const SConfigSdk& sConfig);
    void Configure(const SConfigVfx& sConfig);
    void Configure(const SConfigLumberyard& sConfig);
    SConfigLegacy& GetConfigLegacy() { return m_sLegacy; }
    SConfigSdk& GetConfigSdk() { return m_sSdk; }
    SConfigVfx& GetConfigVfx() { return m_sVfx; }
    SConfigLumberyard& GetConfigLumberyard() { return m_sLumberyard; }
    const SConfigLegacy& GetConfigLegacy() const { return m_sLegacy; }
    const SConfigSdk& GetConfigSdk() const { return m_sSdk; }
    const SConfigVfx& GetConfigVfx() const { return m_sVfx; }
    const SConfigLumberyard& GetConfigLumberyard() const { return m_sLumberyard; }
    bool IsConfigured() const { return m_eActive != ACTIVE_NONE; }

    // Starts a strength blend towards fStrength (nothing when it equals the blended strength).
    void SetStrength(float fStrength);
    // Starts a direction blend towards the three floats (nothing when they equal the current direction).
    void SetDirection(const float* pDirection);
    // Strength and its blend take the value at once; the gust ends.
    void ForceStrength(float fStrength);
    // Ends the gust and switches gusting off.
    void ForceGustOff();
    void GustEnable(bool bEnable) { m_sState.m_bGusting = bEnable; }
    bool IsGustEnabled() const { return m_sState.m_bGusting; }
    // A gust starts at the next enabled tick.
    void GustImmediately() { m_sState.m_bGustRequested = true; }
    // GustFrequency of the current mode's configuration.
    void GustSetFrequency(float fFrequency);

    // Back to no previous tick (the next step is 0); the effects offsets return to 0. Blends, gusts,
    // phases and SDK offsets stay.
    void ResetTime();
    // Advances everything to the absolute time and fills the current mode's block (the no-wind block
    // when bWindEnabled is false).
    void Tick(float fTime, bool bWindEnabled);
    // ResetTime, then enabled ticks at fStart, fStart + fStep, ... while not past fStart + fDuration. A
    // step that is not positive or not finite ticks once at fStart.
    void Preroll(float fStart, float fDuration, float fStep);
    // An enabled tick fDelta earlier than the last.
    void Rewind(float fDelta);
    // The current mode's block; null for off.
    const float* GetShaderConstants() const;
    void TransformDir(float* /*pDirection*/) const {}

    // The time of the last tick, -1 before the first.
    float GetTime() const { return m_sState.m_fLastTime; }
    // The strength the wind blends towards (what the settings asked for, without gusts).
    float GetStrength() const { return m_sState.m_fStrengthTarget; }
    // Base strength plus gust, clamped: what the blocks carry.
    float GetCurrentStrength() const { return m_sState.m_fStrength; }
    float GetGust() const { return m_sState.m_fGust; }
    const float* GetDirection() const { return m_sState.m_afDirection; }
    // The legacy oscillation phases.
    const float* GetLegacyPhases() const { return m_sState.m_afPhases; }

private:
    enum EActive
    {
        ACTIVE_NONE,
        ACTIVE_LEGACY,
        ACTIVE_SDK,
        ACTIVE_VFX,
        ACTIVE_LUMBERYARD
    };

    struct SInternalState
    {
        float m_fLastTime = -1.0f;
        float m_fStep = 0.0f;
        bool m_bGusting = true;
        bool m_bGustRequested = false;
        float m_fGust = 0.0f;
        float m_fGustTarget = 0.0f;
        float m_fGustStartTime = 0.0f;
        float m_fGustStartValue = 1.0f;
        float m_fGustRiseEnd = 0.0f;
        float m_fGustHoldEnd = 0.0f;
        float m_fGustFallEnd = 0.0f;
        float m_fStrengthBase = 0.0f;
        float m_fStrengthTarget = 0.0f;
        float m_fStrengthStartValue = 0.0f;
        float m_fStrengthStartTime = 0.0f;
        float m_fStrengthEndTime = 0.0f;
        float m_fStrength = 0.0f;
        float m_afDirection[3] = {1.0f, 0.0f, 0.0f};
        float m_afDirectionTarget[3] = {1.0f, 0.0f, 0.0f};
        float m_afDirectionStart[3] = {1.0f, 0.0f, 0.0f};
        float m_afDirectionMid[3] = {1.0f, 0.0f, 0.0f};
        float m_fDirectionStartTime = 0.0f;
        float m_fDirectionEndTime = 0.0f;
        float m_afPhases[SConfigLegacy::OSC_COUNT] = {};
    };

    const SConfigCommon& Common() const;
    SConfigCommon& Common();
    void Gust(float t);
    float RandomFloat(float fLow, float fHigh);
    void TickLegacy(int i, int j, float f);
    void TickSdk(int i, int j, float f);
    void TickVfx(int i, int j, float f);
    void TickLumberyard();
    void SetNoWindLegacy();
    void SetNoWindSdk();
    void SetNoWindVfx();
    void SetNoWindLumberyard();

    EWindMode m_eMode;
    SConfigLegacy m_sLegacy;
    SConfigSdk m_sSdk;
    SConfigVfx m_sVfx;
    SConfigLumberyard m_sLumberyard;
    EActive m_eActive = ACTIVE_NONE;
    float m_afLegacy[c_nLegacyBlock] = {};
    float m_afSdk[c_nSdkBlock] = {};
    float m_afVfx[c_nVfxBlock] = {};
    float m_afLumberyard[c_nLumberyardBlock] = {};
    SInternalState m_sState;
    std::uint32_t m_uiRandom = 1u;
};

// The response curve 1 / (1 + e^-x).
float WindSigmoid(float x);
} // namespace Dravolith
