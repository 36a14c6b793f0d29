// The open dialog's form, settings, navigation, view options, search and scrolling; the bookmarks and
// recent folders are COpenDialogPlaces.cpp's.
#include "ui/dialogs/COpenDialog.h"

#include "ui/dialogs/Ui_COpenDialog.h"
#include "ui/widgets/CSmartSlider.h"

#include "framework/OrlSysApp.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace
{
// Wait between the first folder-loaded signal and the reload of the view; further signals within
// it are covered by the same reload.
constexpr int c_nReloadDelayMs = 500;
// The largest splitter size read back; a stored size beyond it is taken as this.
constexpr int c_nMaxPaneSize = 100000;

// The sorting list's entries: text and icon, in the order of CDirectoryView::ESort.
struct SSortEntry
{
    // Kept untranslated, since the table is built at compile time; the constructor passes it
    // through tr when it fills the list.
    const char* m_pszText;
    const char* m_pszIcon;
};
// An entry's index is the combo box index, the value cast to ESort and the number stored in the
// settings, so reordering changes what stored settings mean.
constexpr std::array<SSortEntry, 6> c_aSortEntries{
    {{QT_TRANSLATE_NOOP("COpenDialog", "Name"), "sort_down.png"},
     {QT_TRANSLATE_NOOP("COpenDialog", "Name"), "sort_up.png"},
     {QT_TRANSLATE_NOOP("COpenDialog", "Size"), "sort_down.png"},
     {QT_TRANSLATE_NOOP("COpenDialog", "Size"), "sort_up.png"},
     {QT_TRANSLATE_NOOP("COpenDialog", "Modified"), "sort_down.png"},
     {QT_TRANSLATE_NOOP("COpenDialog", "Modified"), "sort_up.png"}}};

// The search menu's switches, in the order of CDirectoryView::SUserFilter's fields.
constexpr std::array<const char*, 10> c_aszSearchFields{
    {QT_TRANSLATE_NOOP("COpenDialog", "Filename"), QT_TRANSLATE_NOOP("COpenDialog", "Names"),
     QT_TRANSLATE_NOOP("COpenDialog", "Scientific names"),
     QT_TRANSLATE_NOOP("COpenDialog", "Species categories"),
     QT_TRANSLATE_NOOP("COpenDialog", "Model categories"), QT_TRANSLATE_NOOP("COpenDialog", "Biome"),
     QT_TRANSLATE_NOOP("COpenDialog", "Height"), QT_TRANSLATE_NOOP("COpenDialog", "Tags"),
     QT_TRANSLATE_NOOP("COpenDialog", "Author"), QT_TRANSLATE_NOOP("COpenDialog", "Description")}};

QString IconFolder()
{
    // Falls back to the working directory when there is no application object. The trailing slash
    // lets callers append a bare file name.
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string(".");
    return QString::fromStdString(strExe) + QStringLiteral("/../app_data/FileDialog/");
}

// A stored int within [nMin, nMax]: the default when the key is missing or holds no number.
int ReadInt(const QSettings& cSettings, const QString& strKey, int nDefault, int nMin, int nMax)
{
    bool bNumber = false;
    const int nValue = cSettings.value(strKey, nDefault).toInt(&bNumber);
    // With limits 0 to 5, a stored 9 becomes 5 and a stored "abc" becomes the default, which is
    // then returned without clamping.
    return bNumber ? std::clamp(nValue, nMin, nMax) : nDefault;
}

// A folder the dialog can list: one that exists and may be read and entered.
bool IsListableFolder(const QFileInfo& cInfo)
{
    // On a folder the execute permission means that it may be entered.
    return cInfo.isDir() && cInfo.isReadable() && cInfo.isExecutable();
}

// A path in the one form the history, the tree and the view compare: absolute and clean.
QString CleanFolder(const QString& strPath)
{
    // "/a/b/../c/" becomes "/a/c". Symbolic links are left as they are, so two routes to one
    // folder count as different.
    return strPath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
}
} // namespace

