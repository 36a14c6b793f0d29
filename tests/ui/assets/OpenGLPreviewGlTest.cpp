#include "ui/assets/COpenGLPreview.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportUi.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QTest>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Colour channels of the Part's greys as the framebuffer stores them.
int Channel(float f)
{
    return static_cast<int>(std::lround(f * 255.0f));
}

QColor Grey(float f)
{
    return QColor(Channel(f), Channel(f), Channel(f));
}

// A level of an octahedron of radius r about c: six corners, eight faces, normals outward.
void Octahedron(SMeshInfo::SLod& sLod, float r, const OrlVec3& c = OrlVec3(0.0f, 0.0f, 0.0f))
{
    const OrlVec3 avecCorners[6] = {OrlVec3(1, 0, 0),  OrlVec3(-1, 0, 0), OrlVec3(0, 1, 0),
                                    OrlVec3(0, -1, 0), OrlVec3(0, 0, 1),  OrlVec3(0, 0, -1)};
    sLod.m_vVertices.clear();
    for (const OrlVec3& vecCorner : avecCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = c + vecCorner * r;
        sVertex.m_vecNormal = vecCorner;
        sVertex.m_vecUnwrappedTexCoords = OrlVec2(0.5f + 0.5f * vecCorner.x, 0.5f + 0.5f * vecCorner.y);
        sLod.m_vVertices.push_back(sVertex);
    }
    sLod.m_vTriangles = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
}

// Counts the wheel events that reach the object it filters.
class WheelCounter : public QObject
{
public:
    bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Wheel)
            ++m_nCount;
        return false;
    }
    int m_nCount = 0;
};

// An export's interface whose progress window stands open: an export is running.
class ExportRunning : public CExportUi
{
public:
    ExportRunning() : m_pReplaced(CExportManager::Get()->GetUi()) { CExportManager::Get()->SetUi(this); }
    ~ExportRunning() override { CExportManager::Get()->SetUi(m_pReplaced); }
    ExportRunning(const ExportRunning&) = delete;
    ExportRunning& operator=(const ExportRunning&) = delete;
    void ClearProgress() override {}
    void ShowProgress() override {}
    void CloseProgress() override {}
    bool IsProgressVisible() const override { return true; }
    QString GetProgressMessage() const override { return QString(); }
    void SetProgressMessage(const QString& /*strMessage*/) override {}
    void SetProgressFraction(float /*fFraction*/) override {}
    void RepaintProgress() override {}
    bool IsProgressCancelled() const override { return false; }
    void SetWaitCursor() override {}
    void RestoreCursor() override {}
    void ShowExportFailure(const QString& /*strFile*/) override {}
    void ShowSummary(const std::string& /*strSummary*/) override {}

private:
    CExportUi* m_pReplaced;
};

// A roughness image of side n, every value v.
CAssets::SRoughness FlatImage(int n, float v)
{
    CAssets::SRoughness sRoughness;
    sRoughness.m_nImageWidth = n;
    sRoughness.m_nImageHeight = n;
    sRoughness.m_pImage = std::make_shared<std::vector<float>>(static_cast<std::size_t>(n * n), v);
    return sRoughness;
}

// Right-clicks the preview and chooses the entry of its menu.
void ChooseFromMeshMenu(COpenGLPreview& cPreview, const QString& strEntry)
{
    dvtest::PopupMenuChooser cChooser(strEntry);
    QTest::mouseClick(&cPreview, Qt::RightButton, Qt::NoModifier,
                      QPoint(cPreview.width() / 2, cPreview.height() / 2));
    EXPECT_TRUE(cChooser.Chosen()) << strEntry.toStdString();
}

