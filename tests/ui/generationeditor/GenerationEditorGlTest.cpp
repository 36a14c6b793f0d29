// The generation editor drawn under Xvfb and Mesa in a display-system group widget of a shown window:
// grabs compared with their references (tolerance 2), and the structure beside them: the clear colour,
// the underground tint, icons where the grid's view box maps their centres, yellow labels of selected
// generators, cut names, the selected look and the colour picker, and the invitation without a model.
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "ui/shell/GlewLoader.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"

#include "model/generator/CLink.h"

#include "scene/CFan.h"
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestViewFormat.h"

#include <QCursor>
#include <QDir>
#include <QImage>
#include <QSurfaceFormat>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 300;
constexpr int c_nHeight = 400;

// The clear colour with a model and the underground tint below y = 0.
const QRgb c_uiClear = qRgb(141, 158, 176);
const QRgb c_uiTint = qRgb(110, 125, 144);

bool Near(QRgb uiA, QRgb uiB, int nTolerance = 2)
{
    return std::abs(qRed(uiA) - qRed(uiB)) <= nTolerance &&
           std::abs(qGreen(uiA) - qGreen(uiB)) <= nTolerance &&
           std::abs(qBlue(uiA) - qBlue(uiB)) <= nTolerance;
}

bool IsYellow(QRgb uiPixel)
{
    return qRed(uiPixel) > 200 && qGreen(uiPixel) > 200 && qBlue(uiPixel) < 90;
}

// A kind that answers whether it is still tried out and whether it is no longer supported.
class CStatusNode : public dvtest::CTestNode
{
public:
    CStatusNode(bool bBeta, bool bUnsupported) : m_bBeta(bBeta), m_bUnsupported(bUnsupported) {}
    bool IsBeta() const override { return m_bBeta; }
    bool IsUnsupported() const override { return m_bUnsupported; }

private:
    bool m_bBeta;
    bool m_bUnsupported;
};

// The first catalogue message of the severity.
EMessage MessageOfSeverity(int nSeverity)
{
    for (int n = 0; n < c_nMessageCount; ++n)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(n));
        if (pData != nullptr && pData->m_nSeverity == nSeverity)
            return static_cast<EMessage>(n);
    }
    return MESSAGE_NONE;
}

class GenerationEditorDrawing : public dvtest::GenerationEditorFixture
{
protected:
    void SetUp() override
    {
        GenerationEditorFixture::SetUp();
        // A folder beside app_data stands for the program's folder.
        m_cApp.SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/samples");
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
        // The tests choose the orientation.
        CGenerationEditor::m_bAutoOrientation = false;
    }

    void TearDown() override
    {
        if (m_pGroup != nullptr)
        {
            m_pGroup->GetGlWidget()->makeCurrent();
            OrlTextureText::DestroyFont();
            OrlTexture::FlushCache(true);
            m_pGroup->GetGlWidget()->doneCurrent();
        }
        m_pGroup.reset();
        GenerationEditorFixture::TearDown();
    }

    // The editor in a shown group widget, showing the model (or none).
    CGenerationEditor* Show(CTreeModel* pModel, int nWidth = c_nWidth, int nHeight = c_nHeight)
    {
        m_pEditor = new CGenerationEditor;
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(m_pEditor, nullptr, &m_cFormat, nullptr);
        m_pEditor->SetViewWidget(m_pGroup->GetGlWidget());
        m_pGroup->GetGlWidget()->setFixedSize(nWidth, nHeight);
        m_pGroup->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        Frame();
        m_pEditor->SetTreeModel(pModel);
        return m_pEditor;
    }

