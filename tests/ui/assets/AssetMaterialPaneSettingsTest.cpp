// The material pane's settings tab without a display: what each control stores in the shown material,
// the undo entries it records, the back-material list and a new set made from a material.
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/ui/assets/MaterialPaneFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives the settings tab of the pane through its own controls and reads the outcome back from the
// model's records and the recorded undo labels. The helpers load the records, reach one by its
// place and hand out the form. Where a test has several phases, SysApp().Clear() empties the
// labels between them, so that an expected list covers the last phase alone.
class AssetMaterialPaneSettings : public dvtest::MaterialPaneFixture
{
protected:
    // Bark is shown after the binding, so the controls then edit Record(0), and one Key_Down in
    // the list moves on to Record(1).
    void ShowBarkLeafTwig()
    {
        AddRecords({"Bark", "Leaf", "Twig"});
        m_cPane.SelectionChanged(&m_cModel);
    }
    // The index is the record's place in the library, sets included, and neither a row of the list
    // nor an id. The reference points into a vector, so don't use it after a step that adds or
    // removes records.
    CAssets::SMaterial& Record(size_t uiIndex) { return m_cModel.GetAssets()->Materials()[uiIndex]; }
    Ui_AssetMaterialPane& Form() const { return *m_cPane.GetForm(); }
    std::vector<std::string> ItemTexts(const QComboBox* pCombo) const
    {
        std::vector<std::string> vTexts;
        for (int i = 0; i < pCombo->count(); ++i)
            vTexts.push_back(pCombo->itemText(i).toStdString());
        return vTexts;
    }
};

TEST_F(AssetMaterialPaneSettings, TheVariationSliderHoldsTheSquareOfTheAmount)
{
    ShowBarkLeafTwig();
    // The slider's steps are the amount squared, so that small amounts get the finer steps.
    const struct
    {
        // The slider runs to 10000, so its value is 10000 times the amount squared: 0.5 gives 0.25
        // and so 2500, 0.1 gives 0.01 and so 100.
        int m_nSlider;
        float m_fAmount;
    } asCases[] = {{2500, 0.5f}, {10000, 1.0f}, {0, 0.0f}, {100, 0.1f}};
    for (const auto& s : asCases)
    {
        dvtest::SysApp().Clear();
        // A slider signals only a value that differs from its present one. No case repeats the
        // value left by the round before, so each one reaches the pane.
        Form().m_pVariationAmount->setValue(s.m_nSlider);
        EXPECT_FLOAT_EQ(Record(0).m_fVariationAmount, s.m_fAmount) << s.m_nSlider;
        EXPECT_EQ(UndoLabels(), std::vector<std::string>{"material change"}) << s.m_nSlider;
        // Moves the slider off the expected value, to 1 where that value is 0, so that the refresh
        // has to bring it back. The move also stores a wrong amount and records an entry, hence
        // the next line and the Clear() at the top of the loop.
        Form().m_pVariationAmount->setValue(s.m_nSlider == 0 ? 1 : 0);
        Record(0).m_fVariationAmount = s.m_fAmount;
        m_cPane.UpdateControls();
        EXPECT_EQ(Form().m_pVariationAmount->value(), s.m_nSlider);
    }
}

TEST_F(AssetMaterialPaneSettings, ADragOnTheUnwrapScaleRecordsOneEntryAndATypedValueAnother)
{
    ShowBarkLeafTwig();
    CDoubleSpinBox* pSpin = Form().m_pwUnwrapScale;
    // StartSpin and EndSpin bracket a drag. Each value between them is stored at once, yet the
    // three together leave one undo entry.
    emit pSpin->StartSpin();
    for (const double dValue : {1.25, 1.5, 1.75})
    {
        pSpin->setValue(dValue);
        EXPECT_FLOAT_EQ(Record(0).m_fUnwrapScale, static_cast<float>(dValue));
    }
    emit pSpin->EndSpin();
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"unwrap scale change"});
    EXPECT_TRUE(m_cModel.m_bClearDisplayLists);

    // A typed value is taken once, when the editing finishes.
    dvtest::SysApp().Clear();
    // With the old text selected the keys replace it; otherwise "2.5" would be mixed into the text
    // already there.
    pSpin->selectAll();
    QTest::keyClicks(pSpin, "2.5");
    // Still the last value of the drag: the keys alone store nothing before Return.
    EXPECT_FLOAT_EQ(Record(0).m_fUnwrapScale, 1.75f);
    QTest::keyClick(pSpin, Qt::Key_Return);
    EXPECT_FLOAT_EQ(Record(0).m_fUnwrapScale, 2.5f);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"unwrap scale change"});
    // The focus passing on without a change is nothing to undo.
    emit pSpin->editingFinished();
    // This spin box has not been touched in the test, so its signal brings no changed value
    // either.
    emit Form().m_pBackSpacing->editingFinished();
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"unwrap scale change"});
}

