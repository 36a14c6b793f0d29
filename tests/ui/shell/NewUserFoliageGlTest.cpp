// A new user's first looks in the program's own window: the frond sample opened as the program opens a
// document, its leaves and fronds lit on the side the camera sees (a leaf's sides are lit alike, whichever
// faces the light) and the bark in shade still showing its colour rather than black; File > New, whose
// view frames the new tree over the ground grid and whose first branch, added on the Tree node, stands up;
// and the samples opened whole, standing on the ground, their foliage seen.
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/treewindow/C3dDisplaySystem.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QImage>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The program's window with one document in it, computed and drawn.
class NewUserLook : public dvtest::MainWindowTest
{
protected:
    // The window, shown and active, with the shipped sample pszSample open (or, with null, a new empty
    // document): its tree window once the view has drawn it; null (the test failed) otherwise.
    static CTreeWindow* OpenDocument(std::unique_ptr<MainWindow>& pWindow, const char* pszSample)
    {
        pWindow = std::make_unique<MainWindow>(true, false);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        if (pszSample != nullptr)
            EXPECT_TRUE(pWindow->LoadFile(
                QString::fromStdString(pWindow->GetExePath() + "/../samples/" + pszSample + ".dvm"), false,
                false));
        else
            pWindow->NewEmptyDocument();
        CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
        if (pTree == nullptr || pTree->GetViewWidget() == nullptr || !Settle(*pTree))
        {
            ADD_FAILURE() << (pszSample != nullptr ? pszSample : "the new document")
                          << " did not open and draw";
            return nullptr;
        }
        return pTree;
    }

    // The luminance (0 to 255) of the tree's pixels in the rows from nTop to nBottom percent of the view's
    // height, sorted.
    static std::vector<int> TreeLuminances(const QImage& cImage, int nTop, int nBottom)
    {
        std::vector<int> vLuminances;
        for (int nY = cImage.height() * nTop / 100; nY < cImage.height() * nBottom / 100; ++nY)
        {
            for (int nX = 0; nX < cImage.width(); ++nX)
            {
                if (OnTree(cImage, nX, nY))
                    vLuminances.push_back(qGray(cImage.pixel(nX, nY)));
            }
        }
        std::sort(vLuminances.begin(), vLuminances.end());
        return vLuminances;
    }

    // Add > <kind> as the generation editor's menu does it: a generator of the node kind pszType below the
    // selected generator (or at the top level when none is), which the editor then selects; once the view
    // has drawn the computed model, the new generator (null, the test failed, otherwise).
    static CGenerator* AddGenerator(MainWindow& cWindow, CTreeWindow& cTree, const char* pszType)
    {
        CTreeModel& cModel = cTree.GetModel();
        int nTemplate = -1;
        for (unsigned int i = 0; i < cModel.GetNumNodeTemplates(); ++i)
        {
            if (cModel.GetNodeTemplate(i)->GetType() == pszType)
                nTemplate = static_cast<int>(i);
        }
        if (nTemplate < 0 || cWindow.GetGenerationEditor() == nullptr)
        {
            ADD_FAILURE() << "no generator kind " << pszType << " to add";
            return nullptr;
        }
        const std::size_t uiBefore = cModel.GetGenerators().size();
        cWindow.GetGenerationEditor()->AddGenerator(nTemplate);
        if (cModel.GetGenerators().size() != uiBefore + 1 || !Settle(cTree))
        {
            ADD_FAILURE() << "a generator of the kind " << pszType << " was not added and drawn";
            return nullptr;
        }
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (pGenerator->IsSelected() && pGenerator->GetTemplateNode() != nullptr &&
                pGenerator->GetTemplateNode()->GetType() == pszType)
                return pGenerator;
        }
        ADD_FAILURE() << "the new " << pszType << " generator is not the selected one";
        return nullptr;
    }

    // The share (0 to 1) of the view's pixels that the generator draws: the pixels that change when the
    // generation editor's visibility command hides it (it alone selected); the generator is shown again.
    static double DrawnShare(MainWindow& cWindow, CTreeWindow& cTree, CGenerator& cGenerator)
    {
        for (CGenerator* pGenerator : cTree.GetModel().GetGenerators())
            pGenerator->Select(pGenerator == &cGenerator);
        const QImage cShown = Grab(cTree);
        cWindow.GetGenerationEditor()->ToggleSelectedVisibility(false);
        EXPECT_TRUE(cGenerator.IsHidden());
        EXPECT_TRUE(Settle(cTree));
        const QImage cHidden = Grab(cTree);
        cWindow.GetGenerationEditor()->ToggleSelectedVisibility(false);
        EXPECT_TRUE(Settle(cTree));
        return static_cast<double>(dvtest::GlReferenceImage::DifferingPixels(cShown, cHidden, 30)) /
               (static_cast<double>(cShown.width()) * cShown.height());
    }

    // The luminance below which nPercent of the values lie.
    static int Percentile(const std::vector<int>& vSorted, int nPercent)
    {
        return vSorted.empty() ? -1 : vSorted[vSorted.size() * static_cast<std::size_t>(nPercent) / 100];
    }
};

