#pragma once
// CAppPreferencesDialog: the preferences on four pages (General, Tree Window, Property Bar, Render), each
// with a button that sets its controls to the defaults. Fill shows a preferences value in the controls,
// CopyTo writes the controls back into one; the dialog never reads or writes the settings store, and what
// the main window applies after an accepted run is its own (MainWindow::slotPreferences). The "Clear Shader
// Cache" button asks, through ShaderCacheClearRequested, for the cache to be cleared at the next close; the
// request stands even when the dialog is then cancelled.
//
// GUI thread only.

#include <QDialog>

#include <memory>

class CAppPreferences;
class QShowEvent;
class Ui_AppPreferences;

class CAppPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    // The tab indices of the pages.
    enum EPage
    {
        PAGE_GENERAL = 0,
        PAGE_TREE_WINDOW,
        PAGE_PROPERTY_BAR,
        PAGE_RENDER
    };

    explicit CAppPreferencesDialog(QWidget* pParent);
    ~CAppPreferencesDialog() override;

    void Fill(const CAppPreferences& cPreferences);
    // Every member the dialog edits, in the order the controls stand in the preferences.
    void CopyTo(CAppPreferences& cPreferences) const;
    void ShowPage(int nPage);

    const Ui_AppPreferences& Form() const { return *m_pForm; }

    // The texture-resolution list's entry for a resolution (the nearest power of two, 512 to 8192) and back.
    static int TextureResolutionIndex(int nResolution);
    static int TextureResolutionForIndex(int nIndex);

signals:
    void ShaderCacheClearRequested();

public slots:
    void ResetGeneral();
    void ResetTreeWindow();
    void ResetPropertyBar();
    void ResetRender();
    void ClearShaderCache();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    std::unique_ptr<Ui_AppPreferences> m_pForm;
};
