/*
 * Builds a colour form from two grids stacked in a vertical layout: a colour square, two buttons
 * and two strips above, six channel rows below. The channel rows come from one table, which
 * several loops walk so that the widgets are created in the wanted tab order and still land in
 * matching rows. setupUi stores the widgets in the form's members and ends with retranslateUi,
 * which needs them all.
 */
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/FormBuilder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Given as a maximum size, it leaves the layout free to stretch the widget.
constexpr int c_nWidgetMax = 16777215;
// The side of the colour square in the top left corner.
constexpr int c_nColorSquare = 40;

// Makes a horizontal slider from 0 to nMaximum, inclusive, that may grow both ways. It is not yet
// in a layout; setupUi places it once the text fields exist too.
CColorSlider* ChannelSlider(QWidget* pForm, const char* pName, int nMaximum)
{
    auto* pSlider = dvforms::Named(new CColorSlider(Qt::Horizontal, pForm), pName);
    pSlider->setMinimumSize(0, 0);
    pSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pSlider->setRange(0, nMaximum);
    return pSlider;
}

// The width may follow the layout but does not fall below nMinimumWidth; the height stays at the
// field's size hint.
QLineEdit* ChannelEdit(QWidget* pForm, const char* pName, int nMinimumWidth)
{
    auto* pEdit = dvforms::NewNamed<QLineEdit>(pForm, pName);
    pEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pEdit->setMinimumWidth(nMinimumWidth);
    return pEdit;
}
} // namespace

