// The wind object: its properties, identity, commands, reaction to changes, scaling and queries.
//
// Properties, in creation order (a name with %d exists once per listed number):
//   commands and shared settings ("Wind Commands:" buttons, "Settings:Enabled", mode, algorithm, style,
//   the three actions, strength, the two response times, the wind anchor and the three legacy scalars);
//   visual effects ("Main:Quality", "VFX Branch Motion:" scalars, shared entry and levels 1-4,
//   "VFX Leaf Motion:" scalars and groups 1-2, "VFX Frond Motion:Group 1:");
//   games ("Main:Quality" again, "Main:Type", "SDK Shared Motion:", "SDK Branch Motion:Level 1:" and
//   "Level 2:", "SDK Ripple Motion:"; shown with "Games" in place of "SDK");
//   the six "Global Motion:" properties; the engine mode ("Lumberyard:"); the rest of the legacy wind
//   ("Branch Motion:Level %d:", "Leaf Motion:", "Frond Motion:Ripple:", "Gusting:", "Rolling:"); then the
//   fan's rotation.

#include "scene/CFan.h"

#include "scene/SceneClassId.h"
#include "scene/SceneScale.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One host record serves all fans in the process. SetHost replaces it as a whole, and each hook is
// tested for null before it is called, so a fan also works with no host and simply gets fallbacks.
CFan::SHost g_sHost;

// The shipped documentation pages, relative to the data folders one level above the program's folder.
const char* const c_apszDocumentationPages[] = {
    "app_data/Docs/wind-visual-effects.html",
    "app_data/Docs/wind-games.html",
    "app_data/Docs/wind-legacy.html",
    "app_data/Docs/wind-engine.html",
};

// Replaces the first %d only and returns a pattern without one unchanged. For example, "VFX Leaf
// Motion:Group %d:" with 2 gives "VFX Leaf Motion:Group 2:".
std::string Numbered(const char* szPattern, int n)
{
    std::string str(szPattern);
    const std::size_t nAt = str.find("%d");
    if (nAt != std::string::npos)
        str.replace(nAt, 2, std::to_string(n));
    return str;
}

// Does nothing when there is no application object, so property code can call it without testing
// for a user interface.
void RequestBars(bool bRebuild, bool bNow)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(bRebuild, bNow);
}

// A null property counts as unchanged, so callers need no null test of their own. Curves can be
// passed too, but a curve's enable box is a plain field and gets its own comparison in Calculate.
bool Changed(const OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->HasChanged();
}

// Property factory of the fan: every property is saved except those the caller says.
struct SMaker
{
    CFan& m_cFan;

    OrlProperty* Make(const std::string& strName, OrlDataType eType, bool bSaved = true)
    {
        return m_cFan.CreateProperty(strName, eType, bSaved);
    }
    OrlProperty* Bool(const std::string& strName) { return Make(strName, ORL_BOOLEAN); }
    OrlProperty* Real(const std::string& strName) { return Make(strName, ORL_REAL); }
    OrlProperty* Real(const std::string& strName, float fMin, float fMax)
    {
        OrlProperty* pProperty = Real(strName);
        if (pProperty != nullptr)
            pProperty->SetClamp(fMin, fMax);
        return pProperty;
    }
    // With an empty value list the stored integer is the position in the name list. With values
    // given, the entry at the same position of vValues is stored instead. CheckStoredChoice reads
    // both forms back by the same rule.
    OrlProperty* Enum(const std::string& strName, const std::vector<std::string>& vNames,
                      const std::vector<int>& vValues = {})
    {
        OrlProperty* pProperty = Make(strName, ORL_INTEGER);
        if (pProperty != nullptr)
            pProperty->SetEnumerationNames(vNames, vValues);
        return pProperty;
    }
    // A curve with its Value shown; an enable box when asked, and a profile curve without an enable
    // box or when asked.
    CSplineProperty* Spline(const std::string& strName, bool bEnableBox, bool bProfile)
    {
        // A curve is built first and then offered to the fan. If the fan refuses it, nothing else
        // holds it, so it is deleted here and the caller gets null.
        auto* pCurve = new CSplineProperty(strName, &m_cFan);
        if (!m_cFan.AddProperty(pCurve))
        {
            delete pCurve;
            return nullptr;
        }
        pCurve->SetSaved(true);
        pCurve->m_bHasValue = true;
        pCurve->m_bHasVariance = false;
        pCurve->m_bHasEnabled = bEnableBox;
        // Three of the flag combinations are in use: Whip asks for a box and a profile, the legacy
        // branch Turbulence for a box without a profile, and plain curves have a profile without a
        // box. Asking for neither still yields a profile here.
        pCurve->m_bProfileCurve = !bEnableBox || bProfile;
        return pCurve;
    }
    CSplineProperty* Curve(const std::string& strName) { return Spline(strName, false, true); }
    // Visual effects: the profile only, over wind strength.
    CSplineProperty* VfxCurve(const std::string& strName)
    {
        CSplineProperty* pCurve = Curve(strName);
        if (pCurve != nullptr)
        {
            // The Value is hidden from the user but the field still holds a number. That is why
            // Save and Load carry these numbers in a string of their own.
            pCurve->m_bHasValue = false;
            pCurve->m_bWindCurve = true;
        }
        return pCurve;
    }
    // Games: Value and profile over wind strength, within [fMin, fMax].
    CSplineProperty* SdkCurve(const std::string& strName, float fMin, float fMax)
    {
        CSplineProperty* pCurve = Curve(strName);
        if (pCurve != nullptr)
        {
            pCurve->m_bWindCurve = true;
            pCurve->m_fValueMin = fMin;
            pCurve->m_fValueMax = fMax;
        }
        return pCurve;
    }
    CSplineProperty* ValueVariance(const std::string& strName)
    {
        CSplineProperty* pCurve = Spline(strName, false, false);
        if (pCurve != nullptr)
        {
            pCurve->m_bHasVariance = true;
            // Spline turns the profile on for any curve without an enable box, so it has to be
            // switched off again here to leave just Value and Variance.
            pCurve->m_bProfileCurve = false;
        }
        return pCurve;
    }
    // Games names are shown with "Games" in place of "SDK".
    static void ShowAsGames(OrlProperty* pProperty)
    {
        if (pProperty != nullptr && pProperty->GetName().compare(0, 3, "SDK") == 0)
            pProperty->SetDisplayName("Games" + pProperty->GetName().substr(3));
    }
};
} // namespace

void CFan::SetHost(const SHost& sHost)
{
    g_sHost = sHost;
}

