#include "ui/script/Ui_CScriptPane.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/widgets/CCodeEdit.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
QPushButton* NewButton(QWidget* pParent, const char* pszName, bool bCheckable, bool bChecked)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QString::fromLatin1(pszName));
    pButton->setCheckable(bCheckable);
    pButton->setChecked(bChecked);
    return pButton;
}
} // namespace

void Ui_CScriptPane::setupUi(QDockWidget* pPane)
{
    if (pPane->objectName().isEmpty())
        pPane->setObjectName(QStringLiteral("CScriptPane"));
    pPane->resize(463, 561);
    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout = new QVBoxLayout(dockWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(5, 5, 5, 5);

    m_pToolbar = new QWidget(dockWidgetContents);
    m_pToolbar->setObjectName(QStringLiteral("m_pToolbar"));
    horizontalLayout = new QHBoxLayout(m_pToolbar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pConfigure = NewButton(m_pToolbar, "m_pConfigure", true, true);
    horizontalLayout->addWidget(m_pConfigure);
    m_pDisabled = NewButton(m_pToolbar, "m_pDisabled", true, false);
    m_pDisabled->setAutoExclusive(true);
    horizontalLayout->addWidget(m_pDisabled);
    m_pEnabled = NewButton(m_pToolbar, "m_pEnabled", true, true);
    m_pEnabled->setAutoExclusive(true);
    horizontalLayout->addWidget(m_pEnabled);
    m_pReset = NewButton(m_pToolbar, "m_pReset", false, false);
    horizontalLayout->addWidget(m_pReset);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    m_pHelp = NewButton(m_pToolbar, "m_pHelp", false, false);
    horizontalLayout->addWidget(m_pHelp);
    verticalLayout->addWidget(m_pToolbar);

    m_pErrors = new QLabel(dockWidgetContents);
    m_pErrors->setObjectName(QStringLiteral("m_pErrors"));
    // Errors read as errors in every theme.
    m_pErrors->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    verticalLayout->addWidget(m_pErrors);

    m_pSplitter = new QSplitter(dockWidgetContents);
    m_pSplitter->setObjectName(QStringLiteral("m_pSplitter"));
    m_pSplitter->setOrientation(Qt::Vertical);
    m_pSplitter->setHandleWidth(5);
    m_pSplitter->setChildrenCollapsible(false);
    m_pScript = new CCodeEdit(m_pSplitter);
    m_pScript->setObjectName(QStringLiteral("m_pScript"));
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHorizontalStretch(0);
    cPolicy.setVerticalStretch(0);
    m_pScript->setSizePolicy(cPolicy);
    m_pScript->setTabStopDistance(80);
    m_pSplitter->addWidget(m_pScript);
    m_pToolbox = new CScrollableToolbox(m_pSplitter);
    m_pToolbox->setObjectName(QStringLiteral("m_pToolbox"));
    m_pSplitter->addWidget(m_pToolbox);
    verticalLayout->addWidget(m_pSplitter);
    verticalLayout->setStretch(2, 1);

    pPane->setWidget(dockWidgetContents);
    retranslateUi(pPane);
}

void Ui_CScriptPane::retranslateUi(QDockWidget* pPane)
{
    const auto Tr = [](const char* pszText) { return QCoreApplication::translate("CScriptPane", pszText); };
    pPane->setWindowTitle(Tr("Rules (BETA)"));
    m_pConfigure->setText(Tr("Edit Rules"));
    m_pDisabled->setText(Tr("Disabled"));
    m_pEnabled->setText(Tr("Enabled"));
    m_pReset->setText(Tr("Reset to defaults"));
    m_pHelp->setText(Tr("Help"));
    m_pErrors->setText(QString());
}
