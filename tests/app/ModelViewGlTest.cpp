// A person opens the shipped sample tree in a view and looks at it: the tree is drawn on the background,
// a click on the branches selects their generator and a yellow band shows around them and not inside,
// the pointer over the trunk outlines it in white, and the wireframe style adds the dark lines. The
// view is a shown widget that looks through the program's camera; the test stands in for the tree window
// that will own the view: it picks under the pointer on a click and on a move, as the window's picking
// will, and every grab is compared with its committed reference. The sample whose branches carry leaf
// meshes is opened as the program opens it: its leaves draw on the branches, and hiding their generator
// takes their pixels away and leaves the branches as they were.

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "render/camera/C3dCamera.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlTestView.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";
const std::string c_strLeafMeshSample = std::string(DV_SAMPLES_DIR) + "/leaf_mesh_tree.dvm";
constexpr int c_nWidth = 200;
constexpr int c_nHeight = 240;

// The views as a tree window answers them.
class CTreeWindowView : public CModelViewNotices
{
public:
    SActiveView ActiveView() override
    {
        SActiveView sView;
        sView.m_bTreeWindow = true;
        return sView;
    }
};

// What the view's owner does with the pointer: a click selects what is under it, a move hovers it.
struct SPointerPick
{
    QPoint m_cAt;
    bool m_bClick = false;
    // The pointer hovers nodes rather than generators (as in node editing).
    bool m_bNode = false;
};

// What the owner finds under a point of the view, asked for in one paint.
struct SProbe
{
    QPoint m_cAt;
    CGenerator* m_pGenerator = nullptr;
};

