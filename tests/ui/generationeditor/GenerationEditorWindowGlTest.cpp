// A new user's first look at the generation editor in the program's window: the sample opened as
// "scripts/run data/samples/sample_tree.dvm" does shows its generators in the Generation Editor dock, the
// tree generator standing on the ground with the trunk and branch generators above it in rows, each named
// at the top of its icon; the wheel zooms out, zoom-all frames the graph again; a dock wider than tall
// turns the graph to landscape; a second document shows its own graph. The grabs are compared with their
// references (tolerance 2).
#include "tests/ui/generationeditor/EditorWindowFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/kind/KindIcon.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
const QRgb c_uiClear = qRgb(141, 158, 176);

bool Near(QRgb uiA, QRgb uiB, int nTolerance)
{
    return std::abs(qRed(uiA) - qRed(uiB)) <= nTolerance &&
           std::abs(qGreen(uiA) - qGreen(uiB)) <= nTolerance &&
           std::abs(qBlue(uiA) - qBlue(uiB)) <= nTolerance;
}

class GenerationEditorInTheWindow : public dvtest::EditorWindowFixture
{
protected:
    // The pixel (from the top left) where the editor draws a view-space point.
    static QPoint PixelOf(const CGenerationEditor& cEditor, const CDisplaySystemWidget& cWidget,
                          const OrlVec2& vecView)
    {
        int nX = 0;
        int nY = 0;
        cEditor.GetGrid().GetWindowCoordinates(vecView, nX, nY);
        return QPoint(nX, cWidget.height() - 1 - nY);
    }

    static void Wheel(QWidget* pWidget, int nDelta)
    {
        const QPointF cCentre(pWidget->width() / 2.0, pWidget->height() / 2.0);
        QWheelEvent cEvent(cCentre, pWidget->mapToGlobal(cCentre.toPoint()), QPoint(), QPoint(0, nDelta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pWidget, &cEvent);
    }
};
} // namespace

