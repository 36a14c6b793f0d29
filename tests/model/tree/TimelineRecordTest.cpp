// The timeline record: its defaults in a new model, the label order, the ownership of its curves, what
// the model keeps when a record is stored, and its document form read back as documents hold it.
#include "model/node/STimelineData.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ModelSettingsXml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A curve that tells when it is deleted.
class CWatchedCurve : public CSplineProperty
{
public:
    // The counter is held by reference, so the int passed in has to outlive the curve. The curve
    // has a fixed name and a null second argument for the base, since only its destruction matters
    // here.
    explicit CWatchedCurve(int& nDeleted) : CSplineProperty("Watched", nullptr), m_nDeleted(nDeleted) {}
    // Overrides the base destructor, so a delete through a CSplineProperty pointer, which is how a
    // record holds its curves, still reaches the count.
    ~CWatchedCurve() override { ++m_nDeleted; }

private:
    int& m_nDeleted;
};

// The application object is shared by all tests and collects messages. It is cleared on both sides
// of each test, so that a warning raised by one load can't be counted by another test.
class TimelineRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }
    void TearDown() override { SysApp().Clear(); }

    // The body is a run of setting elements without a root of its own. A complete saved document
    // goes through OrlMasterXMLInterface instead, as in the round trip of the empty label list.
    static void LoadFrom(CTreeModel& cModel, const std::string& strBody)
    {
        dvtest::LoadModelSettings(cModel, strBody);
    }
    static std::string Saved(CTreeModel& cModel) { return dvtest::SavedModelSettings(cModel); }

    // Reduces a label list to its names in list order, so that one comparison checks count,
    // content and order together, and a failure prints both lists.
    static std::vector<std::string> Names(const std::vector<STimelineData::SSeasonLabel>& vLabels)
    {
        std::vector<std::string> vNames;
        for (const STimelineData::SSeasonLabel& sLabel : vLabels)
            vNames.push_back(sLabel.m_strName);
        return vNames;
    }
};
} // namespace

TEST_F(TimelineRecordTest, ANewModelsRecordHoldsTheDefaults)
{
    CTreeModel cModel;
    const STimelineData& s = cModel.GetTimelineData();
    EXPECT_FALSE(s.m_bGrowth);
    EXPECT_EQ(1.0f, s.m_fBranchRateGUI);
    EXPECT_EQ(1.0f, s.m_fLeafRateGUI);
    // The two rates are already in step with the speed of 1: 1 * 0.1 and 1 * 0.01, the same
    // factors that apply when a record is stored.
    EXPECT_EQ(0.1f, s.m_fBranchRate);
    EXPECT_EQ(0.01f, s.m_fLeafRate);
    EXPECT_EQ(0u, s.m_uiCurrentFrame);
    EXPECT_EQ(300u, s.m_uiEndFrame);
    EXPECT_EQ("", s.m_strPlaybackFPS) << "all frames";
    EXPECT_EQ(0.0f, s.m_fSeason);
    EXPECT_FALSE(s.m_bSeasonShowDroppedLeaves);
    EXPECT_FALSE(s.m_bWind);
    EXPECT_FALSE(s.m_bForces);
    EXPECT_EQ(1, s.m_nForceIterations);
    EXPECT_FALSE(s.m_bOwnsCurves);
    // Fatal on a mismatch, because the checks below index the four labels directly.
    ASSERT_EQ(4u, s.m_asSeasonLabels.size());
    EXPECT_EQ(Names(s.m_asSeasonLabels), std::vector<std::string>({"Spring", "Summer", "Autumn", "Winter"}));
    // The nearest floats to 0.333 and 0.666, not thirds.
    EXPECT_EQ(0.0f, s.m_asSeasonLabels[0].m_fPosition);
    EXPECT_EQ(0.333f, s.m_asSeasonLabels[1].m_fPosition);
    EXPECT_EQ(0.666f, s.m_asSeasonLabels[2].m_fPosition);
    EXPECT_EQ(1.0f, s.m_asSeasonLabels[3].m_fPosition);

    // A record made on its own has no curves. The pointers in a model's record are the model's own
    // curves, which is why a default record and a model's record differ here.
    const STimelineData sPlain;
    EXPECT_EQ(nullptr, sPlain.m_pGrowthCurve);
    EXPECT_EQ(nullptr, sPlain.m_pWindCurve);
}