TEST_F(AssetMaterialPaneSettings, ANewResolutionReadsEveryMapAgainThroughTheStreamer)
{
    ShowBarkLeafTwig();
    // Every map and the height flag start in a state other than the expected one, so the checks
    // below can pass only through the change of resolution.
    for (CAssets::SMaterial::SMap& sMap : Record(0).m_aMaps)
        sMap.m_uiLoadState = CAssets::SMaterial::SMap::LOAD_AT_ONCE;
    Record(0).m_bHeightDataOutOfDate = false;
    Form().m_pwResolutionCombo->setCurrentIndex(Form().m_pwResolutionCombo->findText("1024"));
    // The record holds 4 for the entry "1024", not the number in the text.
    EXPECT_EQ(Record(0).m_nResolution, 4);
    EXPECT_TRUE(Record(0).m_bHeightDataOutOfDate);
    for (const CAssets::SMaterial::SMap& sMap : Record(0).m_aMaps)
        EXPECT_EQ(sMap.m_uiLoadState, CAssets::SMaterial::SMap::LOAD_REGENERATE);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"material change"});
    EXPECT_EQ(Form().m_pwResolutionCombo->currentText(), "1024");
}

TEST_F(AssetMaterialPaneSettings, TheBackListOffersTheOtherMaterialsAndStoresTheChosenId)
{
    // A leading star makes the record a set. It takes place 2, so C is Record(3).
    AddRecords({"A", "B", "*Set", "C"});
    m_cPane.SelectionChanged(&m_cModel);
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(m_cPane.GetCurrentIndex(), 1);
    QComboBox* pBack = Form().m_pBackMaterial;
    // B is missing as the shown material itself and "*Set" as a set, which leaves C in row 2
    // although its place is 3. What gets stored is neither number but C's id.
    EXPECT_EQ(ItemTexts(pBack), (std::vector<std::string>{"None", "A", "C"}));
    EXPECT_EQ(pBack->currentIndex(), 0);
    pBack->setCurrentIndex(2);
    EXPECT_EQ(Record(1).m_nBackMaterialId, Record(3).m_nId);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"material change"});

    // A refresh shows the stored one; an id naming no listed material shows as "None" and stays stored.
    m_cPane.UpdateControls();
    EXPECT_EQ(pBack->currentText(), "C");
    Record(1).m_nBackMaterialId = 4711;
    m_cPane.UpdateControls();
    EXPECT_EQ(pBack->currentText(), "None");
    EXPECT_EQ(Record(1).m_nBackMaterialId, 4711);
}

TEST_F(AssetMaterialPaneSettings, EachControlStoresItsFieldUnderItsLabel)
{
    ShowBarkLeafTwig();
    Form().m_pwTwoSided->click();
    EXPECT_TRUE(Record(0).m_bTwoSided);
    Form().m_pUnwrapAction->setCurrentIndex(1);
    EXPECT_EQ(Record(0).m_nUnwrapAction, 1);
    Form().m_pAtlas->setCurrentIndex(2);
    EXPECT_EQ(Record(0).m_nAtlas, 2);
    Form().m_pAtlasName->setText(QString::fromUtf8("Bl\xc3\xa4tter"));
    // setText() does not send editingFinished by itself, so the test emits it to have the text
    // taken over.
    emit Form().m_pAtlasName->editingFinished();
    EXPECT_EQ(Record(0).m_strAtlasName, "Bl\xc3\xa4tter");
    Form().m_pwUserData->setText("wind=2");
    emit Form().m_pwUserData->editingFinished();
    EXPECT_EQ(Record(0).m_strUserData, "wind=2");
    // Two values inside one bracket: the later one, 0.5, stays, and they add one label, the last
    // of the six expected below.
    emit Form().m_pBackSpacing->StartSpin();
    Form().m_pBackSpacing->setValue(0.25);
    Form().m_pBackSpacing->setValue(0.5);
    emit Form().m_pBackSpacing->EndSpin();
    EXPECT_FLOAT_EQ(Record(0).m_fBackSpacing, 0.5f);
    EXPECT_EQ(UndoLabels(),
              (std::vector<std::string>{"material change", "material change", "material change",
                                        "material change", "user data change", "material change"}));

    // Another material shows its own values; the refresh records nothing.
    dvtest::SysApp().Clear();
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_FALSE(Form().m_pwTwoSided->isChecked());
    EXPECT_EQ(Form().m_pAtlas->currentIndex(), 0);
    EXPECT_TRUE(Form().m_pwUserData->text().isEmpty());
    EXPECT_TRUE(UndoLabels().empty());
    EXPECT_FALSE(Record(1).m_bTwoSided);
}

