#include "scene/CFan.h"

#include "scene/CWindStateMgr.h"
#include "scene/WindConfigLayout.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
using Dravolith::CWindStateMgr;

// Gives null for a property that is not a curve as well as for a name that is not found, and
// reports neither. The tests use the result at once, so the name passed in has to be that of a
// curve.
CSplineProperty* Curve(const CFan& cFan, const char* szName)
{
    return dynamic_cast<CSplineProperty*>(cFan.GetProperty(szName));
}

// A missing property is reported by name, but the null still goes back to the caller. ASSERT_NE
// cannot be used here, as it needs a function that returns nothing.
OrlProperty* Property(const CFan& cFan, const char* szName)
{
    OrlProperty* pProperty = cFan.GetProperty(szName);
    EXPECT_NE(pProperty, nullptr) << szName;
    return pProperty;
}

// A fan whose owner is a recording stand-in: the host answers with the stand-in's manager and extents
// and counts what the fan asks of its model.
struct SStandInModel
{
    // Starts in the engine mode, neither off nor in the effects mode of a new fan. The first
    // TimelineSetup and the first mode change in the tests depend on this starting point.
    CWindStateMgr m_cManager{CWindStateMgr::c_nModeEngine};
    OrlBox3 m_cExtents;
    int m_nInvalidates = 0;
    int m_nShaderReloads = 0;
    int m_nAnchorMarks = 0;
    // This and the flag below are what the strength callback answers: the strength, and whether it
    // comes from the timeline.
    float m_fStrength = 0.4f;
    bool m_bTimeline = false;
};

// The pointer a fan holds here is the address of an SStandInModel under another type, so casting
// it back is the only valid use of it. The const_cast is there because the callbacks for extents
// and strength receive a pointer to const.
SStandInModel& StandIn(const CTreeModel* pModel)
{
    return *reinterpret_cast<SStandInModel*>(const_cast<CTreeModel*>(pModel));
}

class FanWithModel : public testing::Test
{
protected:
    FanWithModel()
    {
        CFan::SHost sHost;
        sHost.m_pWindStateMgr = [](CTreeModel* pModel) { return &StandIn(pModel).m_cManager; };
        sHost.m_pExtents = [](const CTreeModel* pModel) { return StandIn(pModel).m_cExtents; };
        sHost.m_pInvalidate = [](CTreeModel* pModel) { ++StandIn(pModel).m_nInvalidates; };
        sHost.m_pReloadShaders = [](CTreeModel* pModel) { ++StandIn(pModel).m_nShaderReloads; };
        sHost.m_pWindAnchorDirty = [](CTreeModel* pModel) { ++StandIn(pModel).m_nAnchorMarks; };
        sHost.m_pWindStrength = [](const CTreeModel* pModel, bool& bFromTimeline)
        {
            bFromTimeline = StandIn(pModel).m_bTimeline;
            return StandIn(pModel).m_fStrength;
        };
        CFan::SetHost(sHost);
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        // Cleared after the fan is built, so that tests which count undo steps or opened pages
        // start from nothing.
        dvtest::SysApp().Clear();
    }
    ~FanWithModel() override
    {
        m_pFan.reset();
        CFan::SetHost(CFan::SHost());
    }

    // Sets a property and lets the fan react.
    void Set(const char* szName, double dValue)
    {
        // Modes, styles and switches pass through here as doubles too, so one helper serves every
        // kind of number property.
        Property(*m_pFan, szName)->SetAsDouble(dValue);
        m_pFan->InvokeCalculate();
    }

    SStandInModel m_sModel;
    std::unique_ptr<CFan> m_pFan;
};

TEST(Fan, IsNamedAndIdentified)
{
    CFan cFan(nullptr);
    EXPECT_EQ(cFan.GetType(), "Fan");
    EXPECT_EQ(cFan.GetName(), "Fan");
    const unsigned char aucExpected[16] = {0x0a, 0x1d, 0xc4, 0xb8, 0x21, 0x49, 0x97, 0x43,
                                           0xbf, 0x9d, 0x19, 0x46, 0x2e, 0xe2, 0x24, 0xb0};
    const ORL_GUID cId = cFan.GetClassID();
    // Compared as 16 bytes in memory, so the layout of ORL_GUID is held fixed as well as its
    // values.
    EXPECT_EQ(std::memcmp(&cId, aucExpected, 16), 0);
    EXPECT_FALSE(cFan.ContributesToSceneExtents());
    EXPECT_FALSE(cFan.GetExtents().IsValid());
}

TEST(Fan, PropertiesComeInCreationOrderWithTheirDisplayNames)
{
    CFan cFan(nullptr);
    std::vector<OrlProperty*> vProperties;
    cFan.GetProperties(vProperties, false);
    std::vector<std::string> vNames;
    for (OrlProperty* pProperty : vProperties)
        vNames.push_back(pProperty->GetName());
    // Gives the position of the first property with that name. A name that does not occur gives
    // the number of names, which lies past the last position.
    const auto fnAt = [&vNames](const std::string& strName)
    { return std::find(vNames.begin(), vNames.end(), strName) - vNames.begin(); };
    EXPECT_EQ(vNames.front(), "Wind Commands:Copy");
    // Effects, games, global motion, the engine mode, then the rest of the legacy wind and the rotation.
    EXPECT_LT(fnAt("Settings:Scalars:Direction adherence"), fnAt("VFX Branch Motion:Scalars:Frequency"));
    EXPECT_LT(fnAt("VFX Frond Motion:Group 1:Turbulence:Ripple"), fnAt("Main:Type"));
    EXPECT_LT(fnAt("SDK Ripple Motion:Shimmer"), fnAt("Global Motion:Enabled"));
    EXPECT_LT(fnAt("Global Motion:Direction adherence"), fnAt("Lumberyard:Wind strength"));
    EXPECT_LT(fnAt("Lumberyard:Detail frequency"), fnAt("Branch Motion:Level 1:Style"));
    EXPECT_EQ(vNames.back(), "Transform:Rotation:Reset rotation");
    // Within an effects level: Bend, Turbulence, Frequency, Flexibility, Independence, Chaos, Select,
    // Disable.
    const std::size_t nBend = static_cast<std::size_t>(fnAt("VFX Branch Motion:Level 2:Bend"));
    const char* const apszLevel[] = {"Bend",         "Turbulence", "Frequency", "Flexibility",
                                     "Independence", "Chaos",      "Select",    "Disable"};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(vNames[nBend + i], std::string("VFX Branch Motion:Level 2:") + apszLevel[i]);
    // Two properties share this name, so a look-up by name can reach only one of them. Code that
    // needs the other has to go through the list.
    EXPECT_EQ(std::count(vNames.begin(), vNames.end(), "Main:Quality"), 2);
    // Look-ups use the internal name, while the user sees the display name. The two may differ in
    // their group as well as in a word: Settings:Mode is shown under Main.
    EXPECT_EQ(Property(cFan, "SDK Shared Motion:Bend")->GetDisplayName(), "Games Shared Motion:Bend");
    EXPECT_EQ(Property(cFan, "Settings:Mode")->GetDisplayName(), "Main:Mode");
    EXPECT_EQ(Property(cFan, "Settings:Strength response time")->GetDisplayName(),
              "Settings:Response Times:Strength");
    // Not saved, so a stored fan does not record whether its wind was on.
    EXPECT_FALSE(Property(cFan, "Settings:Enabled")->IsSaved());
    EXPECT_TRUE(Property(cFan, "Rolling:Noise:Speed")->IsSaved());
    // Effects curves show only their profile and run over wind strength; games curves show the Value too.
    EXPECT_FALSE(Curve(cFan, "VFX Leaf Motion:Group 2:Flutter:Amount")->m_bHasValue);
    EXPECT_TRUE(Curve(cFan, "VFX Leaf Motion:Group 2:Flutter:Amount")->m_bWindCurve);
    EXPECT_TRUE(Curve(cFan, "SDK Ripple Motion:Speed")->m_bHasValue);
    EXPECT_TRUE(Curve(cFan, "SDK Ripple Motion:Speed")->m_bWindCurve);
    // The legacy turbulence is a value with a check box and no profile; the whip has both.
    EXPECT_TRUE(Curve(cFan, "Branch Motion:Level 1:Turbulence")->m_bHasEnabled);
    EXPECT_FALSE(Curve(cFan, "Branch Motion:Level 1:Turbulence")->m_bProfileCurve);
    EXPECT_TRUE(Curve(cFan, "Branch Motion:Level 1:Whip")->m_bProfileCurve);
    EXPECT_TRUE(cFan.IsPropertyButton(Property(cFan, "VFX Branch Motion:Level 4:Select")));
    EXPECT_TRUE(cFan.IsPropertyButton(Property(cFan, "Main:Actions:View docs...")));
    EXPECT_FALSE(cFan.IsPropertyButton(Property(cFan, "Settings:Enabled")));
}

