// The sample tree in a window's views, used as a new user would: a left drag orbits the perspective view
// about the tree, the wheel zooms, a middle drag pans; a click on a branch selects its generator and the
// outline shows on the next frame, a click on the sky deselects; the four-view splitter follows a drag.
// Clicks with Alt and Shift held (through the X server), T-clicks and strokes from the start node are
// tried on the same window.
#include "tests/ui/treewindow/DisplaySystemFixture.h"
#include "tests/ui/treewindow/ModelViewsDocument.h"

#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/shell/GlewLoader.h"

#include "render/camera/CProjection.h"
#include "render/display/CQtGuiLayer.h"
#include "render/draw/RenderServices.h"

#include "model/services/SModelServices.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "framework/OrlGrid.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTest>
#include <QWheelEvent>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";
constexpr int c_nWidth = 400;
constexpr int c_nHeight = 300;

// Application services that read the modifier keys from the X server, as the main window does, and the
// mouse buttons from the events the view receives.
class CLiveSysApp : public dvtest::TestSysApp
{
public:
    CLiveSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CLiveSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CLiveSysApp(const CLiveSysApp&) = delete;
    CLiveSysApp& operator=(const CLiveSysApp&) = delete;

    bool IsCtrlDown() override { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
    bool IsShiftDown() override { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
    bool IsAltDown() override { return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; }
    bool IsActionKeyDown() override { return IsCharacterDown(' '); }
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    // Everything of the active window's model, then the views' own objects.
    void SelectAll(bool bSelect, bool bDeselectModel) override
    {
        TestSysApp::SelectAll(bSelect, bDeselectModel);
        if (m_pModel != nullptr)
            m_pModel->SelectAll(bSelect, bDeselectModel);
        if (m_pView != nullptr && !bSelect)
            m_pView->DeselectAllObjects();
    }

    // The window's reaction to a new selection: the model's highlight and the views' manipulators.
    void SelectionChanged(bool /*bImmediate*/) override
    {
        if (m_pModel != nullptr)
            m_pModel->HandleChangeOfSelection({});
        if (m_pView != nullptr)
            m_pView->HandleChangeOfSelection();
    }

    OrlDisplaySystem* m_pActive = nullptr;
    CTreeModel* m_pModel = nullptr;
    C3dDisplaySystem* m_pView = nullptr;

private:
    OrlSysApp* m_pPrevious;
};

// Keeps the services' mouse buttons with the events that reach the view.
class CButtonTracker : public QObject
{
public:
    explicit CButtonTracker(dvtest::TestSysApp& cApp) : m_cApp(cApp) {}
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        const QEvent::Type eType = pEvent->type();
        if (eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease ||
            eType == QEvent::MouseMove || eType == QEvent::MouseButtonDblClick)
        {
            const Qt::MouseButtons eButtons = static_cast<QMouseEvent*>(pEvent)->buttons();
            m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, eButtons & Qt::LeftButton);
            m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, eButtons & Qt::MiddleButton);
            m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, eButtons & Qt::RightButton);
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    dvtest::TestSysApp& m_cApp;
};

// A model document with its 3D views, as the tree window holds them: the widget's GL events, its mouse
// events and the deletion notices reach the views.
class CInputWindow : public dvtest::CModelViewsDocument
{
public:
    CInputWindow() { m_cView.m_cNodeManipulator.SetTreeModel(&GetModel()); }
    void MouseButtonPress(const OrlMouseState& cMouse) override { m_cView.MouseButtonPress(cMouse); }
    void MouseButtonRelease(const OrlMouseState& cMouse) override { m_cView.MouseButtonRelease(cMouse); }
    void MouseButtonDoublePress(const OrlMouseState& cMouse) override
    {
        m_cView.MouseButtonDoublePress(cMouse);
    }
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override
    {
        m_cView.MouseWheelMotion(cMouse, nDelta);
    }
    bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset) override
    {
        return m_cView.MouseMotion(cMouse, vecDelta, bReset, 1.0f);
    }
    void OnObjectDeletion(OrlBase* pObject) override { m_cView.OnObjectDeletion(pObject); }
    bool IsHandDrawKeyPressed() const override { return m_bHandDrawKey; }
    QWidget* GetHostWidget() const override { return m_pHost; }

    bool m_bHandDrawKey = false;
    QWidget* m_pHost = nullptr;
};

