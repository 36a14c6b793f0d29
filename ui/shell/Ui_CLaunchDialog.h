#pragma once
// The launch dialog's form, written as code: the side bar with the page and link buttons and the start-up
// check box, and the main view with the title, the open button, the two pages and the file browser.

class CDescriptionButton;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QWidget;

class Ui_CLaunchDialog
{
public:
    QWidget* m_pSidebar = nullptr;
    QPushButton* m_pRecentButton = nullptr;
    QPushButton* m_pNewButton = nullptr;
    QPushButton* m_pSamplesButton = nullptr;
    QFrame* m_pLine = nullptr;
    QPushButton* m_pLibraryButton = nullptr;
    QPushButton* m_pTutorialsButton = nullptr;
    QPushButton* m_pDocumentationButton = nullptr;
    QCheckBox* m_pStartup = nullptr;
    QWidget* m_pMainView = nullptr;
    QLabel* m_pDravolith = nullptr;
    QPushButton* m_pOpen = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QWidget* RecentPage = nullptr;
    QWidget* TypePage = nullptr;
    CDescriptionButton* m_pNewGameFile = nullptr;
    CDescriptionButton* m_pNewVFXFile = nullptr;
    QPushButton* m_pTypeGames = nullptr;
    QPushButton* m_pTypeVFX = nullptr;
    QPushButton* m_pTypeLearning = nullptr;
    QLabel* m_pTypeLabel = nullptr;
    QScrollArea* scrollArea = nullptr;
    // The file browser: single selection, icons with their names.
    QListWidget* m_pDirectoryView = nullptr;

    void setupUi(QDialog* pDialog);
};