const CFan::SHost& CFan::GetHost()
{
    return g_sHost;
}

// The order of steps matters: create every property, set display names, add the rotation, apply
// defaults, clear the change marks, record the reference values, and only then set m_bConstructed.
// Calculate and ObjectTransformed hold back their wind work until that flag is set, because they
// use members that are filled along the way.
CFan::CFan(CTreeModel* pModel) : m_pModel(pModel)
{
    SetName("Fan");
    SMaker sMake{*this};
    const std::vector<std::string> vOnOff;

    m_pCopy = sMake.Bool("Wind Commands:Copy");
    m_pPaste = sMake.Bool("Wind Commands:Paste");
    m_pResetDefaults = sMake.Bool("Wind Commands:Reset to defaults");
    m_pResetWindWeights = sMake.Bool("Wind Commands:Reset wind weights");
    m_pInternalUse = sMake.Bool("Wind Commands:Internal use");
    // This is the one property made here that is not saved, so the on or off state of the wind
    // does not travel with the file.
    m_pEnabled = sMake.Make("Settings:Enabled", ORL_BOOLEAN, false);
    // No values are given, so the stored number is the position: 0 visual effects, 1 games, 2
    // legacy, 3 Lumberyard. GetWindMode, DocumentationPage and RecoverWindFromV8 rely on these
    // positions, so reordering the names would change the meaning of stored files.
    m_pMode =
        sMake.Enum("Settings:Mode", {"Visual Effects", "Games", "Legacy Tolva / UnrealEngine", "Lumberyard"});
    // The values do not follow the order of the names: "Lumberyard" stores 3 and "Visual Effects"
    // stores 2. They also differ from the Mode numbers, where visual effects is 0, and
    // RecoverWindFromV8 translates between the two.
    m_pAlgorithm = sMake.Enum("Settings:Algorithm", {"UE4", "Tolva", "Lumberyard", "Visual Effects", "SDK"},
                              {0, 1, 3, 2, 4});
    m_pStyle = sMake.Enum("Presets:Style", {"No wind", "Fastest", "Fast", "Better", "Best", "Palm"},
                          {WIND_PRESET_NONE, WIND_PRESET_FASTEST, WIND_PRESET_FAST, WIND_PRESET_BETTER,
                           WIND_PRESET_BEST, WIND_PRESET_PALM});
    m_pWizard = sMake.Bool("Settings:Actions:Wind wizard...");
    m_pAnatomicalWeights = sMake.Bool("Main:Actions:Set anatomical weights");
    m_pViewDocs = sMake.Bool("Main:Actions:View docs...");
    m_pStrength = sMake.Real("Settings:Strength");
    m_pStrengthResponse = sMake.Real("Settings:Strength response time");
    m_pDirectionResponse = sMake.Real("Settings:Direction response time");
    m_pAnchorOffset = sMake.Real("Settings:Wind Anchor:Vertical offset");
    m_pAnchorDistanceScale = sMake.Real("Settings:Wind Anchor:Distance scale");
    m_pScalarDistance = sMake.Real("Settings:Scalars:Distance");
    m_pScalarFrequency = sMake.Real("Settings:Scalars:Frequency");
    m_pScalarDirectionAdherence = sMake.Real("Settings:Scalars:Direction adherence");

    // Visual effects.
    const std::vector<std::string> vQuality{"Production", "Draft"};
    m_pVfxQuality = sMake.Enum("Main:Quality", vQuality);
    const char* const apszBranchScalars[] = {"Frequency",   "Bend",         "Turbulence",
                                             "Flexibility", "Independence", "Chaos"};
    for (int i = 0; i < 6; ++i)
        m_apVfxBranchScalars[i] =
            sMake.Real(std::string("VFX Branch Motion:Scalars:") + apszBranchScalars[i]);
    // Entry 0 is the shared one and entries 1 to 4 are the levels, so the index equals the level
    // number shown to the user and passed to SelectAtLevel.
    for (int k = 0; k < 5; ++k)
    {
        SVfxBranch& sEntry = m_asVfxBranches[k];
        const std::string strPrefix =
            k == 0 ? std::string("VFX Branch Motion:Shared:") : Numbered("VFX Branch Motion:Level %d:", k);
        sEntry.m_pBend = sMake.VfxCurve(strPrefix + "Bend");
        sEntry.m_pTurbulence = sMake.VfxCurve(strPrefix + "Turbulence");
        sEntry.m_pFrequency = sMake.VfxCurve(strPrefix + "Frequency");
        // The shared entry reuses two fields under other names: its flexibility field holds
        // "Twist" and its independence field holds "Start". Code that walks all five entries must
        // treat index 0 apart wherever the meaning matters.
        sEntry.m_pFlexibility = sMake.VfxCurve(strPrefix + (k == 0 ? "Twist" : "Flexibility"));
        sEntry.m_pIndependence = sMake.Real(strPrefix + (k == 0 ? "Start" : "Independence"));
        sEntry.m_pChaos = sMake.Real(strPrefix + "Chaos");
        // The shared entry has no Select button, so its m_pSelect is not assigned here. The loops
        // that look for a pressed Select start at 1 for this reason.
        if (k > 0)
            sEntry.m_pSelect = sMake.Bool(strPrefix + "Select");
        sEntry.m_pDisable = sMake.Bool(strPrefix + "Disable");
    }
    const char* const apszLeafScalars[] = {"Rotation", "Frequency", "Independence"};
    for (int i = 0; i < 3; ++i)
        m_apVfxLeafScalars[i] = sMake.Real(std::string("VFX Leaf Motion:Scalars:") + apszLeafScalars[i]);
    for (int g = 0; g < 2; ++g)
    {
        SVfxLeafGroup& sGroup = m_asVfxLeafGroups[g];
        const std::string strPrefix = Numbered("VFX Leaf Motion:Group %d:", g + 1);
        sGroup.m_pBend = sMake.VfxCurve(strPrefix + "Bend");
        sGroup.m_pTurbulenceFrequency = sMake.VfxCurve(strPrefix + "Turbulence:Frequency");
        sGroup.m_pTurbulenceAmount = sMake.VfxCurve(strPrefix + "Turbulence:Amount");
        sGroup.m_pTurbulenceIndependence = sMake.Real(strPrefix + "Turbulence:Independence");
        sGroup.m_pFlutterFrequency = sMake.VfxCurve(strPrefix + "Flutter:Frequency");
        sGroup.m_pFlutterAmount = sMake.VfxCurve(strPrefix + "Flutter:Amount");
        sGroup.m_pShimmer = sMake.Real(strPrefix + "Shimmer");
    }
    {
        const std::string strPrefix = Numbered("VFX Frond Motion:Group %d:", 1);
        m_sVfxFrond.m_pBend = sMake.VfxCurve(strPrefix + "Bend");
        m_sVfxFrond.m_pTurbulenceFrequency = sMake.VfxCurve(strPrefix + "Turbulence:Frequency");
        m_sVfxFrond.m_pTurbulenceAmount = sMake.VfxCurve(strPrefix + "Turbulence:Amount");
        m_sVfxFrond.m_pTurbulenceIndependence = sMake.Real(strPrefix + "Turbulence:Independence");
        m_sVfxFrond.m_pTurbulenceRipple = sMake.Real(strPrefix + "Turbulence:Ripple");
    }

    // Games.
    m_pSdkQuality = sMake.Enum("Main:Quality", vQuality);
    // The position is the stored value, so "Grass" is 1, which is the number IsGrassWind tests.
    m_pSdkType = sMake.Enum("Main:Type", {"Trees", "Grass"});
    const char* const apszSdkCurves[] = {"Bend", "Oscillation", "Speed", "Turbulence", "Flexibility"};
    // Index 0 is the shared group, 1 and 2 are the branch levels. The five curves keep the order
    // of apszSdkCurves in m_apCurves, so a curve is found by position and not by name.
    for (int k = 0; k < 3; ++k)
    {
        SSdkGroup& sGroup = m_asSdkGroups[k];
        const std::string strPrefix =
            k == 0 ? std::string("SDK Shared Motion:") : Numbered("SDK Branch Motion:Level %d:", k);
        sGroup.m_pEnabled = sMake.Bool(strPrefix + "Enabled");
        // Index 3 is "Turbulence", the one curve limited to 1. The others run from 0 with no
        // practical upper limit.
        for (int c = 0; c < 5; ++c)
            sGroup.m_apCurves[c] =
                sMake.SdkCurve(strPrefix + apszSdkCurves[c], 0.0f, c == 3 ? 1.0f : FLT_MAX);
        if (k == 0)
        {
            // In the shared group the independence field holds the start height, a fraction from 0
            // to 1 despite the percent sign in its name. This group gets no stretch limit.
            sGroup.m_pIndependence = sMake.Real(strPrefix + "Start height %", 0.0f, 1.0f);
        }
        else
        {
            sGroup.m_pIndependence = sMake.Real(strPrefix + "Independence", 0.0f, FLT_MAX);
            sGroup.m_pStretchLimit = sMake.Real(strPrefix + "Stretch limit", 0.0f, FLT_MAX);
        }
    }
    m_sSdkRipple.m_pEnabled = sMake.Bool("SDK Ripple Motion:Enabled");
    const char* const apszRipple[] = {"Planar", "Directional", "Speed", "Flexibility"};
    // Index 3, "Flexibility", cannot go below 0, while "Planar", "Directional" and "Speed" may be
    // negative.
    for (int c = 0; c < 4; ++c)
    {
        m_sSdkRipple.m_apCurves[c] = sMake.SdkCurve(std::string("SDK Ripple Motion:") + apszRipple[c],
                                                    c == 3 ? 0.0f : -FLT_MAX, FLT_MAX);
    }
    m_sSdkRipple.m_pIndependence = sMake.Real("SDK Ripple Motion:Independence", 0.0f, FLT_MAX);
    m_sSdkRipple.m_pShimmer = sMake.Real("SDK Ripple Motion:Shimmer", 0.0f, FLT_MAX);

    // Legacy global motion.
    m_pGlobalEnabled = sMake.Bool("Global Motion:Enabled");
    m_pGlobalPreserveShape = sMake.Bool("Global Motion:Preserve shape");
    m_pGlobalHeightExponent = sMake.Real("Global Motion:Height exponent");
    m_pGlobalDistance = sMake.Curve("Global Motion:Distance");
    m_pGlobalFrequency = sMake.Curve("Global Motion:Frequency");
    m_pGlobalDirectionAdherence = sMake.Curve("Global Motion:Direction adherence");

    // The engine mode.
    const char* const apszLumberyard[] = {"Wind strength", "Bending", "Branch amplitude", "Edges amplitude",
                                          "Detail frequency"};
    for (int i = 0; i < 5; ++i)
        m_apLumberyard[i] = sMake.Real(std::string("Lumberyard:") + apszLumberyard[i]);

    // The rest of the legacy wind.
    for (int l = 0; l < 2; ++l)
    {
        SBranchLevel& sLevel = m_asBranchLevels[l];
        const std::string strPrefix = Numbered("Branch Motion:Level %d:", l + 1);
        sLevel.m_pStyle = sMake.Enum(strPrefix + "Style",
                                     {"Disabled", "Simple", "Directional", "Directional (palm frond style)"});
        sLevel.m_pDistance = sMake.Curve(strPrefix + "Distance");
        sLevel.m_pFrequency = sMake.Curve(strPrefix + "Frequency");
        // Whip and Turbulence are the two curves with an enable box. Calculate watches those boxes
        // through the copies kept by RememberBranchBoxes.
        sLevel.m_pWhip = sMake.Spline(strPrefix + "Whip", true, true);
        sLevel.m_pDirectionAdherence = sMake.Curve(strPrefix + "Direction adherence");
        sLevel.m_pTurbulence = sMake.Spline(strPrefix + "Turbulence", true, false);
        sLevel.m_pOscillationStyle = sMake.Enum(strPrefix + "Oscillation style", {"Basic", "Swaying"});
        sLevel.m_pSwayBias = sMake.Real(strPrefix + "Sway bias");
        sLevel.m_pSwayFreq = sMake.Real(strPrefix + "Sway freq");
    }
    m_pLeafEnabled = sMake.Bool("Leaf Motion:Enabled");
    m_pLeafGroup = sMake.Enum("Leaf Motion:Group", {"1", "2", "Both"});
    for (int g = 0; g < 2; ++g)
    {
        SLeafGroup& sGroup = m_asLeafGroups[g];
        const std::string strRipple = Numbered("Leaf Motion:Ripple %d:", g + 1);
        const std::string strTumble = Numbered("Leaf Motion:Tumble %d:", g + 1);
        const std::string strOcclusion = Numbered("Leaf Motion:Occlusion %d:", g + 1);
        sGroup.m_pRippleStyle = sMake.Enum(strRipple + "Style", {"None", "Vertex normal", "Computed"});
        sGroup.m_pRippleDistance = sMake.Curve(strRipple + "Distance");
        sGroup.m_pRippleFrequency = sMake.Curve(strRipple + "Frequency");
        sGroup.m_pTumbleEnabled = sMake.Bool(strTumble + "Enabled");
        sGroup.m_pTumbleFlip = sMake.Curve(strTumble + "Flip");
        sGroup.m_pTumbleTwist = sMake.Curve(strTumble + "Twist");
        sGroup.m_pTumbleFrequency = sMake.Curve(strTumble + "Frequency");
        sGroup.m_pTumbleDirectionAdherence = sMake.Curve(strTumble + "Direction Adherence");
        sGroup.m_pTwitchEnabled = sMake.Bool(strTumble + "Twitch:Enabled");
        sGroup.m_pTwitchThrow = sMake.Curve(strTumble + "Twitch:Throw");
        sGroup.m_pTwitchFrequency = sMake.Curve(strTumble + "Twitch:Frequency");
        sGroup.m_pTwitchSharpness = sMake.Real(strTumble + "Twitch:Sharpness");
        sGroup.m_pOcclusionEnabled = sMake.Bool(strOcclusion + "Enabled");
        sGroup.m_pOcclusionLeewardDampening = sMake.Real(strOcclusion + "Leeward dampening");
    }
    m_pFrondRippleStyle = sMake.Enum("Frond Motion:Ripple:Style", {"None", "One sided", "Two sided"});
    m_pFrondRippleDistance = sMake.Curve("Frond Motion:Ripple:Distance");
    m_pFrondRippleFrequency = sMake.Curve("Frond Motion:Ripple:Frequency");
    m_pFrondRippleTile = sMake.Real("Frond Motion:Ripple:Tile");
    m_pFrondRippleAdjustLighting = sMake.Bool("Frond Motion:Ripple:Adjust lighting");
    m_pFrondRippleLightingScalar = sMake.Real("Frond Motion:Ripple:Lighting scalar");
    m_pGustEnabled = sMake.Bool("Gusting:Enabled");
    m_pGustFrequency = sMake.Real("Gusting:Frequency");
    m_pGustStrength = sMake.ValueVariance("Gusting:Strength");
    m_pGustDuration = sMake.ValueVariance("Gusting:Duration");
    m_pGustRise = sMake.Real("Gusting:Response Scalars:Rise");
    m_pGustFall = sMake.Real("Gusting:Response Scalars:Fall");
    m_pRollingEnabled = sMake.Bool("Rolling:Enabled");
    // No member is kept for this property or for the other rolling settings created without an
    // assignment. They can still be reached through the property list, as DisableRolling does.
    sMake.Real("Rolling:Branches:Field min");
    sMake.Real("Rolling:Branches:Lighting adjust");
    sMake.Real("Rolling:Branches:Vertical offset");
    sMake.Real("Rolling:Leaves:Ripple min");
    sMake.Real("Rolling:Leaves:Tumble min");
    m_pRollingNoiseDensity = sMake.Real("Rolling:Noise:Density");
    sMake.Real("Rolling:Noise:Twist");
    sMake.Real("Rolling:Noise:Turbulence");
    sMake.Real("Rolling:Noise:Period");
    m_pRollingNoiseSpeed = sMake.Real("Rolling:Noise:Speed");
    sMake.Enum("Rolling:Noise:Rendering", {"Off", "Standard", "Large"});
    sMake.Real("Rolling:Noise:Render height");

    // Display names.
    const std::pair<OrlProperty*, const char*> apShown[] = {
        {m_pEnabled, "Main:Enabled"},
        {m_pMode, "Main:Mode"},
        {m_pAlgorithm, "Main:Algorithm"},
        {m_pStyle, "Main:Preset"},
        {m_pWizard, "Main:Actions:Wind wizard..."},
        {m_pStrengthResponse, "Settings:Response Times:Strength"},
        {m_pDirectionResponse, "Settings:Response Times:Direction"},
    };
    // Only what the user sees is changed. "Presets:Style" is shown as "Main:Preset" but keeps its
    // own name as a property.
    for (const auto& pShown : apShown)
    {
        if (pShown.first != nullptr)
            pShown.first->SetDisplayName(pShown.second);
    }
    std::vector<OrlProperty*> vProperties;
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
        SMaker::ShowAsGames(pProperty);

    AddTransformProperties(false, true, false);
    // The defaults can only be applied once all properties exist. The style is set right after
    // them, so a new fan starts with "No wind" whatever the defaults chose.
    SetWindDefaults();
    m_pStyle->SetAsInt(WIND_PRESET_NONE);
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));

    // The defaults are the starting state, not changes: the wind state manager is filled on the first
    // drawing.
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
        pProperty->SetChanged(false);
    ClearDirty();
    // Records the default state of the boxes, so the first Calculate does not take them for boxes
    // the user has just switched.
    RememberBranchBoxes();
    // The reference values are taken after SetWindDefaults and in the order of VfxCurves, because
    // Save and Load compare them with the curves index by index.
    for (const CSplineProperty* pCurve : VfxCurves())
        m_vVfxDefaultValues.push_back(pCurve->m_fValue);
    // Set last, so that calculations and transforms triggered while the constructor runs do not
    // reach the wind code.
    m_bConstructed = true;
}