class PreviewWidget : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cFormat = dvtest::TestViewFormat();
        m_bHelp = COpenGLPreview::m_bShowAlignmentHelp;
    }
    void TearDown() override
    {
        COpenGLPreview::m_bShowAlignmentHelp = m_bHelp;
        dvtest::SysApp().Clear();
    }

    std::unique_ptr<COpenGLPreview> Shown(int nWidth, int nHeight)
    {
        auto pPreview = std::make_unique<COpenGLPreview>(nullptr, &m_cFormat);
        pPreview->resize(nWidth, nHeight);
        pPreview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pPreview.get()));
        return pPreview;
    }

    // The grab's pixel at GL position (x, y), counted from the bottom-left.
    static QColor At(const QImage& cImage, int x, int y)
    {
        return cImage.pixelColor(x, cImage.height() - 1 - y);
    }
    static testing::AssertionResult Near(const QImage& cImage, int x, int y, const QColor& cExpected)
    {
        return dvtest::PixelNear(cImage, x, cImage.height() - 1 - y, cExpected, 2);
    }

    // A mesh preview drawn flat: unlit and without its wire, so that the surface shows its colour.
    void MakeFlat(COpenGLPreview& cPreview)
    {
        ChooseFromMeshMenu(cPreview, "Lit");
        ChooseFromMeshMenu(cPreview, "Scribed");
        ASSERT_FALSE(cPreview.IsLit());
        ASSERT_FALSE(cPreview.IsScribed());
    }

    QSurfaceFormat m_cFormat;
    bool m_bHelp = true;
};

TEST_F(PreviewWidget, TheBackgroundIsACheckerboardOfSevenPixelCells)
{
    auto pPreview = Shown(100, 60);
    const QImage cImage = dvtest::GrabWindow(*pPreview);
    ASSERT_EQ(100, cImage.width());
    ASSERT_EQ(60, cImage.height());
    // The projection starts at -1, so cell (i, j) covers pixels 7i + 1 to 7i + 7.
    EXPECT_TRUE(Near(cImage, 4, 4, Grey(0.45f)));   // cell (0, 0)
    EXPECT_TRUE(Near(cImage, 11, 4, Grey(0.55f)));  // cell (1, 0)
    EXPECT_TRUE(Near(cImage, 4, 11, Grey(0.55f)));  // cell (0, 1)
    EXPECT_TRUE(Near(cImage, 95, 4, Grey(0.55f)));  // cell (13, 0), the last column
    EXPECT_TRUE(Near(cImage, 99, 11, Grey(0.45f))); // a fifteenth column is not drawn
    EXPECT_TRUE(Near(cImage, 11, 58, Grey(0.55f))); // cell (1, 8), the ninth row
}

TEST_F(PreviewWidget, ARoughnessRecordWithoutPixelsShowsTheCrossOnItsLighterBackground)
{
    CAssets::SRoughness sRoughness;
    sRoughness.m_strFilename = "/no/such/bark_height.png";
    auto pPreview = Shown(100, 60);
    pPreview->SetRoughness(&sRoughness);
    QImage cImage = dvtest::GrabWindow(*pPreview);
    EXPECT_TRUE(Near(cImage, 4, 4, Grey(0.92f)));
    EXPECT_TRUE(Near(cImage, 11, 4, Grey(0.82f)));
    // The cross in the centred 60 x 60 square: its middle bar at the centre, nothing at the square's
    // top centre (between the arms).
    EXPECT_TRUE(Near(cImage, 50, 30, QColor(204, 51, 51)));
    EXPECT_FALSE(Near(cImage, 50, 55, QColor(204, 51, 51)));
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/preview_missing_file_cross").Matches(cImage));

    // Without a file name there is nothing to report: the background only.
    sRoughness.m_strFilename.clear();
    pPreview->ForceDataReload();
    cImage = dvtest::GrabWindow(*pPreview);
    EXPECT_TRUE(Near(cImage, 50, 30, Grey(0.92f)) || Near(cImage, 50, 30, Grey(0.82f)));
}

TEST_F(PreviewWidget, WhileAnExportRunsOnlyTheBackgroundIsDrawn)
{
    CAssets::SRoughness sRoughness;
    sRoughness.m_strFilename = "/no/such/bark_height.png";
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    auto pPreview = Shown(100, 60);
    pPreview->SetRoughness(&sRoughness);
    {
        ExportRunning cExport;
        const QImage cImage = dvtest::GrabWindow(*pPreview);
        EXPECT_TRUE(Near(cImage, 4, 4, Grey(0.92f)));
        EXPECT_FALSE(Near(cImage, 50, 30, QColor(204, 51, 51)));
        pPreview->SetMesh(&sMesh);
        EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 30, Grey(0.55f)));
        EXPECT_FALSE(pPreview->HasMeshList());
    }
    // Once it is over, the mesh is compiled and drawn.
    EXPECT_FALSE(Near(dvtest::GrabWindow(*pPreview), 50, 30, Grey(0.55f)));
    EXPECT_TRUE(pPreview->HasMeshList());
}

