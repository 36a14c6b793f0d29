#pragma once
// CAppPreferences: the application's preferences, a plain value held by the main window. Construction
// gives the defaults; LoadPreferences reads the keys present in the settings store (group "preferences/",
// each key the member's name) and brings every value into the range the preferences dialog allows;
// SavePreferences writes every key. Three further keys of the group belong to other classes (the
// models' selection style and the message window's style and full-message flag); they are loaded into
// and saved from the members below, which the main window copies to and from their owners.
//
// The class also carries the scene units: the unit in which the model is built is stored as the height,
// in that unit, of the six-foot reference figure, and the class-wide functions below turn between the
// unit, that height, its name and metres.
//
// Threading: GUI thread; readers on worker threads only while nothing changes them.

#include <string>
#include <vector>

class CAppPreferences
{
public:
    // Every member at its default; the settings store is not touched.
    CAppPreferences() = default;

    // Reads every key present in the application's settings store, in the store's order, then
    // ClampToRanges. Keys that are missing leave their members unchanged.
    void LoadPreferences();
    // Writes every key, in order.
    void SavePreferences() const;
    // Brings loaded values into the ranges the preferences dialog offers: numbers into their ranges
    // (not-a-number and infinities give the default), list indices outside their lists to the entry
    // their readers fall back to.
    void ClampToRanges();
    // The settings keys, in the order in which they are loaded and saved.
    static const std::vector<std::string>& Keys();

    float m_fDisplayScaling = 0.0f;
    bool m_bHighlightSelectedGeneratorsNodes = true;
    bool m_bWarnAboutNodeEditLosses = true;
    float m_fSizeIndicator = 6.0f;
    float m_fTexelDensityTarget = 256.0f;
    int m_nFanVisibility = 0;
    bool m_bMultithreading = true;
    bool m_bAlwaysUseNativeFileDialog = false;
    bool m_bUseBackgroundComputing = true;
    // What one generator may make in one compute, in gigabytes; 0: a third of the machine's memory.
    float m_fComputeBudgetGigabytes = 0.0f;
    bool m_bReversePanning = false;
    bool m_bReverseRotating = false;
    bool m_bReverseZooming = false;
    int m_eControlScheme = 0;
    bool m_bEnableAutosave = true;
    bool m_bNotifyInConsole = true;
    float m_fAutosaveInterval = 5.0f;
    bool m_bUseGroupStacking = true;
    bool m_bSmoothScrolling = true;
    int m_iGroupClick = 0;
    bool m_bUseSliders = true;
    int m_nSamples = 2;
    int m_nShadowSamples = 1;
    int m_nMaxTextureResolution = 2048;
    bool m_bCacheShadersToDisk = true;
    bool m_bAllowAnalytics = true;

    // Stored beside the preferences for their owners ("SelectionStyle", "WindowMessageStyle",
    // "WindowMessageFull").
    int m_nSelectionStyle = 0;
    int m_nWindowMessageStyle = 0;
    bool m_bWindowMessageFull = true;

    // The smallest autosave interval, in minutes, a loaded value is raised to.
    static constexpr float MIN_AUTOSAVE_INTERVAL = 0.1f;

    // The scene units, numbered as the preferences and the export options (minus one) store them.
    enum EHeightIndicator
    {
        KILOMETER = 0,
        METER,
        CENTIMETER,
        MILE,
        YARD,
        FOOT,
        INCH,
        HEIGHT_INDICATOR_COUNT
    };

    // The unit's name ("Kilometer" ... "Inch"); "" outside the units.
    static std::string HeightToString(EHeightIndicator eUnit);
    // The height of the six-foot figure in the unit (Foot gives 6); 6 outside the units.
    static float HeightEtoF(EHeightIndicator eUnit);
    // The unit whose six-foot figure is nearest to fHeight; ties keep the earlier unit, and a height
    // that is no number gives Foot.
    static EHeightIndicator HeightFtoE(float fHeight);
    // Metres per unit; the foot's 0.3048 outside the units.
    static float MetersPerUnit(EHeightIndicator eUnit);
};
