// main of the drawing benchmarks: a GUI application on the X server that scripts/bench starts, with an
// OpenGL context (2.1, as the program's views ask) current on an offscreen surface for the whole run.
// The Mesa settings of the drawing tests are the defaults; the environment may override them.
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
    QGuiApplication cApplication(argc, argv);
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setDepthBufferSize(24);
    cFormat.setStencilBufferSize(8);
    QOffscreenSurface cSurface;
    cSurface.setFormat(cFormat);
    cSurface.create();
    QOpenGLContext cContext;
    cContext.setFormat(cFormat);
    if (!cSurface.isValid() || !cContext.create() || !cContext.makeCurrent(&cSurface))
    {
        std::fprintf(stderr, "%s: no OpenGL context on this display\n", argv[0]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    cContext.doneCurrent();
    return 0;
}