TEST(Fan, WindModeFollowsModeAndStyle)
{
    struct SCase
    {
        int m_nMode;
        int m_nStyle;
        Dravolith::EWindMode m_eMode;
    };
    // In mode 2 the style picks the legacy level, and both style 1 and the unlisted style 5 mean
    // no wind. In the other modes the mode decides: style 256 with mode 0 still gives VFX, not
    // LEGACY_BEST.
    const SCase aCases[] = {
        {0, 256, Dravolith::VFX},
        {1, 8, Dravolith::SDK},
        {3, 1, Dravolith::ENGINE},
        {2, 256, Dravolith::LEGACY_BEST},
        {2, 128, Dravolith::LEGACY_BETTER},
        {2, 64, Dravolith::LEGACY_FAST},
        {2, 32, Dravolith::LEGACY_FASTEST},
        {2, 8, Dravolith::LEGACY_PALM},
        {2, 1, Dravolith::OFF},
        {2, 5, Dravolith::OFF},
    };
    CFan cFan(nullptr);
    // One fan goes through all the cases in turn, so each answer has to come from the current
    // settings and not from what an earlier case left behind.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nMode << " " << sCase.m_nStyle);
        Property(cFan, "Settings:Mode")->SetAsInt(sCase.m_nMode);
        Property(cFan, "Presets:Style")->SetAsInt(sCase.m_nStyle);
        EXPECT_EQ(cFan.GetWindMode(), sCase.m_eMode);
    }
}

TEST(Fan, GrassWindOnlyInTheGamesMode)
{
    CFan cFan(nullptr);
    OrlProperty* pType = Property(cFan, "Main:Type");
    // Type 1 alone is not enough, since a new fan is in mode 0. Grass wind needs type 1 and mode 1
    // together, and the last check shows that mode 1 alone is not enough either.
    pType->SetAsInt(1);
    EXPECT_FALSE(cFan.IsGrassWind());
    Property(cFan, "Settings:Mode")->SetAsInt(1);
    EXPECT_TRUE(cFan.IsGrassWind());
    pType->SetAsInt(0);
    EXPECT_FALSE(cFan.IsGrassWind());
}

// Collects names, so two visible properties of the same name count once. Asking whether a property
// is visible also sets whether the members of switchable groups can be edited, so a call changes
// the fan's properties and does not just read them.
std::set<std::string> Shown(CFan& cFan)
{
    std::vector<OrlProperty*> vProperties;
    cFan.GetProperties(vProperties, false);
    std::set<std::string> setShown;
    for (OrlProperty* pProperty : vProperties)
    {
        if (cFan.IsPropertyVisible(pProperty))
            setShown.insert(pProperty->GetName());
    }
    return setShown;
}

TEST(FanVisibility, LegacyWithoutWindShowsOnlyTheChoices)
{
    CFan cFan(nullptr);
    Property(cFan, "Settings:Mode")->SetAsInt(2);
    Property(cFan, "Presets:Style")->SetAsInt(1);
    const std::set<std::string> setExpected{"Settings:Mode", "Presets:Style",
                                            "Settings:Actions:Wind wizard...", "Main:Actions:View docs..."};
    EXPECT_EQ(Shown(cFan), setExpected);
    EXPECT_EQ(cFan.GetWindMode(), Dravolith::OFF);
}

TEST(FanVisibility, EachModeShowsItsOwnProperties)
{
    CFan cFan(nullptr);
    struct SCase
    {
        int m_nMode;
        int m_nStyle;
        // The number of distinct names shown, written as a sum over the property groups, so that a
        // change to one group changes one term. The engine case is 2 + 1 + 5 = 8.
        std::size_t m_nShown;
        const char* m_szShown;
        const char* m_szHidden;
    };
    const SCase aCases[] = {
        // Effects: 10 shared settings and scalars, 6 + 4 x 7 entry properties, 12 leaf and 5 frond
        // properties, 6 gusting properties, mode and documentation.
        {0, 1, 2 + 5 + 9 + 6 + 4 * 7 + 12 + 5 + 6, "VFX Leaf Motion:Group 2:Flutter:Amount", "Main:Quality"},
        // Games: 6 shared settings, 3 + 8 + 8 + 7 group properties, gusting, mode and documentation.
        {1, 1, 2 + 6 + 7 + 8 + 8 + 7 + 6, "SDK Ripple Motion:Shimmer", "Main:Type"},
        {2, 32, 2 + 2 + 2 + 8 + 1 + 6, "Global Motion:Direction adherence", "Leaf Motion:Ripple 1:Distance"},
        {2, 256, 2 + 2 + 2 + 8 + 1 + 2 + 4 + 7 + 6, "Leaf Motion:Tumble 1:Twitch:Sharpness",
         "Leaf Motion:Tumble 2:Flip"},
        {2, 8, 2 + 2 + 2 + 2 + 2 + 3 + 4 + 7 + 5 + 6, "Frond Motion:Ripple:Tile",
         "Leaf Motion:Ripple 1:Distance"},
        {3, 1, 2 + 1 + 5, "Lumberyard:Edges amplitude", "Gusting:Enabled"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nMode << " " << sCase.m_nStyle);
        Property(cFan, "Settings:Mode")->SetAsInt(sCase.m_nMode);
        Property(cFan, "Presets:Style")->SetAsInt(sCase.m_nStyle);
        const std::set<std::string> setShown = Shown(cFan);
        // The total catches a property that shows where it should not, which the checks of single
        // names would miss.
        EXPECT_EQ(setShown.size(), sCase.m_nShown);
        EXPECT_EQ(setShown.count(sCase.m_szShown), 1u);
        EXPECT_EQ(setShown.count(sCase.m_szHidden), 0u);
        // These three exist and can be set by name, but no mode shows them. Other tests still
        // change Settings:Algorithm this way.
        EXPECT_EQ(setShown.count("Wind Commands:Copy"), 0u);
        EXPECT_EQ(setShown.count("Settings:Algorithm"), 0u);
        EXPECT_EQ(setShown.count("Transform:Rotation:Angle"), 0u);
    }
}

TEST(FanVisibility, SwitchedOffGroupsStayShownButNotEditable)
{
    CFan cFan(nullptr);
    OrlProperty* pBend = Property(cFan, "VFX Branch Motion:Level 2:Bend");
    OrlProperty* pChaos = Property(cFan, "VFX Branch Motion:Level 2:Chaos");
    Property(cFan, "VFX Branch Motion:Level 2:Disable")->SetAsBool(true);
    // Visibility is asked before editability on purpose: that question is what brings the editable
    // flag up to date after the switch has changed. With the two checks swapped, the flag would
    // still be the one from before.
    EXPECT_TRUE(cFan.IsPropertyVisible(pBend));
    EXPECT_FALSE(pBend->IsGuiEditable());
    EXPECT_TRUE(cFan.IsPropertyVisible(pChaos));
    EXPECT_FALSE(pChaos->IsGuiEditable());
    Property(cFan, "VFX Branch Motion:Level 2:Disable")->SetAsBool(false);
    EXPECT_TRUE(cFan.IsPropertyVisible(pBend));
    EXPECT_TRUE(pBend->IsGuiEditable());

    Property(cFan, "Settings:Mode")->SetAsInt(1);
    OrlProperty* pPlanar = Property(cFan, "SDK Ripple Motion:Planar");
    Property(cFan, "SDK Ripple Motion:Enabled")->SetAsBool(false);
    EXPECT_TRUE(cFan.IsPropertyVisible(pPlanar));
    EXPECT_FALSE(pPlanar->IsGuiEditable());
}

TEST(FanVisibility, DisabledRollingLocksEveryRollingPropertyAndNothingElse)
{
    CFan cFan(nullptr);
    std::vector<OrlProperty*> vProperties;
    cFan.GetProperties(vProperties, false);
    // Reads the editable flag of every property, shown or not, without asking for visibility, so
    // taking this list changes nothing itself.
    const auto fnEditable = [&vProperties]
    {
        std::set<std::string> setEditable;
        for (const OrlProperty* pProperty : vProperties)
        {
            if (pProperty->IsGuiEditable())
                setEditable.insert(pProperty->GetName());
        }
        return setEditable;
    };
    const std::set<std::string> setRolling{"Rolling:Enabled",
                                           "Rolling:Branches:Field min",
                                           "Rolling:Branches:Lighting adjust",
                                           "Rolling:Branches:Vertical offset",
                                           "Rolling:Leaves:Ripple min",
                                           "Rolling:Leaves:Tumble min",
                                           "Rolling:Noise:Density",
                                           "Rolling:Noise:Twist",
                                           "Rolling:Noise:Turbulence",
                                           "Rolling:Noise:Period",
                                           "Rolling:Noise:Speed",
                                           "Rolling:Noise:Rendering",
                                           "Rolling:Noise:Render height"};
    // Keeps the list above complete: every property with "Rolling:" in its name must be in it. A
    // new rolling property fails here until it is added, and the assertion stops the test because
    // all that follows relies on the list.
    std::set<std::string> setNamedRolling;
    for (const OrlProperty* pProperty : vProperties)
    {
        if (pProperty->GetName().find("Rolling:") != std::string::npos)
            setNamedRolling.insert(pProperty->GetName());
    }
    ASSERT_EQ(setNamedRolling, setRolling);
    const std::set<std::string> setBefore = fnEditable();
    for (const std::string& strName : setRolling)
        EXPECT_EQ(setBefore.count(strName), 1u) << strName << " starts editable";
    EXPECT_FALSE(cFan.IsRollingDisabled());

    cFan.DisableRolling();
    EXPECT_TRUE(cFan.IsRollingDisabled());
    std::set<std::string> setExpected;
    // The names that were editable before, less the thirteen rolling ones. Equality with this set
    // proves both halves at once: each rolling property is locked, and no other property lost or
    // gained its flag. std::set_difference needs sorted ranges, which the sets provide.
    std::set_difference(setBefore.begin(), setBefore.end(), setRolling.begin(), setRolling.end(),
                        std::inserter(setExpected, setExpected.end()));
    EXPECT_EQ(fnEditable(), setExpected);

    // The lock outlasts every mode's visibility pass (which sets the editability of switchable groups), a
    // change of "Rolling:Enabled" with the reaction that follows and a reset to the defaults; the rolling
    // properties are stored only, so no mode shows them.
    const std::pair<int, int> apModes[] = {{0, 1}, {1, 1}, {2, 8}, {2, 32}, {2, 128}, {2, 256}, {3, 1}};
    // Pairs of mode and style. The style matters only in mode 2, where four different legacy
    // levels are tried; the other modes carry style 1 as a filler.
    for (const std::pair<int, int>& pMode : apModes)
    {
        SCOPED_TRACE(testing::Message() << "mode " << pMode.first << " style " << pMode.second);
        Property(cFan, "Settings:Mode")->SetAsInt(pMode.first);
        Property(cFan, "Presets:Style")->SetAsInt(pMode.second);
        cFan.InvokeCalculate();
        for (const std::string& strShown : Shown(cFan))
            EXPECT_EQ(setRolling.count(strShown), 0u) << strShown;
        const std::set<std::string> setEditable = fnEditable();
        for (const std::string& strName : setRolling)
            EXPECT_EQ(setEditable.count(strName), 0u) << strName;
    }
    Property(cFan, "Rolling:Enabled")->SetAsBool(true);
    cFan.InvokeCalculate();
    cFan.ButtonPressed(Property(cFan, "Wind Commands:Reset to defaults"));
    cFan.InvokeCalculate();
    const std::set<std::string> setEditable = fnEditable();
    for (const std::string& strName : setRolling)
        EXPECT_EQ(setEditable.count(strName), 0u) << strName;
}

