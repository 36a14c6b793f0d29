// A new user opens the export dialog in its own window: its options stand as rows under their group
// headers with nothing pinned (the dialog turns stacking off); the wheel moves the page a row at a time;
// a click on the "Animation" header glides the page until that group shows; a narrower dialog cuts the
// long names with an ellipsis while the name column stays within about a third of the page.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"

#include "export/ExporterRegistration.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WindowActivation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class NewUserExportDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterExporters(); }
    void SetUp() override
    {
        QSettings().clear();
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cExeRoot.Path() + "/bin");
        QDir().mkpath(QString::fromStdString(m_cExeRoot.Path() + "/bin"));
    }
    void TearDown() override
    {
        dvtest::SysApp().SetExePath(std::string());
        QSettings().clear();
    }

    static void Settle(CScrollableToolbox& cToolbox)
    {
        QApplication::processEvents();
        cToolbox.viewport()->repaint();
        QApplication::processEvents();
    }

    static CScrollableToolboxItem* Header(CScrollableToolbox& cToolbox, const QString& strName)
    {
        for (CScrollableToolboxItem* pItem : cToolbox.GetItems())
            if (pItem->GetName() == strName)
                return pItem;
        return nullptr;
    }

    dvtest::TempDir m_cExeRoot;
    CTreeModel m_cModel;
};
} // namespace

TEST_F(NewUserExportDialog, GroupedRowsAWheelNotchAHeaderClickThatGlidesAndNamesCutWhenNarrow)
{
    std::vector<CTreeModel*> vModels = {&m_cModel};
    CCombinedExportDialog cDialog(nullptr, vModels);
    cDialog.move(40, 20);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    auto* pShowOptions = cDialog.findChild<QAbstractButton*>("m_pShowOptions");
    ASSERT_NE(pShowOptions, nullptr);
    if (!pShowOptions->isChecked())
        QTest::mouseClick(pShowOptions, Qt::LeftButton);
    CScrollableToolbox* pToolbox = cDialog.findChild<CScrollableToolbox*>();
    ASSERT_NE(pToolbox, nullptr);
    CScrollableToolbox& cToolbox = *pToolbox;
    Settle(cToolbox);
    ASSERT_TRUE(cToolbox.isVisible());

    // Rows under their group headers; nothing pinned with stacking off.
    ASSERT_GE(cToolbox.GetItems().size(), 2u);
    CScrollableToolboxItem* pAnimation = Header(cToolbox, QStringLiteral("Animation"));
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_FALSE(pAnimation->GetChildren().empty());
    EXPECT_FALSE(cToolbox.m_bSlamming);
    // A pointer that an earlier test left over the dialog lights the group header under it.
    ASSERT_TRUE(dvtest::ParkPointerOutside(cDialog));
    Settle(cToolbox);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("export/new_user_dialog_top", 2, 60).Matches(cDialog.grab().toImage()));

    // One wheel notch: the page moves by whole rows, and no header is pinned.
    const QPoint ptWheel(cToolbox.viewport()->width() / 2, cToolbox.viewport()->height() / 2);
    QWheelEvent cWheel(ptWheel, cToolbox.viewport()->mapToGlobal(ptWheel), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cToolbox.viewport(), &cWheel);
    for (int i = 0; i < 40 && cToolbox.m_iScrollTarget != cToolbox.verticalScrollBar()->value(); ++i)
        QTest::qWait(30);
    Settle(cToolbox);
    const int nRow = cToolbox.verticalScrollBar()->singleStep();
    EXPECT_GT(cToolbox.verticalScrollBar()->value(), 0);
    EXPECT_EQ(cToolbox.verticalScrollBar()->value() % nRow, 0);
    EXPECT_FALSE(cToolbox.m_pTopShadow->isVisible());
    EXPECT_LT(cToolbox.GetItems().front()->m_rectRow.top(), 0);

    // The "Animation" header: the page glides (more than one step) until the group shows.
    auto* pButton = qobject_cast<QPushButton*>(pAnimation->m_pGroupButton);
    ASSERT_NE(pButton, nullptr);
    const int nBefore = cToolbox.verticalScrollBar()->value();
    // Every position the page passes through, however the timer's steps fall between the test's waits.
    std::vector<int> vSteps;
    const QMetaObject::Connection cSteps =
        QObject::connect(cToolbox.verticalScrollBar(), &QScrollBar::valueChanged,
                         [&vSteps](int nValue) { vSteps.push_back(nValue); });
    QTest::mouseClick(pButton, Qt::LeftButton);
    for (int i = 0; i < 100 && cToolbox.m_iScrollTarget != cToolbox.verticalScrollBar()->value(); ++i)
        QTest::qWait(20);
    QObject::disconnect(cSteps);
    Settle(cToolbox);
    EXPECT_NE(cToolbox.verticalScrollBar()->value(), nBefore);
    EXPECT_GE(vSteps.size(), 2u) << "the page jumped instead of gliding";
    EXPECT_GE(pAnimation->m_rectRow.top(), 0);
    EXPECT_LE(pAnimation->m_rectRow.bottom(), cToolbox.viewport()->height());
    EXPECT_TRUE(dvtest::GlReferenceImage("export/new_user_dialog_animation", 2, 60)
                    .Matches(cDialog.grab().toImage()));

    // Narrower: the name column keeps to about a third of the page and long names end with an ellipsis.
    cDialog.setMinimumWidth(0);
    cDialog.resize(300, cDialog.height());
    Settle(cToolbox);
    const int nWidth = cToolbox.viewport()->width();
    EXPECT_LE(cToolbox.m_iNameRight, nWidth * 36 / 100 + 2);
    int nCut = 0;
    const QFontMetrics cMetrics(cToolbox.font());
    for (CScrollableToolboxItem* pGroup : cToolbox.GetItems())
        for (CScrollableToolboxItem* pRow : pGroup->GetChildren())
        {
            const QRect rectName(0, 0, cToolbox.m_iNameRight, 20);
            const QString strShown = CScrollableToolboxItem::Elliditide(pRow->GetName(), cMetrics, rectName);
            nCut += strShown != pRow->GetName() && strShown.endsWith(QChar(0x2026)) ? 1 : 0;
        }
    EXPECT_GT(nCut, 0);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("export/new_user_dialog_narrow", 2, 60).Matches(cDialog.grab().toImage()));
    cDialog.close();
}
