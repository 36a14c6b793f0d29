#pragma once
// The program's window as the window benchmarks start from: built interactive without a document and
// without the launch dialog (which would wait for an answer that no benchmark gives), made the active
// window, its pending events processed.

#include "ui/shell/MainWindow.h"

#include <QApplication>

#include <memory>

namespace dvbench
{
inline std::unique_ptr<MainWindow> ShownMainWindow()
{
    // Started as with a named document: the launch dialog is not scheduled.
    auto pWindow = std::make_unique<MainWindow>(true, false);
    QApplication::setActiveWindow(pWindow.get());
    QApplication::processEvents();
    return pWindow;
}
} // namespace dvbench