TEST(Fan, PresetSwitchFollowsTheOlderAlgorithm)
{
    CFan cFan(nullptr);
    OrlProperty* pStrength = Property(cFan, "Settings:Strength");
    CSplineProperty* pTurbulence = Curve(cFan, "Branch Motion:Level 1:Turbulence");
    // Switched off as a marker. The calls with algorithms 2 and 3 must leave it off, so when it is
    // on at the end, the legacy preset turned it on.
    pTurbulence->m_bEnabled = false;
    Property(cFan, "Presets:Style")->SetAsInt(256);
    Property(cFan, "Settings:Algorithm")->SetAsInt(2);
    cFan.ActivatePreset();
    float fMin = 0.0f;
    float fMax = 0.0f;
    pStrength->GetClamp(fMin, fMax);
    EXPECT_EQ(fMax, 1.0f);
    EXPECT_FALSE(pTurbulence->m_bEnabled);
    Property(cFan, "Settings:Algorithm")->SetAsInt(3);
    cFan.ActivatePreset();
    pStrength->GetClamp(fMin, fMax);
    // FLT_MAX stands for no upper limit: algorithm 3 lets the strength go beyond 1, while
    // algorithm 2 holds it to 1.
    EXPECT_EQ(fMax, FLT_MAX);
    EXPECT_FALSE(pTurbulence->m_bEnabled);

    Property(cFan, "Settings:Algorithm")->SetAsInt(0);
    // With algorithm 0 the style set earlier, 256, now takes effect. It writes values as well as
    // switches: the turbulence becomes 0.7, where a new fan has 0.3.
    cFan.ActivatePreset();
    EXPECT_EQ(Property(cFan, "Branch Motion:Level 1:Style")->GetAsInt(), 1);
    EXPECT_TRUE(pTurbulence->m_bEnabled);
    EXPECT_FLOAT_EQ(pTurbulence->m_fValue, 0.7f);
    EXPECT_FALSE(Curve(cFan, "Branch Motion:Level 1:Whip")->m_bEnabled);
    EXPECT_EQ(Property(cFan, "Branch Motion:Level 2:Style")->GetAsInt(), 0);
    for (const char* szName : {"Leaf Motion:Ripple 1:Style", "Leaf Motion:Ripple 2:Style"})
        EXPECT_EQ(Property(cFan, szName)->GetAsInt(), 1) << szName;
    for (const char* szName : {"Leaf Motion:Tumble 1:Enabled", "Leaf Motion:Tumble 2:Enabled",
                               "Leaf Motion:Tumble 1:Twitch:Enabled", "Leaf Motion:Tumble 2:Twitch:Enabled"})
        EXPECT_TRUE(Property(cFan, szName)->GetAsInt() != 0) << szName;
    for (const char* szName : {"Leaf Motion:Occlusion 1:Enabled", "Leaf Motion:Occlusion 2:Enabled"})
        EXPECT_FALSE(Property(cFan, szName)->GetAsInt() != 0) << szName;
}

TEST(Fan, GlobalScaleScalesTheLegacyDistancesOnly)
{
    CFan cFan(nullptr);
    const char* const apszDistances[] = {"Global Motion:Distance",         "Branch Motion:Level 1:Distance",
                                         "Branch Motion:Level 2:Distance", "Leaf Motion:Ripple 1:Distance",
                                         "Leaf Motion:Ripple 2:Distance",  "Frond Motion:Ripple:Distance"};
    // The values are read from the fan rather than written down here, so the test checks the
    // factor and does not depend on the defaults.
    std::vector<float> vBefore;
    for (const char* szName : apszDistances)
        vBefore.push_back(Curve(cFan, szName)->m_fValue);
    const float fGames = Curve(cFan, "SDK Shared Motion:Bend")->m_fValue;
    cFan.GlobalScale(2.0f);
    for (std::size_t i = 0; i < vBefore.size(); ++i)
        EXPECT_FLOAT_EQ(Curve(cFan, apszDistances[i])->m_fValue, 2.0f * vBefore[i]) << apszDistances[i];
    // Density is divided by the factor while speed is multiplied by it, so a factor of 2 takes one
    // down to 0.5 and the other up to 0.1. This is why a factor of zero needs a rule of its own
    // for the density only.
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Rolling:Noise:Density")->GetAsDouble()), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Rolling:Noise:Speed")->GetAsDouble()), 0.1f);
    EXPECT_EQ(Curve(cFan, "SDK Shared Motion:Bend")->m_fValue, fGames);
    // A zero factor leaves the density alone.
    cFan.GlobalScale(0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Rolling:Noise:Density")->GetAsDouble()), 0.5f);
    // A zero factor is not ignored as a whole: distances and speed do become 0, and no later
    // factor can bring them back.
    EXPECT_EQ(Curve(cFan, "Global Motion:Distance")->m_fValue, 0.0f);
    EXPECT_EQ(Property(cFan, "Rolling:Noise:Speed")->GetAsDouble(), 0.0);
}

TEST(Fan, VersionEightDocumentsTakeTheirModeFromTheAlgorithm)
{
    // Each pair is the old algorithm number and the mode number expected for it. Algorithms 0 and
    // 1 both become the legacy mode 2, 2 becomes the effects mode 0, 3 the engine mode 3 and 4 the
    // games mode 1. The two numberings agree only at 3, so one must not be used in place of the
    // other.
    const int anExpected[][2] = {{0, 2}, {1, 2}, {2, 0}, {3, 3}, {4, 1}};
    CFan cFan(nullptr);
    for (const auto& anCase : anExpected)
    {
        Property(cFan, "Settings:Algorithm")->SetAsInt(anCase[0]);
        cFan.RecoverWindFromV8();
        EXPECT_EQ(cFan.GetWindAlgorithm(), anCase[1]) << anCase[0];
    }
}

TEST(FanDefaults, StrengthRangeFollowsTheMode)
{
    CFan cFan(nullptr);
    OrlProperty* pStrength = Property(cFan, "Settings:Strength");
    EXPECT_FALSE(Property(cFan, "Settings:Enabled")->GetAsInt() != 0);
    EXPECT_FLOAT_EQ(static_cast<float>(pStrength->GetAsDouble()), 0.25f);
    // Outside the range of the effects mode, so the property takes the nearest limit, 1, instead
    // of refusing the value.
    pStrength->SetAsDouble(3.0);
    EXPECT_EQ(pStrength->GetAsDouble(), 1.0);

    Property(cFan, "Settings:Mode")->SetAsInt(3);
    // The reset works for the mode that is set at the time, so the mode has to be changed first.
    // In the engine mode it gives a strength of 1 instead of 0.25 and lifts the upper limit, so
    // that 3 is then kept.
    cFan.ButtonPressed(Property(cFan, "Wind Commands:Reset to defaults"));
    EXPECT_EQ(pStrength->GetAsDouble(), 1.0);
    pStrength->SetAsDouble(3.0);
    EXPECT_EQ(pStrength->GetAsDouble(), 3.0);
    // The games defaults come last: their response times hold.
    EXPECT_EQ(Property(cFan, "Settings:Strength response time")->GetAsDouble(), 14.0);
}

