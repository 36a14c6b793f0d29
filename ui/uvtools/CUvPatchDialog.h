#pragma once
// CUvPatchDialog: the small popup in which the user sets the two settings of one UV patch property:
// which UV area of the slot's material the patch takes ("Whole map", "Any" when the material has more
// than one area, or an area by name) and where along V it may be placed ("Anywhere", "First"). Every
// choice is written into the property at once, with one undo entry for its generator; there is no OK
// or Cancel. The property bar's UV patch button makes one per press; it deletes itself once hidden.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

class CAssets;
class CUvPatchProperty;
class Ui_UvPatchDialog;

class CUvPatchDialog : public CClickAwayDialog
{
    Q_OBJECT
public:
    CUvPatchDialog(CUvPatchProperty* pPatch, QWidget* pParent);
    ~CUvPatchDialog() override;

    // The asset library of the tree model whose generator owns the property; null without one.
    CAssets* GetAssets() const;
    // Fills the controls from the property; an area index that names no area of the material is put
    // back to the whole map (and the property jogged).
    void UpdateGUI();

    Ui_UvPatchDialog* m_pUi;

public slots:
    void VSettingsChanged(int nIndex);
    void AreaOptionChanged(int nIndex);

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Records the undo step for the property's generator and asks for the redraws after a change.
    void BeforeChange() const;
    void AfterChange();

    CUvPatchProperty* m_pPatch;
    bool m_bUpdating = false;
    bool m_bHasAny = false;
};
