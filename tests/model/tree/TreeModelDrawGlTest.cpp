// The model's draw pass into an offscreen framebuffer with depth and stencil, whose pixels are the
// model's x and y units: which stages and passes draw, the levels of detail drawn, the stencil outlines
// of the selection and of the hovered object, the alpha states and the GL state left behind.

#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>

#include <dlfcn.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
int g_nFlushes = 0;
} // namespace

// Every glFlush of the program, counted and passed on to the driver.
extern "C" void glFlush()
{
    ++g_nFlushes;
    using Flush = void (*)();
    static const auto fnDriver = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "glFlush"));
    if (fnDriver != nullptr)
    {
        fnDriver();
    }
}

namespace
{
using dvtest::CRenderNode;
using dvtest::SysApp;
constexpr int c_nSize = 32;
using Rgb = std::array<int, 3>;
constexpr Rgb c_cBlack = {0, 0, 0};
constexpr Rgb c_cWhite = {255, 255, 255};
constexpr Rgb c_cYellow = {255, 255, 0};
constexpr Rgb c_cRed = {255, 0, 0};

// The views as a tree window answers them, or as another display system with m_bTreeWindow false.
class CViewState : public CModelViewNotices
{
public:
    SActiveView ActiveView() override
    {
        SActiveView sView;
        sView.m_bTreeWindow = m_bTreeWindow;
        sView.m_bHandDrawKey = m_bHandDrawKey;
        sView.m_bIsolate = m_bIsolate;
        sView.m_fIsolateOpacity = m_fIsolateOpacity;
        return sView;
    }
    bool m_bTreeWindow = true;
    bool m_bHandDrawKey = false;
    bool m_bIsolate = false;
    float m_fIsolateOpacity = 0.0f;
};

// A zone: its generator's volumes are drawn in the overlay pass.
class CZoneNode : public CRenderNode
{
public:
    bool IsZoneNode() const override { return true; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CZoneNode>(); }
};

// A node whose immediate-mode extras are a half-transparent green line across row 4, drawn with the
// state in which they were asked for; each request is kept.
class CExtrasNode : public CRenderNode
{
public:
    struct SRequest
    {
        bool m_bFlag;
        int m_nLod;
        int m_nHints;
        const OrlCameraDescription* m_pCamera;
        bool m_bBlend;
        bool m_bSmooth;
        bool m_bLighting;
        bool m_bAlphaTest;
        bool m_bTexture;
        float m_fLineWidth;
    };
    void DrawImmediateModeExtras(bool bFlag, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override
    {
        GLfloat fWidth = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &fWidth);
        m_vRequests.push_back({bFlag, nLod, static_cast<int>(eHints), pCamera,
                               glIsEnabled(GL_BLEND) == GL_TRUE, glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE,
                               glIsEnabled(GL_LIGHTING) == GL_TRUE, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE,
                               glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, fWidth});
        glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
        glBegin(GL_LINES);
        glVertex3f(0.0f, 4.5f, 0.0f);
        glVertex3f(32.0f, 4.5f, 0.0f);
        glEnd();
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CExtrasNode>(); }

    std::vector<SRequest> m_vRequests;
};

// Counts the program unbinds of the generators' drawing.
class CUnbindCounter : public CStageDrawServices
{
public:
    void UnbindShader() override { ++m_nUnbinds; }
    int m_nUnbinds = 0;
};

// A node that hand-drawn objects may start from.
class COriginNode : public CRenderNode
{
public:
    bool CanOriginateHandDrawnObjects() const override { return true; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<COriginNode>(); }
};

class ModelDrawGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        AttachDepthAndStencil();
        m_pModel->m_bShowSelectionRequest = false;
        m_pModel->SetDrawFlags(0x1E1F);
        m_cCamera.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    }
    void TearDown() override
    {
        CTreeModel::ESelectStyle eStyle = CTreeModel::SELECT_STYLE_OUTLINE;
        if (CTreeModel::GetSelectionStyle() != eStyle)
        {
            m_pModel->SetSelectionStyle(eStyle);
        }
        SysApp().SetCharacterDown(' ', false);
        m_pModel.reset();
        if (m_uiDepthStencil != 0)
        {
            QOpenGLContext::currentContext()->functions()->glDeleteRenderbuffers(1, &m_uiDepthStencil);
        }
        SysApp().Clear();
    }

    // The outlines need the stencil buffer of a view's surface.
    void AttachDepthAndStencil()
    {
        QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
        pF->glGenRenderbuffers(1, &m_uiDepthStencil);
        pF->glBindRenderbuffer(GL_RENDERBUFFER, m_uiDepthStencil);
        pF->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, c_nSize, c_nSize);
        pF->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uiDepthStencil);
        pF->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uiDepthStencil);
        ASSERT_EQ(pF->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    CGenerator* AddGenerator()
    {
        return m_cTree.AddGenerator(&m_cTemplate,
                                    dvtest::SGeneratorOptions().Below(m_pModel->GetTreeGenerator()));
    }
    // A square node of the generator from (nX0, nY0) to (nX1, nY1) in the stage.
    template <class T = CRenderNode>
    T* AddNode(CGenerator* pGenerator, int nX0, int nY0, int nX1, int nY1, int nStage = 0)
    {
        auto pNode = std::make_unique<T>();
        pNode->MakeSquare(static_cast<float>(nX0), static_cast<float>(nY0), static_cast<float>(nX1),
                          static_cast<float>(nY1), 0.0f);
        pNode->m_nStage = nStage;
        pNode->m_bValidPosition = true;
        return m_cTree.AddNode(std::move(pNode), pGenerator, m_pModel->GetStartNode());
    }
    void Fill()
    {
        m_pModel->UpdateActiveGenerators();
        for (CGenerator* pGenerator : m_pModel->GetActiveGenerators())
        {
            dvtest::StartComputing(*pGenerator);
            // Nodes added since the last fill are in the buffers too.
            pGenerator->MarkNodeGeometryAsUnreported();
            pGenerator->m_bRebuildVertexBuffers.store(true);
        }
        m_pModel->CreateVertexBuffers(0, false);
    }

    // Clears colour, depth and stencil, then draws the main pass and, with bOverlay, the overlay pass.
    void Draw(bool bOverlay = true)
    {
        m_pFramebuffer->Begin();
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        m_pModel->Draw3D(10000000, false, &m_cCamera, false);
        if (bOverlay)
        {
            m_pModel->Draw3D(10000000, false, &m_cCamera, true);
        }
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        m_vPixels = m_pFramebuffer->ReadPixels();
    }
    Rgb At(int nX, int nY) const
    {
        const unsigned char* p = &m_vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
        return {p[0], p[1], p[2]};
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    unsigned int m_uiDepthStencil = 0;
    CRenderNode m_cTemplate;
    std::unique_ptr<CTreeModel> m_pModel = std::make_unique<CTreeModel>();
    dvtest::CTestTreeBuilder m_cTree{*m_pModel};
    OrlCameraDescription m_cCamera;
    std::vector<unsigned char> m_vPixels;
};

// --- Stages, passes and levels -------------------------------------------------------------------------

TEST_F(ModelDrawGl, OnlyTheStagesOfTheDrawFlagsDrawAndTheDebugSegmentsAlways)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 16, 32, 0);
    // Stage 14 (bones) is off in a new model's flags.
    AddNode(pGenerator, 16, 0, 32, 32, 14);
    Fill();
    m_pModel->m_cDrawHelp.AddSegment(OrlVec3(0.0f, 30.5f, 0.0f), OrlVec3(32.0f, 30.5f, 0.0f),
                                     OrlVec4(1.0f, 0.0f, 0.0f, 1.0f));
    struct SCase
    {
        unsigned int m_uiFlags;
        Rgb m_cBranch;
        Rgb m_cBones;
    };
    for (const SCase& sCase :
         {SCase{0x1E1F, c_cWhite, c_cBlack}, SCase{0x20, c_cBlack, c_cWhite}, SCase{0, c_cBlack, c_cBlack}})
    {
        SCOPED_TRACE(sCase.m_uiFlags);
        m_pModel->SetDrawFlags(sCase.m_uiFlags);
        Draw();
        EXPECT_EQ(At(8, 10), sCase.m_cBranch);
        EXPECT_EQ(At(24, 10), sCase.m_cBones);
        // Drawn after the stages, over them, without the depth test.
        EXPECT_EQ(At(8, 30), c_cRed);
        EXPECT_EQ(At(24, 30), c_cRed);
    }
}