TEST_F(TimelineRecordTest, LabelsSortByAscendingPositionAndEqualOnesAreNeitherBefore)
{
    // Two of the positions lie outside 0 to 1, which shows that the comparison takes positions as
    // they are: -0.5 comes first and 2.0 last, with no clamping.
    std::vector<STimelineData::SSeasonLabel> vLabels = {{"c", 0.7f}, {"a", -0.5f}, {"d", 2.0f}, {"b", 0.2f}};
    std::sort(vLabels.begin(), vLabels.end(), CSortLabels());
    EXPECT_EQ(Names(vLabels), std::vector<std::string>({"a", "b", "c", "d"}));
    const CSortLabels cBefore;
    // std::sort needs a strict weak ordering, so for equal positions both calls must be false. A
    // comparison with <= would answer true both ways and make the sort undefined.
    EXPECT_FALSE(cBefore({"x", 0.5f}, {"y", 0.5f}));
    EXPECT_FALSE(cBefore({"y", 0.5f}, {"x", 0.5f}));
}

TEST_F(TimelineRecordTest, OnlyAnOwningRecordDeletesItsCurves)
{
    // One counter serves both curves, and it is declared ahead of them because each keeps a
    // reference to it.
    int nDeleted = 0;
    auto* pGrowth = new CWatchedCurve(nDeleted);
    auto* pWind = new CWatchedCurve(nDeleted);
    {
        // Three records come to hold the same two pointers: this one, a copy-constructed one and
        // an assigned one. All are destroyed by the end of the block, so a single wrong delete
        // would show in the counter, and a second would hit a curve that is already gone.
        STimelineData sShared;
        sShared.m_pGrowthCurve = pGrowth;
        sShared.m_pWindCurve = pWind;
        {
            const STimelineData sCopy(sShared);
            EXPECT_EQ(pGrowth, sCopy.m_pGrowthCurve) << "copies share the curves";
            EXPECT_EQ(pWind, sCopy.m_pWindCurve);
        }
        STimelineData sAssigned;
        sAssigned = sShared;
        EXPECT_EQ(pGrowth, sAssigned.m_pGrowthCurve);
    }
    EXPECT_EQ(0, nDeleted) << "records that do not own the curves leave them alone";

    {
        STimelineData sOwner;
        sOwner.m_pGrowthCurve = pGrowth;
        sOwner.m_pWindCurve = pWind;
        // The flag alone turns the destructor into the one that deletes. This block also releases
        // the two curves, which nothing has freed until now.
        sOwner.m_bOwnsCurves = true;
    }
    // One deletion for each curve, growth and wind.
    EXPECT_EQ(2, nDeleted);
}

TEST_F(TimelineRecordTest, ADestroyedCopyOfTheModelsRecordLeavesTheModelsCurves)
{
    CTreeModel cModel;
    {
        // The copy shares the model's curve pointers and dies at the end of this block, after it
        // has been stored. The checks below then use the curves, which would be dangling if either
        // the copy or the store had taken ownership.
        STimelineData sCopy = cModel.GetTimelineData();
        sCopy.m_fSeason = 0.5f;
        cModel.SetTimelineData(sCopy);
    }
    // Fatal when null, since the next lines dereference the curve.
    ASSERT_NE(nullptr, cModel.GetGrowthCurve());
    EXPECT_EQ("Growth", cModel.GetGrowthCurve()->GetName());
    EXPECT_EQ("Wind Strength", cModel.GetWindCurve()->GetName());
    // The stored record must still point at the very curve the model hands out, not at a
    // duplicate.
    EXPECT_EQ(cModel.GetGrowthCurve(), cModel.GetTimelineData().m_pGrowthCurve);
    EXPECT_NE(nullptr, cModel.GetGrowthCurve()->GetProfileSpline()) << "the curve is whole";

    // A record handed over as owning is stored as not owning: the model deletes its curves itself.
    STimelineData sOwning = cModel.GetTimelineData();
    // The flag is raised only for the call and lowered straight after it. If it stayed set, the
    // destructor of this local record would delete curves that the model also deletes.
    sOwning.m_bOwnsCurves = true;
    cModel.SetTimelineData(sOwning);
    sOwning.m_bOwnsCurves = false;
    EXPECT_FALSE(cModel.GetTimelineData().m_bOwnsCurves);
}

