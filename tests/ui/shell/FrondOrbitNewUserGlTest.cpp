// A new user's round on the frond sample in the program's own window, the pointer moved and pressed on the
// X server (XTest) as a person's mouse would: ten seconds of orbiting by a left drag, a click on a frond,
// Ctrl+Z and Ctrl+W, all within 30 seconds on a loaded machine; and a click sent while the view draws a
// frame is taken promptly (every frame of the sample once held the window for seconds).
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestDisplay.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Counts the view's paints and its left-button presses.
class CViewWatch : public QObject
{
public:
    std::atomic<int> m_nPaints{0};
    int m_nPresses = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        if (pEvent->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton)
            ++m_nPresses;
        return QObject::eventFilter(pObject, pEvent);
    }
};

class FrondOrbitNewUser : public dvtest::MainWindowTest
{
protected:
    // The middle of the first run of at least 30 tree pixels from the top, between the view's left eighth
    // and its right quarter (where the light's and the wind's corner widgets stand): a point well inside a
    // leaflet at the top of the crown.
    // Below the statistics panel (whose box is in view pixels from the bottom left), which takes the
    // clicks that land on it.
    static QPoint TopOfTheCrown(const QImage& cImage, const OrlBox2& cPanel)
    {
        const int nBelowPanel = cImage.height() - static_cast<int>(cPanel.m_vecMin.y) + 2;
        for (int nY = std::max(cImage.height() / 8, nBelowPanel); nY < cImage.height() / 2; ++nY)
        {
            int nRun = 0;
            for (int nX = cImage.width() / 8; nX < cImage.width() * 3 / 4; ++nX)
            {
                nRun = OnTree(cImage, nX, nY) ? nRun + 1 : 0;
                if (nRun == 30)
                    return QPoint(nX - 15, nY + 6);
            }
        }
        return QPoint(-1, -1);
    }
};
} // namespace

TEST_F(FrondOrbitNewUser, OrbitClickUndoAndCloseWithinHalfAMinute)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    QElapsedTimer cRound;
    cRound.start();
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    // Active for the display too: the view takes no pointer motion while its window is not active.
    ASSERT_TRUE(Activate(*pWindow));
    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(cWindow.GetExePath() + "/../samples/frond_tree.dvm"),
                                 false, false));
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(Settle(*pTree));
    CViewWatch cWatch;
    pView->installEventFilter(&cWatch);

    // Ten seconds of orbiting: the pointer goes back and forth across the view with the left button held.
    const QPoint cCentre = pView->mapToGlobal(pView->rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cCentre.x(), cCentre.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    const int nPaintsBefore = cWatch.m_nPaints;
    QElapsedTimer cOrbit;
    cOrbit.start();
    int nStep = 0;
    while (cOrbit.elapsed() < 10000)
    {
        ++nStep;
        const int nX = 8 * ((nStep / 25) % 2 == 0 ? nStep % 25 : 25 - nStep % 25) - 100;
        cPointer.MoveTo(cCentre.x() + nX, cCentre.y());
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    // The view kept drawing while it was turned.
    EXPECT_GT(cWatch.m_nPaints - nPaintsBefore, 10);

    // A click on a frond, sent from another thread once the view has begun a frame: the press is taken
    // soon after, not behind a queue of frames.
    ASSERT_TRUE(Settle(*pTree));
    const QPoint cFrond = TopOfTheCrown(Grab(*pTree), pTree->m_boxStatsPanel);
    ASSERT_GE(cFrond.x(), 0);
    const QPoint cAt = pView->mapToGlobal(cFrond);
    ASSERT_TRUE(cPointer.MoveToAndWait(cAt.x(), cAt.y()));
    const int nPresses = cWatch.m_nPresses;
    const int nPaints = cWatch.m_nPaints;
    QElapsedTimer cClick;
    std::atomic<bool> bSent{false};
    std::thread cClicker(
        [&]()
        {
            QElapsedTimer cWait;
            cWait.start();
            while (cWatch.m_nPaints == nPaints && cWait.elapsed() < 30000)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            cClick.start();
            cPointer.Press(1);
            bSent = true;
        });
    pView->update();
    while ((!bSent || cWatch.m_nPresses == nPresses) && cRound.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    cClicker.join();
    EXPECT_NE(nPresses, cWatch.m_nPresses);
    EXPECT_LT(cClick.elapsed(), 2000) << "the press waited behind the view's frames";
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(Settle(*pTree));
    std::vector<CGenerator*> vSelected;
    pTree->GetModel().GetSelectedGenerators(vSelected);
    EXPECT_EQ(1u, vSelected.size()) << cFrond.x() << " " << cFrond.y();

    // Ctrl+Z, then Ctrl+W closes the document's tab.
    ASSERT_TRUE(Activate(cWindow));
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    pView->removeEventFilter(&cWatch);
    const std::string strSample = pTree->GetCurrentFilename();
    ASSERT_FALSE(strSample.empty());
    ASSERT_TRUE(Activate(cWindow));
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_W, Qt::ControlModifier);
    QElapsedTimer cClose;
    cClose.start();
    // The sample's window is gone (the window may open an untitled document in its place).
    const auto IsOpen = [&]()
    {
        const std::vector<CTreeWindow*> vOpen = cWindow.GetTreeWindows();
        return std::any_of(vOpen.begin(), vOpen.end(),
                           [&](const CTreeWindow* pOpen)
                           { return pOpen->GetCurrentFilename() == strSample; });
    };
    while (IsOpen() && cClose.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(IsOpen());
    EXPECT_LT(cRound.elapsed(), 30000);

    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
