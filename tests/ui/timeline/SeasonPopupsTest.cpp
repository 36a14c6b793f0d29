// The season selector and the season label editor on a tree document without a window: the slider rule,
// previous and next with their margin and wrap-around, the labels' click rectangles, and the label rows
// with what they write into the model and when.
#include "ui/timeline/CSeasonLabelDialog.h"
#include "ui/timeline/CSeasonSelector.h"

#include "ui/timeline/Ui_CSeasonLabelDialog.h"
#include "ui/timeline/Ui_CSeasonSelector.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/ui/timeline/TimelineTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the season selector and the label editor directly and compares their controls with the
// record in the model. Each test sets the record through Store() or writes the model's field
// itself, acts on a control, and reads the result back through Record(). The selector belongs to
// the fixture, while the tests that need an editor create one after the record is ready, because
// its rows are filled on construction. Setting the application's active document to null shows
// what the pop-ups do without one.
class SeasonPopupsTest : public dvtest::TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_pSelector = std::make_unique<CSeasonSelector>();
    }
    void TearDown() override
    {
        // The selector works on the document of the base fixture, so it is destroyed first.
        m_pSelector.reset();
        TimelineTest::TearDown();
    }

    CClickSlider* Slider() { return m_pSelector->Form()->m_pwSeasonSlider; }
    // These are the names in the model's order. RowNames() gives those in the editor's order, and
    // the two can differ until the editor is built or reset again.
    std::vector<std::string> LabelNames()
    {
        std::vector<std::string> vNames;
        for (const STimelineData::SSeasonLabel& sLabel : Record().m_asSeasonLabels)
            vNames.push_back(sLabel.m_strName);
        return vNames;
    }
    std::vector<std::string> RowNames(const CSeasonLabelDialog& cEditor)
    {
        std::vector<std::string> vNames;
        for (const CSeasonLabelDialog::SLabel* pRow : cEditor.GetRows())
            vNames.push_back(pRow->m_pName->text().toStdString());
        return vNames;
    }
    // The centre of the label's text as the selector places it.
    QPoint LabelCentre(float fPosition, const QString& strName)
    {
        // The width has to come from the selector's own font, or the rectangle would not match the
        // text as drawn.
        const double dWidth = QFontMetricsF(m_pSelector->font()).horizontalAdvance(strName);
        return m_pSelector->LabelRect(fPosition, dWidth, false).center().toPoint();
    }

    std::unique_ptr<CSeasonSelector> m_pSelector;
};
} // namespace

