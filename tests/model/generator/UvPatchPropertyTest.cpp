// The UV patch property of a generator's material slot: its label, its change signal and its saved form.
#include "model/generator/CUvPatchProperty.h"

#include "assets/CAssets.h"
#include "framework/OrlXMLInterface.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/CountingGenerator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace
{
// Gives each test a fresh model with two library materials and a counting generator. The tests
// create their properties on that generator through Patch, and read its calculation count to see
// whether a change was signalled.
class UvPatchPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // Material 40 with two UV areas; material 41 without any.
        CAssets& cAssets = *m_cModel.GetAssets();
        CAssets::SMaterial& sBark = cAssets.Materials()[cAssets.MakeNewMaterial("Bark", 40)];
        sBark.m_vUVAreas.resize(2);
        sBark.m_vUVAreas[0].m_strName = "Moss";
        sBark.m_vUVAreas[1].m_strName = "Scar";
        cAssets.MakeNewMaterial("Plain", 41);
        cAssets.ComputeMapping();
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CUvPatchProperty* Patch(const std::string& strName)
    {
        // ASSERT_NE needs a function that returns void, so a null is only recorded here and handed
        // on. The callers assert on the result again before they use it.
        CUvPatchProperty* pPatch = m_pGenerator->CreateUvPatchProperty(strName);
        EXPECT_NE(pPatch, nullptr);
        return pPatch;
    }

    dvtest::SCountingGeneratorSetup m_sSetup;
    // Both references point into m_sSetup and must stay declared after it, because members are
    // initialised in the order of their declaration.
    CTreeModel& m_cModel = m_sSetup.m_cModel;
    std::unique_ptr<dvtest::CCountingGenerator>& m_pGenerator = m_sSetup.m_pGenerator;
};

// The label keeps the name up to and including its last colon and replaces the rest with a
// bracketed summary. For "Mat:0:UV patch" with area 1 of material 40 and setting 1, that is
// "Mat:0:" followed by "[Scar, First] ...".
TEST_F(UvPatchPropertyTest, TheLabelSummarisesAreaAndPlacementBehindTheGroupPath)
{
    struct SCase
    {
        const char* szWhat;
        int nMaterial;
        int nArea;
        int nSetting;
        const char* szLabel;
    };
    // An area that cannot be named drops out together with its comma: index 2 is past the two
    // areas of material 40, so only "First" remains. An unknown placement instead leaves its comma
    // with nothing behind it. Only c_nNoArea reads "Whole map", whatever the material holds.
    for (const SCase& sCase : {
             SCase{"new", 40, CUvPatchProperty::c_nNoArea, 0, "Mat:0:[Whole map, Anywhere] ..."},
             SCase{"named area, first", 40, 1, 1, "Mat:0:[Scar, First] ..."},
             SCase{"any area", 40, CUvPatchProperty::c_nAllAreas, 0, "Mat:0:[Anywhere] ..."},
             SCase{"unknown placement", 40, CUvPatchProperty::c_nNoArea, 2, "Mat:0:[Whole map, ] ..."},
             SCase{"index past the areas", 40, 2, 1, "Mat:0:[First] ..."},
             SCase{"negative index", 40, -3, 0, "Mat:0:[Anywhere] ..."},
             SCase{"material without areas", 41, 0, 0, "Mat:0:[Anywhere] ..."},
             SCase{"material not in the library", 99, 0, 0, "Mat:0:[Anywhere] ..."},
         })
    {
        CUvPatchProperty* pPatch = Patch("Mat:0:UV patch");
        ASSERT_NE(pPatch, nullptr);
        pPatch->SetMaterial(sCase.nMaterial);
        pPatch->m_nAreaIndex = sCase.nArea;
        pPatch->m_eVSetting = static_cast<CUvPatchProperty::ESetting>(sCase.nSetting);
        EXPECT_EQ(pPatch->GetDisplayName(), sCase.szLabel) << sCase.szWhat;
        EXPECT_TRUE(pPatch->IsUvPatchProperty());
        // Removed so that the next round creates the same name anew, with the property's starting
        // values.
        m_pGenerator->DeleteProperty(pPatch);
    }
}

TEST_F(UvPatchPropertyTest, ANameWithoutAGroupPathAndAPatchWithoutGeneratorKeepTheirText)
{
    CUvPatchProperty* pPlain = Patch("Patch");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetDisplayName(), "Patch");
    pPlain->SetDisplayName("Shown");
    EXPECT_EQ(pPlain->GetDisplayName(), "Shown");
    // A colon in the display name is enough to switch from the plain text to the summary; "Bark:"
    // is kept as the path.
    pPlain->SetDisplayName("Bark:patch");
    EXPECT_EQ(pPlain->GetDisplayName(), "Bark:[Whole map, Anywhere] ...");

    // Without a generator no area can be named.
    CUvPatchProperty cLoose("Card:1:UV patch", nullptr);
    cLoose.SetMaterial(40);
    // On a property of m_pGenerator the same material and index would read "[Moss, Anywhere]".
    cLoose.m_nAreaIndex = 0;
    EXPECT_EQ(cLoose.GetDisplayName(), "Card:1:[Anywhere] ...");
}

