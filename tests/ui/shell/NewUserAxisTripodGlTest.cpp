// A new user opens the sample in the main window and finds the axis tripod: red, green and blue with their
// letters in the upper right of the perspective view; a left drag orbits the view and the tripod turns with
// it; four views ("Viewport:Layout") show one tripod each in its own corner; with "General Rendering:3D
// icons" at selected only, and the axis not selected, they go. The layout is chosen in the property bar by
// the pointer on the X server: "Window properties" on the start panel, the search, the row's list and its
// entry; the bar hides "3D icons", which is set as the bar sets a value.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include "ui/properties/CScrollableToolboxItem.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class AxisTripodNewUser : public dvtest::PropertyBarWindowTest
{
protected:
    // The tripod's square of a view (in image coordinates, y down), as the view's camera record has it.
    static QRect TripodSquare(CTreeWindow& cTree, int nSlot, int nImageHeight)
    {
        const OrlCameraDescription& cCamera = *cTree.DisplaySystem().GetCameraDescription(nSlot);
        const int* v = cCamera.m_aiViewport;
        const int a = 65;
        const int nX = v[0] + v[2] - 2 * a + static_cast<int>(0.2f * a);
        const int nBottom = v[1] + v[3] - a - static_cast<int>(0.25f * a);
        return QRect(nX, nImageHeight - (nBottom + a), a, a);
    }

    // The image above the status line at its bottom, whose timings change from frame to frame.
    static QRect Above(const QImage& cImage) { return cImage.rect().adjusted(0, 0, 0, -24); }

    // The pixels of the rectangle where the two images differ by more than a few levels.
    static int Differing(const QImage& a, const QImage& b, const QRect& cRect)
    {
        int nCount = 0;
        const QRect cInside = cRect.intersected(a.rect());
        for (int y = cInside.top(); y <= cInside.bottom(); ++y)
            for (int x = cInside.left(); x <= cInside.right(); ++x)
            {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                nCount += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                      std::abs(qBlue(p) - qBlue(q)) >
                                  24
                              ? 1
                              : 0;
            }
        return nCount;
    }

    // The frame with the tripods and the same frame without them, the view otherwise unchanged.
    static QImage WithoutTripods(CTreeWindow& cTree)
    {
        cTree.DisplaySystem().m_bShowAxis = false;
        const QImage cImage = Grab(cTree);
        cTree.DisplaySystem().m_bShowAxis = true;
        return cImage;
    }

    // A left drag in the view through the widget's own input, in steps.
    static void Drag(QWidget& cWidget, QPoint ptFrom, QPoint ptTo)
    {
        QTest::mousePress(&cWidget, Qt::LeftButton, Qt::NoModifier, ptFrom);
        const int nSteps = 10;
        for (int n = 1; n <= nSteps; ++n)
        {
            const QPoint pt = ptFrom + (ptTo - ptFrom) * n / nSteps;
            QMouseEvent cEvent(QEvent::MouseMove, QPointF(pt), QPointF(cWidget.mapToGlobal(pt)), Qt::NoButton,
                               Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&cWidget, &cEvent);
        }
        QTest::mouseRelease(&cWidget, Qt::LeftButton, Qt::NoModifier, ptTo);
        QApplication::processEvents();
    }

    // The start panel's "Window properties", clicked while nothing is selected: true once the bar shows
    // the window's own settings.
    static bool ShowWindowSettings(dvtest::XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree)
    {
        CPropertyBar& cBar = *cWindow.GetPropertyBar();
        if (!Shows(cBar, {}))
            return false;
        QPushButton* pWindowButton = nullptr;
        for (QPushButton* pButton : cBar.m_pSimpleWidget->findChildren<QPushButton*>())
            if (pButton->text() == QStringLiteral("Window properties") && pButton->isVisible())
                pWindowButton = pButton;
        if (pWindowButton == nullptr)
            return false;
        Click(cPointer, Centre(pWindowButton));
        return dvtest::WaitUntil([&] { return cBar.GetObjects().size() == 1u; }) &&
               cTree.GetSetting(CTreeWindow::PROP_LAYOUT) != nullptr;
    }

    // A setting of the window chosen in the bar as a person does: a word of its name typed into the
    // search, a click on the row's list, a click on the entry; true once the view has the value and has
    // drawn it.
    static bool Choose(dvtest::XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree,
                       const QString& strPath, const QString& strEntry, int nSlot, int nValue)
    {
        CPropertyBar& cBar = *cWindow.GetPropertyBar();
        Search(cPointer, cBar, strPath.section(QLatin1Char(':'), -1).section(QLatin1Char(' '), -1));
        CScrollableToolboxItem* pRow =
            cBar.GetToolbox() != nullptr ? Row(*cBar.GetToolbox(), strPath) : nullptr;
        auto* pList = pRow != nullptr ? qobject_cast<QComboBox*>(pRow->GetTabControl()) : nullptr;
        EXPECT_NE(pList, nullptr) << strPath.toStdString();
        if (pList == nullptr)
            return false;
        const int nEntry = pList->findText(strEntry);
        EXPECT_GE(nEntry, 0) << strEntry.toStdString();
        Click(cPointer, Centre(pList));
        QAbstractItemView* pEntries = pList->view();
        if (nEntry < 0 || !dvtest::WaitUntil([&] { return pEntries->isVisible(); }))
            return false;
        const QRect cEntry = pEntries->visualRect(pEntries->model()->index(nEntry, 0));
        Click(cPointer, pEntries->viewport()->mapToGlobal(cEntry.center()));
        const bool bSet = dvtest::WaitUntil([&] { return cTree.GetSetting(nSlot)->GetAsInt() == nValue; });
        cTree.GetViewWidget()->update();
        Run(300);
        return bSet;
    }
};
} // namespace

