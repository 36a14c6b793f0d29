// What a person first does with the shared controls, on a window that holds them as the property rows
// will: opens the colour picker from a colour button, drags its hue, lets it go by clicking elsewhere,
// copies the colour to a second button with the right-click menu, drags a number upward on its arrows
// and narrows the window until a row of buttons wraps. The pointer and its buttons are real (XTest).
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace
{
// A colour row as the property pages make one: its button opens the shared picker beside itself and
// shows what the picker or a paste gives.
class CColorRow : public QObject
{
    Q_OBJECT
public:
    CColorRow(CColorButton* pButton, std::string strTitle)
        : m_pButton(pButton), m_strTitle(std::move(strTitle))
    {
        connect(m_pButton, &QPushButton::clicked, this, &CColorRow::Open);
        connect(m_pButton, &CColorButton::pasteColor, this, &CColorRow::ColorChanged);
    }

    int m_nChanges = 0;

public slots:
    void Open()
    {
        OrlSysApp::m_pOrlSysApp->EditColor(m_strTitle, m_pButton->m_cColor, this, SLOT(ColorChanged(QColor)),
                                           m_pButton->mapToGlobal(QPoint(m_pButton->width() + 4, 0)));
    }
    void ColorChanged(QColor cColor)
    {
        m_pButton->SetColor(cColor);
        ++m_nChanges;
    }

private:
    CColorButton* m_pButton;
    std::string m_strTitle;
};

class CPlainWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(90, 90, 120)); }
};

QPoint Centre(const QWidget* pWidget)
{
    return pWidget->mapToGlobal(pWidget->rect().center());
}

int Rows(const std::vector<QPushButton*>& vButtons)
{
    std::set<int> setRows;
    for (const QPushButton* pButton : vButtons)
        setRows.insert(pButton->y());
    return static_cast<int>(setRows.size());
}
} // namespace