TEST(FanDefaults, LegacyLevelsAndCurves)
{
    CFan cFan(nullptr);
    EXPECT_EQ(Property(cFan, "Branch Motion:Level 1:Style")->GetAsInt(), 1);
    EXPECT_EQ(Property(cFan, "Branch Motion:Level 2:Style")->GetAsInt(), 0);
    for (const char* szLevel : {"Branch Motion:Level 1:", "Branch Motion:Level 2:"})
    {
        const std::string strLevel(szLevel);
        EXPECT_FLOAT_EQ(Curve(cFan, (strLevel + "Turbulence").c_str())->m_fValue, 0.3f);
        CSplineProperty* pWhip = Curve(cFan, (strLevel + "Whip").c_str());
        EXPECT_FALSE(pWhip->m_bEnabled);
        // The Value and the profile are separate: EvaluateProfile gives the shape alone. It
        // answers 0.75 at a quarter of the way although the Value is 0.5.
        EXPECT_FLOAT_EQ(pWhip->m_fValue, 0.5f);
        // A linear decay.
        EXPECT_NEAR(pWhip->EvaluateProfile(0.25f, nullptr, nullptr), 0.75f, 0.01f);
        EXPECT_NEAR(pWhip->EvaluateProfile(1.0f, nullptr, nullptr), 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(Curve(cFan, (strLevel + "Distance").c_str())->m_fValue, 4.0f);
        // The peak curve rises to 1 at 0.3.
        EXPECT_NEAR(Curve(cFan, (strLevel + "Distance").c_str())->EvaluateProfile(0.3f, nullptr, nullptr),
                    1.0f, 0.01f);
    }
    float fMin = 0.0f;
    float fMax = 0.0f;
    Property(cFan, "Global Motion:Height exponent")->GetClamp(fMin, fMax);
    EXPECT_EQ(fMin, 1.0f);
    EXPECT_EQ(fMax, 2.0f);
    CSplineProperty* pGust = Curve(cFan, "Gusting:Strength");
    EXPECT_FLOAT_EQ(pGust->m_fValue, 0.5f);
    EXPECT_FLOAT_EQ(pGust->m_fVariance, 0.25f);
    EXPECT_EQ(pGust->m_fValueMax, 1.0f);
}

TEST(FanDefaults, EffectsAndGamesDefaults)
{
    CFan cFan(nullptr);
    // The default follows the level's number: 3 for level 3, and 4 for level 4, as the text
    // written by the developer command shows.
    EXPECT_EQ(Property(cFan, "VFX Branch Motion:Level 3:Independence")->GetAsDouble(), 3.0);
    EXPECT_FLOAT_EQ(Curve(cFan, "VFX Branch Motion:Shared:Twist")->EvaluateProfile(1.0f, nullptr, nullptr),
                    0.7955f);
    EXPECT_NEAR(
        Curve(cFan, "VFX Leaf Motion:Group 2:Flutter:Amount")->EvaluateProfile(0.5f, nullptr, nullptr), 0.75f,
        0.001f);
    EXPECT_FLOAT_EQ(Curve(cFan, "VFX Frond Motion:Group 1:Turbulence:Amount")->m_fValue, 1.5f);
    EXPECT_EQ(Property(cFan, "VFX Leaf Motion:Group 1:Shimmer")->GetAsDouble(), 0.25);
    EXPECT_EQ(Property(cFan, "VFX Branch Motion:Shared:Chaos")->GetAsDouble(), 1.0);
    EXPECT_FLOAT_EQ(Curve(cFan, "SDK Ripple Motion:Speed")->m_fValue, 30.0f);
    EXPECT_FLOAT_EQ(Curve(cFan, "SDK Shared Motion:Speed")->EvaluateProfile(1.0f, nullptr, nullptr), 0.75f);
    EXPECT_NEAR(
        Curve(cFan, "SDK Branch Motion:Level 2:Oscillation")->EvaluateProfile(0.25f, nullptr, nullptr), 0.25f,
        0.01f);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "SDK Shared Motion:Start height %")->GetAsDouble()),
                    0.075f);
}

TEST(FanDefaults, RecoverPropertyMakesALineBetweenTheTwoValues)
{
    CFan cFan(nullptr);
    // The two rolling properties only carry numbers here. RecoverProperty is static and works on
    // whatever it is given, so any two number properties would do.
    OrlProperty* pLow = Property(cFan, "Rolling:Noise:Twist");
    OrlProperty* pHigh = Property(cFan, "Rolling:Noise:Turbulence");
    CSplineProperty* pCurve = Curve(cFan, "Global Motion:Distance");
    pLow->SetAsDouble(2.0);
    pHigh->SetAsDouble(4.0);
    // The 4 becomes the Value, and the profile runs straight from 2 / 4 = 0.5 to 4 / 4 = 1. Value
    // times profile then gives back 2 at the start and 4 at the end, with 4 x 0.75 = 3 halfway.
    CFan::RecoverProperty(pCurve, pLow, pHigh);
    EXPECT_EQ(pCurve->m_fValue, 4.0f);
    EXPECT_FLOAT_EQ(pCurve->EvaluateProfile(0.0f, nullptr, nullptr), 0.5f);
    EXPECT_NEAR(pCurve->EvaluateProfile(0.5f, nullptr, nullptr), 0.75f, 0.001f);
    EXPECT_FLOAT_EQ(pCurve->EvaluateProfile(1.0f, nullptr, nullptr), 1.0f);
    // Both zero: Value 0 and the profile left alone.
    pLow->SetAsDouble(0.0);
    pHigh->SetAsDouble(0.0);
    // With both at zero there is no ratio to build a line from. The line of the first call
    // therefore remains, and its start of 0.5 is what the last check finds.
    CFan::RecoverProperty(pCurve, pLow, pHigh);
    EXPECT_EQ(pCurve->m_fValue, 0.0f);
    EXPECT_FLOAT_EQ(pCurve->EvaluateProfile(0.0f, nullptr, nullptr), 0.5f);
}

TEST(FanDefaults, StandardProfilesReplaceTheCurveAndKeepTheValue)
{
    CFan cFan(nullptr);
    CSplineProperty* pCurve = Curve(cFan, "Branch Motion:Level 1:Frequency");
    const float fValue = pCurve->m_fValue;
    CFan::ApplyStandardFrequencyProfile(pCurve);
    const float fOnce = pCurve->EvaluateProfile(0.5f, nullptr, nullptr);
    // Applied a second time to show that the profile is replaced and not added to: there are still
    // three control points, and the value halfway is exactly the one from the first time.
    CFan::ApplyStandardFrequencyProfile(pCurve);
    EXPECT_EQ(pCurve->GetProfileSpline()->GetControlPoints().size(), 3u);
    EXPECT_EQ(pCurve->EvaluateProfile(0.5f, nullptr, nullptr), fOnce);
    EXPECT_NEAR(fOnce, 1.01f, 0.001f);
    EXPECT_EQ(pCurve->m_fValue, fValue);
    CFan::ApplyStandardWhipProfile(pCurve);
    EXPECT_NEAR(pCurve->EvaluateProfile(0.0f, nullptr, nullptr), 1.0f, 0.001f);
    EXPECT_NEAR(pCurve->EvaluateProfile(1.0f, nullptr, nullptr), 0.24f, 0.001f);
}

// --- Filling the wind state manager ---------------------------------------------------------------------

TEST(FanParameters, EmptyModelGivesTheDefaultHeightInEveryMode)
{
    CFan cFan(nullptr);
    for (int nMode : {0, CWindStateMgr::c_nModeVfx, CWindStateMgr::c_nModeEngine})
    {
        CWindStateMgr cManager(nMode);
        // A default box is empty and gives no height, so 50 is used. All three configurations are
        // checked for every manager mode, not only the one the manager itself runs on.
        cFan.SetWindParameters(cManager, OrlBox3());
        EXPECT_EQ(cManager.GetConfigLegacy().GlobalHeight, 50.0f);
        EXPECT_EQ(cManager.GetConfigVfx().GlobalHeight, 50.0f);
        EXPECT_EQ(cManager.GetConfigLumberyard().GlobalHeight, 50.0f);
    }
    CWindStateMgr cOff(CWindStateMgr::c_nModeOff);
    // A marker value: it must still be there afterwards, which shows that a manager that is off is
    // left alone. It does not count as configured either.
    cOff.GetConfigVfx().GlobalHeight = 3.0f;
    cFan.SetWindParameters(cOff, OrlBox3());
    EXPECT_EQ(cOff.GetConfigVfx().GlobalHeight, 3.0f);
    EXPECT_FALSE(cOff.IsConfigured());
}

TEST(FanParameters, LegacyTablesScaleWithTheScalarsAndTurnDegreesIntoRadians)
{
    CFan cFan(nullptr);
    CSplineProperty* pFlip = Curve(cFan, "Leaf Motion:Tumble 1:Flip");
    pFlip->m_fValue = 90.0f;
    // A profile of 1 throughout makes each table entry the Value itself, so the 90 degrees arrive
    // as 90 x pi / 180 = 1.5707963.
    pFlip->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MAX);
    CWindStateMgr cManager(Dravolith::LEGACY_BEST);
    cFan.SetWindParameters(cManager, OrlBox3());
    // A reference to the manager's own record, so the second SetWindParameters below shows through
    // it without fetching it again. The distances are copied to plain floats for that reason, or
    // the old and new values would be the same memory.
    const CWindStateMgr::SConfigLegacy& sConfig = cManager.GetConfigLegacy();
    EXPECT_FLOAT_EQ(sConfig.m_asLeaf[0].TumbleFlip[4], 1.5707963f);
    const float fDistance = sConfig.m_asBranch[0].Distance[3];
    const float fRipple = sConfig.m_asLeaf[1].RippleDistance[3];
    EXPECT_GT(fDistance, 0.0f);
    EXPECT_FLOAT_EQ(sConfig.m_asBranch[0].Turbulence, 0.3f);
    EXPECT_FLOAT_EQ(sConfig.m_asBranch[0].Twitch, 0.75f);
    EXPECT_FLOAT_EQ(sConfig.m_asLeaf[0].LeewardScalar, 0.5f);

    // The distance scalar reaches further than its name says: besides the distances it doubles the
    // tumble angle and the branch twitch, the latter from 0.75 to 1.5.
    Property(cFan, "Settings:Scalars:Distance")->SetAsDouble(2.0);
    cFan.SetWindParameters(cManager, OrlBox3());
    EXPECT_FLOAT_EQ(sConfig.m_asBranch[0].Distance[3], 2.0f * fDistance);
    EXPECT_FLOAT_EQ(sConfig.m_asLeaf[1].RippleDistance[3], 2.0f * fRipple);
    EXPECT_FLOAT_EQ(sConfig.m_asLeaf[0].TumbleFlip[4], 2.0f * 1.5707963f);
    EXPECT_FLOAT_EQ(sConfig.m_asBranch[0].Twitch, 1.5f);
}

