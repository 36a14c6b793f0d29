/*
 * Turns the checked page and type buttons into browser content and a click on that content into an
 * opened document. ChangeTab picks a folder or the recent list, ShowFolder or ShowFiles fills the
 * view through AddItem, and ItemChosen hands the clicked item's path to OpenTree. m_strFolder ties
 * the two halves together: it is set while a folder is shown, so that a click is checked against
 * it again, and empty for a plain list. The main window is looked up through the parent widget at
 * each use, and steps that need it are skipped without one.
 */
#include "ui/shell/CLaunchDialog.h"

#include "ui/shell/CDescriptionButton.h"
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_CLaunchDialog.h"
#include "ui/widgets/CSVGIconEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Settings key for the template kind: OpenTree writes "Games" or "VFX", SetToNew reads it back.
const char* const c_pszNewType = "NewType";
const char* const c_pszShowNewOnStart = "ShowNewOnStart";
// Item data role for the full path. AddItem writes it; ShownFiles and ItemChosen read it, since
// the item's text is shortened.
const int c_nPathRole = Qt::UserRole;

// The returned QIcon owns the engine, so callers have nothing to delete.
QIcon SvgIcon(const char* pszName)
{
    return QIcon(new CSVGIconEngine(QString::fromLatin1(pszName), Qt::white));
}

// Null when the dialog has no parent or the parent is not a MainWindow, so callers test the
// result.
MainWindow* Window(const QWidget* pDialog)
{
    return qobject_cast<MainWindow*>(pDialog->parentWidget());
}
} // namespace

CLaunchDialog::CLaunchDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_pForm(new Ui_CLaunchDialog)
{
    m_pForm->setupUi(this);
    Ui_CLaunchDialog& cForm = *m_pForm;
    cForm.m_pDirectoryView->setSelectionMode(QAbstractItemView::SingleSelection);
    cForm.m_pRecentButton->setIcon(SvgIcon("clock"));
    cForm.m_pNewButton->setIcon(SvgIcon("plus-square"));
    cForm.m_pSamplesButton->setIcon(SvgIcon("tree-evergreen"));
    for (QPushButton* pButton :
         {cForm.m_pLibraryButton, cForm.m_pTutorialsButton, cForm.m_pDocumentationButton})
        pButton->setIcon(SvgIcon("arrow-square-out"));
    cForm.m_pNewGameFile->setIcon(SvgIcon("game-controller"));
    cForm.m_pNewGameFile->setIconSize(QSize(32, 32));
    cForm.m_pNewVFXFile->setIconSize(QSize(32, 32));
    cForm.m_pNewVFXFile->setIcon(SvgIcon("film-slate"));
    cForm.m_pNewGameFile->SetDescription(QStringLiteral("Start with a file optimized for games"));
    cForm.m_pNewVFXFile->SetDescription(QStringLiteral("Start with a file optimized for VFX"));
    // The box starts checked when nothing has been stored yet. This class does not write the key;
    // it reports the box through ShouldShowOnStart.
    cForm.m_pStartup->setChecked(QSettings().value(QString::fromLatin1(c_pszShowNewOnStart), true).toBool());

    connect(cForm.m_pOpen, &QPushButton::clicked, this, &CLaunchDialog::OpenOther);
    connect(cForm.m_pDirectoryView, &QListWidget::itemClicked, this, &CLaunchDialog::ItemChosen);
    // clicked is emitted for a user's click but not for setChecked, so code that checks these
    // buttons itself has to call ChangeTab afterwards, as ForceNew does.
    for (QPushButton* pButton : {cForm.m_pRecentButton, cForm.m_pNewButton, cForm.m_pSamplesButton,
                                 cForm.m_pTypeGames, cForm.m_pTypeVFX, cForm.m_pTypeLearning})
        connect(pButton, &QPushButton::clicked, this, &CLaunchDialog::ChangeTab);
    for (QPushButton* pButton :
         {cForm.m_pLibraryButton, cForm.m_pTutorialsButton, cForm.m_pDocumentationButton})
        connect(pButton, &QPushButton::clicked, this, &CLaunchDialog::URLButton);
    connect(cForm.m_pNewGameFile, &QPushButton::clicked, this, &CLaunchDialog::ForceNewGames);
    connect(cForm.m_pNewVFXFile, &QPushButton::clicked, this, &CLaunchDialog::ForceNewVFX);
    // Fills the browser for the buttons the form starts with; it needs the whole form set up.
    ChangeTab();
}

