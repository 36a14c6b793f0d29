#pragma once
// The form of the season label editor, written as the toolkit's generated forms are; the editor puts its
// own list widget into the scroll area in place of the form's content widget.

class QDialog;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class Ui_CSeasonLabelDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* m_pScroll = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pReset = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