CFan::~CFan() = default;

ORL_GUID CFan::GetClassID() const
{
    return MakeSceneClassId(0x43974921b8c41d0aull, 0xb024e22e46199dbfull);
}

// Returns null when the fan has no model or the host gave no hook, so callers must test the
// result, as Calculate and GetWindStats do.
Dravolith::CWindStateMgr* CFan::HostManager() const
{
    return m_pModel != nullptr && g_sHost.m_pWindStateMgr != nullptr ? g_sHost.m_pWindStateMgr(m_pModel)
                                                                     : nullptr;
}

// Without a model or hook the result is a default box. Callers ask IsValid before using it and
// choose their own fallback height.
OrlBox3 CFan::ModelExtents() const
{
    return m_pModel != nullptr && g_sHost.m_pExtents != nullptr ? g_sHost.m_pExtents(m_pModel) : OrlBox3();
}

// The redraw is requested even when there is no model or hook to reload shaders with, so the
// display still follows the change.
void CFan::RequestReloadShaders()
{
    if (m_pModel != nullptr && g_sHost.m_pReloadShaders != nullptr)
        g_sHost.m_pReloadShaders(m_pModel);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

// The number returned is the Mode position, not the value of the Algorithm property, whose
// numbering is different. It is 0, visual effects, when the mode property does not exist.
int CFan::GetWindAlgorithm() const
{
    return m_pMode != nullptr ? m_pMode->GetAsInt() : 0;
}

Dravolith::EWindMode CFan::GetWindMode() const
{
    switch (GetWindAlgorithm())
    {
        case 0:
            return Dravolith::VFX;
        case 1:
            return Dravolith::SDK;
        case 3:
            return Dravolith::ENGINE;
        case 2:
            // Only the legacy mode looks at the preset, so in the other modes a change of preset
            // leaves the result as it is. A legacy fan with "No wind", or with an unknown preset,
            // reports OFF.
            switch (m_pStyle->GetAsInt())
            {
                case WIND_PRESET_BEST:
                    return Dravolith::LEGACY_BEST;
                case WIND_PRESET_BETTER:
                    return Dravolith::LEGACY_BETTER;
                case WIND_PRESET_FAST:
                    return Dravolith::LEGACY_FAST;
                case WIND_PRESET_FASTEST:
                    return Dravolith::LEGACY_FASTEST;
                case WIND_PRESET_PALM:
                    return Dravolith::LEGACY_PALM;
                default:
                    return Dravolith::OFF;
            }
        default:
            return Dravolith::OFF;
    }
}

bool CFan::IsGrassWind() const
{
    return GetWindMode() == Dravolith::SDK && m_pSdkType->GetAsInt() == 1;
}

// The height is the top of the box above z = 0, not the size of the box: a model reaching from z =
// 2 to z = 10 has height 10. One that lies wholly below 0 gets 0, and an invalid box gives the
// default height.
float CFan::ModelHeight(const OrlBox3& cExtents)
{
    return cExtents.IsValid() ? std::max(0.0f, cExtents.m_vecMax.z) : c_fDefaultHeight;
}

void CFan::GetWindStats(float& fHeight, float& fLevelScale) const
{
    const OrlBox3 cExtents = ModelExtents();
    // Measured as in ModelHeight, but an invalid box gives 0 here instead of the default height,
    // so a caller can get 0 and must allow for it.
    fHeight = cExtents.IsValid() ? std::max(0.0f, cExtents.m_vecMax.z) : 0.0f;
    fLevelScale = 1.0f;
    const Dravolith::CWindStateMgr* pManager = HostManager();
    // The scale comes from the first branch length of the state manager only while that manager
    // runs in VFX mode. Otherwise it stays 1, and a length of 0 is also turned into 1, so the
    // result is never 0.
    if (pManager != nullptr && pManager->GetMode() == Dravolith::VFX)
    {
        const float fFirst = pManager->GetConfigVfx().MaxBranchLength[0];
        fLevelScale = fFirst == 0.0f ? 1.0f : fFirst;
    }
}

std::string CFan::DocumentationPage(int nMode)
{
    // The page table is indexed by mode and has to keep the order of the Mode names. A number
    // outside 0 to 3 gives the first page, so the index stays within the table.
    return c_apszDocumentationPages[nMode >= 0 && nMode < 4 ? nMode : 0];
}

// Writes one complete set of legacy switches, so nothing of the previous preset remains in them.
// The integers are positions in the matching name lists, for example ripple 1 is "Vertex normal".
// Level 2 and both occlusions are switched off for every preset.
void CFan::ApplyStyleSwitches(int nLevel1Style, bool bLeaves, int nRipple1, int nRipple2, bool bTumble1,
                              bool bTumble2, bool bTwitch2, int nFrondRipple)
{
    m_asBranchLevels[0].m_pStyle->SetAsInt(nLevel1Style);
    // Style 1 is "Simple", which runs without whip and with turbulence at 0.7. Other styles leave
    // both curves as the user set them.
    if (nLevel1Style == 1)
    {
        CSplineProperty* pWhip = m_asBranchLevels[0].m_pWhip;
        if (pWhip->m_bEnabled)
        {
            // The enable box and Value are plain fields of the curve, so a write to them has to be
            // followed by MarkAsDirty. It is called only on a real change, so choosing the same
            // preset again does not dirty the curve.
            pWhip->m_bEnabled = false;
            pWhip->MarkAsDirty();
        }
        CSplineProperty* pTurbulence = m_asBranchLevels[0].m_pTurbulence;
        if (!pTurbulence->m_bEnabled)
        {
            pTurbulence->m_bEnabled = true;
            pTurbulence->MarkAsDirty();
        }
        if (pTurbulence->m_fValue != 0.7f)
        {
            pTurbulence->m_fValue = 0.7f;
            pTurbulence->MarkAsDirty();
        }
    }
    m_asBranchLevels[1].m_pStyle->SetAsInt(0);
    m_pLeafEnabled->SetAsBool(bLeaves);
    m_asLeafGroups[0].m_pRippleStyle->SetAsInt(nRipple1);
    m_asLeafGroups[1].m_pRippleStyle->SetAsInt(nRipple2);
    m_asLeafGroups[0].m_pTumbleEnabled->SetAsBool(bTumble1);
    // Group 1 takes its twitch from the tumble argument, while group 2 has an argument for each. A
    // preset that needs them apart in group 1 would need another parameter.
    m_asLeafGroups[0].m_pTwitchEnabled->SetAsBool(bTumble1);
    m_asLeafGroups[1].m_pTumbleEnabled->SetAsBool(bTumble2);
    m_asLeafGroups[1].m_pTwitchEnabled->SetAsBool(bTwitch2);
    m_asLeafGroups[0].m_pOcclusionEnabled->SetAsBool(false);
    m_asLeafGroups[1].m_pOcclusionEnabled->SetAsBool(false);
    m_pFrondRippleStyle->SetAsInt(nFrondRipple);
}

// First sets the range of the strength, then writes the preset switches. The range is left open
// upwards for algorithm 3 and is 0 to 1 for the rest. Only algorithms 0 and 1 go on to the
// switches, so with the others the legacy settings stay untouched.
void CFan::ActivatePreset()
{
    const int nAlgorithm = m_pAlgorithm->GetAsInt();
    if (nAlgorithm == 3)
    {
        m_pStrength->SetClamp(0.0f, FLT_MAX);
        return;
    }
    m_pStrength->SetClamp(0.0f, 1.0f);
    if (nAlgorithm != 0 && nAlgorithm != 1)
        return;
    const int nStyle = m_pStyle->GetAsInt();
    // Global motion is on for every preset except "No wind", so it is set once here and not in
    // ApplyStyleSwitches.
    m_pGlobalEnabled->SetAsBool(nStyle != WIND_PRESET_NONE);
    switch (nStyle)
    {
        case WIND_PRESET_FASTEST:
            ApplyStyleSwitches(0, false, 0, 0, false, false, false, 0);
            break;
        case WIND_PRESET_FAST:
            ApplyStyleSwitches(0, true, 1, 1, false, false, false, 0);
            break;
        case WIND_PRESET_BETTER:
            ApplyStyleSwitches(1, true, 1, 1, false, false, false, 0);
            break;
        case WIND_PRESET_BEST:
            ApplyStyleSwitches(1, true, 1, 1, true, true, true, 0);
            break;
        case WIND_PRESET_PALM:
            // Palm uses branch style 3, the palm frond style, and a one-sided frond ripple. As the
            // branch style is not 1, the whip and turbulence curves keep their values.
            ApplyStyleSwitches(3, true, 1, 1, true, true, true, 1);
            break;
        default:
            ApplyStyleSwitches(0, false, 0, 0, false, false, false, 0);
            break;
    }
}

// Compares properties with their change marks, collects in bOptions whether the wind options must
// be rebuilt, and then updates the state manager, the host and the property bars.
// UpdateWindProperties comes near the end so that it works with the settings this pass has
// written.
void CFan::Calculate()
{
    OrlDisplayObject::Calculate();
    if (!m_bConstructed)
        return;
    // Comes before the other checks so that the switches written by a new preset are already in
    // place when the wind options are set further down.
    if (Changed(m_pStyle) || Changed(m_pMode))
        ActivatePreset();

    bool bOptions = Changed(m_pLeafEnabled) || Changed(m_pGlobalEnabled) || Changed(m_pGlobalPreserveShape) ||
                    Changed(m_pRollingEnabled);
    if (Changed(m_pFrondRippleStyle) || Changed(m_pFrondRippleAdjustLighting))
    {
        RequestBars(false, false);
        bOptions = true;
    }
    for (const SLeafGroup& sGroup : m_asLeafGroups)
    {
        if (Changed(sGroup.m_pRippleStyle) || Changed(sGroup.m_pTumbleEnabled) ||
            Changed(sGroup.m_pOcclusionEnabled) || Changed(sGroup.m_pTwitchEnabled))
        {
            RequestBars(false, false);
            bOptions = true;
        }
    }
    for (int l = 0; l < 2; ++l)
    {
        const SBranchLevel& sLevel = m_asBranchLevels[l];
        // Change marks show that a curve changed but not whether it was its enable box. Comparing
        // with the remembered state tells the two apart: a switched box changes the wind options,
        // while an edited value or profile only needs the bars redrawn.
        const bool bBoxes = sLevel.m_pTurbulence->m_bEnabled != m_abTurbulenceOn[l] ||
                            sLevel.m_pWhip->m_bEnabled != m_abWhipOn[l];
        if (Changed(sLevel.m_pStyle) || Changed(sLevel.m_pOscillationStyle) || bBoxes)
        {
            RequestBars(false, false);
            bOptions = true;
        }
        else if (Changed(sLevel.m_pTurbulence) || Changed(sLevel.m_pWhip))
        {
            RequestBars(false, false);
        }
    }
    for (const SVfxBranch& sEntry : m_asVfxBranches)
    {
        if (Changed(sEntry.m_pDisable))
            RequestBars(true, false);
    }
    if (Changed(m_asSdkGroups[0].m_pEnabled) || Changed(m_asSdkGroups[1].m_pEnabled) ||
        Changed(m_asSdkGroups[2].m_pEnabled) || Changed(m_sSdkRipple.m_pEnabled))
    {
        RequestBars(true, false);
    }
    if (Changed(m_pGustEnabled))
    {
        // The gust settings stay visible but can be edited only while gusting is on. Their values
        // are kept when it is switched off.
        const bool bOn = m_pGustEnabled->GetAsInt() != 0;
        for (OrlProperty* pProperty : {m_pGustFrequency, static_cast<OrlProperty*>(m_pGustStrength),
                                       static_cast<OrlProperty*>(m_pGustDuration), m_pGustRise, m_pGustFall})
        {
            pProperty->SetGuiEditable(bOn);
        }
        RequestBars(true, false);
    }
    if (Changed(m_pLeafGroup) || Changed(m_pStyle) || Changed(m_pSdkType))
        RequestBars(true, false);

    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    Dravolith::CWindStateMgr* pManager = HostManager();
    // The options are not applied here while the left mouse button is held. Without an application
    // object there is no button to ask about, so they are applied at once.
    if (bOptions && (pApp == nullptr || !pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT)))
    {
        RequestBars(true, true);
        if (pManager != nullptr)
            SetWindOptions(*pManager, true);
    }
    if (Changed(m_pEnabled))
    {
        if (m_pEnabled->GetAsInt() != 0 && m_pModel != nullptr && g_sHost.m_pWindAnchorDirty != nullptr)
            g_sHost.m_pWindAnchorDirty(m_pModel);
        if (pApp != nullptr)
            pApp->UpdateActiveToolBar();
    }
    // Mode and preset decide which define GetAlgorithmDefine sets to 1, so shaders made for the
    // earlier choice no longer match. The options are set and the model invalidated before the
    // reload, so that the reload meets the new state.
    if (Changed(m_pMode) || Changed(m_pStyle) || Changed(m_pVfxQuality))
    {
        if (pManager != nullptr)
            SetWindOptions(*pManager, true);
        if (m_pModel != nullptr && g_sHost.m_pInvalidate != nullptr)
            g_sHost.m_pInvalidate(m_pModel);
        RequestReloadShaders();
    }
    if (m_pModel != nullptr && g_sHost.m_pWindAnchorDirty != nullptr)
        g_sHost.m_pWindAnchorDirty(m_pModel);
    UpdateWindProperties();
    // Must stay after the comparisons above. If it ran earlier, a switched box would equal its
    // remembered state and go unnoticed.
    RememberBranchBoxes();
}

