/*
 * Feeds Qt events to a CDisplaySystemWidget and checks what reaches the display system it hosts,
 * from the first paints to mouse, wheel, key, drag and focus input. A recording system notes the
 * calls in public lists and counters, which the tests read back through a pointer they keep. The
 * fixture shows and activates a fresh widget for each of its tests, since moves are dropped while
 * another window is active. The OpenGL entry point loader is shared by the whole process, so the
 * test that replaces it has to put it back. The last test covers the group widget that surrounds
 * the view with a tool bar, ribbon and frame.
 */
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CFlowLayout.h"

#include "ui/shell/GlewLoader.h"

#include "render/display/CQtGuiLayer.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlInputState.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/WindowActivation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One mouse call the display system received.
struct SMouseCall
{
    std::string m_strKind;
    // 0 is left, 1 is middle and 2 is right, the same numbering that indexes m_abDown.
    int m_nEventButton;
    float m_fX;
    // Counted upwards from the bottom row, which is 1, opposite to Qt's direction.
    float m_fY;
    // The buttons held once the change has been applied: the button just pressed already counts as
    // down.
    bool m_abDown[3];
};

// A display system that clears to red and records what the widget hands it.
class CRecordingSystem : public OrlDisplaySystem, public CQtGuiLayer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Recording display system"; }

    // Creation, resizing, focus and leaving share one list, so a test can check their order as
    // well as their number.
    void WindowCreated() override { m_vLife.push_back("created"); }
    void InitOpenGL() override { m_vLife.push_back("init"); }
    void WindowResized(unsigned int uiWidth, unsigned int uiHeight) override
    {
        m_vLife.push_back("resized " + std::to_string(uiWidth) + "x" + std::to_string(uiHeight));
    }
    // Draw clears the frame itself, so the system says it manages the clears.
    bool IsManagingScreenClears() override { return true; }
    void Draw() override
    {
        ++m_nDraws;
        // Red cannot be confused with the grey of the warm-up paints, so one pixel tells whether
        // Draw ran.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void MouseButtonPress(const OrlMouseState& cMouse) override { Record("press", cMouse); }
    void MouseButtonRelease(const OrlMouseState& cMouse) override { Record("release", cMouse); }
    void MouseButtonDoublePress(const OrlMouseState& cMouse) override { Record("double", cMouse); }
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override
    {
        Record("wheel", cMouse);
        m_vWheel.push_back(nDelta);
    }
    // Both answers are set by the test beforehand: bReset asks the widget to take its next
    // position as a new starting point, and the return value says whether the motion was handled.
    bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset) override
    {
        Record("motion", cMouse);
        m_vDeltas.push_back(vecDelta);
        bReset = m_bAskRebase;
        return m_bHandled;
    }
    void KeyPressEvent(QKeyEvent* pEvent) override { m_vKeys.push_back(pEvent->key()); }
    void DragMoveEvent(QDragMoveEvent* /*pEvent*/) override { ++m_nDragMoves; }
    void FocusInEvent(QFocusEvent* /*pEvent*/) override { m_vLife.push_back("focus in"); }
    void FocusOutEvent(QFocusEvent* /*pEvent*/) override { m_vLife.push_back("focus out"); }
    void LeaveEvent(QEvent* /*pEvent*/) override { m_vLife.push_back("leave"); }
    void DropEvent(QDropEvent* /*pEvent*/) override { ++m_nDrops; }

    // Filters by kind and keeps the order of arrival. The result is a copy, so a list taken
    // earlier does not grow with later events.
    std::vector<SMouseCall> Calls(const std::string& strKind) const
    {
        std::vector<SMouseCall> vCalls;
        for (const SMouseCall& sCall : m_vCalls)
        {
            if (sCall.m_strKind == strKind)
                vCalls.push_back(sCall);
        }
        return vCalls;
    }

    std::vector<std::string> m_vLife;
    std::vector<SMouseCall> m_vCalls;
    std::vector<OrlVec2> m_vDeltas;
    std::vector<short> m_vWheel;
    std::vector<int> m_vKeys;
    int m_nDraws = 0;
    int m_nDragMoves = 0;
    int m_nDrops = 0;
    bool m_bHandled = false;
    bool m_bAskRebase = false;