QStringList COpenDialog::Run(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                             const QString& strDirectory, bool bSeveral)
{
    QStringList vChosen;
    COpenDialog cDialog(strCaption, strFilter, strDirectory, pParent);
    if (bSeveral)
        cDialog.SetMultiple(true);
    // The pane sizes are restored before the modal loop and stored after it, on cancel as well as
    // on accept. A dialog built without Run keeps the constructor's sizes.
    cDialog.RestoreSplitters();
    if (cDialog.exec() == QDialog::Accepted && !cDialog.m_vSelectedPaths.isEmpty())
    {
        vChosen = cDialog.m_vSelectedPaths;
        // Only the first chosen path is remembered, even when several were picked.
        RememberRecent(vChosen.first());
    }
    cDialog.StoreSplitters();
    return vChosen;
}

QString COpenDialog::GetFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                 const QString& strDirectory)
{
    // On cancel the list is empty, and value(0) then gives an empty string where an index would
    // fail.
    return Run(pParent, strCaption, strFilter, strDirectory, false).value(0);
}

QStringList COpenDialog::GetFilenames(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                      const QString& strDirectory)
{
    return Run(pParent, strCaption, strFilter, strDirectory, true);
}

// The stored settings are put into the widgets before the signals are connected, so restoring them
// runs no handler. The last steps then apply the icon size and enter the start folder, which need
// the model, the form and the settings in place.
COpenDialog::COpenDialog(const QString& strCaption, const QString& strFilter, const QString& strDirectory,
                         QWidget* pParent)
    : QDialog(pParent), m_pForm(new Ui_COpenDialog), m_strFilter(strFilter)
{
    Ui_COpenDialog& cForm = *m_pForm;
    cForm.setupUi(this);
    setWindowTitle(strCaption);
    m_pReloadTimer = new QTimer(this);
    m_pReloadTimer->setSingleShot(true);
    m_pReloadTimer->setInterval(c_nReloadDelayMs);

    m_pFolderModel = new QFileSystemModel(cForm.m_pCurrent);
    m_pFolderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // An empty root path leaves the tree open to the whole file system, drives included, and not
    // just to one folder's branch.
    m_pFolderModel->setRootPath(QString());
    cForm.m_pCurrent->setModel(m_pFolderModel);
    // Columns 1 to 3 of a file system model are size, type and date; the tree shows names alone.
    for (int nColumn = 1; nColumn <= 3; ++nColumn)
        cForm.m_pCurrent->hideColumn(nColumn);
    cForm.m_pCurrent->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    cForm.m_pCurrent->header()->setStretchLastSection(false);
    cForm.m_pMainSplitter->setSizes({200, 500});
    cForm.m_pLeftSplitter->setSizes({200, 200, 600});

    const QString strIcons = IconFolder();
    for (const SSortEntry& sEntry : c_aSortEntries)
        cForm.m_pSort->addItem(QIcon(strIcons + QLatin1String(sEntry.m_pszIcon)), tr(sEntry.m_pszText));
    const std::pair<QToolButton*, const char*> aIcons[] = {{cForm.m_pAddBookmark, "add.png"},
                                                           {cForm.m_pRemoveBookmark, "delete.png"},
                                                           {cForm.m_pBack, "back.png"},
                                                           {cForm.m_pForward, "forward.png"},
                                                           {cForm.m_pUp, "up.png"},
                                                           {cForm.m_pViewIcons, "Icons.png"},
                                                           {cForm.m_pViewDetailed, "Details.png"},
                                                           {cForm.m_pViewBrowser, "Browser.png"},
                                                           {cForm.m_pSearch, "search.png"}};
    for (const auto& sIcon : aIcons)
        sIcon.first->setIcon(QIcon(strIcons + QLatin1String(sIcon.second)));
    cForm.m_pSmall->setPixmap(QPixmap(strIcons + QStringLiteral("small.png")));
    cForm.m_pLarge->setPixmap(QPixmap(strIcons + QStringLiteral("large.png")));

    LoadPlaces();
    auto* pBackKey = new QShortcut(QKeySequence(Qt::Key_Back), cForm.m_pBack);
    pBackKey->setContext(Qt::WindowShortcut);
    connect(pBackKey, &QShortcut::activated, this, &COpenDialog::Back);
    auto* pForwardKey = new QShortcut(QKeySequence(Qt::Key_Forward), cForm.m_pForward);
    // Window context makes the key work wherever the focus is in the dialog, not just on the
    // button that owns the shortcut.
    pForwardKey->setContext(Qt::WindowShortcut);
    connect(pForwardKey, &QShortcut::activated, this, &COpenDialog::Forward);
    for (Qt::Key eKey : {Qt::Key_Delete, Qt::Key_Backspace})
    {
        auto* pDelete = new QShortcut(QKeySequence(eKey), cForm.m_pBookmarks);
        // Active only while the bookmark list itself has the focus. A wider context would make
        // Backspace in the search or path field delete a bookmark.
        pDelete->setContext(Qt::WidgetShortcut);
        connect(pDelete, &QShortcut::activated, this, &COpenDialog::DeleteSelectedBookmark);
    }

    // Mouse and drag events of an item view arrive at its viewport, key events at the view itself,
    // so both are watched.
    cForm.m_pBookmarks->viewport()->installEventFilter(this);
    cForm.m_pBookmarks->installEventFilter(this);
    cForm.m_pDirectoryView->installEventFilter(this);
    cForm.m_pwUserFilter->setPlaceholderText(tr("Search / filter results"));

    const QSettings cSettings;
    // The limits rely on TYPE_BROWSER being the lowest and TYPE_DETAILS the highest value of
    // EType.
    const int nType = ReadInt(cSettings, QStringLiteral("OpenDialog/Type"), CDirectoryView::TYPE_ICONS,
                              CDirectoryView::TYPE_BROWSER, CDirectoryView::TYPE_DETAILS);
    cForm.m_pViewIcons->setChecked(nType == CDirectoryView::TYPE_ICONS);
    cForm.m_pViewDetailed->setChecked(nType == CDirectoryView::TYPE_DETAILS);
    cForm.m_pViewBrowser->setChecked(nType == CDirectoryView::TYPE_BROWSER);
    cForm.m_pDirectoryView->SetType(static_cast<CDirectoryView::EType>(nType));
    const int nSort =
        ReadInt(cSettings, QStringLiteral("OpenDialog/Sort"), CDirectoryView::SORT_NAME_ASCENDING, 0,
                static_cast<int>(c_aSortEntries.size()) - 1);
    cForm.m_pSort->setCurrentIndex(nSort);
    cForm.m_pDirectoryView->SetSort(static_cast<CDirectoryView::ESort>(nSort));
    // The form's own value is the default and the slider's range the limit, so a changed range
    // also bounds sizes stored earlier.
    cForm.m_pIconSize->setValue(ReadInt(cSettings, QStringLiteral("OpenDialog/IconSize"),
                                        cForm.m_pIconSize->value(), cForm.m_pIconSize->minimum(),
                                        cForm.m_pIconSize->maximum()));

    connect(cForm.m_pCancel, &QPushButton::clicked, this, &COpenDialog::reject);
    for (QToolButton* pButton :
         {cForm.m_pViewBrowser, cForm.m_pViewIcons, cForm.m_pViewDetailed, cForm.m_pAllFiles})
        connect(pButton, &QToolButton::clicked, this, &COpenDialog::ChangeView);
    // CurrentClicked is overloaded for an index, a path and a list of paths, so each connection
    // has to name the one it means.
    const auto IndexForm = qOverload<const QModelIndex&>(&COpenDialog::CurrentClicked);
    connect(cForm.m_pCurrent, &QTreeView::clicked, this, IndexForm);
    connect(cForm.m_pDirectoryView, &CDirectoryView::SetPath, this,
            qOverload<const QString&>(&COpenDialog::CurrentClicked));
    connect(cForm.m_pIconSize, &QSlider::valueChanged, this, &COpenDialog::IconSizeChanged);
    connect(cForm.m_pUp, &QToolButton::clicked, this, &COpenDialog::ChangeDirUp);
    connect(cForm.m_pRecent, &QListWidget::clicked, this, IndexForm);
    connect(cForm.m_pBookmarks, &QListWidget::clicked, this, IndexForm);
    connect(cForm.m_pBookmarks, &QListWidget::itemPressed, this, &COpenDialog::EnsureItemEditable);
    connect(cForm.m_pBookmarks, &QListWidget::itemChanged, this, &COpenDialog::BookmarkRenamed);
    connect(cForm.m_pRemoveBookmark, &QToolButton::clicked, this, &COpenDialog::DeleteSelectedBookmark);
    connect(cForm.m_pAddBookmark, &QToolButton::clicked, this, &COpenDialog::AddBookmark);
    connect(cForm.m_pBack, &QToolButton::clicked, this, &COpenDialog::Back);
    connect(cForm.m_pForward, &QToolButton::clicked, this, &COpenDialog::Forward);
    connect(cForm.m_pOpen, &QPushButton::clicked, this, &COpenDialog::Open);
    connect(cForm.m_pDirectoryView, &CDirectoryView::SelectionChanged, this, &COpenDialog::UpdateGUI);
    // Connected only after the stored order is set: ChangeSort lists the tree's current folder,
    // and with nothing selected yet that would be "/".
    connect(cForm.m_pSort, qOverload<int>(&QComboBox::currentIndexChanged), this, &COpenDialog::ChangeSort);
    connect(cForm.m_pUseNative, &QPushButton::clicked, this, &COpenDialog::Native);
    connect(cForm.m_pCustomPath, &QLineEdit::returnPressed, this, &COpenDialog::CustomPathChanged);
    // The model reads folders in the background, so the view is listed again some time after each
    // load.
    connect(m_pFolderModel, &QFileSystemModel::directoryLoaded, this, &COpenDialog::ReloadViewAgain);
    connect(cForm.m_pSearch, &QToolButton::clicked, this, &COpenDialog::SearchOptions);
    // Only typing raises textEdited; setting the text from code does not run the filter.
    connect(cForm.m_pwUserFilter, &QLineEdit::textEdited, this, &COpenDialog::UserFilterEditingFinished);
    connect(m_pReloadTimer, &QTimer::timeout, this, &COpenDialog::ReloadViewAgainTimer);
    // The tree keeps the current folder in sight while its rows load and sort, until the user scrolls it.
    connect(m_pFolderModel, &QFileSystemModel::layoutChanged, this, &COpenDialog::FollowCurrent);
    // This signal comes from the user's scrolling, not from setValue, so the dialog's own scrollTo
    // calls do not switch the following off.
    connect(cForm.m_pCurrent->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this]() { m_bFollowCurrent = false; });
    // The slider got its stored value while it was unconnected, so the view has not heard of it
    // yet.
    IconSizeChanged();
    ChangeDir(strDirectory);
    raise();
}

