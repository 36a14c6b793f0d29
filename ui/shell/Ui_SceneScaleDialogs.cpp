/*
 * Builds the widgets of the two scene-scaling dialogs and gives them their texts. Both setupUi
 * methods run the same course: SetupFrame prepares the window with the note and the line, the
 * method adds its own fields to the returned column, AddButtons closes the column, and
 * retranslateUi fills in the texts. The column is a vertical layout, so the order of the calls is
 * the order on the screen. Nothing here reads or applies what the user enters.
 */
#include "ui/shell/Ui_SceneScaleDialogs.h"

#include "ui/widgets/FormBuilder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
// The context is passed in because the form classes are no QObjects and have no tr() of their own.
// Without a translation for the pair the English text comes back unchanged.
QString Tr(const char* szContext, const char* szText)
{
    return QCoreApplication::translate(szContext, szText, nullptr);
}

// What both dialogs share: the window's flags and icon, the word-wrapped note at the top, the line under
// it and the OK and Cancel buttons connected to accept and reject.
QVBoxLayout* SetupFrame(QDialog* pDialog, const char* szName, int nWidth, int nHeight, QLabel*& pNote,
                        QFrame*& pLine)
{
    // A name the dialog already has is kept.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QString::fromLatin1(szName));
    pDialog->resize(nWidth, nHeight);
    // Replaces the whole set of flags, so the title bar gets only the hints named here.
    pDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    pDialog->setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
    auto* pColumn = new QVBoxLayout(pDialog);
    pColumn->setSpacing(5);
    pNote = dvforms::NewNamed<QLabel>(pDialog, "label");
    pNote->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    pNote->setWordWrap(true);
    pColumn->addWidget(pNote);
    // Made here but not yet put in the column: the unit dialog places another label between the
    // note and the line, so each caller adds it.
    pLine = dvforms::NewNamed<QFrame>(pDialog, "line");
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    return pColumn;
}

// To be called after the fields are added, since it appends to the column. accept and reject are
// virtual, so an override in the dialog's own class is what runs.
QDialogButtonBox* AddButtons(QDialog* pDialog, QVBoxLayout* pColumn)
{
    auto* pButtons = dvforms::NewNamed<QDialogButtonBox>(pDialog, "buttonBox");
    pButtons->setOrientation(Qt::Horizontal);
    pButtons->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    pColumn->addWidget(pButtons);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pButtons;
}
} // namespace

void Ui_ScaleDialog::setupUi(QDialog* pDialog)
{
    QVBoxLayout* pColumn = SetupFrame(pDialog, "ScaleDialog", 342, 146, label, line);
    // Set for this dialog only; the unit form leaves the modality to the way its dialog is shown.
    pDialog->setWindowModality(Qt::ApplicationModal);
    pColumn->addWidget(line);
    formLayout = dvforms::Named(new QFormLayout(), "formLayout");
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    formLayout->setHorizontalSpacing(5);
    formLayout->setVerticalSpacing(5);
    label_2 = dvforms::NewNamed<QLabel>(pDialog, "label_2");
    m_pwScale = dvforms::NewNamed<QDoubleSpinBox>(pDialog, "m_pwScale");
    // Must come before the range: the spin box rounds its limits to its decimals, and at Qt's
    // default of two the smallest factor 0.00001 would become 0.
    m_pwScale->setDecimals(5);
    m_pwScale->setRange(c_dSmallestScale, 10000.0);
    // Ten steps down from 1.0 would reach 0, so the last one is held at the smallest factor.
    m_pwScale->setSingleStep(0.1);
    m_pwScale->setValue(1.0);
    formLayout->addRow(label_2, m_pwScale);
    pColumn->addLayout(formLayout);
    buttonBox = AddButtons(pDialog, pColumn);
    // Last, because it writes to labels that must already exist.
    retranslateUi(pDialog);
}

// Touches texts only, so it can run again for another language without losing the entered factor.
void Ui_ScaleDialog::retranslateUi(QDialog* pDialog)
{
    pDialog->setWindowTitle(Tr("ScaleDialog", "Scene Scale"));
    label->setText(Tr("ScaleDialog",
                      "This operation affects the position and scale of forces, collision objects, "
                      "and the tree. As a result, the tree shape may subtly change. "));
    label_2->setText(Tr("ScaleDialog", "Arbitrary scale value "));
}

void Ui_UnitConversionDialog::setupUi(QDialog* pDialog)
{
    QVBoxLayout* pColumn = SetupFrame(pDialog, "UnitConversionDialog", 335, 188, label, line);
    label->setMinimumHeight(50);
    m_pCurrentUnit = dvforms::NewNamed<QLabel>(pDialog, "m_pCurrentUnit");
    m_pCurrentUnit->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    m_pCurrentUnit->setWordWrap(true);
    // Added before the line, which gives the order note, current unit, line, unit lists.
    pColumn->addWidget(m_pCurrentUnit);
    pColumn->addWidget(line);
    gridLayout = dvforms::Named(new QGridLayout(), "gridLayout");
    gridLayout->setHorizontalSpacing(3);
    gridLayout->setVerticalSpacing(1);
    label_2 = dvforms::NewNamed<QLabel>(pDialog, "label_2");
    label_2->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    label_3 = dvforms::NewNamed<QLabel>(pDialog, "label_3");
    label_3->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    m_pwConvertFrom = dvforms::NewNamed<QComboBox>(pDialog, "m_pwConvertFrom");
    m_pwConvertTo = dvforms::NewNamed<QComboBox>(pDialog, "m_pwConvertTo");
    // Adds empty entries that retranslateUi names by index. setItemText ignores an index that has
    // no entry, so the count must match the loop and the table there. Both lists start at entry 0,
    // Kilometers.
    for (QComboBox* pList : {m_pwConvertFrom, m_pwConvertTo})
        for (int n = 0; n < 7; ++n)
            pList->addItem(QString());
    gridLayout->addWidget(label_2, 0, 0);
    gridLayout->addWidget(m_pwConvertFrom, 0, 1);
    gridLayout->addWidget(label_3, 1, 0);
    gridLayout->addWidget(m_pwConvertTo, 1, 1);
    pColumn->addLayout(gridLayout);
    buttonBox = AddButtons(pDialog, pColumn);
    retranslateUi(pDialog);
}

void Ui_UnitConversionDialog::retranslateUi(QDialog* pDialog)
{
    const char* szContext = "UnitConversionDialog";
    pDialog->setWindowTitle(Tr(szContext, "Scene Unit Conversion"));
    label->setText(Tr(szContext,
                      "This operation affects the position and scale of forces, collision objects, "
                      "and the tree. As a result, the tree shape may subtly change."));
    // A repeated call puts this text back over whatever was set in the label since.
    m_pCurrentUnit->setText(Tr(szContext, "current unit"));
    label_2->setText(Tr(szContext, "Convert from"));
    label_3->setText(Tr(szContext, "to"));
    // An entry is known by its index, 2 being Centimeters in both lists, so a change of order
    // changes what a chosen index means. Renaming entries leaves the selection where it is.
    const char* aUnits[] = {"Kilometers", "Meters", "Centimeters", "Miles", "Yards", "Feet", "Inches"};
    for (QComboBox* pList : {m_pwConvertFrom, m_pwConvertTo})
        for (int n = 0; n < 7; ++n)
            pList->setItemText(n, Tr(szContext, aUnits[n]));
}