    QImage Frame()
    {
        CDisplaySystemWidget& cWidget = *m_pGroup->GetGlWidget();
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // The pixel (from the top left) where a view-space point is drawn.
    QPoint PixelOf(const OrlVec2& vecView) const
    {
        int nX = 0;
        int nY = 0;
        m_pEditor->GetGrid().GetWindowCoordinates(vecView, nX, nY);
        return QPoint(nX, m_pGroup->GetGlWidget()->height() - 1 - nY);
    }

    QRgb PixelAt(const QImage& cImage, const OrlVec2& vecView) const
    {
        const QPoint cPoint = PixelOf(vecView);
        return cImage.pixel(cPoint);
    }

    // Counts the pixels of the box (view space) that the predicate accepts.
    template <class F>
    int Count(const QImage& cImage, const OrlVec2& vecMin, const OrlVec2& vecMax, F fnAccept) const
    {
        const QPoint cA = PixelOf(vecMin);
        const QPoint cB = PixelOf(vecMax);
        int nCount = 0;
        for (int nY = std::min(cA.y(), cB.y()); nY <= std::max(cA.y(), cB.y()); ++nY)
            for (int nX = std::min(cA.x(), cB.x()); nX <= std::max(cA.x(), cB.x()); ++nX)
                if (nX >= 0 && nY >= 0 && nX < cImage.width() && nY < cImage.height() &&
                    fnAccept(cImage.pixel(nX, nY)))
                    ++nCount;
        return nCount;
    }

    // The leftmost and rightmost columns (view x) of label pixels in the band above an icon.
    template <class F>
    std::pair<int, int> LabelSpan(const QImage& cImage, const OrlVec2& vecIcon, F fnAccept) const
    {
        const QPoint cTop = PixelOf(OrlVec2(vecIcon.x, vecIcon.y + 1.7f));
        const QPoint cBottom = PixelOf(OrlVec2(vecIcon.x, vecIcon.y + 1.0f));
        int nLeft = cImage.width();
        int nRight = -1;
        for (int nY = cTop.y(); nY <= cBottom.y(); ++nY)
            for (int nX = 0; nX < cImage.width(); ++nX)
                if (fnAccept(cImage.pixel(nX, nY)))
                {
                    nLeft = std::min(nLeft, nX);
                    nRight = std::max(nRight, nX);
                }
        return {nLeft, nRight};
    }

    QSurfaceFormat m_cFormat;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
    CGenerationEditor* m_pEditor = nullptr;
};
} // namespace

TEST_F(GenerationEditorDrawing, APortraitGraphStandsOnTheGroundWithItsIconsAtTheirCentres)
{
    Add("Trunk", Tree(), 1);
    Add("Branches", Gen("Trunk"), 2);
    Add("Twigs", Gen("Trunk"), 2);
    Add("Leaves", Gen("Branches"), 3);
    CGenerationEditor* pEditor = Show(&Model());
    ASSERT_TRUE(pEditor->IsFontLoaded());
    // The hand cursors are the data folder's pictures.
    ASSERT_NE(nullptr, pEditor->GetPointCursor());
    EXPECT_EQ(Qt::BitmapCursor, pEditor->GetPointCursor()->shape());
    EXPECT_EQ(QPoint(5, 0), pEditor->GetGrabCursor()->hotSpot());
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/portrait_graph").Matches(cFrame));

    // The clear colour at the top corner and the tint under the ground, left of the ground picture.
    EXPECT_TRUE(Near(c_uiClear, cFrame.pixel(2, 2)));
    const OrlBox2 cView = pEditor->GetGrid().GetCurrentView();
    ASSERT_LT(cView.m_vecMin.y, -2.5f);
    EXPECT_TRUE(Near(c_uiTint, PixelAt(cFrame, OrlVec2(cView.m_vecMin.x + 0.2f, -2.5f))));
    // Every icon is drawn where the view box maps its centre: its disc is not the clear colour.
    for (const char* pszName : {"Tree", "Trunk", "Branches", "Twigs", "Leaves"})
    {
        const QRgb uiCentre = PixelAt(cFrame, CGenerationEditor::ToView(At(Gen(pszName))));
        EXPECT_FALSE(Near(c_uiClear, uiCentre, 6)) << pszName;
        EXPECT_FALSE(Near(c_uiTint, uiCentre, 6)) << pszName;
    }
    // Between the icons of a row the clear colour shows.
    const OrlVec2 vecBetween((At(Gen("Branches")).x + At(Gen("Twigs")).x) / 2.0f, 8.0f);
    EXPECT_TRUE(Near(c_uiClear, PixelAt(cFrame, vecBetween), 6));
}

TEST_F(GenerationEditorDrawing, InLandscapeTheTintCoversTheLeftWhileTheGroundKeepsItsPlace)
{
    Add("Trunk", Tree(), 1);
    Add("Branches", Gen("Trunk"), 2);
    CGenerationEditor::m_bLandScapeMode = true;
    CGenerationEditor* pEditor = Show(&Model(), c_nHeight, c_nWidth);
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/landscape_graph").Matches(cFrame));

    const OrlBox2 cView = pEditor->GetGrid().GetCurrentView();
    ASSERT_LT(cView.m_vecMin.x, -0.5f);
    // Left of x = 0, above and below the ground picture: tinted.
    EXPECT_TRUE(Near(c_uiTint, PixelAt(cFrame, OrlVec2(-0.3f, cView.m_vecMax.y - 0.2f))));
    EXPECT_TRUE(Near(c_uiTint, PixelAt(cFrame, OrlVec2(cView.m_vecMin.x + 0.1f, cView.m_vecMin.y + 0.2f))));
    // Right of x = 0, away from the icons: the clear colour.
    EXPECT_TRUE(Near(c_uiClear, PixelAt(cFrame, OrlVec2(cView.m_vecMax.x - 0.2f, cView.m_vecMax.y - 0.2f))));
    // The icons lie along view x: the tree generator at the origin, the trunk at (4, 0).
    EXPECT_FALSE(Near(c_uiClear, PixelAt(cFrame, OrlVec2(4.0f, 0.0f)), 6));
    EXPECT_FALSE(Near(c_uiClear, PixelAt(cFrame, OrlVec2(8.0f, 0.0f)), 6));
}