COpenDialog::~COpenDialog()
{
    SavePlaces();
    QSettings cSettings;
    // The values are read from the widgets through the form, so they have to be stored before it
    // is deleted.
    cSettings.setValue(QStringLiteral("OpenDialog/Type"), static_cast<int>(ChosenType()));
    cSettings.setValue(QStringLiteral("OpenDialog/Sort"), m_pForm->m_pSort->currentIndex());
    cSettings.setValue(QStringLiteral("OpenDialog/IconSize"), m_pForm->m_pIconSize->value());
    delete m_pForm;
}

void COpenDialog::RestoreSplitters()
{
    const QSettings cSettings;
    // On the first run the stored value is empty; restoreGeometry then returns false and the
    // dialog keeps its size.
    restoreGeometry(cSettings.value(QStringLiteral("OpenDialog/Geometry")).toByteArray());
    const auto Size = [&cSettings](const char* pszKey, int nDefault)
    {
        return ReadInt(cSettings, QStringLiteral("OpenDialog/") + QLatin1String(pszKey), nDefault, 0,
                       c_nMaxPaneSize);
    };
    m_pForm->m_pMainSplitter->setSizes({Size("MainSplitter1", 200), Size("MainSplitter2", 500)});
    m_pForm->m_pLeftSplitter->setSizes(
        {Size("LeftSplitter1", 200), Size("LeftSplitter2", 200), Size("LeftSplitter3", 600)});
}

