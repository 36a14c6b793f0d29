// main of the drawing benchmarks (*_gl_bench): a GUI application on the X display that scripts/bench
// provides, Mesa's software renderer held to OpenGL 2.1 / GLSL 1.20 as in the drawing tests, an
// application-services object as on the command line (vertex buffer objects in use, the data folders
// of the build tree) and an OpenGL context current on an offscreen surface for the whole run: a
// benchmark of a window leaves that window's context current, or none once the window is gone, and the
// program's window takes the application-services object's place (none once it is gone), so both are put
// back after each benchmark's report. Built with
// DV_BENCH_WIDGETS it makes a widget application, for the benchmarks of the program's window.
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
#include <memory>
#include <string>
#include <vector>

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

// The display reporter that the command line chose, which puts the run's context and services back after
// each report.
class CContextRestoringReporter : public benchmark::BenchmarkReporter
{
public:
    CContextRestoringReporter(QOpenGLContext& cContext, QSurface& cSurface, OrlSysApp& cSysApp)
        : m_pReporter(benchmark::CreateDefaultDisplayReporter()), m_cContext(cContext), m_cSurface(cSurface),
          m_cSysApp(cSysApp)
    {
    }
    bool ReportContext(const Context& sContext) override
    {
        m_pReporter->SetOutputStream(&GetOutputStream());
        m_pReporter->SetErrorStream(&GetErrorStream());
        return m_pReporter->ReportContext(sContext);
    }
    void ReportRuns(const std::vector<Run>& vRuns) override
    {
        m_pReporter->ReportRuns(vRuns);
        m_cContext.makeCurrent(&m_cSurface);
        OrlSysApp::m_pOrlSysApp = &m_cSysApp;
    }
    void Finalize() override { m_pReporter->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_pReporter;
    QOpenGLContext& m_cContext;
    QSurface& m_cSurface;
    OrlSysApp& m_cSysApp;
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
    // As in the program: every widget's context shares with one that lives as long as the application. The
    // font's texture is named once for the process; a view's context in a group of its own gave the same
    // name to a texture of its own (one of the generation editor's icons), and the window's text was drawn
    // with that instead of the glyphs. The run's offscreen context below stays in a group of its own: put
    // in the shared group it made a later benchmark crash inside the software renderer.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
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
    CContextRestoringReporter cReporter(cContext, cSurface, cSysApp);
    benchmark::RunSpecifiedBenchmarks(&cReporter);
    benchmark::Shutdown();
    cContext.doneCurrent();
    OrlSysApp::m_pOrlSysApp = nullptr;
    return 0;
}