TEST_F(GenerationEditorInTheWindow,
       TheSampleShowsItsGraphThatZoomsTurnsWithTheDockAndFollowsTheActiveDocument)
{
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    CTreeModel* pModel = pEditor->GetTreeModel();
    ASSERT_NE(nullptr, pModel);
    ASSERT_EQ(&cWindow.GetActiveTreeWindow(false)->GetModel(), pModel);
    CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
    EXPECT_TRUE(pEditor->IsFontLoaded());

    // Portrait in the tall dock: the tree generator on the ground, every other generator a row higher per
    // level, each icon drawn where the view maps it and named above it. The dock is made taller than the
    // window's default column is wide.
    QDockWidget* pDock = cWindow.findChild<QDockWidget*>(QStringLiteral("dockGenerationEditor"));
    ASSERT_NE(nullptr, pDock);
    cWindow.resizeDocks({pDock}, {cView.width() + 150}, Qt::Vertical);
    QApplication::processEvents();
    ASSERT_LT(cView.width(), cView.height());
    QImage cFrame = Grab(cView);
    EXPECT_FALSE(CGenerationEditor::m_bLandScapeMode);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/sample_in_the_dock").Matches(cFrame));
    CGenerator* pTree = pModel->GetTreeGenerator();
    ASSERT_NE(nullptr, pTree);
    EXPECT_FLOAT_EQ(0.0f, pTree->GetGenIconTarget().x);
    EXPECT_FLOAT_EQ(0.0f, pTree->GetGenIconTarget().y);
    ASSERT_GE(pModel->GetGenerators().size(), 3u);
    for (const CGenerator* pGenerator : pModel->GetGenerators())
    {
        const OrlVec2 vecAt = pGenerator->GetGenIconTarget();
        EXPECT_FLOAT_EQ(4.0f * static_cast<float>(pGenerator->GetLevel()), vecAt.y) << pGenerator->GetName();
        const QPoint cCentre = PixelOf(*pEditor, cView, CGenerationEditor::ToView(vecAt));
        ASSERT_TRUE(cFrame.rect().contains(cCentre)) << pGenerator->GetName();
        EXPECT_FALSE(Near(c_uiClear, cFrame.pixel(cCentre), 6)) << pGenerator->GetName();
        // Dark label pixels in the band just above the icon.
        const QPoint cLabelTop = PixelOf(*pEditor, cView, OrlVec2(vecAt.x + 1.5f, vecAt.y + 1.6f));
        const QPoint cLabelBottom = PixelOf(*pEditor, cView, OrlVec2(vecAt.x - 1.5f, vecAt.y + 1.0f));
        int nDark = 0;
        for (int nY = cLabelTop.y(); nY <= cLabelBottom.y(); ++nY)
            for (int nX = cLabelBottom.x(); nX <= cLabelTop.x(); ++nX)
                nDark += cFrame.rect().contains(nX, nY) && qRed(cFrame.pixel(nX, nY)) < 60 ? 1 : 0;
        EXPECT_GT(nDark, 3) << pGenerator->GetName();
    }

    // The wheel turned away from the user zooms out about the centre; zoom-all frames the graph again.
    const OrlBox2 cFramed = pEditor->GetGrid().GetCurrentView();
    Wheel(&cView, 120);
    const OrlBox2 cOut = pEditor->GetGrid().GetCurrentView();
    EXPECT_GT(cOut.m_vecMax.y - cOut.m_vecMin.y, cFramed.m_vecMax.y - cFramed.m_vecMin.y);
    EXPECT_NEAR((cOut.m_vecMax.y + cOut.m_vecMin.y) / 2.0f, (cFramed.m_vecMax.y + cFramed.m_vecMin.y) / 2.0f,
                1e-3f);
    pEditor->Zoom(OrlDisplaySystem::ZOOM_ALL);
    const OrlBox2 cAgain = pEditor->GetGrid().GetCurrentView();
    EXPECT_NEAR(cFramed.m_vecMin.x, cAgain.m_vecMin.x, 1e-3f);
    EXPECT_NEAR(cFramed.m_vecMax.y, cAgain.m_vecMax.y, 1e-3f);

    // A dock wider than tall turns the graph to landscape.
    // The ribbon's rows follow the dock's width and the dock's height its rows, so that a width asked of
    // the window's layout settles a few pixels differently from run to run: the dock is held at the width.
    const int nWide = cView.height() + 300;
    pDock->setFixedWidth(nWide);
    cWindow.resizeDocks({pDock}, {nWide}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_GT(cView.width(), cView.height());
    cFrame = Grab(cView);
    EXPECT_TRUE(CGenerationEditor::m_bLandScapeMode);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/sample_in_a_wide_dock").Matches(cFrame));
    EXPECT_FALSE(Near(c_uiClear, cFrame.pixel(PixelOf(*pEditor, cView, OrlVec2(0.0f, 0.0f))), 6));

    // A generator deleted elsewhere: the window has the editor lay out again, which forgets the generator
    // under the mouse.
    CGenerator* pLast = pModel->GetGenerators().back();
    ASSERT_NE(pTree, pLast);
    pEditor->SetHoverGenerator(pLast);
    const size_t uiBefore = pModel->GetGenerators().size();
    ASSERT_TRUE(pModel->DeleteObjects({pLast}, true));
    cWindow.OrganizeSandbox(false);
    EXPECT_EQ(uiBefore - 1, pModel->GetGenerators().size());
    EXPECT_EQ(nullptr, pEditor->GetHoverGenerator());
    cWindow.SlotUndo();
    cWindow.OnIdle();
    EXPECT_EQ(uiBefore, pModel->GetGenerators().size());

    // A second document: the dock shows that one's graph, its tree generator alone.
    CTreeWindow* pSecond = new CTreeWindow;
    pSecond->SetName("New Dravolith");
    pSecond->AddObject(&pSecond->GetModel());
    cWindow.createTreeWindowWidget(pSecond);
    QApplication::processEvents();
    cWindow.OnIdle();
    EXPECT_EQ(&pSecond->GetModel(), pEditor->GetTreeModel());
    cFrame = Grab(cView);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_document_in_a_wide_dock").Matches(cFrame));
    EXPECT_EQ(pSecond->GetModel().GetGenerators().size(), 1u);
    EXPECT_FALSE(Near(c_uiClear, cFrame.pixel(PixelOf(*pEditor, cView, OrlVec2(0.0f, 0.0f))), 6));
}

TEST_F(GenerationEditorInTheWindow, ANewUserSeesTheLinksHoversAGeneratorPicksItAndBandsTwo)
{
    CGenerationEditor::m_bAutoOrientation = false;
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    CTreeModel* pModel = pEditor->GetTreeModel();
    ASSERT_NE(nullptr, pModel);
    CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
    cView.activateWindow();
    QApplication::setActiveWindow(cView.window());

    // The links curve from each parent to its children in the link colour.
    QImage cFrame = Grab(cView);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/sample_links").Matches(cFrame));
    ASSERT_FALSE(pModel->GetLinks().empty());
    int nLinked = 0;
    for (CLink* pLink : pModel->GetLinks())
    {
        CGenerator* pSource = pLink->GetSourceGenerator();
        CGenerator* pTarget = pLink->GetTargetGenerator();
        if (pSource == nullptr || pTarget == nullptr)
            continue;
        const QPoint cAt = PixelOf(*pEditor, cView,
                                   CGenerationEditor::ToView(CGenerationEditor::CurvePoint(
                                       pSource->GetGenIconTarget(), pTarget->GetGenIconTarget(), 0.6f)));
        bool bFound = false;
        for (int nY = cAt.y() - 2; nY <= cAt.y() + 2 && !bFound; ++nY)
            for (int nX = cAt.x() - 2; nX <= cAt.x() + 2 && !bFound; ++nX)
                bFound =
                    cFrame.rect().contains(nX, nY) && Near(qRgb(230, 237, 230), cFrame.pixel(nX, nY), 30);
        EXPECT_TRUE(bFound) << pTarget->GetName();
        ++nLinked;
    }
    EXPECT_GT(nLinked, 0);

    // The first generator above the trunk's row: a branch generator.
    CGenerator* pBranch = nullptr;
    CGenerator* pSecond = nullptr;
    for (CGenerator* pGenerator : pModel->GetGenerators())
    {
        if (pGenerator->GetLevel() >= 2 && pBranch == nullptr)
            pBranch = pGenerator;
        else if (pGenerator->GetLevel() >= 1 && pGenerator != pBranch && pSecond == nullptr)
            pSecond = pGenerator;
    }
    ASSERT_NE(nullptr, pBranch);
    ASSERT_NE(nullptr, pSecond);
    const QPoint cBranch = PixelOf(*pEditor, cView, CGenerationEditor::ToView(pBranch->GetGenIconTarget()));
    QTest::mouseMove(&cView, cBranch + QPoint(3, 0));
    QTest::mouseMove(&cView, cBranch);
    QApplication::processEvents();
    EXPECT_EQ(pBranch, pEditor->GetHoverGenerator());
    const QImage cHovered = Grab(cView);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/sample_hover").Matches(cHovered));

    // A click picks it: its name turns yellow above the icon.
    QTest::mouseClick(&cView, Qt::LeftButton, Qt::NoModifier, cBranch);
    QApplication::processEvents();
    EXPECT_TRUE(pBranch->IsSelected());
    const QImage cPicked = Grab(cView);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/sample_picked").Matches(cPicked));
    const QPoint cLabel = PixelOf(*pEditor, cView,
                                  CGenerationEditor::ToView(OrlVec2(pBranch->GetGenIconTarget().x,
                                                                    pBranch->GetGenIconTarget().y + 1.2f)));
    int nYellow = 0;
    for (int nY = cLabel.y() - 8; nY <= cLabel.y() + 8; ++nY)
        for (int nX = cLabel.x() - 40; nX <= cLabel.x() + 40; ++nX)
            if (cPicked.rect().contains(nX, nY))
            {
                const QRgb uiPixel = cPicked.pixel(nX, nY);
                nYellow += qRed(uiPixel) > 200 && qGreen(uiPixel) > 200 && qBlue(uiPixel) < 90 ? 1 : 0;
            }
    EXPECT_GT(nYellow, 5);

    // A band around two generators, started clear of their icons, selects both and only them (the band
    // grows by 0.7 on every side).
    const OrlVec2 vecA = pBranch->GetGenIconTarget();
    const OrlVec2 vecB = pSecond->GetGenIconTarget();
    const QPoint cFrom = PixelOf(
        *pEditor, cView,
        CGenerationEditor::ToView(OrlVec2(std::min(vecA.x, vecB.x) - 0.9f, std::min(vecA.y, vecB.y) - 0.9f)));
    const QPoint cTo = PixelOf(
        *pEditor, cView,
        CGenerationEditor::ToView(OrlVec2(std::max(vecA.x, vecB.x) + 0.9f, std::max(vecA.y, vecB.y) + 0.9f)));
    QTest::mousePress(&cView, Qt::LeftButton, Qt::NoModifier, cFrom);
    // Moves with the button held (the test library's moves carry no buttons).
    for (const QPoint& cAt : {(cFrom + cTo) / 2, cTo})
    {
        QMouseEvent cMove(QEvent::MouseMove, cAt, cView.mapToGlobal(cAt), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&cView, &cMove);
    }
    EXPECT_EQ(OrlGrid::DRAG_SELECT, pEditor->GetGrid().GetDragging());
    QTest::mouseRelease(&cView, Qt::LeftButton, Qt::NoModifier, cTo);
    QApplication::processEvents();
    for (CGenerator* pGenerator : pModel->GetGenerators())
    {
        const OrlVec2 vecAt = pGenerator->GetGenIconTarget();
        const bool bInside =
            vecAt.x > std::min(vecA.x, vecB.x) - 1.6f && vecAt.x < std::max(vecA.x, vecB.x) + 1.6f &&
            vecAt.y > std::min(vecA.y, vecB.y) - 1.6f && vecAt.y < std::max(vecA.y, vecB.y) + 1.6f;
        EXPECT_EQ(bInside, pGenerator->IsSelected()) << pGenerator->GetName();
    }
    EXPECT_TRUE(pBranch->IsSelected());
    EXPECT_TRUE(pSecond->IsSelected());
}