void COpenDialog::StoreSplitters() const
{
    QSettings cSettings;
    cSettings.setValue(QStringLiteral("OpenDialog/Geometry"), saveGeometry());
    const QList<int> vMain = m_pForm->m_pMainSplitter->sizes();
    const QList<int> vLeft = m_pForm->m_pLeftSplitter->sizes();
    cSettings.setValue(QStringLiteral("OpenDialog/MainSplitter1"), vMain.value(0));
    cSettings.setValue(QStringLiteral("OpenDialog/MainSplitter2"), vMain.value(1));
    // Gives the keys LeftSplitter1 to LeftSplitter3, which must match the names RestoreSplitters
    // reads.
    for (int i = 0; i < 3; ++i)
        cSettings.setValue(QStringLiteral("OpenDialog/LeftSplitter%1").arg(i + 1), vLeft.value(i));
}

// The folder selected in the tree, or "/" without a selection. It can differ from GetViewFolder
// for a moment: a click in the tree moves the selection before the view is told.
QString COpenDialog::GetCurrentDir() const
{
    const QModelIndexList vSelected = m_pForm->m_pCurrent->selectionModel()->selectedIndexes();
    if (vSelected.isEmpty())
        return QStringLiteral("/");
    return m_pFolderModel->filePath(vSelected.first());
}