void CFan::RememberBranchBoxes()
{
    for (int l = 0; l < 2; ++l)
    {
        m_abTurbulenceOn[l] = m_asBranchLevels[l].m_pTurbulence->m_bEnabled;
        m_abWhipOn[l] = m_asBranchLevels[l].m_pWhip->m_bEnabled;
    }
}

// Buttons are ordinary boolean properties, and this list is what makes them buttons. A new one has
// to be added here and given a branch in ButtonPressed. Properties not found here are left to the
// base class to decide.
bool CFan::IsPropertyButton(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    for (const OrlProperty* pButton : {m_pCopy, m_pPaste, m_pResetDefaults, m_pResetWindWeights,
                                       m_pInternalUse, m_pWizard, m_pAnatomicalWeights, m_pViewDocs})
    {
        if (pProperty == pButton)
            return true;
    }
    for (int k = 1; k < 5; ++k)
    {
        if (pProperty == m_asVfxBranches[k].m_pSelect)
            return true;
    }
    return OrlDisplayObject::IsPropertyButton(pProperty);
}

void CFan::ButtonPressed(OrlProperty* pProperty)
{
    // Presses are ignored while a paste is running, so values arriving through the paste cannot
    // start a command.
    if (m_bPasteInProgress || pProperty == nullptr)
        return;
    OrlDisplayObject::ButtonPressed(pProperty);
    if (pProperty == m_pResetDefaults)
    {
        SetWindDefaults();
        RequestBars(false, false);
    }
    else if (pProperty == m_pResetWindWeights)
    {
        if (m_pModel != nullptr && g_sHost.m_pResetWindWeights != nullptr)
            g_sHost.m_pResetWindWeights(m_pModel);
    }
    else if (pProperty == m_pAnatomicalWeights)
    {
        if (m_pModel != nullptr && g_sHost.m_pSetAutomaticWindWeights != nullptr)
            g_sHost.m_pSetAutomaticWindWeights(m_pModel);
    }
    else if (pProperty == m_pViewDocs)
    {
        // The page is found relative to the program's folder, one level up. For mode 1 the address
        // ends in "/../app_data/Docs/wind-games.html".
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->OpenURLInNativeBrowser("file://" + pApp->GetExePath() + "/../" +
                                         DocumentationPage(GetWindAlgorithm()));
    }
    else if (pProperty == m_pCopy)
    {
        Copy();
    }
    else if (pProperty == m_pPaste)
    {
        Paste();
    }
    else if (pProperty == m_pInternalUse)
    {
        InternalUse();
    }
    else if (pProperty == m_pWizard)
    {
        DoWindWizard();
    }
    else
    {
        // Any button not matched above is either a level's Select, which returns right after
        // selecting, or one handled by the base class, after which the wind values are refreshed.
        for (int k = 1; k < 5; ++k)
        {
            if (pProperty == m_asVfxBranches[k].m_pSelect)
            {
                SelectAtLevel(k);
                return;
            }
        }
        UpdateWindProperties();
    }
}

