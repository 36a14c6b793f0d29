// The UV patch popup: its area list follows the material's UV areas, a choice is written into the
// property at once (jogged, one undo entry for the generator), a stale area index is put back to the
// whole map, and the popup is gone once hidden.
#include "ui/uvtools/CUvPatchDialog.h"

#include "assets/CAssets.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CUvPatchProperty.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/CountingGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class UvPatchDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder behind SysApp() is shared by the tests, so entries from an earlier one
        // would spoil the counts of undo calls.
        dvtest::SysApp().Clear();
        m_pPatch = m_pGenerator->CreateUvPatchProperty("Mat:0:UV patch");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use m_pPatch
        // without checking it.
        ASSERT_NE(m_pPatch, nullptr);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // A material of that id with the given number of UV areas, named "Area 0", "Area 1", ...
    void AddMaterial(int nId, int nAreas)
    {
        CAssets& cAssets = *m_cModel.GetAssets();
        // The value MakeNewMaterial returns is a position in Materials(), not the id; SetMaterial
        // later takes the id.
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("M", nId)];
        for (int i = 0; i < nAreas; ++i)
        {
            sMaterial.m_vUVAreas.emplace_back();
            sMaterial.m_vUVAreas.back().m_strName = "Area " + std::to_string(i);
        }
        cAssets.ComputeMapping();
    }
    static QComboBox* Combo(const CUvPatchDialog& cDialog, const char* szName)
    {
        // The lookup goes by Qt object name, so these names must match those the dialog gives its
        // widgets. A miss is recorded with EXPECT because gtest's ASSERT cannot be used in a
        // function that returns a value.
        auto* pCombo = cDialog.findChild<QComboBox*>(szName);
        EXPECT_NE(pCombo, nullptr) << szName;
        return pCombo;
    }
    static std::vector<std::string> Entries(const QComboBox* pCombo)
    {
        std::vector<std::string> vEntries;
        for (int i = 0; i < pCombo->count(); ++i)
            vEntries.push_back(pCombo->itemText(i).toStdString());
        return vEntries;
    }

    // The two references below bind into this member, so it must stay declared before them.
    dvtest::SCountingGeneratorSetup m_sSetup;
    CTreeModel& m_cModel = m_sSetup.m_cModel;
    std::unique_ptr<dvtest::CCountingGenerator>& m_pGenerator = m_sSetup.m_pGenerator;
    CUvPatchProperty* m_pPatch = nullptr;
};

// The position in the list and the stored index differ by the fixed entries in front. With two
// areas, "Whole map" and "Any" come first, so entry 3 stores 3 - 2 = 1. With one area there is no
// "Any", so entry 1 stores 0.
TEST_F(UvPatchDialogTest, TheAreaListFollowsTheMaterialsAreasAndAChoiceStoresItsIndex)
{
    AddMaterial(40, 0);
    AddMaterial(41, 1);
    AddMaterial(42, 2);
    struct SCase
    {
        int nMaterial;
        int nStored;
        std::vector<std::string> vEntries;
        // The expected position in the list, not an area index: stored area 1 of material 42 shows
        // at position 3.
        int nShown;
        // The entry chosen next and the index it stores.
        int nChoose;
        int nStores;
    };
    for (const SCase& sCase : {
             // With no areas, or just one, there is no "Any" entry, so a stored c_nAllAreas is
             // shown as the whole map. It is replaced by c_nNoArea only once entry 0 is chosen.
             SCase{40, CUvPatchProperty::c_nAllAreas, {"Whole map"}, 0, 0, CUvPatchProperty::c_nNoArea},
             SCase{40, CUvPatchProperty::c_nNoArea, {"Whole map"}, 0, 0, CUvPatchProperty::c_nNoArea},
             SCase{41, CUvPatchProperty::c_nNoArea, {"Whole map", "Area 0"}, 0, 1, 0},
             SCase{41, CUvPatchProperty::c_nAllAreas, {"Whole map", "Area 0"}, 0, 1, 0},
             SCase{42, 0, {"Whole map", "Any", "Area 0", "Area 1"}, 2, 3, 1},
             SCase{42, 1, {"Whole map", "Any", "Area 0", "Area 1"}, 3, 1, CUvPatchProperty::c_nAllAreas},
             SCase{42,
                   CUvPatchProperty::c_nAllAreas,
                   {"Whole map", "Any", "Area 0", "Area 1"},
                   1,
                   0,
                   CUvPatchProperty::c_nNoArea},
         })
    {
        const std::string strWhat = std::to_string(sCase.nMaterial) + "/" + std::to_string(sCase.nStored);
        m_pPatch->SetMaterial(sCase.nMaterial);
        // A plain write to the field, made before the dialog exists, so the dialog has to read it
        // in UpdateGUI.
        m_pPatch->m_nAreaIndex = sCase.nStored;
        CUvPatchDialog cDialog(m_pPatch, nullptr);
        cDialog.UpdateGUI();
        EXPECT_EQ(Entries(Combo(cDialog, "m_pwMapArea")), sCase.vEntries) << strWhat;
        EXPECT_EQ(Combo(cDialog, "m_pwMapArea")->currentIndex(), sCase.nShown) << strWhat;
        EXPECT_EQ(m_pPatch->m_nAreaIndex, sCase.nStored) << strWhat << ": showing keeps the index";

        // Drops whatever was recorded so far, so that the undo entry counted below belongs to the
        // choice. The generator's counter is not reset, hence the baseline taken next.
        dvtest::SysApp().Clear();
        const int nCalculations = m_pGenerator->m_nCalculations;
        // The slot is called directly because some cases choose the entry already shown, and a
        // combo box sends no change signal for that.
        cDialog.AreaOptionChanged(sCase.nChoose);
        EXPECT_EQ(m_pPatch->m_nAreaIndex, sCase.nStores) << strWhat;
        EXPECT_EQ(m_pGenerator->m_nCalculations, nCalculations + 1) << strWhat << ": jogged once";
        // Fatal, since the first element is read next.
        ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u) << strWhat;
        EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "property change");
        EXPECT_EQ(Combo(cDialog, "m_pwMapArea")->count(), static_cast<int>(sCase.vEntries.size())) << strWhat;
    }
}