TEST_F(AxisTripodNewUser, TheTripodTurnsWithTheOrbitShowsInEachOfFourViewsAndGoesWithSelectedOnlyIcons)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow = OpenSample();
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(pTree, nullptr);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    C3dDisplaySystem& cView = pTree->DisplaySystem();
    ASSERT_EQ(cView.GetLayout(), C3dDisplaySystem::LAYOUT_ONE_VIEW);
    const int nSingle = cView.m_nSingleViewport;

    // The tripod in the perspective view's upper right, and nowhere else.
    const QImage cFirst = Grab(*pTree);
    const QRect cSquare = TripodSquare(*pTree, nSingle, cFirst.height());
    const QImage cPlain = WithoutTripods(*pTree);
    EXPECT_GT(Differing(cFirst, cPlain, cSquare), 40);
    EXPECT_EQ(Differing(cFirst, cPlain, Above(cFirst)), Differing(cFirst, cPlain, cSquare));
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_tripod", 2, 60).Matches(cFirst));

    // A left drag orbits: the tripod turns with the view, in the same square.
    QWidget& cWidget = *pTree->GetViewWidget();
    Drag(cWidget, QPoint(cWidget.width() / 3, cWidget.height() / 2),
         QPoint(cWidget.width() / 3 + 80, cWidget.height() / 2 + 30));
    const QImage cOrbited = Grab(*pTree);
    EXPECT_GT(Differing(cFirst, cOrbited, cSquare), 20);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_tripod_orbited", 2, 60).Matches(cOrbited));
    const QImage cOrbitedPlain = WithoutTripods(*pTree);
    EXPECT_EQ(Differing(cOrbited, cOrbitedPlain, Above(cOrbited)),
              Differing(cOrbited, cOrbitedPlain, cSquare));

    // Four views, chosen in the window's settings: each has its own tripod in its own upper right corner.
    ASSERT_TRUE(ShowWindowSettings(cPointer, *pWindow, *pTree));
    ASSERT_TRUE(Choose(cPointer, *pWindow, *pTree, QStringLiteral("Viewport:Layout"), QStringLiteral("Four"),
                       CTreeWindow::PROP_LAYOUT, C3dDisplaySystem::LAYOUT_FOUR_VIEWS));
    ASSERT_EQ(cView.GetLayout(), C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    const QImage cFour = Grab(*pTree);
    const QImage cFourPlain = WithoutTripods(*pTree);
    int nInSquares = 0;
    for (int nSlot = 0; nSlot < 4; ++nSlot)
    {
        const QRect cViewSquare = TripodSquare(*pTree, nSlot, cFour.height());
        const int nTripod = Differing(cFour, cFourPlain, cViewSquare);
        EXPECT_GT(nTripod, 40) << "view " << nSlot;
        nInSquares += nTripod;
    }
    EXPECT_EQ(Differing(cFour, cFourPlain, Above(cFour)), nInSquares);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_tripod_four_views", 2, 60).Matches(cFour));

    // Icons of selected objects only: the axis is not selected, and no view shows its tripod.
    // The bar hides this setting (it shows 24 of the window's settings): a search for it finds no row to
    // click, and it is set as the bar would set it, the value and then the window's calculation.
    CPropertyBar& cBar = *pWindow->GetPropertyBar();
    Search(cPointer, cBar, QStringLiteral("icon"));
    ASSERT_NE(nullptr, cBar.GetToolbox());
    EXPECT_EQ(nullptr, Row(*cBar.GetToolbox(), QStringLiteral("General Rendering:3D icons")));
    EXPECT_NE(nullptr, Row(*cBar.GetToolbox(), QStringLiteral("General Rendering:3D icon scale")))
        << "the search finds the shown rows";
    pTree->GetSetting(CTreeWindow::PROP_3D_ICONS)->SetAsInt(OrlCameraDescription::ICON_STYLE_SELECTED);
    pTree->InvokeCalculate();
    pTree->GetViewWidget()->update();
    Run(300);
    const QImage cSelectedOnly = Grab(*pTree);
    EXPECT_EQ(Differing(cSelectedOnly, WithoutTripods(*pTree), Above(cSelectedOnly)), 0);
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        EXPECT_GT(Differing(cSelectedOnly, cFour, TripodSquare(*pTree, nSlot, cFour.height())), 40)
            << "view " << nSlot;
    EXPECT_TRUE(
        dvtest::GlReferenceImage("shell/new_user_tripod_selected_only", 2, 60).Matches(cSelectedOnly));
}
