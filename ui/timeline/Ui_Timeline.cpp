/*
 * Fills a dock with two rows: transport controls around a time slider, and below them four group
 * boxes of animation settings. setupUi creates widgets from top to bottom through small local
 * helpers, hands the finished content to the dock and then calls retranslateUi for captions, tool
 * tips and list texts. The two combo boxes tie the methods together: setupUi adds empty items and
 * retranslateUi fills them by index, so counts and order must agree in both. Slots are connected
 * by object name at the very end, once the named widgets exist.
 */
#include "ui/timeline/Ui_Timeline.h"

#include "ui/properties/CSplineButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/FormBuilder.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// Shares the 16 by 16 icon size among the stop, play, loop and step buttons. It sets no icon, so
// the picture has to come from the code that uses the form.
QPushButton* NewTransportButton(QWidget* pParent, const char* pszName)
{
    auto* pButton = dvforms::NewNamed<QPushButton>(pParent, pszName);
    pButton->setIconSize(QSize(16, 16));
    return pButton;
}

// A checkable group box of the second row with its horizontal layout.
QGroupBox* NewGroup(QWidget* pParent, const char* pszName, bool bCheckable, QHBoxLayout*& pLayout,
                    const char* pszLayout)
{
    // The layout is returned through the reference parameter straight into the form's member, so
    // the caller can add widgets to it right after the call.
    auto* pGroup = dvforms::NewNamed<QGroupBox>(pParent, pszName);
    if (bCheckable)
    {
        // The order matters: a group box ignores setChecked while it is not checkable, and becomes
        // checked by default once it is. Qt disables the children of an unchecked group, so such a
        // group starts with its contents off.
        pGroup->setCheckable(true);
        pGroup->setChecked(false);
    }
    pLayout = dvforms::NewNamed<QHBoxLayout>(pGroup, pszLayout);
    pLayout->setSpacing(5);
    pLayout->setContentsMargins(5, 0, 5, 2);
    return pGroup;
}

// One HTML paragraph, as the form's tool tips are.
QString Tip(const QString& strText)
{
    // The text goes in unescaped, so a caption or translation containing < or & is read as markup
    // and has to be written as HTML already.
    return QStringLiteral("<html><head/><body><p>") + strText + QStringLiteral("</p></body></html>");
}
} // namespace