class SampleInput : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }

    void SetUp() override
    {
        m_pApp = std::make_unique<CLiveSysApp>();
        m_pInstall = std::make_unique<dvtest::ShaderTestInstallation>(*m_pApp);
        m_pApp->SetExePath(m_pInstall->File("bin"));
        SModelServices sServices = ModelServices();
        m_sRender.FillIn(sServices, true);
        m_pServices = std::make_unique<CModelServicesScope>(sServices);
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
        m_pWindow = new CInputWindow;
        ASSERT_TRUE(m_pWindow->LoadFile(c_strSample)) << c_strSample;
        m_pWindow->GetModel().Compute();
        View().AddObject(&m_pWindow->GetModel());
        // This window sets up no light: its views show the solid colour, against which the tree is found.
        View().SetBackgroundStyle(C3dDisplaySystem::BACKGROUND_SOLID);
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(m_pWindow, nullptr, &m_cFormat, nullptr);
        Widget().setFixedSize(c_nWidth, c_nHeight);
        m_pWindow->m_pHost = &Widget();
        m_pApp->m_pActive = m_pWindow;
        m_pApp->m_pModel = &Model();
        m_pApp->m_pView = &View();
        m_cTracker = std::make_unique<CButtonTracker>(*m_pApp);
        Widget().installEventFilter(m_cTracker.get());
        m_pGroup->show();
        m_pGroup->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        static_cast<void>(QTest::qWaitForWindowActive(m_pGroup.get(), 2000));
        Widget().makeCurrent();
        Model().LoadShaders();
        for (CGenerator* pGenerator : Model().GetGenerators())
            pGenerator->CreateVertexBuffers(0, 1, false);
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::IsInitialized() ||
                    OrlTextureText::InitializeFromFile(
                        std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        Widget().doneCurrent();
        View().ZoomAll(true);
        Frame();
    }

    void TearDown() override
    {
        if (m_pGroup != nullptr)
        {
            Widget().removeEventFilter(m_cTracker.get());
            Widget().makeCurrent();
            OrlTextureText::DestroyFont();
            Widget().doneCurrent();
        }
        m_pGroup.reset();
        m_pServices.reset();
        m_pInstall.reset();
        m_pApp.reset();
    }

    C3dDisplaySystem& View() { return m_pWindow->m_cView; }
    CTreeModel& Model() { return m_pWindow->GetModel(); }
    CDisplaySystemWidget& Widget() { return *m_pGroup->GetGlWidget(); }

    QImage Frame()
    {
        for (int n = 0; n < 8 && Widget().GetWarmUpPaints() > 0; ++n)
            Widget().grabFramebuffer();
        return Widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // A widget position (origin top left) well inside the trunk: the middle of the longest run of the
    // tree's dark pixels up the middle column.
    static QPoint FindTrunk(const QImage& cImage)
    {
        const int nX = c_nWidth / 2;
        int nBestStart = -1;
        int nBestLength = 0;
        int nStart = -1;
        for (int nY = 0; nY <= c_nHeight; ++nY)
        {
            const bool bTree = nY < c_nHeight && qGray(cImage.pixel(nX, nY)) < 30;
            if (bTree && nStart < 0)
                nStart = nY;
            if (!bTree && nStart >= 0)
            {
                if (nY - nStart > nBestLength)
                {
                    nBestLength = nY - nStart;
                    nBestStart = nStart;
                }
                nStart = -1;
            }
        }
        return nBestLength >= 8 ? QPoint(nX, nBestStart + nBestLength / 2) : QPoint(-1, -1);
    }

    // A move of the pointer with the buttons held, delivered at once (the window system's moves would be
    // merged).
    void Move(QPoint ptTo, Qt::MouseButtons eButtons)
    {
        QMouseEvent cEvent(QEvent::MouseMove, QPointF(ptTo), QPointF(Widget().mapToGlobal(ptTo)),
                           Qt::NoButton, eButtons, Qt::NoModifier);
        QApplication::sendEvent(&Widget(), &cEvent);
    }

    void Drag(Qt::MouseButton eButton, QPoint ptFrom, QPoint ptTo)
    {
        QTest::mousePress(&Widget(), eButton, Qt::NoModifier, ptFrom);
        const int nSteps = 10;
        for (int n = 1; n <= nSteps; ++n)
            Move(ptFrom + (ptTo - ptFrom) * n / nSteps, eButton);
        QTest::mouseRelease(&Widget(), eButton, Qt::NoModifier, ptTo);
    }

    void Wheel(QPoint ptAt, int nDelta)
    {
        QWheelEvent cEvent(QPointF(ptAt), QPointF(Widget().mapToGlobal(ptAt)), QPoint(), QPoint(0, nDelta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Widget(), &cEvent);
    }

    OrlVec3 CameraPosition() { return View().GetProjection(2)->GetCamera()->GetTranslation(); }

    std::unique_ptr<CLiveSysApp> m_pApp;
    std::unique_ptr<dvtest::ShaderTestInstallation> m_pInstall;
    SRenderServices m_sRender;
    std::unique_ptr<CModelServicesScope> m_pServices;
    QSurfaceFormat m_cFormat;
    CInputWindow* m_pWindow = nullptr;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
    std::unique_ptr<CButtonTracker> m_cTracker;
};

TEST_F(SampleInput, ANewUserOrbitsZoomsPansSelectsABranchDeselectsAndDragsTheSplitter)
{
    const QImage cStart = Frame();
    const QPoint ptTrunk = FindTrunk(cStart);
    ASSERT_GE(ptTrunk.x(), 0) << "no trunk in the middle column";

    // A left drag orbits about the tree (scheme 0): the camera keeps its distance from the orbit point.
    const OrlVec3 vecBefore = CameraPosition();
    Drag(Qt::LeftButton, QPoint(100, 150), QPoint(160, 150));
    const QImage cOrbited = Frame();
    const OrlVec3 vecOrbited = CameraPosition();
    EXPECT_GT((vecOrbited - vecBefore).Length(), 1.0f);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/input_orbit", 2, 40).Matches(cOrbited));

    // The wheel zooms: the camera's distance from the tree changes.
    const float fDistance = vecOrbited.Length();
    Wheel(QPoint(200, 150), 120);
    EXPECT_GT(std::fabs(CameraPosition().Length() - fDistance), 1.0f);
    // A middle drag pans: the view's camera moves without orbiting back.
    const OrlVec3 vecZoomed = CameraPosition();
    Drag(Qt::MiddleButton, QPoint(200, 150), QPoint(230, 150));
    EXPECT_GT((CameraPosition() - vecZoomed).Length(), 0.01f);

    // Back to the first view of the tree; a click on the trunk selects its generator, outlined on the
    // next frame.
    View().ZoomAll(true);
    const QImage cFramed = Frame();
    const QPoint ptClick = FindTrunk(cFramed);
    ASSERT_GE(ptClick.x(), 0);
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, ptClick);
    EXPECT_EQ(View().m_nPickRequest, 1);
    const QImage cSelected = Frame();
    EXPECT_EQ(View().m_nPickRequest, 0);
    auto* pGenerator = dynamic_cast<CGenerator*>(View().m_pLastClickedObject);
    ASSERT_NE(pGenerator, nullptr);
    EXPECT_TRUE(pGenerator->IsSelected());
    EXPECT_TRUE(View().m_bPickPointValid);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/input_selected", 2, 40).Matches(cSelected));
    int nYellow = 0;
    for (int nY = 0; nY < c_nHeight; ++nY)
        for (int nX = 0; nX < c_nWidth; ++nX)
        {
            const QRgb uiPixel = cSelected.pixel(nX, nY);
            nYellow += qRed(uiPixel) > 200 && qGreen(uiPixel) > 200 && qBlue(uiPixel) < 80 ? 1 : 0;
        }
    EXPECT_GT(nYellow, 10) << "no outline";

    // A click on the sky deselects everything and leaves no pick point.
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    Frame();
    EXPECT_FALSE(pGenerator->IsSelected());
    EXPECT_FALSE(View().m_bPickPointValid);
    EXPECT_EQ(View().m_pLastClickedObject, nullptr);

    // Four views: a drag of the splitter centre resizes them.
    View().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    Frame();
    Drag(Qt::LeftButton, QPoint(200, 150), QPoint(260, 110));
    EXPECT_NEAR(View().m_fSplitterX, 260.0f / c_nWidth, 0.01f);
    EXPECT_NEAR(View().m_fSplitterY, 190.0f / c_nHeight, 0.01f);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/input_splitter", 2, 40).Matches(Frame()));
}

TEST_F(SampleInput, AltClickDeselectsShiftClickAddsAndNeitherIsTheLastClickedObject)
{
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, ptTrunk);
    Frame();
    auto* pGenerator = dynamic_cast<CGenerator*>(View().m_pLastClickedObject);
    ASSERT_NE(pGenerator, nullptr);
    const char* pszDisplay = std::getenv("DISPLAY");
    ASSERT_NE(pszDisplay, nullptr);
    {
        dvtest::HeldModifiers cAlt(Qt::AltModifier, pszDisplay);
        ASSERT_TRUE(cAlt.IsHeld());
        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::AltModifier, ptTrunk);
        Frame();
        EXPECT_FALSE(pGenerator->IsSelected());
        EXPECT_EQ(View().m_pLastClickedObject, nullptr);
        EXPECT_EQ(View().m_pPickedObject, nullptr);
    }
    {
        dvtest::HeldModifiers cShift(Qt::ShiftModifier, pszDisplay);
        ASSERT_TRUE(cShift.IsHeld());
        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::ShiftModifier, ptTrunk);
        Frame();
        EXPECT_TRUE(pGenerator->IsSelected());
        EXPECT_EQ(View().m_pLastClickedObject, nullptr);
        // Shift on the sky keeps the selection.
        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(8, 8));
        Frame();
        EXPECT_TRUE(pGenerator->IsSelected());
    }
}