CLaunchDialog::~CLaunchDialog()
{
    // The form object was created by the constructor and belongs to this dialog alone, which
    // cannot be copied.
    delete m_pForm;
}

bool CLaunchDialog::ShouldShowOnStart() const
{
    return m_pForm->m_pStartup->isChecked();
}

QStringList CLaunchDialog::ShownFiles() const
{
    QStringList vFiles;
    for (int i = 0; i < m_pForm->m_pDirectoryView->count(); ++i)
        vFiles.append(m_pForm->m_pDirectoryView->item(i)->data(c_nPathRole).toString());
    return vFiles;
}

// Rebuilds the whole page from the button states, so it can be called again at any time, also just
// to read the folder anew.
void CLaunchDialog::ChangeTab()
{
    Ui_CLaunchDialog& cForm = *m_pForm;
    const MainWindow* pWindow = Window(this);
    const float fScaling = pWindow != nullptr ? pWindow->GetDisplayScaling(false) : 1.0f;
    // The fraction is cut off. At a scaling of 1.25 the items are 150 pixels, or 100 on the
    // Learning page, which starts from 80.
    int nItemSize = int(120 * fScaling);
    // Ends in "/" so that folder names can be appended. An executable path of "/opt/app/bin" gives
    // "/opt/app/bin/../", and ShowFolder later cleans "/opt/app/bin/../samples/VFX/" to
    // "/opt/app/samples/VFX".
    const QString strRoot =
        (m_strDataRoot.isEmpty()
             ? QString::fromStdString(pWindow != nullptr ? pWindow->GetExePath() : std::string()) +
                   QStringLiteral("/..")
             : m_strDataRoot) +
        QStringLiteral("/");
    QString strFolder;
    QStringList vFiles;
    bool bFileList = false;
    if (cForm.m_pNewButton->isChecked())
    {
        cForm.m_pStack->setCurrentIndex(1);
        cForm.m_pTypeLearning->hide();
        // Learning exists for samples only. Left checked here, it would make bGames false and list
        // the VFX templates under a hidden choice. Checking Games emits no clicked, so ChangeTab
        // is not entered again.
        if (cForm.m_pTypeLearning->isChecked())
            cForm.m_pTypeGames->setChecked(true);
        cForm.m_pDravolith->setText(QStringLiteral("Create a new tree"));
        const bool bGames = cForm.m_pTypeGames->isChecked();
        strFolder = strRoot + QStringLiteral("tree_templates/") + (bGames ? "Games/" : "VFX/");
        cForm.m_pTypeLabel->setText(
            bGames ? QStringLiteral(
                         "Start a new tree using a Games template, which will set up polygon count, lod, "
                         "and wind effects for use in a real-time environment.")
                   : QStringLiteral(
                         "Start a new tree using a VFX template, which will set up polygon count, "
                         "resolution, and wind effects for use in an offline rendering environment."));
    }
    else if (cForm.m_pSamplesButton->isChecked())
    {
        // New and Samples share stack page 1; the heading, the type text and the Learning button
        // tell them apart.
        cForm.m_pStack->setCurrentIndex(1);
        cForm.m_pTypeLearning->show();
        cForm.m_pDravolith->setText(QStringLiteral("Samples"));
        strFolder = strRoot + QStringLiteral("samples/");
        if (cForm.m_pTypeGames->isChecked())
        {
            strFolder += QStringLiteral("Games/");
            cForm.m_pTypeLabel->setText(QStringLiteral(
                "Explore an example Games tree, which has been created for use in a real-time environment."));
        }
        else if (cForm.m_pTypeLearning->isChecked())
        {
            strFolder += QStringLiteral("Learning/");
            nItemSize = int(80 * fScaling);
            cForm.m_pTypeLabel->setText(
                QStringLiteral("Learn a particular technique for creating trees in the Dravolith Zerodar."));
        }
        else
        {
            strFolder += QStringLiteral("VFX/");
            cForm.m_pTypeLabel->setText(QStringLiteral("Explore an example VFX tree, which has been created "
                                                       "for use in an offline rendering environment."));
        }
    }
    else
    {
        // Also reached when none of the three page buttons is checked.
        cForm.m_pStack->setCurrentIndex(0);
        cForm.m_pDravolith->setText(QStringLiteral("Recent files"));
        // Files that are gone are left out; the setting itself keeps them.
        for (const QString& strFile : QSettings().value(QStringLiteral("recentFileList")).toStringList())
        {
            if (QFileInfo(strFile).isFile())
                vFiles.append(strFile);
        }
        bFileList = !vFiles.isEmpty();
        // With no recent file left, the learning samples are offered under the same heading, at
        // the 120 base size rather than the 80 of the Learning page.
        if (!bFileList)
            strFolder = strRoot + QStringLiteral("samples/Learning/");
    }
    // The icon size and m_cItemIcon have to be settled before the view is filled, because AddItem
    // gives each item the icon as it is at that moment.
    cForm.m_pDirectoryView->setIconSize(QSize(nItemSize, nItemSize));
    // The views paint icons straight onto their own background, which a tinted engine would cover: the
    // items carry the icon as a picture.
    m_cItemIcon = QIcon(SvgIcon("cluster").pixmap(QSize(nItemSize, nItemSize)));
    // The 40 pixels around the icon are not scaled: 120 pixel items get cells of 160, 150 pixel
    // items cells of 190.
    cForm.m_pDirectoryView->setGridSize(QSize(nItemSize + 40, nItemSize + 40));
    if (!bFileList && !strFolder.isEmpty())
        ShowFolder(strFolder);
    else
        ShowFiles(vFiles);
}

