/*
 * Builds the parts that several dialog forms have in common, so that their margins and button
 * wiring agree. A form first asks for the column, then adds its own groups, and last places the
 * button box in that column.
 */
#include "ui/dialogs/DialogFormTools.h"

#include "ui/widgets/FormBuilder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace dvforms
{
QVBoxLayout* NewDialogColumn(QDialog* pDialog, const char* pszDialog, int nWidth, int nHeight,
                             const char* pszColumn)
{
    // A name set by the caller beforehand is kept.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QString::fromLatin1(pszDialog));
    pDialog->resize(nWidth, nHeight);
    auto* pColumn = dvforms::NewNamed<QVBoxLayout>(pDialog, pszColumn);
    pColumn->setSpacing(5);
    pColumn->setContentsMargins(5, 5, 5, 5);
    return pColumn;
}

QDialogButtonBox* NewOkCancelBox(QDialog* pDialog, const char* pszName)
{
    auto* pBox = dvforms::NewNamed<QDialogButtonBox>(pDialog, pszName);
    pBox->setOrientation(Qt::Horizontal);
    pBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The box only emits signals; these two connections are what make OK and Cancel close the
    // dialog with a result.
    QObject::connect(pBox, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pBox;
}

void SetFormRow(QFormLayout* pForm, int nRow, QWidget* pLabel, QWidget* pField)
{
    // Both cells of the row should still be free, as the layout does not replace a widget that is
    // already there.
    pForm->setWidget(nRow, QFormLayout::LabelRole, pLabel);
    pForm->setWidget(nRow, QFormLayout::FieldRole, pField);
}
} // namespace dvforms