TEST_F(GenerationEditorDrawing, WithoutAModelOnlyTheTwoInvitationLinesShow)
{
    for (const QSize cSize : {QSize(c_nWidth, c_nHeight), QSize(520, 240)})
    {
        CGenerationEditor* pEditor = Show(nullptr, cSize.width(), cSize.height());
        ASSERT_EQ(nullptr, pEditor->GetTreeModel());
        const QImage cFrame = Frame();
        const std::string strName = "generation_editor/invitation_" + std::to_string(cSize.width());
        EXPECT_TRUE(dvtest::GlReferenceImage(strName).Matches(cFrame)) << strName;
        // The window colour everywhere but in two bands of text around the middle.
        const QRgb uiWindow = m_pGroup->GetGlWidget()->palette().color(QPalette::Window).rgb();
        EXPECT_TRUE(Near(uiWindow, cFrame.pixel(2, 2)));
        int nRowsWithText = 0;
        int nBands = 0;
        bool bInBand = false;
        for (int nY = 0; nY < cFrame.height(); ++nY)
        {
            bool bText = false;
            for (int nX = 0; nX < cFrame.width() && !bText; ++nX)
                bText = !Near(uiWindow, cFrame.pixel(nX, nY), 8);
            nRowsWithText += bText ? 1 : 0;
            nBands += bText && !bInBand ? 1 : 0;
            bInBand = bText;
        }
        EXPECT_EQ(2, nBands) << cSize.width();
        EXPECT_GT(nRowsWithText, 10);
        // The next window's context shares nothing with this one.
        m_pGroup->GetGlWidget()->makeCurrent();
        OrlTextureText::DestroyFont();
        OrlTexture::FlushCache(true);
        m_pGroup->GetGlWidget()->doneCurrent();
        m_pGroup.reset();
    }
}

TEST_F(GenerationEditorDrawing,
       ASelectedGeneratorShowsItsWholeNameInYellowAndItsOwnColoursWhileThePickerIsOpen)
{
    CGenerator* pLong = Add("A generator with a long name", Tree(), 1);
    CGenerationEditor* pEditor = Show(&Model());
    const OrlVec2 vecIcon = CGenerationEditor::ToView(At(pLong));
    const QImage cPlain = Frame();
    // Unselected: dark label pixels, cut to about four units.
    const auto IsDark = [](QRgb uiPixel)
    { return qRed(uiPixel) < 60 && qGreen(uiPixel) < 60 && qBlue(uiPixel) < 60; };
    const std::pair<int, int> sCut = LabelSpan(cPlain, vecIcon, IsDark);
    ASSERT_LE(sCut.first, sCut.second);
    const float fUnitPixels = 1.0f / pEditor->GetGrid().GetSinglePixelScale();
    EXPECT_LE(sCut.second - sCut.first, static_cast<int>(4.2f * fUnitPixels));

    pLong->Select(true);
    const QImage cSelected = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/selected_long_name").Matches(cSelected));
    const std::pair<int, int> sWhole = LabelSpan(cSelected, vecIcon, IsYellow);
    ASSERT_LE(sWhole.first, sWhole.second);
    EXPECT_GT(sWhole.second - sWhole.first, sCut.second - sCut.first + static_cast<int>(fUnitPixels));
    // The selected look: a yellow image on a black disc.
    EXPECT_NE(cPlain.pixel(PixelOf(vecIcon)), cSelected.pixel(PixelOf(vecIcon)));

    // With the picker open the icon shows its own colours again.
    pEditor->GetMiniColorDialog()->show();
    const QImage cPicking = Frame();
    pEditor->GetMiniColorDialog()->hide();
    EXPECT_EQ(cPlain.pixel(PixelOf(vecIcon)), cPicking.pixel(PixelOf(vecIcon)));
    EXPECT_GT(Count(cPicking, OrlVec2(vecIcon.x - 6.0f, vecIcon.y + 1.0f),
                    OrlVec2(vecIcon.x + 6.0f, vecIcon.y + 1.7f), IsYellow),
              0);
}