const QString& COpenDialog::GetViewFolder() const
{
    return m_pForm->m_pDirectoryView->GetFolder();
}

bool COpenDialog::IsReloadPending() const
{
    return m_pReloadTimer->isActive();
}

// Read from the buttons, which hold the choice; icons are the answer when neither of the other two
// is checked.
CDirectoryView::EType COpenDialog::ChosenType() const
{
    if (m_pForm->m_pViewBrowser->isChecked())
        return CDirectoryView::TYPE_BROWSER;
    if (m_pForm->m_pViewDetailed->isChecked())
        return CDirectoryView::TYPE_DETAILS;
    return CDirectoryView::TYPE_ICONS;
}

QString COpenDialog::ListingFilter() const
{
    // The empty filter stands for all files; it is asked for at each listing, so toggling the
    // button takes effect with the next one.
    return m_pForm->m_pAllFiles->isChecked() ? QString() : m_strFilter;
}

void COpenDialog::SetMultiple(bool bAllow)
{
    // Kept here as well as in the view because Native needs it to choose between the system's
    // single and multiple file dialogs.
    m_bMultiple = bAllow;
    m_pForm->m_pDirectoryView->SetMultiple(bAllow);
}

// Also serves the all-files button and the reload timer: the type may be unchanged then, but
// listing the folder again picks up the current filter and new files.
void COpenDialog::ChangeView()
{
    m_pForm->m_pDirectoryView->SetType(ChosenType());
    ChangeDir(GetCurrentDir());
}