TEST_F(PreviewWidget, ImagesOfNoSizeOrTooFewValuesShowOnlyTheBackground)
{
    struct SCase
    {
        int m_nWidth;
        int m_nHeight;
        std::size_t m_uiValues;
    };
    const SCase asCases[] = {{0, 10, 10}, {10, 0, 10}, {0, 0, 1}, {4096, 4096, 16}, {-3, 5, 15}};
    auto pPreview = Shown(60, 60);
    for (const SCase& s : asCases)
    {
        CAssets::SMask sMask;
        sMask.m_nType = 2;
        sMask.m_strFilename = "mask.png";
        sMask.m_pImage = std::make_shared<std::vector<float>>(s.m_uiValues, 1.0f);
        sMask.m_nImageWidth = s.m_nWidth;
        sMask.m_nImageHeight = s.m_nHeight;
        pPreview->SetMask(&sMask);
        const QImage cImage = dvtest::GrabWindow(*pPreview);
        const QColor cCentre = At(cImage, 30, 30);
        EXPECT_TRUE(Near(cImage, 30, 30, Grey(0.45f)) || Near(cImage, 30, 30, Grey(0.55f)))
            << s.m_nWidth << " x " << s.m_nHeight << ": " << cCentre.red();
        pPreview->SetMask(nullptr);
    }
}

TEST_F(PreviewWidget, ImageValuesAboveOneShowWhiteInsteadOfWrappingToGrey)
{
    CAssets::SRoughness sRoughness;
    sRoughness.m_nImageWidth = 200;
    sRoughness.m_nImageHeight = 100;
    sRoughness.m_pImage = std::make_shared<std::vector<float>>(200 * 100, 1.5f);
    auto pPreview = Shown(100, 100);
    pPreview->SetRoughness(&sRoughness);
    const QImage cImage = dvtest::GrabWindow(*pPreview);
    // The 2:1 image fills the width and the middle half of the height.
    EXPECT_TRUE(Near(cImage, 50, 50, QColor(255, 255, 255)));
    EXPECT_TRUE(Near(cImage, 5, 30, QColor(255, 255, 255)));
    EXPECT_FALSE(Near(cImage, 50, 85, QColor(255, 255, 255)));
}

TEST_F(PreviewWidget, HeightForWidthFollowsAVisibleImagesAspect)
{
    CAssets::SRoughness sTall;
    sTall.m_nImageWidth = 300;
    sTall.m_nImageHeight = 600;
    sTall.m_pImage = std::make_shared<std::vector<float>>(300 * 600, 0.5f);
    CAssets::SMaterial sMaterial;
    COpenGLPreview cHidden(nullptr, &m_cFormat);
    cHidden.SetRoughness(&sTall);
    EXPECT_EQ(100, cHidden.heightForWidth(100));
    auto pPreview = Shown(100, 100);
    pPreview->SetMaterial(&sMaterial);
    EXPECT_EQ(100, pPreview->heightForWidth(100));
    pPreview->SetRoughness(&sTall);
    EXPECT_EQ(200, pPreview->heightForWidth(100));
    // A mask counts only as an image mask that holds pixels; an empty image has no ratio.
    CAssets::SMask sMask;
    sMask.m_nType = 2;
    sMask.m_nImageWidth = 300;
    sMask.m_nImageHeight = 600;
    pPreview->SetMask(&sMask);
    EXPECT_EQ(100, pPreview->heightForWidth(100));
    sMask.m_pImage = sTall.m_pImage;
    EXPECT_EQ(200, pPreview->heightForWidth(100));
    sMask.m_nType = 1;
    EXPECT_EQ(100, pPreview->heightForWidth(100));
    CAssets::SRoughness sEmpty;
    pPreview->SetRoughness(&sEmpty);
    EXPECT_EQ(100, pPreview->heightForWidth(100));
}