TEST_F(ModelDrawGl, ASecondPassRunsOnlyForAStageThatAsksForIt)
{
    CGenerator* pFirst = AddGenerator();
    CGenerator* pSecond = AddGenerator();
    AddNode(pFirst, 0, 0, 16, 32, 0);
    AddNode(pSecond, 16, 0, 32, 32, 3);
    Fill();
    Draw(false);
    EXPECT_EQ(m_pModel->GetLastPassCount(), 1);

    // A branch blend of the first generator draws in the second pass, over the second generator's.
    AddNode(pFirst, 8, 0, 24, 32, 1);
    Fill();
    Draw(false);
    EXPECT_EQ(m_pModel->GetLastPassCount(), 2);
    EXPECT_EQ(At(20, 10), c_cWhite);
}

TEST_F(ModelDrawGl, AScribedRenderModeOverdrawsTheGeometryWithBlackLines)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    m_pModel->m_bScribed = true;
    Draw(false);
    // The square's diagonal is one of its triangles' edges.
    EXPECT_EQ(At(16, 16), c_cBlack);
    EXPECT_EQ(At(24, 8), c_cWhite);
    // Not while visibility is rendered, nor in the shadow pass.
    m_pModel->m_bVisibilityRender = true;
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);
    m_pModel->m_bVisibilityRender = false;
    m_pModel->m_bScribed = false;
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);
}

TEST_F(ModelDrawGl, ForcedFullDetailDrawsLevelZeroAndKeepsTheCurrentLevel)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    // Only level 0 has buffers.
    m_pModel->m_nDrawLod = 2;
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cBlack);
    m_pModel->m_bForceLod0 = true;
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);
    EXPECT_EQ(m_pModel->m_nDrawLod, 2);
}

TEST_F(ModelDrawGl, AModelWithoutGeneratorsOrWithABrokenCameraDrawsWhatItHolds)
{
    Fill();
    Draw();
    EXPECT_EQ(At(16, 16), c_cBlack);

    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    for (int i = 0; i < 16; ++i)
    {
        m_cCamera.m_matView[i] = NAN;
        m_cCamera.m_matProjection[i] = NAN;
    }
    m_cCamera.m_vecLook = OrlVec3(NAN, NAN, NAN);
    m_cCamera.m_vecPosition = OrlVec3(NAN, NAN, NAN);
    Draw();
    EXPECT_EQ(At(16, 16), c_cWhite);
    // No record at all: nothing is drawn.
    m_pFramebuffer->Begin();
    m_pModel->Draw3D(10000000, false, nullptr, false);
    m_vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(At(16, 16), c_cBlack);
}

// --- Outlines ------------------------------------------------------------------------------------------