// The one place that moves tree, path field and view together. It leaves the history alone, so
// callers record the old folder themselves, through Enter or in Back and Forward.
void COpenDialog::ChangeDir(const QString& strPath)
{
    const QString strFolder = CleanFolder(strPath);
    QTreeView* pTree = m_pForm->m_pCurrent;
    // A click in the tree has already selected the folder, and a reload keeps it; skipping this
    // block then leaves the tree's scroll position as it is.
    if (GetCurrentDir() != strFolder)
    {
        const QModelIndex cIndex = strFolder.isEmpty() ? QModelIndex() : m_pFolderModel->index(strFolder);
        // The unique connection keeps repeated folder changes from stacking up calls of
        // ScrollToCurrent.
        connect(m_pFolderModel, &QFileSystemModel::directoryLoaded, this, &COpenDialog::ScrollToCurrent,
                Qt::UniqueConnection);
        pTree->selectionModel()->setCurrentIndex(cIndex, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        if (cIndex.isValid())
            pTree->scrollTo(cIndex, QAbstractItemView::PositionAtTop);
        // A new folder turns the following on again after the user had scrolled; without a valid
        // index there is nothing to follow.
        m_bFollowCurrent = cIndex.isValid();
    }
    m_pForm->m_pCustomPath->setText(strFolder);
    m_pForm->m_pDirectoryView->SetDirectory(strFolder, ListingFilter());
    m_pForm->m_pViewScroll->verticalScrollBar()->setValue(0);
    UpdateScrollSteps();
    UpdateGUI();
}

void COpenDialog::UpdateScrollSteps()
{
    const CDirectoryView* pView = m_pForm->m_pDirectoryView;
    QScrollBar* pBar = m_pForm->m_pViewScroll->verticalScrollBar();
    // A page is the visible height less 10 pixels, so a strip of the old page stays in sight: 600
    // pixels give 590.
    pBar->setPageStep(std::max(10, m_pForm->m_pViewScroll->height() - 10));
    // The step comes to two rows in the detailed view and a fifth of a row in the others. At a
    // height of 800, 40 detail rows give 800 / 20 = 40 pixels, and 4 icon rows also count as 40
    // steps and give 40.
    const int nSteps = pView->GetRowCount() * (pView->GetType() == CDirectoryView::TYPE_DETAILS ? 1 : 10);
    // With no or one row, nSteps / 2 would be 0 and the division would fail; up to three steps the
    // whole height is used.
    const int nSingle = nSteps <= 3 ? pView->height() : pView->height() / (nSteps / 2);
    pBar->setSingleStep(std::max(1, nSingle));
}

void COpenDialog::ScrollToCurrent(const QString& strLoaded)
{
    // Every folder on the way to the current one that loads puts rows above it (a busy folder such as the
    // temporary one holds thousands); folders loaded elsewhere (the user opening other branches) move
    // nothing.
    const QString strCurrent = GetCurrentDir();
    // The added slash stops "/tmp" from matching "/tmpfiles/x"; the root already ends in one and
    // keeps it.
    const QString strPrefix = strLoaded.endsWith(QLatin1Char('/')) ? strLoaded : strLoaded + QLatin1Char('/');
    if (strCurrent == strLoaded || strCurrent.startsWith(strPrefix))
        FollowCurrent();
}

void COpenDialog::FollowCurrent()
{
    if (!m_bFollowCurrent)
        return;
    // After the events already posted: the model also sorts the loaded rows from a timer of its own.
    QTimer::singleShot(
        0, this,
        [this]()
        {
            // Selection and flag are read again when the call runs, since the user may have
            // changed folder or scrolled in between.
            const QModelIndexList vSelected = m_pForm->m_pCurrent->selectionModel()->selectedIndexes();
            if (m_bFollowCurrent && !vSelected.isEmpty())
                m_pForm->m_pCurrent->scrollTo(vSelected.first(), QAbstractItemView::PositionAtTop);
        });
}

void COpenDialog::ReloadViewAgain(const QString&)
{
    // A running timer is not restarted, so a steady stream of loads cannot put the reload off:
    // signals at 0, 100 and 400 ms give one reload at 500 ms.
    if (!m_pReloadTimer->isActive())
        m_pReloadTimer->start();
}

void COpenDialog::ReloadViewAgainTimer()
{
    ChangeView();
}

void COpenDialog::Enter(const QString& strFolder)
{
    // Takes the view's folder, not the tree's: after a click in the tree the selection is already
    // the new folder. It has to be read before ChangeDir replaces it.
    m_vBackHistory.append(GetViewFolder());
    ChangeDir(strFolder);
}

void COpenDialog::CurrentClicked(const QModelIndex& cIndex)
{
    // The tree's indexes belong to the file system model, while the recent and bookmark lists keep
    // the path in the user role. This depends on sender(), so the slot has to be reached through a
    // signal.
    const QString strPath = sender() == m_pForm->m_pCurrent ? m_pFolderModel->filePath(cIndex)
                                                            : cIndex.data(Qt::UserRole).toString();
    // Choosing the folder already shown is ignored, so it adds no duplicate to the back history.
    if (IsListableFolder(QFileInfo(strPath)) && CleanFolder(strPath) != GetViewFolder())
        Enter(strPath);
}

void COpenDialog::CurrentClicked(const QString& strPaths)
{
    CurrentClicked(QStringList{strPaths});
}

// Shared end of the view's activation, the Open button and the typed path. The first folder in the
// list decides: it is entered, files before it are forgotten, and the dialog stays open.
void COpenDialog::CurrentClicked(const QStringList& aPaths)
{
    QStringList vFiles;
    for (const QString& strPath : aPaths)
    {
        const QFileInfo cInfo(strPath);
        if (cInfo.isDir())
        {
            // A folder that cannot be listed is not entered, and chooses nothing either.
            if (IsListableFolder(cInfo))
                Enter(strPath);
            return;
        }
        // Only regular files are chosen: a pipe or a device would hang or fail whoever opens it.
        if (cInfo.isFile())
            vFiles.append(strPath);
    }
    // Paths that no longer exist were passed over above; if nothing is left the dialog stays open
    // with its earlier choice untouched.
    if (vFiles.isEmpty())
        return;
    m_vSelectedPaths = vFiles;
    accept();
}

void COpenDialog::Open()
{
    const QStringList vSelected = m_pForm->m_pDirectoryView->GetSelected();
    if (!vSelected.isEmpty())
        CurrentClicked(vSelected);
}

void COpenDialog::CustomPathChanged()
{
    const QFileInfo cTyped(m_pForm->m_pCustomPath->text());
    // A typed folder is entered and a typed file accepts the dialog; text that names nothing
    // existing has no effect and stays in the field.
    if (!m_pForm->m_pCustomPath->text().isEmpty() && cTyped.exists())
        CurrentClicked(QStringList{cTyped.absoluteFilePath()});
}

void COpenDialog::Back()
{
    if (m_vBackHistory.isEmpty())
        return;
    // With A and B in the back history and C shown, C goes to the forward list, B is shown and A
    // remains. The entry is taken off before ChangeDir runs, so its UpdateGUI already sees the
    // shorter history.
    m_vForwardHistory.append(GetCurrentDir());
    ChangeDir(m_vBackHistory.takeLast());
}

void COpenDialog::Forward()
{
    if (m_vForwardHistory.isEmpty())
        return;
    m_vBackHistory.append(GetCurrentDir());
    ChangeDir(m_vForwardHistory.takeLast());
}

void COpenDialog::ChangeDirUp()
{
    QDir cFolder(GetCurrentDir());
    // cdUp fails at the root, and then nothing is recorded or changed. Going up counts as a normal
    // step that Back can undo.
    if (cFolder.cdUp())
        Enter(cFolder.absolutePath());
}

void COpenDialog::UpdateGUI()
{
    const QString& strFolder = GetViewFolder();
    m_pForm->m_pOpen->setEnabled(!m_pForm->m_pDirectoryView->GetSelected().isEmpty());
    m_pForm->m_pBack->setEnabled(!m_vBackHistory.isEmpty());
    m_pForm->m_pForward->setEnabled(!m_vForwardHistory.isEmpty());
    // cdUp moves only this local QDir; it is tried to learn whether a parent exists.
    QDir cFolder(strFolder);
    m_pForm->m_pUp->setEnabled(!strFolder.isEmpty() && cFolder.cdUp());
}

void COpenDialog::ChangeSort(int)
{
    m_pForm->m_pDirectoryView->SetSort(static_cast<CDirectoryView::ESort>(m_pForm->m_pSort->currentIndex()));
    // Lists again without ChangeDir, so the scroll position, the tree and the path field are left
    // alone.
    m_pForm->m_pDirectoryView->SetDirectory(CleanFolder(GetCurrentDir()), ListingFilter());
}

void COpenDialog::IconSizeChanged(int)
{
    m_pForm->m_pDirectoryView->SetItemSize(m_pForm->m_pIconSize->value());
}

void COpenDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    IconSizeChanged();
}

