// The sketch pad in the program's own window on the test display, by the mouse and the keyboard: File >
// New from sketch... opens it on a new untitled tab; drags on the canvas draw a trunk up from the ground
// line and strokes off it (graphite along each, the orange ring over a hovered stroke); OK adds the forces
// and the linked generators, which the tab computes and the generation editor lays out; Ctrl+Z takes them
// all away in one step; the saved document is read back by pugixml. The background picture is chosen
// through "Choose..." and placed by the thumb wheels; the placement is kept in the settings. The grabs are
// compared with their references (looked at).
#include "ui/editing/CSketch.h"
#include "ui/editing/CSketchPad.h"
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CThumbWheel.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/Orl3dCamera.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class SketchPadInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    // A move of the pointer over the widget with the buttons held.
    static void Move(QWidget& cWidget, const QPoint& cAt, Qt::MouseButtons eButtons)
    {
        QMouseEvent cMove(QEvent::MouseMove, cAt, cWidget.mapToGlobal(cAt), Qt::NoButton, eButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(&cWidget, &cMove);
    }
    // A drag of the left button through the sketch points, as a person draws a stroke: the pointer onto
    // the first point, the press, moves with the button held and the release at the last.
    static void DrawStroke(CSketch& cCanvas, const std::vector<OrlVec2>& vPoints)
    {
        std::vector<QPoint> vPixels;
        for (const OrlVec2& vecPoint : vPoints)
            vPixels.push_back(cCanvas.WidgetPixel(vecPoint));
        Move(cCanvas, vPixels.front(), Qt::NoButton);
        QTest::mousePress(&cCanvas, Qt::LeftButton, Qt::NoModifier, vPixels.front());
        for (std::size_t i = 1; i < vPixels.size(); ++i)
            Move(cCanvas, vPixels[i], Qt::LeftButton);
        QTest::mouseRelease(&cCanvas, Qt::LeftButton, Qt::NoModifier, vPixels.back());
    }
    static std::vector<OrlVec2> Straight(const OrlVec2& vecFrom, const OrlVec2& vecTo, int nCount)
    {
        std::vector<OrlVec2> vPoints;
        for (int i = 0; i < nCount; ++i)
            vPoints.push_back(vecFrom +
                              (vecTo - vecFrom) * (static_cast<float>(i) / static_cast<float>(nCount - 1)));
        return vPoints;
    }
    // The canvas's frame once it has drawn one (its context made and its size taken).
    static QImage Frame(CSketch& cCanvas)
    {
        EXPECT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.isValid() && cCanvas.width() > 100; }, 30000));
        return cCanvas.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // Waits for the pad to be up, its canvas drawn at its size.
    static bool PadShown(CSketchPad& cPad)
    {
        return QTest::qWaitForWindowExposed(&cPad) &&
               dvtest::WaitUntil([&]() { return cPad.GetSketch()->isValid(); }, 30000);
    }
    static void ClickOk(CSketchPad& cPad)
    {
        auto* pBox = cPad.findChild<QDialogButtonBox*>("m_pwButtonBox");
        ASSERT_NE(nullptr, pBox);
        QPushButton* pOk = pBox->button(QDialogButtonBox::Ok);
        QTest::mouseClick(pOk, Qt::LeftButton, Qt::NoModifier, pOk->rect().center());
    }
    static void ClickCancel(CSketchPad& cPad)
    {
        auto* pBox = cPad.findChild<QDialogButtonBox*>("m_pwButtonBox");
        ASSERT_NE(nullptr, pBox);
        QPushButton* pCancel = pBox->button(QDialogButtonBox::Cancel);
        QTest::mouseClick(pCancel, Qt::LeftButton, Qt::NoModifier, pCancel->rect().center());
    }
    // A horizontal drag of nPixels across a thumb wheel.
    static void Wheel(CThumbWheel& cWheel, int nPixels)
    {
        const QPoint cFrom = cWheel.rect().center() - QPoint(nPixels / 2, 0);
        QTest::mousePress(&cWheel, Qt::LeftButton, Qt::NoModifier, cFrom);
        Move(cWheel, cFrom + QPoint(nPixels, 0), Qt::LeftButton);
        QTest::mouseRelease(&cWheel, Qt::LeftButton, Qt::NoModifier, cFrom + QPoint(nPixels, 0));
    }
    static CGenerator* Named(CTreeModel& cModel, const std::string& strName)
    {
        for (CGenerator* pGenerator : cModel.GetGenerators())
            if (pGenerator->GetName() == strName)
                return pGenerator;
        return nullptr;
    }
    static CGenerator* ParentOf(CTreeModel& cModel, const CGenerator* pGenerator)
    {
        for (CLink* pLink : cModel.GetLinks())
            if (pLink->GetTargetGenerator() == pGenerator)
                return pLink->GetSourceGenerator();
        return nullptr;
    }
    // A shown main window with no document.
    static std::unique_ptr<MainWindow> EmptyWindow()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        return pWindow;
    }
};