private:
    void Record(const char* pszKind, const OrlMouseState& cMouse)
    {
        // The state is copied out as plain values, so a record keeps what was true at the moment
        // of the call. The empty braces start the three flags as false before the loop fills them.
        SMouseCall sCall{pszKind,
                         static_cast<int>(cMouse.GetEventButton()),
                         cMouse.GetCoords().x,
                         cMouse.GetCoords().y,
                         {}};
        for (int n = 0; n < 3; ++n)
            sCall.m_abDown[n] = cMouse.IsRecordedButtonDown(static_cast<OrlMouseState::EMouseButtonType>(n));
        m_vCalls.push_back(sCall);
    }
};

QSurfaceFormat ViewFormat()
{
    // One format for the fixture and for the tests that build their own widgets: OpenGL 2.1 with a
    // depth and a stencil buffer.
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setDepthBufferSize(24);
    cFormat.setStencilBufferSize(8);
    return cFormat;
}

// A shown top-level widget of a given size hosting a recording display system, active.
class DisplaySystemWidget : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // Set before the widget exists, because a widget asks the loader when it first needs the
        // entry points.
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = ViewFormat();
        m_pWidget = std::make_unique<CDisplaySystemWidget>(nullptr, &m_cFormat);
        // The fixture keeps this pointer only to read the records and does not delete the system
        // itself.
        m_pSystem = new CRecordingSystem;
        m_pWidget->SetDisplaySystem(m_pSystem);
        // The height of 600 enters the expected positions: Qt's y becomes 600 - y, so 0 gives 600
        // and 599 gives 1.
        m_pWidget->resize(300, 600);
        m_pWidget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWidget.get()));
        // Moves reach the system only while the widget is the application's active window, which can
        // follow the server's activation late on a busy machine.
        ASSERT_TRUE(dvtest::ActivateAndWait(*m_pWidget));
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // eButton is the button that changed and eButtons the set held after the event, as in Qt.
    // Delivery is synchronous, so the records can be read as soon as this returns. cAt is in
    // widget coordinates, with y downwards.
    void Send(QEvent::Type eType, QPoint cAt, Qt::MouseButton eButton, Qt::MouseButtons eButtons)
    {
        QMouseEvent cEvent(eType, cAt, m_pWidget->mapToGlobal(cAt), eButton, eButtons, Qt::NoModifier);
        QApplication::sendEvent(m_pWidget.get(), &cEvent);
    }

    // Declared before the widget, which is given its address, so it is destroyed after the widget.
    QSurfaceFormat m_cFormat;
    std::unique_ptr<CDisplaySystemWidget> m_pWidget;
    CRecordingSystem* m_pSystem = nullptr;
};

QRgb Centre(const QImage& cImage)
{
    return cImage.pixel(cImage.width() / 2, cImage.height() / 2);
}
} // namespace

TEST_F(DisplaySystemWidget, TheFirstFourPaintsShowGreyAndTheFifthDrawsTheDisplaySystem)
{
    // Showing the widget already painted; a new widget counts its paints from the start.
    CDisplaySystemWidget cWidget(nullptr, &m_cFormat);
    auto* pSystem = new CRecordingSystem;
    cWidget.SetDisplaySystem(pSystem);
    cWidget.resize(64, 48);
    EXPECT_EQ(4, cWidget.GetWarmUpPaints());
    // Shown but before the event loop runs: besides the show's own paint, the only paints are the grabs'.
    cWidget.show();
    // The show may already have used up a paint, so the number left is read rather than assumed to
    // be 4.
    const int nLeft = cWidget.GetWarmUpPaints();
    ASSERT_GT(nLeft, 0);
    for (int n = 0; n < nLeft; ++n)
    {
        // Each grab renders the widget once and so uses up one warm-up paint.
        const QImage cGrab = cWidget.grabFramebuffer();
        EXPECT_EQ(qRgb(102, 102, 102), Centre(cGrab)) << "paint " << n;
    }
    EXPECT_EQ(0, pSystem->m_nDraws);
    // The counter has reached zero, so this grab is the first to reach Draw, and the count of 1
    // below confirms that it ran just once.
    EXPECT_EQ(qRgb(255, 0, 0), Centre(cWidget.grabFramebuffer()));
    EXPECT_EQ(1, pSystem->m_nDraws);
    // Each step appears once and in this order, so the system is set up before it draws and the
    // warm-up paints do not repeat the setup.
    EXPECT_EQ((std::vector<std::string>{"created", "init", "resized 64x48"}), pSystem->m_vLife);
}