TEST_F(PreviewWidget, DraggingTheMaterialTurnsItAndStopsTheElevationAtItsLimits)
{
    CAssets::SMaterial sMaterial;
    auto pPreview = Shown(100, 100);
    pPreview->SetMaterial(&sMaterial);
    EXPECT_FLOAT_EQ(COpenGLPreview::c_fDefaultAzimuth, pPreview->GetView()[0]);
    EXPECT_FLOAT_EQ(COpenGLPreview::c_fDefaultElevation, pPreview->GetView()[1]);
    // A person's drag with the left button: it goes on below the widget, far past the upper limit (the
    // elevation rises by 0.01 a pixel), then back up and far above it, past the lower limit.
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    pPreview->move(300, 450);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPreview->mapToGlobal(QPoint(0, 0)).y() >= 400; }));
    const QPoint cStart = pPreview->mapToGlobal(QPoint(50, 10));
    // The X server puts the moved window at its new place some time after the toolkit has it there: the
    // pointer reaches the preview once the window is there, on a loaded machine after a few tries.
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return cPointer.MoveToAndWait(cStart.x(), cStart.y(), 500); }, 15000));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    for (int y = 40; y <= 400; y += 40)
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x() + y / 20, cStart.y() + y));
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return pPreview->GetView()[1] == COpenGLPreview::c_fHighestElevation; }))
        << pPreview->GetView()[1];
    EXPECT_LT(pPreview->GetView()[0], COpenGLPreview::c_fDefaultAzimuth);
    for (int y = 360; y >= -400; y -= 40)
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x() + 20, cStart.y() + y));
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return pPreview->GetView()[1] == COpenGLPreview::c_fLowestElevation; }))
        << pPreview->GetView()[1];
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    // A double click gives the default angles back.
    QTest::mouseDClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
    EXPECT_TRUE(
        dvtest::WaitUntil([&]() { return pPreview->GetView()[1] == COpenGLPreview::c_fDefaultElevation; }));
}

TEST_F(PreviewWidget, AWheelNotchZoomsAnImageByTwelveHundredthsAndLeavesAMeshAlone)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    CAssets::SRoughness sRoughness = FlatImage(4, 0.5f);
    auto pPreview = Shown(100, 100);
    pPreview->SetRoughness(&sRoughness);
    const QPoint cCentre = pPreview->mapToGlobal(QPoint(50, 50));
    ASSERT_TRUE(cPointer.MoveToAndWait(cCentre.x(), cCentre.y()));
    // Button 5 turns the wheel toward the user (a notch of -120).
    cPointer.Press(5);
    cPointer.Release(5);
    const float fExpected = bZoom ? 1.0f : 1.12f;
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return std::fabs(pPreview->GetView()[0] - fExpected) < 1e-5f; }, 10000))
        << pPreview->GetView()[0];

    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    WheelCounter cWheels;
    pPreview->installEventFilter(&cWheels);
    // The mesh and the material do not zoom: once the notches reached the program, the view is as it was.
    CAssets::SMaterial sMaterial;
    for (const bool bMesh : {true, false})
    {
        if (bMesh)
            pPreview->SetMesh(&sMesh);
        else
            pPreview->SetMaterial(&sMaterial);
        const OrlMatrix3 matBefore = pPreview->GetView();
        const int nWheels = cWheels.m_nCount;
        cPointer.Press(5);
        cPointer.Release(5);
        cPointer.Press(4);
        cPointer.Release(4);
        ASSERT_TRUE(dvtest::WaitUntil([&]() { return cWheels.m_nCount >= nWheels + 2; }, 10000));
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(matBefore[i], pPreview->GetView()[i]) << (bMesh ? "mesh " : "material ") << i;
    }
}