TEST_F(UvPatchDialogTest, AnIndexThatNamesNoAreaIsPutBackToTheWholeMap)
{
    AddMaterial(42, 2);
    m_pPatch->SetMaterial(42);
    // The areas are 0 and 1, so 2 is the first index past the end, 7 is far beyond it and -3 lies
    // below the range.
    for (const int nStale : {2, 7, -3})
    {
        m_pPatch->m_nAreaIndex = nStale;
        // Taken before the dialog is built, so the one extra calculation covers the correction
        // made while it is built and filled.
        const int nCalculations = m_pGenerator->m_nCalculations;
        CUvPatchDialog cDialog(m_pPatch, nullptr);
        cDialog.UpdateGUI();
        EXPECT_EQ(m_pPatch->m_nAreaIndex, CUvPatchProperty::c_nNoArea) << nStale;
        EXPECT_EQ(m_pGenerator->m_nCalculations, nCalculations + 1) << nStale << ": jogged";
        EXPECT_EQ(Combo(cDialog, "m_pwMapArea")->currentIndex(), 0) << nStale;
    }

    // A set of two members offers only the whole map and leaves the stored index alone.
    CAssets& cAssets = *m_cModel.GetAssets();
    CAssets::SMaterial& sSet = cAssets.Materials()[cAssets.MakeNewMaterial("Set", 50)];
    sSet.m_bGroup = true;
    sSet.m_vChildren.resize(2);
    // Both members are the material with two areas, so the short list comes from the set itself
    // and not from members without areas.
    sSet.m_vChildren[0].m_nMaterialId = 42;
    sSet.m_vChildren[1].m_nMaterialId = 42;
    cAssets.ComputeMapping();
    m_pPatch->SetMaterial(50);
    m_pPatch->m_nAreaIndex = 5;
    CUvPatchDialog cDialog(m_pPatch, nullptr);
    cDialog.UpdateGUI();
    EXPECT_EQ(Entries(Combo(cDialog, "m_pwMapArea")), (std::vector<std::string>{"Whole map"}));
    // For material 42 alone an index of 5 would be out of range and put back, as 7 was above.
    EXPECT_EQ(m_pPatch->m_nAreaIndex, 5);
}

TEST_F(UvPatchDialogTest, PlacementOffersAnywhereAndFirstAndEveryChoiceJogs)
{
    CUvPatchDialog cDialog(m_pPatch, nullptr);
    cDialog.UpdateGUI();
    EXPECT_EQ(Entries(Combo(cDialog, "m_pwVSettingsCombo")), (std::vector<std::string>{"Anywhere", "First"}));
    EXPECT_EQ(cDialog.windowTitle().toStdString(), "Patch Options");

    // Goes through the combo box's own signal, which shows that the list is connected to the
    // property. Positions in this list equal the ESetting values, so 1 is FIRST.
    Combo(cDialog, "m_pwVSettingsCombo")->setCurrentIndex(1);
    EXPECT_EQ(m_pPatch->m_eVSetting, CUvPatchProperty::FIRST);
    // Chosen again while already First, it still jogs.
    const int nCalculations = m_pGenerator->m_nCalculations;
    // Called directly, because setCurrentIndex(1) would send nothing while 1 is already current.
    cDialog.VSettingsChanged(1);
    EXPECT_EQ(m_pPatch->m_eVSetting, CUvPatchProperty::FIRST);
    EXPECT_EQ(m_pGenerator->m_nCalculations, nCalculations + 1);

    // A stored placement beyond the list selects nothing.
    m_pPatch->m_eVSetting = static_cast<CUvPatchProperty::ESetting>(2);
    cDialog.UpdateGUI();
    EXPECT_EQ(Combo(cDialog, "m_pwVSettingsCombo")->currentIndex(), -1);
    // Unlike a stale area index, an unknown placement is kept as stored and not corrected.
    EXPECT_EQ(m_pPatch->m_eVSetting, 2);
}

TEST_F(UvPatchDialogTest, APopupHiddenByAClickElsewhereIsDeleted)
{
    // On the heap, because the popup deletes itself when hidden; the dialogs on the stack in the
    // other tests are not shown or hidden. The QPointer turns null when the object is destroyed.
    QPointer<CUvPatchDialog> pDialog = new CUvPatchDialog(m_pPatch, nullptr);
    pDialog->UpdateGUI();
    pDialog->show();
    pDialog->hide();
    // A deferred delete waits as a posted event, and no event loop runs here, so it is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pDialog.isNull());
}
} // namespace
