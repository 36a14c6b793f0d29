#pragma once
// CMyLineEdit: a line edit that tells a buddy object when it gains the keyboard focus (a pane with
// several file-name fields learns which one the user is in), and lets its owner emit editingFinished()
// after setting the text itself (after a browse or a drop). Without a buddy it is a plain line edit.
//
// Threading: GUI thread only.

#include <QLineEdit>

class CMyLineEdit;

// What the buddy of a CMyLineEdit hears; the default does nothing.
class CCMyLineEditBuddy
{
public:
    virtual ~CCMyLineEditBuddy() = default;
    virtual void CMyLineEditFocusIn(CMyLineEdit* /*pEdit*/) {}
};

class CMyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMyLineEdit(QWidget* pParent = nullptr);

    // Emits editingFinished().
    void SendEditingFinished();

    // Not owned; null for none.
    CCMyLineEditBuddy* m_pBuddy = nullptr;

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
};
