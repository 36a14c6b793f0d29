// A frame of the cutout canvas (512 x 512) in the program's window: a material whose colour texture is a
// 2048 x 2048 image, shown straightened with colour and opacity, with two other meshes of the material
// (a grid of 2,048 triangles each) drawn over it, the edited outline with its wire and the mask overlay;
// each frame draws without uploading a texture again.
#include "bench/ui/BenchMainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/COptimalMeshWidget.h"

#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The canvas with its paint reachable, so that a frame is drawn without the window's composition.
class CBenchCanvas : public COptimalMeshWidget
{
public:
    using COptimalMeshWidget::COptimalMeshWidget;
    using COptimalMeshWidget::paintGL;
};

// A grid of 32 x 32 cells over part of the texture, two triangles a cell.
void MakeGrid(SMeshInfo::SLod& sLod, float fLeft, float fBottom)
{
    constexpr int c_nCells = 32;
    constexpr int c_nSide = c_nCells + 1;
    sLod.m_vVertices.resize(c_nSide * c_nSide);
    for (int j = 0; j < c_nSide; ++j)
    {
        for (int i = 0; i < c_nSide; ++i)
            sLod.m_vVertices[static_cast<std::size_t>(j * c_nSide + i)].m_vecTexCoords =
                OrlVec2(fLeft + 0.45f * static_cast<float>(i) / c_nCells,
                        fBottom + 0.45f * static_cast<float>(j) / c_nCells);
    }
    sLod.m_vTriangles.clear();
    for (int j = 0; j < c_nCells; ++j)
    {
        for (int i = 0; i < c_nCells; ++i)
        {
            const int a = j * c_nSide + i;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + c_nSide + 1, a, a + c_nSide + 1, a + c_nSide});
        }
    }
}
} // namespace

static void BM_CutoutCanvasFrame(benchmark::State& state)
{
    CTreeWindow* pTree = nullptr;
    std::unique_ptr<MainWindow> pWindow = dvbench::ShownMainWindowWithSample(pTree);
    if (pTree == nullptr)
    {
        state.SkipWithError("the sample did not open");
        return;
    }
    CTreeModel& cModel = pTree->GetModel();
    CAssets& cAssets = *cModel.GetAssets();
    const unsigned int uiMaterial = cAssets.MakeNewMaterial("bench leaf", -1);
    const unsigned int uiFirst = cAssets.MakeNewMesh("bench first", -1);
    const unsigned int uiSecond = cAssets.MakeNewMesh("bench second", -1);
    cAssets.ComputeMapping();
    MakeGrid(cAssets.Meshes()[uiFirst].m_vLods[0], 0.05f, 0.05f);
    MakeGrid(cAssets.Meshes()[uiSecond].m_vLods[0], 0.5f, 0.5f);
    CAssets::SMaterial& sMaterial = cAssets.Materials()[uiMaterial];
    sMaterial.m_nCutoutMeshId = cAssets.Meshes()[uiFirst].m_nId;
    sMaterial.m_vSupplementalCutoutMeshIds = {cAssets.Meshes()[uiSecond].m_nId};

    const QSurfaceFormat cFormat = pWindow->GetTreeWindowGLFormat();
    auto pCanvas = std::make_unique<CBenchCanvas>(nullptr, &cFormat);
    pCanvas->resize(512, 512);
    pCanvas->show();
    for (int i = 0; i < 50 && pCanvas->context() == nullptr; ++i)
        QApplication::processEvents();
    if (pCanvas->context() == nullptr)
    {
        state.SkipWithError("the canvas got no OpenGL context");
        return;
    }
    pCanvas->SetModel(&cModel);
    pCanvas->SetColor(std::vector<std::uint32_t>(CutoutCanvas::c_nLayerTexels, 0xFFFFFFFFu));
    pCanvas->SetMask(std::vector<bool>(CutoutCanvas::c_nLayerTexels, true));
    pCanvas->SetMesh({OrlVec3(0.1f, 0.1f, 0.0f), OrlVec3(0.9f, 0.1f, 0.0f), OrlVec3(0.5f, 0.9f, 0.0f)},
                     {0, 1, 2});
    pCanvas->SetMaterial(&sMaterial, true, true, false, 1 << 20);
    pCanvas->SetMode(COptimalMeshWidget::eAddPoints);
    pCanvas->makeCurrent();
    // The material's own textures are made first (a frame asks for them); then its colour texture is
    // replaced by a 2048 x 2048 image.
    pCanvas->paintGL();
    glFinish();
    constexpr int c_nSide = 2048;
    std::vector<std::uint32_t> vPixels(static_cast<std::size_t>(c_nSide) * c_nSide);
    for (std::size_t i = 0; i < vPixels.size(); ++i)
        vPixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) >> 8);
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c_nSide, c_nSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const unsigned int uiOwn = sMaterial.m_aTextures[0].m_uiTexture;
    sMaterial.m_aTextures[0].m_uiTexture = uiTexture;
    sMaterial.m_aTextures[0].m_fWidth = c_nSide;
    sMaterial.m_aTextures[0].m_fHeight = c_nSide;
    pCanvas->paintGL();
    glFinish();
    const int nUploads = pCanvas->GetMaskUploads() + pCanvas->GetColorUploads();
    for (auto _ : state)
    {
        pCanvas->paintGL();
        glFinish();
    }
    if (pCanvas->GetMaskUploads() + pCanvas->GetColorUploads() != nUploads)
        state.SkipWithError("a frame uploaded a texture again");
    sMaterial.m_aTextures[0].m_uiTexture = uiOwn;
    glDeleteTextures(1, &uiTexture);
    pCanvas->doneCurrent();
    pCanvas.reset();
    pWindow.reset();
}
BENCHMARK(BM_CutoutCanvasFrame)->Unit(benchmark::kMillisecond);
