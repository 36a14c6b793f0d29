#pragma once
// A form's controls found by their object names, and the input a person gives them: a field's text typed
// over its old one, a check box's indicator clicked.

#include <QCheckBox>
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
} // namespace dvtest