// A scene object that remembers where a move-to-point sent it.
class CMovable : public dvtest::CBoxObject
{
public:
    CMovable() : dvtest::CBoxObject(OrlBox3(OrlVec3(-0.5f, -0.5f, -0.5f), OrlVec3(0.5f, 0.5f, 0.5f)))
    {
        AddTransformProperties(true, false, false);
    }
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bSecondPass*/) override
    {
    }
    // The manipulator hands over the clicked point and the view's direction.
    void ReactToClickMove(const OrlVec3& vecPoint, const OrlVec3& vecLook, bool /*bFlag*/,
                          OrlDisplayObject* /*pObject*/, OrlLine& /*cLine*/) override
    {
        m_vMoves.push_back(vecPoint);
        m_vLooks.push_back(vecLook);
    }
    std::vector<OrlVec3> m_vMoves;
    std::vector<OrlVec3> m_vLooks;
};

TEST_F(SampleInput, ATClickMovesTheSelectionToThePointAndKeepsIt)
{
    CMovable cObject;
    View().AddObject(&cObject);
    cObject.Select(true);
    View().UpdateManipulatorStatus();
    ASSERT_TRUE(View().m_cManipulator.HasTargets());
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    m_pApp->SetCharacterDown('T', true);
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, ptTrunk);
    Frame();
    m_pApp->SetCharacterDown('T', false);
    ASSERT_EQ(cObject.m_vMoves.size(), 1u);
    EXPECT_TRUE(View().m_bPickPointValid);
    EXPECT_LT((cObject.m_vMoves[0] - View().m_vecPickPoint).Length(), 1e-4f);
    // A root object is moved onto the point itself before it is told.
    EXPECT_LT((cObject.GetTranslation() - View().m_vecPickPoint).Length(), 1e-4f);
    EXPECT_LT((cObject.m_vLooks[0] - View().GetCurrentCameraDescription()->m_vecLook).Length(), 1e-5f);
    EXPECT_TRUE(cObject.IsSelected());
    EXPECT_EQ(View().m_pLastClickedObject, nullptr);
    View().RemoveObject(&cObject);
}