class FoliageInTheMainWindow : public NewUserLook
{
};

class NewDocumentInTheMainWindow : public NewUserLook
{
};

class SampleFramingInTheMainWindow : public NewUserLook
{
};
} // namespace

TEST_F(FoliageInTheMainWindow, LeavesFrondsAndShadedBarkShowAboveBlack)
{
    struct SCase
    {
        const char* m_pszSample;
        // The rows looked at, in percent of the view's height, the share of the tree's pixels counted from
        // the darkest and the luminance (0 to 255) that the brightest of them must exceed.
        int m_nTop;
        int m_nBottom;
        int m_nPercent;
        int m_nAbove;
        const char* m_pszWhat;
    };
    const SCase asCases[] = {
        // The upper leaflets face the camera with their backs (a material of its own on the back skin)
        // while the light falls on their fronts from above: lit on one side only, they drew black (the
        // darkest quarter of the crown at 4; lit, about 140).
        {"frond_tree", 24, 40, 25, 100, "a quarter of the crown is nearly black"},
        // The shaded side of the first sample's bark takes the ambient light only: shown as a linear value,
        // a tenth of the bark lay below 8; brought to the screen as the background is, near 50.
        {"sample_tree", 20, 60, 10, 30, "the shaded tenth of the bark is nearly black"},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszSample);
        std::unique_ptr<MainWindow> pWindow;
        CTreeWindow* pTree = OpenDocument(pWindow, sCase.m_pszSample);
        ASSERT_NE(nullptr, pTree);
        const std::vector<int> vTree = TreeLuminances(Grab(*pTree), sCase.m_nTop, sCase.m_nBottom);
        ASSERT_GT(vTree.size(), 5000u);
        EXPECT_GT(Percentile(vTree, sCase.m_nPercent), sCase.m_nAbove) << sCase.m_pszWhat;
        EXPECT_TRUE(pWindow->close());
    }
}

TEST_F(NewDocumentInTheMainWindow, FileNewFramesItsTreeOverTheGroundGrid)
{
    // The tree window starts framing an empty scene (the camera some 550 units away) with the clip planes
    // it starts with: File > New left it there, beyond the far plane from everything, the ground grid
    // included.
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = OpenDocument(pWindow, nullptr);
    ASSERT_NE(nullptr, pTree);

    // The camera looks at the default tree's box from a distance the clip planes take in.
    const C3dDisplaySystem& cView = pTree->DisplaySystem();
    const OrlCameraDescription* pCamera = pTree->GetCurrentCameraDescription();
    ASSERT_NE(nullptr, pCamera);
    const float fDistance = (pCamera->m_vecPosition - cView.m_cExtents.Center()).Length();
    EXPECT_LT(fDistance, 250.0f);
    EXPECT_GT(cView.m_fFarClip, 2.0f * fDistance);

    // The grid shows: the frame changes where it is switched off.
    const QImage cWithGrid = Grab(*pTree);
    OrlProperty* pShowGrid = pTree->GetProperty("Viewport:Show grid");
    ASSERT_NE(nullptr, pShowGrid);
    pShowGrid->SetAsBool(false);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cWithoutGrid = Grab(*pTree);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cWithGrid, cWithoutGrid, 8), 2000);
    pShowGrid->SetAsBool(true);
    EXPECT_TRUE(pWindow->close());
}

