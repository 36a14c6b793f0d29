// main of the drawing benchmarks (*_gl_bench): a GUI application on the X server that scripts/bench
// starts, and one OpenGL 2.1 context made current on an offscreen surface for the whole run, so that the
// benchmarks draw as the program's views do. Mesa's software renderer is held to OpenGL 2.1 / GLSL 1.20
// unless the environment says otherwise; the rasteriser threads are llvmpipe's own choice (LP_NUM_THREADS).
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication cApp(argc, argv);

    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    cFormat.setDepthBufferSize(24);
    QOffscreenSurface cSurface;
    cSurface.setFormat(cFormat);
    cSurface.create();
    QOpenGLContext cContext;
    cContext.setFormat(cFormat);
    if (!cSurface.isValid() || !cContext.create() || !cContext.makeCurrent(&cSurface))
    {
        std::fprintf(stderr, "no OpenGL context on the display (is DISPLAY set to a running X server?)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cContext.doneCurrent();
    return 0;
}
