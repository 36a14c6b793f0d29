// A new user's first look: the sample tree opened in a tree window's views. The tree's own drawing is the
// model's; here the views are checked to frame its whole box, to show the four views with their labels
// and splitter, and to bring the arrangement back from a saved file.
#include "tests/ui/treewindow/DisplaySystemFixture.h"
#include "tests/ui/treewindow/ModelViewsDocument.h"

#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/shell/GlewLoader.h"

#include "render/display/CQtGuiLayer.h"

#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "framework/OrlTextureText.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestViewFormat.h"

#include <QImage>
#include <QSurfaceFormat>
#include <QTest>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";

using CSampleWindow = dvtest::CModelViewsDocument;

// The GL widget is fixed to this size, so window positions in the tests follow from it: the middle
// rectangle checked in the perspective view runs from (100, 75) to (300, 225). Pixels are looked
// up directly in the grabbed image, which takes one framebuffer pixel per widget unit.
constexpr int c_nWidth = 400;
constexpr int c_nHeight = 300;

// Open() has to come before Frame(), because it fills m_pGroup, which Frame() dereferences without
// a check. The group stays alive in the fixture until TearDown(), so a test can take several
// frames of one window.
class SampleInTheViews : public testing::Test
{
protected:
    // GoogleTest runs this once, ahead of the first test of the suite, so both registrations are
    // done before an Open() loads the sample.
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }

    void SetUp() override
    {
        // The application object is shared between tests. It is cleared here and again in
        // TearDown(), so a test neither inherits state nor leaves some behind.
        dvtest::SysApp().Clear();
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
    }

    void TearDown() override
    {
        // The group is still null if a test ended before Open() built it; then there is no context
        // to make current and no font to destroy.
        if (m_pGroup != nullptr)
        {
            // The font's GL objects can be released only while a context that holds them is
            // current, so this has to happen before the reset below destroys the widget together
            // with its context.
            m_pGroup->GetGlWidget()->makeCurrent();
            OrlTextureText::DestroyFont();
            m_pGroup->GetGlWidget()->doneCurrent();
        }
        m_pGroup.reset();
        dvtest::SysApp().Clear();
    }

    // Opens the sample in a new window shown in a group widget; the model is the views' object.
    CSampleWindow* Open()
    {
        auto* pWindow = new CSampleWindow;
        // GoogleTest's ASSERT macros need a function returning void, so the checks in here are
        // EXPECTs: a failed load is reported and the rest of Open() still runs.
        EXPECT_TRUE(pWindow->LoadFile(c_strSample)) << c_strSample;
        pWindow->GetModel().Compute();
        pWindow->m_cView.AddObject(&pWindow->GetModel());
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(pWindow, nullptr, &m_cFormat, nullptr);
        m_pGroup->GetGlWidget()->setFixedSize(c_nWidth, c_nHeight);
        // A QOpenGLWidget gets its context when it is first shown. The font setup further down
        // needs that context current, so showing and waiting for exposure come first.
        m_pGroup->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        m_pGroup->GetGlWidget()->makeCurrent();
        std::string strReason;
        // The short circuit loads the font only if none is initialized yet; strReason then carries
        // the loader's explanation into the failure message.
        EXPECT_TRUE(OrlTextureText::IsInitialized() ||
                    OrlTextureText::InitializeFromFile(
                        std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pGroup->GetGlWidget()->doneCurrent();
        // Zooming comes last, when the model is computed and added and the widget has its final
        // size.
        pWindow->m_cView.ZoomAll(true);
        return pWindow;
    }

    // A force debug mark from the model's centre, half a unit along +X.
    static CTreeModel::SDebugMark CentreMark(CTreeModel& cModel)
    {
        // Fields not set here keep the defaults of SDebugMark; the tests override the colours,
        // sizes and labels they look at.
        CTreeModel::SDebugMark sMark;
        sMark.m_vecPosition = cModel.GetExtents().Center();
        sMark.m_vecVector = OrlVec3(0.5f, 0.0f, 0.0f);
        return sMark;
    }

    QImage Frame()
    {
        CDisplaySystemWidget& cWidget = *m_pGroup->GetGlWidget();
        // Each grab paints once, which lets the widget work off its warm-up paints. The limit of 8
        // ends the loop even if the count never reaches zero, so a call makes at most nine grabs
        // and returns the last.
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // Whether all eight corners of the box project inside the view the record describes.
    static bool SeesWholeBox(const OrlCameraDescription& cRecord, const OrlBox3& cBox)
    {
        for (int nCorner = 0; nCorner < 8; ++nCorner)
        {
            // The three low bits of the corner number choose minimum or maximum per axis: corner 5
            // is binary 101 and takes the maximum X, the minimum Y and the maximum Z.
            const double dX = (nCorner & 1) ? cBox.m_vecMax.x : cBox.m_vecMin.x;
            const double dY = (nCorner & 2) ? cBox.m_vecMax.y : cBox.m_vecMin.y;
            const double dZ = (nCorner & 4) ? cBox.m_vecMax.z : cBox.m_vecMin.z;
            double adWindow[3] = {0.0, 0.0, 0.0};
            if (gluProject(dX, dY, dZ, cRecord.m_adModelView, cRecord.m_adProjection, cRecord.m_aiViewport,
                           &adWindow[0], &adWindow[1], &adWindow[2]) != GL_TRUE)
                return false;
            const int* pView = cRecord.m_aiViewport;
            // Written as a negated "inside" test so that a NaN coordinate, for which every
            // comparison is false, counts as outside. The depth range 0 to 1 also requires the
            // corner to lie between the near and far planes.
            if (!(adWindow[0] >= pView[0] && adWindow[0] <= pView[0] + pView[2] && adWindow[1] >= pView[1] &&
                  adWindow[1] <= pView[1] + pView[3] && adWindow[2] >= 0.0 && adWindow[2] <= 1.0))
                return false;
        }
        return true;
    }

    // The number of pixels of a window rectangle (origin bottom left) that are not the background.
    static int Marked(const QImage& cImage, const OrlVec4& vecBackground, int nX0, int nY0, int nX1, int nY1)
    {
        // Colour components from 0 to 1 become bytes by rounding, so 0.5 gives 127.5 and then 128.
        const QRgb uiBackground = qRgb(static_cast<int>(std::lround(255.0f * vecBackground.x)),
                                       static_cast<int>(std::lround(255.0f * vecBackground.y)),
                                       static_cast<int>(std::lround(255.0f * vecBackground.z)));
        int nCount = 0;
        for (int nY = nY0; nY < nY1; ++nY)
        {
            for (int nX = nX0; nX < nX1; ++nX)
            {
                // QImage counts rows from the top and the rectangle counts from the bottom: in an
                // image 300 high, nY 0 reads row 299. The ends nX1 and nY1 are not included.
                const QRgb uiPixel = cImage.pixel(nX, cImage.height() - 1 - nY);
                // A difference of up to 6 in a channel still passes as background, which absorbs
                // small rounding differences; one channel beyond that is enough to count the
                // pixel.
                nCount += std::abs(qRed(uiPixel) - qRed(uiBackground)) > 6 ||
                                  std::abs(qGreen(uiPixel) - qGreen(uiBackground)) > 6 ||
                                  std::abs(qBlue(uiPixel) - qBlue(uiBackground)) > 6
                              ? 1
                              : 0;
            }
        }
        return nCount;
    }

    QSurfaceFormat m_cFormat;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
};
} // namespace

TEST_F(SampleInTheViews, TheSampleIsFramedInThePerspectiveViewThenInFourViewsAndItsArrangementComesBack)
{
    CSampleWindow* pWindow = Open();
    C3dDisplaySystem& cView = pWindow->m_cView;
    const OrlBox3 cTree = pWindow->GetModel().GetExtents();
    // The framing checks below project the corners of this box, so they mean something only if it
    // is valid.
    ASSERT_TRUE(cTree.IsValid());

    // One perspective view of the whole tree.
    QImage cFrame = Frame();
    EXPECT_EQ(CProjection::PERSPECTIVE, cView.GetCurrentProjectionType());
    EXPECT_TRUE(SeesWholeBox(*cView.GetCameraDescription(2), cTree));
    EXPECT_GT(Marked(cFrame, cView.m_cBackgroundColor, c_nWidth / 4, c_nHeight / 4, 3 * c_nWidth / 4,
                     3 * c_nHeight / 4),
              0);
    EXPECT_TRUE(pWindow->m_vErrors.empty());

    // Four views: XY, XZ, perspective and YZ, each with its label, around the splitter.
    cView.SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    cView.ZoomAll(true);
    cFrame = Frame();
    EXPECT_EQ("xy plane", cView.GetProjection(0)->GetName());
    EXPECT_EQ("xz plane", cView.GetProjection(1)->GetName());
    EXPECT_EQ(CProjection::PERSPECTIVE, cView.GetProjection(2)->GetType());
    EXPECT_EQ("yz plane", cView.GetProjection(3)->GetName());
    for (const C3dDisplaySystem::SViewRect& sRect : cView.GetLayoutViews())
    {
        // The label in the view's upper left corner, and the tree inside the view.
        EXPECT_GT(Marked(cFrame, cView.m_cBackgroundColor, sRect.m_nX + 2, sRect.m_nY + sRect.m_nHeight - 16,
                         sRect.m_nX + 40, sRect.m_nY + sRect.m_nHeight - 2),
                  10)
            << "label of slot " << sRect.m_nSlot;
        EXPECT_TRUE(SeesWholeBox(*cView.GetCameraDescription(sRect.m_nSlot), cTree))
            << "slot " << sRect.m_nSlot;
    }
    OrlIVec2 vecCentre;
    OrlIVec2 vecAfter;
    OrlIVec2 vecBefore;
    cView.ComputeSplitterDimensions(vecCentre, vecAfter, vecBefore);
    // Column 10 lies well left of the centre, so both samples fall on the horizontal bar: the row
    // at vecAfter must be nearly white and the row at vecBefore nearly black.
    const QRgb uiWhite = cFrame.pixel(10, c_nHeight - 1 - vecAfter.y);
    const QRgb uiBlack = cFrame.pixel(10, c_nHeight - 1 - vecBefore.y);
    EXPECT_GT(qGray(uiWhite), 240);
    EXPECT_LT(qGray(uiBlack), 15);

    // Saved and opened again, the views come back as they were.
    cView.m_nActiveViewport = 1;
    // Slot 0 showed the XY plane, and a new system starts with slot 2 active. Changing both makes
    // the comparison after loading fail if the file's values were not applied.
    cView.ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, CProjection::YZ_PLANE);
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("window.xml");
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Window", "");
        cView.Save(&cXml);
        ASSERT_TRUE(cXml.SaveDataToFile(strPath, false)) << cXml.GetLastError();
    }
    C3dDisplaySystem cReopened;
    dvtest::CRecordingOwner cOwner;
    // The owner is set before loading so that messages raised by Load() are recorded and can be
    // checked.
    cReopened.SetOwner(&cOwner);
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromFile(strPath)) << cXml.GetLastError();
    ASSERT_TRUE(cXml.MoveToRootNode());
    cReopened.Load(&cXml);
    EXPECT_TRUE(cOwner.m_vErrors.empty());
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        EXPECT_EQ(cView.GetProjection(nSlot)->GetType(), cReopened.GetProjection(nSlot)->GetType()) << nSlot;
    EXPECT_EQ(1, cReopened.m_nActiveViewport);
    EXPECT_FLOAT_EQ(cView.m_fFarClip, cReopened.m_fFarClip);
    pWindow->m_cView.RemoveObject(&pWindow->GetModel());
}