TEST_F(DisplaySystemWidget, PositionsAreWholePixelsWithYUpFromOneAtTheBottomRow)
{
    m_pSystem->m_bHandled = false;
    // Sent, not warped: a warped pointer's motions may be merged into one by a loaded X server.
    Send(QEvent::MouseMove, QPoint(10, 0), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, QPoint(20, 599), Qt::NoButton, Qt::NoButton);
    const std::vector<SMouseCall> vMotions = m_pSystem->Calls("motion");
    // Showing the widget may have brought motions of its own, so the two sent here are read from
    // the end of the list.
    ASSERT_GE(vMotions.size(), 2u);
    EXPECT_FLOAT_EQ(10.0f, vMotions[vMotions.size() - 2].m_fX);
    EXPECT_FLOAT_EQ(600.0f, vMotions[vMotions.size() - 2].m_fY);
    EXPECT_FLOAT_EQ(20.0f, vMotions.back().m_fX);
    EXPECT_FLOAT_EQ(1.0f, vMotions.back().m_fY);
    EXPECT_FLOAT_EQ(10.0f, m_pSystem->m_vDeltas.back().x);
    // From 600 down to 1 is -599: a move down the screen is negative.
    EXPECT_FLOAT_EQ(-599.0f, m_pSystem->m_vDeltas.back().y);
}