void CFan::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
    // The fan's rotation is part of its wind settings, so turning it has to refresh the wind. The
    // test skips transforms that arrive while the constructor is still creating members.
    if (m_bConstructed)
        UpdateWindProperties();
}

void CFan::Select(bool bSelect)
{
    if (bSelect)
    {
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->ForceGeneratorEditing();
    }
    OrlDisplayObject::Select(bSelect);
}

// Gives 33 curves in a fixed order: 4 for each of 5 branch entries, 5 for each of 2 leaf groups
// and 3 for the frond. This order is the layout of the stored string and of m_vVfxDefaultValues,
// so reordering or inserting a curve would assign older stored values to the wrong curves or make
// their count wrong.
std::vector<CSplineProperty*> CFan::VfxCurves() const
{
    std::vector<CSplineProperty*> vCurves;
    for (const SVfxBranch& sEntry : m_asVfxBranches)
        vCurves.insert(vCurves.end(),
                       {sEntry.m_pFrequency, sEntry.m_pBend, sEntry.m_pTurbulence, sEntry.m_pFlexibility});
    for (const SVfxLeafGroup& sGroup : m_asVfxLeafGroups)
        vCurves.insert(vCurves.end(),
                       {sGroup.m_pBend, sGroup.m_pTurbulenceFrequency, sGroup.m_pTurbulenceAmount,
                        sGroup.m_pFlutterFrequency, sGroup.m_pFlutterAmount});
    vCurves.insert(vCurves.end(), {m_sVfxFrond.m_pBend, m_sVfxFrond.m_pTurbulenceFrequency,
                                   m_sVfxFrond.m_pTurbulenceAmount});
    return vCurves;
}

