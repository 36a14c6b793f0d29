#pragma once
// The list row at the top of the mask and displacement panes' forms: the drag button, then a column of
// the name combo with "+/-", the add-from-file and copy/paste buttons, a spacer and a sunken line.
//
// Threading: GUI thread only.

class CNoWheelComboBox;
class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QString;
class QToolButton;
class QVBoxLayout;
class QWidget;

class Ui_AssetListRow
{
public:
    // The row's tooltips, in the order of its buttons.
    struct STips
    {
        const char* m_pszDrag;
        const char* m_pszCombo;
        const char* m_pszAddRemove;
        const char* m_pszAddSpecial;
    };

    // Builds the row on the contents and appends it to the layout; the column layout takes the name.
    void SetupListRow(QWidget* pContents, QBoxLayout* pLayout, const QString& strColumnName);
    void RetranslateListRow(const char* pszContext, const STips& sTips);

    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pwDrag = nullptr;
    QVBoxLayout* m_pListColumn = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    CNoWheelComboBox* m_pwNameCombo = nullptr;
    QPushButton* m_pwAddRemove = nullptr;
    QPushButton* m_pwAddSpecial = nullptr;
    QToolButton* m_pwCopyPaste = nullptr;
    QFrame* line = nullptr;
};