void COpenDialog::Native()
{
    QStringList vChosen;
    if (m_bMultiple)
        vChosen = QFileDialog::getOpenFileNames(this, windowTitle(), GetViewFolder(), m_strFilter);
    else
    {
        const QString strFile =
            QFileDialog::getOpenFileName(this, windowTitle(), GetViewFolder(), m_strFilter);
        if (!strFile.isEmpty())
            vChosen.append(strFile);
    }
    m_vSelectedPaths = vChosen;
    // The dialog closes either way: cancelling the system's dialog cancels this one too, and Run
    // sees an accept only with at least one path.
    if (m_vSelectedPaths.isEmpty())
        reject();
    else
        accept();
}

void COpenDialog::UserFilterEditingFinished(const QString&)
{
    // The text is read from the field and the parameter ignored, which lets SearchOptions call
    // this with an empty string after changing only the switches.
    m_sUserFilter.m_strText = m_pForm->m_pwUserFilter->text();
    m_pForm->m_pDirectoryView->SetUserFilter(m_sUserFilter);
}

void COpenDialog::SearchOptions()
{
    QMenu cMenu(this);
    QAction* pAll = cMenu.addAction(tr("All"));
    QAction* pNone = cMenu.addAction(tr("None"));
    // The length has to match both c_aszSearchFields and the filter's m_abFields, which are all
    // indexed together.
    std::array<QAction*, 10> apFields{};
    for (std::size_t i = 0; i < apFields.size(); ++i)
    {
        // Separators come before the first two fields, so the menu falls into three groups: All
        // and None, Filename, and the remaining fields.
        if (i < 2)
            cMenu.addSeparator();
        apFields[i] = cMenu.addAction(tr(c_aszSearchFields[i]));
        apFields[i]->setCheckable(true);
        apFields[i]->setChecked(m_sUserFilter.m_abFields[i]);
    }
    // A menu closed without a choice returns null, which matches no action below, so the switches
    // stay and the same filter is applied again.
    const QAction* pChosen = cMenu.exec(QCursor::pos());
    // The comparison is the value to fill in: true for All, false for None.
    if (pChosen == pAll || pChosen == pNone)
        m_sUserFilter.m_abFields.fill(pChosen == pAll);
    for (std::size_t i = 0; i < apFields.size(); ++i)
        if (pChosen == apFields[i])
            m_sUserFilter.m_abFields[i] = !m_sUserFilter.m_abFields[i];
    UserFilterEditingFinished(QString());
}