void CLaunchDialog::ShowFolder(const QString& strFolder)
{
    // Set before the loop, since LiesInShownFolder compares each entry with it.
    m_strFolder = QDir::cleanPath(strFolder);
    m_pForm->m_pDirectoryView->clear();
    // Only model documents are listed, by name; a missing folder lists nothing.
    const QDir cDir(m_strFolder);
    for (const QFileInfo& cInfo : cDir.entryInfoList({QStringLiteral("*.dvm")}, QDir::Files, QDir::Name))
    {
        if (LiesInShownFolder(cInfo.filePath()))
            AddItem(cInfo.filePath());
    }
}

bool CLaunchDialog::LiesInShownFolder(const QString& strPath) const
{
    // A link is followed: what it reaches must be a readable file in the folder itself, not below it and
    // not elsewhere. A damaged document is listed; opening it reports what is wrong.
    const QFileInfo cInfo(strPath);
    // Both sides are resolved, so a data folder that is itself reached through a link still
    // matches. The result is empty for a path that does not exist, such as a dangling link, hence
    // the tests for empty. In "/data/VFX", a link to "/data/VFX/old/a.dvm" fails because its
    // target's folder is "/data/VFX/old".
    const QString strTarget = cInfo.canonicalFilePath();
    const QString strFolder = QFileInfo(m_strFolder).canonicalFilePath();
    return cInfo.isFile() && cInfo.isReadable() && !strTarget.isEmpty() && !strFolder.isEmpty() &&
           QFileInfo(strTarget).absolutePath() == strFolder;
}

void CLaunchDialog::SetDataRoot(const QString& strRoot)
{
    // Stored first because ChangeTab builds its folder from it; an empty root goes back to the
    // installation's folders.
    m_strDataRoot = strRoot;
    ChangeTab();
}

void CLaunchDialog::ShowFiles(const QStringList& vFiles)
{
    // An empty folder marks a plain list, whose files may lie anywhere; ItemChosen then skips the
    // folder check.
    m_strFolder.clear();
    m_pForm->m_pDirectoryView->clear();
    for (const QString& strFile : vFiles)
        AddItem(strFile);
}

void CLaunchDialog::AddItem(const QString& strPath)
{
    // Only the last extension is dropped, so "oak.young.dvm" is shown as "oak.young". Files of the
    // same name from different folders look alike in the list; the tooltip shows which is which.
    QListWidgetItem* pItem = new QListWidgetItem(m_cItemIcon, QFileInfo(strPath).completeBaseName());
    pItem->setData(c_nPathRole, strPath);
    pItem->setToolTip(strPath);
    // The view takes ownership of the item and deletes it when it is cleared.
    m_pForm->m_pDirectoryView->addItem(pItem);
}

