#pragma once
// COpenDialog: the program's own modal file-open dialog. The left column holds the bookmarks (headed by
// the built-in "Samples"), the recent folders and a folder tree with a path field; the right side a
// toolbar (history, view type, All Files, icon size, sorting, search) over one CDirectoryView that lists
// the current folder. Folders are entered, never returned; files are chosen by activating them in the
// view, by "Open" or by typing their path into the path field.
//
// The dialog lives for one call of GetFilename or GetFilenames. What it remembers (geometry, splitter
// sizes, view type, sort, icon size, bookmarks as name "@@@" path, at most c_nMaxRecents recent folders,
// newest first) is kept in the settings store under "OpenDialog/"; values of the wrong type or out of
// range are read as their defaults or clamped to the form's ranges, and entries that cannot be split
// back into a name and a path are dropped.
//
// Threading: GUI thread only; the directory view's scanner and loader threads are its own.

#include "ui/dialogs/CDirectoryView.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QListWidgetItem;
class QTimer;
class Ui_COpenDialog;

class COpenDialog : public QDialog
{
    Q_OBJECT

public:
    // The most recent folders kept.
    static constexpr int c_nMaxRecents = 16;
    // What separates a bookmark's name from its path in the stored form.
    static constexpr const char* c_szBookmarkSeparator = "@@@";
    // The built-in bookmark's name.
    static constexpr const char* c_szSamples = "Samples";

    // The chosen file, or an empty text when the dialog was cancelled.
    static QString GetFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                               const QString& strDirectory);
    // The chosen files in the view's display order, or an empty list.
    static QStringList GetFilenames(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strDirectory);

    COpenDialog(const QString& strCaption, const QString& strFilter, const QString& strDirectory,
                QWidget* pParent = nullptr);
    ~COpenDialog() override;

    // The folder selected in the folder tree, or "/" when none is.
    QString GetCurrentDir() const;
    // The folder the directory view lists.
    const QString& GetViewFolder() const;
    const QString& GetFilter() const { return m_strFilter; }
    const QStringList& GetSelectedPaths() const { return m_vSelectedPaths; }
    const QStringList& GetBackHistory() const { return m_vBackHistory; }
    const QStringList& GetForwardHistory() const { return m_vForwardHistory; }
    // Whether a reload of the view after the folder tree loaded a folder is still to come.
    bool IsReloadPending() const;
    Ui_COpenDialog& Form() { return *m_pForm; }

    // The stored recent folders with strFolder put first, each folder once, at most c_nMaxRecents.
    static QStringList WithRecent(QStringList vRecents, const QString& strFolder);
    // The bookmark of a stored entry: false when it does not split into exactly a name and a path, or
    // names the built-in bookmark.
    static bool ParseBookmark(const QString& strEntry, QString& strName, QString& strPath);

public slots:
    void SetMultiple(bool bAllow);
    void ChangeView();
    void CurrentClicked(const QModelIndex& cIndex);
    void CurrentClicked(const QString& strPaths);
    void CurrentClicked(const QStringList& aPaths);
    void ChangeDir(const QString& strPath);
    void ChangeDirUp();
    void IconSizeChanged(int iSize = 0);
    void EnsureItemEditable(QListWidgetItem* pItem);
    void AddBookmark();
    void DeleteSelectedBookmark();
    void Back();
    void Forward();
    void Open();
    void UpdateGUI();
    void ChangeSort(int nIndex);
    void Native();
    void ScrollToCurrent(const QString& strPath);
    void CustomPathChanged();
    void UserFilterEditingFinished(const QString& strText);
    void ReloadViewAgain(const QString& strPath);
    void ReloadViewAgainTimer();
    void SearchOptions();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    static QStringList Run(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                           const QString& strDirectory, bool bSeveral);
    // The view type the three view buttons choose.
    CDirectoryView::EType ChosenType() const;
    // The filter the view lists with: none while "All Files" is checked.
    QString ListingFilter() const;
    // Enters the folder, remembering the view's folder for Back.
    void Enter(const QString& strFolder);
    // Scrolls the folder tree to the current folder once the posted events are done, unless the user
    // scrolled the tree since the folder was entered.
    void FollowCurrent();
    // The scroll bar's page and single steps for the view as it is laid out now.
    void UpdateScrollSteps();
    bool FilterViewScrolling(QEvent* pEvent);
    bool FilterBookmarkDrag(QEvent* pEvent);

    void LoadPlaces();
    void SavePlaces() const;
    // Appends a bookmark for the folder; refuses one whose name or path cannot be stored.
    void AppendBookmark(const QString& strName, const QString& strPath, bool bTellRefusal);
    void AddBookmarkFor(const QString& strFolder);
    void BookmarkRenamed(QListWidgetItem* pItem);
    void RestoreSplitters();
    void StoreSplitters() const;
    // Puts the folder of the first chosen file at the front of the stored recent folders.
    static void RememberRecent(const QString& strFile);

    Ui_COpenDialog* m_pForm = nullptr;
    QString m_strFilter;
    QStringList m_vSelectedPaths;
    bool m_bMultiple = false;
    CDirectoryView::SUserFilter m_sUserFilter;
    QStringList m_vBackHistory;
    QStringList m_vForwardHistory;
    QTimer* m_pReloadTimer = nullptr;
    QFileSystemModel* m_pFolderModel = nullptr;
    // Whether the folder tree still follows the current folder.
    bool m_bFollowCurrent = false;
    // Whether the drag over the bookmark list began in the list itself.
    bool m_bDragFromBookmarks = false;
};