void Ui_MiniColorSelector::setupUi(QWidget* pForm)
{
    if (pForm->objectName().isEmpty())
        pForm->setObjectName(QStringLiteral("MiniColorSelector"));
    pForm->resize(300, 187);
    pForm->setMinimumSize(300, 175);

    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pForm, "verticalLayout");
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(4, 0, 4, 4);

    // Created without a parent, since the form already carries verticalLayout; addLayout below
    // hands it over.
    gridLayout_2 = dvforms::Named(new QGridLayout(), "gridLayout_2");
    gridLayout_2->setSpacing(4);
    {
        const QMargins cMargins = gridLayout_2->contentsMargins();
        gridLayout_2->setContentsMargins(0, cMargins.top(), cMargins.right(), cMargins.bottom());
    }
    m_pColorSpace = dvforms::NewNamed<QWidget>(pForm, "m_pColorSpace");
    // The dialog paints the colour as a square as wide as this cell: a plain widget has no width of its
    // own, so the cell is given the side of the square, about as high as the buttons and strips beside it.
    m_pColorSpace->setFixedWidth(c_nColorSquare);
    // Covers rows 0 to 2 of column 0, beside the buttons and the strips.
    gridLayout_2->addWidget(m_pColorSpace, 0, 0, 3, 1);

    m_pwLast = dvforms::Named(new CColorButton(pForm, Qt::gray), "m_pwLast");
    m_pwLast->setMinimumSize(0, 0);
    m_pwLast->setMaximumSize(c_nWidgetMax, c_nWidgetMax);
    m_pwLast->setStyleSheet(QString());
    gridLayout_2->addWidget(m_pwLast, 1, 1, 2, 1);

    m_pwEyedropper = dvforms::NewNamed<QToolButton>(pForm, "m_pwEyedropper");
    m_pwEyedropper->setMinimumSize(0, 0);
    m_pwEyedropper->setMaximumSize(c_nWidgetMax, c_nWidgetMax);
    gridLayout_2->addWidget(m_pwEyedropper, 1, 2, 2, 1);

    m_pwBrightHue = dvforms::Named(new CColorSlider(Qt::Horizontal, pForm), "m_pwBrightHue");
    // A hue is an angle in degrees, and 360 would be the same hue as 0.
    m_pwBrightHue->setRange(0, 359);
    m_pwBrightHue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gridLayout_2->addWidget(m_pwBrightHue, 1, 3, 1, 1);

    m_pwGray = dvforms::Named(new CColorSlider(Qt::Horizontal, pForm), "m_pwGray");
    m_pwGray->setRange(0, 255);
    m_pwGray->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gridLayout_2->addWidget(m_pwGray, 2, 3, 1, 1);
    // Row 0 holds nothing but part of the colour square; spare height goes there, which keeps the
    // buttons and strips at the bottom of the block.
    gridLayout_2->setRowStretch(0, 1);
    // Spare width goes to the column of the two strips, not to the buttons.
    gridLayout_2->setColumnStretch(3, 1);
    verticalLayout->addLayout(gridLayout_2);

    gridLayout = dvforms::Named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(4);
    // One row a channel: its label, its slider up to the channel's largest value and its text field. The
    // labels are made first, then the sliders, then the fields: the tab order goes through the six
    // sliders before the six fields.
    const struct
    {
        // The table holds the addresses of the form's members, so the loops below can store each
        // new widget in its member.
        QLabel** m_ppLabel;
        const char* m_pLabelName;
        CColorSlider** m_ppSlider;
        const char* m_pSliderName;
        int m_nMaximum;
        QLineEdit** m_ppEdit;
        const char* m_pEditName;
        int m_nEditWidth;
    } asChannels[] = {
        {&label, "label", &m_pwHue, "m_pwHue", 359, &m_pwHueEdit, "m_pwHueEdit", 20},
        {&label_2, "label_2", &m_pwSaturation, "m_pwSaturation", 255, &m_pwSaturationEdit,
         "m_pwSaturationEdit", 50},
        {&label_3, "label_3", &m_pwValue, "m_pwValue", 255, &m_pwValueEdit, "m_pwValueEdit", 50},
        {&label_4, "label_4", &m_pwRed, "m_pwRed", 255, &m_pwRedEdit, "m_pwRedEdit", 50},
        {&label_5, "label_5", &m_pwGreen, "m_pwGreen", 255, &m_pwGreenEdit, "m_pwGreenEdit", 50},
        {&label_6, "label_6", &m_pwBlue, "m_pwBlue", 255, &m_pwBlueEdit, "m_pwBlueEdit", 50}};
    int nRow = 0;
    for (const auto& sChannel : asChannels)
    {
        *sChannel.m_ppLabel = new QLabel(pForm);
        (*sChannel.m_ppLabel)->setObjectName(QString::fromLatin1(sChannel.m_pLabelName));
        // The row number follows the order of the table, so moving an entry moves the whole
        // channel.
        gridLayout->addWidget(*sChannel.m_ppLabel, nRow++, 0, 1, 1);
    }
    for (const auto& sChannel : asChannels)
        *sChannel.m_ppSlider = ChannelSlider(pForm, sChannel.m_pSliderName, sChannel.m_nMaximum);
    for (const auto& sChannel : asChannels)
        *sChannel.m_ppEdit = ChannelEdit(pForm, sChannel.m_pEditName, sChannel.m_nEditWidth);
    // Counts from 0 again so that sliders and fields meet their labels: the fourth entry has its
    // label at (3, 0), its slider at (3, 1) and its field at (3, 2).
    nRow = 0;
    for (const auto& sChannel : asChannels)
    {
        gridLayout->addWidget(*sChannel.m_ppSlider, nRow, 1, 1, 1);
        // The row advances only here, after both widgets of the channel are placed.
        gridLayout->addWidget(*sChannel.m_ppEdit, nRow++, 2, 1, 1);
    }
    // Spare width is shared 100 to 1 between sliders and fields, so the fields stay close to their
    // minimum widths while the sliders grow.
    gridLayout->setColumnStretch(1, 100);
    gridLayout->setColumnStretch(2, 1);
    verticalLayout->addLayout(gridLayout);
    // Item 1 is the channel grid: it takes the extra height when the form grows.
    verticalLayout->setStretch(1, 1);

    retranslateUi(pForm);
}

// Only sets texts and tool tips, so it can be called again when the language changes. The channel
// letters are looked up like the other texts.
void Ui_MiniColorSelector::retranslateUi(QWidget* pForm)
{
    const dvforms::CFormText Tr("MiniColorSelector");
    pForm->setWindowTitle(Tr("Form"));
    m_pwLast->setToolTip(Tr("Reset color"));
    m_pwLast->setText(QString());
    m_pwEyedropper->setToolTip(Tr("Select color with eyedropper"));
    m_pwEyedropper->setText(QString());
    label->setText(Tr("H"));
    label_2->setText(Tr("S"));
    label_3->setText(Tr("V"));
    label_4->setText(Tr("R"));
    label_5->setText(Tr("G"));
    label_6->setText(Tr("B"));
}
