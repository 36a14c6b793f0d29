// The narrow-row combo box on the screen, under a real wheel: over an unfocused box the wheel scrolls the
// area around it and leaves the entry; with the focus it steps the entry.
#include "ui/assets/CNoAdjustComboBox.h"

#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(NoAdjustComboBoxOnScreen, TheWheelScrollsTheAreaUnlessTheBoxHasTheFocus)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    QScrollArea cArea;
    auto* pContent = new QWidget;
    auto* pLayout = new QVBoxLayout(pContent);
    auto* pOther = new QLineEdit(pContent);
    pLayout->addWidget(pOther);
    auto* pBox = new CNoAdjustComboBox(pContent);
    pBox->addItems({"one", "two", "three", "a rather long entry for a narrow row"});
    pBox->setFocusPolicy(Qt::StrongFocus);
    pLayout->addWidget(pBox);
    pLayout->addSpacing(3000);
    cArea.setWidget(pContent);
    cArea.setGeometry(300, 200, 240, 240);
    cArea.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cArea));
    cArea.activateWindow();
    pOther->setFocus();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pOther->hasFocus(); }));
    EXPECT_EQ(50, pBox->sizeHint().width());
    QScrollBar* pBar = cArea.verticalScrollBar();
    ASSERT_GT(pBar->maximum(), 0);

    const QPoint cOver = pBox->mapToGlobal(pBox->rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cOver.x(), cOver.y()));
    cPointer.Press(5);
    cPointer.Release(5);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pBar->value() > 0; }, 10000));
    EXPECT_EQ(0, pBox->currentIndex());

    // Back to the top; the box takes the focus and the next notch steps its entry.
    pBar->setValue(0);
    pBox->setFocus();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pBox->hasFocus(); }));
    const QPoint cAgain = pBox->mapToGlobal(pBox->rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cAgain.x(), cAgain.y()));
    cPointer.Press(5);
    cPointer.Release(5);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pBox->currentIndex() == 1; }, 10000));
    EXPECT_EQ(0, pBar->value());
}
} // namespace