TEST_F(TimelineRecordTest, StoringDerivesBothRatesFromTheSpeedAndKeepsTheForcesSwitch)
{
    // Both rates follow from the speed alone: a speed of 2.5 gives 2.5 * 0.1 = 0.25 for branches
    // and 2.5 * 0.01 = 0.025 for leaves. The first two rows differ only in the leaf setting, 1 and
    // 7, and expect the same leaf rate. The third shows that a leaf setting of 0 doesn't bring the
    // leaf rate to 0, and the last that a speed of 0 does so for both.
    const struct
    {
        float m_fSpeed;
        float m_fLeafRateGUI;
        float m_fBranchRate;
        float m_fLeafRate;
    } asCases[] = {
        {2.5f, 1.0f, 0.25f, 0.025f},
        {2.5f, 7.0f, 0.25f, 0.025f},
        {1.0f, 0.0f, 0.1f, 0.01f},
        {0.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const auto& c : asCases)
    {
        // A new model for each row, so that no rate left from the row before can satisfy a check.
        CTreeModel cModel;
        STimelineData sData = cModel.GetTimelineData();
        sData.m_fBranchRateGUI = c.m_fSpeed;
        sData.m_fLeafRateGUI = c.m_fLeafRateGUI;
        // The default is off, so finding it on afterwards proves that the store carried it over.
        // Loading treats the same switch differently and leaves it off.
        sData.m_bForces = true;
        cModel.SetTimelineData(sData);
        const STimelineData& sStored = cModel.GetTimelineData();
        // The rates are products and may be off by a rounding step, hence the tolerant comparison.
        // The leaf setting below is only copied and is compared exactly.
        EXPECT_FLOAT_EQ(c.m_fBranchRate, sStored.m_fBranchRate) << c.m_fSpeed;
        EXPECT_FLOAT_EQ(c.m_fLeafRate, sStored.m_fLeafRate) << c.m_fSpeed << " " << c.m_fLeafRateGUI;
        EXPECT_EQ(c.m_fLeafRateGUI, sStored.m_fLeafRateGUI) << "kept as given";
        EXPECT_TRUE(sStored.m_bForces) << "the forces switch given is kept";
    }
}

TEST_F(TimelineRecordTest, TheRecordIsWrittenInItsOrderAndEveryLabelInListOrder)
{
    CTreeModel cModel;
    STimelineData sData = cModel.GetTimelineData();
    // Deliberately in descending position, so that a sort during saving would swap the two names.
    sData.m_asSeasonLabels = {{"Late", 0.9f}, {"Early", 0.1f}};
    // Assigns the member directly instead of calling SetTimelineData, so the save is tested on
    // exactly this list, whatever storing does with a record.
    cModel.m_sTimelineData = sData;

    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(Saved(cModel).c_str()));
    std::vector<std::string> vNames;
    for (pugi::xml_node cChild : cDoc.child("Extra").children())
        vNames.push_back(cChild.name());
    const std::vector<std::string> vExpected = {"m_sTimelineData.m_bGrowth",
                                                "m_sTimelineData.m_fBranchRate",
                                                "m_sTimelineData.m_fLeafRate",
                                                "m_sTimelineData.m_fBranchRateGUI",
                                                "m_sTimelineData.m_fLeafRateGUI",
                                                "m_sTimelineData.m_uiEndFrame",
                                                "m_sTimelineData.m_uiCurrentFrame",
                                                "m_sTimelineData.m_fSeason",
                                                "m_sTimelineData.m_bSeasonShowDroppedLeaves",
                                                "m_sTimelineData.m_bForces",
                                                "m_sTimelineData.m_nForceIterations",
                                                "m_sTimelineData.m_bWind",
                                                "m_sTimelineData.m_strPlaybackFPS",
                                                "SeasonLabels"};
    // Guards the iterator arithmetic below: stepping 14 elements past the start of a shorter list
    // would be undefined.
    ASSERT_GE(vNames.size(), vExpected.size());
    // Only the leading elements are compared, so settings that the model writes after the labels
    // don't affect this test.
    EXPECT_EQ(vExpected, std::vector<std::string>(vNames.begin(), vNames.begin() + vExpected.size()));

    const pugi::xml_node cLabels = cDoc.child("Extra").child("SeasonLabels");
    std::vector<std::string> vLabels;
    for (pugi::xml_node cLabel : cLabels.children("Label"))
    {
        // The attribute order is part of the written form, so the first two are reached by
        // position and not looked up by name.
        ASSERT_TRUE(cLabel.first_attribute());
        EXPECT_STREQ("Name", cLabel.first_attribute().name());
        EXPECT_STREQ("Position", cLabel.first_attribute().next_attribute().name());
        vLabels.push_back(cLabel.attribute("Name").value());
    }
    EXPECT_EQ(vLabels, std::vector<std::string>({"Late", "Early"})) << "no sorting on save";
    EXPECT_EQ(nullptr, cDoc.child("Extra").child("m_sTimelineData.m_fGrowthFrame"));
}

