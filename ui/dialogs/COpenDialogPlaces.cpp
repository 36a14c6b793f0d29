// The open dialog's bookmarks and recent folders: loading and saving their stored forms, adding,
// renaming and deleting bookmarks, and making a bookmark of a folder dragged onto the list.
#include "ui/dialogs/COpenDialog.h"

#include "ui/dialogs/Ui_COpenDialog.h"

#include "framework/OrlSysApp.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSignalBlocker>
#include <QTreeView>
#include <QUrl>

namespace
{
// The name a bookmark had before the user edited it, given back when an edit cannot be kept.
constexpr int c_nKeptNameRole = Qt::UserRole + 1;

// Without an application object the base is ".", giving "./../samples". The ".." is left in the
// path as it stands, and nothing here checks that the folder exists.
QString SamplesFolder()
{
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string(".");
    return QString::fromStdString(strExe) + QStringLiteral("/../samples");
}

// The name is stored twice: as the visible text, which an edit changes, and under c_nKeptNameRole,
// which BookmarkRenamed compares with and restores from. The item belongs to no list yet, so
// filling it raises no change signal; the caller must hand it to a list, which then owns it.
QListWidgetItem* BookmarkItem(const QString& strName, const QString& strPath)
{
    auto* pItem = new QListWidgetItem(strName);
    pItem->setData(Qt::UserRole, strPath);
    pItem->setData(Qt::ToolTipRole, strPath);
    pItem->setData(c_nKeptNameRole, strName);
    return pItem;
}
} // namespace

QStringList COpenDialog::WithRecent(QStringList vRecents, const QString& strFolder)
{
    // Removing before prepending moves a known folder to the front instead of repeating it: A, B,
    // C with B gives B, A, C. The match is on exact text, so "/a" and "/a/" count as two folders.
    vRecents.removeAll(strFolder);
    vRecents.prepend(strFolder);
    // A loop rather than a single removal, because a stored list may already be longer than the
    // limit: 20 entries plus a new one are cut from 21 to 16.
    while (vRecents.size() > c_nMaxRecents)
        vRecents.removeLast();
    return vRecents;
}

bool COpenDialog::ParseBookmark(const QString& strEntry, QString& strName, QString& strPath)
{
    // Empty parts are kept so that the count tells the entry's true shape: "a@@@/x" gives two
    // parts, "a@@@/x@@@y" three and "/x" one. The outputs are written only on success.
    const QStringList vParts = strEntry.split(QLatin1String(c_szBookmarkSeparator), Qt::KeepEmptyParts);
    if (vParts.size() != 2 || vParts[0] == QLatin1String(c_szSamples))
        return false;
    strName = vParts[0];
    strPath = vParts[1];
    return true;
}

void COpenDialog::RememberRecent(const QString& strFile)
{
    QSettings cSettings;
    const QString strFolder = QFileInfo(strFile).absolutePath();
    // The list is read back from the store rather than from the dialog's widget, whose entries
    // carry a trailing slash that would defeat the duplicate check in WithRecent.
    cSettings.setValue(
        QStringLiteral("OpenDialog/Recents"),
        WithRecent(cSettings.value(QStringLiteral("OpenDialog/Recents")).toStringList(), strFolder));
}

void COpenDialog::LoadPlaces()
{
    const QSettings cSettings;
    QListWidget* pRecent = m_pForm->m_pRecent;
    for (const QString& strPath : cSettings.value(QStringLiteral("OpenDialog/Recents")).toStringList())
    {
        // A store edited by hand may hold empty entries or more folders than are ever kept.
        if (strPath.isEmpty() || pRecent->count() >= c_nMaxRecents)
            continue;
        QString strText = QFileInfo(strPath).absoluteFilePath();
        // The root folder already ends with a slash and must not get a second one.
        if (!strText.endsWith(QLatin1Char('/')))
            strText += QLatin1Char('/');
        // Passing the list as parent both appends the item and gives the list its ownership.
        auto* pItem = new QListWidgetItem(strText, pRecent);
        pItem->setData(Qt::UserRole, strText);
        pItem->setData(Qt::ToolTipRole, strText);
    }
    for (const QString& strEntry : cSettings.value(QStringLiteral("OpenDialog/Bookmarks")).toStringList())
    {
        QString strName;
        QString strPath;
        if (ParseBookmark(strEntry, strName, strPath))
            m_pForm->m_pBookmarks->addItem(BookmarkItem(strName, strPath));
    }
    // Inserted at row 0 after the stored bookmarks are in, so it heads them. ParseBookmark has
    // dropped any stored entry of this name, so the built-in one appears once, with a freshly
    // computed path.
    m_pForm->m_pBookmarks->insertItem(0, BookmarkItem(QLatin1String(c_szSamples), SamplesFolder()));
}

void COpenDialog::SavePlaces() const
{
    QStringList vEntries;
    const QListWidget* pBookmarks = m_pForm->m_pBookmarks;
    for (int i = 0; i < pBookmarks->count(); ++i)
    {
        // The built-in bookmark is written too; ParseBookmark discards it at the next load.
        const QListWidgetItem* pItem = pBookmarks->item(i);
        vEntries.append(pItem->text() + QLatin1String(c_szBookmarkSeparator) +
                        pItem->data(Qt::UserRole).toString());
    }
    QSettings().setValue(QStringLiteral("OpenDialog/Bookmarks"), vEntries);
}