class ModelOutlineGl : public ModelDrawGl
{
protected:
    void SetUp() override
    {
        ModelDrawGl::SetUp();
        m_pGenerator = AddGenerator();
        m_pNode = AddNode(m_pGenerator, 10, 10, 22, 22, 0);
        // Red inside, so that an outline drawn over the inside would show.
        for (unsigned int i = 0; i < m_pNode->m_cSkin.GetNumVertices(); ++i)
        {
            const unsigned char aucRed[4] = {255, 0, 0, 255};
            std::copy(aucRed, aucRed + 4, m_pNode->m_cSkin.GetVertices()[i].m_aucColor);
        }
        Fill();
        m_pServices = std::make_unique<CModelServicesScope>(&m_cView);
    }
    void TearDown() override
    {
        m_pServices.reset();
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
        ModelDrawGl::TearDown();
    }
    void Select(bool bSelected)
    {
        m_pGenerator->Select(bSelected);
        m_pModel->m_bHighlighting = true;
        m_pModel->m_bHighlightBuffersDirty = true;
    }
    // Row 16 across the square's left edge at x = 10: the band outside and the inside.
    void ExpectBand(const Rgb& cBand) const
    {
        EXPECT_EQ(At(6, 16), c_cBlack);
        EXPECT_EQ(At(9, 16), cBand);
        // Above and right of the square too.
        EXPECT_EQ(At(16, 22), cBand);
        EXPECT_EQ(At(22, 16), cBand);
        for (int x = 10; x < 22; ++x)
        {
            EXPECT_EQ(At(x, 16), c_cRed) << x;
        }
    }
    void ExpectNoBand() const
    {
        for (const int x : {6, 8, 9, 22, 23})
        {
            EXPECT_EQ(At(x, 16), c_cBlack) << x;
        }
        EXPECT_EQ(At(16, 16), c_cRed);
    }

    CViewState m_cView;
    std::unique_ptr<CModelServicesScope> m_pServices;
    CGenerator* m_pGenerator = nullptr;
    CRenderNode* m_pNode = nullptr;
};

TEST_F(ModelOutlineGl, ASelectedGeneratorGetsAYellowBandOutsideItsSilhouetteOnly)
{
    Select(true);
    Draw();
    ExpectBand(c_cYellow);
    // The band is the outer half of 3-pixel lines.
    EXPECT_EQ(At(7, 16), c_cBlack);

    // Without highlighting, or unselected, nothing.
    m_pModel->m_bHighlighting = false;
    Draw();
    ExpectNoBand();
    Select(false);
    Draw();
    ExpectNoBand();
    // The main pass alone draws no outline.
    Select(true);
    Draw(false);
    ExpectNoBand();
}

TEST_F(ModelOutlineGl, ASelectedStageOfALaterPassKeepsItsBandWhateverTheLastGeneratorDraws)
{
    // The selected generator comes first and draws only in the second pass (a branch blend); the
    // generator after it draws in the first pass alone.
    m_pNode->m_nStage = 1;
    CGenerator* pLater = AddGenerator();
    AddNode(pLater, 0, 0, 4, 4, 0);
    Fill();
    Select(true);
    Draw();
    ExpectBand(c_cYellow);
}

TEST_F(ModelOutlineGl, TheHelperNodeShowsItsCornersAsLargePointsOutsideItsSilhouette)
{
    SysApp().SetEditMode(1);
    // The helper is visible: its ancestors have been placed.
    m_pModel->GetStartNode()->m_bValidPosition = true;
    ASSERT_TRUE(m_pNode->IsVisible(false));
    m_pModel->SetHelperNode(m_pNode);
    m_pModel->m_bHighlighting = true;
    m_pModel->m_bHighlightBuffersDirty = true;
    Draw();
    // 15-pixel points at the corners reach further out than the band.
    EXPECT_EQ(At(27, 27), c_cYellow);
    EXPECT_EQ(At(4, 4), c_cYellow);
    EXPECT_EQ(At(20, 20), c_cRed);
    m_pModel->SetHelperNode(nullptr);
    m_pModel->m_bHighlightBuffersDirty = true;
    Draw();
    EXPECT_EQ(At(27, 27), c_cBlack);
    SysApp().SetEditMode(0);
}

TEST_F(ModelOutlineGl, TheWireframeStyleDarkensTheInsideEdgesBeforeTheBand)
{
    Select(true);
    m_pModel->SetSelectionStyle(CTreeModel::SELECT_STYLE_WIREFRAME);
    Draw();
    // The square's diagonal is an inside edge of both its triangles: black at half opacity twice over
    // red leaves a quarter of it.
    const Rgb cDiagonal = At(16, 16);
    EXPECT_NEAR(cDiagonal[0], 64, 8);
    EXPECT_EQ(cDiagonal[1], 0);
    EXPECT_EQ(At(9, 16), c_cYellow);
    EXPECT_EQ(At(12, 16), c_cRed);
}

TEST_F(ModelOutlineGl, TheHoveredObjectGetsAWhiteBandInATreeWindowOnly)
{
    m_pModel->SetHoverObject(m_pGenerator);
    EXPECT_EQ(m_pModel->GetHoverObject(), m_pGenerator);
    Draw();
    ExpectBand(c_cWhite);

    // Another display system shows no hover outline.
    m_cView.m_bTreeWindow = false;
    Draw();
    ExpectNoBand();
    m_cView.m_bTreeWindow = true;

    // Nor while the left button drags the camera.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_cCamera.m_bDragging = true;
    Draw();
    ExpectNoBand();
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_cCamera.m_bDragging = false;

    // Nothing hovered, nothing drawn.
    m_pModel->SetHoverObject(nullptr);
    Draw();
    ExpectNoBand();
}

TEST_F(ModelOutlineGl, AHoveredNodeWithTheSpaceBarHeldNeedsAHandDrawnOrigin)
{
    m_pModel->SetHoverObject(m_pNode);
    Draw();
    ExpectBand(c_cWhite);
    SysApp().SetCharacterDown(' ', true);
    Draw();
    ExpectNoBand();

    COriginNode* pOrigin = AddNode<COriginNode>(m_pGenerator, 10, 10, 22, 22, 0);
    Fill();
    m_pModel->SetHoverObject(pOrigin);
    Draw();
    EXPECT_EQ(At(9, 16), c_cWhite);
}