// A mark's line and point are drawn in its colour over a black outline: the colour shows, and the frame
// gains black pixels around it.
TEST_F(SampleInTheViews, ForceDebugMarksShowTheirColourOverABlackOutline)
{
    CSampleWindow* pWindow = Open();
    CTreeModel& cModel = pWindow->GetModel();
    CTreeModel::SDebugMark sMark = CentreMark(cModel);
    sMark.m_vecColor = OrlVec4(1.0f, 0.0f, 1.0f, 1.0f);
    sMark.m_fLineWidth = 3.0f;
    sMark.m_fPointSize = 6.0f;
    cModel.m_vDebugMarks = {sMark};
    // One counter serves both colours: strong red and blue with little green is the mark's
    // magenta, and all channels below 16 is the outline's black.
    const auto Count = [](const QImage& cImage, bool bColour)
    {
        int nCount = 0;
        for (int nY = 0; nY < cImage.height(); ++nY)
            for (int nX = 0; nX < cImage.width(); ++nX)
            {
                const QColor c = cImage.pixelColor(nX, nY);
                nCount += bColour ? (c.red() > 200 && c.green() < 60 && c.blue() > 200)
                                  : (c.red() < 16 && c.green() < 16 && c.blue() < 16);
            }
        return nCount;
    };

    // The mark is already in the model but its drawing is switched off, so this frame is the
    // baseline: no magenta at all, and however many dark pixels the scene has by itself.
    const QImage cWithout = Frame();
    cModel.m_bForceDebugEnabled = true;
    const QImage cWith = Frame();
    EXPECT_EQ(0, Count(cWithout, true));
    EXPECT_GT(Count(cWith, true), 20) << "the colour pass is drawn last";
    EXPECT_GT(Count(cWith, false), Count(cWithout, false) + 20) << "the outline shows around it";
    cModel.m_vDebugMarks.clear();
    pWindow->m_cView.RemoveObject(&cModel);
}