TEST_F(SampleInput, AStrokeFromTheStartNodeLiesOnTheUprightPlaneThroughItsGroundPoint)
{
    CNode* pStart = Model().GetStartNode();
    ASSERT_NE(pStart, nullptr);
    // The press with the hand-draw key held; its pick starts the stroke on the start node.
    m_pWindow->m_bHandDrawKey = true;
    // The press where the start node's place on the ground shows.
    const OrlCameraDescription& cRecord = *View().GetCurrentCameraDescription();
    double adWindow[3] = {0.0, 0.0, 0.0};
    ASSERT_EQ(gluProject(0.0, 0.0, -pStart->GetHandDrawnStartPlane().d, cRecord.m_adModelView,
                         cRecord.m_adProjection, cRecord.m_aiViewport, &adWindow[0], &adWindow[1],
                         &adWindow[2]),
              GL_TRUE);
    const QPoint ptGround(static_cast<int>(std::lround(adWindow[0])),
                          c_nHeight - static_cast<int>(std::lround(adWindow[1])));
    QTest::mousePress(&Widget(), Qt::LeftButton, Qt::NoModifier, ptGround);
    Widget().makeCurrent();
    View().m_nPickRequest = 0;
    View().HandleHandDrawProjectionStart(pStart);
    Widget().doneCurrent();
    ASSERT_TRUE(View().m_bHandDrawing);
    ASSERT_EQ(View().m_pHandDrawOrigin, pStart);
    const OrlVec3 vecGround = View().m_vHandDrawnPoints.front();
    EXPECT_NEAR(vecGround.z, -pStart->GetHandDrawnStartPlane().d, 1e-3f);
    for (int n = 1; n <= 20; ++n)
        Move(ptGround + QPoint(n, -8 * n), Qt::LeftButton);
    ASSERT_GT(View().m_vHandDrawnPoints.size(), 5u);
    const OrlVec3 vecRight = View().GetCurrentCameraDescription()->m_vecRight;
    OrlVec3 vecNormal = vecRight.Cross(OrlVec3(0.0f, 0.0f, 1.0f));
    vecNormal.Normalize();
    for (const OrlVec3& vecPoint : View().m_vHandDrawnPoints)
        EXPECT_NEAR((vecPoint - vecGround).Dot(vecNormal), 0.0f, 1e-2f);
    QTest::mouseRelease(&Widget(), Qt::LeftButton, Qt::NoModifier, ptGround + QPoint(20, -160));
    EXPECT_FALSE(View().m_bHandDrawing);
    m_pWindow->m_bHandDrawKey = false;
}
TEST_F(SampleInput, APickOnHiddenGeneratorsSelectsNothingAndRecordsNothing)
{
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    for (CGenerator* pGenerator : Model().GetGenerators())
        pGenerator->ToggleHidden();
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, ptTrunk);
    Frame();
    EXPECT_EQ(View().m_nPickRequest, 0);
    EXPECT_EQ(View().m_pLastClickedObject, nullptr);
    EXPECT_EQ(View().m_pPickedNode, nullptr);
    EXPECT_FALSE(View().m_bPickPointValid);
    for (CGenerator* pGenerator : Model().GetGenerators())
        EXPECT_FALSE(pGenerator->IsSelected()) << pGenerator->GetName();
    EXPECT_TRUE(m_pApp->UndoCalls().empty());
}