TEST_F(NewDocumentInTheMainWindow, ABranchAddedOnTheTreeNodeStandsUpInTheView)
{
    // The root hands its children a frame along the ground: with the start angle a new branch has, the
    // first branch of a new document lay across the ground.
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = OpenDocument(pWindow, nullptr);
    ASSERT_NE(nullptr, pTree);
    const QImage cEmpty = Grab(*pTree);

    // Add > Branch with the Tree node selected.
    CTreeModel& cModel = pTree->GetModel();
    cModel.GetTreeGenerator()->Select(true);
    ASSERT_NE(nullptr, AddGenerator(*pWindow, *pTree, "Branch"));

    // It stands on the ground and grows up: taller than it reaches out, nothing below the ground.
    const OrlBox3 cBox = cModel.GetExtents();
    ASSERT_TRUE(cBox.IsValid());
    const OrlVec3 vecSize = cBox.Dimensions();
    EXPECT_GT(vecSize.z, std::max(vecSize.x, vecSize.y));
    EXPECT_GT(cBox.m_vecMin.z, -0.1f * vecSize.z);
    // And the view shows it where the camera stands.
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cEmpty, Grab(*pTree), 30), 5000);
    pTree->SetModified(false);
    EXPECT_TRUE(pWindow->close());
}

TEST_F(SampleFramingInTheMainWindow, TheSubdivisionSampleOpensWithItsWholeTreeInView)
{
    // The model's box came from its last compute walk, which left out the cage's trunk (its geometry made
    // again after its branches cut their holes): the view framed the crown only and cut off the trunk's
    // base and the top.
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = OpenDocument(pWindow, "subdiv_tree");
    ASSERT_NE(nullptr, pTree);
    // The framed box reaches down to the ground the trunk stands on.
    EXPECT_LT(pTree->DisplaySystem().m_cExtents.m_vecMin.z, 1.0f);
    // No tree pixel on the frame's top row or its bottom rows (above the status panel) across its middle
    // half.
    const QImage cFrame = Grab(*pTree);
    for (int nY : {1, cFrame.height() * 96 / 100})
    {
        for (int nX = cFrame.width() / 4; nX < 3 * cFrame.width() / 4; ++nX)
            ASSERT_FALSE(OnTree(cFrame, nX, nY))
                << "the tree runs off the view at (" << nX << ", " << nY << ")";
    }
    EXPECT_TRUE(pWindow->close());
}

TEST_F(SampleFramingInTheMainWindow, TheBatchedLeafSampleShowsItsLeaves)
{
    // At the size the sample gave them (0.6 on branches some twenty long) the leaves were specks: hidden,
    // they changed about a thousandth of the view's pixels (at the leaf-mesh sample's size, some 3 %).
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = OpenDocument(pWindow, "batched_leaf_tree");
    ASSERT_NE(nullptr, pTree);
    CGenerator* pLeaves = nullptr;
    for (CGenerator* pGenerator : pTree->GetModel().GetGenerators())
    {
        if (pGenerator->GetName() == "Leaves")
            pLeaves = pGenerator;
    }
    ASSERT_NE(nullptr, pLeaves);
    EXPECT_GT(DrawnShare(*pWindow, *pTree, *pLeaves), 0.02);
    EXPECT_TRUE(pWindow->close());
}

TEST_F(SampleFramingInTheMainWindow, TheCageSampleStandsOnTheGround)
{
    // The cage hands its trunk a frame that points up: the trunk's start angle, which a branch below the
    // tree's root needs, laid it along the ground, and half its branches reached below the ground.
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = OpenDocument(pWindow, "cage_tree");
    ASSERT_NE(nullptr, pTree);
    for (const OrlBox3& cBox : {pTree->GetModel().GetExtents(), pTree->DisplaySystem().m_cExtents})
    {
        ASSERT_TRUE(cBox.IsValid());
        EXPECT_GE(cBox.m_vecMin.z, -0.01f * cBox.Dimensions().z);
    }
    EXPECT_TRUE(pWindow->close());
}
