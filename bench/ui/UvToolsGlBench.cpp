// The UV tools' views (WIDGETS: a widget application): one paint of the export dialog's atlas preview with
// 2,000 groups of 500 triangles each (1M), its pick pass included, in a 1,024 x 1,024 widget; and one drag
// step of a corner on the UV mesh canvas with its repaint over a 4,096 x 4,096 texture in a 1,024 x 768
// widget. Each paint is read back as the widget's image (grabFramebuffer), so that the time covers the
// finished frame; the atlas paint reports digests of its last frame and pick image.
#include "ui/uvtools/CAtlasPreview.h"
#include "ui/uvtools/CUVMeshWidget.h"

#include "bench/support/SkinDigest.h"

#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QMouseEvent>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The services of the run with a tree window's document as the active display system, for the time of
// one benchmark; the run's own services come back afterwards.
class CActiveWindowApp : public OrlSysApp
{
public:
    explicit CActiveWindowApp(OrlDisplaySystem* pActive) : m_pPrevious(m_pOrlSysApp), m_pActive(pActive)
    {
        m_pOrlSysApp = this;
    }
    ~CActiveWindowApp() override { m_pOrlSysApp = m_pPrevious; }
    CActiveWindowApp(const CActiveWindowApp&) = delete;
    CActiveWindowApp& operator=(const CActiveWindowApp&) = delete;
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    bool IsGuiSuppressed() const override { return true; }

private:
    OrlSysApp* m_pPrevious;
    OrlDisplaySystem* m_pActive;
};
} // namespace

static void BM_AtlasPreviewPaint2000Groups(benchmark::State& state)
{
    CTreeModel cModel;
    CAtlasPreview cPreview;
    cPreview.m_pModel = &cModel;
    constexpr int c_nSide = 45;
    const float fCell = 1.0f / static_cast<float>(c_nSide);
    for (int i = 0; i < 2000; ++i)
    {
        SChunkGroupKey sKey;
        sKey.m_uiControl = static_cast<std::uint64_t>(i);
        SChunkGroup& sGroup = cPreview.m_mapGroups[sKey];
        sGroup.m_vecOutPos =
            OrlVec2(fCell * static_cast<float>(i % c_nSide), fCell * static_cast<float>(i / c_nSide));
        sGroup.m_vecOutSize = OrlVec2(fCell * 0.9f, fCell * 0.9f);
        sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
        sGroup.m_vecMax = OrlVec2(1.0f, 1.0f);
        sGroup.m_sAdjustment.m_bFlag = i % 7 == 0;
        // 500 triangles a group, 1M in all: a fan of thin slivers over the group's square.
        CAtlasPreview::SGroupLayout& sLayout = cPreview.m_mapLayouts[sKey];
        constexpr int c_nTriangles = 500;
        for (int t = 0; t < c_nTriangles; ++t)
        {
            const float f0 = static_cast<float>(t) / static_cast<float>(c_nTriangles);
            const float f1 = static_cast<float>(t + 1) / static_cast<float>(c_nTriangles);
            sLayout.m_vPoints.insert(sLayout.m_vPoints.end(),
                                     {OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, f0), OrlVec2(1.0f, f1)});
        }
        sLayout.m_vTexCoords = sLayout.m_vPoints;
    }
    cPreview.resize(1024, 1024);
    cPreview.show();
    QApplication::processEvents();
    QImage cImage = cPreview.grabFramebuffer();
    for (auto _ : state)
    {
        cImage = cPreview.grabFramebuffer();
        benchmark::DoNotOptimize(cImage);
    }
    // The frame's and the pick image's pixels, which a faster drawing must keep.
    const auto Digest = [](const QImage& cFrame)
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (int y = 0; y < cFrame.height(); ++y)
            dvbench::AddBytesDigest(cFrame.constScanLine(y), static_cast<std::size_t>(cFrame.bytesPerLine()),
                                    uiDigest);
        return static_cast<double>(uiDigest);
    };
    state.counters["frame_digest"] = Digest(cImage.convertToFormat(QImage::Format_ARGB32));
    state.counters["pick_digest"] = Digest(cPreview.GetPickImage().convertToFormat(QImage::Format_ARGB32));
    state.counters["groups"] = static_cast<double>(cPreview.m_mapGroups.size());
    std::size_t uiTriangles = 0;
    for (const auto& sEntry : cPreview.m_mapLayouts)
        uiTriangles += sEntry.second.m_vPoints.size() / 3;
    state.counters["triangles"] = static_cast<double>(uiTriangles);
}
BENCHMARK(BM_AtlasPreviewPaint2000Groups)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_UvCanvasCornerDragRepaint4096(benchmark::State& state)
{
    CTreeDocument cDocument;
    CActiveWindowApp cApp(&cDocument);
    CUVMeshWidget cCanvas;
    cCanvas.resize(1024, 768);
    cCanvas.show();
    QApplication::processEvents();
    static_cast<void>(cCanvas.grabFramebuffer());

    // A 4,096 x 4,096 colour texture in the canvas's context.
    cCanvas.makeCurrent();
    std::vector<unsigned char> vPixels(4096u * 4096u * 4u);
    for (std::size_t i = 0; i < vPixels.size(); ++i)
        vPixels[i] = static_cast<unsigned char>(i * 31u);
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4096, 4096, 0, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    cCanvas.doneCurrent();
    auto pMaterial = std::make_unique<CAssets::SMaterial>();
    pMaterial->m_aTextures[0].m_uiTexture = uiTexture;
    pMaterial->m_aTextures[0].m_fWidth = 4096.0f;
    pMaterial->m_aTextures[0].m_fHeight = 4096.0f;
    cCanvas.SetMaterial(pMaterial.get(), false, -1);
    for (std::size_t i = 0; i < 4; ++i)
        cCanvas.m_vCorners[i] = OrlVec3(i == 1 || i == 2 ? 0.6f : 0.2f, i >= 2 ? 0.6f : 0.2f, 0.0f);
    static_cast<void>(cCanvas.grabFramebuffer());

    // Hover over corner 2, press, then drag it back and forth.
    const auto At = [&](float u, float v)
    {
        const OrlVec3 p = cCanvas.GetTextureToScreen() * OrlVec3(u, v, 0.0f);
        return QPoint(static_cast<int>(p.x), cCanvas.height() - static_cast<int>(p.y));
    };
    const auto Send =
        [&](QEvent::Type eType, const QPoint& cAt, Qt::MouseButton eButton, Qt::MouseButtons eButtons)
    {
        QMouseEvent cEvent(eType, cAt, cCanvas.mapToGlobal(cAt), eButton, eButtons, Qt::NoModifier);
        QApplication::sendEvent(&cCanvas, &cEvent);
    };
    const QPoint cCorner = At(0.6f, 0.6f);
    Send(QEvent::MouseMove, cCorner, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, cCorner, Qt::LeftButton, Qt::LeftButton);
    int n = 0;
    for (auto _ : state)
    {
        const float f = 0.5f + 0.2f * static_cast<float>(n++ % 2);
        Send(QEvent::MouseMove, At(f, f), Qt::NoButton, Qt::LeftButton);
        benchmark::DoNotOptimize(cCanvas.grabFramebuffer());
    }
    Send(QEvent::MouseButtonRelease, cCorner, Qt::LeftButton, Qt::NoButton);
    cCanvas.SetMaterial(nullptr, false, -1);
    cCanvas.makeCurrent();
    glDeleteTextures(1, &uiTexture);
    cCanvas.doneCurrent();
}
BENCHMARK(BM_UvCanvasCornerDragRepaint4096)->Unit(benchmark::kMillisecond)->UseRealTime();