TEST_F(PreviewWidget, TheMenuSwitchesRepaintAndOnlyTheDrawnOnesRebuildTheList)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh);
    dvtest::GrabWindow(*pPreview);
    ASSERT_TRUE(pPreview->HasMeshList());
    const int nCompiles = pPreview->GetMeshCompiles();
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/preview_mesh_lit_scribed", 2, 20)
                    .Matches(dvtest::GrabWindow(*pPreview)));

    ChooseFromMeshMenu(*pPreview, "Lit");
    EXPECT_FALSE(pPreview->IsLit());
    ChooseFromMeshMenu(*pPreview, "Cull backfaces");
    EXPECT_TRUE(pPreview->IsCullingBackFaces());
    dvtest::GrabWindow(*pPreview);
    EXPECT_EQ(nCompiles, pPreview->GetMeshCompiles());

    ChooseFromMeshMenu(*pPreview, "Scribed");
    EXPECT_FALSE(pPreview->IsScribed());
    const QImage cFlat = dvtest::GrabWindow(*pPreview);
    EXPECT_EQ(nCompiles + 1, pPreview->GetMeshCompiles());
    // Unlit and without its wire, the surface is grey 0.75 (below the centre, clear of the origin axes).
    EXPECT_TRUE(Near(cFlat, 50, 40, Grey(0.75f)));
    EXPECT_TRUE(Near(cFlat, 40, 45, Grey(0.75f)));
    EXPECT_TRUE(Near(cFlat, 2, 2, Grey(0.45f)));

    ChooseFromMeshMenu(*pPreview, "Show vertex colors");
    EXPECT_TRUE(pPreview->IsShowingVertexColours());
    dvtest::GrabWindow(*pPreview);
    EXPECT_EQ(nCompiles + 2, pPreview->GetMeshCompiles());
    ChooseFromMeshMenu(*pPreview, "Show unique uvs");
    EXPECT_TRUE(pPreview->IsShowingUniqueUVs());
    dvtest::GrabWindow(*pPreview);
    EXPECT_EQ(nCompiles + 2, pPreview->GetMeshCompiles());
}

TEST_F(PreviewWidget, VertexColoursShowThePaintedLayerOrItsDarkGreyWhenItIsMissing)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    struct SCase
    {
        const char* m_pszName;
        int m_nLayerIndex;
        std::vector<std::vector<float>> m_vLayers;
        QColor m_cExpected;
    };
    const SCase asCases[] = {
        {"layer 0 at 1", 0, {std::vector<float>(6, 1.0f)}, QColor(255, 128, 128)},
        {"layer 0 at 0", 0, {std::vector<float>(6, 0.0f)}, Grey(0.2f)},
        {"layer 2 of two", 2, {std::vector<float>(6, 1.0f), std::vector<float>(6, 1.0f)}, Grey(0.2f)},
        {"a layer without values reads 0", 0, {std::vector<float>()}, Grey(0.2f)},
        {"the vertices' own colours", -1, {std::vector<float>(6, 1.0f)}, QColor(0, 0, 255)},
    };
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    for (SMeshAssetVertex& sVertex : sMesh.m_vLods[0].m_vVertices)
        sVertex.m_vecColor = OrlVec3(0.0f, 0.0f, 1.0f);
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh, true, 0);
    MakeFlat(*pPreview);
    for (const SCase& s : asCases)
    {
        sMesh.m_vLods[0].m_vLayers = s.m_vLayers;
        pPreview->SetMesh(nullptr);
        pPreview->SetMesh(&sMesh, true, s.m_nLayerIndex);
        const QImage cImage = dvtest::GrabWindow(*pPreview);
        EXPECT_TRUE(Near(cImage, 50, 40, s.m_cExpected)) << s.m_pszName;
    }
    // Without vertex colours the layer has no effect.
    pPreview->SetMesh(&sMesh, false, 0);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 40, Grey(0.75f)));
}

