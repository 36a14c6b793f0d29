// A tree window with the sample in its group widget, shown on the test display: its paint draws the
// computed tree from the default view, keeps the shadow map while shadows are on (within what the
// context allows), leaves the grid out of screenshots, draws the light's corner widget as its setting
// says, draws nothing while an export runs, and builds the model's programs again only when the
// Screenshot Assist switch changes. Screenshots drawn into a framebuffer at the asked size give the window
// back as they found it, and refuse to draw (saying so) without a context, a framebuffer or when nested;
// the camera sequence moves the view and turns the light as the capture settings say.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/shell/GlewLoader.h"

#include "render/camera/CProjection.h"
#include "render/display/CShader.h"
#include "render/draw/RenderServices.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CDrawHelp.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/mesh/CCapNode.h"
#include "generators/tools/CConversionToolsNode.h"
#include "generators/tools/CTopoHelper.h"

#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include "framework/CRandom.h"
#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/PixelCounts.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/model/TreeNodes.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPixmap>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";
constexpr int c_nWidth = 320;
constexpr int c_nHeight = 240;

// The drawing layer's stage drawing, counting the builds of the model's programs; a call set in
// m_fnDuringDraw runs once, at the next program bound in a draw.
class CCountingStageDraw : public CRenderStageDraw
{
public:
    void LoadShaders(CTreeModel* pModel) override
    {
        ++m_nLoads;
        CRenderStageDraw::LoadShaders(pModel);
    }
    void BindShader(CTreeModel* pModel, int nStage, int eKind, unsigned int uiShader) override
    {
        CRenderStageDraw::BindShader(pModel, nStage, eKind, uiShader);
        if (m_fnDuringDraw)
            std::exchange(m_fnDuringDraw, nullptr)();
    }
    int m_nLoads = 0;
    std::function<void()> m_fnDuringDraw;
};

class CExportingServices : public CExportServices
{
public:
    bool IsExporting() override { return m_bExporting; }
    bool m_bExporting = false;
};

class TreeWindowInItsWidget : public testing::Test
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
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
        SModelServices sServices = ModelServices();
        m_cRender.FillIn(sServices, true);
        sServices.m_pStageDraw = &m_cStageDraw;
        sServices.m_pExport = &m_cExport;
        sServices.m_pViewNotices = &m_cNotices;
        m_pScope = std::make_unique<CModelServicesScope>(sServices);
    }

    void TearDown() override
    {
        // A test that stood in its own services for the application's leaves them here.
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        if (m_pGroup != nullptr)
        {
            m_pGroup->GetGlWidget()->makeCurrent();
            OrlTextureText::DestroyFont();
        }
        CShader::UnBind();
        m_pGroup.reset();
        m_pWindow = nullptr;
        CShader::FlushCache(false);
        CTreeWindow::m_nShadowSizeLimitForTests = 0;
        g_cDrawHelp.Clear();
        dvtest::SysApp().SetNormalSize(1.0f);
        m_pScope.reset();
        dvtest::SysApp().Clear();
    }

    // The sample in a new window shown in its group widget, as the main window opens a document.
    CTreeWindow& Open(const std::string& strFile = c_strSample)
    {
        m_pWindow = new CTreeWindow;
        EXPECT_TRUE(m_pWindow->LoadFile(strFile)) << strFile;
        // The installation has no app_data: the warnings of its missing pictures are not these tests'.
        dvtest::SysApp().Clear();
        m_pWindow->AddObject(&m_pWindow->GetModel());
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(m_pWindow, nullptr, &m_cFormat, nullptr);
        m_pWindow->InitializeGui(m_pGroup.get());
        m_pGroup->GetGlWidget()->setFixedSize(c_nWidth, c_nHeight);
        m_pGroup->show();
        m_pWindow->OnCreate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        m_pGroup->GetGlWidget()->makeCurrent();
        std::string strReason;
        EXPECT_TRUE(OrlTextureText::IsInitialized() ||
                    OrlTextureText::InitializeFromFile(
                        std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pGroup->GetGlWidget()->doneCurrent();
        // The first paint computes the model; the view then frames it.
        Frame();
        m_pWindow->DisplaySystem().ZoomAll(true);
        return *m_pWindow;
    }

    QImage Frame()
    {
        CDisplaySystemWidget& cWidget = *m_pGroup->GetGlWidget();
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // The view's camera turned about the up axis through the origin, as an orbit leaves it.
    void Orbit(float fDegrees)
    {
        Orl3dCamera* pCamera = m_pWindow->DisplaySystem().GetProjection(2)->GetCamera();
        ASSERT_NE(pCamera, nullptr);
        OrlMatrix4 matTurn;
        matTurn.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fDegrees);
        OrlMatrix4 matRotation;
        matRotation.Rotate(pCamera->GetRotation());
        pCamera->SetRotation((matTurn * matRotation).ConvertToAxisAngle());
        pCamera->SetTranslation(matTurn * pCamera->GetTranslation());
    }

    // A square picture of 100 x 100 pixels in one colour, written in cFolder, shown letterboxed behind
    // the open window's model.
    void ShowLetterboxedPicture(const QTemporaryDir& cFolder, const QColor& cColour)
    {
        QImage cPicture(100, 100, QImage::Format_RGB888);
        cPicture.fill(cColour);
        const QString strPicture = cFolder.filePath("picture.png");
        ASSERT_TRUE(cPicture.save(strPicture, "PNG"));
        m_pWindow->GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)
            ->SetAsInt(C3dDisplaySystem::BACKGROUND_LETTERBOXED);
        m_pWindow->GetSetting(CTreeWindow::PROP_BACKGROUND_IMAGE)->SetAsString(strPicture.toStdString());
    }

    void SetShadowQuality(int nQuality)
    {
        m_pWindow->GetModel().GetLight()->SetShadowQuality(nQuality);
        m_pWindow->GetModel().GetLight()->CalculateIfDirty();
    }

    QSurfaceFormat m_cFormat;
    dvtest::ShaderTestInstallation m_cInstall;
    SRenderServices m_cRender;
    CCountingStageDraw m_cStageDraw;
    CExportingServices m_cExport;
    CTreeWindowViewNotices m_cNotices{[this]() { return m_pWindow; }};
    std::unique_ptr<CModelServicesScope> m_pScope;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
    CTreeWindow* m_pWindow = nullptr;
};
} // namespace

TEST_F(TreeWindowInItsWidget, TheSampleIsDrawnFromItsViewWithTheGroundGrid)
{
    CTreeWindow& cWindow = Open();
    EXPECT_EQ(cWindow.GetViewWidget(), m_pGroup->GetGlWidget());
    EXPECT_EQ(cWindow.GetHostWidget(), m_pGroup->GetGlWidget());
    EXPECT_EQ(cWindow.GetWidth(), static_cast<unsigned int>(c_nWidth));
    EXPECT_EQ(cWindow.GetHeight(), static_cast<unsigned int>(c_nHeight));
    EXPECT_TRUE(cWindow.GetModel().HasComputedOnce());
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/sample", 2, 40).Matches(Frame()));
    // The message dialog came with the widget and takes the model's messages.
    cWindow.UpdateMessages();
}