class SampleTreeView : public testing::Test, public QObject
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        if (m_bApplicationProperties)
        {
            // The program's own properties, which make the curve columns of the material table's rows.
            dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        }
        m_pServices = std::make_unique<CModelServicesScope>(&m_cView);
        ASSERT_TRUE(m_cDocument.LoadFile(m_strSample));
        m_pView = std::make_unique<dvtest::GlTestView>(&m_cCamera, [this](const OrlCameraDescription& cRecord)
                                                       { Paint(cRecord); });
        m_pView->installEventFilter(this);
        // A tree window's view follows the pointer without a button held.
        m_pView->setMouseTracking(true);
        ASSERT_TRUE(m_pView->ShowAndWait(c_nWidth, c_nHeight)) << m_pView->Error();
        // The first paint computed the model; the camera frames what it drew.
        const OrlBox3 cBox = Model().m_sStats.m_cExtents;
        ASSERT_TRUE(cBox.IsValid());
        m_cCamera.Zoom(cBox, OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        m_fDiagonal = cBox.Dimensions().Length();
    }
    void TearDown() override
    {
        m_pView.reset();
        m_pServices.reset();
        CTreeModel::ESelectStyle eOutline = CTreeModel::SELECT_STYLE_OUTLINE;
        if (CTreeModel::GetSelectionStyle() != eOutline)
        {
            Model().SetSelectionStyle(eOutline);
        }
        dvtest::SysApp().Clear();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    CGenerator* Generator(const std::string& strName)
    {
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            if (pGenerator->GetName() == strName)
            {
                return pGenerator;
            }
        }
        return nullptr;
    }

    // The view's frame: the background, then the model's passes as a tree window draws them, after the
    // owner's pick when the pointer asked for one.
    void Paint(const OrlCameraDescription& cRecord)
    {
        OrlCameraDescription cCamera = cRecord;
        glGetIntegerv(GL_VIEWPORT, cCamera.m_aiViewport);
        if (m_bClipToTheTree)
        {
            // As the tree window clips: the far plane twelve diagonals of the tree out.
            cCamera.m_fFarPlane = 12.0f * m_fDiagonal;
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(cCamera.m_fFieldOfView, double(c_nWidth) / c_nHeight, cCamera.m_fNearPlane,
                           cCamera.m_fFarPlane);
            glMatrixMode(GL_MODELVIEW);
        }
        Model().PrepareToDraw(&cCamera);
        if (m_oPick)
        {
            PickUnderPointer(cCamera, *m_oPick);
            m_oPick.reset();
        }
        for (SProbe& sProbe : m_vProbes)
        {
            CNode* pNode = nullptr;
            float fDepth = 1.0f;
            Model().Pick(sProbe.m_pGenerator, pNode, fDepth, &cCamera, sProbe.m_cAt.x(),
                         c_nHeight - 1 - sProbe.m_cAt.y(), false);
        }
        glClearColor(0.3f, 0.3f, 0.35f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Model().Draw3D(10000000, false, &cCamera, false);
        Model().Draw3D(10000000, false, &cCamera, true);
    }
    void PickUnderPointer(OrlCameraDescription& cCamera, const SPointerPick& sPick)
    {
        CGenerator* pGenerator = nullptr;
        CNode* pNode = nullptr;
        float fDepth = 1.0f;
        const int nY = c_nHeight - 1 - sPick.m_cAt.y();
        Model().Pick(pGenerator, pNode, fDepth, &cCamera, sPick.m_cAt.x(), nY, sPick.m_bNode);
        if (sPick.m_bClick)
        {
            for (CGenerator* pOther : Model().GetGenerators())
            {
                pOther->Select(pOther == pGenerator);
            }
            std::vector<OrlPropertyContainer*> vSelected;
            if (pGenerator != nullptr)
            {
                vSelected.push_back(pGenerator);
            }
            Model().HandleChangeOfSelection(vSelected);
            m_pClicked = pGenerator;
        }
        else if (sPick.m_bNode)
        {
            Model().SetHoverObject(pNode);
        }
        else
        {
            Model().SetHoverObject(pGenerator);
        }
    }
    bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
    {
        // The keys held, as the main window records them for the services.
        if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
        {
            const auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (pKey->key() == Qt::Key_Space && !pKey->isAutoRepeat())
            {
                dvtest::SysApp().SetCharacterDown(' ', pEvent->type() == QEvent::KeyPress);
                m_pView->update();
            }
            return false;
        }
        if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseMove)
        {
            const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            m_oPick = SPointerPick{pMouse->pos(), pEvent->type() == QEvent::MouseButtonPress, m_bHoverNodes};
            m_pView->update();
            return true;
        }
        return pEvent->type() == QEvent::MouseButtonRelease;
    }

    // A point of the view where the generator is drawn, searched on a grid of the drawn pixels.
    QPoint PointOn(const QImage& cImage, const CGenerator* pGenerator)
    {
        m_vProbes.clear();
        const QColor cBackground = cImage.pixelColor(0, 0);
        for (int y = 2; y < c_nHeight - 2; y += 3)
        {
            for (int x = 2; x < c_nWidth - 2; x += 3)
            {
                if (cImage.pixelColor(x, y) != cBackground)
                {
                    m_vProbes.push_back(SProbe{QPoint(x, y), nullptr});
                }
            }
        }
        Settle();
        QPoint cFound(-1, -1);
        for (const SProbe& sProbe : m_vProbes)
        {
            // The first point well inside: its neighbours belong to the generator too.
            if (sProbe.m_pGenerator == pGenerator && cFound.x() < 0)
            {
                cFound = sProbe.m_cAt;
            }
        }
        m_vProbes.clear();
        return cFound;
    }
    // The pointer moved over the view without a button, as the window system reports it.
    void MovePointer(const QPoint& cTo)
    {
        QMouseEvent cMove(QEvent::MouseMove, cTo, m_pView->mapToGlobal(cTo), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_pView.get(), &cMove);
    }
    // Pixels of the image in a colour.
    static int Count(const QImage& cImage, const QColor& cColour)
    {
        int nCount = 0;
        for (int y = 0; y < cImage.height(); ++y)
        {
            for (int x = 0; x < cImage.width(); ++x)
            {
                nCount += cImage.pixelColor(x, y) == cColour ? 1 : 0;
            }
        }
        return nCount;
    }

    QImage Settle()
    {
        for (int i = 0; i < 5; ++i)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return m_pView->Grab();
    }

    std::string m_strSample = c_strSample;
    bool m_bApplicationProperties = false;
    // Whether the far plane follows the tree rather than the camera's default.
    bool m_bClipToTheTree = false;
    float m_fDiagonal = 0.0f;
    CTreeDocument m_cDocument;
    CTreeWindowView m_cView;
    std::unique_ptr<CModelServicesScope> m_pServices;
    C3dCamera m_cCamera;
    std::unique_ptr<dvtest::GlTestView> m_pView;
    std::optional<SPointerPick> m_oPick;
    CGenerator* m_pClicked = nullptr;
    bool m_bHoverNodes = false;
    std::vector<SProbe> m_vProbes;
};

TEST_F(SampleTreeView, TheTreeShowsOnTheBackgroundAndNothingWithoutDrawFlags)
{
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/sample_tree").Matches(Settle()));
    Model().SetDrawFlags(0);
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/no_draw_flags").Matches(Settle()));
}

