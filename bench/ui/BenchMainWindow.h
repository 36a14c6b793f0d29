#pragma once
// The program's window as the window benchmarks start from: built interactive without a document and
// without the launch dialog (which would wait for an answer that no benchmark gives), made the active
// window, its pending events processed; and the installed sample opened in it and drawn.

#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include <QApplication>
#include <QString>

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

// The installed sample opened in the window and drawn through twenty idle passes: its tree window, null
// when it did not open.
inline CTreeWindow* OpenInstalledSample(MainWindow& cWindow)
{
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    CTreeWindow* pTree =
        cWindow.LoadFile(strSample, false, false) ? cWindow.GetActiveTreeWindow(false) : nullptr;
    if (pTree == nullptr)
        return nullptr;
    for (int i = 0; i < 20; ++i)
    {
        cWindow.OnIdle();
        QApplication::processEvents();
    }
    return pTree;
}

// The window with the installed sample open and drawn, the node kinds and generation modes registered;
// rpTree is its tree window, null when the sample did not open.
inline std::unique_ptr<MainWindow> ShownMainWindowWithSample(CTreeWindow*& rpTree)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    std::unique_ptr<MainWindow> pWindow = ShownMainWindow();
    rpTree = OpenInstalledSample(*pWindow);
    return pWindow;
}
} // namespace dvbench