TEST_F(TimelineRecordTest, AnEmptyLabelListRoundTripsEmptyAndAMissingOneKeepsTheDefaults)
{
    CTreeModel cSource;
    cSource.m_sTimelineData.m_asSeasonLabels.clear();
    const std::string strSaved = Saved(cSource);
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(strSaved.c_str()));
    // An empty list has to leave an element behind, because loading tells two cases apart: an
    // element without labels clears the list, while no element at all keeps the four defaults.
    ASSERT_TRUE(cDoc.child("Extra").child("SeasonLabels")) << "written also when empty";

    CTreeModel cEmpty;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strSaved));
    // The new model starts with four default labels, so an empty list afterwards means that the
    // load removed them.
    cEmpty.Load(&cXml);
    EXPECT_TRUE(cEmpty.GetTimelineData().m_asSeasonLabels.empty());

    CTreeModel cMissing;
    // Only the season is given. It must be taken over while the settings that are absent stay at
    // their defaults.
    LoadFrom(cMissing, "<m_sTimelineData.m_fSeason>0.25</m_sTimelineData.m_fSeason>");
    EXPECT_EQ(Names(cMissing.GetTimelineData().m_asSeasonLabels),
              std::vector<std::string>({"Spring", "Summer", "Autumn", "Winter"}));
    EXPECT_FLOAT_EQ(0.25f, cMissing.GetTimelineData().m_fSeason);
    EXPECT_EQ("", cMissing.GetTimelineData().m_strPlaybackFPS) << "no playback rate reads as all frames";
}

TEST_F(TimelineRecordTest, LabelsStoredOutOfOrderLoadInStoredOrder)
{
    CTreeModel cModel;
    // The positions run 1, 0, 0.5. Sorting on load would give Spring, Mid, Winter, so the expected
    // names can only come from the stored order.
    LoadFrom(cModel, "<SeasonLabels><Label Name=\"Winter\" Position=\"1\"/><Label Name=\"Spring\" "
                     "Position=\"0\"/><Label Name=\"Mid\" Position=\"0.5\"/></SeasonLabels>");
    const auto& vLabels = cModel.GetTimelineData().m_asSeasonLabels;
    EXPECT_EQ(Names(vLabels), std::vector<std::string>({"Winter", "Spring", "Mid"}));
    ASSERT_EQ(3u, vLabels.size());
    EXPECT_FLOAT_EQ(0.5f, vLabels[2].m_fPosition);
}

TEST_F(TimelineRecordTest, AStoredForcesSwitchLoadsOff)
{
    CTreeModel cModel;
    // The element is present and says true, yet the switch must come out off. A record passed to
    // SetTimelineData keeps the value it was given.
    LoadFrom(cModel, "<m_sTimelineData.m_bForces>true</m_sTimelineData.m_bForces>");
    EXPECT_FALSE(cModel.GetTimelineData().m_bForces);
}

