// main of the benchmark programs that draw (*_gl_bench): a GUI application on the X display that
// scripts/bench provides, with Mesa's software renderer held to OpenGL 2.1, and an OpenGL context made
// current on an offscreen surface for every benchmark. A benchmark that needs a drawing target of a
// given size makes its own framebuffer object.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // The drawing tests' settings, unless the caller chose others; the rasteriser's thread count is left
    // to the caller (scripts/bench reports it).
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
    setenv("QT_QPA_PLATFORM", "xcb", 0);

    QGuiApplication cApplication(argc, argv);
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    cFormat.setDepthBufferSize(24);
    cFormat.setStencilBufferSize(8);
    QOffscreenSurface cSurface;
    cSurface.setFormat(cFormat);
    cSurface.create();
    QOpenGLContext cContext;
    cContext.setFormat(cFormat);
    if (!cSurface.isValid() || !cContext.create() || !cContext.makeCurrent(&cSurface))
    {
        std::fprintf(stderr, "No OpenGL context on the display (is DISPLAY set to a running X server?)\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cContext.doneCurrent();
    return 0;
}
