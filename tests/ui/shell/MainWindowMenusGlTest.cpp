// Every enabled entry of the File, Edit and Tools menus does something a person can see: with a copy of
// the sample open, each one triggered in turn changes the view, the document, the document area or the
// files beside the document, or opens a window. Entries whose commands the program does not have stay
// disabled. Each dialog that comes is answered with its Cancel (or closed), as a person trying the entry
// would.
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Cancels every modal dialog that comes while it lives, the nested ones too, and remembers their types.
class ModalCanceller
{
public:
    ModalCanceller()
    {
        m_cTimer.setInterval(10);
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start();
    }
    const std::vector<std::string>& Seen() const { return m_vSeen; }

private:
    void Poll()
    {
        QDialog* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr || !pDialog->isVisible())
            return;
        m_vSeen.push_back(pDialog->metaObject()->className());
        if (auto* pBox = qobject_cast<QMessageBox*>(pDialog))
        {
            // The box's own way out: its escape button, else a button that refuses.
            QAbstractButton* pOut = pBox->escapeButton();
            for (QAbstractButton* pButton : pBox->buttons())
            {
                const QMessageBox::ButtonRole eRole = pBox->buttonRole(pButton);
                if (pOut == nullptr && (eRole == QMessageBox::RejectRole || eRole == QMessageBox::NoRole))
                    pOut = pButton;
            }
            if (pOut != nullptr)
            {
                pOut->click();
                return;
            }
        }
        pDialog->reject();
    }

    QTimer m_cTimer;
    std::vector<std::string> m_vSeen;
};

// The files of a folder with their sizes and times of change.
std::map<QString, std::pair<qint64, qint64>> FolderState(const QString& strFolder)
{
    std::map<QString, std::pair<qint64, qint64>> mapFiles;
    for (const QFileInfo& cInfo : QDir(strFolder).entryInfoList(QDir::Files))
        mapFiles[cInfo.fileName()] = {cInfo.size(), cInfo.lastModified().toMSecsSinceEpoch()};
    return mapFiles;
}

// The visible top-level windows other than menus, tool tips and the main window.
QSet<QWidget*> OtherWindows(const QWidget* pMain)
{
    QSet<QWidget*> setWindows;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
    {
        if (pWidget == pMain || !pWidget->isVisible() || qobject_cast<QMenu*>(pWidget) != nullptr ||
            pWidget->windowType() == Qt::ToolTip || pWidget->windowType() == Qt::Popup)
            continue;
        setWindows.insert(pWidget);
    }
    return setWindows;
}

// The entries of a menu and its submenus, in menu order, without separators and submenu entries.
void CollectEntries(QMenu* pMenu, std::vector<QAction*>& vEntries)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->isSeparator())
            continue;
        if (pAction->menu() != nullptr)
            CollectEntries(pAction->menu(), vEntries);
        else
            vEntries.push_back(pAction);
    }
}

class MenuEntries : public dvtest::MainWindowTest
{
};
} // namespace

TEST_F(MenuEntries, EveryEnabledFileEditAndToolsEntryDoesSomethingAndTheMissingCommandsAreDisabled)
{
    dvtest::UseQtFileDialogs();
    dvtest::TempDir cDir;
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    // A copy of the sample, so that the entries that save write beside it and nowhere else.
    const QString strDocument = QString::fromStdString(cDir.File("sample_tree.dvm"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm"),
                            strDocument));
    ASSERT_TRUE(cWindow.LoadFile(strDocument, false, false));
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    cWindow.UpdateMenuStates();

    for (QAction* pAction : cWindow.UnavailableEntries())
        EXPECT_FALSE(pAction->isEnabled()) << pAction->objectName().toStdString();

    // The document gives the entries something to work on: an asset that nothing uses.
    pTree->GetModel().GetAssets()->MakeNewMaterial("Spare", -1);

    // Arrangements that give an entry something to change, by its name.
    const std::map<std::string, std::function<void()>> mapPrepare = {
        // The view's occlusion is computed once the document opens: cleared, it has something to render.
        {"actionCompute_ambient_occlusion", [&]() { cWindow.actionClear_ambient_occlusion->trigger(); }},
    };

    // The Tools entries first and the File menu's last, so that Close and Exit come at the end.
    std::vector<QAction*> vEntries;
    for (QMenu* pMenu : {cWindow.menuTools, cWindow.menuEdit, cWindow.menuFile})
        CollectEntries(pMenu, vEntries);
    int nWalked = 0;
    for (QAction* pAction : vEntries)
    {
        CTreeWindow* pActive = cWindow.GetActiveTreeWindow(false);
        if (pActive != nullptr)
        {
            ASSERT_TRUE(Settle(*pActive));
        }
        cWindow.UpdateMenuStates();
        if (!pAction->isEnabled() || !pAction->isVisible())
            continue;
        const std::string strName = pAction->objectName().toStdString();
        const auto itPrepare = mapPrepare.find(strName);
        if (itPrepare != mapPrepare.end())
        {
            itPrepare->second();
            if (pActive != nullptr)
            {
                ASSERT_TRUE(Settle(*pActive));
            }
        }

        const QImage cBefore = pActive != nullptr ? Grab(*pActive) : QImage();
        const std::size_t uiUndo = pActive != nullptr ? pActive->GetUndoBuffer().size() : 0;
        const bool bModified = pActive != nullptr && pActive->IsModified();
        const int nTabs = cWindow.mdiArea->subWindowList().size();
        const auto mapFiles = FolderState(QString::fromStdString(cDir.Path()));
        const QSet<QWidget*> setWindows = OtherWindows(&cWindow);
        std::vector<std::string> vDialogs;
        {
            ModalCanceller cCanceller;
            pAction->trigger();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            vDialogs = cCanceller.Seen();
        }
        ++nWalked;

        CTreeWindow* pAfter = cWindow.GetActiveTreeWindow(false);
        if (pAfter != nullptr && pAfter == pActive)
        {
            ASSERT_TRUE(Settle(*pAfter));
        }
        const bool bViewChanged = pAfter == pActive && pActive != nullptr && Grab(*pActive) != cBefore;
        const bool bDocumentChanged =
            pAfter != pActive || (pActive != nullptr && (pActive->GetUndoBuffer().size() != uiUndo ||
                                                         pActive->IsModified() != bModified));
        const bool bAreaChanged = cWindow.mdiArea->subWindowList().size() != nTabs || !cWindow.isVisible();
        const bool bFilesChanged = FolderState(QString::fromStdString(cDir.Path())) != mapFiles;
        const QSet<QWidget*> setNew = OtherWindows(&cWindow) - setWindows;
        EXPECT_TRUE(bViewChanged || bDocumentChanged || bAreaChanged || bFilesChanged || !vDialogs.empty() ||
                    !setNew.isEmpty())
            << strName << " (\"" << pAction->text().toStdString() << "\") did nothing a person could see";
        for (QWidget* pNew : setNew)
            pNew->close();
        if (!cWindow.isVisible())
            break;
    }
    EXPECT_GT(nWalked, 10);
}