TEST_F(PreviewWidget, ASmallerLevelIsFramedLikeTheFirstAndDrawnSmaller)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 2.0f);
    Octahedron(sMesh.m_vLods[1], 0.5f);
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh);
    MakeFlat(*pPreview);
    // The first level fills most of the view; 20 pixels below the centre is on it.
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 30, Grey(0.75f)));
    pPreview->SetLodIndex(1);
    EXPECT_TRUE(pPreview->IsReloadPending());
    const QImage cSmall = dvtest::GrabWindow(*pPreview);
    EXPECT_TRUE(Near(cSmall, 50, 45, Grey(0.75f)));
    EXPECT_FALSE(Near(cSmall, 50, 30, Grey(0.75f)));
    // Framed alone (without a first level) it would fill the view as the first level does.
    sMesh.m_vLods[0].m_vVertices.clear();
    sMesh.m_vLods[0].m_vTriangles.clear();
    pPreview->ForceDataReload();
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 30, Grey(0.75f)));
}

TEST_F(PreviewWidget, BrokenMeshesDrawWhatIsValidAndNeverReadOutOfRange)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    Octahedron(sLod, 1.0f);
    // Indices past the vertices, a short triangle at the end, anchors past their lists.
    sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {0, 99, 2, -5, 1, 2, 4, 5});
    SMeshInfo::SAnchor sAnchor;
    sAnchor.m_nTriangle = 1000;
    sLod.m_vAnchors.push_back(sAnchor);
    sAnchor.m_nTriangle = 24; // the triangle with index 99
    sLod.m_vAnchors.push_back(sAnchor);
    SMeshInfo::SOrientedAnchor sOriented;
    sOriented.m_nTriangle = -7;
    sLod.m_vOrientedAnchors.push_back(sOriented);
    sLod.m_vQuads = {0, 1, 2, 300};
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh, true, 3);
    MakeFlat(*pPreview);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 40, Grey(0.2f)));

    // All vertices on one point: scale 0, nothing of the mesh shows.
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecPosition = OrlVec3(1.0f, 1.0f, 1.0f);
    pPreview->SetMesh(&sMesh);
    const QImage cPoint = dvtest::GrabWindow(*pPreview);
    EXPECT_FALSE(Near(cPoint, 50, 40, Grey(0.75f)));

    // A level out of range, or one without triangles but naming a file: the cross; a collection none.
    pPreview->SetLodIndex(7);
    EXPECT_FALSE(Near(dvtest::GrabWindow(*pPreview), 50, 50, QColor(204, 51, 51)));
    sMesh.m_vLods[2].m_strFilename = "/no/such/leaf.obj";
    pPreview->SetLodIndex(2);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 50, QColor(204, 51, 51)));
    sMesh.m_bCollection = true;
    pPreview->ForceDataReload();
    EXPECT_FALSE(Near(dvtest::GrabWindow(*pPreview), 50, 50, QColor(204, 51, 51)));
}

TEST_F(PreviewWidget, SwitchingKindsMakesEachKindsObjectAnew)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    CAssets::SRoughness sRoughness = FlatImage(8, 1.0f);
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh);
    MakeFlat(*pPreview);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 40, Grey(0.75f)));
    // The mesh's list is no texture: the image is uploaded into a texture of its own.
    pPreview->SetRoughness(&sRoughness);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 40, QColor(255, 255, 255)));
    EXPECT_FALSE(pPreview->HasMeshList());
    pPreview->SetMesh(&sMesh);
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 50, 40, Grey(0.75f)));
    EXPECT_TRUE(pPreview->HasMeshList());
}

TEST_F(PreviewWidget, APreviewFreesItsListsAndTextureWithAContextCurrentWhenItGoes)
{
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    CAssets::SRoughness sRoughness = FlatImage(8, 0.5f);
    // A context of the same share group, which sees the names the previews made.
    auto pOwner = Shown(20, 20);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        auto pMeshPreview = Shown(60, 60);
        pMeshPreview->SetMesh(&sMesh);
        dvtest::GrabWindow(*pMeshPreview);
        const unsigned int uiList = pMeshPreview->GetGLObject();
        auto pImagePreview = Shown(60, 60);
        pImagePreview->SetRoughness(&sRoughness);
        dvtest::GrabWindow(*pImagePreview);
        const unsigned int uiTexture = pImagePreview->GetGLObject();
        pOwner->makeCurrent();
        ASSERT_TRUE(glIsList(uiList)) << nRound;
        ASSERT_TRUE(glIsTexture(uiTexture)) << nRound;
        pMeshPreview.reset();
        pImagePreview.reset();
        pOwner->makeCurrent();
        for (unsigned int i = 0; i < 3; ++i)
            EXPECT_FALSE(glIsList(uiList + i)) << nRound;
        EXPECT_FALSE(glIsTexture(uiTexture)) << nRound;
        pOwner->doneCurrent();
    }
}

