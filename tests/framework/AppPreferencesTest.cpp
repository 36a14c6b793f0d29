/*
 * Checks the unit conversions of CAppPreferences and how its values travel to and from QSettings.
 * The unit tests are pure calls on static functions: a unit is represented by the figure that six
 * feet have in it, and a figure is turned back into the unit with the nearest such figure. The
 * store tests share the application's default QSettings store, so their fixture empties it around
 * each test. They cover defaults, the list of keys, saving and loading, and the bounds that
 * loading puts on stored values.
 */
#include "framework/CAppPreferences.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using P = CAppPreferences;

// HeightEtoF gives the figure and HeightFtoE finds the unit for it. For Foot that is 6 and for
// Inch 72; multiplied by the metres of the unit, 6 x 0.3048 and 72 x 0.0254 both give 1.8288.
TEST(AppPreferencesUnits, EachUnitRoundTripsThroughItsFigureHeight)
{
    // The names stand in the order of the enumerators, because the loop uses one index for both
    // the cast and this array. A unit inserted in the enumeration needs its name at the same place
    // here.
    const char* aNames[] = {"Kilometer", "Meter", "Centimeter", "Mile", "Yard", "Foot", "Inch"};
    for (int i = 0; i < P::HEIGHT_INDICATOR_COUNT; ++i)
    {
        auto eUnit = static_cast<P::EHeightIndicator>(i);
        EXPECT_EQ(P::HeightFtoE(P::HeightEtoF(eUnit)), eUnit) << i;
        EXPECT_EQ(P::HeightToString(eUnit), aNames[i]);
        // Six feet in the unit, converted to metres, is always 1.8288 m.
        EXPECT_NEAR(P::HeightEtoF(eUnit) * P::MetersPerUnit(eUnit), 1.8288, 1e-4) << aNames[i];
    }
}