void CFan::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    const std::vector<CSplineProperty*> vCurves = VfxCurves();
    // Nothing is written when every value equals its default, and Load reads a missing string in
    // that sense. A difference in count is treated as not default, so the values are then written.
    bool bDefaults = vCurves.size() == m_vVfxDefaultValues.size();
    for (size_t i = 0; bDefaults && i < vCurves.size(); ++i)
        bDefaults = vCurves[i]->m_fValue == m_vVfxDefaultValues[i];
    if (bDefaults)
        return;
    std::ostringstream cValues;
    // The classic locale keeps the decimal point a point whatever the user's language. Nine
    // significant digits are enough for a float to be read back exactly, which matters because the
    // defaults are compared with plain equality.
    cValues.imbue(std::locale::classic());
    cValues << std::setprecision(9);
    for (const CSplineProperty* pCurve : vCurves)
        cValues << pCurve->m_fValue << ' ';
    pXml->WriteString("VfxCurveValues", cValues.str());
}

// Handles three cases: no string puts the defaults back, a complete string sets every curve, and a
// damaged one changes none. With a null interface the values are left alone, and the wind
// properties are still updated at the end.
void CFan::Load(OrlXMLInterface* pXml)
{
    const std::string strValues =
        pXml != nullptr ? pXml->ReadString("VfxCurveValues", std::string()) : std::string();
    if (pXml != nullptr && strValues.empty())
    {
        // No stored values: the fan held the defaults when it was written (an undo step's fan too).
        const std::vector<CSplineProperty*> vCurves = VfxCurves();
        for (size_t i = 0; i < vCurves.size() && i < m_vVfxDefaultValues.size(); ++i)
        {
            if (vCurves[i]->m_fValue != m_vVfxDefaultValues[i])
            {
                vCurves[i]->m_fValue = m_vVfxDefaultValues[i];
                vCurves[i]->MarkAsDirty();
            }
        }
    }
    else if (!strValues.empty())
    {
        std::istringstream cIn(strValues);
        cIn.imbue(std::locale::classic());
        const std::vector<CSplineProperty*> vCurves = VfxCurves();
        std::vector<float> vValues;
        // Tries to read one number more than there are curves. An overlong list thus ends with a
        // wrong count, and for a good one the extra attempt runs past the trailing space that Save
        // writes and sets the end mark tested below. Text that is not a number stops the reading
        // before the end, so it is rejected too.
        for (float fValue = 0.0f; vValues.size() <= vCurves.size() && cIn >> fValue;)
            vValues.push_back(fValue);
        const bool bFinite =
            std::all_of(vValues.begin(), vValues.end(), [](float fValue) { return std::isfinite(fValue); });
        // All of them or none: a damaged list keeps the values the fan has.
        if (vValues.size() == vCurves.size() && bFinite && cIn.eof())
        {
            for (size_t i = 0; i < vCurves.size(); ++i)
            {
                if (vCurves[i]->m_fValue != vValues[i])
                {
                    vCurves[i]->m_fValue = vValues[i];
                    vCurves[i]->MarkAsDirty();
                }
            }
        }
        else
        {
            PrintWarning("The stored values of the effects curves are damaged; they keep their defaults.");
        }
    }
    UpdateWindProperties();
}

