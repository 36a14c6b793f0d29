#pragma once
// The list row at the top of the mask and displacement panes' forms: the drag button, then a column of
// the name combo with "+/-", the add-from-file and copy/paste buttons, a spacer and a sunken line, built
// with the dock's contents and column above it; and the image rows both forms place in their grids: the
// file name field with browse and reload buttons, and the channel combo.
//
// Threading: GUI thread only.

class CNoWheelComboBox;
class QBoxLayout;
class QDockWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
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
        // The reload button's; none when null.
        const char* m_pszReload;
    };

    // Builds the row on the contents and appends it to the layout; the column layout takes the name.
    void SetupListRow(QWidget* pContents, QBoxLayout* pLayout, const QString& strColumnName);
    // The top of a pane's form: names the dock pszDock unless it has a name, sizes it and gives it the
    // strong focus, makes its contents widget (pContents) with their column layout named pszLayout, and
    // builds the list row into that column (SetupListRow with strColumnName); returns the column.
    QVBoxLayout* SetupDockTop(QDockWidget* pDock, const char* pszDock, int nWidth, int nHeight,
                              QWidget*& pContents, const char* pszLayout, const QString& strColumnName);
    // Builds the file row (file name field, browse and reload buttons) on the parent; its layout.
    QHBoxLayout* SetupFileRow(QWidget* pParent);
    // Makes the channel combo (greyscale, red, green, blue, alpha) on the parent; the form places it.
    CNoWheelComboBox* SetupChannelCombo(QWidget* pParent);
    void RetranslateListRow(const char* pszContext, const STips& sTips);
    // The texts of the file and channel rows: their labels (the channel's reads pszChannel), the combo's
    // tooltip and its channel names.
    void RetranslateImageRows(const char* pszContext, QLabel* pFileLabel, QLabel* pChannelLabel,
                              const char* pszChannel);

    // The dock's contents, which SetupDockTop makes.
    QWidget* dockWidgetContents = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pwDrag = nullptr;
    QVBoxLayout* m_pListColumn = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    CNoWheelComboBox* m_pwNameCombo = nullptr;
    QPushButton* m_pwAddRemove = nullptr;
    QPushButton* m_pwAddSpecial = nullptr;
    QToolButton* m_pwCopyPaste = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLineEdit* m_pwFilename = nullptr;
    QPushButton* m_pwBrowse = nullptr;
    QPushButton* m_pwReload = nullptr;
    CNoWheelComboBox* m_pwChannel = nullptr;
};