TEST_F(SampleInput, TheSharedPickBufferFollowsTheWindowsSizeAndAStalePointerPicksNothing)
{
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, ptTrunk);
    Frame();
    ASSERT_NE(C3dDisplaySystem::m_pPickBuffer, nullptr);
    EXPECT_EQ(C3dDisplaySystem::m_pPickObject, &View());
    EXPECT_EQ(C3dDisplaySystem::m_pPickBuffer->size(), QSize(c_nWidth, c_nHeight));
    ASSERT_NE(View().m_pLastClickedObject, nullptr);

    // The window shrinks; the last pointer now lies outside it.
    Widget().setFixedSize(200, 150);
    QApplication::processEvents();
    Frame();
    View().m_cMouse.SetCoords(OrlVec2(390.0f, 290.0f));
    View().m_nPickRequest = 1;
    Frame();
    EXPECT_EQ(View().m_nPickRequest, 0);
    EXPECT_EQ(C3dDisplaySystem::m_pPickBuffer->size(), QSize(200, 150));
    EXPECT_EQ(View().m_pLastClickedObject, nullptr);
    EXPECT_EQ(View().m_pPickedObject, nullptr);
    EXPECT_FALSE(View().m_bPickPointValid);

    // Another system's pass, or a system gone, makes the buffer anew.
    C3dDisplaySystem::m_bForcePickRebuild = true;
    View().m_nPickRequest = 6;
    Frame();
    EXPECT_FALSE(C3dDisplaySystem::m_bForcePickRebuild);
    EXPECT_NE(C3dDisplaySystem::m_pPickBuffer, nullptr);
}
TEST_F(SampleInput, ADoubleClickOnTheTrunkOrbitsAboutThePointItsFirstClickPicked)
{
    auto pOwnView = std::make_unique<dvtest::CNavPointView>(
        View().GetViewGrid(C3dDisplaySystem::PT_UPPER_RIGHT),
        View().GetCameraDescription(C3dDisplaySystem::PT_UPPER_RIGHT));
    dvtest::CNavPointView& cNav = *pOwnView;
    View().ReplaceProjection(C3dDisplaySystem::PT_UPPER_RIGHT, std::move(pOwnView));
    View().ZoomAll(true);
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    ASSERT_FALSE(View().m_bPickPointValid);
    // Both clicks reach the view before it draws again, as the window system delivers them: the orbit
    // point is the first click's pick.
    auto send = [this, ptTrunk](QEvent::Type eType, Qt::MouseButtons eButtons)
    {
        QMouseEvent cEvent(eType, QPointF(ptTrunk), QPointF(Widget().mapToGlobal(ptTrunk)), Qt::LeftButton,
                           eButtons, Qt::NoModifier);
        QApplication::sendEvent(&Widget(), &cEvent);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(View().m_nPickRequest, 1);
    EXPECT_TRUE(cNav.m_vPoints.empty());
    Frame();
    ASSERT_TRUE(View().m_bPickPointValid);
    ASSERT_EQ(cNav.m_vPoints.size(), 1u);
    EXPECT_EQ(cNav.m_vPoints[0], View().m_vecPickPoint);
    EXPECT_FALSE(View().m_bDoubleClickPending);
}

TEST_F(SampleInput, HoverPicksMarkWhatIsUnderThePointerAndOnlyAFocusPickOnTheTreeAsksForTargetLines)
{
    const QPoint ptTrunk = FindTrunk(Frame());
    ASSERT_GE(ptTrunk.x(), 0);
    const QPoint ptSky(8, 8);
    // The window sets the request before it hands on the motion.
    auto hover = [this](int nRequest, QPoint ptAt, bool bDrawing)
    {
        View().m_nPickRequest = nRequest;
        Move(ptAt + QPoint(1, 0), Qt::NoButton);
        Move(ptAt, Qt::NoButton);
        View().m_nPickRequest = nRequest;
        View().m_bHandDrawing = bDrawing;
        Frame();
        View().m_bHandDrawing = false;
        EXPECT_EQ(View().m_nPickRequest, 0);
    };

    // Dragged over the trunk in generator editing: the generator is hovered and a drop reaches the node
    // under the pointer through the model's hovered node.
    ASSERT_LE(View().m_cNodeManipulator.GetEditMode(), CNodeManipulator::EDIT_GENERATOR);
    hover(5, ptTrunk, false);
    auto* pGenerator = dynamic_cast<CGenerator*>(Model().GetHoverObject());
    ASSERT_NE(pGenerator, nullptr);
    ASSERT_NE(Model().m_pDropNode, nullptr);
    EXPECT_EQ(Model().m_pDropNode->GetGenerator(), pGenerator);
    EXPECT_TRUE(View().m_bPickPointValid);
    hover(5, ptSky, false);
    EXPECT_EQ(Model().GetHoverObject(), nullptr);

    // Hand-draw hover marks the node; not while a stroke is drawn, unless in the focus mode's hover.
    hover(4, ptTrunk, false);
    EXPECT_NE(dynamic_cast<CNode*>(Model().GetHoverObject()), nullptr);
    Model().SetHoverObject(nullptr);
    hover(4, ptTrunk, true);
    EXPECT_EQ(Model().GetHoverObject(), nullptr);
    hover(7, ptTrunk, true);
    EXPECT_NE(dynamic_cast<CNode*>(Model().GetHoverObject()), nullptr);
    hover(4, ptSky, false);
    EXPECT_FALSE(View().m_bPickPointValid);

    // A focus pick on the tree asks for the target lines and finds the point; on the sky neither.
    auto focus = [this, &hover](QPoint ptAt)
    {
        hover(6, ptAt, false);
        View().m_bTargetLines = false;
        View().m_nPickRequest = 6;
        Widget().makeCurrent();
        View().PickOneView();
        Widget().doneCurrent();
        EXPECT_EQ(View().m_nPickRequest, 0);
    };
    focus(ptTrunk);
    EXPECT_TRUE(View().m_bTargetLines);
    EXPECT_TRUE(View().m_bPickPointValid);
    focus(ptSky);
    EXPECT_FALSE(View().m_bTargetLines);
    EXPECT_FALSE(View().m_bPickPointValid);
}
} // namespace