// Returns a stored number if it names a choice, otherwise the first choice. For Mode, which has no
// value list, a stored 5 becomes 0 with a warning. For Algorithm, with values 0, 1, 3, 2 and 4, a
// stored 7 becomes 0. Properties without names are passed through unchecked.
int CFan::CheckStoredChoice(OrlProperty* pProperty, int nStored) const
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    if (pProperty == nullptr || !pProperty->GetEnumerationNames(vNames, vValues) || vNames.empty())
        return nStored;
    const bool bKnown = vValues.empty() ? nStored >= 0 && nStored < static_cast<int>(vNames.size())
                                        : std::find(vValues.begin(), vValues.end(), nStored) != vValues.end();
    if (bKnown)
        return nStored;
    const int nFirst = vValues.empty() ? 0 : vValues.front();
    // A stored 0 where 0 names no value is the unset state of a new fan.
    if (nStored != 0 || vValues.empty())
    {
        PrintWarning("The choice %d of [%s] is unknown; it becomes \"%s\".", nStored,
                     pProperty->GetName().c_str(), vNames.front().c_str());
    }
    return nFirst;
}

void CFan::FinishLoading()
{
    // A pending calculation runs first, so the update and the warning after it refer to the final
    // settings. The warning gives one total instead of a line for each value.
    if (IsDirty())
        InvokeCalculate();
    UpdateWindProperties();
    if (m_nNonFinite > 0)
        PrintWarning("%d wind values are out of range; they are taken as 0.", m_nNonFinite);
}