TEST_F(SketchPadInTheMainWindow, ANewUserSketchesATreeOnANewTabAndUndoesIt)
{
    std::unique_ptr<MainWindow> pWindow = EmptyWindow();
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(cWindow.actionNew_from_sketch->isEnabled());
    ASSERT_EQ(0, cWindow.mdiArea->subWindowList().size());

    bool bDrawn = false;
    dvtest::ModalDialogDriver<CSketchPad> cSketching(
        [&](CSketchPad& cPad)
        {
            ASSERT_TRUE(PadShown(cPad));
            CSketch& cCanvas = *cPad.GetSketch();
            Frame(cCanvas);
            // The view shows the box (-10, -1)-(10, 100): the ground line along the bottom, the top at 100.
            const int nHeight = cCanvas.height();
            EXPECT_NEAR(0.0f, cCanvas.SketchPoint(QPoint(cCanvas.width() / 2, nHeight - 1)).y, 1.6f);
            EXPECT_NEAR(100.0f, cCanvas.SketchPoint(QPoint(cCanvas.width() / 2, 0)).y, 1.6f);
            EXPECT_NEAR(0.0f, cCanvas.SketchPoint(QPoint(cCanvas.width() / 2, nHeight - 1)).x, 0.2f);
            // The first run: no picture, placed at the origin, scale 1.
            EXPECT_FALSE(cCanvas.HasBackground());
            EXPECT_EQ(OrlVec2(), cCanvas.GetBackgroundOffset());
            EXPECT_EQ(1.0f, cCanvas.GetBackgroundScale());
            // A trunk up from the middle of the ground line, and three strokes off it.
            DrawStroke(cCanvas, Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 60.0f), 20));
            DrawStroke(cCanvas, Straight(OrlVec2(0.0f, 25.0f), OrlVec2(-15.0f, 40.0f), 10));
            DrawStroke(cCanvas, Straight(OrlVec2(0.0f, 35.0f), OrlVec2(14.0f, 50.0f), 10));
            DrawStroke(cCanvas, Straight(OrlVec2(0.0f, 45.0f), OrlVec2(-10.0f, 58.0f), 8));
            const CSketch::SLine& sGround = cCanvas.GetGroundLine();
            ASSERT_EQ(1u, sGround.m_vChildren.size());
            EXPECT_EQ(3u, sGround.m_vChildren[0]->m_vChildren.size());
            // The pointer resting on the trunk rings it in orange.
            Move(cCanvas, cCanvas.WidgetPixel(OrlVec2(0.3f, 15.0f)), Qt::NoButton);
            EXPECT_EQ(sGround.m_vChildren[0].get(), cCanvas.GetHoverLine());
            EXPECT_TRUE(dvtest::GlReferenceImage("sketch/trunk_and_branches", 2, 40).Matches(Frame(cCanvas)));
            bDrawn = true;
            ClickOk(cPad);
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionNew_from_sketch);
    ASSERT_TRUE(cSketching.Acted());
    ASSERT_TRUE(bDrawn);

    // A new untitled tab with the trunk and its branches.
    ASSERT_EQ(1, cWindow.mdiArea->subWindowList().size());
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    EXPECT_TRUE(pTree->GetCurrentFilename().empty());
    CTreeModel& cModel = pTree->GetModel();
    CGenerator* pTrunk = Named(cModel, "Trunk");
    CGenerator* pBranches = Named(cModel, "Branches");
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_NE(nullptr, pBranches);
    EXPECT_EQ(cModel.GetStartGenerator(), ParentOf(cModel, pTrunk));
    EXPECT_EQ(pTrunk, ParentOf(cModel, pBranches));
    EXPECT_EQ(3u, cModel.GetForceObjects().size());
    // Laid out in the generation editor: the trunk's icon above the tree's, the branches' above the
    // trunk's.
    EXPECT_LT(cModel.GetStartGenerator()->GetGenIconTarget().y, pTrunk->GetGenIconTarget().y);
    EXPECT_LT(pTrunk->GetGenIconTarget().y, pBranches->GetGenIconTarget().y);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_FALSE(pTrunk->GetNodes().empty());
    EXPECT_FALSE(pBranches->GetNodes().empty());
    ASSERT_EQ(1u, pTree->GetUndoBuffer().size());
    EXPECT_EQ("sketch", pTree->GetUndoBuffer().back()->m_strLabel);

    // Saved, the document holds "Trunk" linked under the tree and the three forces.
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("sketched.dvm");
    ASSERT_TRUE(pTree->SaveCopy(strPath, false));
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strPath).c_str()));
    const pugi::xml_node cRoot = cXml.document_element();
    std::set<std::string> setForces;
    for (const pugi::xml_node cForce : cRoot.child("Forces").children("Force"))
        setForces.insert(cForce.child_value("Name"));
    EXPECT_EQ((std::set<std::string>{"Down", "Return", "Up"}), setForces);
    std::string strTrunkId;
    std::string strTreeId;
    for (const pugi::xml_node cGenerator : cRoot.child("Generators").children("Generator"))
    {
        if (std::string(cGenerator.child_value("Name")) == "Trunk")
            strTrunkId = cGenerator.child_value("GUID");
        if (std::string(cGenerator.attribute("Type").value()) == "Tree")
            strTreeId = cGenerator.child_value("GUID");
    }
    ASSERT_FALSE(strTrunkId.empty());
    ASSERT_FALSE(strTreeId.empty());
    int nIntoTrunk = 0;
    for (const pugi::xml_node cLink : cRoot.child("Links").children("Link"))
        if (std::string(cLink.child_value("TargetGUID")) == strTrunkId)
        {
            ++nIntoTrunk;
            EXPECT_EQ(strTreeId, cLink.child_value("SourceGUID"));
        }
    EXPECT_EQ(1, nIntoTrunk);

    // Ctrl+Z: the forces, the generators and their links go in one step.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(pTree->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    EXPECT_EQ(nullptr, Named(cModel, "Trunk"));
    EXPECT_EQ(nullptr, Named(cModel, "Branches"));
    EXPECT_TRUE(cModel.GetForceObjects().empty());
    EXPECT_EQ(1u, cModel.GetGenerators().size());
    EXPECT_TRUE(cModel.GetLinks().empty());
    CloseWithoutSaving(pWindow);
}
// A 200 x 100 picture chosen through "Choose..." stands 40 x 20 units on the origin, centred on it; the
// wheels move it a unit and scale it by 0.01 a pixel (the scale held at 0.01), choosing resets the
// placement, a double click starts one stroke, and Cancel adds nothing but keeps the placement in the
// settings.
TEST_F(SketchPadInTheMainWindow, APictureChosenAndPlacedByTheWheelsIsKeptAndCancelAddsNothing)
{
    dvtest::UseQtFileDialogs();
    dvtest::TempDir cDir;
    QImage cPicture(200, 100, QImage::Format_RGB32);
    cPicture.fill(QColor(200, 40, 40));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            cPicture.setPixel(x, y, qRgb(40, 40, 200));
    const QString strPicture = QString::fromStdString(cDir.File("tracing.png"));
    ASSERT_TRUE(cPicture.save(strPicture));

    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const std::size_t uiGenerators = cModel.GetGenerators().size();
    const std::size_t uiForces = cModel.GetForceObjects().size();
    const std::size_t uiUndo = pTree->GetUndoBuffer().size();

    bool bPlaced = false;
    dvtest::ModalDialogDriver<CSketchPad> cPlacing(
        [&](CSketchPad& cPad)
        {
            ASSERT_TRUE(PadShown(cPad));
            CSketch& cCanvas = *cPad.GetSketch();
            auto* pX = cPad.findChild<CThumbWheel*>("m_pwXWheel");
            auto* pY = cPad.findChild<CThumbWheel*>("m_pwYWheel");
            auto* pScale = cPad.findChild<CThumbWheel*>("m_pwScaleWheel");
            auto* pChoose = cPad.findChild<QPushButton*>("m_pwChooseImage");
            ASSERT_TRUE(pX != nullptr && pY != nullptr && pScale != nullptr && pChoose != nullptr);
            Wheel(*pX, 20);
            EXPECT_EQ(OrlVec2(20.0f, 0.0f), cCanvas.GetBackgroundOffset());
            {
                dvtest::ModalDialogDriver<QFileDialog> cChoose(
                    [&](QFileDialog& cDialog) { dvtest::ChooseFiles(cDialog, {strPicture}); });
                QTest::mouseClick(pChoose, Qt::LeftButton, Qt::NoModifier, pChoose->rect().center());
                ASSERT_TRUE(cChoose.Acted());
            }
            ASSERT_TRUE(cCanvas.HasBackground());
            EXPECT_EQ(strPicture.toStdString(), cCanvas.GetBackgroundPath());
            EXPECT_EQ(OrlVec2(), cCanvas.GetBackgroundOffset());
            EXPECT_EQ(1.0f, cCanvas.GetBackgroundScale());
            EXPECT_EQ(40.0f, cCanvas.GetBackgroundWidth());
            EXPECT_EQ(20.0f, cCanvas.GetBackgroundHeight());
            Wheel(*pX, 10);
            Wheel(*pY, 30);
            Wheel(*pScale, 50);
            EXPECT_EQ(OrlVec2(10.0f, 30.0f), cCanvas.GetBackgroundOffset());
            EXPECT_FLOAT_EQ(1.5f, cCanvas.GetBackgroundScale());
            DrawStroke(cCanvas, Straight(OrlVec2(-4.0f, 0.0f), OrlVec2(-4.0f, 40.0f), 14));
            Move(cCanvas, cCanvas.WidgetPixel(OrlVec2(-4.0f, 80.0f)), Qt::NoButton);
            EXPECT_TRUE(dvtest::GlReferenceImage("sketch/background_placed", 2, 40).Matches(Frame(cCanvas)));
            // A double click starts one stroke, a dot: its second click only repaints.
            const std::size_t uiStrokes = cCanvas.GetGroundLine().m_vChildren.size();
            const QPoint cOnGround = cCanvas.WidgetPixel(OrlVec2(6.0f, 0.0f));
            Move(cCanvas, cOnGround, Qt::NoButton);
            QTest::mousePress(&cCanvas, Qt::LeftButton, Qt::NoModifier, cOnGround);
            QTest::mouseRelease(&cCanvas, Qt::LeftButton, Qt::NoModifier, cOnGround);
            QMouseEvent cSecond(QEvent::MouseButtonDblClick, cOnGround, cCanvas.mapToGlobal(cOnGround),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&cCanvas, &cSecond);
            QTest::mouseRelease(&cCanvas, Qt::LeftButton, Qt::NoModifier, cOnGround);
            ASSERT_EQ(uiStrokes + 1, cCanvas.GetGroundLine().m_vChildren.size());
            EXPECT_EQ(1u, cCanvas.GetGroundLine().m_vChildren.back()->m_vVertices.size());
            // Wheeled far down, the scale stops at 0.01: the picture neither vanishes nor turns over.
            Wheel(*pScale, -300);
            EXPECT_FLOAT_EQ(0.01f, cCanvas.GetBackgroundScale());
            bPlaced = true;
            ClickCancel(cPad);
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuTools, cWindow.actionSketch_pad);
    ASSERT_TRUE(cPlacing.Acted());
    ASSERT_TRUE(bPlaced);
    cWindow.OnIdle();
    EXPECT_EQ(uiGenerators, cModel.GetGenerators().size());
    EXPECT_EQ(uiForces, cModel.GetForceObjects().size());
    EXPECT_EQ(uiUndo, pTree->GetUndoBuffer().size());
    QSettings cSettings;
    EXPECT_EQ(strPicture, cSettings.value("SketchImage").toString());
    EXPECT_EQ(10.0f, cSettings.value("SketchX").toFloat());
    EXPECT_EQ(30.0f, cSettings.value("SketchY").toFloat());
    EXPECT_FLOAT_EQ(0.01f, cSettings.value("SketchScale").toFloat());
    CloseWithoutSaving(pWindow);
}

// What the pad reads from the settings when it opens: a stored picture is shown at the stored placement; one
// whose file is gone is told on the console and leaves the path empty (which closing stores); a placement
// that is not a number reads as 0, and a scale of 0 or below as 1.
TEST_F(SketchPadInTheMainWindow, StoredPlacementsAreReadAndBadOnesAreHeld)
{
    dvtest::TempDir cDir;
    const std::string strPicture = cDir.File("tracing.png");
    ASSERT_TRUE(QImage(64, 128, QImage::Format_RGB32).save(QString::fromStdString(strPicture)));
    const struct
    {
        std::string m_strImage;
        const char* m_szX;
        const char* m_szScale;
        OrlVec2 m_vecOffset;
        float m_fScale;
        bool m_bShown;
    } asCases[] = {{"/nowhere/gone.png", "3", "2", OrlVec2(3.0f, 4.0f), 2.0f, false},
                   {strPicture, "3", "2", OrlVec2(3.0f, 4.0f), 2.0f, true},
                   {"", "left", "big", OrlVec2(0.0f, 4.0f), 1.0f, false},
                   {"", "-6.5", "-2", OrlVec2(-6.5f, 4.0f), 1.0f, false},
                   {"", "0", "0", OrlVec2(0.0f, 4.0f), 1.0f, false}};
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    MainWindow& cWindow = *pWindow;
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_strImage + " " + sCase.m_szX + " " + sCase.m_szScale);
        {
            QSettings cSettings;
            cSettings.setValue("SketchImage", QString::fromStdString(sCase.m_strImage));
            cSettings.setValue("SketchX", QString(sCase.m_szX));
            cSettings.setValue("SketchY", QString("4"));
            cSettings.setValue("SketchScale", QString(sCase.m_szScale));
        }
        bool bRead = false;
        dvtest::ModalDialogDriver<CSketchPad> cReading(
            [&](CSketchPad& cPad)
            {
                ASSERT_TRUE(PadShown(cPad));
                CSketch& cCanvas = *cPad.GetSketch();
                Frame(cCanvas);
                EXPECT_EQ(sCase.m_bShown, cCanvas.HasBackground());
                EXPECT_EQ(sCase.m_bShown ? sCase.m_strImage : std::string(), cCanvas.GetBackgroundPath());
                if (sCase.m_bShown)
                {
                    EXPECT_EQ(40.0f, cCanvas.GetBackgroundWidth());
                    EXPECT_EQ(80.0f, cCanvas.GetBackgroundHeight());
                }
                EXPECT_EQ(sCase.m_vecOffset, cCanvas.GetBackgroundOffset());
                EXPECT_EQ(sCase.m_fScale, cCanvas.GetBackgroundScale());
                bRead = true;
                ClickCancel(cPad);
            });
        dvtest::ChooseFromMenu(cWindow, cWindow.menuTools, cWindow.actionSketch_pad);
        ASSERT_TRUE(cReading.Acted());
        EXPECT_TRUE(bRead);
        cWindow.OnIdle();
        EXPECT_EQ(!sCase.m_strImage.empty() && !sCase.m_bShown,
                  cWindow.textOutput->GetText().find("Failed to load '" + sCase.m_strImage + "'") !=
                      std::string::npos);
        QSettings cSettings;
        EXPECT_EQ(QString::fromStdString(sCase.m_bShown ? sCase.m_strImage : std::string()),
                  cSettings.value("SketchImage").toString());
        EXPECT_EQ(sCase.m_vecOffset.x, cSettings.value("SketchX").toFloat());
        EXPECT_EQ(sCase.m_fScale, cSettings.value("SketchScale").toFloat());
    }
    CloseWithoutSaving(pWindow);
}
// The middle button pans the canvas with the pointer and the wheel zooms it, each the other way round with
// the navigation's reverse flags; a picture that cannot be read is told on the console and changes
// neither the picture's path nor its placement.
TEST_F(SketchPadInTheMainWindow, TheViewPansAndZoomsWithTheReverseFlagsAndABrokenPictureChangesNothing)
{
    dvtest::UseQtFileDialogs();
    dvtest::TempDir cDir;
    const std::string strBroken = cDir.File("broken.png");
    cDir.WriteFile("broken.png", "not a picture at all");
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    MainWindow& cWindow = *pWindow;
    for (const bool bReverse : {false, true})
    {
        SCOPED_TRACE(bReverse ? "reversed" : "plain");
        Orl3dCamera::SetReverseStates(bReverse, bRotate, bReverse);
        bool bTried = false;
        dvtest::ModalDialogDriver<CSketchPad> cNavigating(
            [&](CSketchPad& cPad)
            {
                ASSERT_TRUE(PadShown(cPad));
                CSketch& cCanvas = *cPad.GetSketch();
                Frame(cCanvas);
                const QPoint cCentre = cCanvas.rect().center();
                const float fBefore = cCanvas.SketchPoint(cCentre).x;
                QTest::mousePress(&cCanvas, Qt::MiddleButton, Qt::NoModifier, cCentre);
                Move(cCanvas, cCentre + QPoint(40, 0), Qt::MiddleButton);
                QTest::mouseRelease(&cCanvas, Qt::MiddleButton, Qt::NoModifier, cCentre + QPoint(40, 0));
                const float fAfter = cCanvas.SketchPoint(cCentre).x;
                // Dragged right, the paper follows the pointer: the point under the centre lies further left.
                EXPECT_EQ(!bReverse, fAfter < fBefore) << fBefore << " " << fAfter;
                EXPECT_NE(fBefore, fAfter);

                const auto fnSpan = [&]()
                { return cCanvas.SketchPoint(cCentre + QPoint(100, 0)).x - cCanvas.SketchPoint(cCentre).x; };
                const float fSpan = fnSpan();
                QWheelEvent cWheel(QPointF(cCentre), QPointF(cCanvas.mapToGlobal(cCentre)), QPoint(0, 0),
                                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&cCanvas, &cWheel);
                // Turned forward, the wheel shows more of the paper; reversed, less.
                EXPECT_EQ(!bReverse, fnSpan() > fSpan) << fSpan << " " << fnSpan();
                EXPECT_NE(fSpan, fnSpan());

                auto* pX = cPad.findChild<CThumbWheel*>("m_pwXWheel");
                auto* pChoose = cPad.findChild<QPushButton*>("m_pwChooseImage");
                ASSERT_TRUE(pX != nullptr && pChoose != nullptr);
                Wheel(*pX, 5);
                {
                    dvtest::ModalDialogDriver<QFileDialog> cChoose(
                        [&](QFileDialog& cDialog)
                        { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strBroken)}); });
                    QTest::mouseClick(pChoose, Qt::LeftButton, Qt::NoModifier, pChoose->rect().center());
                    ASSERT_TRUE(cChoose.Acted());
                }
                EXPECT_FALSE(cCanvas.HasBackground());
                EXPECT_EQ("", cCanvas.GetBackgroundPath());
                EXPECT_EQ(OrlVec2(5.0f, 0.0f), cCanvas.GetBackgroundOffset());
                bTried = true;
                ClickCancel(cPad);
            });
        dvtest::ChooseFromMenu(cWindow, cWindow.menuTools, cWindow.actionSketch_pad);
        ASSERT_TRUE(cNavigating.Acted());
        EXPECT_TRUE(bTried);
        cWindow.OnIdle();
        EXPECT_NE(std::string::npos,
                  cWindow.textOutput->GetText().find("Failed to load '" + strBroken + "'"));
        QSettings().clear();
    }
    Orl3dCamera::SetReverseStates(bTranslate, bRotate, bZoom);
    CloseWithoutSaving(pWindow);
}
} // namespace