// The sample seen from the top, as a new user would work it: the XY view frames the tree over its grid
// lines; a left drag with Shift held draws a zoom box and the view zooms to it; a Shift click alone
// changes nothing; a double click on the empty plane frames the whole tree again; a plain drag round the
// whole tree selects the model.
TEST_F(SampleInput, ANewUserZoomsTheTopViewToARubberBandAndADoubleClickFramesTheTreeAgain)
{
    const char* pszDisplay = std::getenv("DISPLAY");
    ASSERT_NE(pszDisplay, nullptr);
    // The pointer rests in the view's corner, away from the tree, so that nothing is hovered.
    dvtest::XTestPointer cPointer(pszDisplay);
    ASSERT_TRUE(cPointer.IsOpen());
    const QPoint ptCorner = Widget().mapToGlobal(QPoint(3, 3));
    cPointer.MoveTo(ptCorner.x(), ptCorner.y());
    QTest::qWait(50);
    View().ChangeProjection(C3dDisplaySystem::PT_UPPER_RIGHT, CProjection::XY_PLANE);
    View().ZoomAll(true);
    const QImage cTop = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/plane_xy", 2, 40).Matches(cTop));
    OrlGrid* pGrid = View().GetGrid(C3dDisplaySystem::PT_UPPER_RIGHT);
    ASSERT_NE(pGrid, nullptr);
    const OrlBox2 cFramed = pGrid->GetCurrentView();

    {
        dvtest::HeldModifiers cShift(Qt::ShiftModifier, pszDisplay);
        ASSERT_TRUE(cShift.IsHeld());
        // Drag a box over the upper right quarter of the crown; the grid's box follows the pointer.
        Drag(Qt::LeftButton, QPoint(200, 150), QPoint(300, 75));
        const QImage cZoomed = Frame();
        const OrlBox2 cZoomedView = pGrid->GetCurrentView();
        EXPECT_LT(cZoomedView.m_vecMax.x - cZoomedView.m_vecMin.x,
                  0.5f * (cFramed.m_vecMax.x - cFramed.m_vecMin.x));
        EXPECT_GT(cZoomedView.m_vecMin.x, cFramed.m_vecMin.x);
        EXPECT_GT(cZoomedView.m_vecMin.y, cFramed.m_vecMin.y);
        EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/plane_xy_zoomed", 2, 40).Matches(cZoomed));
        EXPECT_EQ(pGrid->GetDragging(), OrlGrid::DRAG_NONE);

        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
        Frame();
        EXPECT_EQ(pGrid->GetCurrentView().m_vecMin, cZoomedView.m_vecMin);
        EXPECT_EQ(pGrid->GetCurrentView().m_vecMax, cZoomedView.m_vecMax);
    }

    // A double click away from the tree frames all of it again (its first click deselects the start
    // node, whose yellow disc therefore goes).
    QTest::mouseDClick(&Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, c_nHeight - 6));
    Frame();
    const OrlBox2 cAgain = pGrid->GetCurrentView();
    const float fSize = cFramed.m_vecMax.x - cFramed.m_vecMin.x;
    EXPECT_NEAR(cAgain.m_vecMin.x, cFramed.m_vecMin.x, 1e-3f * fSize);
    EXPECT_NEAR(cAgain.m_vecMin.y, cFramed.m_vecMin.y, 1e-3f * fSize);
    EXPECT_NEAR(cAgain.m_vecMax.x, cFramed.m_vecMax.x, 1e-3f * fSize);
    EXPECT_NEAR(cAgain.m_vecMax.y, cFramed.m_vecMax.y, 1e-3f * fSize);

    // A selection box round the whole tree selects the model.
    Model().Select(false);
    Drag(Qt::LeftButton, QPoint(2, 2), QPoint(c_nWidth - 3, c_nHeight - 3));
    Frame();
    EXPECT_TRUE(Model().IsSelected());
}