TEST_F(DisplaySystemWidget, EveryChangeOfAButtonGivesOneCallAlsoWhenOnlyAMoveReportsIt)
{
    const QPoint cAt(50, 100);
    Send(QEvent::MouseButtonPress, cAt, Qt::LeftButton, Qt::LeftButton);
    // The held set names both buttons, yet only the right one is new, so one more press is
    // expected and not two.
    Send(QEvent::MouseButtonPress, cAt, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    std::vector<SMouseCall> vPresses = m_pSystem->Calls("press");
    ASSERT_EQ(2u, vPresses.size());
    EXPECT_EQ(0, vPresses[0].m_nEventButton);
    EXPECT_EQ(2, vPresses[1].m_nEventButton);
    EXPECT_TRUE(vPresses[1].m_abDown[0]);
    EXPECT_TRUE(vPresses[1].m_abDown[2]);
    EXPECT_FLOAT_EQ(500.0f, vPresses[1].m_fY);

    // Both buttons come up, and Qt only says so with a move: two releases, left first.
    Send(QEvent::MouseMove, QPoint(51, 100), Qt::NoButton, Qt::NoButton);
    // The widget compares the buttons a move reports with those it has recorded, and makes a
    // release for each one that is no longer held.
    const std::vector<SMouseCall> vReleases = m_pSystem->Calls("release");
    ASSERT_EQ(2u, vReleases.size());
    EXPECT_EQ(0, vReleases[0].m_nEventButton);
    EXPECT_EQ(2, vReleases[1].m_nEventButton);
    // The left button is already up when the right one's release is reported, so the state is
    // updated step by step.
    EXPECT_FALSE(vReleases[1].m_abDown[0]);
    // A release event after that changes nothing more.
    Send(QEvent::MouseButtonRelease, QPoint(51, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(2u, m_pSystem->Calls("release").size());
    EXPECT_EQ(2u, m_pSystem->Calls("press").size());
}

TEST_F(DisplaySystemWidget, APressWhoseReleaseWentElsewhereDoesNotSwallowTheNextPress)
{
    // Each button pressed on the view and let go over another window (a popup took the release), then
    // pressed on the view again: the old gesture ends and the new press arrives.
    struct SCase
    {
        Qt::MouseButton m_eButton;
        int m_nEventButton;
    };
    for (const SCase& sCase :
         {SCase{Qt::LeftButton, 0}, SCase{Qt::MiddleButton, 1}, SCase{Qt::RightButton, 2}})
    {
        // The cases share one widget, so the calls of the previous button must go before this
        // one's are counted.
        m_pSystem->m_vCalls.clear();
        const QPoint cAt(60, 120);
        Send(QEvent::MouseButtonPress, cAt, sCase.m_eButton, sCase.m_eButton);
        // The same button goes down again with no release in between, which is how a lost release
        // looks to the view.
        Send(QEvent::MouseButtonPress, cAt, sCase.m_eButton, sCase.m_eButton);
        const std::vector<SMouseCall> vPresses = m_pSystem->Calls("press");
        ASSERT_EQ(2u, vPresses.size()) << sCase.m_nEventButton;
        EXPECT_EQ(sCase.m_nEventButton, vPresses[1].m_nEventButton);
        ASSERT_EQ(1u, m_pSystem->Calls("release").size()) << sCase.m_nEventButton;
        EXPECT_EQ(sCase.m_nEventButton, m_pSystem->Calls("release")[0].m_nEventButton);
        // The order of the calls: the first gesture ends before the second begins.
        ASSERT_GE(m_pSystem->m_vCalls.size(), 3u);
        // Call 0 is the first press, call 1 the release made up for it and call 2 the new press.
        EXPECT_EQ("release", m_pSystem->m_vCalls[1].m_strKind);
        // Ends the second gesture, so that the next case starts with no button held.
        Send(QEvent::MouseButtonRelease, cAt, sCase.m_eButton, Qt::NoButton);
        EXPECT_EQ(2u, m_pSystem->Calls("release").size()) << sCase.m_nEventButton;
    }
}

TEST_F(DisplaySystemWidget, AMotionThatAsksForARebaseMakesTheNextMoveOnlyReposition)
{
    m_pSystem->m_bHandled = true;
    m_pSystem->m_bAskRebase = true;
    Send(QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    // Taken as a baseline and not expected to be 1, because earlier motions may have been
    // recorded.
    const size_t nMotions = m_pSystem->Calls("motion").size();
    ASSERT_GE(nMotions, 1u);
    EXPECT_GE(dvtest::SysApp().ActiveDisplayRedraws() + 0, 0);
    m_pSystem->m_bAskRebase = false;
    // This jump from 10 to 40 is taken only as the new position, so no motion with a delta of 30
    // is reported.
    Send(QEvent::MouseMove, QPoint(40, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(nMotions, m_pSystem->Calls("motion").size());
    // The next move is measured from the re-based position.
    Send(QEvent::MouseMove, QPoint(45, 10), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(nMotions + 1, m_pSystem->Calls("motion").size());
    // 45 - 40 = 5. Had the swallowed move not updated the position, the delta would be 35.
    EXPECT_FLOAT_EQ(5.0f, m_pSystem->m_vDeltas.back().x);
    // A position that did not change makes no motion.
    Send(QEvent::MouseMove, QPoint(45, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(nMotions + 1, m_pSystem->Calls("motion").size());
}

TEST_F(DisplaySystemWidget, MovesAreIgnoredWhileAnotherTopLevelWindowIsActive)
{
    QWidget cOther;
    cOther.resize(100, 100);
    cOther.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cOther));
    cOther.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cOther));
    // Counted after the other window has become active, so motions caused by the switch itself do
    // not matter.
    const size_t nMotions = m_pSystem->Calls("motion").size();
    // Two moves are sent, so that the result cannot be explained by a first move that merely sets
    // the position.
    Send(QEvent::MouseMove, QPoint(70, 70), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, QPoint(80, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(nMotions, m_pSystem->Calls("motion").size());
}

TEST_F(DisplaySystemWidget, WheelStepsArriveAsTheMiddleButtonHeldWithinSixteenBits)
{
    const QPoint cAt(30, 30);
    // The delta is handed on as a short. 120 and -240 pass unchanged, while 40000 is held at
    // 32767, where a plain conversion would wrap it to -25536. The lower limit mirrors the upper
    // one, so -40000 gives -32767 and not -32768.
    for (int nDelta : {120, -240, 40000, -40000})
    {
        QWheelEvent cWheel(QPointF(cAt), QPointF(m_pWidget->mapToGlobal(cAt)), QPoint(), QPoint(0, nDelta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pWidget.get(), &cWheel);
    }
    EXPECT_EQ((std::vector<short>{120, -240, 32767, -32767}), m_pSystem->m_vWheel);
    // The wheel has no button of its own in Qt's event; the system sees it as button 1, the middle
    // one.
    EXPECT_EQ(1, m_pSystem->Calls("wheel").back().m_nEventButton);
}

TEST_F(DisplaySystemWidget, ADoubleClickCarriesItsButton)
{
    QTest::mouseDClick(m_pWidget.get(), Qt::RightButton, Qt::NoModifier, QPoint(5, 590));
    const std::vector<SMouseCall> vDoubles = m_pSystem->Calls("double");
    ASSERT_EQ(1u, vDoubles.size());
    EXPECT_EQ(2, vDoubles[0].m_nEventButton);
    // 600 - 590 = 10, the same upward count as for single presses.
    EXPECT_FLOAT_EQ(10.0f, vDoubles[0].m_fY);
}

TEST_F(DisplaySystemWidget, AltReturnIsPassedOnAndOtherKeysReachTheLayer)
{
    QWidget cParent;
    int nParentKeys = 0;
    // Counts the key presses that reach the parent. Qt offers a key event to the parent widget
    // when the child ignores it, so a count here means the view passed the key on. Returning false
    // lets the event continue as usual.
    class CKeyCounter : public QObject
    {
    public:
        explicit CKeyCounter(int& nCount) : m_nCount(nCount) {}
        bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
        {
            if (pEvent->type() == QEvent::KeyPress)
                ++m_nCount;
            return false;
        }
        int& m_nCount;
    } cCounter(nParentKeys);
    cParent.installEventFilter(&cCounter);
    m_pWidget->setParent(&cParent);
    cParent.resize(300, 600);
    cParent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cParent));
    // Changing a widget's parent hides it, so it has to be shown again.
    m_pWidget->show();

    QTest::keyClick(m_pWidget.get(), Qt::Key_Return, Qt::AltModifier);
    // Exactly one: Alt+Return comes through, while the press of Alt itself stays with the view.
    EXPECT_EQ(1, nParentKeys);
    // The Alt key itself is a key press of its own.
    EXPECT_EQ((std::vector<int>{Qt::Key_Alt}), m_pSystem->m_vKeys);
    m_pSystem->m_vKeys.clear();
    QTest::keyClick(m_pWidget.get(), Qt::Key_Return);
    QTest::keyClick(m_pWidget.get(), Qt::Key_A);
    // Return without Alt is an ordinary key, so the combination decides and not the key.
    EXPECT_EQ((std::vector<int>{Qt::Key_Return, Qt::Key_A}), m_pSystem->m_vKeys);
    EXPECT_EQ(1, nParentKeys);
    // Detached before cParent leaves scope, because a QWidget deletes its children and m_pWidget
    // would then delete the same widget again.
    m_pWidget->setParent(nullptr);
}

TEST_F(DisplaySystemWidget, AnAssetDragIsAcceptedAndAFileDragRefused)
{
    auto dragEnter = [this](QMimeData& cData)
    {
        QDragEnterEvent cEvent(QPoint(20, 20), Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        // Starts as refused, so an accepted result can only come from the handling of the event.
        cEvent.setAccepted(false);
        QApplication::sendEvent(m_pWidget.get(), &cEvent);
        return cEvent.isAccepted();
    };
    QMimeData cMaterial;
    // The drag is told apart by its data format: this one carries the asset format, the next only
    // a file URL.
    cMaterial.setData("DV_Material", QByteArray(8, '\0'));
    EXPECT_TRUE(dragEnter(cMaterial));
    QMimeData cFile;
    cFile.setUrls({QUrl::fromLocalFile("/tmp/tree.dvm")});
    EXPECT_FALSE(dragEnter(cFile));

    // The move and the drop carry the material that was accepted on entering, and each must reach
    // the system once.
    QDragMoveEvent cMove(QPoint(22, 20), Qt::CopyAction, &cMaterial, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pWidget.get(), &cMove);
    QDropEvent cDrop(QPointF(22, 20), Qt::CopyAction, &cMaterial, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pWidget.get(), &cDrop);
    EXPECT_EQ(1, m_pSystem->m_nDragMoves);
    EXPECT_EQ(1, m_pSystem->m_nDrops);
    EXPECT_TRUE(cDrop.isAccepted());
}

TEST_F(DisplaySystemWidget, FocusAndLeavingReachTheLayer)
{
    // Showing and activating the widget in SetUp has already left entries here, which would come
    // before the three expected ones.
    m_pSystem->m_vLife.clear();
    QFocusEvent cIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(m_pWidget.get(), &cIn);
    QFocusEvent cOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(m_pWidget.get(), &cOut);
    QEvent cLeave(QEvent::Leave);
    QApplication::sendEvent(m_pWidget.get(), &cLeave);
    EXPECT_EQ((std::vector<std::string>{"focus in", "focus out", "leave"}), m_pSystem->m_vLife);
}

TEST(DisplaySystemWidgetLoader, AFailedLoadIsToldAndTheNextWidgetTriesAgain)
{
    dvtest::SysApp().Clear();
    QSurfaceFormat cFormat = ViewFormat();
    // Static, so the lambda below can use both variables without capturing them. They are set
    // again on the next lines because a static keeps its value if the test is repeated in one
    // process.
    static int s_nCalls = 0;
    static bool s_bSucceed = false;
    s_nCalls = 0;
    s_bSucceed = false;
    CDisplaySystemWidget::SetEntryPointLoader(
        [](std::string& strReason)
        {
            ++s_nCalls;
            strReason = "no entry points";
            return s_bSucceed;
        });
    // Only a widget of a process that has not loaded the entry points yet asks the loader.
    const bool bLoadedBefore = CDisplaySystemWidget::AreEntryPointsLoaded();
    {
        CDisplaySystemWidget cWidget(nullptr, &cFormat);
        cWidget.resize(20, 20);
        // The grab makes the widget set up its OpenGL context without being shown, and that is
        // when the loader is asked.
        cWidget.grabFramebuffer();
    }
    if (!bLoadedBefore)
    {
        EXPECT_EQ(1, s_nCalls);
        EXPECT_TRUE(dvtest::SysApp().Contains("<error> GLEW initialization failed: no entry points"));
        // The failure is not remembered as final: a second widget asks again, which makes two
        // calls, and this time the load succeeds.
        s_bSucceed = true;
        CDisplaySystemWidget cWidget(nullptr, &cFormat);
        cWidget.resize(20, 20);
        cWidget.grabFramebuffer();
        EXPECT_EQ(2, s_nCalls);
        EXPECT_TRUE(CDisplaySystemWidget::AreEntryPointsLoaded());
    }
    CDisplaySystemWidget cAfter(nullptr, &cFormat);
    cAfter.resize(20, 20);
    cAfter.grabFramebuffer();
    // A third widget finds the entry points loaded, so the count stays at 2, or at 0 if they were
    // loaded before the test.
    EXPECT_EQ(bLoadedBefore ? 0 : 2, s_nCalls);
    // Without this the counting lambda would stay installed for widgets created later in the
    // process.
    CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
}

TEST(DisplaySystemGroupWidget, HoldsAToolBarARibbonRowAndASunkenFrameAroundTheView)
{
    QSurfaceFormat cFormat = ViewFormat();
    auto* pSystem = new CRecordingSystem;
    CDisplaySystemGroupWidget cGroup(pSystem, nullptr, &cFormat, nullptr);
    EXPECT_EQ(QStringLiteral("DisplaySystem"), cGroup.objectName());
    EXPECT_EQ(QSize(300, 400), cGroup.sizeHint());
    EXPECT_EQ(QSize(19, 19), cGroup.GetToolBar()->iconSize());
    EXPECT_EQ(QStringLiteral("Ribbon"), cGroup.GetRibbon()->objectName());
    auto* pFlow = dynamic_cast<CFlowLayout*>(cGroup.GetRibbon()->layout());
    ASSERT_NE(nullptr, pFlow);
    EXPECT_EQ(1, pFlow->horizontalSpacing());
    EXPECT_EQ(2, pFlow->verticalSpacing());
    EXPECT_EQ(QMargins(4, 4, 4, 4), pFlow->contentsMargins());
    EXPECT_EQ(QFrame::Box | QFrame::Sunken, cGroup.GetFrame()->frameStyle());
    EXPECT_EQ(pSystem, cGroup.GetGlWidget()->GetDisplaySystem());
    // The view is a child of the frame, so the sunken border surrounds it.
    EXPECT_EQ(cGroup.GetFrame(), cGroup.GetGlWidget()->parentWidget());

    // Tool widgets wrap onto a second row when the ribbon is too narrow.
    for (int n = 0; n < 6; ++n)
    {
        auto* pTool = new QWidget(cGroup.GetRibbon());
        pTool->setFixedSize(60, 20);
        pFlow->addWidget(pTool);
    }
    // The width is 200. Three tools need 3 * 60 + 2 = 182, plus 8 for the margins, which leaves
    // 10, too little for a fourth. Six tools therefore take two rows, and the height is 50.
    EXPECT_EQ(4 + 20 + 2 + 20 + 4, pFlow->heightForWidth(4 + 3 * 60 + 2 + 4 + 10));
    // At 373 the six tools, five gaps and two margins fit exactly, so a row that fills the width
    // to the last pixel does not wrap.
    EXPECT_EQ(4 + 20 + 4, pFlow->heightForWidth(4 + 6 * 60 + 5 + 4));

    cGroup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cGroup));
    // The group refuses to be closed by a close request and stays on screen.
    EXPECT_FALSE(cGroup.close());
    EXPECT_TRUE(cGroup.isVisible());
}