TEST_F(TreeWindowInItsWidget, ASphereFromTheCollisionMenuShowsAndKeySevenHidesAndShowsItAgain)
{
    CTreeWindow& cWindow = Open();
    // The menu's "Add collision object" > "Sphere", as the user chooses it.
    cWindow.m_fnExecMenu = [](QMenu& cMenu) -> QAction*
    {
        for (QAction* pEntry : cMenu.actions())
            if (pEntry->menu() != nullptr && pEntry->text() == "Add collision object")
                for (QAction* pShape : pEntry->menu()->actions())
                    if (pShape->text() == "Sphere")
                    {
                        pShape->trigger();
                        return pShape;
                    }
        return nullptr;
    };
    cWindow.SlotNewCollisionObjectsMenu();
    ASSERT_EQ(1u, cWindow.GetModel().GetCollisionObjects().size());
    const QImage cShown = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/collision_sphere", 2, 40).Matches(cShown));

    CDisplaySystemWidget& cView = *m_pGroup->GetGlWidget();
    QTest::keyClick(&cView, Qt::Key_7);
    EXPECT_TRUE(cWindow.GetModel().GetCollisionObjects().front()->IsHidden());
    const QImage cHidden = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/collision_sphere_hidden", 2, 40).Matches(cHidden));
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cShown, cHidden, 2), 200);
    QTest::keyClick(&cView, Qt::Key_7);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/collision_sphere", 2, 40).Matches(Frame()));
}

TEST_F(TreeWindowInItsWidget, ShadowsOnKeepTheShadowMapAndShadowsOffWriteItsConstantsOnly)
{
    CTreeWindow& cWindow = Open();
    SetShadowQuality(0);
    ASSERT_EQ(cWindow.GetModel().GetDrawFlags() & 0x800u, 0u);
    Frame();
    EXPECT_EQ(cWindow.GetShadowResolution(), 32);
    EXPECT_FLOAT_EQ(g_cShaderConstants[375], 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[376], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[377], 0.0f);

    SetShadowQuality(1);
    ASSERT_NE(cWindow.GetModel().GetDrawFlags() & 0x800u, 0u);
    EXPECT_TRUE(cWindow.IsShadowRebuildPending());
    Frame();
    EXPECT_FALSE(cWindow.IsShadowRebuildPending());
    EXPECT_TRUE(cWindow.IsShadowBufferValid());
    EXPECT_EQ(cWindow.GetShadowResolution(), 1024);
    EXPECT_NE(cWindow.GetShadowDepthTexture(), 0u);
    EXPECT_EQ(cWindow.GetModel().m_uiShadowTexture, cWindow.GetShadowDepthTexture());
    EXPECT_FLOAT_EQ(g_cShaderConstants[375], 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[376], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[377], 1.0f);
    // The light's view of the tree, copied to the block.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(g_cShaderConstants[48 + i], cWindow.GetModel().m_matLightViewProjection[i]) << i;
    EXPECT_NE(cWindow.GetModel().m_matLightViewProjection, OrlMatrix4());
    EXPECT_FALSE(dvtest::SysApp().Contains("shadows disabled"));

    // The light's ground weight and its environment's specular scale, both written in one paint, reach
    // the shaders each in its own float (the ground's shade reads float 397).
    OrlLight& cLight = *cWindow.GetModel().GetLight();
    cLight.GetProperty("Shadows:Ground weight")->SetAsDouble(0.7);
    cLight.GetProperty("Environment:Ambient:Specular scale")->SetAsDouble(0.2);
    Frame();
    EXPECT_FLOAT_EQ(g_cShaderConstants[397], 0.7f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[CShaderConstants::c_nGroundWeight], 0.7f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[CShaderConstants::c_nEnvironmentSpecular], 0.2f);
}

TEST_F(TreeWindowInItsWidget, TheShadowMapIsKeptThroughAnOrbitAndDrawnAgainForTheLightAnEditTheLevelAndWind)
{
    CTreeWindow& cWindow = Open();
    CTreeModel& cModel = cWindow.GetModel();
    SetShadowQuality(1);
    Frame();
    Frame();
    const std::uint64_t uiKept = cWindow.GetShadowMapDraws();
    ASSERT_GT(uiKept, 0u);

    // A repaint and an orbit of the camera keep the map: the light's frustum is fixed to the model.
    const QImage cBefore = Frame();
    Orbit(30.0f);
    const QImage cOrbited = Frame();
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cBefore, cOrbited, 2), 200);
    EXPECT_EQ(cWindow.GetShadowMapDraws(), uiKept);
    // The kept map shades the orbited view exactly as a map drawn anew does.
    cWindow.RebuildShadowBuffer();
    const QImage cRedrawn = Frame();
    EXPECT_GT(cWindow.GetShadowMapDraws(), uiKept);
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cOrbited, cRedrawn, 0), 0);

    // Each change the map depends on draws it again in the next paint, and only then.
    struct SChange
    {
        const char* m_pszName;
        std::function<void()> m_fnApply;
    };
    OrlLight& cLight = *cModel.GetLight();
    CGenerator* pGenerator =
        cModel.GetActiveGenerators().empty() ? nullptr : cModel.GetActiveGenerators().back();
    ASSERT_NE(pGenerator, nullptr);
    const std::vector<SChange> vChanges = {
        {"the light turns",
         [&]()
         {
             const OrlVec4 vecTurn = cLight.GetRotation();
             cLight.SetRotation(OrlVec4(vecTurn.x, vecTurn.y, vecTurn.z, vecTurn.w + 20.0f));
         }},
        {"a generator is edited",
         [&]()
         {
             pGenerator->MarkAsDirty();
             cModel.NeedsCompute();
         }},
        {"a generator is hidden", [&]() { pGenerator->Hide(true); }},
        {"the generator is shown again", [&]() { pGenerator->Hide(false); }},
        {"the level of detail changes",
         [&]()
         {
             cModel.SetLodStyle(CTreeModel::LOD_STYLE_MANUAL);
             cModel.m_fLodValue = 0.6f;
         }},
        {"the level of detail goes back", [&]() { cModel.m_fLodValue = 0.0f; }},
    };
    for (const SChange& sChange : vChanges)
    {
        Frame();
        const std::uint64_t uiBefore = cWindow.GetShadowMapDraws();
        Frame();
        EXPECT_EQ(cWindow.GetShadowMapDraws(), uiBefore) << "before " << sChange.m_pszName;
        sChange.m_fnApply();
        Frame();
        EXPECT_GT(cWindow.GetShadowMapDraws(), uiBefore) << sChange.m_pszName;
    }

    // While the wind blows every paint draws the map: the wind moves the tree with time.
    CFan* pFan = cModel.GetFan();
    ASSERT_NE(pFan, nullptr);
    pFan->GetProperty("Settings:Enabled")->SetAsBool(true);
    ASSERT_TRUE(cModel.IsWindEnabled());
    Frame();
    const std::uint64_t uiWind = cWindow.GetShadowMapDraws();
    Frame();
    Frame();
    EXPECT_EQ(cWindow.GetShadowMapDraws(), uiWind + 2);
}

// A document whose light casts shadows draws its map in the first paint; the next paints, which change
// nothing the map shows, keep it (the objects' world transforms that the first paint works out are no
// change).
TEST_F(TreeWindowInItsWidget, TheShadowMapOfTheFirstPaintIsKeptByTheNextPaints)
{
    CTreeWindow& cWindow = Open();
    ASSERT_NE(cWindow.GetModel().GetDrawFlags() & 0x800u, 0u);
    ASSERT_TRUE(cWindow.IsShadowBufferValid());
    const std::uint64_t uiFirst = cWindow.GetShadowMapDraws();
    EXPECT_EQ(uiFirst, 1u);
    Frame();
    Frame();
    EXPECT_EQ(cWindow.GetShadowMapDraws(), uiFirst);
}