void COpenDialog::AppendBookmark(const QString& strName, const QString& strPath, bool bTellRefusal)
{
    // The stored form splits at the separator: a bookmark holding it would come back broken, or not at all.
    if (strName.contains(QLatin1String(c_szBookmarkSeparator)) ||
        strPath.contains(QLatin1String(c_szBookmarkSeparator)))
    {
        // Both texts go into a single arg call, so a "%2" within the path is not taken for a
        // placeholder.
        if (bTellRefusal)
            QMessageBox::warning(
                this, tr("Bookmark"),
                tr("\"%1\" cannot be bookmarked: a bookmark's name and folder cannot contain "
                   "\"%2\".")
                    .arg(strPath, QLatin1String(c_szBookmarkSeparator)));
        return;
    }
    m_pForm->m_pBookmarks->addItem(BookmarkItem(strName, strPath));
}

void COpenDialog::AddBookmarkFor(const QString& strFolder)
{
    const QFileInfo cFolder(strFolder);
    // The name is the last path component up to its final dot: "/data/set.v1" is bookmarked as
    // "set".
    AppendBookmark(cFolder.completeBaseName(), cFolder.absoluteFilePath(), true);
}

void COpenDialog::AddBookmark()
{
    AddBookmarkFor(GetCurrentDir());
}

void COpenDialog::DeleteSelectedBookmark()
{
    // Deleting an item also takes it out of its list. selectedItems returns a separate list of
    // pointers, so the deletions do not disturb the iteration.
    qDeleteAll(m_pForm->m_pBookmarks->selectedItems());
}

void COpenDialog::EnsureItemEditable(QListWidgetItem* pItem)
{
    // Setting flags on an item in a list reports it as changed, so items that are already editable
    // are left alone.
    if (pItem != nullptr && !(pItem->flags() & Qt::ItemIsEditable))
        pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
}

void COpenDialog::BookmarkRenamed(QListWidgetItem* pItem)
{
    const QString strKept = pItem->data(c_nKeptNameRole).toString();
    const QString strName = pItem->text();
    // An item also reports changes of its flags or other data; only a different name matters here.
    if (strName == strKept)
        return;
    // Both setData and setText below would raise the list's change signal again for this same
    // item.
    const QSignalBlocker cBlock(m_pForm->m_pBookmarks);
    if (!strName.contains(QLatin1String(c_szBookmarkSeparator)))
    {
        pItem->setData(c_nKeptNameRole, strName);
        return;
    }
    // For example, "Work" edited to "a@@@b" shows "Work" again. The message captures copies of
    // both names, not the item, which may be gone by the time it runs.
    pItem->setText(strKept);
    // Told once the list's editor has closed, not from inside its commit.
    QMetaObject::invokeMethod(
        this,
        [this, strName, strKept]()
        {
            QMessageBox::warning(this, tr("Bookmark"),
                                 tr("A bookmark's name cannot contain \"%1\": \"%2\" is kept as \"%3\".")
                                     .arg(QLatin1String(c_szBookmarkSeparator), strName, strKept));
        },
        Qt::QueuedConnection);
}

bool COpenDialog::FilterBookmarkDrag(QEvent* pEvent)
{
    // Folders come from the folder tree, or from another program (the desktop's file manager), as URLs
    // of local folders.
    const auto IsFolderDrag = [this](const QDropEvent& cEvent)
    {
        // The source is null when the drag comes from another program. Drags from any other widget
        // here, the bookmark list included, are not folder drags. Only the first URL is examined;
        // a non-local one yields an empty path, which is no folder.
        if (cEvent.source() == m_pForm->m_pCurrent)
            return true;
        if (cEvent.source() != nullptr || cEvent.mimeData() == nullptr || !cEvent.mimeData()->hasUrls())
            return false;
        const QList<QUrl> vUrls = cEvent.mimeData()->urls();
        return !vUrls.isEmpty() && QFileInfo(vUrls.first().toLocalFile()).isDir();
    };
    switch (pEvent->type())
    {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
            // The origin is recorded on entry because the leave event carries no source.
            if (pEvent->type() == QEvent::DragEnter)
                m_bDragFromBookmarks = pDrag->source() == m_pForm->m_pBookmarks;
            if (!IsFolderDrag(*pDrag))
                return false;
            pDrag->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            // A bookmark dragged out of the list is removed; a folder dragged over it and away removes nothing.
            if (m_bDragFromBookmarks)
                DeleteSelectedBookmark();
            m_bDragFromBookmarks = false;
            pEvent->accept();
            return true;
        case QEvent::Drop:
        {
            auto* pDrop = static_cast<QDropEvent*>(pEvent);
            // A drop ends the drag without a leave event, so the flag is cleared here, before the
            // early return, and does not linger.
            m_bDragFromBookmarks = false;
            if (!IsFolderDrag(*pDrop))
                return false;
            pDrop->acceptProposedAction();
            const QList<QUrl> vUrls = pDrop->mimeData()->urls();
            if (!vUrls.isEmpty())
                AddBookmarkFor(vUrls.first().toLocalFile());
            return true;
        }
        default:
            return false;
    }
}
