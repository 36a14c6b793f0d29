// A new user opens the sample in the main window and finds the axis tripod: red, green and blue with their
// letters in the upper right of the perspective view; a left drag orbits the view and the tripod turns with
// it; four views ("Viewport:Layout") show one tripod each in its own corner; with "General Rendering:3D
// icons" at selected only, and the axis not selected, they go.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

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
class AxisTripodNewUser : public dvtest::MainWindowTest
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

    // A setting of the window edited as the property bar edits it: the value, then the window's calculation.
    static void Edit(CTreeWindow& cTree, int nSlot, int nValue)
    {
        cTree.GetSetting(nSlot)->SetAsInt(nValue);
        cTree.InvokeCalculate();
        QApplication::processEvents();
    }
};
} // namespace

TEST_F(AxisTripodNewUser, TheTripodTurnsWithTheOrbitShowsInEachOfFourViewsAndGoesWithSelectedOnlyIcons)
{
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

    // Four views: each has its own tripod in its own upper right corner.
    Edit(*pTree, CTreeWindow::PROP_LAYOUT, C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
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
    Edit(*pTree, CTreeWindow::PROP_3D_ICONS, OrlCameraDescription::ICON_STYLE_SELECTED);
    const QImage cSelectedOnly = Grab(*pTree);
    EXPECT_EQ(Differing(cSelectedOnly, WithoutTripods(*pTree), Above(cSelectedOnly)), 0);
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        EXPECT_GT(Differing(cSelectedOnly, cFour, TripodSquare(*pTree, nSlot, cFour.height())), 40)
            << "view " << nSlot;
    EXPECT_TRUE(
        dvtest::GlReferenceImage("shell/new_user_tripod_selected_only", 2, 60).Matches(cSelectedOnly));
}