TEST(FanParameters, DisabledEffectsLevelKeepsItsIndependenceAndChaos)
{
    CFan cFan(nullptr);
    Property(cFan, "VFX Branch Motion:Level 3:Disable")->SetAsBool(true);
    Property(cFan, "VFX Branch Motion:Scalars:Independence")->SetAsDouble(2.0);
    CWindStateMgr cManager(CWindStateMgr::c_nModeVfx);
    cFan.SetWindParameters(cManager, OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 10)));
    const CWindStateMgr::SConfigVfx& sConfig = cManager.GetConfigVfx();
    // Disabling a level fills its four curve tables of 100 entries with zeros. Its two single
    // numbers are still written: independence as 3 x 2 = 6 with the scalar applied, and chaos as
    // 1.
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(sConfig.m_asLevels[3].Frequency[i], 0.0f);
        ASSERT_EQ(sConfig.m_asLevels[3].Bend[i], 0.0f);
        ASSERT_EQ(sConfig.m_asLevels[3].Turbulence[i], 0.0f);
        ASSERT_EQ(sConfig.m_asLevels[3].Flexibility[i], 0.0f);
    }
    EXPECT_EQ(sConfig.m_asLevels[3].Independence, 6.0f);
    EXPECT_EQ(sConfig.m_asLevels[3].Chaos, 1.0f);
    // The level below is still filled, so the switch acts on its own level only.
    EXPECT_GT(sConfig.m_asLevels[2].Bend[99], 0.0f);
    // The global height is the top of the model's box, here 10, in place of the 50 used for an
    // empty box.
    EXPECT_EQ(sConfig.GlobalHeight, 10.0f);
    // Frequencies are three times the profile; the shared entry's start is its own value.
    EXPECT_FLOAT_EQ(sConfig.m_asLevels[0].Frequency[99], 3.0f * 0.3281f);
    EXPECT_EQ(sConfig.m_asLevels[0].Independence, 0.0f);
    EXPECT_FLOAT_EQ(sConfig.m_asLeaf[1].TurbulenceFrequency[99], 10.0f);
    EXPECT_FLOAT_EQ(sConfig.m_sFrond.TurbulenceAmount[99], 1.5f);
}

TEST(FanParameters, GamesSwitchesShimmerAndIndependence)
{
    CFan cFan(nullptr);
    CWindStateMgr cManager(CWindStateMgr::c_nModeSdk);
    const OrlBox3 cTree(OrlVec3(-1, -1, 0), OrlVec3(1, 1, 4));
    struct SCase
    {
        double m_dShimmer;
        bool m_bEnabled;
    };
    // The switch comes on only above 0.001: that value itself still counts as no shimmer, and
    // 0.0011 is the first step tested beyond it.
    for (const SCase& sCase : {SCase{0.001, false}, SCase{0.0011, true}})
    {
        Property(cFan, "SDK Ripple Motion:Shimmer")->SetAsDouble(sCase.m_dShimmer);
        cFan.SetWindParameters(cManager, cTree);
        EXPECT_EQ(cManager.GetConfigSdk().ShimmerEnabled, sCase.m_bEnabled) << sCase.m_dShimmer;
    }
    // Switching the shared group off zeroes its tables and clears its own Enabled entry, but keeps
    // its independence of 1 and leaves the next level switched on.
    Property(cFan, "SDK Shared Motion:Enabled")->SetAsBool(false);
    cFan.SetWindParameters(cManager, cTree);
    const CWindStateMgr::SConfigSdk& sConfig = cManager.GetConfigSdk();
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(sConfig.m_asLevels[0].Bend[i], 0.0f);
        ASSERT_EQ(sConfig.m_asLevels[0].Speed[i], 0.0f);
    }
    EXPECT_EQ(sConfig.m_asLevels[0].Independence, 1.0f);
    EXPECT_FALSE(sConfig.Enabled[0]);
    EXPECT_TRUE(sConfig.Enabled[1]);
    // Independence is divided by the height of the model, here 4. Level 1 gets 1 / 4 = 0.25 and
    // the ripple 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(sConfig.m_asLevels[1].Independence, 0.25f);
    EXPECT_FLOAT_EQ(sConfig.m_sRipple.Independence, 0.75f);
    EXPECT_FLOAT_EQ(sConfig.StretchLimit[0], 0.8f);
    EXPECT_FLOAT_EQ(sConfig.m_asLevels[1].Flexibility[0], 0.0f);
    // Entry 5 holds the top of the box, the only coordinate of cTree that is 4.
    EXPECT_EQ(sConfig.m_afBoundingBox[5], 4.0f);
    EXPECT_FLOAT_EQ(sConfig.HeightStart, 0.075f);
}

TEST(FanParameters, GamesIndependenceStaysFiniteForFlatAndEmptyModels)
{
    CFan cFan(nullptr);
    // Three boxes without a usable height: an empty one, a flat one on the ground and one wholly
    // below the ground. The last is 2 high, so dividing by its size would give 0.5. The expected 1
    // shows that the top of the box is what counts.
    for (const OrlBox3& cExtents : {OrlBox3(), OrlBox3(OrlVec3(-1, -1, 0), OrlVec3(1, 1, 0)),
                                    OrlBox3(OrlVec3(-1, -1, -3), OrlVec3(1, 1, -1))})
    {
        CWindStateMgr cManager(CWindStateMgr::c_nModeSdk);
        cFan.SetWindParameters(cManager, cExtents);
        // Without a top above zero the independence is not divided at all and stays at 1 and 3,
        // where a division by the top of the flat box would give infinity.
        EXPECT_FLOAT_EQ(cManager.GetConfigSdk().m_asLevels[1].Independence, 1.0f);
        EXPECT_FLOAT_EQ(cManager.GetConfigSdk().m_sRipple.Independence, 3.0f);
        // Every constant of the block is tested, since a bad divisor could show up in a value
        // computed later and not only in the two checked above.
        for (int i = 0; i < CWindStateMgr::c_nSdkBlock; ++i)
            ASSERT_TRUE(std::isfinite(cManager.GetShaderConstants()[i])) << i;
    }
}

TEST(FanParameters, StrengthSourceFollowsTheSettingAndDirectionTheFan)
{
    CFan cFan(nullptr);
    Property(cFan, "Settings:Strength")->SetAsDouble(0.5);
    Property(cFan, "Lumberyard:Wind strength")->SetAsDouble(0.75);
    CWindStateMgr cManager(CWindStateMgr::c_nModeVfx);
    cFan.SetWindParameters(cManager, OrlBox3());
    EXPECT_FLOAT_EQ(cManager.GetStrength(), 0.5f);
    EXPECT_FLOAT_EQ(cManager.GetDirection()[0], 1.0f);
    EXPECT_TRUE(cManager.IsConfigured());
    // Only the fan's setting changes here; the manager stays in the effects mode. The strength
    // still switches from 0.5 to 0.75, so the fan's mode chooses its source and not the manager's.
    Property(cFan, "Settings:Mode")->SetAsInt(3);
    cFan.SetWindParameters(cManager, OrlBox3());
    EXPECT_FLOAT_EQ(cManager.GetStrength(), 0.75f);

    // A quarter turn about +Z points the wind along +Y.
    cFan.SetRotation(OrlVec4(0.0f, 0.0f, 1.0f, 90.0f));
    CWindStateMgr cTurned(CWindStateMgr::c_nModeVfx);
    cTurned.ForceStrength(0.0f);
    cFan.SetWindParameters(cTurned, OrlBox3());
    // The direction is read after a step far ahead in time and with a tolerance, so the test
    // leaves the manager time to turn and does not ask for the new direction at once.
    cTurned.Tick(100.0f, true);
    EXPECT_NEAR(cTurned.GetDirection()[0], 0.0f, 0.01f);
    EXPECT_NEAR(cTurned.GetDirection()[1], 1.0f, 0.01f);
}

TEST(FanParameters, CurveTables)
{
    CFan cFan(nullptr);
    CSplineProperty* pCurve = Curve(cFan, "Global Motion:Distance");
    pCurve->m_fValue = 2.0f;
    pCurve->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    float afOut[5] = {};
    // The answer is the last entry of the table: Value 2 x scale 3 x profile 1 = 6. The middle one
    // of five entries lies halfway along the growth and gets 6 x 0.5 = 3.
    EXPECT_FLOAT_EQ(CFan::FillCurveParameter(5, afOut, pCurve, 3.0f, false, 1.0f, false), 6.0f);
    EXPECT_FLOAT_EQ(afOut[2], 3.0f);
    // The first flag leaves the Value out, so only scale 3 x profile 1 = 3 remains.
    EXPECT_FLOAT_EQ(CFan::FillCurveParameter(5, afOut, pCurve, 3.0f, true, 1.0f, false), 3.0f);
    // The second flag turns the result around to one minus it: the Value 2 and the argument 2.0
    // make 4, and 1 - 4 = -3.
    EXPECT_FLOAT_EQ(CFan::FillCurveParameter(5, afOut, pCurve, 1.0f, false, 2.0f, true), -3.0f);
    // With no entries to fill the answer is still taken from the end of the curve. With a single
    // entry that entry is the start of the curve, where a linear growth is 0.
    EXPECT_FLOAT_EQ(CFan::FillCurveParameter(0, afOut, pCurve, 3.0f, false, 1.0f, false), 6.0f);
    EXPECT_FLOAT_EQ(CFan::FillCurveParameter(1, afOut, pCurve, 3.0f, false, 1.0f, false), 0.0f);
}

