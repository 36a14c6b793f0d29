#pragma once
// The widget application of the ui benchmarks that make widgets without showing them: one offscreen
// application for the whole run, made by the first benchmark that needs it.

#include <QApplication>

#include <memory>

namespace dvbench
{
inline void EnsureWidgetApplication()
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