// Every icon the force, collision and generator menus name is a picture of the application's data.
TEST(TreeWindowMenuIcons, EveryIconTheMenusNameIsInTheApplicationData)
{
    dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    for (int nKind = 0; nKind < CForceObject::FORCE_TYPE_COUNT; ++nKind)
    {
        QAction cAction;
        CTreeWindow::AddForceIcon(&cAction, nKind, 0u);
        EXPECT_FALSE(cAction.icon().pixmap(16, 16).isNull()) << CForceObject::GetNameOfType(nKind);
    }
    for (const char* pszIcon :
         {"Tree Window ToolBar/collision_sphere.png", "Tree Window ToolBar/collision_capsule.png",
          "Tree Window ToolBar/generator.png"})
        EXPECT_FALSE(QPixmap(CTreeWindow::AppDataPath(pszIcon)).isNull()) << pszIcon;
    dvtest::SysApp().SetExePath(std::string());
}

TEST_F(TreeWindowInItsWidget, TheGroundIsDarkerOnlyWithShadowsOnAndOnlyWhileItIsShown)
{
    CTreeWindow& cWindow = Open();
    // One colour behind the ground, so that what the disc does to it can be counted.
    cWindow.GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)->SetAsInt(C3dDisplaySystem::BACKGROUND_SOLID);
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GRID)->SetAsBool(false);
    SetShadowQuality(0);
    const QImage cOff = Frame();
    SetShadowQuality(1);
    const QImage cOn = Frame();
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GROUND)->SetAsBool(false);
    const QImage cHidden = Frame();
    SetShadowQuality(0);
    const QImage cHiddenOff = Frame();
    SetShadowQuality(1);
    // The lower third of the view, where the ground lies around the trunk: a pixel counts as darker when
    // all its channels fell by more than 4.
    auto Darker = [](const QImage& cFrom, const QImage& cTo)
    {
        int nCount = 0;
        for (int y = 2 * cFrom.height() / 3; y < cFrom.height() - 20; ++y)
            for (int x = 0; x < cFrom.width(); ++x)
            {
                const QRgb a = cFrom.pixel(x, y);
                const QRgb b = cTo.pixel(x, y);
                nCount +=
                    qRed(b) < qRed(a) - 4 && qGreen(b) < qGreen(a) - 4 && qBlue(b) < qBlue(a) - 4 ? 1 : 0;
            }
        return nCount;
    };
    EXPECT_GT(Darker(cOff, cOn), 200);
    EXPECT_EQ(Darker(cOn, cOff), 0);
    // Without the ground the shadow has nothing to fall on but the tree itself.
    EXPECT_GT(Darker(cHidden, cOn), 200);
    EXPECT_LT(Darker(cOff, cHidden), Darker(cHiddenOff, cHidden) + 20);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/ground_shadow", 2, 40).Matches(cOn));
}

TEST_F(TreeWindowInItsWidget, TheBackgroundPictureIsFilteredAsTheAnisotropicFilteringSettingSays)
{
    CTreeWindow& cWindow = Open();
    QTemporaryDir cFolder;
    ASSERT_NO_FATAL_FAILURE(ShowLetterboxedPicture(cFolder, QColor(40, 160, 90)));
    // Taken for hardware: a software rasteriser holds every picture to its own limit.
    m_pGroup->GetGlWidget()->makeCurrent();
    CAssets::SetSoftwareRasteriser(false);
    m_pGroup->GetGlWidget()->doneCurrent();
    // The setting's choices (none, x2, x4, x8, x16), in an order that changes it every time.
    const std::vector<std::pair<int, float>> vChoices = {{1, 2.0f}, {0, 1.0f}, {3, 8.0f}, {2, 4.0f}};
    for (const auto& [nChoice, fAnisotropy] : vChoices)
    {
        cWindow.GetSetting(CTreeWindow::PROP_ANISOTROPIC)->SetAsInt(nChoice);
        Frame();
        ASSERT_NE(cWindow.DisplaySystem().m_uiBackgroundTexture, 0u);
        m_pGroup->GetGlWidget()->makeCurrent();
        glBindTexture(GL_TEXTURE_2D, cWindow.DisplaySystem().m_uiBackgroundTexture);
        GLfloat fShown = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &fShown);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_pGroup->GetGlWidget()->doneCurrent();
        EXPECT_FLOAT_EQ(fShown, fAnisotropy) << "choice " << nChoice;
    }
}

TEST_F(TreeWindowInItsWidget, ALetterboxedPictureFillsTheMiddleAndAPictureThatCannotBeReadLeavesTheColour)
{
    CTreeWindow& cWindow = Open();
    QTemporaryDir cFolder;
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GRID)->SetAsBool(false);
    // The overlay's panels would cover the bars that are counted.
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    ASSERT_NO_FATAL_FAILURE(ShowLetterboxedPicture(cFolder, QColor(255, 0, 0)));
    const QImage cFrame = Frame();
    EXPECT_NE(cWindow.DisplaySystem().m_uiBackgroundTexture, 0u);
    EXPECT_EQ(cWindow.DisplaySystem().m_nBackgroundWidth, 100);
    // A square picture in a 320 x 240 view: bars of 40 pixels in the background colour on both sides.
    const QRgb uiColour = qRgb(111, 126, 142);
    auto Count = [](const QImage& cImage, int nX0, int nX1, QRgb uiWanted)
    { return dvtest::PixelsNear(cImage, uiWanted, 3, QRect(nX0, 40, nX1 - nX0, 140)); };
    EXPECT_EQ(Count(cFrame, 0, 36, uiColour), 36 * 140);
    EXPECT_GT(Count(cFrame, 44, 90, qRgb(255, 0, 0)), 46 * 140 / 2);
    EXPECT_EQ(Count(cFrame, 0, 36, qRgb(255, 0, 0)), 0);

    // The picture goes with the context and comes back in the next one.
    m_pGroup->GetGlWidget()->makeCurrent();
    cWindow.DisplaySystem().WindowDestroyed();
    EXPECT_EQ(cWindow.DisplaySystem().m_uiBackgroundTexture, 0u);
    cWindow.InitOpenGL();
    m_pGroup->GetGlWidget()->doneCurrent();
    EXPECT_GT(Count(Frame(), 44, 90, qRgb(255, 0, 0)), 46 * 140 / 2);

    // A file that is no picture: one warning, no texture, the colour everywhere the picture was.
    const QString strBroken = cFolder.filePath("broken.png");
    QFile cFile(strBroken);
    ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
    cFile.write("not a picture");
    cFile.close();
    dvtest::SysApp().Clear();
    cWindow.GetSetting(CTreeWindow::PROP_BACKGROUND_IMAGE)->SetAsString(strBroken.toStdString());
    const QImage cBroken = Frame();
    EXPECT_EQ(cWindow.DisplaySystem().m_uiBackgroundTexture, 0u);
    EXPECT_EQ(dvtest::SysApp().Count("cannot be shown"), 1);
    EXPECT_EQ(Count(cBroken, 44, 90, qRgb(255, 0, 0)), 0);
    EXPECT_GT(Count(cBroken, 44, 90, uiColour), 46 * 140 / 2);
}