TEST_F(GenerationEditorDrawing, AGeneratorThatFadedOutShowsNoIcon)
{
    CGenerator* pGone = Add("Gone", Tree(), 1);
    Add("Kept", Tree(), 1);
    pGone->m_eFadePolicy = 2;
    Show(&Model());
    const QImage cFrame = Frame();
    EXPECT_TRUE(Near(c_uiClear, PixelAt(cFrame, CGenerationEditor::ToView(At(pGone)))));
    EXPECT_FALSE(Near(c_uiClear, PixelAt(cFrame, CGenerationEditor::ToView(At(Gen("Kept")))), 6));
    // Nor any label: nothing dark above it.
    const OrlVec2 vecGone = At(pGone);
    EXPECT_EQ(0, Count(cFrame, OrlVec2(vecGone.x - 1.5f, vecGone.y + 1.0f),
                       OrlVec2(vecGone.x + 1.5f, vecGone.y + 1.6f),
                       [](QRgb uiPixel) { return qRed(uiPixel) < 90; }));
}

TEST_F(GenerationEditorDrawing, AMissingFontGivesItsMessageAndNoLabels)
{
    m_cApp.SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/no_such_folder/bin");
    Add("Trunk", Tree(), 1);
    CGenerationEditor* pEditor = Show(&Model());
    EXPECT_FALSE(pEditor->IsFontLoaded());
    EXPECT_EQ(1, m_cApp.Count("<error>Font load failure - failed to load file '"));
    // The images are missing too: the loader warns, and the icons are white quads.
    EXPECT_GE(m_cApp.Count("<warning> Texture ["), 25);
    const QImage cFrame = Frame();
    const OrlVec2 vecTrunk = At(Gen("Trunk"));
    EXPECT_EQ(0, Count(cFrame, OrlVec2(vecTrunk.x - 2.0f, vecTrunk.y + 1.05f),
                       OrlVec2(vecTrunk.x + 2.0f, vecTrunk.y + 1.6f),
                       [](QRgb uiPixel) { return qRed(uiPixel) < 90; }));
}

TEST_F(GenerationEditorDrawing, TheBadgesOfWindCollapseHidingHandDrawingAndMessagesShowOnTheirIcons)
{
    CGenerator* pWind = Add("Wind", Tree(), 1);
    m_cTree.AddNode(std::make_unique<dvtest::CWindNode>(3), pWind, m_cTree.Node("S"));
    CGenerator* pFolded = Add("Folded", Tree(), 1);
    Add("Inside", pFolded, 2);
    CGenerator* pHidden = Add("Hidden", Tree(), 1);
    pHidden->Hide(true);
    CGenerator* pDrawn = Add("Drawn", Tree(), 1);
    pDrawn->m_bHandDrawn = true;
    pDrawn->m_bHandDrawnTarget = true;
    pDrawn->m_bHandDrawnSource = false;
    CGenerator* pFaulty = Add("Faulty", Tree(), 1);
    // A second row: nodes of it selected, under the mouse, a warning, a note, a locked and a beta kind.
    CGenerator* pLit = Add("Lit", pWind, 2);
    pLit->m_bHasSelectedNodes = true;
    CGenerator* pHovered = Add("Hovered", pWind, 2);
    CGenerator* pWarned = Add("Warned", pDrawn, 2);
    CGenerator* pNoted = Add("Noted", pDrawn, 2);
    CNode* pLocked = m_cTree.KeepTemplate(std::make_unique<CStatusNode>(false, true));
    CNode* pBeta = m_cTree.KeepTemplate(std::make_unique<CStatusNode>(true, false));
    m_cTree.AddGenerator(pLocked, dvtest::SGeneratorOptions().Named("Locked").Below(pFaulty).Level(2));
    m_cTree.AddGenerator(pBeta, dvtest::SGeneratorOptions().Named("Beta").Below(pFaulty).Level(2));
    // The messages last: linking below a generator clears its messages.
    const std::pair<CGenerator*, int> asMessages[] = {
        {pFaulty, c_nSeverityError}, {pWarned, c_nSeverityWarning}, {pNoted, c_nSeverityNote}};
    for (const auto& sMessage : asMessages)
    {
        const EMessage eMessage = MessageOfSeverity(sMessage.second);
        ASSERT_NE(MESSAGE_NONE, eMessage);
        sMessage.first->GetReporter()->ReportNew(eMessage, sMessage.first);
        sMessage.first->GetReporter()->ConsolidateMessages();
    }
    OrlProperty* pEnabled = Model().GetFan()->GetProperty("Settings:Enabled");
    ASSERT_NE(nullptr, pEnabled);
    pEnabled->SetAsBool(true);
    Model().m_cWindStateMgr.SetMode(Dravolith::SDK);

    CGenerationEditor* pEditor = Show(&Model(), 560, 420);
    pEditor->SetHoverGenerator(pHovered);
    pFolded->ToggleCollapsed(1.0f);
    pEditor->LayoutGenerators();
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/badges").Matches(cFrame));

    // The wind digit stands white on a black disc that covers the dimmed image.
    const OrlVec2 vecWind = CGenerationEditor::ToView(At(pWind));
    const auto IsWhite = [](QRgb uiPixel)
    { return qRed(uiPixel) > 200 && qGreen(uiPixel) > 200 && qBlue(uiPixel) > 200; };
    const auto IsBlack = [](QRgb uiPixel)
    { return qRed(uiPixel) < 40 && qGreen(uiPixel) < 40 && qBlue(uiPixel) < 40; };
    const OrlVec2 vecLow(vecWind.x - 0.7f, vecWind.y - 0.7f);
    const OrlVec2 vecHigh(vecWind.x + 0.7f, vecWind.y + 0.7f);
    EXPECT_GT(Count(cFrame, vecLow, vecHigh, IsWhite), 5);
    EXPECT_GT(Count(cFrame, vecLow, vecHigh, IsBlack), 3 * Count(cFrame, vecLow, vecHigh, IsWhite));
    // In the engine mode the disc shows "W" instead of the digit.
    Model().m_cWindStateMgr.SetMode(Dravolith::ENGINE);
    const QImage cEngine = Frame();
    EXPECT_NE(Count(cFrame, vecLow, vecHigh, IsWhite), Count(cEngine, vecLow, vecHigh, IsWhite));
    EXPECT_GT(Count(cEngine, vecLow, vecHigh, IsWhite), 5);

    // The collapsed group under the folded icon, the error badge at the upper left of the faulty one.
    const OrlVec2 vecFolded = CGenerationEditor::ToView(At(pFolded));
    // Below the folded icon the band differs from the one below an icon of the same row without a group.
    int nDiffering = 0;
    for (float fDy = -1.5f; fDy <= -1.0f; fDy += 0.05f)
        for (float fDx = -0.9f; fDx <= 0.9f; fDx += 0.05f)
        {
            const QRgb uiFolded = PixelAt(cFrame, OrlVec2(vecFolded.x + fDx, vecFolded.y + fDy));
            const QRgb uiPlain = PixelAt(cFrame, OrlVec2(vecWind.x + fDx, vecWind.y + fDy));
            nDiffering += Near(uiFolded, uiPlain, 12) ? 0 : 1;
        }
    EXPECT_GT(nDiffering, 20);
    const OrlVec2 vecFaulty = CGenerationEditor::ToView(At(pFaulty));
    const OrlVec2 vecBadge = pEditor->ComputeMessageIconPosition(vecFaulty);
    EXPECT_NEAR(1.1f, std::sqrt(vecBadge.x * vecBadge.x + vecBadge.y * vecBadge.y), 1e-5f);
    const QRgb uiBadge = PixelAt(cFrame, OrlVec2(vecFaulty.x + vecBadge.x - 0.25f, vecFaulty.y + vecBadge.y));
    EXPECT_GT(qRed(uiBadge), 150);
    EXPECT_LT(qGreen(uiBadge), 90);
}