void CFan::GlobalScale(float fFactor)
{
    const auto fnScale = [fFactor](CSplineProperty* pCurve)
    {
        const float fScaled = pCurve->m_fValue * fFactor;
        // A factor of 1 or a value of 0 changes nothing, and then the curve is not marked dirty.
        if (fScaled != pCurve->m_fValue)
        {
            pCurve->m_fValue = fScaled;
            pCurve->MarkAsDirty();
        }
    };
    fnScale(m_pGlobalDistance);
    for (const SBranchLevel& sLevel : m_asBranchLevels)
        fnScale(sLevel.m_pDistance);
    for (const SLeafGroup& sGroup : m_asLeafGroups)
        fnScale(sGroup.m_pRippleDistance);
    fnScale(m_pFrondRippleDistance);
    // A factor of 0 would divide by zero, so the density keeps its value in that case while the
    // distances and the speed become 0.
    if (fFactor != 0.0f)
        m_pRollingNoiseDensity->SetAsDouble(m_pRollingNoiseDensity->GetAsDouble() / fFactor);
    m_pRollingNoiseSpeed->SetAsDouble(m_pRollingNoiseSpeed->GetAsDouble() * fFactor);
    // A fan given translation or scale groups moves and grows with the model (it has neither by itself).
    ScaleSceneObject(*this, fFactor);
}

// Derives Mode from the Algorithm number and overwrites whatever Mode held: 0 and 1 become legacy
// (2), 3 stays 3, 4 becomes games (1), and 2 or anything unknown becomes visual effects (0).
void CFan::RecoverWindFromV8()
{
    int nMode = 0;
    switch (m_pAlgorithm->GetAsInt())
    {
        case 0:
        case 1:
            nMode = 2;
            break;
        case 3:
            nMode = 3;
            break;
        case 4:
            nMode = 1;
            break;
        default:
            break;
    }
    m_pMode->SetAsInt(nMode);
}

void CFan::DisableRolling()
{
    m_bRollingDisabled = true;
    std::vector<OrlProperty*> vProperties;
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        // Matches the text anywhere in the name and so also covers the rolling settings that have
        // no member. Only editing is blocked; the properties and their values remain.
        if (pProperty->GetName().find("Rolling:") != std::string::npos)
            pProperty->SetGuiEditable(false);
    }
}

std::string CFan::GetAlgorithmDefine() const
{
    return GetAlgorithmDefine(GetWindMode());
}

// Builds ten define lines, with 1 for the given mode and 0 for the rest: 6 sets
// DV_WIND_SHADER_MODE_SDK to 1. The names must stand in the order of the numbers GetWindMode
// returns, because the position is compared with the mode. A number outside 0 to 9 leaves all ten
// at 0.
std::string CFan::GetAlgorithmDefine(int nMode)
{
    static const char* const s_apszModes[] = {"LEGACY_CUSTOM",  "LEGACY_BEST", "LEGACY_BETTER", "LEGACY_FAST",
                                              "LEGACY_FASTEST", "LEGACY_PALM", "SDK",           "VFX",
                                              "LUMBERYARD",     "OFF"};
    std::string strDefines;
    for (int i = 0; i < 10; ++i)
    {
        strDefines +=
            std::string("#define DV_WIND_SHADER_MODE_") + s_apszModes[i] + (i == nMode ? " 1\n" : " 0\n");
    }
    return strDefines;
}

float CFan::GetCurrentWindStrength() const
{
    if (m_pModel == nullptr || g_sHost.m_pWindStrength == nullptr)
        return 0.0f;
    bool bFromTimeline = false;
    const float fStrength = g_sHost.m_pWindStrength(m_pModel, bFromTimeline);
    // Switching the wind off silences the host's strength unless it comes from the timeline, which
    // counts even for a disabled fan. Without a model or hook the strength is 0.
    return m_pEnabled->GetAsInt() != 0 || bFromTimeline ? fStrength : 0.0f;
}

void CFan::GetLumberyardWindValues(float& fDetailFrequency, float& fBranchAmplitude, float& fEdgesAmplitude,
                                   float& fBending) const
{
    // The outputs are not in the order of the array, so each index has to be matched to its name
    // in the constructor's list: 4 is the detail frequency, 1 the bending. Index 0, the wind
    // strength, is not handed out here.
    fDetailFrequency = static_cast<float>(m_apLumberyard[4]->GetAsDouble());
    fBranchAmplitude = static_cast<float>(m_apLumberyard[2]->GetAsDouble());
    fEdgesAmplitude = static_cast<float>(m_apLumberyard[3]->GetAsDouble());
    fBending = static_cast<float>(m_apLumberyard[1]->GetAsDouble());
}
