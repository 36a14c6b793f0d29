#pragma once
// CSeasonLabelDialog: the click-away popup in which the user edits the season labels of the active model,
// one row per label (a delete button "X", the name, the position 0..1), an "Add" button under the rows
// and "Reset to Default". The rows are a working copy read from the model once, when the editor is made;
// they are written over the model's list, sorted by position, at every hide, every delete and after a
// reset, through a changed copy of the record (CTreeModel::SetTimelineData). Every hide ends with Closed().
//
// The season selector makes one editor as its child and opens it from its "Edit..." button.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include <QList>
#include <QPoint>

#include <string>

class CDoubleSpinBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class Ui_CSeasonLabelDialog;

class CSeasonLabelDialog : public CClickAwayDialog
{
    Q_OBJECT

public:
    // One label row; the widgets belong to the row's widget.
    struct SLabel
    {
        QToolButton* m_pDelete = nullptr;
        QLineEdit* m_pName = nullptr;
        CDoubleSpinBox* m_pPosition = nullptr;
    };

    explicit CSeasonLabelDialog(QWidget* pParent = nullptr);
    ~CSeasonLabelDialog() override;

    // Shows the popup at the global point with the title; refreshes nothing.
    void Edit(QPoint ptPos, const std::string& strTitle);
    // Appends the "Add" row and the trailing spacer to the list.
    void AddButton();
    // Appends a row before the "Add" row; with bSelect its name gets the focus, all selected.
    void AddLabel(const std::string& strName, float fPosition, bool bSelect);
    // Writes the rows, sorted by position, into the active model; repaints the parent.
    void CopyToTreeModel();

    const QList<SLabel*>& GetRows() const { return m_lRows; }
    Ui_CSeasonLabelDialog* Form() const { return m_pUi; }
    // The "Add" row's button.
    QPushButton* GetAddButton() const { return m_pAddButton; }

signals:
    void Closed();

public slots:
    void Add();
    void Reset();
    void DeleteLabel();

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Takes the layout's items from nFirst on out, deleting each with its widget.
    void DeleteItemsFrom(int nFirst);

    Ui_CSeasonLabelDialog* m_pUi = nullptr;
    QVBoxLayout* m_pListLayout = nullptr;
    QList<SLabel*> m_lRows;
    QPushButton* m_pAddButton = nullptr;
};
