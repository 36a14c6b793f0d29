/*
 * Creates the dock's widgets in code and stacks them in three rows: toolbar, error label and
 * splitter. setupUi builds the tree under one content widget, gives that widget to the dock and
 * then calls retranslateUi, which sets the visible texts. No signal is connected here; the form's
 * public pointers are how other code reaches the widgets.
 */
#include "ui/script/Ui_CScriptPane.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/widgets/CCodeEdit.h"
#include "ui/widgets/FormBuilder.h"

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
    auto* pButton = dvforms::NewNamed<QPushButton>(pParent, pszName);
    // The order matters: Qt ignores setChecked on a button that is not checkable yet.
    pButton->setCheckable(bCheckable);
    pButton->setChecked(bChecked);
    return pButton;
}
} // namespace

void Ui_CScriptPane::setupUi(QDockWidget* pPane)
{
    // A name the caller has already given the dock is kept.
    if (pPane->objectName().isEmpty())
        pPane->setObjectName(QStringLiteral("CScriptPane"));
    pPane->resize(463, 561);
    // Made without a parent; setWidget at the end hands it to the dock.
    dockWidgetContents = dvforms::Named(new QWidget(), "dockWidgetContents");
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(dockWidgetContents, "verticalLayout");
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(5, 5, 5, 5);

    m_pToolbar = dvforms::NewNamed<QWidget>(dockWidgetContents, "m_pToolbar");
    horizontalLayout = dvforms::NewNamed<QHBoxLayout>(m_pToolbar, "horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pConfigure = NewButton(m_pToolbar, "m_pConfigure", true, true);
    horizontalLayout->addWidget(m_pConfigure);
    m_pDisabled = NewButton(m_pToolbar, "m_pDisabled", true, false);
    // Auto-exclusive buttons under one parent act as a radio pair, so checking one unchecks the
    // other. m_pConfigure shares the parent but is not auto-exclusive, so it toggles on its own.
    m_pDisabled->setAutoExclusive(true);
    horizontalLayout->addWidget(m_pDisabled);
    m_pEnabled = NewButton(m_pToolbar, "m_pEnabled", true, true);
    m_pEnabled->setAutoExclusive(true);
    horizontalLayout->addWidget(m_pEnabled);
    m_pReset = NewButton(m_pToolbar, "m_pReset", false, false);
    horizontalLayout->addWidget(m_pReset);
    // The expanding spacer takes the free width and pushes the help button to the right edge.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    m_pHelp = NewButton(m_pToolbar, "m_pHelp", false, false);
    horizontalLayout->addWidget(m_pHelp);
    verticalLayout->addWidget(m_pToolbar);

    m_pErrors = dvforms::NewNamed<QLabel>(dockWidgetContents, "m_pErrors");
    // Errors read as errors in every theme.
    m_pErrors->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    verticalLayout->addWidget(m_pErrors);

    m_pSplitter = dvforms::NewNamed<QSplitter>(dockWidgetContents, "m_pSplitter");
    m_pSplitter->setOrientation(Qt::Vertical);
    m_pSplitter->setHandleWidth(5);
    // Neither half can be dragged down to nothing.
    m_pSplitter->setChildrenCollapsible(false);
    m_pScript = dvforms::NewNamed<CCodeEdit>(m_pSplitter, "m_pScript");
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHorizontalStretch(0);
    cPolicy.setVerticalStretch(0);
    m_pScript->setSizePolicy(cPolicy);
    m_pScript->setTabStopDistance(80);
    m_pSplitter->addWidget(m_pScript);
    m_pToolbox = dvforms::NewNamed<CScrollableToolbox>(m_pSplitter, "m_pToolbox");
    m_pSplitter->addWidget(m_pToolbox);
    verticalLayout->addWidget(m_pSplitter);
    // Index 2 is the splitter, after the toolbar (0) and the error label (1); it takes all spare
    // height. A row inserted above it shifts this index.
    verticalLayout->setStretch(2, 1);

    pPane->setWidget(dockWidgetContents);
    retranslateUi(pPane);
}

void Ui_CScriptPane::retranslateUi(QDockWidget* pPane)
{
    const dvforms::CFormText Tr("CScriptPane");
    pPane->setWindowTitle(Tr("Rules (BETA)"));
    m_pConfigure->setText(Tr("Edit Rules"));
    m_pDisabled->setText(Tr("Disabled"));
    m_pEnabled->setText(Tr("Enabled"));
    m_pReset->setText(Tr("Reset to defaults"));
    m_pHelp->setText(Tr("Help"));
    // Running this again empties the error label, so the errors have to be shown anew afterwards.
    m_pErrors->setText(QString());
}