// The picture's contrast and brightness share their places with the colour map's matrix, which the model's
// programs apply: the background and the ground put the matrix back after them, so that what the view
// draws next sees no panorama adjustment, while the picture itself takes it.
TEST_F(TreeWindowInItsWidget, ThePicturesAdjustmentsBrightenItAndLeaveTheMapMatricesAsTheyFoundThem)
{
    CTreeWindow& cWindow = Open();
    QTemporaryDir cFolder;
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GRID)->SetAsBool(false);
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GROUND)->SetAsBool(true);
    ASSERT_NO_FATAL_FAILURE(ShowLetterboxedPicture(cFolder, QColor(128, 128, 128)));
    const auto Picture = [&]() { return qRed(Frame().pixel(60, 60)); };
    const int nPlain = Picture();
    cWindow.GetSetting(CTreeWindow::PROP_PANORAMA_BRIGHTNESS)->SetAsDouble(0.25);
    cWindow.GetSetting(CTreeWindow::PROP_PANORAMA_CONTRAST)->SetAsDouble(0.5);
    // Marks in the matrices' places, which no map packing writes.
    for (int i = 0; i < 32; ++i)
        g_cShaderConstants[CShaderConstants::c_nMapMatrices + i] = 7.0f;
    C3dDisplaySystem& cView = cWindow.DisplaySystem();
    CProjection* pProjection = cView.GetProjection(cView.m_nDrawViewport);
    ASSERT_NE(nullptr, pProjection);
    m_pGroup->GetGlWidget()->makeCurrent();
    cView.DrawAmbientBackground(pProjection);
    cView.DrawGroundPlane(pProjection->GetCameraDescription());
    m_pGroup->GetGlWidget()->doneCurrent();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nMapMatrices + i], 7.0f) << i;
    EXPECT_GT(Picture(), nPlain + 20);
}

TEST_F(TreeWindowInItsWidget, AShadowMapBeyondTheContextsLimitIsHeldToItWithOneWarning)
{
    CTreeWindow& cWindow = Open();
    CTreeWindow::m_nShadowSizeLimitForTests = 256;
    SetShadowQuality(5);
    Frame();
    Frame();
    EXPECT_EQ(cWindow.GetShadowResolution(), 256);
    EXPECT_TRUE(cWindow.IsShadowBufferValid());
    EXPECT_EQ(dvtest::SysApp().Count("is larger than this graphics card allows"), 1);
    EXPECT_FLOAT_EQ(g_cShaderConstants[375], 1.0f / 256.0f);
}

TEST_F(TreeWindowInItsWidget, AScreenshotHasNoGridAndTheGridSettingComesBack)
{
    CTreeWindow& cWindow = Open();
    const QImage cWithGrid = Frame();
    cWindow.m_bTakingScreenshot = true;
    const QImage cShot = Frame();
    cWindow.m_bTakingScreenshot = false;
    EXPECT_TRUE(cWindow.DisplaySystem().GetCurrentGridRendering());
    EXPECT_NE(cWithGrid, cShot);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/sample_screenshot", 2, 40).Matches(cShot));
    // Without the grid setting the view is drawn as the screenshot.
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GRID)->SetAsBool(false);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/sample_screenshot", 2, 40).Matches(Frame()));
}

TEST_F(TreeWindowInItsWidget, TheShowLightSettingDrawsTheLightsCornerWidgetOrLeavesItOut)
{
    CTreeWindow& cWindow = Open();
    // One colour behind the corner, so that its absence shows as a plain square.
    cWindow.GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)->SetAsInt(C3dDisplaySystem::BACKGROUND_SOLID);
    const int nSize = OrlLight::OverlaySize();
    auto Corner = [nSize](const QImage& cFrame)
    { return cFrame.copy(cFrame.width() - nSize, 0, nSize, nSize); };
    const QImage cShown = Frame();
    ASSERT_NE(cWindow.GetSetting(CTreeWindow::PROP_SHOW_LIGHT)->GetAsInt(), 0);
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_LIGHT)->SetAsBool(false);
    const QImage cHidden = Frame();
    // Off: the corner is the background alone. On again: the frame as it was.
    const QImage cCorner = Corner(cHidden);
    QImage cBackground(cCorner.size(), cCorner.format());
    cBackground.fill(cCorner.pixel(0, 0));
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cCorner, cBackground, 2), 0);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(Corner(cShown), cCorner, 2), 200);
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_LIGHT)->SetAsBool(true);
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(Frame(), cShown, 2), 0);
}

TEST_F(TreeWindowInItsWidget, DuringAnExportThePaintDrawsNothing)
{
    CTreeWindow& cWindow = Open();
    const QImage cBefore = Frame();
    m_cExport.m_bExporting = true;
    cWindow.DisplaySystem().SetBackgroundColor(OrlVec4(1.0f, 0.0f, 0.0f, 1.0f));
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GRID)->SetAsBool(false);
    EXPECT_EQ(Frame(), cBefore);
    m_cExport.m_bExporting = false;
    EXPECT_NE(Frame(), cBefore);
}

TEST_F(TreeWindowInItsWidget, TogglingScreenshotAssistBuildsTheProgramsOnce)
{
    CTreeWindow& cWindow = Open();
    Frame();
    const int nLoads = m_cStageDraw.m_nLoads;
    cWindow.GetSetting(CTreeWindow::PROP_ASSIST_ENABLED)->SetAsBool(true);
    Frame();
    Frame();
    EXPECT_EQ(m_cStageDraw.m_nLoads, nLoads + 1);
    EXPECT_FLOAT_EQ(cWindow.GetModel().m_avecScreenshotAssist[0].x, 1.0f);
    EXPECT_FLOAT_EQ(cWindow.GetModel().m_avecScreenshotAssist[2].x, 42.0f / 0.47f);
    // The other values change the block but build nothing.
    cWindow.GetSetting(CTreeWindow::PROP_ASSIST_BOOST_HUE)->SetAsDouble(0.5);
    Frame();
    EXPECT_EQ(m_cStageDraw.m_nLoads, nLoads + 1);
    EXPECT_FLOAT_EQ(cWindow.GetModel().m_avecScreenshotAssist[1].x, 0.5f);
    cWindow.GetSetting(CTreeWindow::PROP_ASSIST_ENABLED)->SetAsBool(false);
    Frame();
    EXPECT_EQ(m_cStageDraw.m_nLoads, nLoads + 2);
}

TEST_F(TreeWindowInItsWidget, TheLightReachesTheConstantBlock)
{
    CTreeWindow& cWindow = Open();
    OrlLight* pLight = cWindow.GetModel().GetLight();
    pLight->GetProperty("Environment:Directional:Color")->SetAsColor(0xFF0000FFu);
    pLight->GetProperty("Environment:Directional:Intensity")->SetAsDouble(2.0);
    Frame();
    // The direction the light travels, of unit length.
    const float fX = g_cShaderConstants[106];
    const float fY = g_cShaderConstants[107];
    const float fZ = g_cShaderConstants[108];
    EXPECT_NEAR(fX * fX + fY * fY + fZ * fZ, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[131], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[132], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[134], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[123], 2.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[124], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[126], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[446], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[448], 1.0f);
}

namespace
{
// The services of a person holding the space bar.
class CHandDrawingSysApp : public dvtest::TestSysApp
{
public:
    bool IsActionKeyDown() override { return true; }
};
} // namespace

