#pragma once
// What the tests of the property bar in the program's own main window share: the test display for the X
// server's pointer (XTest), an event pump, clicks on the X server, a search typed into the bar, a generator picked by a click on its
// icon in the generation editor until the bar shows it, the settled frame of the tree after a change, and
// the row of the bar's page reached by its labels.

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"

#include "tests/support/TestDisplay.h"
#include "tests/support/ToolboxRows.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace dvtest
{
class PropertyBarWindowTest : public MainWindowTest
{
protected:
    // The X display of the drawing tests.
    static std::string Display() { return dvtest::TestDisplay(); }
    // Events for nMs milliseconds.
    static void Run(int nMs) { RunEvents(nMs); }
    static QPoint Centre(const QWidget* pWidget) { return pWidget->mapToGlobal(pWidget->rect().center()); }
    // A click of the button (1 left, 3 right) at a point of the screen: the press there and the release,
    // each taken by the program before the next (XTestPointer::ClickAndWait).
    static void Click(XTestPointer& cPointer, const QPoint& pt, unsigned int nButton = 1)
    {
        EXPECT_TRUE(cPointer.ClickAndWait(pt.x(), pt.y(), nButton));
    }
    // Waits for the bar to show the objects, as it does on the idle pass after a selection.
    static bool Shows(CPropertyBar& cBar, const std::vector<OrlPropertyContainer*>& vObjects)
    {
        for (int i = 0; i < 50 && cBar.GetObjects() != vObjects; ++i)
            Run(100);
        Run(200);
        return cBar.GetObjects() == vObjects;
    }
    // Clicks the generator's icon in the generation editor; true once the bar shows it alone.
    static bool ClickGenerator(XTestPointer& cPointer, MainWindow& cWindow, CGenerator* pGenerator)
    {
        CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
        if (pEditor == nullptr || pGenerator == nullptr)
            return false;
        CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
        int nX = 0;
        int nY = 0;
        pEditor->GetGrid().GetWindowCoordinates(CGenerationEditor::ToView(pGenerator->GetGenIconTarget()), nX,
                                                nY);
        Click(cPointer, cView.mapToGlobal(QPoint(nX, cView.height() - 1 - nY)));
        return Shows(*cWindow.GetPropertyBar(), {pGenerator});
    }
    static bool ClickGenerator(XTestPointer& cPointer, MainWindow& cWindow, const std::string& strName)
    {
        CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
        return pTree != nullptr &&
               ClickGenerator(cPointer, cWindow, pTree->GetModel().FindGeneratorNamed(strName));
    }
    // Clicks the bar's search field and types the text over what it holds.
    static void Search(XTestPointer& cPointer, CPropertyBar& cBar, const QString& strText)
    {
        QLineEdit* pSearch = cBar.m_pFilterString;
        Click(cPointer, Centre(pSearch));
        pSearch->selectAll();
        QTest::keyClicks(pSearch, strText);
        Run(300);
    }
    // The settled frame of the tree after a change: once the view has painted the computed model, it
    // differs from cBefore (a null image: anything) and two frames 300 ms apart agree; at most ten seconds.
    static QImage Settled(CTreeWindow& cTree, const QImage& cBefore = QImage())
    {
        QElapsedTimer cTimer;
        cTimer.start();
        QImage cFrame;
        while (cTimer.elapsed() < 10000)
        {
            if (!WaitForTheTree(cTree, false, 1000))
                continue;
            Run(300);
            cFrame = Grab(cTree);
            if (!cBefore.isNull() && cFrame == cBefore)
            {
                cTree.GetViewWidget()->update();
                continue;
            }
            for (int i = 0; i < 20; ++i)
            {
                cTree.GetViewWidget()->update();
                Run(300);
                const QImage cNext = Grab(cTree);
                if (cNext == cFrame)
                    break;
                cFrame = cNext;
            }
            return cFrame;
        }
        return cFrame;
    }
    // The row reached by the ':'-separated labels; null when there is none.
    static CScrollableToolboxItem* Row(CScrollableToolbox& cToolbox, const QString& strPath)
    {
        return RowByLabels(cToolbox.GetItems(), strPath);
    }
};
} // namespace dvtest