TEST_F(AssetMaterialPaneSettings, TenPickedVariationColoursRecordOneEntry)
{
    ShowBarkLeafTwig();
    // From here a request for the picker is only noted, with its receiver and slot, so the test
    // can play the picker's part.
    RecordColorPicker();
    QTest::mouseClick(Form().m_pVariation2, Qt::LeftButton);
    ASSERT_EQ(m_pPickerReceiver, &m_cPane);
    EXPECT_NE(m_strPickerSlot.find("VariationColorChanged"), std::string::npos);
    for (int i = 0; i < 10; ++i)
        QMetaObject::invokeMethod(&m_cPane, "VariationColorChanged", Q_ARG(QColor, QColor(20 * i, 51, 102)));
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"variation change"});
    // Each colour takes three floats, so the second starts at index 3. The last pick has i = 9,
    // which gives red 180, while 51 / 255 is 0.2 and 102 / 255 is 0.4.
    EXPECT_FLOAT_EQ(Record(0).m_afVariations[3], 180.0f / 255.0f);
    EXPECT_FLOAT_EQ(Record(0).m_afVariations[4], 0.2f);
    EXPECT_FLOAT_EQ(Record(0).m_afVariations[5], 0.4f);
    EXPECT_EQ(Form().m_pVariation2->GetColor(), QColor(180, 51, 102));
    // The first colour keeps its value, so the picks went to the clicked button's colour alone.
    EXPECT_FLOAT_EQ(Record(0).m_afVariations[0], 0.28f);

    // Another material shown: the picker is let go.
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(m_nPickerDisconnects, 1);
}

TEST_F(AssetMaterialPaneSettings, MakeNewSetGivesASetOfTheMaterialInTheSetPane)
{
    AddRecords({"Bark", "Leaf"});
    m_cPane.SelectionChanged(&m_cModel);
    const std::vector<std::string> vListed = ComboTexts();
    Form().m_pMakeNewGroup->click();
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "Leaf", "*Bark Set"}));
    // This reference must not be used after the second click below, which adds a record and may
    // move the vector's contents.
    const CAssets::SMaterial& sSet = Record(2);
    ASSERT_EQ(sSet.m_vChildren.size(), 1u);
    EXPECT_EQ(sSet.m_vChildren[0].m_nMaterialId, Record(0).m_nId);
    EXPECT_FLOAT_EQ(sSet.m_vChildren[0].m_fWeight, 1.0f);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"add material set"});
    EXPECT_TRUE(m_cModel.GetAssets()->HasChanged());
    const auto vShown = dvtest::SysApp().ShownAssets();
    ASSERT_EQ(vShown.size(), 1u);
    EXPECT_EQ(vShown[0].m_nType, 1);
    // The value is the new set's place in the records, not its id, as m_bIsIndex tells.
    EXPECT_EQ(vShown[0].m_nValue, 2);
    EXPECT_TRUE(vShown[0].m_bIsIndex);
    EXPECT_EQ(ComboTexts(), vListed);

    // Again: the library makes the name unique.
    Form().m_pMakeNewGroup->click();
    // The stored name has no star; that mark belongs to the fixture's RecordNames() and
    // AddRecords().
    EXPECT_EQ(Record(3).m_strName, "Bark Set 2");
}
} // namespace