void CLaunchDialog::ItemChosen(QListWidgetItem* pItem)
{
    if (pItem == nullptr)
        return;
    const QString strPath = pItem->data(c_nPathRole).toString();
    // The folder may have changed since it was listed.
    if (!m_strFolder.isEmpty() && !LiesInShownFolder(strPath))
    {
        // Listed again once the view has finished with the click.
        QTimer::singleShot(0, this, [this]() { ShowFolder(m_strFolder); });
        // The dialog stays open and nothing is loaded.
        return;
    }
    OpenTree(strPath);
}

void CLaunchDialog::OpenTree(const QString& strPath)
{
    Ui_CLaunchDialog& cForm = *m_pForm;
    // Read before the dialog closes and events run, so that the choice made at the click decides
    // how the file is opened.
    const bool bNew = cForm.m_pNewButton->isChecked();
    if (bNew || cForm.m_pSamplesButton->isChecked())
    {
        // Learning matches neither branch and leaves the stored kind as it was. Opening a recent
        // file does not touch it either.
        if (cForm.m_pTypeGames->isChecked())
            QSettings().setValue(QString::fromLatin1(c_pszNewType), QStringLiteral("Games"));
        else if (cForm.m_pTypeVFX->isChecked())
            QSettings().setValue(QString::fromLatin1(c_pszNewType), QStringLiteral("VFX"));
    }
    accept();
    // Lets the closing of the dialog take effect on screen before the load starts.
    QApplication::processEvents();
    if (MainWindow* pWindow = Window(this))
    {
        // The save information is cleared only after a template has loaded; a failed load leaves
        // it alone.
        if (pWindow->LoadFile(strPath, bNew, false) && bNew)
            pWindow->ClearSaveInfo();
    }
}

void CLaunchDialog::OpenOther()
{
    // The dialog's result is Rejected here, even though a file may be opened next.
    reject();
    QApplication::processEvents();
    if (MainWindow* pWindow = Window(this))
        pWindow->fileOpen();
}

void CLaunchDialog::URLButton()
{
    MainWindow* pWindow = Window(this);
    if (pWindow == nullptr)
        return;
    // sender() is null unless a signal invoked the slot; a direct call therefore matches no button
    // and opens nothing.
    const QObject* pSender = sender();
    if (pSender == m_pForm->m_pLibraryButton)
        pWindow->OpenEndpointAddress(
            CHelpLinks::ENDPOINT_STORE,
            pWindow->HelpLinks().Address(CHelpLinks::ENDPOINT_STORE, QStringLiteral("/dravolith-store/")));
    else if (pSender == m_pForm->m_pTutorialsButton)
        pWindow->OpenEndpointAddress(
            CHelpLinks::ENDPOINT_VIDEO_CHANNEL,
            pWindow->HelpLinks().Address(CHelpLinks::ENDPOINT_VIDEO_CHANNEL, QString()));
    else if (pSender == m_pForm->m_pDocumentationButton)
        pWindow->OpenEndpointAddress(
            CHelpLinks::ENDPOINT_DOCUMENTATION,
            pWindow->HelpLinks().Address(CHelpLinks::ENDPOINT_DOCUMENTATION, QStringLiteral("/redavev")));
}

void CLaunchDialog::ForceNew(bool bGames)
{
    Ui_CLaunchDialog& cForm = *m_pForm;
    // Auto-exclusive buttons do not uncheck by hand; checking the other one unchecks them.
    cForm.m_pNewButton->setChecked(true);
    (bGames ? cForm.m_pTypeGames : cForm.m_pTypeVFX)->setChecked(true);
    // setChecked emitted no clicked, so the page is rebuilt here, once both buttons are in place.
    ChangeTab();
}

// This slot and ForceNewVFX take no argument. Connected directly, ForceNew would receive the
// checked state that clicked carries as its bGames.
void CLaunchDialog::ForceNewGames()
{
    ForceNew(true);
}

void CLaunchDialog::ForceNewVFX()
{
    ForceNew(false);
}

void CLaunchDialog::SetToNew()
{
    // The comparison is exact; a missing value counts as Games.
    if (QSettings().value(QString::fromLatin1(c_pszNewType)).toString() == QLatin1String("VFX"))
        ForceNewVFX();
    else
        ForceNewGames();
}