TEST_F(ModelOutlineGl, TheHandDrawKeyLetsOnlyHandDrawnOriginsOfHandDrawnSourcesBeHovered)
{
    m_cView.m_bHandDrawKey = true;
    m_pModel->SetHoverObject(m_pGenerator);
    EXPECT_EQ(m_pModel->GetHoverObject(), nullptr);
    m_pModel->SetHoverObject(m_pNode);
    EXPECT_EQ(m_pModel->GetHoverObject(), nullptr);
    COriginNode* pOrigin = AddNode<COriginNode>(m_pGenerator, 0, 0, 2, 2, 0);
    m_pModel->SetHoverObject(pOrigin);
    EXPECT_EQ(m_pModel->GetHoverObject(), pOrigin);
    m_pGenerator->m_bHandDrawnSource = false;
    m_pModel->SetHoverObject(pOrigin);
    EXPECT_EQ(m_pModel->GetHoverObject(), nullptr);
}

// --- Getting a frame ready ----------------------------------------------------------------------------

TEST_F(ModelDrawGl, PreparingAFrameComputesAndFillsTheBuffers)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    m_pModel->UpdateActiveGenerators();
    m_pModel->SetLodStyle(CTreeModel::LOD_STYLE_SCREEN_AREA);
    m_pModel->m_fLodValue = 0.5f;
    m_pModel->Invalidate();
    ASSERT_TRUE(m_pModel->IsComputeNeeded());
    ASSERT_FALSE(m_pModel->HasComputedOnce());

    m_pModel->PrepareToDraw(&m_cCamera);
    EXPECT_FALSE(m_pModel->IsComputeNeeded());
    EXPECT_FALSE(m_pModel->m_bRebuildVertexBuffers);
    // A model's first compute shows full detail.
    EXPECT_EQ(m_pModel->GetLodStyle(), CTreeModel::LOD_STYLE_MANUAL);
    EXPECT_EQ(m_pModel->m_fLodValue, 0.0f);
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);

    // A later compute keeps the style.
    m_pModel->SetLodStyle(CTreeModel::LOD_STYLE_SCREEN_AREA);
    m_pModel->Invalidate();
    m_pModel->PrepareToDraw(&m_cCamera);
    EXPECT_EQ(m_pModel->GetLodStyle(), CTreeModel::LOD_STYLE_SCREEN_AREA);
}

TEST_F(ModelDrawGl, AComputeThatDoesNotFinishLeavesTheBuffersToBeDrawnAsTheyAre)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    m_pModel->Invalidate();
    // The compute's progress dialog refuses to start: the compute does not run.
    class CRefusingApp : public dvtest::TestSysApp
    {
    public:
        bool StartProgressDialog(const std::string&, int, bool) override { return false; }
    };
    CRefusingApp cApp;
    OrlSysApp* pKept = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    m_pModel->PrepareToDraw(&m_cCamera);
    OrlSysApp::m_pOrlSysApp = pKept;
    EXPECT_TRUE(m_pModel->IsComputeNeeded());
    // The preparation stopped there: no buffers were filled from the unfinished compute.
    EXPECT_TRUE(m_pModel->m_bRebuildVertexBuffers);
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);
}

TEST_F(ModelDrawGl, WhileLevelsBlendEveryLevelIsAskedForAndOtherwiseOnlyTheFirst)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    m_pModel->m_sLodData.m_bEnabled = true;
    m_pModel->m_sLodData.m_nNumLods = 3;
    struct SCase
    {
        const char* m_pName;
        float m_fTransition;
        bool m_bLodsPending;
        bool m_bForce;
        // A generator keeps asking for buffers until its last level of the number asked is filled.
        bool m_bStillAsking;
    };
    const SCase aCases[] = {
        {"full detail", 0.0f, true, false, false},
        {"blending with levels to build", 0.5f, true, false, true},
        {"blending with the levels built", 0.5f, false, false, false},
        {"forced", 0.0f, false, true, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_pModel->m_fLodValue = sCase.m_fTransition;
        m_pModel->SetLodValues(&m_cCamera);
        m_pModel->m_bLodsDirty = sCase.m_bLodsPending;
        pGenerator->m_bRebuildVertexBuffers.store(true);
        m_pModel->m_bRebuildVertexBuffers = true;
        m_pModel->CreateVertexBuffers(0, sCase.m_bForce);
        EXPECT_EQ(pGenerator->m_bRebuildVertexBuffers.load(), sCase.m_bStillAsking);
        EXPECT_FALSE(m_pModel->m_bRebuildVertexBuffers);
        EXPECT_FALSE(m_pModel->m_bStatsStale);
        EXPECT_TRUE(m_pModel->m_bRebuildNodePercentBuffers);
    }
}

// The levels the settings give are the levels the display lists are cleared for, the levels drawn and the
// levels a node's tables and an export take: one count.
TEST_F(ModelDrawGl, TheDisplayListsAreClearedForTheLevelsTheSettingsGive)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    for (const int nLevels : {3, 1, 5})
    {
        SCOPED_TRACE(nLevels);
        m_pModel->m_sLodData.m_bEnabled = nLevels > 1;
        m_pModel->m_sLodData.m_nNumLods = nLevels;
        m_pModel->ClearDisplayListsNow();
        EXPECT_EQ(pGenerator->m_vRenderPasses.size(), static_cast<std::size_t>(nLevels));
        EXPECT_EQ(m_pModel->GetNumLods(), nLevels);
        EXPECT_EQ(m_pModel->GetDrawLodCount(), nLevels);
    }
}

TEST_F(ModelDrawGl, TheFrameTimeIsTheTimeBetweenTwoMainPasses)
{
    Fill();
    Draw(false);
    EXPECT_EQ(m_pModel->GetFrameTime(), 0.0f);
    QThread::msleep(30);
    Draw(false);
    const float fFrame = m_pModel->GetFrameTime();
    EXPECT_GE(fFrame, 25.0f);
    // The shadow pass is not a frame.
    m_pModel->m_bShadowPass = true;
    QThread::msleep(30);
    Draw(false);
    m_pModel->m_bShadowPass = false;
    EXPECT_EQ(m_pModel->GetFrameTime(), fFrame);
}

