#pragma once
// CAssetAddRemoveDialog: the modal dialog behind an asset pane's "+/-" button. It edits a working list of
// the assets of one kind (add a blank entry, duplicate, rename in place, remove, move up and down) and
// never touches the model or the library: the pane fills m_asAssets before exec() and, when it returns
// Accepted, applies the list under one undo label (the order is the library's new order; an entry with
// id -1 is a new asset, taking the settings of m_nDuplicateOf when that is not -1; an asset whose id no
// longer occurs is deleted; the others take the entries' names).
//
// Threading: GUI thread only.

#include "assets/CAssets.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidgetItem;
class QShowEvent;
class Ui_AssetAddRemove;

class CAssetAddRemoveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAssetAddRemoveDialog(QWidget* pParent = nullptr);
    ~CAssetAddRemoveDialog() override;

    // The base name of entries made by Add, and the window title.
    void SetAsset(const std::string& strAssetName, const std::string& strTitle);
    // strName made unique among the entries: the name itself, else its last word counted up when it is
    // a number, else " 2" appended, repeated until no entry carries it (case-sensitive).
    void FindUniqueName(std::string& strName) const;

    // The working list in display order.
    std::vector<SAssetInfo> m_asAssets;

public slots:
    void Add();
    void Duplicate();
    void Rename();
    void Remove();
    void MoveUp();
    void MoveDown();
    void ItemChanged(QListWidgetItem* pItem);
    void SelectionChanged();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // Rebuilds the rows from m_asAssets; the first selected row's index stays selected and current.
    void RefillList();
    // The entries' indices of the selected rows, top to bottom.
    std::vector<int> SelectedIndices() const;
    void SelectRows(const std::vector<int>& vIndices);
    void FocusOn(QWidget* pWidget);
    // Moves the selected entries one place up (nStep -1) or down (1) and keeps the moved rows selected.
    void MoveSelected(int nStep);

    Ui_AssetAddRemove* m_pUi = nullptr;
    std::string m_strAssetName;
    bool m_bRefilling = false;
};
