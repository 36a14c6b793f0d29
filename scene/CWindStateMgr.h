#pragma once
// Dravolith::CWindStateMgr: the wind simulation state of one model and the configuration of each wind
// mode. The model owns one by value; the wind object fills the configuration of the current mode from its
// settings, and the model adds what it measures of the tree (the wind anchor, the bounding box). The
// manager keeps the applied configurations, the simulation clock and the current strength.
//
// Modes: 0 to 5 the legacy modes (legacy configuration), 6 the games SDK mode (SDK configuration), 7 the
// visual-effects mode (visual-effects configuration), 8 the engine mode the manager starts in, 9 off.
// A mode outside 0..9 given to the constructor or SetMode is taken as 9 (off).
//
// Threading: GUI thread only; a plain value type.

namespace Dravolith
{
class CWindStateMgr
{
public:
    static constexpr int c_nModeSdk = 6;
    static constexpr int c_nModeVfx = 7;
    static constexpr int c_nModeEngine = 8;
    static constexpr int c_nModeOff = 9;

    // The legacy modes: the mean secondary anchor of the tree and the x of its wind anchor.
    struct SConfigLegacy
    {
        float m_afSecondaryAnchor[3] = {0.0f, 0.0f, 0.0f};
        float m_fAnchorX = 0.0f;
        float m_fStrength = 0.0f;
        // The tree's height, from the wind object.
        float m_fGlobalHeight = 0.0f;
    };
    // The games SDK mode: the tree's bounding box (minimum x, y, z, maximum x, y, z).
    struct SConfigSdk
    {
        float m_afBoundingBox[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        float m_fStrength = 0.0f;
    };
    // The visual-effects mode: the four-float wind anchor.
    struct SConfigVfx
    {
        float m_afAnchor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float m_fStrength = 0.0f;
        // The tree's height, from the wind object.
        float m_fHeight = 0.0f;
    };

    explicit CWindStateMgr(int nMode);

    int GetMode() const { return m_nMode; }
    // Switches the mode; the configurations are kept.
    void SetMode(int nMode);

    // The simulation clock in seconds.
    float GetTime() const { return m_fTime; }
    void ResetTime() { m_fTime = 0.0f; }
    // Moves the clock forward by fSeconds (a negative or non-finite step is ignored).
    void Advance(float fSeconds);
    // Runs the simulation from fStart for fDuration seconds in steps of fStep: the clock ends at
    // fStart + fDuration. A step that is not positive runs nothing beyond setting the clock to fStart.
    void Preroll(float fStart, float fDuration, float fStep);

    // The strength of the applied configuration of the current mode; 0 for the engine mode and off.
    float GetStrength() const;

    // Copies of the applied configurations, to be changed and handed back through Configure.
    SConfigLegacy GetConfigLegacy() const { return m_sLegacy; }
    SConfigSdk GetConfigSdk() const { return m_sSdk; }
    SConfigVfx GetConfigVfx() const { return m_sVfx; }
    // Applies a configuration; each counts for its own modes.
    void Configure(const SConfigLegacy& sConfig) { m_sLegacy = sConfig; }
    void Configure(const SConfigSdk& sConfig) { m_sSdk = sConfig; }
    void Configure(const SConfigVfx& sConfig) { m_sVfx = sConfig; }

private:
    static int ValidMode(int nMode);

    int m_nMode;
    float m_fTime = 0.0f;
    SConfigLegacy m_sLegacy;
    SConfigSdk m_sSdk;
    SConfigVfx m_sVfx;
};
} // namespace Dravolith