TEST(NewUserWidgets, ColourPickerCopyAndPasteANumberDragAndAWrappingRow)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    dvtest::SysApp().SetModifiers(false, false, false);

    QWidget cWindow;
    cWindow.setWindowTitle(QStringLiteral("Controls"));
    auto* pLayout = new QVBoxLayout(&cWindow);
    auto* pColors = new QHBoxLayout();
    auto* pLeaf = new CColorButton(&cWindow, QColor(200, 80, 40));
    auto* pBark = new CColorButton(&cWindow, QColor(90, 60, 30));
    pLeaf->setFixedSize(60, 24);
    pBark->setFixedSize(60, 24);
    pColors->addWidget(new QLabel(QStringLiteral("Leaf"), &cWindow));
    pColors->addWidget(pLeaf);
    pColors->addWidget(new QLabel(QStringLiteral("Bark"), &cWindow));
    pColors->addWidget(pBark);
    pColors->addStretch(1);
    pLayout->addLayout(pColors);
    auto* pSpin = new CDoubleSpinBox(&cWindow);
    pSpin->setRange(0.0, 100.0);
    pSpin->setSingleStep(1.0);
    pSpin->setValue(10.0);
    pSpin->setFixedWidth(100);
    pLayout->addWidget(pSpin);
    auto* pRibbon = new QWidget(&cWindow);
    auto* pFlow = new CFlowLayout(pRibbon, 2, 2, 2);
    std::vector<QPushButton*> vRibbon;
    for (int i = 1; i <= 6; ++i)
    {
        auto* pButton = new QPushButton(QStringLiteral("View %1").arg(i), pRibbon);
        pButton->setFixedSize(60, 22);
        pFlow->addWidget(pButton);
        vRibbon.push_back(pButton);
    }
    pLayout->addWidget(pRibbon);
    pLayout->addStretch(1);
    cWindow.move(40, 40);
    cWindow.resize(460, 200);

    CMiniColorDialog cPicker(&cWindow);
    dvtest::SysApp().SetColorPicker(
        [&cPicker](const std::string& strTitle, const QColor& cColor, QObject* pReceiver, const char* pSlot,
                   const QPoint& cPos) { cPicker.EditColor(strTitle, cColor, pReceiver, pSlot, cPos); },
        [&cPicker](QObject* pReceiver, const char* pSlot) { cPicker.DisconnectColor(pReceiver, pSlot); });
    CColorRow cLeafRow(pLeaf, "Leaf color");
    CColorRow cBarkRow(pBark, "Bark color");
    CPlainWindow cOther;
    cOther.setWindowTitle(QStringLiteral("Other"));
    cOther.setGeometry(800, 500, 200, 150);
    cOther.show();
    cWindow.show();
    cWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cWindow));
    EXPECT_EQ(1, Rows(vRibbon));

    // A click on the leaf swatch opens the picker beside it, on the swatch's colour.
    cPointer.MoveTo(Centre(pLeaf).x(), Centre(pLeaf).y());
    cPointer.Press(1);
    cPointer.Release(1);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cPicker.isVisible() && cPicker.isActiveWindow(); }));
    EXPECT_EQ(pLeaf->mapToGlobal(QPoint(pLeaf->width() + 4, 0)), cPicker.pos());
    EXPECT_EQ(QStringLiteral("Leaf color"), cPicker.windowTitle());
    EXPECT_EQ(QColor(200, 80, 40), cPicker.GetColor());

    // Dragging the hue strip: the swatch follows every step.
    CColorSlider* pHue = cPicker.m_pUi->m_pwHue;
    const QPoint cHueLeft = pHue->mapToGlobal(QPoint(pHue->width() / 4, pHue->height() / 2));
    const QPoint cHueRight = pHue->mapToGlobal(QPoint(pHue->width() * 2 / 3, pHue->height() / 2));
    cPointer.MoveTo(cHueLeft.x(), cHueLeft.y());
    cPointer.Press(1);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return pHue->value() == pHue->ValueAt(pHue->mapFromGlobal(cHueLeft)); }));
    const int nChangesAtPress = cLeafRow.m_nChanges;
    EXPECT_GE(nChangesAtPress, 1);
    cPointer.MoveTo((cHueLeft.x() + cHueRight.x()) / 2, cHueLeft.y());
    cPointer.MoveTo(cHueRight.x(), cHueRight.y());
    cPointer.Release(1);
    const int nHue = pHue->ValueAt(pHue->mapFromGlobal(cHueRight));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pHue->value() == nHue; }));
    EXPECT_GT(cLeafRow.m_nChanges, nChangesAtPress);
    EXPECT_EQ(cPicker.GetColor(), pLeaf->m_cColor);
    EXPECT_NEAR(nHue, pLeaf->m_cColor.hsvHue(), 1);
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/new_user_picker_after_hue", 2, 20)
                    .Matches(cPicker.grab().toImage()));

    // A click on another window lets the picker go, and the leaf row hears nothing more.
    cPointer.MoveTo(Centre(&cOther).x(), Centre(&cOther).y());
    cPointer.Press(1);
    cPointer.Release(1);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !cPicker.isVisible(); }));
    const int nChangesClosed = cLeafRow.m_nChanges;
    cPicker.m_pUi->m_pwRed->setValue(7);
    EXPECT_EQ(nChangesClosed, cLeafRow.m_nChanges);

    // Copy the leaf colour with its right-click menu and paste it on the bark button.
    const QColor cLeafColor = pLeaf->m_cColor;
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy color"));
        cPointer.MoveTo(Centre(pLeaf).x(), Centre(pLeaf).y());
        cPointer.Press(3);
        cPointer.Release(3);
        ASSERT_TRUE(dvtest::WaitUntil(
            [&] { return cChooser.Chosen() && QApplication::activePopupWidget() == nullptr; }));
    }
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste color"));
        cPointer.MoveTo(Centre(pBark).x(), Centre(pBark).y());
        cPointer.Press(3);
        cPointer.Release(3);
        ASSERT_TRUE(dvtest::WaitUntil(
            [&] { return cChooser.Chosen() && QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_EQ(cLeafColor, pBark->m_cColor);
    EXPECT_EQ(cLeafColor, pLeaf->m_cColor);
    EXPECT_FALSE(cPicker.isVisible());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("widgets/new_user_after_paste", 2, 40).Matches(cWindow.grab().toImage()));

    // Dragging the number's arrows upward: the number climbs with the pointer hidden, which comes back to
    // where it was pressed after every move.
    QStyleOptionSpinBox cOption;
    cOption.initFrom(pSpin);
    cOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QPoint cUp = pSpin->mapToGlobal(
        pSpin->style()->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxUp, pSpin).center());
    QSignalSpy cStart(pSpin, &CDoubleSpinBox::StartSpin);
    QSignalSpy cEnd(pSpin, &CDoubleSpinBox::EndSpin);
    cPointer.MoveTo(cUp.x(), cUp.y());
    cPointer.Press(1);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cStart.count() == 1; }));
    EXPECT_EQ(11.0, pSpin->value());
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::BlankCursor, QApplication::overrideCursor()->shape());
    for (int nStep = 1; nStep <= 3; ++nStep)
    {
        cPointer.MoveTo(cUp.x(), cUp.y() - 10);
        ASSERT_TRUE(dvtest::WaitUntil([&] { return pSpin->value() >= 11.0 + nStep; })) << nStep;
        int nX = 0;
        int nY = 0;
        ASSERT_TRUE(dvtest::WaitUntil(
            [&]
            {
                cPointer.Position(nX, nY);
                return nX == cUp.x() && nY == cUp.y();
            }))
            << nStep;
        // The next move waits until the program has also taken the motion of that warp back, not only the
        // server. A warp's motion still on its way when the next move comes reaches the program together
        // with it, and Qt keeps the later of two queued motions alone; that one is at the place of the move
        // before, which Qt, having missed the warp, takes for no move at all and drops.
        ASSERT_TRUE(cPointer.WaitForProgramAt(cUp.x(), cUp.y())) << nStep;
    }
    EXPECT_DOUBLE_EQ(14.0, pSpin->value());
    EXPECT_EQ(QStringLiteral("14"), pSpin->text());
    cPointer.Release(1);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cEnd.count() == 1; }));
    EXPECT_EQ(nullptr, QApplication::overrideCursor());

    // Narrowed, the window wraps the row of buttons.
    // The focus leaves the number, so that no blinking text cursor enters the picture.
    pSpin->clearFocus();
    cWindow.resize(220, 200);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Rows(vRibbon) == 2; })) << cWindow.width();
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/new_user_narrow", 2, 40).Matches(cWindow.grab().toImage()));

    dvtest::SysApp().SetColorPicker(nullptr, nullptr);
    dvtest::SysApp().SetExePath(std::string());
}

#include "NewUserWidgetsGlTest.moc"