bool COpenDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A handler that returns true has used the event up and the widget never gets it; otherwise
    // the base class decides.
    if (pWatched == m_pForm->m_pDirectoryView)
        return FilterViewScrolling(pEvent) || QDialog::eventFilter(pWatched, pEvent);
    if (pWatched == m_pForm->m_pBookmarks || pWatched == m_pForm->m_pBookmarks->viewport())
        return FilterBookmarkDrag(pEvent) || QDialog::eventFilter(pWatched, pEvent);
    return QDialog::eventFilter(pWatched, pEvent);
}

bool COpenDialog::FilterViewScrolling(QEvent* pEvent)
{
    QScrollBar* pBar = m_pForm->m_pViewScroll->verticalScrollBar();
    if (pBar == nullptr)
        return false;
    if (pEvent->type() == QEvent::KeyPress)
    {
        // Refreshed before the key is handled, so that the page keys use the height as it is now.
        UpdateScrollSteps();
        switch (static_cast<QKeyEvent*>(pEvent)->key())
        {
            case Qt::Key_Home:
                // Moves past either end need no check here or below, because the scroll bar limits
                // the value to its range.
                pBar->setValue(0);
                return true;
            case Qt::Key_End:
                pBar->setValue(pBar->maximum());
                return true;
            case Qt::Key_PageUp:
                pBar->setValue(pBar->value() - pBar->pageStep());
                return true;
            case Qt::Key_PageDown:
                pBar->setValue(pBar->value() + pBar->pageStep());
                return true;
            // Other keys, such as the arrows, go on to the view.
            default:
                return false;
        }
    }
    if (pEvent->type() == QEvent::Wheel)
    {
        // The single step follows the view as it is laid out now, not as it was when the folder was
        // entered (its listing had not come then).
        UpdateScrollSteps();
        const int nDelta = static_cast<QWheelEvent*>(pEvent)->angleDelta().y();
        // One usual wheel notch is 120, and turning away from the user is positive, hence the
        // minus. With a step of 40, 120 moves up 40 pixels and 30 moves up 10; multiplying before
        // dividing keeps such part notches.
        pBar->setValue(pBar->value() - pBar->singleStep() * nDelta / 120);
        return true;
    }
    return false;
}