TEST_F(GenerationEditorDrawing, AnEmptyOrDamagedFontFileIsToldAndLeavesTheLabelsOut)
{
    // Each row: the font file's bytes and the console line that tells it.
    const struct
    {
        std::string m_strBytes;
        const char* m_pszMessage;
    } asCases[] = {{std::string(), "<error>Font load failure - file seek failed on '"},
                   {std::string("not a font at all"), "is no font file"}};
    for (const auto& sCase : asCases)
    {
        dvtest::TempDir cDir;
        QDir().mkpath(QString::fromStdString(cDir.Path() + "/bin"));
        QDir().mkpath(QString::fromStdString(cDir.Path() + "/templates"));
        QDir().mkpath(QString::fromStdString(cDir.Path() + "/app_data"));
        cDir.WriteFile("app_data/verdana_large.fnt", sCase.m_strBytes);
        m_cApp.Clear();
        m_cApp.SetExePath(cDir.Path() + "/bin");
        CGenerationEditor* pEditor = Show(&Model());
        EXPECT_FALSE(pEditor->IsFontLoaded()) << sCase.m_pszMessage;
        EXPECT_EQ(1, m_cApp.Count(sCase.m_pszMessage)) << sCase.m_pszMessage;
        // Without "templates/Combined" the templates come from "templates"; the cursors stand in for the
        // missing pictures.
        EXPECT_EQ(QString::fromStdString(cDir.Path() + "/bin/../templates"), pEditor->GetTemplateFolder());
        ASSERT_NE(nullptr, pEditor->GetPointCursor());
        ASSERT_NE(nullptr, pEditor->GetGrabCursor());
        Frame();
        m_pGroup->GetGlWidget()->makeCurrent();
        OrlTextureText::DestroyFont();
        OrlTexture::FlushCache(true);
        m_pGroup->GetGlWidget()->doneCurrent();
        m_pGroup.reset();
    }
}

// --- Links, force dots and overlays ------------------------------------------------------------------------