TEST_F(TreeWindowInItsWidget, AStrokeWithoutHandDrawingTemplatesWarnsAfterThePaintAndIsConsumed)
{
    CTreeWindow& cWindow = Open();
    static CHandDrawingSysApp cApp;
    cApp.SetExePath(m_cInstall.File("bin"));
    OrlSysApp::m_pOrlSysApp = &cApp;
    std::vector<std::pair<std::string, std::string>> vBoxes;
    cWindow.m_fnWarningBox = [&](const std::string& strTitle, const std::string& strText)
    { vBoxes.emplace_back(strTitle, strText); };
    cWindow.SlotFreehandEdit();
    cWindow.GetNodeManipulator()->SetFreeHandMode(CNodeManipulator::TOOL_HAND_DRAW);
    ASSERT_TRUE(cWindow.IsHandDrawKeyPressed());

    // A stroke begun on the trunk: the installation has no hand-drawing templates.
    CTreeModel& cModel = cWindow.GetModel();
    CNode* pTrunk = nullptr;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator != cModel.GetTreeGenerator() && !pGenerator->GetNodes().empty() && pTrunk == nullptr)
            pTrunk = pGenerator->GetNodes().front();
    }
    ASSERT_NE(pTrunk, nullptr);
    pTrunk->GetGenerator()->m_bHandDrawnSource = true;
    C3dDisplaySystem& cView = cWindow.DisplaySystem();
    cView.m_pHandDrawOrigin = pTrunk;
    cView.m_fOriginU = 0.5f;
    cView.m_cHandDrawStart = pTrunk->GetExtents().Center();
    cView.m_bHandDrawing = true;
    const size_t uiGenerators = cModel.GetGenerators().size();
    Frame();
    // No box inside the paint; the start is consumed at once and nothing was made.
    EXPECT_TRUE(vBoxes.empty());
    EXPECT_TRUE(cWindow.HasQueuedWarning());
    EXPECT_FALSE(cView.m_bHandDrawing);
    EXPECT_EQ(cModel.GetGenerators().size(), uiGenerators);
    EXPECT_EQ(cView.m_cNodeManipulator.GetEditMode(), CNodeManipulator::EDIT_FREEHAND);
    // Once the paint has returned to the event loop, the box shows once.
    QCoreApplication::processEvents();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].first, "Hand Drawing");
    EXPECT_NE(vBoxes[0].second.find("Hand drawing templates are not installed."), std::string::npos);
    Frame();
    QCoreApplication::processEvents();
    EXPECT_EQ(vBoxes.size(), 1u);
    OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
}

// What a user of the mesh converter sees: its three point helpers stand in the window's views as squares
// in the tile colour (the custom point's only with the custom blend source), move the node's points when
// moved, and go with the window when it closes, so that the node deleted afterwards leaves none behind.
TEST_F(TreeWindowInItsWidget, AMeshConvertersHelpersStandInTheViewsAndGoWithTheWindow)
{
    CTreeWindow& cWindow = Open();
    const std::size_t uiObjects = cWindow.GetDisplayObjects()->size();
    CNode* pSource = cWindow.GetModel().GetStartNode();
    ASSERT_NE(pSource, nullptr);
    auto pConverter = std::make_unique<CConversionToolsNode>();
    pSource->AddChild(pConverter.get(), true);
    // The helpers at the middle of what the view frames, one above the other.
    const OrlBox3& cBox = cWindow.GetModel().GetExtents();
    const OrlVec3 vecMiddle = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    const float fStep = 0.2f * (cBox.m_vecMax.z - cBox.m_vecMin.z);
    pConverter->m_vecTopWorld = vecMiddle + OrlVec3(0.0f, 0.0f, fStep);
    pConverter->m_vecBottomWorld = vecMiddle - OrlVec3(0.0f, 0.0f, fStep);
    pConverter->m_vecCustomWorld = vecMiddle;
    pConverter->EnsureHelpers();
    ASSERT_EQ(cWindow.GetHostedObjects().size(), 3u);
    EXPECT_EQ(cWindow.GetDisplayObjects()->size(), uiObjects + 3);

    const auto TilePixels = [](const QImage& cImage)
    {
        int nPixels = 0;
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
            {
                const QRgb c = cImage.pixel(x, y);
                nPixels += qRed(c) > 240 && std::abs(qGreen(c) - 153) < 8 && std::abs(qBlue(c) - 204) < 8;
            }
        return nPixels;
    };
    // Two squares of the tile colour, about 40 pixels on a side (their images are not installed here).
    const int nShown = TilePixels(Frame());
    EXPECT_GT(nShown, 2 * 30 * 30);
    EXPECT_LT(nShown, 2 * 42 * 42);

    // Moving the bottom helper moves the node's bottom point.
    pConverter->m_apHelpers[1]->SetTranslation(vecMiddle);
    EXPECT_EQ(pConverter->m_vecRegionBottom, vecMiddle - pConverter->m_vecStartPosition);

    // The window closes with its helpers; the node forgets them and leaves nothing behind when it goes.
    m_pGroup.reset();
    m_pWindow = nullptr;
    for (CTopoHelper* pHelper : pConverter->m_apHelpers)
        EXPECT_EQ(pHelper, nullptr);
    pConverter.reset();
}

TEST_F(TreeWindowInItsWidget, TheDemoCamerasViewFliesAroundTheSampleAndAClickStartsANewFlight)
{
    CTreeWindow& cWindow = Open();
    // A fixed start of the flights' random stream (the camera takes it from the calendar time).
    cWindow.DemoCamera().m_cRandom = CRandom(4242);
    QAction cEntry;
    cEntry.setData(static_cast<int>(CProjection::CAMERA_OBJECT));
    QObject::connect(&cEntry, &QAction::triggered, &cWindow, &CTreeWindow::SlotViewport);
    cEntry.trigger();
    ASSERT_EQ(&cWindow.DemoCamera(), cWindow.DisplaySystem().GetActiveViewportCamera());

    // The idle pass moves the camera and keeps running while the view looks through it.
    dvtest::SysApp().SetTime(1.0);
    EXPECT_TRUE(cWindow.Advance());
    const QImage cFirst = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/demo_camera", 2, 40).Matches(cFirst));
    dvtest::SysApp().SetTime(3.5);
    EXPECT_TRUE(cWindow.Advance());
    const QImage cLater = Frame();
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cFirst, cLater, 2), 500) << "the camera did not fly";
    EXPECT_EQ(5.0f, cWindow.DemoCamera().m_fNextPickTime);

    // A click in the view draws a new flight at the next step.
    CDisplaySystemWidget& cView = *m_pGroup->GetGlWidget();
    QTest::mouseClick(&cView, Qt::LeftButton, Qt::NoModifier, QPoint(c_nWidth / 2, c_nHeight / 2));
    EXPECT_EQ(0.0f, cWindow.DemoCamera().m_fNextPickTime);
    dvtest::SysApp().SetTime(4.0);
    EXPECT_TRUE(cWindow.Advance());
    EXPECT_EQ(8.0f, cWindow.DemoCamera().m_fNextPickTime);

    // Back to the perspective view, the flight rests and the idle pass can stop.
    cEntry.setData(static_cast<int>(CProjection::PERSPECTIVE));
    cEntry.trigger();
    dvtest::SysApp().SetTime(9.0);
    cWindow.Advance();
    EXPECT_EQ(8.0f, cWindow.DemoCamera().m_fNextPickTime);
}

