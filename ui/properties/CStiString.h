#pragma once
// CStiString: the row of a String, Filename or Folder property. Its line edit shows the first bound
// property's text (on light grey when the bound texts differ) and applies an edited text to every bound
// property when editing finishes, with one undo entry per property; an unchanged text records nothing.
// Filename and Folder rows add a "..." button that opens the program's file chooser (with the container's
// filter) or a folder chooser; the chosen path is stored with forward slashes. A page may show the text
// read-only in a label instead (set m_bLabelOnly after taking the row, before its first refresh). At the
// top level, without controls, the row shows its text as value text.
//
// Threading: GUI thread only; the choosers are modal.

#include "ui/properties/CStiProperty.h"

#include <string>

class CStiString : public CStiProperty
{
    Q_OBJECT
public:
    CStiString();

    void Clear() override;
    void UpdateControls(int iDepth, bool bForce) override;
    // The line edit (or the label in label mode).
    QWidget* GetTabControl() override;

    // The "..." button of a Filename or Folder row.
    QWidget* m_pBrowseButton = nullptr;
    // The row shows its text read-only; set after taking the row, reset by Clear.
    bool m_bLabelOnly = false;

public slots:
    void TextChanged();
    void Browse();

protected:
    QString MakeValueText() override;

private:
    void CreateControls();
    void LoadValues();
    // Writes the text to every bound property, one "property change" entry each, unless it is the first
    // property's text already.
    void Apply(const std::string& strText);
};