TEST_F(ModelDrawGl, EditsHideTheSelectionWhenTheApplicationSaysSo)
{
    m_pModel->m_bHighlighting = true;
    m_pModel->StopHighlighting();
    EXPECT_FALSE(m_pModel->m_bHighlighting);
    // A pending request shows it again at the next main pass.
    m_pModel->m_bShowSelectionRequest = true;
    Draw(false);
    EXPECT_TRUE(m_pModel->m_bHighlighting);
}

// A cage counts the times the compute rebuilds its frame.
class CCageNode : public CRenderNode
{
public:
    bool IsSubDivCage() const override { return true; }
    void ComputeFrame() override
    {
        ++m_nFrames;
        CRenderNode::ComputeFrame();
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CCageNode>(); }
    int m_nFrames = 0;
};

TEST_F(ModelDrawGl, TheComputeThatBringsBackFullDetailRebuildsTheCagesOnceTheUserLetsGo)
{
    CCageNode cCageTemplate;
    CGenerator* pCages =
        m_cTree.AddGenerator(&cCageTemplate, dvtest::SGeneratorOptions().Below(m_pModel->GetTreeGenerator()));
    auto* pCage = AddNode<CCageNode>(pCages, 0, 0, 32, 32, 0);
    m_pModel->UpdateActiveGenerators();
    m_pModel->Invalidate();
    m_pModel->PrepareToDraw(&m_cCamera);
    ASSERT_FALSE(m_pModel->IsComputeNeeded());
    const int nFrames = pCage->m_nFrames;

    // Owed while the user still drags: the compute leaves the cages as they are.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_pModel->m_bDegradedCompute = true;
    m_pModel->PrepareToDraw(&m_cCamera);
    EXPECT_EQ(pCage->m_nFrames, nFrames);
    EXPECT_FALSE(m_pModel->m_bDegradedCompute);

    // Owed after the user let go: the cages are computed again.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_pModel->m_bDegradedCompute = true;
    m_pModel->PrepareToDraw(&m_cCamera);
    EXPECT_EQ(pCage->m_nFrames, nFrames + 1);
    EXPECT_FALSE(m_pModel->m_bDegradedCompute);
    EXPECT_FALSE(m_pModel->IsComputeNeeded());
}

TEST_F(ModelDrawGl, FillingTheBuffersFlushesTheCommandsBeforeTheCollisionPassStarts)
{
    const dvtest::CInteractiveSysApp cApp;
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    m_pModel->SetCollisionQuality(1);
    struct SCase
    {
        const char* m_pName;
        bool m_bPending;
        bool m_bForce;
        int m_nFlushes;
    };
    const SCase aCases[] = {
        {"nothing to collide", false, false, 0},
        {"forced buffers of every level", true, true, 0},
        {"a pass to start", true, false, 1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_pModel->m_bCollisionPending = sCase.m_bPending;
        const int nBefore = g_nFlushes;
        m_pModel->CreateVertexBuffers(0, sCase.m_bForce);
        EXPECT_EQ(g_nFlushes - nBefore, sCase.m_nFlushes);
    }
    m_pModel->StopCollisionThread();
}

TEST_F(ModelDrawGl, ClearingTheDisplayListsNeedsAContextWithPrograms)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    CUnbindCounter cUnbinds;
    SModelServices sServices = ModelServices();
    sServices.m_pStageDraw = &cUnbinds;
    const CModelServicesScope cScope(sServices);

    // Without a current context nothing is cleared: the buffers' objects belong to a context.
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    QSurface* pSurface = pContext->surface();
    pContext->doneCurrent();
    m_pModel->m_bHighlightBuffersDirty = false;
    m_pModel->ClearDisplayListsNow();
    ASSERT_TRUE(pContext->makeCurrent(pSurface));
    m_pFramebuffer->Begin();
    EXPECT_EQ(cUnbinds.m_nUnbinds, 0);
    EXPECT_FALSE(m_pModel->m_bRebuildVertexBuffers);
    EXPECT_FALSE(m_pModel->m_bHighlightBuffersDirty);
    EXPECT_FALSE(pGenerator->m_bRebuildVertexBuffers.load());
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);

    // With one: the program is unbound, the forces' meshes are marked for rebuilding and every buffer is
    // emptied, to be filled at the next frame.
    auto* pForce = new CForceObject;
    m_pModel->AddForce(pForce, "Force");
    pForce->SetMeshDisplayListStale(false);
    cUnbinds.m_nUnbinds = 0;
    m_pModel->ClearDisplayListsNow();
    EXPECT_EQ(cUnbinds.m_nUnbinds, 1);
    EXPECT_TRUE(pForce->IsMeshDisplayListStale());
    EXPECT_TRUE(m_pModel->m_bRebuildVertexBuffers);
    EXPECT_TRUE(m_pModel->m_bHighlightBuffersDirty);
    EXPECT_TRUE(pGenerator->m_bRebuildVertexBuffers.load());
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cBlack);
    m_pModel->PrepareToDraw(&m_cCamera);
    Draw(false);
    EXPECT_EQ(At(16, 16), c_cWhite);
}

// --- The overlay pass's volumes and extras, and the view's isolation --------------------------------------

