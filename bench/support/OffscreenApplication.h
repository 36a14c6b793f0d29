#pragma once
// The widget application of the plain ui benchmarks: made once per program, on the offscreen platform, the
// first time a benchmark needs widgets, and ended by the program's main (bench/UiBenchMain.cpp) after the
// last benchmark, while Qt's own statics still live: an application left to the program's exit would be
// destroyed after some of them.
#include <QApplication>

#include <memory>

namespace dvbench
{
inline std::unique_ptr<QApplication>& OffscreenApplication()
{
    static std::unique_ptr<QApplication> s_pApplication;
    return s_pApplication;
}

inline void EnsureOffscreenApplication()
{
    std::unique_ptr<QApplication>& pApplication = OffscreenApplication();
    if (pApplication == nullptr)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int s_nArgc = 1;
        static char s_szName[] = "ui_bench";
        static char* s_apArgv[] = {s_szName, nullptr};
        pApplication = std::make_unique<QApplication>(s_nArgc, s_apArgv);
    }
}

inline void CloseOffscreenApplication()
{
    OffscreenApplication().reset();
}
} // namespace dvbench
