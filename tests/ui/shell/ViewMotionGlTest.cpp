// The view in the program's own window while its camera moves, driven on the X server (XTest) as a person's
// mouse would: a drag orbits with single-sampled frames, and the frame after the release is the
// multisampled one the references hold; a burst of wheel steps ends in the full frame with no further
// input; the shipped broadleaf, its leaf pictures at the window's default filtering, orbits with frames
// that end in a bounded time on the software rasteriser the tests draw with (one took minutes).
#include "ui/shell/MainWindow.h"

#include "ui/shell/CConsoleView.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/AnisotropyNotice.h"
#include "assets/CAssets.h"
#include "framework/OrlProperty.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{
class ViewMotion : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        m_pPointer = std::make_unique<dvtest::XTestPointer>(dvtest::TestDisplay());
        ASSERT_TRUE(m_pPointer->IsOpen());
    }

    // The sample opened in the main window, computed and settled, with its tree window.
    void OpenSettledSample(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree)
    {
        pWindow = OpenSample();
        pTree = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(pTree, nullptr);
        ASSERT_TRUE(WaitForTheTree(*pTree));
        ASSERT_TRUE(Settle(*pTree));
        // The window's default: four samples, drawn while the camera rests.
        ASSERT_EQ(pTree->GetViewWidget()->GetSampleCount(), 4);
        ASSERT_EQ(pTree->GetViewWidget()->GetLastFrameSamples(), 4);
    }

    // A left drag by the pointer in ten steps, from a point of the view (widget coordinates) by an offset;
    // the button stays held.
    void DragHeld(CDisplaySystemWidget& cView, QPoint ptFrom, QPoint ptBy)
    {
        const QPoint ptStart = cView.mapToGlobal(ptFrom);
        ASSERT_TRUE(m_pPointer->MoveToAndWait(ptStart.x(), ptStart.y()));
        ASSERT_TRUE(m_pPointer->PressAndWait(1));
        for (int n = 1; n <= 10; ++n)
        {
            const QPoint pt = ptStart + ptBy * n / 10;
            ASSERT_TRUE(m_pPointer->MoveToAndWait(pt.x(), pt.y(), 60000));
        }
    }

    // The pixels where the two images differ by more than a few levels.
    static int Differing(const QImage& a, const QImage& b)
    {
        int nCount = 0;
        for (int y = 0; y < a.height() && y < b.height(); ++y)
            for (int x = 0; x < a.width() && x < b.width(); ++x)
            {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                nCount += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                      std::abs(qBlue(p) - qBlue(q)) >
                                  24
                              ? 1
                              : 0;
            }
        return nCount;
    }

    // The tripod's reference orbited by a held left drag from a third of the view's width (the button
    // stays held): the frames are drawn single-sampled.
    void OrbitHeld(CDisplaySystemWidget& cView)
    {
        ASSERT_NO_FATAL_FAILURE(
            DragHeld(cView, QPoint(cView.width() / 3, cView.height() / 2), QPoint(80, 30)));
        EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 0; }, 30000));
    }

    std::unique_ptr<dvtest::XTestPointer> m_pPointer;
};
} // namespace

TEST_F(ViewMotion, ADragOrbitsWithSingleSampledFramesAndTheReleaseBringsTheFullFrame)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample(pWindow, pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();

    // The orbit of the tripod's reference, by a held left drag: the frames are drawn single-sampled.
    ASSERT_NO_FATAL_FAILURE(OrbitHeld(cView));
    const QImage cMoving = cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(cView.GetLastFrameSamples(), 0);

    // Let go: the full frame follows without any other input, and it is the reference's.
    ASSERT_TRUE(m_pPointer->ReleaseAndWait(1));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 4; }, 30000));
    const QImage cResting = Grab(*pTree);
    EXPECT_EQ(cView.GetLastFrameSamples(), 4);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_tripod_orbited", 2, 60).Matches(cResting));
    // The single-sampled frame shows the same view with rougher edges only.
    const int nDiffering = Differing(cMoving, cResting);
    EXPECT_GT(nDiffering, 0);
    EXPECT_LT(nDiffering, cResting.width() * cResting.height() / 50);
}