TEST_F(ModelDrawGl, TheOverlayPassDrawsTheVolumesOfZonesOnly)
{
    CZoneNode cZoneTemplate;
    CGenerator* pZones =
        m_cTree.AddGenerator(&cZoneTemplate, dvtest::SGeneratorOptions().Below(m_pModel->GetTreeGenerator()));
    CGenerator* pOther = AddGenerator();
    // Stage 17: the volumes, a faint black in front of a white ground at z 0 (level 0 only).
    AddNode<CZoneNode>(pZones, 0, 0, 16, 32, 17)->MakeSquare(0.0f, 0.0f, 16.0f, 32.0f, 0.5f);
    AddNode(pOther, 16, 0, 32, 32, 17)->MakeSquare(16.0f, 0.0f, 32.0f, 32.0f, 0.5f);
    AddNode(pOther, 0, 0, 32, 32, 0);
    Fill();
    const Rgb cShaded = {230, 230, 230};
    struct SCase
    {
        const char* m_pName;
        bool m_bOverlay;
        int m_nLevelLimit;
        int m_nLod;
        bool m_bForceLod0;
        Rgb m_cZone;
        Rgb m_cOther;
    };
    const SCase aCases[] = {
        {"main pass", false, INT_MAX, 0, false, c_cWhite, c_cWhite},
        {"overlay pass", true, INT_MAX, 0, false, cShaded, c_cWhite},
        {"generators above the level limit", true, 0, 0, false, c_cBlack, c_cBlack},
        {"a level without buffers", true, INT_MAX, 2, false, c_cBlack, c_cBlack},
        {"forced full detail", true, INT_MAX, 2, true, cShaded, c_cWhite},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_pModel->m_sDegradation.m_bActive = sCase.m_nLevelLimit != INT_MAX;
        m_pModel->m_sDegradation.m_nLevelLimit = sCase.m_nLevelLimit;
        m_pModel->m_nDrawLod = sCase.m_nLod;
        m_pModel->m_bForceLod0 = sCase.m_bForceLod0;
        Draw(sCase.m_bOverlay);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(At(8, 16)[c], sCase.m_cZone[c], 1) << c;
        }
        // The same stage of a generator that is not a zone is never drawn.
        EXPECT_EQ(At(24, 16), sCase.m_cOther);
        EXPECT_EQ(m_pModel->m_nDrawLod, sCase.m_nLod);
    }
    m_pModel->m_bForceLod0 = false;
    m_pModel->m_sDegradation.m_bActive = false;
    m_pModel->m_sDegradation.m_nLevelLimit = INT_MAX;
    m_pModel->m_nDrawLod = 0;

    // The shadow pass draws depth only: no volume darkens what is there.
    m_pModel->m_bShadowPass = true;
    Draw();
    m_pModel->m_bShadowPass = false;
    EXPECT_NE(At(8, 16), cShaded);
    EXPECT_EQ(At(8, 16), At(24, 16));
}

TEST_F(ModelDrawGl, TheOverlayPassDrawsTheExtrasOfTheNodesBlendedAndSmooth)
{
    CGenerator* pGenerator = AddGenerator();
    auto* pNode = AddNode<CExtrasNode>(pGenerator, 0, 0, 4, 4, 0);
    Fill();
    // The degradation's limit is set by every compute; unlimited here.
    m_pModel->m_sDegradation.m_nLevelLimit = INT_MAX;
    m_pModel->m_nHintFlags = 6;
    m_pModel->m_nDrawLod = 1;
    glDisable(GL_LINE_SMOOTH);
    Draw(false);
    EXPECT_TRUE(pNode->m_vRequests.empty());
    Draw();
    ASSERT_EQ(pNode->m_vRequests.size(), 1u);
    const CExtrasNode::SRequest sRequest = pNode->m_vRequests[0];
    EXPECT_TRUE(sRequest.m_bFlag);
    EXPECT_EQ(sRequest.m_nLod, 1);
    EXPECT_EQ(sRequest.m_nHints, 0);
    EXPECT_EQ(sRequest.m_pCamera, &m_cCamera);
    EXPECT_TRUE(sRequest.m_bBlend);
    EXPECT_TRUE(sRequest.m_bSmooth);
    EXPECT_FALSE(sRequest.m_bLighting);
    EXPECT_FALSE(sRequest.m_bAlphaTest);
    EXPECT_FALSE(sRequest.m_bTexture);
    EXPECT_EQ(sRequest.m_fLineWidth, 1.0f);
    // Half the line's green over black, outside the node's square.
    const Rgb cLine = At(16, 4);
    EXPECT_EQ(cLine[0], 0);
    EXPECT_NEAR(cLine[1], 128, 2);
    EXPECT_EQ(cLine[2], 0);
    // The pass puts back what it changed.
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));

    // While the user drives the computes the hints go with them; with forced full detail, level 0.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_pModel->m_bForceLod0 = true;
    Draw();
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_pModel->m_bForceLod0 = false;
    ASSERT_EQ(pNode->m_vRequests.size(), 2u);
    EXPECT_EQ(pNode->m_vRequests[1].m_nHints, 6);
    EXPECT_EQ(pNode->m_vRequests[1].m_nLod, 0);

    // None in the shadow pass.
    m_pModel->m_bShadowPass = true;
    Draw();
    m_pModel->m_bShadowPass = false;
    EXPECT_EQ(pNode->m_vRequests.size(), 2u);
}

TEST_F(ModelDrawGl, TheOverlayPassDrawsTheNormalsOfASelectedForceMeshAtTheLevelDrawn)
{
    Fill();
    // Two levels of one vertex each, whose normal is a line up from (8, 8) at level 0 and from (24, 8) at
    // level 1.
    auto* pForce = new CForceObject;
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    m_pModel->AddForce(pForce, "Force");
    // The levels are set by hand, after the model gave the force its level count.
    pForce->GetMeshLevels().clear();
    for (const float fX : {8.5f, 24.5f})
    {
        auto pLevel = std::make_unique<CSkin>();
        pLevel->SetNumVertices(1);
        pLevel->GetVertices()[0].m_vecPosition = OrlVec3(fX, 8.0f, 0.0f);
        pLevel->GetVertices()[0].m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
        pLevel->GetVertices()[0].m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
        pLevel->GetVertices()[0].m_vecBinormal = OrlVec3(0.0f, 0.0f, 0.0f);
        pLevel->SetNumIndices(1);
        pLevel->GetIndices()[0] = 0;
        pForce->GetMeshLevels().push_back(std::move(pLevel));
    }
    // No build from a mesh asset replaces them.
    pForce->SetMeshDisplayListStale(false);
    pForce->Select(true);
    SysApp().SetNormalSize(8.0f);
    // The normals are shown with draw flag 0x100.
    m_pModel->SetDrawFlags(0x1E1F | 0x100);
    const Rgb cBlue = {0, 0, 255};
    struct SCase
    {
        int m_nLod;
        bool m_bForceLod0;
        Rgb m_cLevel0;
        Rgb m_cLevel1;
    };
    for (const SCase& sCase : {SCase{0, false, cBlue, c_cBlack}, SCase{1, false, c_cBlack, cBlue},
                               SCase{1, true, cBlue, c_cBlack}})
    {
        SCOPED_TRACE(sCase.m_nLod);
        m_pModel->m_nDrawLod = sCase.m_nLod;
        m_pModel->m_bForceLod0 = sCase.m_bForceLod0;
        Draw();
        EXPECT_EQ(At(8, 12), sCase.m_cLevel0);
        EXPECT_EQ(At(24, 12), sCase.m_cLevel1);
    }
    m_pModel->m_bForceLod0 = false;
    // Nothing without the flag, nor for a force that is not selected.
    m_pModel->m_nDrawLod = 0;
    m_pModel->SetDrawFlags(0x1E1F);
    Draw();
    EXPECT_EQ(At(8, 12), c_cBlack);
    m_pModel->SetDrawFlags(0x1E1F | 0x100);
    pForce->Select(false);
    Draw();
    EXPECT_EQ(At(8, 12), c_cBlack);
}