TEST_F(PreviewWidget, TheUnwrappedViewDrawsAWideSpanInASquareOfItsLongerSide)
{
    CAssets::SMesh sMesh;
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    const float afUvs[3][2] = {{1.0f, 3.0f}, {3.0f, 3.0f}, {1.0f, 4.0f}};
    for (const auto& afUv : afUvs)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = OrlVec3(afUv[0], afUv[1], 0.0f);
        sVertex.m_vecUnwrappedTexCoords = OrlVec2(afUv[0], afUv[1]);
        sLod.m_vVertices.push_back(sVertex);
    }
    sLod.m_vTriangles = {0, 1, 2};
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh);
    ChooseFromMeshMenu(*pPreview, "Show unique uvs");
    const QImage cImage = dvtest::GrabWindow(*pPreview);
    // The square [1, 3] x [3, 5]: the long edge's middle (2, 3.5) lies at (50, 25); the upper half is
    // black.
    bool bEdge = false;
    for (int y = 22; y <= 28; ++y)
        bEdge = bEdge || At(cImage, 50, y).red() > 128;
    EXPECT_TRUE(bEdge);
    for (int y = 55; y < 100; y += 5)
        for (int x = 5; x < 100; x += 10)
            EXPECT_TRUE(Near(cImage, x, y, QColor(0, 0, 0))) << x << ", " << y;

    // No extent: only the black background.
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecUnwrappedTexCoords = OrlVec2(0.5f, 0.5f);
    pPreview->ForceDataReload();
    const QImage cEmpty = dvtest::GrabWindow(*pPreview);
    for (int y = 5; y < 100; y += 10)
        EXPECT_TRUE(Near(cEmpty, 50, y, QColor(0, 0, 0))) << y;
}

TEST_F(PreviewWidget, TheOverlappingUvBannerGrowsWithTheDisplayScale)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    sMesh.m_bUnwrappedUVs = false;
    auto pPreview = Shown(100, 100);
    pPreview->SetMesh(&sMesh);
    // Column 2, rows 18 and 45 lie in clear cells (0, 2) and (0, 6) of the background.
    QImage cImage = dvtest::GrabWindow(*pPreview);
    EXPECT_TRUE(Near(cImage, 2, 18, QColor(57, 57, 57)));
    EXPECT_TRUE(Near(cImage, 2, 45, Grey(0.45f)));
    dvtest::SysApp().SetDisplayScaling(2.0f);
    pPreview->update();
    cImage = dvtest::GrabWindow(*pPreview);
    EXPECT_TRUE(Near(cImage, 2, 45, QColor(57, 57, 57)));
    EXPECT_TRUE(Near(cImage, 2, 52, Grey(0.45f)) || Near(cImage, 2, 52, Grey(0.55f)));
    sMesh.m_bUnwrappedUVs = true;
    pPreview->update();
    EXPECT_TRUE(Near(dvtest::GrabWindow(*pPreview), 2, 45, Grey(0.45f)));
}

