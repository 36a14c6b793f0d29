// A new user dents the sample's trunk with the vertex tool in the program's own window on the test
// display: Tab twice for free-hand editing, the panel's vertex tool, a click on the trunk makes it the
// edited node, a click on one of its vertices shows that vertex yellow with its soft-selection neighbours
// tinted and the white falloff circle, a drag of the gizmo's arrow moves the vertex and its neighbours by
// their weights and the release keeps the dent; the saved document holds the moves (read back by pugixml
// and Qt's Base64 as floats equal to the editor's), Ctrl+Z takes the dent away, and the saved document
// opened again shows it after its computation. The grabs are compared with their references (looked at).
#include "ui/editing/CEditHelper.h"
#include "ui/editing/CFreehandWidget.h"
#include "ui/editing/CManipulator.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewGrabPoints.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QByteArray>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class VertexEditingInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    void TearDown() override
    {
        if (m_pWindow != nullptr)
            CloseWithoutSaving(m_pWindow);
        dvtest::MainWindowTest::TearDown();
    }
    static CNodeManipulator& Nodes(CTreeWindow& cTree) { return cTree.DisplaySystem().m_cNodeManipulator; }

    // The sample open in the program's window, then Tab twice for free-hand editing, the panel's vertex
    // tool, and a click on the trunk (at m_cTrunk), which becomes the edited node with its editor bound
    // to its bark.
    void OpenTheSampleAndEditTheTrunk()
    {
        m_pPointer = std::make_unique<dvtest::XTestPointer>(DisplayName());
        ASSERT_TRUE(m_pPointer->IsOpen());
        ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(m_pWindow, m_pTree));
        MainWindow& cWindow = *m_pWindow;
        CTreeWindow& cTree = *m_pTree;
        ASSERT_TRUE(Settle(cTree));
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        cView.setFocus();
        QTest::keyClick(&cView, Qt::Key_Tab);
        cWindow.OnIdle();
        QTest::keyClick(&cView, Qt::Key_Tab);
        cWindow.OnIdle();
        ASSERT_EQ(CNodeManipulator::EDIT_FREEHAND, cTree.GetEditMode());
        auto* pPanel = cWindow.GetPropertyBar()->findChild<CFreehandWidget*>();
        ASSERT_NE(nullptr, pPanel);
        QTest::mouseClick(pPanel->Form().m_pVertexEdit, Qt::LeftButton);
        cWindow.OnIdle();
        ASSERT_EQ(CNodeManipulator::TOOL_VERTEX, Nodes(cTree).GetFreeHandMode());
        m_cTrunk = TrunkPoint(Grab(cTree));
        ASSERT_GE(m_cTrunk.x(), 0);
        Click(*m_pPointer, cView, m_cTrunk);
        cWindow.OnIdle();
        ASSERT_TRUE(Settle(cTree));
        CNode* pTrunk = cTree.GetModel().GetHelperNode();
        ASSERT_NE(nullptr, pTrunk);
        ASSERT_TRUE(pTrunk->CanBeVertexEdited());
        CVertexEditor* pEditor = Nodes(cTree).CurrentVertexEditor(false);
        ASSERT_NE(nullptr, pEditor);
        ASSERT_NE(nullptr, pEditor->GetSkin());
    }

    // The indices of the selected vertices.
    static std::vector<unsigned int> Selected(const CVertexEditor& cEditor)
    {
        std::vector<unsigned int> vSelected;
        for (unsigned int i = 0; i < cEditor.Vertices().size(); ++i)
        {
            if (cEditor.Vertices()[i].m_bSelected)
                vSelected.push_back(i);
        }
        return vSelected;
    }

    // The grab's pixel (rows from the top) of a world point; false outside the view's inner part.
    static bool GrabPoint(CTreeWindow& cTree, const OrlVec3& vecWorld, QPoint& cAt)
    {
        const OrlCameraDescription* pCamera = cTree.DisplaySystem().GetCurrentCameraDescription();
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        return pCamera != nullptr &&
               dvtest::SGrabProjection(*pCamera, cView.height()).Project(vecWorld, cAt) && cAt.x() > 80 &&
               cAt.x() < cView.width() - 80 && cAt.y() > 80 && cAt.y() < cView.height() - 80;
    }

    // The edited node's vertex nearest the grab point cNear among those facing the camera and shown well
    // inside the view; -1 for none.
    static int FacingVertex(CTreeWindow& cTree, const CVertexEditor& cEditor, const QPoint& cNear,
                            QPoint& cAt)
    {
        const CSkin* pSkin = cEditor.GetSkin();
        const OrlCameraDescription* pCamera = cTree.DisplaySystem().GetCurrentCameraDescription();
        if (pSkin == nullptr || pCamera == nullptr)
            return -1;
        int nBest = -1;
        int nBestDistance = 0;
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            const CSkinVertex& sVertex = pSkin->GetVertices()[i];
            QPoint cPoint;
            if (sVertex.m_vecNormal.Dot(pCamera->m_vecLook) > -0.8f ||
                !GrabPoint(cTree, sVertex.m_vecPosition, cPoint))
                continue;
            const int nDistance = (cPoint - cNear).manhattanLength();
            if (nBest < 0 || nDistance < nBestDistance)
            {
                nBest = static_cast<int>(i);
                nBestDistance = nDistance;
                cAt = cPoint;
            }
        }
        return nBest;
    }

    // The one editor of the model's nodes bound to a skin that holds vertex uiVertex and a move list: the
    // trunk's bark, whether edited or undone; null when there is none or more than one.
    static const CVertexEditor* EditedBark(CTreeWindow& cTree, unsigned int uiVertex)
    {
        const CVertexEditor* pFound = nullptr;
        int nFound = 0;
        for (CGenerator* pGenerator : cTree.GetModel().GetGenerators())
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                const CVertexEditor* pEditor = pNode->GetVertexEditor(0, 0, false);
                if (pEditor == nullptr || pEditor->GetSkin() == nullptr ||
                    pEditor->GetSkin()->GetNumVertices() <= uiVertex || pEditor->Moves().size() <= uiVertex)
                    continue;
                pFound = pEditor;
                ++nFound;
            }
        }
        return nFound == 1 ? pFound : nullptr;
    }

    // A part of the grab around a point.
    static QImage Around(const QImage& cFrame, const QPoint& cCentre)
    {
        return cFrame.copy(QRect(cCentre - QPoint(100, 100), QSize(200, 200)).intersected(cFrame.rect()));
    }

    // The widget point (y down) along the first handle of a gizmo mode.
    static bool HandlePoint(CTreeWindow& cTree, CManipulator::EModes eMode, float fAlong, QPoint& cPoint)
    {
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        for (const CManipulator::SHandle& sHandle : cTree.DisplaySystem().m_cManipulator.GetHandles())
        {
            if (sHandle.m_eMode != eMode)
                continue;
            const float fX = sHandle.m_vecStart.x + (sHandle.m_vecEnd.x - sHandle.m_vecStart.x) * fAlong;
            const float fY = sHandle.m_vecStart.y + (sHandle.m_vecEnd.y - sHandle.m_vecStart.y) * fAlong;
            cPoint = QPoint(static_cast<int>(fX + 0.5f), cView.height() - static_cast<int>(fY + 0.5f));
            return true;
        }
        return false;
    }

    // The moves of the one "Editor" element of a saved document, decoded from its Base64 text as
    // little-endian floats.
    static std::vector<float> SavedMoves(const std::string& strPath)
    {
        pugi::xml_document cXml;
        if (!cXml.load_string(dvtest::Inflate(strPath).c_str()))
            return {};
        const pugi::xpath_node_set vMoves = cXml.select_nodes("//Editor/VertexMoves");
        if (vMoves.size() != 1)
            return {};
        const QByteArray aBytes = QByteArray::fromBase64(QByteArray(vMoves[0].node().text().as_string()));
        std::vector<float> vFloats(static_cast<std::size_t>(aBytes.size()) / sizeof(float));
        std::memcpy(vFloats.data(), aBytes.constData(), vFloats.size() * sizeof(float));
        return vFloats;
    }

    std::unique_ptr<dvtest::XTestPointer> m_pPointer;
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    QPoint m_cTrunk;
};
} // namespace

