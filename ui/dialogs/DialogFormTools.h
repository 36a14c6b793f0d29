#pragma once
// What the dialogs' forms written as code share: the dialog's own column, its Ok and Cancel buttons and
// the label and field of a form row.
//
// Threading: GUI thread only.

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QVBoxLayout;
class QWidget;

namespace dvforms
{
// Names the dialog pszDialog unless it has a name already, gives it the size and a column layout named
// pszColumn with a spacing and margins of 5 pixels.
QVBoxLayout* NewDialogColumn(QDialog* pDialog, const char* pszDialog, int nWidth, int nHeight,
                             const char* pszColumn);
// A horizontal box of the Ok and Cancel buttons named pszName, child of the dialog, whose buttons accept and
// reject it. The caller places the box.
QDialogButtonBox* NewOkCancelBox(QDialog* pDialog, const char* pszName);
// Puts pLabel in the label column and pField in the field column of row nRow of the form.
void SetFormRow(QFormLayout* pForm, int nRow, QWidget* pLabel, QWidget* pField);
} // namespace dvforms
