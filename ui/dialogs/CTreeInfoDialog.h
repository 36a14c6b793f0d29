#pragma once
// CTreeInfoDialog: the modal dialog in which the user edits a model's tree information, the map of text
// keys to text values kept on the tree's root node: common and scientific names, species and model
// categories, biome, height, tags, author, description, and keys of the user's own in the custom rows.
// Five of the fields offer pick-lists from app_data/TreeInfoChoices.ini; a copy buffer carries the
// information from one model to another within one run.
//
// The dialog never touches the model: it is made from a map, and the caller reads GetTreeInfo after OK.
// The form holds five custom rows and grows by a row for every further custom key of the map, and by an
// empty row whenever the user fills the last one, so that no key of the map is lost on OK.
//
// Threading: GUI thread only (the copy buffer too).

#include <QDialog>

#include <cstddef>
#include <map>
#include <string>

class QLineEdit;
class QToolButton;
struct Ui_CTreeInfoDialog;

class CTreeInfoDialog : public QDialog
{
    Q_OBJECT

public:
    using TTreeInfo = std::map<std::string, std::string>;

    CTreeInfoDialog(QWidget* pParent, const TTreeInfo& mapInfo);
    ~CTreeInfoDialog() override;

    // A new map filled from the form.
    TTreeInfo GetTreeInfo() const;
    // Clears the form and fills it from the map.
    void ToGUI(const TTreeInfo& mapInfo);
    // Writes the form's non-empty fields into the map (the known keys, then the custom rows in order).
    void FromGUI(TTreeInfo& mapInfo) const;

    // The text that Copy puts on the clipboard: one "key:value" line per key, the known keys first in
    // their fixed order, then the others in key order.
    static QString ClipboardText(const TTreeInfo& mapInfo);
    // The copy buffer shared by every dialog of the run.
    static TTreeInfo m_mapCopyBuffer;

public slots:
    void CopyPaste();
    void ChoiceButton();

private:
    // Makes sure the form has at least nRows custom rows.
    void EnsureCustomRows(int nRows);
    // Adds an empty custom row once the last one holds text.
    void GrowCustomRows();
    void ConnectCustomRow(std::size_t nRow);

    Ui_CTreeInfoDialog* m_pUi = nullptr;
};

// Shows the choices of the choices key below the button and appends the chosen one to the edit
// (after ", " when the edit holds text); nothing when the file of choices cannot be read.
void HandleMenu(const QString& strKey, QToolButton* pButton, QLineEdit* pEdit);