TEST_F(VertexEditingInTheMainWindow, ANewUserDentsTheTrunkSavesUndoesAndFindsTheDentOnReopening)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheSampleAndEditTheTrunk());
    dvtest::XTestPointer& cPointer = *m_pPointer;
    MainWindow& cWindow = *m_pWindow;
    CTreeWindow* pTree = m_pTree;
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    CNodeManipulator& cNodes = Nodes(*pTree);
    const QPoint cTrunk = m_cTrunk;

    auto* pPanel = cWindow.GetPropertyBar()->findChild<CFreehandWidget*>();
    CVertexEditor* pEditor = cNodes.CurrentVertexEditor(false);
    // A wider soft selection, typed into the panel's falloff distance.
    ASSERT_TRUE(pPanel->Form().m_pwVertexFalloffDistance->isEnabled());
    QDoubleSpinBox* pFalloff = pPanel->Form().m_pwVertexFalloffDistance;
    pFalloff->setFocus();
    pFalloff->selectAll();
    QTest::keyClicks(pFalloff, QStringLiteral("4"));
    QTest::keyClick(pFalloff, Qt::Key_Return);
    cWindow.OnIdle();
    ASSERT_EQ(4.0f, cNodes.GetVertexFalloffDistance());

    // A click on a vertex facing the view: it is selected, yellow, its neighbours tinted, the circle white.
    QPoint cVertex;
    const int nVertex = FacingVertex(*pTree, *pEditor, cTrunk, cVertex);
    ASSERT_GE(nVertex, 0);
    Click(cPointer, cView, cVertex);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    pEditor = cNodes.CurrentVertexEditor(false);
    ASSERT_NE(nullptr, pEditor);
    ASSERT_EQ(1, cNodes.NumVerticesSelected());
    const auto& vRecords = pEditor->Vertices();
    unsigned int uiSelected = 0;
    while (uiSelected < vRecords.size() && !vRecords[uiSelected].m_bSelected)
        ++uiSelected;
    ASSERT_LT(uiSelected, vRecords.size());
    EXPECT_EQ(pEditor->GetTitle(), "Vertex " + std::to_string(uiSelected));
    int nTinted = 0;
    for (const CVertexEditor::SVertex& sRecord : vRecords)
        nTinted += !sRecord.m_bSelected && sRecord.m_fWeight > 0.0f ? 1 : 0;
    EXPECT_GT(nTinted, 0);
    // The panel's report names the vertex.
    cWindow.OnIdle();
    EXPECT_EQ(pPanel->Form().m_pwVertexSelectedGroup->title().toStdString(), pEditor->GetTitle());
    ASSERT_NE(nullptr, cNodes.GetEditHelper());
    EXPECT_EQ(pEditor, cNodes.GetEditHelper()->GetVertexEditor());
    const QImage cSelected = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_vertex_selected", 2, 40)
                    .Matches(Around(cSelected, cVertex)));
    // The selected vertex's large point is yellow (its neighbours' points, drawn after it, may cover
    // part of it).
    QPoint cPicked;
    ASSERT_TRUE(GrabPoint(*pTree, pEditor->GetSkin()->GetVertices()[uiSelected].m_vecPosition, cPicked));
    int nYellow = 0;
    for (int nDy = -5; nDy <= 5; ++nDy)
    {
        for (int nDx = -5; nDx <= 5; ++nDx)
        {
            const QRgb uiPixel = cSelected.pixel(cPicked + QPoint(nDx, nDy));
            nYellow += qRed(uiPixel) > 200 && qGreen(uiPixel) > 200 && qBlue(uiPixel) < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(nYellow, 4);

    // The gizmo sits on the vertex; a drag of its X arrow moves the vertex and its neighbours.
    const OrlVec3 vecBefore = pEditor->GetSkin()->GetVertices()[uiSelected].m_vecPosition;
    // The most weighted of the tinted neighbours, and where it was.
    unsigned int uiNeighbour = uiSelected;
    for (unsigned int i = 0; i < vRecords.size(); ++i)
    {
        if (!vRecords[i].m_bSelected && vRecords[i].m_fWeight < 1.0f &&
            (uiNeighbour == uiSelected || vRecords[i].m_fWeight > vRecords[uiNeighbour].m_fWeight))
            uiNeighbour = i;
    }
    ASSERT_NE(uiNeighbour, uiSelected);
    const float fNeighbourWeight = vRecords[uiNeighbour].m_fWeight;
    ASSERT_GT(fNeighbourWeight, 0.0f);
    const OrlVec3 vecNeighbourBefore = pEditor->GetSkin()->GetVertices()[uiNeighbour].m_vecPosition;
    const OrlVec3 vecHelperBefore = cNodes.GetEditHelper()->GetTranslation();
    QPoint cArrow;
    QPoint cArrowEnd;
    ASSERT_TRUE(HandlePoint(*pTree, CManipulator::MODE_TRANSLATE_X, 0.6f, cArrow));
    ASSERT_TRUE(HandlePoint(*pTree, CManipulator::MODE_TRANSLATE_X, 1.0f, cArrowEnd));
    const QPoint cTo = cArrow + (cArrowEnd - cArrow) / 2;
    ASSERT_TRUE(Activate(cWindow));
    const QPoint cGlobal = cView.mapToGlobal(cArrow);
    ASSERT_TRUE(cPointer.MoveToAndWait(cGlobal.x(), cGlobal.y()));
    const CManipulator& cGizmo = pTree->DisplaySystem().m_cManipulator;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]()
        {
            QMouseEvent cMove(QEvent::MouseMove, cArrow, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&cView, &cMove);
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            return cGizmo.GetHoverMode() == CManipulator::MODE_TRANSLATE_X;
        },
        5000));
    QTest::mousePress(&cView, Qt::LeftButton, Qt::NoModifier, cArrow);
    for (int i = 1; i <= 10; ++i)
    {
        QMouseEvent cMove(QEvent::MouseMove, cArrow + (cTo - cArrow) * i / 10, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&cView, &cMove);
        QApplication::processEvents();
    }
    // During the drag the computed skin shows the live move, weighted.
    ASSERT_TRUE(Settle(*pTree));
    const OrlVec3 vecMove = cNodes.GetEditHelper()->GetTranslation() - vecHelperBefore;
    ASSERT_GT(vecMove.Length(), 0.0f);
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), vecMove, 1e-5f);
    const std::vector<CSkinVertex> vDragged(pEditor->GetSkin()->GetVertices(),
                                            pEditor->GetSkin()->GetVertices() +
                                                pEditor->GetSkin()->GetNumVertices());
    EXPECT_VEC3_NEAR(vDragged[uiSelected].m_vecPosition, vecBefore + vecMove, 1e-3f);
    // A neighbour follows by its weight.
    EXPECT_VEC3_NEAR(vDragged[uiNeighbour].m_vecPosition, vecNeighbourBefore + vecMove * fNeighbourWeight,
                     1e-3f);
    QTest::mouseRelease(&cView, Qt::LeftButton, Qt::NoModifier, cTo);
    cWindow.OnIdle();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !pTree->IsUndoRecordOpen(); }, 5000));
    ASSERT_TRUE(Settle(*pTree));
    // Captured: no live move, the stored one gives the skin shown during the drag.
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pEditor->GetSkin()->GetVertices()[uiSelected].m_vecPosition,
                     vDragged[uiSelected].m_vecPosition, 1e-4f);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_vertex_dent", 2, 40)
                    .Matches(Around(Grab(*pTree), cVertex)));

    // Saved: the document's moves are the editor's, float for float.
    const dvtest::TempDir cFolder;
    const std::string strSaved = cFolder.File("dented.dvm");
    ASSERT_TRUE(pTree->SaveCopy(strSaved, false));
    const std::vector<float> vSaved = SavedMoves(strSaved);
    ASSERT_EQ(vSaved.size(), 3 * pEditor->Moves().size());
    for (std::size_t i = 0; i < pEditor->Moves().size(); ++i)
    {
        const OrlVec3& vecStored = pEditor->Moves()[i];
        ASSERT_EQ(vSaved[3 * i], vecStored.x) << i;
        ASSERT_EQ(vSaved[3 * i + 1], vecStored.y) << i;
        ASSERT_EQ(vSaved[3 * i + 2], vecStored.z) << i;
    }
    EXPECT_GT(pEditor->Moves()[uiSelected].Length(), 0.0f);

    // Ctrl+Z: the dent goes.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    const CVertexEditor* pUndone = EditedBark(*pTree, uiSelected);
    ASSERT_NE(nullptr, pUndone);
    EXPECT_VEC3_NEAR(pUndone->GetSkin()->GetVertices()[uiSelected].m_vecPosition, vecBefore, 1e-4f);
    EXPECT_VEC3_NEAR(pUndone->Moves()[uiSelected], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    // Opened again: the dent is there after the computation.
    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(strSaved), false, false));
    CTreeWindow* pReopened = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pReopened);
    ASSERT_NE(pTree, pReopened);
    ASSERT_TRUE(Settle(*pReopened));
    const CVertexEditor* pLoaded = EditedBark(*pReopened, uiSelected);
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_TRUE(pLoaded->IsEdited());
    EXPECT_VEC3_NEAR(pLoaded->GetSkin()->GetVertices()[uiSelected].m_vecPosition,
                     vDragged[uiSelected].m_vecPosition, 1e-3f);

    CloseWithoutSaving(m_pWindow);
}