void Ui_Timeline::setupUi(QDockWidget* pDock)
{
    // An object name set by the caller wins over the form's own.
    if (pDock->objectName().isEmpty())
        pDock->setObjectName(QStringLiteral("Timeline"));
    pDock->resize(1215, 147);
    // Created without a parent; setWidget near the end of this method passes it, with everything
    // below it, to the dock.
    dockWidgetContents = dvforms::Named(new QWidget(), "dockWidgetContents");
    dockWidgetContents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(dockWidgetContents, "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(3);
    m_pwRewind = dvforms::NewNamed<QPushButton>(dockWidgetContents, "m_pwRewind");
    m_pwRewind->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout->addWidget(m_pwRewind);
    m_pwStop = NewTransportButton(dockWidgetContents, "m_pwStop");
    horizontalLayout->addWidget(m_pwStop);
    m_pwPlay = NewTransportButton(dockWidgetContents, "m_pwPlay");
    horizontalLayout->addWidget(m_pwPlay);
    m_pwLoop = NewTransportButton(dockWidgetContents, "m_pwLoop");
    m_pwLoop->setCheckable(true);
    m_pwLoop->setChecked(false);
    horizontalLayout->addWidget(m_pwLoop);
    m_pwTimeSlider = dvforms::NewNamed<CClickSlider>(dockWidgetContents, "m_pwTimeSlider");
    m_pwTimeSlider->setOrientation(Qt::Horizontal);
    // With tracking on, the slider reports its value continuously during a drag and not just on
    // release.
    m_pwTimeSlider->setTracking(true);
    m_pwTimeSlider->setPageStep(30);
    // This is the only stretch factor in the row, so the slider gets the spare width ahead of the
    // other items, including the expanding spacer further right.
    horizontalLayout->addWidget(m_pwTimeSlider, 1);
    m_pwFrameBox = dvforms::NewNamed<QLineEdit>(dockWidgetContents, "m_pwFrameBox");
    horizontalLayout->addWidget(m_pwFrameBox);
    m_pwStepBack = NewTransportButton(dockWidgetContents, "m_pwStepBack");
    horizontalLayout->addWidget(m_pwStepBack);
    m_pwStepForward = NewTransportButton(dockWidgetContents, "m_pwStepForward");
    horizontalLayout->addWidget(m_pwStepForward);
    horizontalLayout->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pwEndLabel = dvforms::NewNamed<QLabel>(dockWidgetContents, "m_pwEndLabel");
    m_pwEndLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout->addWidget(m_pwEndLabel);
    m_pwEndFrame = dvforms::NewNamed<CDoubleSpinBox>(dockWidgetContents, "m_pwEndFrame");
    m_pwEndFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pwEndFrame->setDecimals(4);
    m_pwEndFrame->setMinimum(0.0);
    // A Qt double spin box stops at 99.99 unless a maximum is set, which would cut off longer
    // animations, so the limit is raised to 100,000,000.
    m_pwEndFrame->setMaximum(100000000.0);
    horizontalLayout->addWidget(m_pwEndFrame);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(10);
    // Together with the equal spacer after the last group, this keeps the group boxes centred in
    // the row.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The playback group is the one group without a check box, so its contents are enabled from
    // the start. The numbers in the layout names do not follow the order on screen: 6 belongs to
    // playback, 3 to wind, 5 to growth and 4 to forces.
    groupBox = NewGroup(dockWidgetContents, "groupBox", false, horizontalLayout_6, "horizontalLayout_6");
    label_3 = dvforms::NewNamed<QLabel>(groupBox, "label_3");
    horizontalLayout_6->addWidget(label_3);
    m_pPlaybackFPS = dvforms::NewNamed<CNoWheelComboBox>(groupBox, "m_pPlaybackFPS");
    m_pPlaybackFPS->setEditable(true);
    // A rate can be typed in, but NoInsert keeps it out of the list. Otherwise a typed entry could
    // shift the indices that retranslateUi writes to.
    m_pPlaybackFPS->setInsertPolicy(QComboBox::NoInsert);
    m_pPlaybackFPS->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Nine empty items reserve the indices 0 to 8 for the rates in retranslateUi. Adding a rate
    // means changing this count, the array there and its loop.
    for (int i = 0; i < 9; ++i)
        m_pPlaybackFPS->addItem(QString());
    horizontalLayout_6->addWidget(m_pPlaybackFPS);
    horizontalLayout_2->addWidget(groupBox);

    m_pwWind = NewGroup(dockWidgetContents, "m_pwWind", true, horizontalLayout_3, "horizontalLayout_3");
    label_2 = dvforms::NewNamed<QLabel>(m_pwWind, "label_2");
    horizontalLayout_3->addWidget(label_2);
    m_pwWindCurve = dvforms::NewNamed<CSplineButton>(m_pwWind, "m_pwWindCurve");
    // Disabled to match the group, which starts unchecked.
    m_pwWindCurve->setEnabled(false);
    m_pwWindCurve->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(m_pwWindCurve);
    horizontalLayout_2->addWidget(m_pwWind);

    m_pwGrowth = NewGroup(dockWidgetContents, "m_pwGrowth", true, horizontalLayout_5, "horizontalLayout_5");
    m_pwBranchRateLabel = dvforms::NewNamed<QLabel>(m_pwGrowth, "m_pwBranchRateLabel");
    m_pwBranchRateLabel->setLayoutDirection(Qt::LeftToRight);
    m_pwBranchRateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_5->addWidget(m_pwBranchRateLabel);
    m_pwBranchRate = dvforms::NewNamed<CDoubleSpinBox>(m_pwGrowth, "m_pwBranchRate");
    // The growth controls start disabled as well, since their group is unchecked at first.
    m_pwBranchRate->setEnabled(false);
    m_pwBranchRate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pwBranchRate->setDecimals(4);
    m_pwBranchRate->setMinimum(0.0);
    m_pwBranchRate->setMaximum(10000000.0);
    m_pwBranchRate->setSingleStep(0.1);
    horizontalLayout_5->addWidget(m_pwBranchRate);
    m_pwGrowthCurve = dvforms::NewNamed<CSplineButton>(m_pwGrowth, "m_pwGrowthCurve");
    m_pwGrowthCurve->setEnabled(false);
    m_pwGrowthCurve->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_5->addWidget(m_pwGrowthCurve);
    m_pwGrowthWizard = dvforms::NewNamed<QPushButton>(m_pwGrowth, "m_pwGrowthWizard");
    m_pwGrowthWizard->setEnabled(false);
    horizontalLayout_5->addWidget(m_pwGrowthWizard);
    horizontalLayout_2->addWidget(m_pwGrowth);

    m_pwAnimateForces =
        NewGroup(dockWidgetContents, "m_pwAnimateForces", true, horizontalLayout_4, "horizontalLayout_4");
    label = dvforms::NewNamed<QLabel>(m_pwAnimateForces, "label");
    horizontalLayout_4->addWidget(label);
    m_pwForceSmoothing = dvforms::NewNamed<QComboBox>(m_pwAnimateForces, "m_pwForceSmoothing");
    // Five places for the smoothing names, filled in the same order by retranslateUi.
    for (int i = 0; i < 5; ++i)
        m_pwForceSmoothing->addItem(QString());
    horizontalLayout_4->addWidget(m_pwForceSmoothing);
    horizontalLayout_2->addWidget(m_pwAnimateForces);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    // Takes up extra height below the rows, so enlarging the dock does not pull them apart.
    verticalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    pDock->setWidget(dockWidgetContents);
    retranslateUi(pDock);
    // Matches slots named on_<object name>_<signal> to the children, so renaming a widget silently
    // breaks such a connection.
    QMetaObject::connectSlotsByName(pDock);
}

// Writes texts only and leaves values, check states and enabled states alone, so it can be called
// again on a form in use, for example after a language change.
void Ui_Timeline::retranslateUi(QDockWidget* pDock)
{
    const dvforms::CFormText Tr("Timeline");
    pDock->setWindowTitle(Tr("Timeline"));
    m_pwRewind->setToolTip(Tip(Tr("Jump to the beginning")));
    // The empty caption is deliberate: the button is explained by its tool tip alone, as are the
    // stop, play, loop and step buttons below.
    m_pwRewind->setText(QString());
    m_pwStop->setToolTip(Tip(Tr("Stop")));
    m_pwStop->setText(QString());
    m_pwPlay->setToolTip(Tip(Tr("Play")));
    m_pwPlay->setText(QString());
    m_pwLoop->setToolTip(Tip(Tr("Loop the animation")));
    m_pwLoop->setText(QString());
    m_pwTimeSlider->setToolTip(Tip(Tr("Timeline")));
    m_pwFrameBox->setToolTip(Tip(Tr("Current frame")));
    m_pwStepBack->setToolTip(Tip(Tr("Step back one frame")));
    m_pwStepBack->setText(QString());
    m_pwStepForward->setToolTip(Tip(Tr("Step forward one frame")));
    m_pwStepForward->setText(QString());
    m_pwEndLabel->setToolTip(Tip(Tr("The last frame of the animation")));
    m_pwEndLabel->setText(Tr("End"));
    m_pwEndFrame->setToolTip(Tip(Tr("The last frame of the animation")));
    groupBox->setTitle(Tr("Playback"));
    label_3->setText(Tr("FPS"));
    // The position in this array is the item index, so index 2 shows "24". Index 0 is words and
    // not a number, which code that turns the current text into a rate must handle.
    const char* const apszRates[] = {"all frames", "15", "24", "25", "30", "48", "50", "60", "120"};
    // Items are renamed in place and not cleared and added again, so the current selection
    // survives a later call.
    for (int i = 0; i < 9; ++i)
        m_pPlaybackFPS->setItemText(i, Tr(apszRates[i]));
    m_pwWind->setTitle(Tr("Wind"));
    label_2->setText(Tr("Strength"));
    m_pwGrowth->setTitle(Tr("Growth"));
    // The label and the spin box share this tip, so it is built once.
    const QString strSpeed = Tip(Tr("Control how fast the tree grows globally with this value.  Each "
                                    "generator/node has a property to scale this value locally within the "
                                    "model."));
    m_pwBranchRateLabel->setToolTip(strSpeed);
    m_pwBranchRateLabel->setText(Tr("Speed"));
    m_pwBranchRate->setToolTip(strSpeed);
    m_pwGrowthCurve->setToolTip(
        Tip(Tr("Use this curve to control the overall timing of the growth animation")));
    m_pwGrowthCurve->setText(QString());
    // Tip makes a single paragraph, but this text needs three: the explanation, an empty one as a
    // gap, and the note with a bold heading. The pieces are therefore joined by hand, with the
    // markup kept out of the strings to translate.
    m_pwGrowthWizard->setToolTip(
        QStringLiteral("<html><head/><body><p>") +
        Tr("Some modeling features do not work or may behave erratically during growth animations.  Use "
           "this feature to see a list of the values and automatically set them to values suitable for "
           "growth.") +
        QStringLiteral("</p><p><br/></p><p><span style=\" font-weight:600;\">") + Tr("Note:") +
        QStringLiteral("</span>") +
        Tr(" It is a good practice to edit the model with growth enabled when you know you will need to "
           "export a growth sequence.") +
        QStringLiteral("</p></body></html>"));
    m_pwGrowthWizard->setText(Tr("Wizard..."));
    m_pwAnimateForces->setTitle(Tr("Forces (temporarily disabled)"));
    label->setText(Tr("Smoothing"));
    const char* const apszSmoothing[] = {"Off", "Low", "Medium", "High", "Very high"};
    // Uses the index order of the items added in setupUi, so 0 is "Off" and 4 is "Very high".
    for (int i = 0; i < 5; ++i)
        m_pwForceSmoothing->setItemText(i, Tr(apszSmoothing[i]));
}
