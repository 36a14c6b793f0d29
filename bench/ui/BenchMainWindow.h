#pragma once
// The program's window as the window benchmarks start from: built interactive without a document, made
// the active window, its pending events processed.

#include "ui/shell/MainWindow.h"

#include <QApplication>

#include <memory>

namespace dvbench
{
inline std::unique_ptr<MainWindow> ShownMainWindow()
{
    auto pWindow = std::make_unique<MainWindow>(true, true);
    QApplication::setActiveWindow(pWindow.get());
    QApplication::processEvents();
    return pWindow;
}
} // namespace dvbench