TEST_F(SeasonPopupsTest, TheSliderRuleRoundsAndHoldsTheSeasonToItsRange)
{
    // 0.33335 gives about 3333.5 and rounds up to 3334, and 0.99996 gives 9999.6 and so 10000. A
    // finite season beyond the range is held to its nearer end, as 1e30 is to 10000, but infinity
    // and NaN both give 0.
    const struct
    {
        float m_fSeason;
        int m_nValue;
    } asCases[] = {{0.4f, 4000},
                   {0.33335f, 3334},
                   {0.99996f, 10000},
                   {1e30f, 10000},
                   {-0.5f, 0},
                   {std::numeric_limits<float>::quiet_NaN(), 0},
                   {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : asCases)
        EXPECT_EQ(c.m_nValue, CSeasonSelector::SliderValue(c.m_fSeason, 10000)) << c.m_fSeason;
}

TEST_F(SeasonPopupsTest, OpeningTheSelectorShowsTheSeasonAndWritesNothing)
{
    // 0.4 is 4000 of the slider's 10000 steps, and the checked box differs from a cleared default,
    // so both controls have something to show.
    Store(
        [](STimelineData& s)
        {
            s.m_fSeason = 0.4f;
            s.m_bSeasonShowDroppedLeaves = true;
        });
    // A stored record would derive this again.
    Model().m_sTimelineData.m_fBranchRate = 7.0f;
    m_pSelector->Edit(QPoint(100, 100), "Season");
    EXPECT_EQ("Season", m_pSelector->windowTitle().toStdString());
    EXPECT_EQ(4000, Slider()->value());
    EXPECT_TRUE(m_pSelector->Form()->m_pwShowDroppedLeaves->isChecked());
    // The 7 was put into the model past Store(), and it survives because opening stores no record.
    EXPECT_EQ(7.0f, Record().m_fBranchRate);
    EXPECT_EQ(0, Slider()->minimum());
    EXPECT_EQ(10000, Slider()->maximum());
}

TEST_F(SeasonPopupsTest, TheSliderAndTheBoxWriteEveryChange)
{
    m_pSelector->UpdateControls();
    // One key press is one slider step, 1/10000 of the season, so a season of 0 becomes 0.0001.
    QTest::keyClick(Slider(), Qt::Key_Right);
    EXPECT_FLOAT_EQ(0.0001f, Record().m_fSeason);
    Slider()->setValue(2500);
    EXPECT_FLOAT_EQ(0.25f, Record().m_fSeason);
    QTest::mouseClick(m_pSelector->Form()->m_pwShowDroppedLeaves, Qt::LeftButton);
    EXPECT_TRUE(Record().m_bSeasonShowDroppedLeaves);

    m_cApp.m_pActive = nullptr;
    // The slider itself still moves to 5000; the season stays at the 0.25 written before.
    Slider()->setValue(5000);
    m_cApp.m_pActive = &m_cDocument;
    EXPECT_FLOAT_EQ(0.25f, Record().m_fSeason) << "nothing without a document";
}

// The 0.001 margin moves a season on a label, or just past it, to the neighbouring label; past the ends
// the scans wrap to the other end of the list.
TEST_F(SeasonPopupsTest, PreviousAndNextMoveToTheNeighbouringLabelAndWrapAround)
{
    // The default labels lie at 0, 0.333, 0.666 and 1. From 0.3335, previous skips 0.333, which is
    // just 0.0005 away, and goes to 0. From 0.9995, next counts the label at 1 as reached and
    // wraps to 0. From 0.5 no label is within the margin and the plain neighbours are taken.
    const struct
    {
        float m_fSeason;
        bool m_bNext;
        float m_fTarget;
    } asCases[] = {{0.333f, false, 0.0f}, {0.333f, true, 0.666f}, {0.3335f, false, 0.0f},
                   {0.0f, false, 1.0f},   {1.0f, true, 0.0f},     {0.5f, true, 0.666f},
                   {0.5f, false, 0.333f}, {0.9995f, true, 0.0f}};
    for (const auto& c : asCases)
    {
        Store([&c](STimelineData& s) { s.m_fSeason = c.m_fSeason; });
        // Store() changes the record alone. The refresh brings the slider to the same season
        // before the button is pressed.
        m_pSelector->UpdateControls();
        if (c.m_bNext)
            m_pSelector->Form()->m_pNext->click();
        else
            m_pSelector->Form()->m_pPrevious->click();
        EXPECT_EQ(CSeasonSelector::SliderValue(c.m_fTarget, 10000), Slider()->value())
            << c.m_fSeason << (c.m_bNext ? " next" : " previous");
        // The tolerance is one slider step, as the season comes back from a whole slider value.
        EXPECT_NEAR(c.m_fTarget, Record().m_fSeason, 1e-4f) << c.m_fSeason;
    }

    // With an empty list neither scan finds a target, and wrapping around must not read an element
    // that is not there.
    Store(
        [](STimelineData& s)
        {
            s.m_asSeasonLabels.clear();
            s.m_fSeason = 0.5f;
        });
    m_pSelector->UpdateControls();
    m_pSelector->Form()->m_pNext->click();
    m_pSelector->Form()->m_pPrevious->click();
    EXPECT_EQ(5000, Slider()->value()) << "no labels, no move";
}

TEST_F(SeasonPopupsTest, AClickOnALabelsTextMovesTheSliderAndOneBesideItDoesNot)
{
    // The label rectangles are derived from the slider's position and width, so the selector needs
    // a fixed size and a finished layout before they are asked for.
    m_pSelector->resize(515, 84);
    m_pSelector->show();
    QApplication::processEvents();
    m_pSelector->UpdateControls();
    const double dWidth = QFontMetricsF(m_pSelector->font()).horizontalAdvance("Autumn");
    const QRectF rectHit = m_pSelector->LabelRect(0.666f, dWidth, false);
    const QRectF rectPainted = m_pSelector->LabelRect(0.666f, dWidth, true);
    EXPECT_DOUBLE_EQ(rectHit.center().x(), rectPainted.center().x());
    // The painted rectangle is wider by a quarter of the text on each side. For a text of 40
    // pixels it is 60 wide, with 10 pixels on either side that take no click.
    EXPECT_DOUBLE_EQ(1.5 * rectHit.width(), rectPainted.width());
    EXPECT_DOUBLE_EQ(16.0, rectHit.height());
    const QPoint ptSlider = Slider()->mapTo(m_pSelector.get(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(ptSlider.y() - 16.0, rectHit.top());
    // The label positions span the slider's width less 19 pixels, starting 10 pixels in. On a
    // slider 500 wide, season 0 lies at 10, season 1 at 491 and 0.666 at about 330.3.
    EXPECT_NEAR(ptSlider.x() + 10.0 + 0.666 * (Slider()->width() - 19), rectHit.center().x(), 1e-4);

    // Within the painted rectangle, a quarter of the text's width beside it: no label.
    const QPoint ptBeside(static_cast<int>(rectHit.right() + 0.2 * dWidth),
                          static_cast<int>(rectHit.center().y()));
    // The point is 0.2 of the text's width beyond the click rectangle, inside the painted margin
    // of 0.25. For 40 pixels of text that is 8 of the 10, before the cut to whole pixels.
    ASSERT_TRUE(rectPainted.contains(ptBeside));
    QTest::mouseClick(m_pSelector.get(), Qt::LeftButton, Qt::NoModifier, ptBeside);
    EXPECT_EQ(0, Slider()->value());
    QTest::mouseClick(m_pSelector.get(), Qt::LeftButton, Qt::NoModifier, LabelCentre(0.666f, "Autumn"));
    EXPECT_EQ(6660, Slider()->value());
    EXPECT_FLOAT_EQ(0.666f, Record().m_fSeason);

    // Overlapping labels: the first in the list wins.
    Store(
        [](STimelineData& s) {
            s.m_asSeasonLabels = {{"Long first label", 0.50f}, {"Long second label", 0.52f}};
        });
    const QPoint ptFirst = LabelCentre(0.50f, "Long first label");
    const QPoint ptSecond = LabelCentre(0.52f, "Long second label");
    // The centres are 0.02 of the label span apart, under 10 pixels on a slider 500 wide. Midway
    // between them lies inside both long texts; the second label would have given 5200.
    QTest::mouseClick(m_pSelector.get(), Qt::LeftButton, Qt::NoModifier, (ptFirst + ptSecond) / 2);
    EXPECT_EQ(5000, Slider()->value());

    // Without a document the press is not looked at.
    m_cApp.m_pActive = nullptr;
    QTest::mouseClick(m_pSelector.get(), Qt::LeftButton, Qt::NoModifier, ptSecond);
    EXPECT_EQ(5000, Slider()->value());
}

TEST_F(SeasonPopupsTest, TheEditorShowsTheModelsLabelsAndAddsAtTheSeasonWithTheNameSelected)
{
    // The new row takes its position from this season, and 0.5 falls between two default labels,
    // so the sorted order differs from the order of the rows.
    Store([](STimelineData& s) { s.m_fSeason = 0.5f; });
    CSeasonLabelDialog cEditor;
    EXPECT_EQ("CSeasonLabelDialog", cEditor.objectName().toStdString());
    EXPECT_EQ("Edit Season Labels", cEditor.windowTitle().toStdString());
    EXPECT_EQ("Reset to Default", cEditor.Form()->m_pReset->text().toStdString());
    EXPECT_EQ(RowNames(cEditor), std::vector<std::string>({"Spring", "Summer", "Autumn", "Winter"}));
    ASSERT_NE(nullptr, cEditor.GetAddButton());
    EXPECT_EQ("Add", cEditor.GetAddButton()->text().toStdString());
    cEditor.Edit(QPoint(50, 50), "");
    QTest::mouseClick(cEditor.GetAddButton(), Qt::LeftButton);
    ASSERT_EQ(5, cEditor.GetRows().size());
    const CSeasonLabelDialog::SLabel* pNew = cEditor.GetRows().back();
    EXPECT_EQ("New", pNew->m_pName->text().toStdString());
    // The whole name is selected, so typing replaces it.
    EXPECT_EQ("New", pNew->m_pName->selectedText().toStdString());
    EXPECT_DOUBLE_EQ(0.5, pNew->m_pPosition->value());
    // Adding changes the rows alone; the model keeps its four labels until the editor hides.
    EXPECT_EQ(4u, Record().m_asSeasonLabels.size()) << "written at the next hide";

    // The spy is attached before hiding, since hiding both writes the labels and sends the signal.
    QSignalSpy cClosed(&cEditor, &CSeasonLabelDialog::Closed);
    cEditor.hide();
    EXPECT_EQ(1, cClosed.count());
    // 0.5 sorts between Summer at 0.333 and Autumn at 0.666, so the new label is third in the
    // model but last among the rows.
    EXPECT_EQ(LabelNames(), std::vector<std::string>({"Spring", "Summer", "New", "Autumn", "Winter"}))
        << "written sorted by position";
    EXPECT_EQ(RowNames(cEditor), std::vector<std::string>({"Spring", "Summer", "Autumn", "Winter", "New"}))
        << "the rows keep the order the user made";
}

TEST_F(SeasonPopupsTest, DeletingARowWritesTheRestAtOnce)
{
    CSeasonLabelDialog cEditor;
    ASSERT_EQ(4, cEditor.GetRows().size());
    // Unlike adding, deleting does not wait for the hide: the editor is never shown here and the
    // model has already lost the label.
    QTest::mouseClick(cEditor.GetRows()[1]->m_pDelete, Qt::LeftButton);
    EXPECT_EQ(RowNames(cEditor), std::vector<std::string>({"Spring", "Autumn", "Winter"}));
    EXPECT_EQ(LabelNames(), std::vector<std::string>({"Spring", "Autumn", "Winter"}));
    // The layout lost the row too: the "Add" row follows the last label row.
    ASSERT_NE(nullptr, cEditor.GetAddButton());
    // The slot takes no argument, so it must find the row from the button that called it. A direct
    // call has no such button, and the labels have to stay as they are.
    cEditor.DeleteLabel();
    EXPECT_EQ(3u, Record().m_asSeasonLabels.size()) << "a call from no row deletes none";
}

TEST_F(SeasonPopupsTest, ResetAsksFirstAndYesRestoresTheDefaults)
{
    // Two labels unlike the defaults make a reset visible, and they must be stored before the
    // editor is built.
    Store([](STimelineData& s) { s.m_asSeasonLabels = {{"Dry", 0.2f}, {"Wet", 0.8f}}; });
    CSeasonLabelDialog cEditor;
    ASSERT_EQ(RowNames(cEditor), std::vector<std::string>({"Dry", "Wet"}));
    // The answer No comes first because it leaves the labels as they were, so that Yes still has
    // something to restore.
    const struct
    {
        QMessageBox::StandardButton m_eAnswer;
        std::vector<std::string> m_vNames;
    } asCases[] = {{QMessageBox::No, {"Dry", "Wet"}},
                   {QMessageBox::Yes, {"Spring", "Summer", "Autumn", "Winter"}}};
    for (const auto& c : asCases)
    {
        bool bStayedOpen = true;
        QString strQuestion;
        // The driver has to be in place before the click: the question is modal, and the click
        // does not return until it is answered.
        dvtest::ModalDialogDriver<QMessageBox> cAnswer(
            [&](QMessageBox& cBox)
            {
                strQuestion = cBox.text();
                // The flag is read while the question is up. It is set again afterwards, so a
                // later look could not show that it had been cleared.
                bStayedOpen = !cEditor.m_bHideOnDeactivate;
                cBox.button(c.m_eAnswer)->click();
            });
        QTest::mouseClick(cEditor.Form()->m_pReset, Qt::LeftButton);
        ASSERT_TRUE(cAnswer.Acted());
        EXPECT_EQ("Are you sure you wish to reset the season labels to default?", strQuestion.toStdString());
        EXPECT_TRUE(bStayedOpen) << "the question does not close the popup";
        EXPECT_TRUE(cEditor.m_bHideOnDeactivate);
        EXPECT_EQ(c.m_vNames, LabelNames());
        EXPECT_EQ(c.m_vNames, RowNames(cEditor));
    }
    // Exact equality holds because the default is restored as the same float, not computed from a
    // slider step.
    EXPECT_EQ(0.333f, Record().m_asSeasonLabels[1].m_fPosition);
}

TEST_F(SeasonPopupsTest, WithoutADocumentTheEditorHasOnlyItsAddRowAndWritesNothing)
{
    m_cApp.m_pActive = nullptr;
    CSeasonLabelDialog cEditor;
    EXPECT_TRUE(cEditor.GetRows().empty());
    // There is no season to take a position from, so the new row starts at 0.
    cEditor.Add();
    ASSERT_EQ(1, cEditor.GetRows().size());
    EXPECT_DOUBLE_EQ(0.0, cEditor.GetRows()[0]->m_pPosition->value());
    cEditor.CopyToTreeModel();
    m_cApp.m_pActive = &m_cDocument;
    // The four default labels are still there; a write from the editor would have left one.
    EXPECT_EQ(4u, Record().m_asSeasonLabels.size());
}
