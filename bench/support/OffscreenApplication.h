#pragma once
// The widget application of the plain ui benchmarks: made once per program, on the offscreen platform, the
// first time a benchmark needs widgets.
#include <QApplication>

#include <memory>

namespace dvbench
{
inline void EnsureOffscreenApplication()
{
    static std::unique_ptr<QApplication> s_pApplication;
    if (s_pApplication == nullptr)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int s_nArgc = 1;
        static char s_szName[] = "ui_bench";
        static char* s_apArgv[] = {s_szName, nullptr};
        s_pApplication = std::make_unique<QApplication>(s_nArgc, s_apArgv);
    }
}
} // namespace dvbench
