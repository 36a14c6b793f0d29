#pragma once
// The rule script pane's form: a toolbar ("Edit Rules", the "Disabled"/"Enabled" pair, "Reset to
// defaults", "Help"), the error label, and a vertical splitter with the code editor above the toolbox of
// rule rows. Built in code on the dock by setupUi; the pane owns it.

class CCodeEdit;
class CScrollableToolbox;
class QDockWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QVBoxLayout;
class QWidget;

class Ui_CScriptPane
{
public:
    void setupUi(QDockWidget* pPane);
    void retranslateUi(QDockWidget* pPane);

    QWidget* dockWidgetContents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* m_pToolbar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pConfigure = nullptr;
    QPushButton* m_pDisabled = nullptr;
    QPushButton* m_pEnabled = nullptr;
    QPushButton* m_pReset = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* m_pHelp = nullptr;
    QLabel* m_pErrors = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CCodeEdit* m_pScript = nullptr;
    CScrollableToolbox* m_pToolbox = nullptr;
};