namespace
{
const QRgb c_uiLink = qRgb(230, 237, 230);

// Whether a pixel within two of the point passes the test.
template <class F>
bool NearPixel(const QImage& cImage, const QPoint& cPoint, F fnAccept)
{
    for (int nY = cPoint.y() - 2; nY <= cPoint.y() + 2; ++nY)
        for (int nX = cPoint.x() - 2; nX <= cPoint.x() + 2; ++nX)
            if (cImage.rect().contains(nX, nY) && fnAccept(cImage.pixel(nX, nY)))
                return true;
    return false;
}

CForceObject* AddForce(CTreeModel& cModel, unsigned int uiColour, const std::vector<CGenerator*>& vOn)
{
    CForceObject* pForce = cModel.AddForceObject(std::make_unique<CForceObject>());
    OrlProperty* pColour = pForce->GetProperty("Force:Color");
    if (pColour == nullptr)
        pColour = pForce->CreateProperty("Force:Color", ORL_COLOR, true);
    pColour->SetAsColor(uiColour);
    for (CGenerator* pGenerator : vOn)
        pForce->GetGeneratorList().Add(pGenerator);
    return pForce;
}

// A dot's centre (view space) at the angle around an icon.
OrlVec2 DotCentre(const OrlVec2& vecIcon, float fDegrees)
{
    const float fTheta = fDegrees * 3.14159265358979f / 180.0f;
    const float fCos = 0.75f * std::cos(fTheta);
    const float fSin = 0.75f * std::sin(fTheta);
    return CGenerationEditor::ToView(CGenerationEditor::m_bLandScapeMode
                                         ? OrlVec2(vecIcon.x - fCos, vecIcon.y + fSin)
                                         : OrlVec2(vecIcon.x + fCos, vecIcon.y + fSin));
}
} // namespace

TEST_F(GenerationEditorDrawing, LinksCurveFromParentToChildAndSkipAChildThatFadedOut)
{
    CGenerator* pTrunk = Add("Trunk", Tree(), 1);
    CGenerator* pBranches = Add("Branches", pTrunk, 2);
    CGenerator* pTwigs = Add("Twigs", pTrunk, 2);
    Show(&Model());
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/links").Matches(cFrame));
    const auto IsLink = [](QRgb uiPixel) { return Near(c_uiLink, uiPixel, 30); };
    for (CGenerator* pChild : {pBranches, pTwigs})
        for (float fT : {0.25f, 0.5f, 0.75f})
            EXPECT_TRUE(NearPixel(
                cFrame,
                PixelOf(CGenerationEditor::ToView(CGenerationEditor::CurvePoint(At(pTrunk), At(pChild), fT))),
                IsLink))
                << pChild->GetName() << " " << fT;

    // A selected link is yellow; the link into a generator that faded out is gone.
    m_cTree.LinkTo("Branches")->Select(true);
    pTwigs->m_eFadePolicy = 2;
    const QImage cChanged = Frame();
    const OrlVec2 vecBranch =
        CGenerationEditor::ToView(CGenerationEditor::CurvePoint(At(pTrunk), At(pBranches), 0.3f));
    EXPECT_TRUE(NearPixel(cChanged, PixelOf(vecBranch), IsYellow));
    for (float fT : {0.25f, 0.75f})
        EXPECT_FALSE(NearPixel(
            cChanged,
            PixelOf(CGenerationEditor::ToView(CGenerationEditor::CurvePoint(At(pTrunk), At(pTwigs), fT))),
            IsLink))
            << fT;
}

TEST_F(GenerationEditorDrawing, TheTreeGeneratorAloneShowsTheHintWithItsArrowInBothOrientations)
{
    for (const bool bLandscape : {false, true})
    {
        CGenerationEditor::m_bLandScapeMode = bLandscape;
        Show(&Model(), bLandscape ? c_nHeight : c_nWidth, bLandscape ? c_nWidth : c_nHeight);
        const QImage cFrame = Frame();
        const std::string strName =
            bLandscape ? "generation_editor/hint_landscape" : "generation_editor/hint_portrait";
        EXPECT_TRUE(dvtest::GlReferenceImage(strName).Matches(cFrame)) << strName;
        // The arrow's line, in its grey, between the text and the tree generator.
        const OrlVec2 vecLine = bLandscape ? OrlVec2(2.4f, 0.0f) : OrlVec2(0.0f, 3.1f);
        EXPECT_TRUE(NearPixel(cFrame, PixelOf(vecLine),
                              [](QRgb uiPixel) { return Near(qRgb(208, 212, 217), uiPixel, 30); }))
            << strName;
        // Light text above (portrait) or right of (landscape) the line.
        const OrlVec2 vecTextMin = bLandscape ? OrlVec2(3.0f, 0.0f) : OrlVec2(-3.0f, 3.45f);
        const OrlVec2 vecTextMax = bLandscape ? OrlVec2(8.0f, 1.2f) : OrlVec2(3.0f, 4.6f);
        EXPECT_GT(Count(cFrame, vecTextMin, vecTextMax, [](QRgb uiPixel) { return qRed(uiPixel) > 200; }), 20)
            << strName;
        m_pGroup->GetGlWidget()->makeCurrent();
        OrlTextureText::DestroyFont();
        OrlTexture::FlushCache(true);
        m_pGroup->GetGlWidget()->doneCurrent();
        m_pGroup.reset();
    }
}