TEST_F(ModelDrawGl, TheMainPassTakesTheIsolationOfATreeWindowsView)
{
    Fill();
    CViewState cView;
    const CModelServicesScope cScope(&cView);
    struct SCase
    {
        const char* m_pName;
        bool m_bTreeWindow;
        bool m_bIsolate;
        bool m_bShadow;
        bool m_bModelIsolates;
        float m_fOpacity;
    };
    // The view's isolation opacity is 0.4 throughout.
    const SCase aCases[] = {
        {"isolating", true, true, false, true, 0.35f - 0.35f * 0.4f},
        {"not isolating", true, false, false, false, 1.0f},
        {"another display system", false, true, false, false, 1.0f},
        {"the shadow map of an isolating view", true, true, true, true, 0.35f - 0.35f * 0.4f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        cView.m_bTreeWindow = sCase.m_bTreeWindow;
        cView.m_bIsolate = sCase.m_bIsolate;
        cView.m_fIsolateOpacity = 0.4f;
        m_pModel->m_bShadowPass = sCase.m_bShadow;
        m_pModel->m_bIsolate = !sCase.m_bModelIsolates;
        m_pModel->m_fIsolateOpacity = -1.0f;
        Draw(false);
        EXPECT_EQ(m_pModel->m_bIsolate, sCase.m_bModelIsolates);
        EXPECT_FLOAT_EQ(m_pModel->m_fIsolateOpacity, sCase.m_fOpacity);
    }
    m_pModel->m_bShadowPass = false;

    // A picking pass sets up its constants only: what the model holds stays.
    cView.m_bIsolate = false;
    m_pModel->m_bIsolate = true;
    m_pModel->m_fIsolateOpacity = 0.5f;
    m_cCamera.m_bPicking = true;
    Draw(false);
    m_cCamera.m_bPicking = false;
    EXPECT_TRUE(m_pModel->m_bIsolate);
    EXPECT_EQ(m_pModel->m_fIsolateOpacity, 0.5f);
}

// --- Alpha states and what the passes leave behind -----------------------------------------------------

struct SAlphaState
{
    bool m_bBlend;
    bool m_bAlphaTest;
    bool m_bCoverage;
    bool m_bDepthTest;
    GLint m_nEquation;
};

SAlphaState ReadAlphaState()
{
    GLint nEquation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &nEquation);
    return {glIsEnabled(GL_BLEND) == GL_TRUE, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE,
            glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE) == GL_TRUE, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE,
            nEquation};
}

TEST_F(ModelDrawGl, TheAlphaStatesFollowTheTransparencyStyleAndTheRenderModesName)
{
    struct SCase
    {
        const char* m_pName;
        int m_nStyle;
        const char* m_pMode;
        SAlphaState m_sState;
    };
    // Before each case: blending, alpha test and coverage off, depth test on, equation ADD.
    const SCase aCases[] = {
        {"best available", 0, "_____Standard.fx", {false, true, true, true, GL_FUNC_ADD}},
        {"alpha test only", 1, "_____Standard.fx", {false, true, false, true, GL_FUNC_ADD}},
        {"blending only", 2, "_____Standard.fx", {true, false, false, true, GL_FUNC_ADD}},
        {"alpha test and blending", 3, "_____Standard.fx", {true, true, false, true, GL_FUNC_ADD}},
        {"none", 4, "_____Standard.fx", {false, false, false, true, GL_FUNC_ADD}},
        {"an unknown style keeps the state", 7, "_____Standard.fx", {false, false, false, true, GL_FUNC_ADD}},
        {"opacity", 1, "_Debug/Opacity.fx", {false, true, false, false, GL_FUNC_ADD}},
        {"overdraw", 0, "_Debug/Overdraw.fx", {true, false, false, false, GL_FUNC_ADD}},
        {"subsurface",
         7,
         "_Billboard/Billboard_Subsurface_Amount.fx",
         {true, false, false, false, GL_FUNC_REVERSE_SUBTRACT}},
        {"an empty name", 2, "", {true, false, false, true, GL_FUNC_ADD}},
    };
    QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        SysApp().Clear();
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_DEPTH_TEST);
        pF->glBlendEquation(GL_FUNC_ADD);
        m_pModel->m_nTransparencyStyle = sCase.m_nStyle;
        m_pModel->m_strRenderModeName = sCase.m_pMode;
        m_pModel->SetAlphaStates();
        const SAlphaState sState = ReadAlphaState();
        EXPECT_EQ(sState.m_bBlend, sCase.m_sState.m_bBlend);
        EXPECT_EQ(sState.m_bAlphaTest, sCase.m_sState.m_bAlphaTest);
        EXPECT_EQ(sState.m_bCoverage, sCase.m_sState.m_bCoverage);
        EXPECT_EQ(sState.m_bDepthTest, sCase.m_sState.m_bDepthTest);
        EXPECT_EQ(sState.m_nEquation, sCase.m_sState.m_nEquation);
        const std::vector<std::string> vMessages = SysApp().Messages();
        if (sCase.m_nStyle == 7)
        {
            ASSERT_EQ(vMessages.size(), 1u);
            EXPECT_EQ(vMessages[0], "<error>[INTERNAL ERROR] Invalid transparency style [7].\n");
        }
        else
        {
            EXPECT_TRUE(vMessages.empty());
        }
    }
    pF->glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_DEPTH_TEST);
}