// Values that are not numbers would break the label order (the sort may read outside the list) and the
// season slider's conversion: they load as 0 (the season, positions) or keep the default (the rates),
// each with a warning naming the setting. A huge but finite position loads as stored.
TEST_F(TimelineRecordTest, ValuesThatAreNotNumbersLoadAsZeroOrTheDefaultWithAWarning)
{
    // The rows cover text that spells a non-number and text that is finite but too large for a
    // float, whose limit is about 3.4e38: -1e60 and 1e300 become infinite when narrowed. Rows
    // without labels expect a first position of 0 because the default list begins with Spring at
    // 0. The setting is a fragment that has to occur in the warning.
    const struct
    {
        const char* m_szBody;
        const char* m_szSetting;
        float m_fSeason;
        float m_fFirstPosition;
        float m_fBranchRateGUI;
    } asCases[] = {
        {"<SeasonLabels><Label Name=\"A\" Position=\"nan\"/><Label Name=\"B\" "
         "Position=\"0.5\"/></SeasonLabels>",
         "SeasonLabels A", 0.0f, 0.0f, 1.0f},
        {"<SeasonLabels><Label Name=\"A\" Position=\"inf\"/></SeasonLabels>", "SeasonLabels A", 0.0f, 0.0f,
         1.0f},
        {"<SeasonLabels><Label Name=\"A\" Position=\"-1e60\"/></SeasonLabels>", "SeasonLabels A", 0.0f, 0.0f,
         1.0f},
        {"<m_sTimelineData.m_fSeason>nan</m_sTimelineData.m_fSeason>", "m_fSeason", 0.0f, 0.0f, 1.0f},
        {"<m_sTimelineData.m_fSeason>1e300</m_sTimelineData.m_fSeason>", "m_fSeason", 0.0f, 0.0f, 1.0f},
        {"<m_sTimelineData.m_fBranchRateGUI>-inf</m_sTimelineData.m_fBranchRateGUI>", "m_fBranchRateGUI",
         0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : asCases)
    {
        // The fixture clears the messages once per test, not once per row. Without this, the check
        // for exactly one message would fail from the second row on.
        SysApp().Clear();
        CTreeModel cModel;
        LoadFrom(cModel, c.m_szBody);
        const STimelineData& s = cModel.GetTimelineData();
        // Exact comparison also catches a NaN that slipped through, since NaN is equal to nothing,
        // not even itself.
        EXPECT_EQ(c.m_fSeason, s.m_fSeason) << c.m_szBody;
        ASSERT_FALSE(s.m_asSeasonLabels.empty());
        EXPECT_EQ(c.m_fFirstPosition, s.m_asSeasonLabels[0].m_fPosition) << c.m_szBody;
        EXPECT_EQ(c.m_fBranchRateGUI, s.m_fBranchRateGUI) << c.m_szBody;
        const std::vector<std::string> vMessages = SysApp().Messages();
        // Fatal, because the first message is read next. A second message would mean that one bad
        // value was reported twice or that another setting was rejected too.
        ASSERT_EQ(1u, vMessages.size()) << c.m_szBody;
        // A position of 0 means that the message starts with the tag, not merely that it contains
        // it.
        EXPECT_EQ(0u, vMessages[0].find("<warning>")) << vMessages[0];
        EXPECT_NE(std::string::npos, vMessages[0].find(c.m_szSetting)) << vMessages[0];
        std::vector<STimelineData::SSeasonLabel> vSorted = s.m_asSeasonLabels;
        // Runs the real comparison over the loaded labels. No result is checked: the point is that
        // the sort can be carried out on what the load let through.
        std::sort(vSorted.begin(), vSorted.end(), CSortLabels());
    }

    // Drops the warning of the last row, so the closing check sees only what this load reports.
    SysApp().Clear();
    CTreeModel cHuge;
    LoadFrom(cHuge, "<SeasonLabels><Label Name=\"Far\" Position=\"1e30\"/></SeasonLabels>");
    ASSERT_EQ(1u, cHuge.GetTimelineData().m_asSeasonLabels.size());
    // 1e30 lies within the float range, so it is neither replaced nor reported, however far it is
    // from the usual positions.
    EXPECT_EQ(1e30f, cHuge.GetTimelineData().m_asSeasonLabels[0].m_fPosition);
    EXPECT_TRUE(SysApp().Messages().empty());
}

// The element names and value spellings of a document written before the record's members took their
// present names: it loads as it did.
TEST_F(TimelineRecordTest, ADocumentFromTheEarlierNamesLoadsUnchanged)
{
    // Fractions are spelled with up to nine significant digits, enough to identify a float
    // exactly: 0.400000006 reads back as 0.4f. The spelling matters because the saved text is
    // compared with this one at the end. The root element is left out here and added where the
    // text is parsed as a whole document.
    const char* const szDocument =
        "<m_sTimelineData.m_bGrowth>true</m_sTimelineData.m_bGrowth>"
        "<m_sTimelineData.m_fBranchRate>0.25</m_sTimelineData.m_fBranchRate>"
        "<m_sTimelineData.m_fLeafRate>0.0299999993</m_sTimelineData.m_fLeafRate>"
        "<m_sTimelineData.m_fBranchRateGUI>2.5</m_sTimelineData.m_fBranchRateGUI>"
        "<m_sTimelineData.m_fLeafRateGUI>3</m_sTimelineData.m_fLeafRateGUI>"
        "<m_sTimelineData.m_uiEndFrame>120</m_sTimelineData.m_uiEndFrame>"
        "<m_sTimelineData.m_uiCurrentFrame>60</m_sTimelineData.m_uiCurrentFrame>"
        "<m_sTimelineData.m_fSeason>0.400000006</m_sTimelineData.m_fSeason>"
        "<m_sTimelineData.m_bSeasonShowDroppedLeaves>true</m_sTimelineData.m_bSeasonShowDroppedLeaves>"
        "<m_sTimelineData.m_bForces>false</m_sTimelineData.m_bForces>"
        "<m_sTimelineData.m_nForceIterations>20</m_sTimelineData.m_nForceIterations>"
        "<m_sTimelineData.m_bWind>true</m_sTimelineData.m_bWind>"
        "<m_sTimelineData.m_strPlaybackFPS>29.97</m_sTimelineData.m_strPlaybackFPS>"
        "<SeasonLabels><Label Name=\"Dry\" Position=\"0.200000003\"/>"
        "<Label Name=\"Wet\" Position=\"0.800000012\"/></SeasonLabels>"
        "<m_eCollisionQuality>0</m_eCollisionQuality>";
    CTreeModel cModel;
    LoadFrom(cModel, szDocument);
    const STimelineData& s = cModel.GetTimelineData();
    EXPECT_TRUE(s.m_bGrowth);
    EXPECT_EQ(0.25f, s.m_fBranchRate);
    // The saved leaf rate is chosen to differ from what storing would derive: a speed of 2.5 would
    // give 0.025, not 0.03. The branch rate of 0.25 would be the same either way, so this line is
    // the one that shows that loading doesn't recalculate.
    EXPECT_FLOAT_EQ(0.03f, s.m_fLeafRate) << "a loaded record keeps its saved rates until it is stored";
    EXPECT_EQ(2.5f, s.m_fBranchRateGUI);
    EXPECT_EQ(3.0f, s.m_fLeafRateGUI);
    EXPECT_EQ(120u, s.m_uiEndFrame);
    EXPECT_EQ(60u, s.m_uiCurrentFrame);
    EXPECT_EQ(0.4f, s.m_fSeason);
    EXPECT_TRUE(s.m_bSeasonShowDroppedLeaves);
    EXPECT_EQ(20, s.m_nForceIterations);
    EXPECT_TRUE(s.m_bWind);
    EXPECT_EQ("29.97", s.m_strPlaybackFPS);
    EXPECT_EQ(Names(s.m_asSeasonLabels), std::vector<std::string>({"Dry", "Wet"}));
    EXPECT_EQ(0.8f, s.m_asSeasonLabels[1].m_fPosition);
    // Every value in the document is valid, so the load must not warn about any of them.
    EXPECT_TRUE(SysApp().Messages().empty());

    // Written again, the document is the same text.
    OrlMasterXMLInterface cOriginal;
    ASSERT_TRUE(cOriginal.LoadDataFromString(std::string("<Extra>") + szDocument + "</Extra>"));
    pugi::xml_document cSaved;
    ASSERT_TRUE(cSaved.load_string(Saved(cModel).c_str()));
    pugi::xml_document cGiven;
    ASSERT_TRUE(cGiven.load_string((std::string("<Extra>") + szDocument + "</Extra>").c_str()));
    // Goes through the given elements and finds each by name in the saved document, so the order
    // and any further settings the model writes play no part.
    for (pugi::xml_node cChild : cGiven.child("Extra").children())
    {
        const pugi::xml_node cOut = cSaved.child("Extra").child(cChild.name());
        ASSERT_TRUE(cOut) << cChild.name();
        // Compares the text, not the parsed value, so a change in how numbers or switches are
        // spelled fails too. For SeasonLabels this text is empty, as its data sits in the
        // attributes of its children; the labels are checked above.
        EXPECT_STREQ(cChild.text().get(), cOut.text().get()) << cChild.name();
    }
}