TEST(FanParameters, ShaderDefinesNameTheModeOfTheSettings)
{
    CFan cFan(nullptr);
    Property(cFan, "Settings:Mode")->SetAsInt(2);
    Property(cFan, "Presets:Style")->SetAsInt(8);
    const std::string strDefines = cFan.GetAlgorithmDefine();
    std::vector<std::string> vLines;
    std::size_t nStart = 0;
    for (std::size_t nEnd; (nEnd = strDefines.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
        vLines.push_back(strDefines.substr(nStart, nEnd - nStart));
    // The loop moves nStart past each line break, so it equals the length only if the text ends
    // with one. Shader source appended to the defines then begins on a line of its own.
    EXPECT_EQ(nStart, strDefines.size());
    ASSERT_EQ(vLines.size(), 10u);
    for (std::size_t i = 0; i < vLines.size(); ++i)
    {
        EXPECT_EQ(vLines[i].compare(0, 28, "#define DV_WIND_SHADER_MODE_"), 0);
        // Exactly one of the ten defines is 1, the one for the current mode, and all the others
        // are written out as 0 instead of being left out. A shader can therefore test each name
        // with a plain #if.
        EXPECT_EQ(vLines[i].back(), i == 5 ? '1' : '0') << vLines[i];
    }
    EXPECT_EQ(vLines[5], "#define DV_WIND_SHADER_MODE_LEGACY_PALM 1");
}

TEST_F(FanWithModel, LegacyOptionsFollowTheStyleAndReloadShadersOnChange)
{
    using SLegacy = CWindStateMgr::SConfigLegacy;
    Set("Settings:Mode", 2);
    Set("Presets:Style", 128);
    EXPECT_EQ(m_sModel.m_cManager.GetMode(), Dravolith::LEGACY_BETTER);
    // Points into the manager's own configuration. Each later Set refills that same array, so the
    // checks after a style change read the new options through the same pointer.
    const bool* pOptions = m_sModel.m_cManager.GetConfigLegacy().m_abOptions;
    EXPECT_TRUE(pOptions[SLegacy::GLOBAL_WIND]);
    EXPECT_TRUE(pOptions[SLegacy::BRANCH_1_SIMPLE]);
    EXPECT_TRUE(pOptions[SLegacy::BRANCH_1_TURBULENCE]);
    EXPECT_FALSE(pOptions[SLegacy::BRANCH_1_WHIP]);
    EXPECT_TRUE(pOptions[SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1]);
    EXPECT_FALSE(pOptions[SLegacy::LEAF_TUMBLE_1]);
    EXPECT_FALSE(pOptions[SLegacy::ROLLING]);
    EXPECT_FALSE(pOptions[SLegacy::OPTION_VFX]);

    Set("Presets:Style", 256);
    for (int nOption :
         {SLegacy::LEAF_TUMBLE_1, SLegacy::LEAF_TWITCH_1, SLegacy::LEAF_TUMBLE_2, SLegacy::LEAF_TWITCH_2})
        EXPECT_TRUE(pOptions[nOption]) << nOption;
    EXPECT_FALSE(pOptions[SLegacy::LEAF_OCCLUSION_1]);

    // A curve only refills the configuration.
    const int nReloads = m_sModel.m_nShaderReloads;
    const int nInvalidates = m_sModel.m_nInvalidates;
    CSplineProperty* pFrequency = Curve(*m_pFan, "Global Motion:Frequency");
    // Writing the field directly bypasses the property's setter, so the curve has to be marked as
    // dirty by hand for InvokeCalculate to take up the change.
    pFrequency->m_fValue = 2.0f;
    pFrequency->MarkAsDirty();
    m_pFan->InvokeCalculate();
    EXPECT_EQ(m_sModel.m_nShaderReloads, nReloads);
    EXPECT_EQ(m_sModel.m_nInvalidates, nInvalidates);
    EXPECT_FLOAT_EQ(m_sModel.m_cManager.GetConfigLegacy().Osc[0][9], 2.0f);

    // The palm keeps only the frond ripple.
    Set("Presets:Style", 8);
    EXPECT_TRUE(pOptions[SLegacy::BRANCH_1_DIRECTIONAL_FROND]);
    EXPECT_TRUE(pOptions[SLegacy::FROND_RIPPLE_ONE_SIDED]);
    // The leaf options were on for the style before, 256, so these checks show that a style change
    // clears old options and does not only set new ones.
    EXPECT_FALSE(pOptions[SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1]);
    EXPECT_FALSE(pOptions[SLegacy::LEAF_TUMBLE_2]);
    EXPECT_GT(m_sModel.m_nShaderReloads, nReloads);
}

TEST_F(FanWithModel, ModeChangeInvalidatesAndFillsTheNewMode)
{
    Set("Settings:Mode", 1);
    EXPECT_EQ(m_sModel.m_cManager.GetMode(), Dravolith::SDK);
    // Counted exactly, so a mode change must invalidate the model once and no more. Shader reloads
    // and anchor marks only need to happen at least once, which leaves the fan free to repeat
    // them.
    EXPECT_EQ(m_sModel.m_nInvalidates, 1);
    EXPECT_GE(m_sModel.m_nShaderReloads, 1);
    EXPECT_GE(m_sModel.m_nAnchorMarks, 1);
    EXPECT_TRUE(m_sModel.m_cManager.IsConfigured());
    // The strength clamp: the engine mode through the older algorithm setting.
    Set("Settings:Algorithm", 3);
    Set("Presets:Style", 64);
    // Beyond the limit of 1 that holds for the effects algorithm. With that limit still in place
    // the property would read back 1 instead of 2.
    Set("Settings:Strength", 2.0);
    EXPECT_EQ(Property(*m_pFan, "Settings:Strength")->GetAsDouble(), 2.0);
}

TEST_F(FanWithModel, TimelineSetupAndCurrentStrength)
{
    // The answer is the mode the manager was in before: here first the engine mode, then off.
    Property(*m_pFan, "Settings:Mode")->SetAsInt(2);
    Property(*m_pFan, "Presets:Style")->SetAsInt(1);
    // The properties are set without InvokeCalculate, so the manager keeps its old mode until
    // TimelineSetup changes it. The answer is false because the manager was in the engine mode,
    // even though this very call switches it off.
    EXPECT_FALSE(m_pFan->TimelineSetup(m_sModel.m_cManager));
    EXPECT_EQ(m_sModel.m_cManager.GetMode(), Dravolith::OFF);
    Property(*m_pFan, "Settings:Mode")->SetAsInt(0);
    // True, because the manager was off until this call. The same call again answers false: by
    // then the manager is in the effects mode and no longer off.
    EXPECT_TRUE(m_pFan->TimelineSetup(m_sModel.m_cManager));
    EXPECT_EQ(m_sModel.m_cManager.GetMode(), Dravolith::VFX);
    EXPECT_TRUE(m_sModel.m_cManager.IsConfigured());
    EXPECT_FALSE(m_pFan->TimelineSetup(m_sModel.m_cManager));

    // The model's 0.4 does not come through while the wind is off and the strength is not from the
    // timeline. Either of the two is enough to let it through, as the next checks show one at a
    // time.
    EXPECT_EQ(m_pFan->GetCurrentWindStrength(), 0.0f);
    m_sModel.m_bTimeline = true;
    EXPECT_FLOAT_EQ(m_pFan->GetCurrentWindStrength(), 0.4f);
    m_sModel.m_bTimeline = false;
    Property(*m_pFan, "Settings:Enabled")->SetAsBool(true);
    EXPECT_FLOAT_EQ(m_pFan->GetCurrentWindStrength(), 0.4f);
}

TEST_F(FanWithModel, ViewDocsOpensThePageOfTheMode)
{
    for (int nMode = 0; nMode < 4; ++nMode)
    {
        Property(*m_pFan, "Settings:Mode")->SetAsInt(nMode);
        m_pFan->ButtonPressed(Property(*m_pFan, "Main:Actions:View docs..."));
    }
    // The pages are recorded in the order of the button presses, so the position in this list is
    // also the mode number.
    const std::vector<std::string> vUrls = dvtest::SysApp().OpenedUrls();
    ASSERT_EQ(vUrls.size(), 4u);
    const std::string strBase = "file://" + dvtest::SysApp().GetExePath() + "/../";
    for (int nMode = 0; nMode < 4; ++nMode)
    {
        EXPECT_EQ(vUrls[static_cast<std::size_t>(nMode)], strBase + CFan::DocumentationPage(nMode));
        // The pages ship with the program's data.
        EXPECT_TRUE(
            std::ifstream(dvtest::SysApp().GetExePath() + "/../" + CFan::DocumentationPage(nMode)).good())
            << CFan::DocumentationPage(nMode);
    }
    // A set drops repeated names, so a size of 4 means that no two modes share a page.
    EXPECT_EQ(std::set<std::string>(vUrls.begin(), vUrls.end()).size(), 4u);
}

TEST(FanParameters, LayoutTablesCoverEveryFieldOnce)
{
    // Every index names a distinct float, and the record's named fields sit where the layouts say.
    CWindStateMgr::SConfigVfx sVfx;
    // Holds addresses, not values. Two indices that led to the same float would fall together in
    // the set and leave it smaller than the number of indices. Comparing values could not show
    // this, as many fields may hold the same number.
    std::set<const float*> setFields;
    for (int i = 0; i < Dravolith::c_nVfxFloats; ++i)
        setFields.insert(&Dravolith::ConfigField(sVfx, i));
    EXPECT_EQ(setFields.size(), static_cast<std::size_t>(Dravolith::c_nVfxFloats));
    // The levels begin at 14 and take 402 floats each: four tables of 100, then independence and
    // chaos. Independence of level 2 is thus at 14 + 804 + 400 = 1218. The five levels end at 14 +
    // 5 x 402 = 2024, which is where the leaf groups in the next line begin.
    EXPECT_EQ(&Dravolith::ConfigField(sVfx, 14 + 402 * 2 + 400), &sVfx.m_asLevels[2].Independence);
    EXPECT_EQ(&Dravolith::ConfigField(sVfx, 2024 + 501 + 300), &sVfx.m_asLeaf[1].TurbulenceIndependence);
    EXPECT_EQ(&Dravolith::ConfigField(sVfx, 3327), &sVfx.m_sFrond.Ripple);
    CWindStateMgr::SConfigLegacy sLegacy;
    EXPECT_EQ(&Dravolith::ConfigField(sLegacy, 165), &sLegacy.m_asBranch[0].TwitchFreqScale);
    EXPECT_EQ(&Dravolith::ConfigField(sLegacy, 202), &sLegacy.MaxBranchLength);
    EXPECT_EQ(&Dravolith::ConfigField(sLegacy, 306), &sLegacy.m_asLeaf[1].LeewardScalar);
    EXPECT_EQ(&Dravolith::ConfigField(sLegacy, 318), &sLegacy.FrondRippleLightingScalar);
    CWindStateMgr::SConfigSdk sSdk;
    EXPECT_EQ(&Dravolith::ConfigField(sSdk, 402), &sSdk.HeightStart);
}
} // namespace

namespace
{
// Read as binary, so that line ends are compared as they are stored. A file that cannot be opened
// gives an empty text, which then fails the comparison with a dump.
std::string ReadText(const std::string& strPath)
{
    std::ifstream cFile(strPath, std::ios::binary);
    std::ostringstream cText;
    cText << cFile.rdbuf();
    return cText.str();
}

// The configuration that a new fan fills for each mode, against the committed dumps (written anew with
// DV_UPDATE_REFERENCE=1).
TEST(FanParameters, DefaultConfigurationsMatchTheirDumps)
{
    CFan cFan(nullptr);
    const OrlBox3 cTree(OrlVec3(-2.0f, -1.5f, 0.0f), OrlVec3(2.5f, 1.0f, 8.0f));
    struct SCase
    {
        const char* m_szFile;
        int m_nMode;
    };
    const SCase aCases[] = {
        {"fan_legacy_best.txt", Dravolith::LEGACY_BEST},
        {"fan_games.txt", Dravolith::SDK},
        {"fan_effects.txt", Dravolith::VFX},
        {"fan_engine.txt", Dravolith::ENGINE},
    };
    // Only the presence of the variable counts, not its value: DV_UPDATE_REFERENCE=0 rewrites the
    // dumps as well.
    const bool bUpdate = std::getenv("DV_UPDATE_REFERENCE") != nullptr;
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szFile);
        CWindStateMgr cManager(sCase.m_nMode);
        // The legacy dump includes options, which SetWindOptions has to fill first. That call
        // works from the fan's own settings, and this fan is still in its default mode, so SetMode
        // afterwards makes sure that the manager is in the legacy mode when the parameters are
        // written.
        if (sCase.m_nMode == Dravolith::LEGACY_BEST)
        {
            cFan.SetWindOptions(cManager, false);
            cManager.SetMode(sCase.m_nMode);
        }
        cFan.SetWindParameters(cManager, cTree);
        std::string strDump;
        if (sCase.m_nMode == Dravolith::LEGACY_BEST)
            strDump = Dravolith::DumpConfig(cManager.GetConfigLegacy());
        else if (sCase.m_nMode == Dravolith::SDK)
            strDump = Dravolith::DumpConfig(cManager.GetConfigSdk());
        else if (sCase.m_nMode == Dravolith::VFX)
            strDump = Dravolith::DumpConfig(cManager.GetConfigVfx());
        else
            strDump = Dravolith::DumpConfig(cManager.GetConfigLumberyard());
        const std::string strPath = std::string(DV_SCENE_TEST_DATA) + "/" + sCase.m_szFile;
        // Nothing is compared while the files are being written, so such a run passes whatever the
        // values are. The test has to be run again without the variable to check anything.
        if (bUpdate)
        {
            std::ofstream(strPath, std::ios::binary) << strDump;
            continue;
        }
        EXPECT_EQ(strDump, ReadText(strPath));
    }
}
} // namespace