TEST_F(GenerationEditorDrawing, TwoForcesOnOneGeneratorPutDotsTwentyNineDegreesApartAndASelectedOneOnTop)
{
    CGenerator* pTrunk = Add("Trunk", Tree(), 1);
    // Red and blue, red in the low byte.
    CForceObject* pRed = AddForce(Model(), 0xFF0000FFu, {pTrunk});
    CForceObject* pBlue = AddForce(Model(), 0xFFFF0000u, {pTrunk});
    AddForce(Model(), 0xFF00FF00u, {});
    CGenerationEditor* pEditor = Show(&Model());
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/force_dots").Matches(cFrame));
    ASSERT_EQ(2u, pEditor->GetHoverClicks().size());
    EXPECT_EQ(pRed, pEditor->GetHoverClicks()[0].m_pForceObject);
    EXPECT_EQ(pBlue, pEditor->GetHoverClicks()[1].m_pForceObject);
    const OrlVec2 vecAt200 = DotCentre(At(pTrunk), 200.0f);
    const OrlVec2 vecAt229 = DotCentre(At(pTrunk), 229.0f);
    const OrlBox2& cFirst = pEditor->GetHoverClicks()[0].m_cBox;
    EXPECT_NEAR(vecAt200.x, (cFirst.m_vecMin.x + cFirst.m_vecMax.x) / 2.0f, 1e-4f);
    EXPECT_NEAR(vecAt200.y, (cFirst.m_vecMin.y + cFirst.m_vecMax.y) / 2.0f, 1e-4f);
    const auto IsRed = [](QRgb uiPixel)
    { return qRed(uiPixel) > 150 && qGreen(uiPixel) < 100 && qBlue(uiPixel) < 100; };
    const auto IsBlue = [](QRgb uiPixel)
    { return qBlue(uiPixel) > 150 && qRed(uiPixel) < 100 && qGreen(uiPixel) < 100; };
    EXPECT_TRUE(NearPixel(cFrame, PixelOf(vecAt200), IsRed));
    EXPECT_TRUE(NearPixel(cFrame, PixelOf(vecAt229), IsBlue));

    // The selected force's dot again in yellow, on top, at its own angle.
    pBlue->Select(true);
    const QImage cSelected = Frame();
    ASSERT_EQ(3u, pEditor->GetHoverClicks().size());
    EXPECT_EQ(pBlue, pEditor->GetHoverClicks()[2].m_pForceObject);
    EXPECT_TRUE(NearPixel(cSelected, PixelOf(vecAt229), IsYellow));
    EXPECT_TRUE(NearPixel(cSelected, PixelOf(vecAt200), IsRed));
}

TEST_F(GenerationEditorDrawing, AClickOnAForceDotSelectsItsForceUntilTheForceIsDeleted)
{
    CGenerator* pTrunk = Add("Trunk", Tree(), 1);
    CForceObject* pForce = AddForce(Model(), 0xFF0000FFu, {pTrunk});
    CForceObject* pOther = AddForce(Model(), 0xFFFF0000u, {});
    CGenerationEditor* pEditor = Show(&Model());
    Frame();
    const QPoint cDot = PixelOf(DotCentre(At(pTrunk), 200.0f));
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(static_cast<float>(cDot.x()),
                             static_cast<float>(m_pGroup->GetGlWidget()->height() - 1 - cDot.y())));
    const auto Click = [&]()
    {
        bool bRedraw = false;
        pEditor->MouseMotion(cMouse, OrlVec2(1.0f, 0.0f), bRedraw);
        cMouse.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
        cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
        pEditor->MouseButtonPress(cMouse);
        cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
        pEditor->MouseButtonRelease(cMouse);
    };
    // The pointer over the dot hovers it; a repaint finds it again among the new dots.
    bool bRedraw = false;
    pEditor->MouseMotion(cMouse, OrlVec2(1.0f, 0.0f), bRedraw);
    ASSERT_NE(nullptr, pEditor->GetHoverClick());
    Frame();
    ASSERT_NE(nullptr, pEditor->GetHoverClick());
    EXPECT_EQ(pForce, pEditor->GetHoverClick()->m_pForceObject);
    Click();
    EXPECT_TRUE(pForce->IsSelected());
    EXPECT_FALSE(pOther->IsSelected());

    // Deleted and repainted: the same click finds no dot and selects no force (it falls to the icon under
    // the dot, as any click there does).
    ASSERT_TRUE(Model().DeleteObjects({pForce}, false));
    Frame();
    EXPECT_EQ(nullptr, pEditor->GetHoverClick());
    Click();
    EXPECT_EQ(nullptr, pEditor->GetHoverClick());
    EXPECT_FALSE(pOther->IsSelected());
    EXPECT_TRUE(pEditor->GetHoverClicks().empty());
}

