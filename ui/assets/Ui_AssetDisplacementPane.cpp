/*
 * Builds the widgets of the displacement form and gives them their texts. The base class makes the
 * dock's contents, the list row, the file row and the channel combo; setupUi places the latter two
 * in a four-column grid with the sliders and the check box, and puts the preview below. Widgets
 * are created without texts, and retranslateUi fills these in as the last step of setupUi, so it
 * needs every widget to exist and can be run again when the language changes.
 */
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// With bMinimumWidth the text's width becomes a lower bound that the layout may exceed; without it
// the label keeps Qt's default size policy.
QLabel* MakeLabel(QWidget* pParent, const char* pszName, bool bMinimumWidth)
{
    auto* pLabel = dvforms::NewNamed<QLabel>(pParent, pszName);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bMinimumWidth)
        pLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return pLabel;
}

// The upper end is 10000 for each slider and only the lower end differs: 0 for smoothing, -10000
// for brightness and contrast, whose middle is therefore 0. Values are whole numbers, so code
// reading them has to know this scale.
CClickSlider* MakeSlider(QWidget* pParent, const char* pszName, int nMinimum)
{
    auto* pSlider = dvforms::NewNamed<CClickSlider>(pParent, pszName);
    pSlider->setOrientation(Qt::Horizontal);
    pSlider->setRange(nMinimum, 10000);
    pSlider->setSingleStep(1);
    pSlider->setPageStep(100);
    return pSlider;
}
} // namespace

void Ui_AssetDisplacementPane::setupUi(QDockWidget* pDock)
{
    // Has to come first: it sets dockWidgetContents, the parent of the widgets made below.
    verticalLayout = SetupDockTop(pDock, "AssetDisplacementPane", 610, 811, dockWidgetContents,
                                  "verticalLayout", QStringLiteral("verticalLayout_3"));

    gridLayout = dvforms::Named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(4);
    // Only the field columns 1 and 3 stretch, equally, so the label columns 0 and 2 stay narrow
    // when the dock gets wider.
    gridLayout->setColumnStretch(1, 1);
    gridLayout->setColumnStretch(3, 1);
    label = MakeLabel(dockWidgetContents, "label", true);
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addLayout(SetupFileRow(dockWidgetContents), 0, 1, 1, 3);

    label_7 = MakeLabel(dockWidgetContents, "label_7", true);
    gridLayout->addWidget(label_7, 1, 0);
    SetupChannelCombo(dockWidgetContents);
    m_pwChannel->setMinimumWidth(75);
    m_pwChannel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gridLayout->addWidget(m_pwChannel, 1, 1);
    label_8 = MakeLabel(dockWidgetContents, "label_8", true);
    gridLayout->addWidget(label_8, 1, 2);
    m_pSmoothing = MakeSlider(dockWidgetContents, "m_pSmoothing", 0);
    gridLayout->addWidget(m_pSmoothing, 1, 3);

    label_2 = MakeLabel(dockWidgetContents, "label_2", false);
    gridLayout->addWidget(label_2, 2, 0);
    m_pBrightness = MakeSlider(dockWidgetContents, "m_pBrightness", -10000);
    gridLayout->addWidget(m_pBrightness, 2, 1);
    label_3 = MakeLabel(dockWidgetContents, "label_3", false);
    gridLayout->addWidget(label_3, 2, 2);
    m_pContrast = MakeSlider(dockWidgetContents, "m_pContrast", -10000);
    gridLayout->addWidget(m_pContrast, 2, 3);

    label_4 = MakeLabel(dockWidgetContents, "label_4", false);
    gridLayout->addWidget(label_4, 3, 0);
    // The box gets no text of its own; label_4 to its left names it.
    m_pNormalize = dvforms::NewNamed<QCheckBox>(dockWidgetContents, "m_pNormalize");
    gridLayout->addWidget(m_pNormalize, 3, 1);
    verticalLayout->addLayout(gridLayout);

    m_pwPreview = dvforms::NewNamed<COpenGLPreview>(dockWidgetContents, "m_pwPreview");
    m_pwPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch of 1 gives spare height to the preview rather than to the spacer after it, which
    // has none.
    verticalLayout->addWidget(m_pwPreview, 1);
    verticalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Qt wants the contents to have their layout before setWidget, which also makes the dock their
    // owner.
    pDock->setWidget(dockWidgetContents);
    retranslateUi(pDock);
}

void Ui_AssetDisplacementPane::retranslateUi(QDockWidget* pDock)
{
    const char* const c = "AssetDisplacementPane";
    auto tr = [c](const char* pszText) { return QCoreApplication::translate(c, pszText); };
    pDock->setWindowTitle(tr("Displacements"));
    // The null last entry leaves the reload button without a tooltip.
    RetranslateListRow(c, {"Drag this displacement and drop it on the model or a generator to use it.",
                           "Select a displacement map to edit.\nDisplacement maps can be applied to branch "
                           "geometry.",
                           "Manage the displacement maps.",
                           "Browse to image and add it as a displacement map.", nullptr});
    RetranslateImageRows(c, label, label_7, "Channel");
    label_8->setText(tr("Smoothing"));
    label_8->setToolTip(
        tr("Amount of smoothing applied to the displacement map before it is applied to the geometry."));
    // The leading blanks belong to the key the translation is looked up by, so changing them loses
    // existing translations.
    label_2->setText(tr("     Brightness"));
    label_3->setText(tr("Contrast"));
    label_4->setText(tr("Normalize"));
}