TEST_F(SampleInTheViews, ForceDebugMarksAreDrawnWithTheirLabelsBesideTheirEnds)
{
    CSampleWindow* pWindow = Open();
    CTreeModel& cModel = pWindow->GetModel();
    CTreeModel::SDebugMark sRight = CentreMark(cModel);
    sRight.m_strLabel = "push";
    sRight.m_vecSecondColor = OrlVec4(1.0f, 0.5f, 0.0f, 1.0f);
    // The copy keeps the second colour and the start point, so the two marks differ just in
    // direction and label.
    CTreeModel::SDebugMark sLeft = sRight;
    sLeft.m_vecVector = OrlVec3(-0.5f, 0.0f, 0.0f);
    sLeft.m_strLabel = "pull";
    CTreeModel::SDebugMark sQuiet = sRight;
    sQuiet.m_strLabel.clear();
    cModel.m_vDebugMarks = {sRight, sLeft, sQuiet};

    Frame();
    EXPECT_TRUE(pWindow->m_vTexts.empty());
    cModel.m_bForceDebugEnabled = true;
    Frame();
    // Three marks give two texts, because the one with an empty label adds none. This is an ASSERT
    // since the two entries are indexed next.
    ASSERT_EQ(2u, pWindow->m_vTexts.size());
    // The perspective view looks along -Y or so with X to the right: "push" ends right of its origin.
    const auto& sPush = pWindow->m_vTexts[0];
    const auto& sPull = pWindow->m_vTexts[1];
    EXPECT_EQ("push", sPush.m_strText);
    EXPECT_EQ("pull", sPull.m_strText);
    EXPECT_FLOAT_EQ(18.0f, sPush.m_fSize);
    // Green 0.5 comes from m_vecSecondColor, which shows that the label takes the mark's second
    // colour.
    EXPECT_FLOAT_EQ(0.5f, sPush.m_vecColor.y);
    EXPECT_NE(sPush.m_eAlign, sPull.m_eAlign);
    // The expected alignment is derived from where the texts landed: the one further right is
    // anchored at its left edge, so both run away from the marks' common origin.
    EXPECT_EQ(sPush.m_fX > sPull.m_fX ? TEXT_ALIGN_MIDDLE_LEFT : TEXT_ALIGN_MIDDLE_RIGHT, sPush.m_eAlign);
    cModel.m_vDebugMarks.clear();
    pWindow->m_cView.RemoveObject(&cModel);
}