TEST_F(SampleTreeView, ANewUserSelectsTheBranchesHoversTheTrunkAndSwitchesToTheWireframe)
{
    const QImage cTree = Settle();
    CGenerator* pBranches = Generator("Branches");
    CGenerator* pTrunk = Generator("Trunk");
    ASSERT_NE(pBranches, nullptr);
    ASSERT_NE(pTrunk, nullptr);
    const QPoint cOnBranches = PointOn(cTree, pBranches);
    const QPoint cOnTrunk = PointOn(cTree, pTrunk);
    ASSERT_GE(cOnBranches.x(), 0) << "no pixel of the branches";
    ASSERT_GE(cOnTrunk.x(), 0) << "no pixel of the trunk";

    // A click on the branches selects their generator: a yellow band around them, none inside.
    QTest::mouseClick(m_pView.get(), Qt::LeftButton, Qt::NoModifier, cOnBranches);
    const QImage cSelected = Settle();
    EXPECT_EQ(m_pClicked, pBranches);
    EXPECT_TRUE(pBranches->IsSelected());
    EXPECT_FALSE(pTrunk->IsSelected());
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/branches_selected").Matches(cSelected));
    EXPECT_GT(Count(cSelected, Qt::yellow), 50);
    EXPECT_EQ(cSelected.pixelColor(cOnBranches), cTree.pixelColor(cOnBranches));

    // The pointer over the trunk outlines it in white; the branches stay selected.
    MovePointer(cOnTrunk);
    const QImage cHovered = Settle();
    EXPECT_EQ(Model().GetHoverObject(), pTrunk);
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/trunk_hovered").Matches(cHovered));
    EXPECT_GT(Count(cHovered, Qt::white), Count(cSelected, Qt::white) + 20);
    EXPECT_EQ(cHovered.pixelColor(cOnTrunk), cTree.pixelColor(cOnTrunk));
    EXPECT_GT(Count(cHovered, Qt::yellow), 50);

    // The wireframe style draws the dark half-transparent lines of the selection before its band.
    Model().SetSelectionStyle(CTreeModel::SELECT_STYLE_WIREFRAME);
    m_pView->update();
    const QImage cWireframe = Settle();
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/branches_wireframe").Matches(cWireframe));
    EXPECT_GT(Count(cWireframe, Qt::yellow), 50);
}

TEST_F(SampleTreeView, TheSpaceBarHeldKeepsTheOutlineOfANodeThatStartsHandDrawing)
{
    const QImage cTree = Settle();
    const QPoint cOnTrunk = PointOn(cTree, Generator("Trunk"));
    ASSERT_GE(cOnTrunk.x(), 0);
    m_bHoverNodes = true;
    m_pView->activateWindow();
    m_pView->setFocus();
    MovePointer(cOnTrunk);
    const QImage cHovered = Settle();
    auto* pNode = dynamic_cast<CNode*>(Model().GetHoverObject());
    ASSERT_NE(pNode, nullptr);
    const int nOutline = Count(cHovered, Qt::white);
    EXPECT_GT(nOutline, 20);

    // The space bar held reaches the view as a key press. (A key pressed at the X server would reach
    // whichever window of the display that the tests share holds the focus.)
    QTest::keyPress(m_pView.get(), Qt::Key_Space);
    for (int i = 0; i < 100 && !dvtest::SysApp().IsCharacterDown(' '); ++i)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const bool bHeld = dvtest::SysApp().IsCharacterDown(' ');
    const QImage cHeld = Settle();
    QTest::keyRelease(m_pView.get(), Qt::Key_Space);
    ASSERT_TRUE(bHeld) << "the key press did not reach the view";
    // A branch node can start hand-drawn objects: its outline stays.
    ASSERT_TRUE(pNode->CanOriginateHandDrawnObjects());
    EXPECT_EQ(Count(cHeld, Qt::white), nOutline);
}

// The sample whose branches carry leaf meshes, loaded as the program loads it.
class LeafMeshTreeView : public SampleTreeView
{
protected:
    LeafMeshTreeView()
    {
        m_strSample = c_strLeafMeshSample;
        m_bApplicationProperties = true;
        m_bClipToTheTree = true;
    }
};

TEST_F(LeafMeshTreeView, TheLeavesDrawOnTheBranchesAndHidingThemLeavesTheBranches)
{
    // The leaves and the buds on their anchors.
    CGenerator* pLeaves = Generator("Leaves");
    CGenerator* pBuds = Generator("Buds");
    ASSERT_NE(pLeaves, nullptr);
    ASSERT_NE(pBuds, nullptr);
    const QImage cTree = Settle();
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/leaf_mesh_tree").Matches(cTree));
    const QColor cBackground = cTree.pixelColor(0, 0);

    pLeaves->Hide(true);
    pBuds->Hide(true);
    m_pView->update();
    const QImage cBare = Settle();
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/leaf_mesh_tree_no_leaves").Matches(cBare));
    // The leaves' pixels change; nothing shows where nothing was drawn before, and many branch pixels
    // that no leaf covered stay as they were.
    int nChanged = 0;
    int nKept = 0;
    int nAppeared = 0;
    for (int y = 0; y < c_nHeight; ++y)
    {
        for (int x = 0; x < c_nWidth; ++x)
        {
            const bool bChanged = cTree.pixelColor(x, y) != cBare.pixelColor(x, y);
            nChanged += bChanged ? 1 : 0;
            nAppeared += bChanged && cTree.pixelColor(x, y) == cBackground ? 1 : 0;
            nKept += !bChanged && cBare.pixelColor(x, y) != cBackground ? 1 : 0;
        }
    }
    EXPECT_GT(nChanged, 60);
    EXPECT_EQ(nAppeared, 0);
    EXPECT_GT(nKept, 400);

    // Shown again, the leaves come back as they were.
    pLeaves->Hide(false);
    pBuds->Hide(false);
    m_pView->update();
    EXPECT_TRUE(dvtest::GlReferenceImage("model_view/leaf_mesh_tree").Matches(Settle()));
}
} // namespace
