#pragma once
// The form of the open dialog, written as the toolkit's generated forms are: setupUi builds the widgets
// into the dialog (bookmarks, recent folders and the folder tree with its path field on the left; the
// toolbar, the search box and the directory view in its scroll area on the right; the button row below),
// retranslateUi sets their texts.

class CClickSlider;
class CDirectoryView;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

class Ui_COpenDialog
{
public:
    QVBoxLayout* verticalLayout_6 = nullptr;
    QSplitter* m_pMainSplitter = nullptr;
    QSplitter* m_pLeftSplitter = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* m_pAddBookmark = nullptr;
    QToolButton* m_pRemoveBookmark = nullptr;
    QListWidget* m_pBookmarks = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QListWidget* m_pRecent = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLineEdit* m_pCustomPath = nullptr;
    QTreeView* m_pCurrent = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pViewIcons = nullptr;
    QToolButton* m_pViewDetailed = nullptr;
    QToolButton* m_pViewBrowser = nullptr;
    QToolButton* m_pAllFiles = nullptr;
    QLabel* m_pSmall = nullptr;
    CClickSlider* m_pIconSize = nullptr;
    QLabel* m_pLarge = nullptr;
    QComboBox* m_pSort = nullptr;
    QToolButton* m_pSearch = nullptr;
    QLineEdit* m_pwUserFilter = nullptr;
    QScrollArea* m_pViewScroll = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    CDirectoryView* m_pDirectoryView = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* m_pUseNative = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pCancel = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
