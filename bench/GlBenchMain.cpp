// main of the drawing benchmarks (*_gl_bench): a GUI application on the X display that scripts/bench
// provides, Mesa's software renderer held to OpenGL 2.1 / GLSL 1.20 as in the drawing tests, an
// application-services object as on the command line (vertex buffer objects in use, the data folders
// of the build tree) and an OpenGL context current on an offscreen surface for the whole run.
#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

#ifdef DV_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
class CBenchSysApp : public OrlSysApp
{
public:
    using OrlSysApp::PrintToConsole;
    void PrintToConsole(const std::string& strText) const override { std::fputs(strText.c_str(), stderr); }
    bool IsGuiSuppressed() const override { return true; }
    // The build tree's program folder, beside which the data folders lie.
    std::string GetExePath() const override { return DV_BENCH_EXE_DIR; }
    bool VBOsActive() override { return m_bVBOsActive; }
    void NotifyThatVBOsFailed(const std::string& strReason) override
    {
        std::fprintf(stderr, "vertex buffer objects failed: %s\n", strReason.c_str());
        m_bVBOsActive = false;
    }

private:
    bool m_bVBOsActive = true;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 0);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    BenchApplication cApp(argc, argv);
    CBenchSysApp cSysApp;
    OrlSysApp::m_pOrlSysApp = &cSysApp;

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
        std::fprintf(stderr, "%s: no OpenGL context could be made current\n", argv[0]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cContext.doneCurrent();
    OrlSysApp::m_pOrlSysApp = nullptr;
    return 0;
}