// A change of the patch marks it changed and dirties the generator; the jog's closing read computes the
// generator at once, which clears the mark again. So each marking shows as one calculation.
TEST_F(UvPatchPropertyTest, JogsToggleTheValueAndMarkItChangedButTheMaterialDoesNot)
{
    // The second round uses another name because the property of the first is still on the
    // generator.
    for (const bool bRetyped : {false, true})
    {
        CUvPatchProperty* pPatch = Patch(bRetyped ? "Mat:1:UV patch" : "Mat:0:UV patch");
        ASSERT_NE(pPatch, nullptr);
        if (bRetyped)
        {
            // As the application's custom-property factory hands it out.
            pPatch->SetCustom(true);
            pPatch->SetDataType(ORL_UV_PATCH);
        }
        // The start value itself does not matter; the test only asks that one jog moves away from
        // it and a second returns to it.
        const double dStart = pPatch->GetAsDouble();
        int nCalculations = m_pGenerator->m_nCalculations;
        pPatch->SetMaterial(40);
        EXPECT_EQ(pPatch->GetAsDouble(), dStart) << bRetyped;
        EXPECT_EQ(m_pGenerator->m_nCalculations, nCalculations) << bRetyped << ": the material alone";

        pPatch->JogProperty();
        // The increment moves the expected count along with each signalled change, so every check
        // demands exactly one more calculation than the one before.
        EXPECT_EQ(m_pGenerator->m_nCalculations, ++nCalculations) << bRetyped;
        EXPECT_NE(pPatch->GetAsDouble(), dStart) << bRetyped;
        pPatch->JogProperty();
        EXPECT_EQ(m_pGenerator->m_nCalculations, ++nCalculations) << bRetyped;
        EXPECT_EQ(pPatch->GetAsDouble(), dStart) << bRetyped;

        // Setting the placement it already has still signals.
        pPatch->SetVSetting(CUvPatchProperty::ANYWHERE);
        EXPECT_EQ(m_pGenerator->m_nCalculations, ++nCalculations) << bRetyped;
        pPatch->SetVSetting(CUvPatchProperty::FIRST);
        EXPECT_EQ(m_pGenerator->m_nCalculations, ++nCalculations) << bRetyped;
        EXPECT_EQ(pPatch->m_eVSetting, CUvPatchProperty::FIRST);
    }
}

TEST_F(UvPatchPropertyTest, SaveWritesBothSettingsAndLoadReadsThemWithDefaultsForMissingOnes)
{
    CUvPatchProperty* pPatch = Patch("Mat:0:UV patch");
    ASSERT_NE(pPatch, nullptr);
    pPatch->SetMaterial(40);
    pPatch->m_nAreaIndex = 1;
    pPatch->m_eVSetting = CUvPatchProperty::FIRST;
    OrlMasterXMLInterface cXml;
    cXml.NewData("Patch", "");
    pPatch->Save(&cXml);
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    const pugi::xml_node cRoot = cDoc.child("Patch");
    // The order of the two elements is part of the saved form, so it is checked apart from their
    // values.
    EXPECT_EQ(std::string(cRoot.first_child().name()), "m_eVSetting");
    EXPECT_EQ(std::string(cRoot.first_child().next_sibling().name()), "m_nAreaIndex");
    // The default of -5 is a value neither setting has here, so a missing element cannot pass for
    // a saved 1.
    EXPECT_EQ(cRoot.child("m_eVSetting").text().as_int(-5), 1);
    EXPECT_EQ(cRoot.child("m_nAreaIndex").text().as_int(-5), 1);

    CUvPatchProperty* pRead = Patch("Mat:1:UV patch");
    ASSERT_NE(pRead, nullptr);
    // The material is not among the saved values. Load must leave the 7 alone and not bring over
    // the 40 of the saved patch.
    pRead->SetMaterial(7);
    const double dBefore = pRead->GetAsDouble();
    const int nCalculations = m_pGenerator->m_nCalculations;
    pRead->Load(&cXml);
    EXPECT_EQ(pRead->m_nAreaIndex, 1);
    EXPECT_EQ(pRead->m_eVSetting, CUvPatchProperty::FIRST);
    EXPECT_EQ(pRead->GetMaterial(), 7);
    // Loading jogs.
    EXPECT_NE(pRead->GetAsDouble(), dBefore);
    // Two settings were read, but the load signals once.
    EXPECT_EQ(m_pGenerator->m_nCalculations, nCalculations + 1);

    // An element without the children, or with damaged ones, gives the whole map, anywhere.
    for (const char* szText : {"<Patch/>", "<Patch><m_eVSetting>first</m_eVSetting><m_nAreaIndex>1.5x"
                                           "</m_nAreaIndex></Patch>"})
    {
        OrlMasterXMLInterface cOld;
        ASSERT_TRUE(cOld.LoadDataFromString(szText)) << szText;
        // Both settings start away from their defaults, so the load has to write the defaults and
        // cannot pass by leaving the fields untouched.
        pRead->m_nAreaIndex = 1;
        pRead->m_eVSetting = CUvPatchProperty::FIRST;
        // Text that only begins like a number counts as damaged: "1.5x" must not be read as area
        // 1.
        pRead->Load(&cOld);
        EXPECT_EQ(pRead->m_nAreaIndex, CUvPatchProperty::c_nNoArea) << szText;
        EXPECT_EQ(pRead->m_eVSetting, CUvPatchProperty::ANYWHERE) << szText;
    }
}
} // namespace