namespace
{
TEST(FanCommands, ConditionsSetGustsAndStrengthAndSwitchTheWindOn)
{
    CFan cFan(nullptr);
    CSplineProperty* pStrength = Curve(cFan, "Gusting:Strength");
    CSplineProperty* pDuration = Curve(cFan, "Gusting:Duration");
    cFan.SetConditions(CFan::CONDITIONS_STORMY);
    EXPECT_TRUE(Property(cFan, "Settings:Enabled")->GetAsInt() != 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Settings:Strength")->GetAsDouble()), 0.65f);
    EXPECT_FLOAT_EQ(pStrength->m_fValue, 0.25f);
    EXPECT_FLOAT_EQ(pDuration->m_fVariance, 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Gusting:Response Scalars:Rise")->GetAsDouble()),
                    0.75f);
    // A second time marks the gust curves changed no more.
    cFan.InvokeCalculate();
    // InvokeCalculate has just taken the change marks away. If SetConditions wrote its values
    // again without comparing them first, both curves would count as changed here.
    cFan.SetConditions(CFan::CONDITIONS_STORMY);
    EXPECT_FALSE(pStrength->HasChanged());
    EXPECT_FALSE(pDuration->HasChanged());

    // Calm: gusting off and strength 0.15, the gust values stay; wind that was off comes on.
    Property(cFan, "Settings:Enabled")->SetAsBool(false);
    cFan.SetConditions(CFan::CONDITIONS_CALM);
    EXPECT_FALSE(cFan.IsGustingEnabled());
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Settings:Strength")->GetAsDouble()), 0.15f);
    // Still the stormy value. A new fan has 0.5, so calm neither sets the gust strength nor puts
    // it back to its default.
    EXPECT_FLOAT_EQ(pStrength->m_fValue, 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(Property(cFan, "Gusting:Frequency")->GetAsDouble()), 1.0f);
    EXPECT_TRUE(Property(cFan, "Settings:Enabled")->GetAsInt() != 0);

    // Beyond the five conditions nothing but the wind switch.
    cFan.SetConditions(CFan::CONDITIONS_BREEZY);
    const float fBreezy = static_cast<float>(Property(cFan, "Settings:Strength")->GetAsDouble());
    // One past the last of the five conditions. The strength set by the breezy condition has to
    // stay as it was, so the value is not taken for the nearest valid one.
    cFan.SetConditions(static_cast<CFan::EConditions>(5));
    EXPECT_EQ(static_cast<float>(Property(cFan, "Settings:Strength")->GetAsDouble()), fBreezy);
    EXPECT_FLOAT_EQ(pDuration->m_fValue, 0.25f);
}

TEST(FanCommands, GustSwitchesAndAccessors)
{
    CFan cFan(nullptr);
    EXPECT_TRUE(cFan.IsGustingEnabled());
    Property(cFan, "Settings:Mode")->SetAsInt(3);
    // The engine mode has no gusting whatever the switch says. The switch itself stays on: back in
    // mode 0 a single toggle turns gusting off.
    EXPECT_FALSE(cFan.IsGustingEnabled());
    Property(cFan, "Settings:Mode")->SetAsInt(0);
    cFan.ToggleGusting();
    EXPECT_FALSE(cFan.IsGustingEnabled());
    cFan.ToggleGusting();
    // The second toggle turned gusting on again, so this call has something to switch off and the
    // check after it does not pass by accident.
    cFan.DisableGusting();
    EXPECT_FALSE(cFan.IsGustingEnabled());
    cFan.SetMaxGust(0.7f);
    cFan.SetGustVariance(0.1f);
    cFan.SetGustFrequency(3.0f);
    EXPECT_FLOAT_EQ(cFan.GetMaxGust(), 0.7f);
    EXPECT_FLOAT_EQ(cFan.GetGustVariance(), 0.1f);
    // Held to the frequency's range.
    EXPECT_FLOAT_EQ(cFan.GetGustFrequency(), 1.0f);
    const bool bOn = Property(cFan, "Settings:Enabled")->GetAsInt() != 0;
    cFan.ToggleWind();
    EXPECT_NE(Property(cFan, "Settings:Enabled")->GetAsInt() != 0, bOn);
}

TEST(FanCommands, BladesTurnBackwardsWithStrengthAndTime)
{
    CFan cFan(nullptr);
    // The arguments are the time and the strength. From time 0 to 0.1 at half strength the blades
    // turn 900 x 0.5 x 0.1 = 45 degrees, and the minus sign means backwards.
    cFan.TurnBlades(0.1f, 0.5f);
    EXPECT_FLOAT_EQ(cFan.GetBladeAngle(), -45.0f);
    // The time is a point in time, not a duration: 0.3 - 0.1 = 0.2 seconds at a quarter strength
    // add 900 x 0.25 x 0.2 = 45 degrees. Taken as a duration, 0.3 would add 67.5.
    cFan.TurnBlades(0.3f, 0.25f);
    EXPECT_FLOAT_EQ(cFan.GetBladeAngle(), -90.0f);
}

TEST_F(FanWithModel, TheCustomCacheKeepsEachLeafGroupsOwnSwitches)
{
    // With the effects algorithm the style's switch leaves the switches to the mode's forced settings,
    // which first keep what was set.
    Set("Settings:Algorithm", 2);
    // The two tumble groups get opposite values, and the two styles differ from each other, so a
    // cache that mixed up the groups or kept one switch for both could not give all four back.
    Property(*m_pFan, "Leaf Motion:Tumble 1:Enabled")->SetAsBool(true);
    Property(*m_pFan, "Leaf Motion:Tumble 2:Enabled")->SetAsBool(false);
    Property(*m_pFan, "Leaf Motion:Ripple 2:Style")->SetAsInt(2);
    Property(*m_pFan, "Branch Motion:Level 2:Style")->SetAsInt(3);
    EXPECT_TRUE(m_pFan->IsCustomSettingsActive());
    // A fixed style forces its own switches.
    Set("Settings:Mode", 2);
    Set("Presets:Style", 32);
    EXPECT_FALSE(Property(*m_pFan, "Leaf Motion:Tumble 1:Enabled")->GetAsInt() != 0);
    EXPECT_EQ(Property(*m_pFan, "Branch Motion:Level 2:Style")->GetAsInt(), 0);
    EXPECT_FALSE(m_pFan->IsCustomSettingsActive());
    // Restored outside the legacy modes (where the style would force its switches again at once).
    Set("Settings:Mode", 0);
    // Puts back the four values set before the fixed style took over, not the defaults: a new fan
    // has style 0 at branch level 2, and 3 is expected here.
    m_pFan->RestoreCustomSettings();
    EXPECT_TRUE(Property(*m_pFan, "Leaf Motion:Tumble 1:Enabled")->GetAsInt() != 0);
    EXPECT_FALSE(Property(*m_pFan, "Leaf Motion:Tumble 2:Enabled")->GetAsInt() != 0);
    EXPECT_EQ(Property(*m_pFan, "Leaf Motion:Ripple 2:Style")->GetAsInt(), 2);
    EXPECT_EQ(Property(*m_pFan, "Branch Motion:Level 2:Style")->GetAsInt(), 3);
}

TEST_F(FanWithModel, ResetRestoresTheDefaultsAndAPasteIsOneUndoStep)
{
    // Without the model's copy buffer there is nothing to paste, but the step is recorded all the same.
    Set("Settings:Strength", 0.9);
    m_pFan->ButtonPressed(Property(*m_pFan, "Wind Commands:Reset to defaults"));
    EXPECT_FLOAT_EQ(static_cast<float>(Property(*m_pFan, "Settings:Strength")->GetAsDouble()), 0.25f);
    m_pFan->Paste();
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    // The fixture cleared the record before the test, so a count of one also shows that the change
    // of strength and the reset add no undo step of their own through this path.
    ASSERT_EQ(vUndo.size(), 1u);
    EXPECT_EQ(vUndo[0].m_strLabel, "wind object paste");
    EXPECT_EQ(vUndo[0].m_pObject, m_pFan.get());
    EXPECT_FALSE(m_pFan->CanPaste());
}

TEST(FanCommands, TheDeveloperCommandWritesANewFileInTheDataFolder)
{
    dvtest::TempDir cDir;
    // The command writes below the user's data folder. Pointing the variable at a temporary folder
    // keeps the files out of the real one, and the old value is kept so that it can be put back.
    const QByteArray strOld = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(cDir.Path()));
    CFan cFan(nullptr);
    dvtest::SysApp().Clear();
    const std::string strFirst = cFan.InternalUse();
    // Run twice to show that each run picks a new file name and does not write over the file
    // before it.
    const std::string strSecond = cFan.InternalUse();
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and
    // later tests would otherwise run with the temporary folder. A variable that was not set has
    // to be removed again, not set to nothing.
    if (strOld.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", strOld);
    ASSERT_FALSE(strFirst.empty());
    EXPECT_NE(strFirst, strSecond);
    EXPECT_EQ(strFirst.compare(0, cDir.Path().size(), cDir.Path()), 0);
    EXPECT_TRUE(dvtest::SysApp().Contains(strFirst));
    const std::string strText = ReadText(strFirst);
    EXPECT_NE(strText.find("m_asVfxBranches[4].m_pIndependence->SetAsDouble(4.0000);"), std::string::npos);
    EXPECT_NE(strText.find("m_asVfxFrondGroups[0].m_pTurbulenceFlexibility"), std::string::npos);
    EXPECT_NE(strText.find("// Leaves"), std::string::npos);
    // A leaf group's and the frond group's entries come in their fields' order (each name with the "->"
    // that follows it, so that no name is taken for a longer one).
    const char* const apszOrder[] = {"m_asVfxLeafGroups[1].m_pBend->",
                                     "m_asVfxLeafGroups[1].m_pTurbulenceFrequency->",
                                     "m_asVfxLeafGroups[1].m_pTurbulence->",
                                     "m_asVfxLeafGroups[1].m_pTurbulenceIndependence->",
                                     "m_asVfxLeafGroups[1].m_pFlutterFrequency->",
                                     "m_asVfxLeafGroups[1].m_pFlutter->",
                                     "// Fronds",
                                     "m_asVfxFrondGroups[0].m_pBend->",
                                     "m_asVfxFrondGroups[0].m_pTurbulenceFrequency->",
                                     "m_asVfxFrondGroups[0].m_pTurbulence->",
                                     "m_asVfxFrondGroups[0].m_pTurbulenceIndependence->",
                                     "m_asVfxFrondGroups[0].m_pTurbulenceFlexibility->"};
    // Each search starts behind the entry found before it, so all the names being present is not
    // enough: they must also come in the order listed.
    std::size_t nAt = 0;
    for (const char* pszEntry : apszOrder)
    {
        const std::size_t nFound = strText.find(pszEntry, nAt);
        ASSERT_NE(nFound, std::string::npos) << pszEntry;
        nAt = nFound + std::strlen(pszEntry);
    }
}
} // namespace

namespace
{
TEST_F(FanWithModel, WindStatsTakeTheModelsTopAndTheFirstLevelLength)
{
    // Neither result can be negative, so the -1 shows that the call writes both, even when there
    // is nothing to measure.
    float fHeight = -1.0f;
    float fLevelScale = -1.0f;
    // Empty extents: no height; a manager outside the effects mode: scale 1.
    m_pFan->GetWindStats(fHeight, fLevelScale);
    EXPECT_EQ(fHeight, 0.0f);
    EXPECT_EQ(fLevelScale, 1.0f);
    m_sModel.m_cExtents = OrlBox3(OrlVec3(-1.0f, -1.0f, -2.0f), OrlVec3(1.0f, 1.0f, 9.5f));
    m_sModel.m_cManager.SetMode(Dravolith::VFX);
    // A length of zero in the effects mode gives a scale of 1, the same as in the other modes, so
    // whoever divides or multiplies by the scale gets a usable number.
    m_sModel.m_cManager.GetConfigVfx().MaxBranchLength[0] = 0.0f;
    m_pFan->GetWindStats(fHeight, fLevelScale);
    // The height is the top of the box above the ground, 9.5, and not the size of the box, which
    // would be 11.5 here.
    EXPECT_EQ(fHeight, 9.5f);
    EXPECT_EQ(fLevelScale, 1.0f);
    m_sModel.m_cManager.GetConfigVfx().MaxBranchLength[0] = 3.5f;
    m_pFan->GetWindStats(fHeight, fLevelScale);
    EXPECT_EQ(fLevelScale, 3.5f);
    // A model below the ground stands at 0.
    m_sModel.m_cExtents = OrlBox3(OrlVec3(-1.0f, -1.0f, -5.0f), OrlVec3(1.0f, 1.0f, -2.0f));
    m_pFan->GetWindStats(fHeight, fLevelScale);
    EXPECT_EQ(fHeight, 0.0f);
}
} // namespace

namespace
{
TEST(Fan, TreeKindTests)
{
    // The position in this list is the kind's number, which is what CFan's tests take: 3 for the
    // palm, 5 for grass, 6 for the fern. The words serve only to label a failure.
    const char* const apszKinds[] = {"Stately shade tree",
                                     "Tall pine tree",
                                     "Ornamental, cultivated tree",
                                     "Palm tree",
                                     "Bush",
                                     "Grass",
                                     "Fern"};
    for (int nKind = 0; nKind < 7; ++nKind)
    {
        SCOPED_TRACE(apszKinds[nKind]);
        EXPECT_EQ(CFan::IsPalm(nKind), nKind == 3);
        EXPECT_EQ(CFan::IsGrass(nKind), nKind == 5);
        EXPECT_EQ(CFan::IsFern(nKind), nKind == 6);
        EXPECT_EQ(CFan::HasFatBranches(nKind), nKind == 0 || nKind == 2);
        EXPECT_FALSE(CFan::ShouldSkipLevel1(nKind));
    }
}
} // namespace
