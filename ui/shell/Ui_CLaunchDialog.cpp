#include "ui/shell/Ui_CLaunchDialog.h"

#include "ui/shell/CDescriptionButton.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
QPushButton* NewButton(QWidget* pParent, const char* pszName, const char* pszText, bool bPage)
{
    QPushButton* pButton = dvforms::Named(new QPushButton(QString::fromLatin1(pszText), pParent), pszName);
    pButton->setCheckable(bPage);
    pButton->setAutoExclusive(bPage);
    return pButton;
}
} // namespace

void Ui_CLaunchDialog::setupUi(QDialog* pDialog)
{
    pDialog->setObjectName(QStringLiteral("CLaunchDialog"));
    pDialog->setWindowTitle(QStringLiteral("Dravolith"));
    pDialog->resize(953, 568);
    pDialog->setMinimumSize(600, 400);
    QHBoxLayout* pLayout = new QHBoxLayout(pDialog);

    m_pSidebar = dvforms::NewNamed<QWidget>(pDialog, "m_pSidebar");
    QVBoxLayout* pSideLayout = new QVBoxLayout(m_pSidebar);
    m_pRecentButton = NewButton(m_pSidebar, "m_pRecentButton", "Recent", true);
    m_pRecentButton->setChecked(true);
    m_pNewButton = NewButton(m_pSidebar, "m_pNewButton", "New tree", true);
    m_pSamplesButton = NewButton(m_pSidebar, "m_pSamplesButton", "Samples", true);
    m_pLine = dvforms::NewNamed<QFrame>(m_pSidebar, "m_pLine");
    m_pLine->setFrameShape(QFrame::HLine);
    m_pLine->setFrameShadow(QFrame::Sunken);
    m_pLibraryButton = NewButton(m_pSidebar, "m_pLibraryButton", "Tree library", false);
    m_pTutorialsButton = NewButton(m_pSidebar, "m_pTutorialsButton", "Video tutorials", false);
    m_pDocumentationButton = NewButton(m_pSidebar, "m_pDocumentationButton", "Documentation", false);
    m_pStartup = dvforms::Named(new QCheckBox(QStringLiteral("Show this dialog on startup"), m_pSidebar),
                                "m_pStartup");
    m_pStartup->setChecked(true);
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pRecentButton), static_cast<QWidget*>(m_pNewButton),
          static_cast<QWidget*>(m_pSamplesButton), static_cast<QWidget*>(m_pLine),
          static_cast<QWidget*>(m_pLibraryButton), static_cast<QWidget*>(m_pTutorialsButton),
          static_cast<QWidget*>(m_pDocumentationButton)})
        pSideLayout->addWidget(pWidget);
    pSideLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pSideLayout->addWidget(m_pStartup);
    pLayout->addWidget(m_pSidebar);

    m_pMainView = dvforms::NewNamed<QWidget>(pDialog, "m_pMainView");
    QVBoxLayout* pMainLayout = new QVBoxLayout(m_pMainView);
    QHBoxLayout* pTitleRow = new QHBoxLayout;
    m_pDravolith =
        dvforms::Named(new QLabel(QStringLiteral("Recently opened files"), m_pMainView), "m_pDravolith");
    QFont cTitleFont = m_pDravolith->font();
    // The application font is sized in pixels.
    if (cTitleFont.pixelSize() > 0)
        cTitleFont.setPixelSize(cTitleFont.pixelSize() * 8 / 5);
    else
        cTitleFont.setPointSizeF(cTitleFont.pointSizeF() * 1.6);
    cTitleFont.setBold(true);
    m_pDravolith->setFont(cTitleFont);
    m_pOpen = NewButton(m_pMainView, "m_pOpen", "Open...", false);
    m_pOpen->setDefault(true);
    pTitleRow->addWidget(m_pDravolith, 1);
    pTitleRow->addWidget(m_pOpen);
    pMainLayout->addLayout(pTitleRow);

    m_pStack = dvforms::NewNamed<QStackedWidget>(m_pMainView, "m_pStack");
    RecentPage = new QWidget;
    RecentPage->setObjectName(QStringLiteral("RecentPage"));
    QHBoxLayout* pRecentLayout = new QHBoxLayout(RecentPage);
    m_pNewGameFile = dvforms::NewNamed<CDescriptionButton>(RecentPage, "m_pNewGameFile");
    m_pNewGameFile->setText(QStringLiteral("New Games file"));
    m_pNewVFXFile = dvforms::NewNamed<CDescriptionButton>(RecentPage, "m_pNewVFXFile");
    m_pNewVFXFile->setText(QStringLiteral("New VFX file"));
    pRecentLayout->addWidget(m_pNewGameFile);
    pRecentLayout->addWidget(m_pNewVFXFile);
    pRecentLayout->addStretch(1);

    TypePage = new QWidget;
    TypePage->setObjectName(QStringLiteral("TypePage"));
    QVBoxLayout* pTypeLayout = new QVBoxLayout(TypePage);
    QHBoxLayout* pKinds = new QHBoxLayout;
    m_pTypeGames = NewButton(TypePage, "m_pTypeGames", "Games", true);
    m_pTypeGames->setChecked(true);
    m_pTypeVFX = NewButton(TypePage, "m_pTypeVFX", "VFX", true);
    m_pTypeLearning = NewButton(TypePage, "m_pTypeLearning", "Learning", true);
    pKinds->addWidget(m_pTypeGames);
    pKinds->addWidget(m_pTypeVFX);
    pKinds->addWidget(m_pTypeLearning);
    pKinds->addStretch(1);
    pTypeLayout->addLayout(pKinds);
    m_pTypeLabel = dvforms::Named(new QLabel(QStringLiteral("TextLabel"), TypePage), "m_pTypeLabel");
    m_pTypeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pTypeLabel->setWordWrap(true);
    pTypeLayout->addWidget(m_pTypeLabel);
    m_pStack->addWidget(RecentPage);
    m_pStack->addWidget(TypePage);
    m_pStack->setCurrentIndex(0);
    m_pStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    pMainLayout->addWidget(m_pStack);

    scrollArea = dvforms::NewNamed<QScrollArea>(m_pMainView, "scrollArea");
    scrollArea->setWidgetResizable(true);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pDirectoryView = new QListWidget;
    m_pDirectoryView->setObjectName(QStringLiteral("m_pDirectoryView"));
    m_pDirectoryView->setViewMode(QListView::IconMode);
    m_pDirectoryView->setResizeMode(QListView::Adjust);
    m_pDirectoryView->setMovement(QListView::Static);
    m_pDirectoryView->setWordWrap(true);
    m_pDirectoryView->setSelectionMode(QAbstractItemView::SingleSelection);
    scrollArea->setWidget(m_pDirectoryView);
    pMainLayout->addWidget(scrollArea, 1);
    pLayout->addWidget(m_pMainView, 1);
}