// Calls a function once the view has handled a release of a mouse button.
class CAfterRelease : public QObject
{
public:
    explicit CAfterRelease(std::function<void()> fnThen) : m_fnThen(std::move(fnThen)) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, m_fnThen);
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    std::function<void()> m_fnThen;
};

TEST_F(ViewMotion, ADragHeldStillPastTheRestTimeRestsOnlyAfterItsRelease)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample(pWindow, pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    ASSERT_NO_FATAL_FAILURE(OrbitHeld(cView));

    // The button held still for longer than the rest time: the camera still moves.
    QTest::qWait(2 * C3dDisplaySystem::c_nCameraRestMs);
    EXPECT_TRUE(pTree->IsCameraMoving());

    // Let go: a click that follows at once still belongs to the motion, so the camera rests only after
    // the rest time counted from the release.
    int nChecks = 0;
    bool bMovingAfterRelease = false;
    CAfterRelease cAfter(
        [&]()
        {
            ++nChecks;
            bMovingAfterRelease = pTree->IsCameraMoving();
        });
    cView.installEventFilter(&cAfter);
    ASSERT_TRUE(m_pPointer->ReleaseAndWait(1));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return nChecks > 0; }, 30000));
    cView.removeEventFilter(&cAfter);
    EXPECT_TRUE(bMovingAfterRelease);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 4; }, 30000));
    EXPECT_FALSE(pTree->IsCameraMoving());
}

TEST_F(ViewMotion, ABurstOfWheelStepsEndsInTheFullFrameWithoutMoreInput)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample(pWindow, pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const QPoint ptCentre = cView.mapToGlobal(cView.rect().center());
    ASSERT_TRUE(m_pPointer->MoveToAndWait(ptCentre.x(), ptCentre.y()));
    // X buttons 4 and 5 are the wheel's steps.
    for (int n = 0; n < 3; ++n)
    {
        m_pPointer->Press(4);
        m_pPointer->Release(4);
    }
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 0; }, 30000));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 4; }, 30000));
}

TEST_F(ViewMotion, TheTexturedBroadleafOrbitsWithFramesOfBoundedTime)
{
    // The console is told once for the contexts that share their textures, which every window of the
    // process does: a line an earlier test's window had said would not come again here.
    if (QOpenGLContext* pShared = QOpenGLContext::globalShareContext())
        pShared->shareGroup()->setProperty(c_pszAnisotropyNoticeKey, QVariant());
    auto pWindow = std::make_unique<MainWindow>(true, false);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    // Active for the display too: the view takes no pointer motion while its window is not active.
    ASSERT_TRUE(Activate(*pWindow));
    ASSERT_TRUE(pWindow->LoadFile(
        QString::fromStdString(pWindow->GetExePath() + "/../samples/broadleaf_games.dvm"), false, false));
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(pTree, nullptr);
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    // The window's default filtering of the leaf pictures, x16.
    ASSERT_EQ(pTree->GetSetting(CTreeWindow::PROP_ANISOTROPIC)->GetAsInt(), 4);
    ASSERT_TRUE(WaitForTheTree(*pTree, true, 120000));
    ASSERT_TRUE(Settle(*pTree));

    // An orbit by the pointer; after the release the full frame comes within a generous bound (it took
    // two and a half minutes and more).
    ASSERT_NO_FATAL_FAILURE(DragHeld(cView, QPoint(cView.width() / 2, cView.height() / 2), QPoint(120, 20)));
    ASSERT_TRUE(m_pPointer->ReleaseAndWait(1, 60000));
    QElapsedTimer cFrame;
    cFrame.start();
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cView.GetLastFrameSamples() == 4; }, 60000));
    EXPECT_LT(cFrame.elapsed(), 60000);

    // On a software rasteriser the console said once why the pictures are filtered plainly.
    cView.makeCurrent();
    const bool bSoftware = CAssets::IsSoftwareRasteriser();
    cView.doneCurrent();
    const std::string strConsole = pWindow->textOutput->toPlainText().toStdString();
    const std::string strLine = "without anisotropic filtering on the software rasteriser";
    const std::size_t uiFirst = strConsole.find(strLine);
    EXPECT_EQ(uiFirst != std::string::npos, bSoftware) << strConsole;
    if (uiFirst != std::string::npos)
    {
        EXPECT_EQ(strConsole.find(strLine, uiFirst + 1), std::string::npos) << strConsole;
    }
}