// The figures searched are about 0.0018 for Kilometer, 1.83 for Meter, 182.88 for Centimeter,
// 0.0011 for Mile, 2 for Yard, 6 for Foot and 72 for Inch.
TEST(AppPreferencesUnits, NearestUnitKeepsTheEarlierOnATieAndFallsBackToFoot)
{
    struct SCase
    {
        float m_fHeight;
        P::EHeightIndicator m_eUnit;
    };
    // 130 is 52.88 away from Centimeter and 58 from Inch, so Centimeter wins, while 100 is nearer
    // to Inch. Zero and negative heights end at Mile, which has the smallest figure. NaN and
    // infinity have no nearest figure and give Foot.
    const SCase aCases[] = {
        {4.0f, P::YARD}, // Yard and Foot are both 2 away.
        {1.0f, P::METER},
        {6.0f, P::FOOT},
        {100.0f, P::INCH},
        {130.0f, P::CENTIMETER},
        {0.0f, P::MILE},
        {-5.0f, P::MILE},
        {1e6f, P::CENTIMETER},
        {std::numeric_limits<float>::quiet_NaN(), P::FOOT},
        {std::numeric_limits<float>::infinity(), P::FOOT},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(P::HeightFtoE(c.m_fHeight), c.m_eUnit) << c.m_fHeight;
}

TEST(AppPreferencesUnits, MetresPerUnitOutsideTheUnitsIsTheFoot)
{
    // 7 is the first number after the seven units and -1 the one before them. Both read as the
    // foot instead of indexing past a table, whereas HeightToString answers such numbers with an
    // empty string.
    EXPECT_FLOAT_EQ(P::MetersPerUnit(static_cast<P::EHeightIndicator>(7)), 0.3048f);
    EXPECT_FLOAT_EQ(P::MetersPerUnit(static_cast<P::EHeightIndicator>(-1)), 0.3048f);
    EXPECT_FLOAT_EQ(P::MetersPerUnit(P::MILE), 1609.344f);
    EXPECT_EQ(P::HeightToString(static_cast<P::EHeightIndicator>(9)), "");
}

// --- Preferences and the settings store -------------------------------------------------------------------

namespace
{
// Each test starts from an empty settings store and leaves one behind.
class AppPreferencesStore : public testing::Test
{
protected:
    // A default-constructed QSettings opens the store of the running application and not a file of
    // the test, so leftovers of an earlier run would otherwise reach the tests that expect
    // defaults.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};
} // namespace

TEST_F(AppPreferencesStore, AnEmptyStoreGivesTheDefaults)
{
    P cPrefs;
    // With no key present, loading has to leave the constructor's values alone, so the checks
    // below see the defaults after a load and not just after construction.
    cPrefs.LoadPreferences();
    EXPECT_EQ(0.0f, cPrefs.m_fDisplayScaling);
    EXPECT_EQ(2, cPrefs.m_nSamples);
    EXPECT_EQ(1, cPrefs.m_nShadowSamples);
    EXPECT_EQ(2048, cPrefs.m_nMaxTextureResolution);
    EXPECT_EQ(6.0f, cPrefs.m_fSizeIndicator);
    // The default height is the figure of six feet, so an untouched store also means the unit
    // Foot.
    EXPECT_EQ(P::FOOT, P::HeightFtoE(cPrefs.m_fSizeIndicator));
    EXPECT_EQ(5.0f, cPrefs.m_fAutosaveInterval);
    EXPECT_TRUE(cPrefs.m_bUseBackgroundComputing);
    EXPECT_TRUE(cPrefs.m_bWarnAboutNodeEditLosses);
    EXPECT_EQ(256.0f, cPrefs.m_fTexelDensityTarget);
    // Loading only reads. If it wrote the defaults back, a later change of a default would no
    // longer reach users who never saved.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(AppPreferencesStore, TheKeysInTheirOrder)
{
    // The order is part of the contract here, not just the set of names. Three keys,
    // SelectionStyle, WindowMessageStyle and WindowMessageFull, do not carry the name of a member,
    // so the stored name cannot be derived from the member in those cases.
    const std::vector<std::string> vExpected = {"m_fDisplayScaling",
                                                "m_nSamples",
                                                "m_nShadowSamples",
                                                "m_nMaxTextureResolution",
                                                "m_bHighlightSelectedGeneratorsNodes",
                                                "m_bWarnAboutNodeEditLosses",
                                                "m_fSizeIndicator",
                                                "m_fTexelDensityTarget",
                                                "m_bReversePanning",
                                                "m_bReverseRotating",
                                                "m_bReverseZooming",
                                                "m_eControlScheme",
                                                "m_bEnableAutosave",
                                                "m_bNotifyInConsole",
                                                "m_fAutosaveInterval",
                                                "m_bUseGroupStacking",
                                                "m_bSmoothScrolling",
                                                "m_iGroupClick",
                                                "m_nFanVisibility",
                                                "m_bUseSliders",
                                                "m_bMultithreading",
                                                "m_bAllowAnalytics",
                                                "m_bAlwaysUseNativeFileDialog",
                                                "m_bCacheShadersToDisk",
                                                "SelectionStyle",
                                                "WindowMessageStyle",
                                                "WindowMessageFull",
                                                "m_bUseBackgroundComputing",
                                                "m_fComputeBudgetGigabytes"};
    // This has to be a fatal check, because the loop below indexes Keys() with the length of the
    // expected list.
    ASSERT_EQ(vExpected.size(), P::Keys().size());
    for (size_t i = 0; i < vExpected.size(); ++i)
        EXPECT_EQ("preferences/" + vExpected[i], P::Keys()[i]);

    // Saving writes every one of them.
    P().SavePreferences();
    // Only the number is compared, as QSettings does not keep the order of writing. SetUp emptied
    // the store, so a key that is saved but not listed, or listed but not saved, shows up as a
    // different count.
    QStringList vStored = QSettings().allKeys();
    EXPECT_EQ(static_cast<int>(vExpected.size()), vStored.size());
}

TEST_F(AppPreferencesStore, SavedValuesLoadBackAndMissingKeysKeepTheirValues)
{
    P cSaved;
    // The numbers saved here lie inside the bounds that loading applies, for example 0.25 for a
    // scaling of 0 to 1 and 4096 for a resolution of 512 to 8192, so they must come back
    // unchanged.
    cSaved.m_fDisplayScaling = 0.25f;
    cSaved.m_nSamples = 3;
    cSaved.m_bReverseZooming = true;
    cSaved.m_fAutosaveInterval = 12.5f;
    cSaved.m_nMaxTextureResolution = 4096;
    cSaved.m_nWindowMessageStyle = 2;
    cSaved.m_bWindowMessageFull = false;
    cSaved.SavePreferences();

    P cLoaded;
    cLoaded.LoadPreferences();
    EXPECT_EQ(0.25f, cLoaded.m_fDisplayScaling);
    EXPECT_EQ(3, cLoaded.m_nSamples);
    EXPECT_TRUE(cLoaded.m_bReverseZooming);
    EXPECT_EQ(12.5f, cLoaded.m_fAutosaveInterval);
    EXPECT_EQ(4096, cLoaded.m_nMaxTextureResolution);
    EXPECT_EQ(2, cLoaded.m_nWindowMessageStyle);
    EXPECT_FALSE(cLoaded.m_bWindowMessageFull);

    // From here on the store holds a single key. Loading must take that one and leave the other
    // members as they were before the call.
    QSettings().clear();
    QSettings().setValue("preferences/m_nShadowSamples", 3);
    P cPartial;
    // Set before loading and without a stored key, so it shows that a missing key keeps the
    // object's current value.
    cPartial.m_bReversePanning = true;
    cPartial.LoadPreferences();
    EXPECT_EQ(3, cPartial.m_nShadowSamples);
    EXPECT_TRUE(cPartial.m_bReversePanning);
    EXPECT_EQ(2, cPartial.m_nSamples);
}

TEST_F(AppPreferencesStore, LoadedValuesAreBroughtIntoTheDialogsRanges)
{
    struct SCase
    {
        const char* m_pKey;
        // A QVariant lets a case store a number or a text. Texts such as "nan" and "inf" are how
        // values that are not finite can reach the loader.
        QVariant m_vStored;
        std::function<double(const P&)> m_fnRead;
        double m_dExpected;
    };
    // There are three outcomes. Finite values past a bound go to the bound, as 100000 becomes
    // 8192; a number that is not finite goes to the default, as "nan" for the autosave interval
    // becomes 5; an unknown list entry goes to a fixed entry, which for m_iGroupClick is 1 and for
    // the other lists here 0. A size indicator of 0 is no bound case: it becomes the default 6.
    const SCase aCases[] = {
        // An interval of 0 would save on every idle pass.
        {"m_fAutosaveInterval", 0.0, [](const P& p) { return p.m_fAutosaveInterval; },
         P::MIN_AUTOSAVE_INTERVAL},
        {"m_fAutosaveInterval", -3.0, [](const P& p) { return p.m_fAutosaveInterval; },
         P::MIN_AUTOSAVE_INTERVAL},
        {"m_fAutosaveInterval", 1e9, [](const P& p) { return p.m_fAutosaveInterval; }, 1000.0},
        {"m_fAutosaveInterval", "nan", [](const P& p) { return p.m_fAutosaveInterval; }, 5.0},
        // A huge scaling would blow up every style-sheet length.
        {"m_fDisplayScaling", 1e30, [](const P& p) { return p.m_fDisplayScaling; }, 1.0},
        {"m_fDisplayScaling", -2.0, [](const P& p) { return p.m_fDisplayScaling; }, 0.0},
        {"m_fDisplayScaling", "inf", [](const P& p) { return p.m_fDisplayScaling; }, 0.0},
        {"m_fTexelDensityTarget", 1e7, [](const P& p) { return p.m_fTexelDensityTarget; }, 65536.0},
        {"m_fSizeIndicator", 0.0, [](const P& p) { return p.m_fSizeIndicator; }, 6.0},
        {"m_fSizeIndicator", 1.0, [](const P& p) { return p.m_fSizeIndicator; }, 1.0},
        {"m_nMaxTextureResolution", 100000, [](const P& p) { return p.m_nMaxTextureResolution; }, 8192},
        {"m_nMaxTextureResolution", 3000, [](const P& p) { return p.m_nMaxTextureResolution; }, 3000},
        {"m_nMaxTextureResolution", 0, [](const P& p) { return p.m_nMaxTextureResolution; }, 512},
        // A compute budget below nothing or past any machine (0: a third of the machine's memory).
        {"m_fComputeBudgetGigabytes", -4.0, [](const P& p) { return p.m_fComputeBudgetGigabytes; }, 0.0},
        {"m_fComputeBudgetGigabytes", 1e30, [](const P& p) { return p.m_fComputeBudgetGigabytes; },
         1048576.0},
        {"m_fComputeBudgetGigabytes", "nan", [](const P& p) { return p.m_fComputeBudgetGigabytes; }, 0.0},
        {"m_fComputeBudgetGigabytes", 6.5, [](const P& p) { return p.m_fComputeBudgetGigabytes; }, 6.5},
        // Unknown list entries: what their readers fall back to.
        {"m_nSamples", 7, [](const P& p) { return p.m_nSamples; }, 0},
        {"m_nShadowSamples", 9, [](const P& p) { return p.m_nShadowSamples; }, 0},
        {"m_nFanVisibility", 5, [](const P& p) { return p.m_nFanVisibility; }, 0},
        {"m_eControlScheme", -1, [](const P& p) { return p.m_eControlScheme; }, 0},
        {"m_iGroupClick", 4, [](const P& p) { return p.m_iGroupClick; }, 1},
        {"m_nSamples", "not a number", [](const P& p) { return p.m_nSamples; }, 0},
    };
    for (const SCase& c : aCases)
    {
        // The store is emptied for each case, so one bad value is loaded at a time and a leftover
        // key cannot influence the next result.
        QSettings().clear();
        QSettings().setValue(QString("preferences/") + c.m_pKey, c.m_vStored);
        P cPrefs;
        cPrefs.LoadPreferences();
        EXPECT_DOUBLE_EQ(c.m_dExpected, c.m_fnRead(cPrefs))
            << c.m_pKey << " " << c.m_vStored.toString().toStdString();
    }
}
