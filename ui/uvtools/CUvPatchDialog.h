#pragma once
// CUvPatchDialog: the small tool window that edits one UV-patch property: which UV area of its
// material's the nodes use (all of them, none, or one by its number) and which side of the texture's V
// axis the patch serves. This form edits the two numbers directly; every change records an undo entry
// for the property's owner and asks for a redraw. The property bar's UV-patch rows open it, one per
// press; it deletes itself when it closes.
//
// Threading: GUI thread only.

#include <QDialog>

class CUvPatchProperty;
class QComboBox;
class QSpinBox;

class CUvPatchDialog : public QDialog
{
    Q_OBJECT
public:
    CUvPatchDialog(CUvPatchProperty* pPatch, QWidget* pParent);

    // Loads the controls from the property.
    void UpdateGUI();

    QComboBox* m_pAreaMode = nullptr;
    QSpinBox* m_pArea = nullptr;
    QComboBox* m_pVSetting = nullptr;

private slots:
    void Changed();

private:
    CUvPatchProperty* m_pPatch;
    bool m_bUpdating = false;
};