// The vertex round of direct editing: a click on a trunk vertex, a Ctrl-click (Ctrl held on the X server)
// on a second adds it, Delete takes both out of the bark under one "delete vertex" record, and Ctrl+Z
// brings them back.
TEST_F(VertexEditingInTheMainWindow, ANewUserDeletesTwoVerticesAndUndoBringsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheSampleAndEditTheTrunk());
    CDisplaySystemWidget& cView = *m_pTree->GetViewWidget();
    CNodeManipulator& cNodes = Nodes(*m_pTree);
    CVertexEditor* pEditor = cNodes.CurrentVertexEditor(false);

    QPoint cFirst;
    ASSERT_GE(FacingVertex(*m_pTree, *pEditor, m_cTrunk, cFirst), 0);
    Click(*m_pPointer, cView, cFirst);
    m_pWindow->OnIdle();
    ASSERT_TRUE(Settle(*m_pTree));
    pEditor = cNodes.CurrentVertexEditor(false);
    ASSERT_EQ(1u, Selected(*pEditor).size());
    QPoint cSecond;
    ASSERT_GE(FacingVertex(*m_pTree, *pEditor, m_cTrunk + QPoint(0, 40), cSecond), 0);
    {
        dvtest::HeldModifiers cCtrl(Qt::ControlModifier, DisplayName());
        ASSERT_TRUE(cCtrl.IsHeld());
        Click(*m_pPointer, cView, cSecond);
        m_pWindow->OnIdle();
        ASSERT_TRUE(Settle(*m_pTree));
    }
    const std::vector<unsigned int> vPicked = Selected(*pEditor);
    ASSERT_EQ(2u, vPicked.size());
    EXPECT_EQ(pEditor->GetTitle(), "Multiple");

    ASSERT_TRUE(Activate(*m_pWindow));
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Delete);
    m_pWindow->OnIdle();
    ASSERT_TRUE(Settle(*m_pTree));
    pEditor = cNodes.CurrentVertexEditor(false);
    ASSERT_NE(nullptr, pEditor);
    for (unsigned int uiVertex : vPicked)
        EXPECT_TRUE(pEditor->IsDeleted(uiVertex)) << uiVertex;
    EXPECT_TRUE(Selected(*pEditor).empty());
    EXPECT_EQ(pEditor->GetTitle(), "No vertex selected");

    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_pTree->IsUndoRecordOpen(); }, 5000));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    m_pWindow->OnIdle();
    ASSERT_TRUE(Settle(*m_pTree));
    const CVertexEditor* pBack = EditedBark(*m_pTree, vPicked.back());
    ASSERT_NE(nullptr, pBack);
    for (unsigned int uiVertex : vPicked)
        EXPECT_FALSE(pBack->IsDeleted(uiVertex)) << uiVertex;

    CloseWithoutSaving(m_pWindow);
}