TEST_F(TreeWindowInItsWidget, InNodeEditingAClickedCapShowsItsSevenRingSectors)
{
    CTreeWindow& cWindow = Open(std::string(DV_DATA_SOURCE_DIR) + "/samples/cap_tree.dvm");
    cWindow.ForceNodeEditing();
    // The application reports the active window's mode, as the main window does.
    dvtest::SysApp().SetEditMode(cWindow.GetEditMode());
    Frame();
    CTreeModel& cModel = cWindow.GetModel();
    const std::vector<CCapNode*> vCaps = dvtest::TreeNodesOfKind<CCapNode>(cModel);
    ASSERT_FALSE(vCaps.empty());

    // The user clicks on a cap seen in the view: the first that a click on its middle picks.
    const OrlCameraDescription& cCamera = *cWindow.DisplaySystem().GetCurrentCameraDescription();
    CCapNode* pClicked = nullptr;
    for (CCapNode* pCap : vCaps)
    {
        // Where the cap sits: the centre its handles turn about.
        std::vector<SManipulatorHandle> vProbe;
        pCap->AppendManipulatorHandles(vProbe, &cCamera);
        if (vProbe.empty())
            continue;
        const OrlVec3 p = vProbe.front().m_vPosition;
        GLdouble x = 0.0;
        GLdouble y = 0.0;
        GLdouble z = 0.0;
        if (gluProject(p.x, p.y, p.z, cCamera.m_adModelView, cCamera.m_adProjection, cCamera.m_aiViewport, &x,
                       &y, &z) != GL_TRUE ||
            x < 10.0 || x > c_nWidth - 10.0 || y < 10.0 || y > c_nHeight - 10.0)
            continue;
        QTest::mouseClick(m_pGroup->GetGlWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(x), c_nHeight - 1 - static_cast<int>(y)));
        Frame();
        if (cModel.GetHelperNode() == pCap)
        {
            pClicked = pCap;
            break;
        }
    }
    ASSERT_NE(nullptr, pClicked) << "no cap was picked by a click on its start";

    const QImage cFrame = Frame();
    // The other selected nodes' handles follow edits but are not drawn; the cap's seven are.
    int nCapHandles = 0;
    for (const SManipulatorHandle& sHandle : cWindow.DisplaySystem().m_cNodeManipulator.GetHandles())
    {
        if (sHandle.m_pNode != pClicked)
        {
            EXPECT_TRUE(sHandle.m_vScreenOutline.empty()) << sHandle.m_strName;
            continue;
        }
        ++nCapHandles;
        ASSERT_FALSE(sHandle.m_vScreenOutline.empty()) << sHandle.m_strName;
        // Orange halfway across the middle of the sector's recorded outline (window rows bottom up).
        const std::size_t uiMiddle = 2 * (sHandle.m_vScreenOutline.size() / 4);
        const OrlVec3 m =
            (sHandle.m_vScreenOutline[uiMiddle] + sHandle.m_vScreenOutline[uiMiddle + 1]) * 0.5f;
        const int x = static_cast<int>(m.x);
        const int y = c_nHeight - 1 - static_cast<int>(m.y);
        if (x < 0 || x >= c_nWidth || y < 0 || y >= c_nHeight)
            continue;
        // A sector under the overlay's statistics panel is hidden by it.
        const OrlBox2& boxStats = cWindow.m_boxStatsPanel;
        if (m.x >= boxStats.m_vecMin.x - 1.0f && m.x <= boxStats.m_vecMax.x + 1.0f &&
            m.y >= boxStats.m_vecMin.y - 1.0f && m.y <= boxStats.m_vecMax.y + 1.0f)
            continue;
        const QColor cPixel = cFrame.pixelColor(x, y);
        EXPECT_EQ(255, cPixel.red()) << sHandle.m_strName << " at " << x << ", " << y;
        EXPECT_NEAR(182, cPixel.green(), 3) << sHandle.m_strName << " at " << x << ", " << y;
        EXPECT_NEAR(31, cPixel.blue(), 3) << sHandle.m_strName << " at " << x << ", " << y;
    }
    EXPECT_EQ(7, nCapHandles);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/cap_node_handles", 2, 40).Matches(cFrame));
}