TEST_F(ModelDrawGl, ThePassesLeaveTheStateTheyFound)
{
    CGenerator* pGenerator = AddGenerator();
    AddNode(pGenerator, 0, 0, 32, 32, 0);
    Fill();
    pGenerator->Select(true);
    m_pModel->m_bHighlighting = true;
    m_pModel->SetSelectionStyle(CTreeModel::SELECT_STYLE_WIREFRAME);
    CViewState cState;
    const CModelServicesScope cView(&cState);
    m_pModel->SetHoverObject(pGenerator);
    m_pModel->m_nTransparencyStyle = 4;
    Draw();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean abColourMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, abColourMask);
    for (GLboolean bMask : abColourMask)
    {
        EXPECT_TRUE(bMask);
    }
    GLboolean bDepthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
    EXPECT_TRUE(bDepthMask);
    GLint anPolygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, anPolygonMode);
    EXPECT_EQ(anPolygonMode[0], GL_FILL);
    GLfloat fLineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fLineWidth);
    EXPECT_EQ(fLineWidth, 1.0f);
    GLint nDepthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &nDepthFunction);
    EXPECT_EQ(nDepthFunction, GL_LESS);
    GLint nEquation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &nEquation);
    EXPECT_EQ(nEquation, GL_FUNC_ADD);
}

TEST_F(ModelDrawGl, TheExtentsBoxIsThreeInwardLinesAtEachCorner)
{
    std::vector<GLfloat> vFeedback(1024, 0.0f);
    glFeedbackBuffer(static_cast<GLsizei>(vFeedback.size()), GL_3D, vFeedback.data());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20.0, 20.0, -20.0, 20.0, -20.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, c_nSize, c_nSize);
    const auto fnLines = [&](const OrlBox3& cBox)
    {
        glRenderMode(GL_FEEDBACK);
        CTreeModel::DrawExtentsBox(cBox);
        const GLint nValues = glRenderMode(GL_RENDER);
        int nLines = 0;
        for (GLint i = 0; i < nValues;)
        {
            const GLint nToken = static_cast<GLint>(vFeedback[static_cast<std::size_t>(i)]);
            // A token and two vertices of three floats.
            nLines += (nToken == GL_LINE_TOKEN || nToken == GL_LINE_RESET_TOKEN) ? 1 : 0;
            i += 7;
        }
        return nLines;
    };
    EXPECT_EQ(fnLines(OrlBox3(OrlVec3(-10.0f, -10.0f, -10.0f), OrlVec3(10.0f, 10.0f, 10.0f))), 24);
    EXPECT_EQ(fnLines(OrlBox3()), 0);
    EXPECT_EQ(fnLines(OrlBox3(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 1.0f))), 0);
}
} // namespace

TEST_F(ModelDrawGl, TheGlobalSetUpBindsTheLightsEnvironmentOnItsUnit)
{
    // A 4 x 2 sky in the plain form of the Radiance picture format.
    dvtest::TempDir cDir;
    const std::string strSky = cDir.File("sky.hdr");
    {
        std::ofstream cFile(strSky, std::ios::binary);
        cFile << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n";
        for (int i = 0; i < 8; ++i)
            cFile << static_cast<char>(100 + 10 * i) << static_cast<char>(60) << static_cast<char>(20)
                  << static_cast<char>(129);
    }
    OrlLight& cLight = *m_pModel->GetLight();
    cLight.GetProperty("Environment:Ambient:Type")->SetAsInt(1);
    cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(strSky);
    cLight.RunPendingWork();
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0 +
                                                                   OrlLight::c_uiEnvironmentUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);

    m_pModel->SetupGlobalShaderVariables(&m_cCamera);
    ASSERT_NE(cLight.GetEnvironmentTexture(), 0u);
    EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag], 1.0f);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0 +
                                                                   OrlLight::c_uiEnvironmentUnit);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(nBound), cLight.GetEnvironmentTexture());
}

// The ground clip of an image request turns clip plane 0 on (z >= 0 in the world, set with no transform)
// for the frames it stays raised and off after; a model that never clipped leaves the plane as it found it.
TEST_F(ModelDrawGl, TheGroundClipRequestTurnsClipPlaneZeroOnForItsFramesAndOffAfter)
{
    glEnable(GL_CLIP_PLANE0);
    m_pModel->SetupGlobalShaderVariables(&m_cCamera);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    glDisable(GL_CLIP_PLANE0);

    glMatrixMode(GL_PROJECTION);
    m_pModel->m_fGroundClipRequest = 1.0f;
    for (int nFrame = 0; nFrame < 2; ++nFrame)
    {
        m_pModel->SetupGlobalShaderVariables(&m_cCamera);
        EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
    }
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_PROJECTION);
    glMatrixMode(GL_MODELVIEW);
    GLdouble adPlane[4] = {};
    glGetClipPlane(GL_CLIP_PLANE0, adPlane);
    EXPECT_EQ(std::vector<double>(adPlane, adPlane + 4), (std::vector<double>{0.0, 0.0, 1.0, 0.0}));

    m_pModel->m_fGroundClipRequest = 0.0f;
    m_pModel->SetupGlobalShaderVariables(&m_cCamera);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
}