// The banner's orange words, measured in the grab: at display scale 2 they stand twice as high and twice
// as wide as at scale 1, centred, inside the band.
TEST_F(PreviewWidget, TheOverlappingUvBannersWordsGrowWithTheDisplayScale)
{
    COpenGLPreview::m_bShowAlignmentHelp = false;
    CAssets::SMesh sMesh;
    Octahedron(sMesh.m_vLods[0], 1.0f);
    sMesh.m_bUnwrappedUVs = false;
    auto pPreview = Shown(900, 120);
    if (!OrlTextureText::IsInitialized())
    {
        pPreview->makeCurrent();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        pPreview->doneCurrent();
    }
    pPreview->SetMesh(&sMesh);
    // The box of the words' pixels (orange: red well above blue) in GL rows from the bottom.
    struct SBox
    {
        int m_nLeft = 1 << 30, m_nRight = -1, m_nBottom = 1 << 30, m_nTop = -1;
        int Width() const { return m_nRight - m_nLeft + 1; }
        int Height() const { return m_nTop - m_nBottom + 1; }
    };
    const auto Words = [&](int nBand)
    {
        const QImage cImage = dvtest::GrabWindow(*pPreview);
        SBox sBox;
        for (int y = 0; y < nBand; ++y)
            for (int x = 0; x < cImage.width(); ++x)
            {
                const QColor c = At(cImage, x, y);
                if (c.red() > 120 && c.red() - c.blue() > 70)
                {
                    sBox.m_nLeft = std::min(sBox.m_nLeft, x);
                    sBox.m_nRight = std::max(sBox.m_nRight, x);
                    sBox.m_nBottom = std::min(sBox.m_nBottom, y);
                    sBox.m_nTop = std::max(sBox.m_nTop, y);
                }
            }
        return sBox;
    };
    const SBox sOne = Words(25);
    ASSERT_GT(sOne.Height(), 5);
    ASSERT_GT(sOne.Width(), 100);
    dvtest::SysApp().SetDisplayScaling(2.0f);
    pPreview->update();
    const SBox sTwo = Words(50);
    EXPECT_NEAR(2.0, static_cast<double>(sTwo.Height()) / sOne.Height(), 0.3)
        << sOne.Height() << " and " << sTwo.Height() << " rows";
    EXPECT_NEAR(2.0, static_cast<double>(sTwo.Width()) / sOne.Width(), 0.15)
        << sOne.Width() << " and " << sTwo.Width() << " columns";
    for (const SBox& sBox : {sOne, sTwo})
        EXPECT_NEAR(450.0, 0.5 * (sBox.m_nLeft + sBox.m_nRight), 4.0);
    // The words stand above the band's foot, by five pixels a scale.
    EXPECT_GE(sOne.m_nBottom, 3);
    EXPECT_GE(sTwo.m_nBottom, 7);
    EXPECT_LT(sTwo.m_nTop, 50);
}

TEST_F(PreviewWidget, ThePreviewPictureIsDrawnInTheSharedContextWithItsTopRowFirst)
{
    // A never-shown preview has no context of its own; without the application's there is no picture.
    CAssets::SRoughness sRoughness;
    // 16 x 16: the lower eight rows (stored first) black, the upper eight white.
    sRoughness.m_nImageWidth = 16;
    sRoughness.m_nImageHeight = 16;
    sRoughness.m_pImage = std::make_shared<std::vector<float>>(256, 0.0f);
    std::fill(sRoughness.m_pImage->begin() + 128, sRoughness.m_pImage->end(), 1.0f);
    // The shared context's owner outlives the preview, which frees its buffer in that context.
    auto pShared = Shown(20, 20);
    COpenGLPreview cHidden(nullptr, &m_cFormat);
    cHidden.resize(80, 40);
    cHidden.SetRoughness(&sRoughness);
    EXPECT_TRUE(cHidden.RenderPreviewImage().isNull());

    COpenGLPreview* pContextOwner = pShared.get();
    dvtest::SysApp().SetMakeOpenGLCurrent(
        [pContextOwner]()
        {
            pContextOwner->makeCurrent();
            return true;
        });
    const QPixmap cPixmap = cHidden.RenderPreviewImage();
    ASSERT_FALSE(cPixmap.isNull());
    const QImage cPicture = cPixmap.toImage();
    ASSERT_EQ(50, cPicture.width());
    ASSERT_EQ(50, cPicture.height());
    // The picture's first row is the top of the image: white above, black below.
    EXPECT_GT(cPicture.pixelColor(25, 10).red(), 200);
    EXPECT_LT(cPicture.pixelColor(25, 40).red(), 60);
    // The widget's own size is left as it was: a later shown paint fills it.
    cHidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cHidden));
    const QImage cShown = dvtest::GrabWindow(cHidden);
    EXPECT_EQ(80, cShown.width());
    // A second picture reuses the buffer and gives the same pixels.
    EXPECT_EQ(cPicture, cHidden.RenderPreviewImage().toImage());
}
} // namespace
