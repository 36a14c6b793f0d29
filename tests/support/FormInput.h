#pragma once
// A form's controls found by their object names, and the input a person gives them: a field's text typed
// over its old one, a check box's indicator clicked, a sideways drag.

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace dvtest
{
// The child of the object name; a failure of the test when there is none.
template <class T>
T* Child(const QWidget& cParent, const char* pszName)
{
    T* pChild = cParent.findChild<T*>(QString::fromLatin1(pszName));
    EXPECT_NE(nullptr, pChild) << pszName;
    return pChild;
}

// Selects the field's text, types the new one and leaves the field with Tab, which commits it (Return
// would press a dialog's default button).
inline void TypeOver(QWidget* pField, const QString& strText)
{
    pField->setFocus();
    QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pField, strText);
    QTest::keyClick(pField, Qt::Key_Tab);
}

// A click on a check box's indicator at its left end (a box without text takes clicks only there).
inline void ClickIndicator(QCheckBox* pBox)
{
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, pBox->height() / 2));
}

// A drag on the widget from its centre by dx pixels, in nSteps moves, with the left button held.
inline void DragSideways(QWidget* pWidget, int dx, int nSteps)
{
    const QPoint ptStart = pWidget->rect().center();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, ptStart);
    for (int i = 1; i <= nSteps; ++i)
    {
        const QPoint pt = ptStart + QPoint(dx * i / nSteps, 0);
        QMouseEvent cMove(QEvent::MouseMove, pt, pWidget->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pWidget, &cMove);
    }
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, ptStart + QPoint(dx, 0));
}
} // namespace dvtest
