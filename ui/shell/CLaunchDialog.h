#pragma once
// CLaunchDialog: the start dialog. It offers the recently opened documents, new trees from the templates
// for games or for visual effects, the sample trees (games, visual effects, learning) and links to the tree
// library, the video tutorials and the documentation. It reads whatever the installation's template and
// sample folders hold when a page is shown; a missing folder shows an empty page, and only readable model
// documents that lie in the folder are listed (no other files, no links that lead out of it). Choosing a file closes
// the dialog and opens it through the main window: a template as a new, unnamed document, a sample or a
// recent file with its name.
//
// GUI thread only.

#include <QDialog>
#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidgetItem;
class Ui_CLaunchDialog;

class CLaunchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CLaunchDialog(QWidget* pParent);
    ~CLaunchDialog() override;
    CLaunchDialog(const CLaunchDialog&) = delete;
    CLaunchDialog& operator=(const CLaunchDialog&) = delete;

    // Opens on the New page with the template kind last used ("NewType"; Games unless it says "VFX").
    void SetToNew();
    // The state of the "Show this dialog on startup" box.
    bool ShouldShowOnStart() const;
    // The form (for the main window's tests and for driving it).
    Ui_CLaunchDialog& Form() const { return *m_pForm; }
    // The folder that holds tree_templates/ and samples/: the installation's (beside the program's folder)
    // until set. The page shown is read again.
    void SetDataRoot(const QString& strRoot);
    // The folder the browser shows, or empty while it shows a list of files, and the files it lists.
    const QString& ShownFolder() const { return m_strFolder; }
    QStringList ShownFiles() const;

public slots:
    // Shows the page and kind that the checked buttons choose.
    void ChangeTab();
    // A file was chosen in the browser.
    void OpenTree(const QString& strPath);
    // Closes the dialog and runs the main window's open command.
    void OpenOther();
    // The sender's web page: tree library, video tutorials or documentation.
    void URLButton();
    void ForceNewGames();
    void ForceNewVFX();

private:
    void ForceNew(bool bGames);
    void ShowFolder(const QString& strFolder);
    void ShowFiles(const QStringList& vFiles);
    // strPath is a readable file of the shown folder, also where it is a link.
    bool LiesInShownFolder(const QString& strPath) const;
    void AddItem(const QString& strPath);
    void ItemChosen(QListWidgetItem* pItem);

    Ui_CLaunchDialog* m_pForm = nullptr;
    QString m_strFolder;
    // Empty for the installation's folders.
    QString m_strDataRoot;
    // The browser's item icon, at the page's item size.
    QIcon m_cItemIcon;
};