TEST_F(GenerationEditorDrawing, ADraggedChildHasAFaintClippedLinkToItsGhostAndTheForceDotsGo)
{
    CGenerator* pTrunk = Add("Trunk", Tree(), 1);
    CGenerator* pBranches = Add("Branches", pTrunk, 2);
    AddForce(Model(), 0xFF0000FFu, {pTrunk});
    CGenerationEditor* pEditor = Show(&Model());
    Frame();
    ASSERT_EQ(1u, pEditor->GetHoverClicks().size());
    // The branches dragged 2 units to the right of their place.
    const OrlVec2 vecGhost(At(pBranches).x + 2.0f, At(pBranches).y);
    const QPoint cPress = PixelOf(CGenerationEditor::ToView(At(pBranches)));
    const QPoint cNow = PixelOf(CGenerationEditor::ToView(vecGhost));
    const int nHeight = m_pGroup->GetGlWidget()->height();
    OrlMouseState cPressState;
    cPressState.SetCoords(
        OrlVec2(static_cast<float>(cPress.x()), static_cast<float>(nHeight - 1 - cPress.y())));
    OrlMouseState cNowState;
    cNowState.SetCoords(OrlVec2(static_cast<float>(cNow.x()), static_cast<float>(nHeight - 1 - cNow.y())));
    pEditor->SetPressMouseState(cPressState);
    pEditor->SetMouseState(cNowState);
    pEditor->GetGrid().SetMouseCoordinates(cNowState.GetX(), cNowState.GetY());
    const OrlVec2 vecMouse = pEditor->MouseInEditor();
    CGenerationEditor::SDragEntry sEntry;
    sEntry.m_pGenerator = pBranches;
    sEntry.m_vecOffset = OrlVec2(vecGhost.x - vecMouse.x, vecGhost.y - vecMouse.y);
    pEditor->SetDragSet({sEntry});
    pBranches->m_bBeingDragged = true;
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/drag_set").Matches(cFrame));
    EXPECT_TRUE(pEditor->GetHoverClicks().empty());
    // White at a fifth over the clear colour along the middle of the clipped curve, and nothing at the
    // branches' old place.
    const auto IsFaint = [](QRgb uiPixel)
    { return qRed(uiPixel) >= 148 && qRed(uiPixel) <= 175 && Near(qRgb(164, 177, 192), uiPixel, 14); };
    EXPECT_TRUE(NearPixel(
        cFrame, PixelOf(CGenerationEditor::ToView(CGenerationEditor::CurvePoint(At(pTrunk), vecGhost, 0.5f))),
        IsFaint));
    EXPECT_FALSE(NearPixel(cFrame, PixelOf(CGenerationEditor::ToView(At(pTrunk))),
                           [](QRgb uiPixel)
                           { return qRed(uiPixel) > 150 && qGreen(uiPixel) < 100 && qBlue(uiPixel) < 100; }));
    pBranches->m_bBeingDragged = false;
    pEditor->SetDragSet({});
}

TEST_F(GenerationEditorDrawing, ASelectionBandIsOutlinedInYellow)
{
    Add("Trunk", Tree(), 1);
    CGenerationEditor* pEditor = Show(&Model());
    Frame();
    const int nHeight = m_pGroup->GetGlWidget()->height();
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(40.0f, static_cast<float>(nHeight - 40)));
    cMouse.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    pEditor->MouseButtonPress(cMouse);
    cMouse.SetCoords(OrlVec2(200.0f, static_cast<float>(nHeight - 300)));
    bool bRedraw = false;
    EXPECT_TRUE(pEditor->MouseMotion(cMouse, OrlVec2(160.0f, -260.0f), bRedraw));
    EXPECT_EQ(OrlGrid::DRAG_SELECT, pEditor->GetGrid().GetDragging());
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/selection_band").Matches(cFrame));
    // Yellow along all four sides (pixels from the top left).
    for (const QPoint& cPoint : {QPoint(120, 40), QPoint(120, 300), QPoint(40, 170), QPoint(200, 170)})
        EXPECT_TRUE(NearPixel(cFrame, cPoint, IsYellow)) << cPoint.x() << ", " << cPoint.y();
    EXPECT_FALSE(NearPixel(cFrame, QPoint(120, 170), IsYellow));
}
