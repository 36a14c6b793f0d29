// The views' overlays of this kind in one 1,280 x 1,024 view: the axis tripod with the process-wide debug
// marks of 1,000 segments and 100 labelled points, the draw finished each round; and a 4,096 x 2,048 8-bit
// background picture loaded, made linear, scaled to its texture and uploaded, on 1 and 16 threads (the
// pixel pass's rate as items per second, the speed-up from the two rows).
#include "render/draw/DebugDrawing.h"
#include "scene/CAxis.h"
#include "ui/treewindow/C3dDisplaySystem.h"

#include "bench/ui/ViewBenchSetup.h"

#include "framework/OrlCameraDescription.h"

#include <QColor>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <omp.h>

#include <string>

namespace
{
constexpr int c_nWidth = 1280;
constexpr int c_nHeight = 1024;
} // namespace

static void BM_TripodAndDebugMarks(benchmark::State& state)
{
    // The depth attachment is needed because each round clears and draws with a depth buffer,
    // which a framebuffer object lacks by default.
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::Depth);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    CAxis cAxis(nullptr);
    cAxis.InitOpenGL();
    OrlCameraDescription cCamera;
    cCamera.m_vecLook = OrlVec3(-0.6f, 0.6f, -0.5f);
    // Entries 2 and 3 are the width and height, in the order of an OpenGL viewport; they match the
    // glViewport call below.
    cCamera.m_aiViewport[2] = c_nWidth;
    cCamera.m_aiViewport[3] = c_nHeight;
    CDrawHelp cHelp;
    // The segments fan across the lower right: the first runs from (-1, -1) to (1, -1), the last
    // from (0.998, -1) to (1, 0.998), while green rises from 0 to 0.999.
    for (int i = 0; i < 1000; ++i)
    {
        const float f = static_cast<float>(i);
        cHelp.AddSegment(OrlVec3(-1.0f + 0.002f * f, -1.0f, 0.0f), OrlVec3(1.0f, -1.0f + 0.002f * f, 0.0f),
                         OrlVec4(1.0f, 0.002f * f * 0.5f, 0.0f, 1.0f));
    }
    for (int i = 0; i < 100; ++i)
    {
        const float f = static_cast<float>(i);
        cHelp.AddPoint(OrlVec3(-0.9f + 0.018f * f, 0.5f, 0.0f), 4.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f),
                       "point " + std::to_string(i));
    }
    // The label function is shared state, set once before the rounds and emptied after them so
    // that it does not outlive this benchmark.
    CDrawHelp::SetLabelFunction(&DebugDrawing::DrawLabels);
    glViewport(0, 0, c_nWidth, c_nHeight);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With both matrices at identity, the marks' coordinates are clip coordinates, so their
        // range of -1 to 1 fills the view. They are loaded again each round, so no round depends
        // on what the last one left.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        DebugDrawing::DrawHelp(cHelp);
        cAxis.Draw3D(0, false, &cCamera, false);
        glFinish();
    }
    CDrawHelp::SetLabelFunction({});
    cTarget.release();
}
BENCHMARK(BM_TripodAndDebugMarks)->Unit(benchmark::kMillisecond);

static void BM_BackgroundPictureLoad(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(64, 64);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    QTemporaryDir cFolder;
    const QString strPath = cFolder.filePath("background.png");
    {
        // The block frees this image of about 24 MiB before the timed rounds. Its pattern varies
        // by pixel: (300, 10) gets the colour (44, 10, 54).
        QImage cImage(4096, 2048, QImage::Format_RGB888);
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
                cImage.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        if (!cImage.save(strPath, "PNG"))
        {
            state.SkipWithError("the picture cannot be written");
            return;
        }
    }
    // The OpenMP thread count outlasts this function, so it is kept here and put back after the
    // rounds.
    const int nThreadsBefore = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    GLint nMaxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxTextureSize);
    for (auto _ : state)
    {
        C3dDisplaySystem::SBackgroundPixels sPixels;
        std::string strReason;
        if (!C3dDisplaySystem::LoadBackgroundPixels(strPath.toStdString(), sPixels, strReason,
                                                    nMaxTextureSize))
        {
            state.SkipWithError(strReason.c_str());
            // Leaving the loop instead of returning still restores the thread count and releases
            // the target.
            break;
        }
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        // Three floats make 12 bytes a pixel, so rows meet the default 4-byte unpack alignment at
        // any width. The driver converts them to half floats.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, sPixels.m_nTextureWidth, sPixels.m_nTextureHeight, 0,
                     GL_RGB, GL_FLOAT, sPixels.m_vPixels.data());
        glFinish();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &uiTexture);
    }
    omp_set_num_threads(nThreadsBefore);
    // Items are pixels of the source picture, 8,388,608 a round, whatever size the texture gets.
    state.SetItemsProcessed(state.iterations() * 4096 * 2048);
    cTarget.release();
}
// Wall time is what shows the speed-up; the main thread's CPU time would leave out the work of the
// other threads.
BENCHMARK(BM_BackgroundPictureLoad)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