TEST_F(TreeWindowInItsWidget, DebugMarksOfTheModelAndOfTheProgramShowOverTheSample)
{
    CTreeWindow& cWindow = Open();
    // Seen from above (the top view in the one view), where the labels, drawn flat in the model's XY
    // plane, face the viewer.
    cWindow.DisplaySystem().m_nActiveViewport = C3dDisplaySystem::PT_UPPER_LEFT;
    cWindow.DisplaySystem().m_nSingleViewport = C3dDisplaySystem::PT_UPPER_LEFT;
    cWindow.DisplaySystem().ZoomAll(true);
    // The application answers the active window's normal-display length, as the main window does.
    dvtest::SysApp().SetNormalSize(cWindow.GetNormalSize());
    // A frame of 8 units at the tree's base (its directions count in normal-display lengths), two
    // segments of the model's and one of the program's, and two labelled points.
    const float fUnits = 8.0f / cWindow.GetNormalSize();
    CDrawHelp& cModelHelp = cWindow.GetModel().m_cDrawHelp;
    cModelHelp.AddAxes(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(fUnits, 0.0f, 0.0f), OrlVec3(0.0f, fUnits, 0.0f),
                       OrlVec3(0.0f, 0.0f, fUnits));
    cModelHelp.AddSegment(OrlVec3(-15.0f, -15.0f, 5.0f), OrlVec3(15.0f, 15.0f, 30.0f),
                          OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
    cModelHelp.AddSegment(OrlVec3(-15.0f, 15.0f, 30.0f), OrlVec3(15.0f, -15.0f, 5.0f),
                          OrlVec4(0.0f, 1.0f, 1.0f, 1.0f));
    g_cDrawHelp.AddSegment(OrlVec3(-20.0f, -18.0f, 20.0f), OrlVec3(20.0f, -18.0f, 20.0f),
                           OrlVec4(1.0f, 0.0f, 1.0f, 1.0f));
    g_cDrawHelp.AddPoint(OrlVec3(-18.0f, 12.0f, 38.0f), 6.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "tip");
    g_cDrawHelp.AddPoint(OrlVec3(8.0f, -12.0f, 12.0f), 6.0f, OrlVec4(1.0f, 0.5f, 0.0f, 1.0f), "branch");
    const QImage cMarked = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/debug_marks", 2, 40).Matches(cMarked));

    // Cleared, the view is the plain top view again.
    cModelHelp.Clear();
    g_cDrawHelp.Clear();
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/top_view", 2, 40).Matches(Frame()));
}

namespace
{
// What a screenshot must give back as it found it.
struct SWindowState
{
    unsigned int m_uiWidth = 0, m_uiHeight = 0, m_uiDrawFlags = 0;
    std::string m_strMode;
    int m_nBackgroundStyle = 0;
    OrlVec4 m_vecBackground;
    bool m_bShowGround = false, m_bShowBackground = false, m_bWindSuppressed = false;

    static SWindowState Of(CTreeWindow& cWindow)
    {
        C3dDisplaySystem& cView = cWindow.DisplaySystem();
        SWindowState s;
        s.m_uiWidth = cWindow.GetWidth();
        s.m_uiHeight = cWindow.GetHeight();
        s.m_uiDrawFlags = cWindow.GetModel().GetDrawFlags();
        s.m_strMode = cWindow.GetModel().m_strRenderModeName;
        s.m_nBackgroundStyle = cView.m_nBackgroundStyle;
        s.m_vecBackground = cView.GetBackgroundColor();
        s.m_bShowGround = cView.m_bShowGround;
        s.m_bShowBackground = cView.GetProjection(cView.m_nActiveViewport)->GetShowBackground();
        s.m_bWindSuppressed = cWindow.GetModel().m_bWindSuppressed;
        return s;
    }
    bool operator==(const SWindowState& o) const
    {
        return m_uiWidth == o.m_uiWidth && m_uiHeight == o.m_uiHeight && m_uiDrawFlags == o.m_uiDrawFlags &&
               m_strMode == o.m_strMode && m_nBackgroundStyle == o.m_nBackgroundStyle &&
               m_vecBackground.x == o.m_vecBackground.x && m_vecBackground.y == o.m_vecBackground.y &&
               m_vecBackground.z == o.m_vecBackground.z && m_vecBackground.w == o.m_vecBackground.w &&
               m_bShowGround == o.m_bShowGround && m_bShowBackground == o.m_bShowBackground &&
               m_bWindSuppressed == o.m_bWindSuppressed;
    }
};

struct SShot
{
    unsigned int m_uiWidth = c_nWidth, m_uiHeight = c_nHeight;
    bool m_bGround = false, m_bShadows = false;
    std::string m_strMode;
    bool m_bCustomBackground = false;
    OrlVec4 m_vecBackground;
};

// Pixels of the image within 2 of the colour in every channel.
int PixelsOf(const QImage& cImage, QRgb uiColour)
{
    return dvtest::PixelsNear(cImage, uiColour, 2);
}

class TreeWindowScreenshot : public TreeWindowInItsWidget
{
protected:
    // The screenshot drawn into a framebuffer of its size, as the image renderers ask for it; pDrew
    // receives its answer. A null image when the framebuffer could not be made.
    QImage Shot(const SShot& s, bool* pDrew = nullptr)
    {
        // The application answers the window's screenshot mark, as the main window does for its active
        // window: the views' labels, icons and corner widgets stay out of the image.
        dvtest::SysApp().SetScreenshotMark([this]() { return m_pWindow->m_bTakingScreenshot; });
        m_pGroup->GetGlWidget()->makeCurrent();
        QOpenGLFramebufferObject cTarget(static_cast<int>(s.m_uiWidth), static_cast<int>(s.m_uiHeight),
                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!cTarget.isValid())
            return QImage();
        cTarget.bind();
        const bool bDrew =
            m_pWindow->RenderScreenshot(true, s.m_uiWidth, s.m_uiHeight, s.m_bGround, s.m_bShadows,
                                        s.m_strMode, s.m_bCustomBackground, s.m_vecBackground, &cTarget);
        if (pDrew != nullptr)
            *pDrew = bDrew;
        const QImage cImage = cTarget.toImage().convertToFormat(QImage::Format_RGB32);
        cTarget.release();
        m_pGroup->GetGlWidget()->doneCurrent();
        return cImage;
    }
};
} // namespace

TEST_F(TreeWindowScreenshot, AScreenshotIsDrawnAtTheAskedSizeOnItsColourAndTheWindowComesBackDeselected)
{
    CTreeWindow& cWindow = Open();
    Frame();
    cWindow.SelectAll(true);
    ASSERT_GT(cWindow.GetModel().GetNumObjectsSelected(), 0);
    const SWindowState sBefore = SWindowState::Of(cWindow);
    const QRgb uiColour = qRgb(64, 128, 191);
    for (const QSize& cSize : {QSize(640, 480), QSize(1920, 1080)})
    {
        SShot s;
        s.m_uiWidth = static_cast<unsigned int>(cSize.width());
        s.m_uiHeight = static_cast<unsigned int>(cSize.height());
        s.m_bCustomBackground = true;
        s.m_vecBackground = OrlVec4(0.25f, 0.5f, 0.75f, 1.0f);
        bool bDrew = false;
        const QImage cShot = Shot(s, &bDrew);
        EXPECT_TRUE(bDrew);
        ASSERT_EQ(cShot.size(), cSize);
        EXPECT_TRUE(SWindowState::Of(cWindow) == sBefore) << cSize.width();
        EXPECT_FALSE(cWindow.m_bTakingScreenshot);
        // The colour wherever the tree is not: the corners and most of the frame, with no grid on it;
        // the tree takes a share of its own.
        for (const QPoint& p : {QPoint(1, 1), QPoint(cSize.width() - 2, 1), QPoint(1, cSize.height() - 2),
                                QPoint(cSize.width() - 2, cSize.height() - 2)})
            EXPECT_EQ(cShot.pixel(p) & 0xFFFFFF, uiColour & 0xFFFFFF) << cSize.width() << ": " << p.x();
        const int nPixels = cSize.width() * cSize.height();
        const int nBackground = PixelsOf(cShot, uiColour);
        EXPECT_GT(nBackground, nPixels / 2) << cSize.width();
        EXPECT_LT(nBackground, nPixels - nPixels / 50) << cSize.width();
        if (cSize.width() == 640)
        {
            EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/screenshot_640", 2, 40).Matches(cShot));
        }
    }
    // A screenshot leaves nothing selected.
    EXPECT_EQ(cWindow.GetModel().GetNumObjectsSelected(), 0);
}

TEST_F(TreeWindowScreenshot, WithoutShadowsNoneIsDrawnAndTheGroundStaysAsTheWindowShowsIt)
{
    CTreeWindow& cWindow = Open();
    cWindow.GetSetting(CTreeWindow::PROP_BACKGROUND_STYLE)->SetAsInt(C3dDisplaySystem::BACKGROUND_SOLID);
    SetShadowQuality(1);
    CTreeModel& cModel = cWindow.GetModel();
    cModel.StoreDrawFlags(cModel.GetDrawFlags() | 0x800u);
    Frame();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    SShot s;
    s.m_bGround = true;
    s.m_bShadows = true;
    const QImage cWith = Shot(s);
    EXPECT_EQ(cModel.GetDrawFlags(), uiFlags);
    Frame();
    ASSERT_FALSE(cWindow.IsShadowRebuildPending());
    s.m_bShadows = false;
    const QImage cWithout = Shot(s);
    // The shadow's buffer is built again for the window's own shadows, which are on again.
    EXPECT_TRUE(cWindow.IsShadowRebuildPending());
    EXPECT_EQ(cModel.GetDrawFlags(), uiFlags);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cWith, cWithout, 4), 200);

    // The ground shows only where the window shows it: asked for while it is hidden, it stays hidden.
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_GROUND)->SetAsBool(false);
    Frame();
    s.m_bGround = true;
    const QImage cAsked = Shot(s);
    EXPECT_FALSE(cWindow.DisplaySystem().m_bShowGround);
    s.m_bGround = false;
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cAsked, Shot(s), 2), 0);
}

