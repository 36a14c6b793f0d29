#pragma once
// CAssetImagePane: what the mask and displacement panes share over their records of the asset library,
// each made from an image file: the list row (choosing a record, the add/remove dialog, records made from
// chosen or dropped image files, the copy/paste menu, the drag of the shown record) and the file name
// field with its browse and reload buttons. A pane of a kind answers the hooks over its records and
// fills its own controls.
//
// The shown record is kept by its index, checked against the library before every use. Every edit
// records one undo entry of the library first, then changes the record, loads it again and tells the
// model. Slots return at once while the pane fills its controls.
//
// Threading: GUI thread only.

#include "ui/assets/CAssetPane.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CAssets;
class COpenGLPreview;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class Ui_AssetListRow;

class CAssetImagePane : public CAssetPane
{
    Q_OBJECT

public:
    // The kind's words and numbers.
    struct SKind
    {
        const char* m_pszAsset;
        const char* m_pszAssets;
        const char* m_pszOpenCaption;
        const char* m_pszAddLabel;
        const char* m_pszPasteLabel;
        const char* m_pszDuplicateLabel;
        const char* m_pszListLabel;
        const char* m_pszLoadLabel;
        const char* m_pszDragFormat;
        int m_nDragKind;
    };

    // The record index of the shown record, -1 without one.
    int GetCurrentIndex() const { return m_nCurrent; }
    bool HasCopy() const { return m_bHasCopy; }
    // What a drag of the shown record carries: the kind, the record index and the record's id.
    std::vector<char> DragData() const;

    // Binds the pane and its preview to the model's library (none for null) and refreshes.
    void SelectionChanged(CTreeModel* pModel) override;

public slots:
    void NameComboChange(int nIndex);
    // The add/remove dialog over the kind's records; an accepted list is applied under one undo entry.
    void AddRemove();
    // One record per chosen image file, named after the file, one undo entry each.
    void AddSpecial();
    // The copy/paste menu: the sending action's data picks Copy, Paste, Paste new or Duplicate.
    void slotCopyPaste(bool bUnused);
    // The file name field finished: a changed name is taken (one undo entry), the same one reloaded.
    void Filename();
    void Browse();
    void Reload();
    void Drag();

protected:
    CAssetImagePane(const QString& strObjectName, const QString& strTitle, const SKind& sKind,
                    QWidget* pParent);
    // Takes the form's shared controls (the list row with its file row, the preview) and connects them.
    void SetupShared(Ui_AssetListRow& cRow, COpenGLPreview* pwPreview);
    // The shown record changed by the function under the undo label: loaded again when bReload, the
    // controls refreshed, the model told. Nothing while updating or without a shown record.
    void EditShown(const char* pszLabel, const std::function<void(int nIndex)>& fnChange, bool bReload);

    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

    // True when the shown index names a record of the bound library.
    bool HasCurrent() const;
    // The list row's part of a refresh: the enabled state of the contents and the menu, and the names
    // (the combo's index kept when it is still in range, else 0); false when there is no record to show,
    // with the combo holding the single text.
    bool RefreshList(QWidget* pContents, const QString& strNone);
    void Redraw();

    // --- The kind's records ---
    virtual int RecordCount() const = 0;
    virtual std::vector<std::string> RecordNames() const = 0;
    virtual int RecordId(int nIndex) const = 0;
    virtual std::string& RecordFilename(int nIndex) = 0;
    // A new record at the end of the list under the name (made unique); its index.
    virtual int MakeRecord(const std::string& strName) = 0;
    // A record made from an image file takes the file (and what else the kind needs).
    virtual void TakeFile(int nIndex, const std::string& strPath) = 0;
    virtual void LoadRecord(int nIndex) = 0;
    virtual void CopyToBuffer(int nIndex) = 0;
    virtual std::string BufferName() const = 0;
    // The record takes every setting of the copy buffer (nSource -1) or of another record, without image.
    virtual void TakeSettingsOf(int nIndex, int nSource) = 0;
    virtual int ApplyList(std::vector<SAssetInfo>& vEntries) = 0;
    virtual int PositionOf(int nId) const = 0;
    virtual void NotifyModel() = 0;

    bool m_bUpdating = false;
    bool m_bHasCopy = false;
    int m_nCurrent = -1;

private:
    // Records made from the files (empty paths skipped), under one undo entry when bOneEntry, else one
    // each; the pane then shows the last one made. False when none was made.
    bool AddFiles(const std::vector<std::string>& vPaths, bool bOneEntry);
    // The ending of a new record at the end of the list: loaded, mapped, shown, the model told.
    void FinishNewRecord();

    SKind m_sKind;
    Ui_AssetListRow* m_pRow = nullptr;
    COpenGLPreview* m_pwPreview = nullptr;
    std::array<QAction*, 4> m_apCopyPaste{};
};