TEST_F(TreeWindowScreenshot, ACustomColourOverABackgroundPictureIsDrawnAndThePictureComesBack)
{
    CTreeWindow& cWindow = Open();
    QTemporaryDir cFolder;
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    ASSERT_NO_FATAL_FAILURE(ShowLetterboxedPicture(cFolder, QColor(255, 0, 0)));
    const QRgb uiRed = qRgb(255, 0, 0);
    ASSERT_GT(PixelsOf(Frame(), uiRed), 5000);
    C3dDisplaySystem& cView = cWindow.DisplaySystem();
    ASSERT_TRUE(cView.GetProjection(cView.m_nActiveViewport)->GetShowBackground());

    SShot s;
    s.m_bCustomBackground = true;
    s.m_vecBackground = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
    const QImage cShot = Shot(s);
    EXPECT_EQ(PixelsOf(cShot, uiRed), 0);
    EXPECT_GT(PixelsOf(cShot, qRgb(0, 0, 0)), c_nWidth * c_nHeight / 2);
    EXPECT_TRUE(cView.GetProjection(cView.m_nActiveViewport)->GetShowBackground());
    EXPECT_EQ(cView.m_nBackgroundStyle, C3dDisplaySystem::BACKGROUND_LETTERBOXED);
    EXPECT_GT(PixelsOf(Frame(), uiRed), 5000);
}

TEST_F(TreeWindowScreenshot, AScreenshotThatCannotDrawSaysWhyAndLeavesTheWindowAsItWas)
{
    CTreeWindow& cWindow = Open();
    Frame();
    cWindow.SelectAll(true);
    const SWindowState sBefore = SWindowState::Of(cWindow);
    const int nSelected = cWindow.GetModel().GetNumObjectsSelected();
    ASSERT_GT(nSelected, 0);

    // No context: the application has none to make current and none is.
    m_pGroup->GetGlWidget()->doneCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    dvtest::SysApp().Clear();
    EXPECT_FALSE(cWindow.RenderScreenshot(true, 64, 64, false, false, std::string(), true,
                                          OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), nullptr));
    EXPECT_EQ(dvtest::SysApp().Count("The screenshot was not drawn: no OpenGL context"), 1);
    EXPECT_TRUE(SWindowState::Of(cWindow) == sBefore);
    EXPECT_EQ(cWindow.GetModel().GetNumObjectsSelected(), nSelected);

    // A framebuffer that is not complete cannot be bound for the draw.
    m_pGroup->GetGlWidget()->makeCurrent();
    {
        QOpenGLFramebufferObject cBroken(0, 0);
        ASSERT_FALSE(cBroken.isValid());
        EXPECT_FALSE(
            cWindow.RenderScreenshot(true, 64, 64, false, false, std::string(), false, OrlVec4(), &cBroken));
    }
    m_pGroup->GetGlWidget()->doneCurrent();
    EXPECT_EQ(dvtest::SysApp().Count("The screenshot was not drawn: its frame buffer cannot be bound"), 1);
    EXPECT_TRUE(SWindowState::Of(cWindow) == sBefore);
    EXPECT_EQ(cWindow.GetModel().GetNumObjectsSelected(), nSelected);
}

TEST_F(TreeWindowScreenshot, AScreenshotAskedForDuringOneDrawsNothingAndTheFirstGivesTheWindowBack)
{
    CTreeWindow& cWindow = Open();
    Frame();
    const SWindowState sBefore = SWindowState::Of(cWindow);
    bool bNested = true, bCalled = false;
    SWindowState sDuring;
    m_cStageDraw.m_fnDuringDraw = [&]()
    {
        bCalled = true;
        sDuring = SWindowState::Of(cWindow);
        bNested = cWindow.RenderScreenshot(true, 32, 32, false, false, "_Material/____Normal.fx", true,
                                           OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
        // The nested call changed nothing of what the first one set.
        EXPECT_TRUE(SWindowState::Of(cWindow) == sDuring);
        EXPECT_TRUE(cWindow.m_bTakingScreenshot);
    };
    dvtest::SysApp().Clear();
    SShot s;
    s.m_uiWidth = 200;
    s.m_uiHeight = 100;
    s.m_bCustomBackground = true;
    s.m_vecBackground = OrlVec4(0.0f, 1.0f, 0.0f, 1.0f);
    bool bDrew = false;
    const QImage cShot = Shot(s, &bDrew);
    ASSERT_TRUE(bCalled);
    EXPECT_FALSE(bNested);
    EXPECT_TRUE(bDrew);
    EXPECT_EQ(sDuring.m_uiWidth, 200u);
    EXPECT_EQ(dvtest::SysApp().Count("The screenshot was not drawn: another screenshot"), 1);
    EXPECT_EQ(cShot.pixel(1, 1) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_TRUE(SWindowState::Of(cWindow) == sBefore);
    EXPECT_FALSE(cWindow.m_bTakingScreenshot);
}

TEST_F(TreeWindowScreenshot, TheSequenceMovesTheCameraFirstAndTurnsTheLightFromTheSecondStepOn)
{
    CTreeWindow& cWindow = Open();
    Frame();
    cWindow.GetSetting(CTreeWindow::PROP_CAPTURE_LEFT_X)->SetAsDouble(10.0f);
    cWindow.GetSetting(CTreeWindow::PROP_CAPTURE_LIGHT_AZIMUTH)->SetAsDouble(1.5f);
    cWindow.GetSetting(CTreeWindow::PROP_CAPTURE_LIGHT_PITCH)->SetAsDouble(0.5f);
    C3dDisplaySystem& cView = cWindow.DisplaySystem();
    Orl3dCamera* pCamera = cView.GetProjection(cView.m_nActiveViewport)->GetCamera();
    ASSERT_NE(pCamera, nullptr);
    OrlLight* pLight = cWindow.GetModel().GetLight();
    const auto Camera = [&]() { return pCamera->GetTranslation(); };
    const auto LightDirection = [&]()
    {
        OrlMatrix4 matLight;
        matLight.Rotate(pLight->GetRotation());
        return matLight * OrlVec3(0.0f, 0.0f, 1.0f);
    };
    const auto Same = [](const OrlVec3& a, const OrlVec3& b) { return (a - b).Length() < 1e-4f; };

    // Disabled and interactive capture styles step nothing.
    for (const int nStyle : {0, 1})
    {
        cWindow.GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(nStyle);
        const OrlVec3 vecCamera = Camera(), vecLight = LightDirection();
        cWindow.StartSequence();
        cWindow.StepSequence(1.0f);
        cWindow.StepSequence(1.0f);
        cWindow.StopSequence();
        EXPECT_TRUE(Same(Camera(), vecCamera)) << nStyle;
        EXPECT_TRUE(Same(LightDirection(), vecLight)) << nStyle;
    }

    cWindow.GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(2);
    // The idle pass restarts the sequence's clock while the style is not the interactive one.
    Frame();
    cWindow.StartSequence();
    const OrlVec3 vecCamera = Camera(), vecLight = LightDirection();
    cWindow.StepSequence(1.0f);
    const OrlVec3 vecMoved = Camera();
    EXPECT_FALSE(Same(vecMoved, vecCamera));
    EXPECT_TRUE(Same(LightDirection(), vecLight));
    cWindow.StepSequence(1.0f);
    EXPECT_FALSE(Same(Camera(), vecMoved));
    const OrlVec3 vecTurned = LightDirection();
    EXPECT_FALSE(Same(vecTurned, vecLight));
    // A step turns the light by ten times the settings in degrees: 5 degrees of pitch about x, then 15 of
    // azimuth about z.
    OrlMatrix4 matPitch, matAzimuth;
    matPitch.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 5.0f);
    matAzimuth.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 15.0f);
    EXPECT_TRUE(Same(vecTurned, matAzimuth * (matPitch * vecLight)));
    cWindow.StopSequence();
}
