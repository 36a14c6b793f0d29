#pragma once
// CUVMeshDialog: the popup that edits one UV area of a material: its name and its four corners in the
// material's texture. Every change goes straight into the area's record; the dialog tells its owner
// (UVAreaChanged) one second after the first edit of a burst, and at once when it loses activation. The
// first report after Show carries true, so that the owner records one undo step per opening; Show sends
// it at once, before any edit. The canvas (CUVMeshWidget) and the eight spin boxes are kept in step.
//
// The dialog keeps the material's ID and the area's index, not the record: it finds the material again
// before every write and every paint (an undo in the popup, a deletion or a new material may have moved
// or removed it) and hides when the material or the area is gone.
//
// Threading: GUI thread only.

#include "assets/CAssets.h"
#include "ui/widgets/CClickAwayDialog.h"

class QTimer;
class Ui_UVMeshDialog;

class CUVMeshDialog : public CClickAwayDialog
{
    Q_OBJECT
public:
    explicit CUVMeshDialog(QWidget* pParent = nullptr);
    ~CUVMeshDialog() override;

    // Edits the area at the index of the material (which must belong to the library) and shows the popup.
    void Show(CAssets* pAssets, CAssets::SMaterial* pMaterial, int nAreaIndex);
    // The record and the area edited now, looked up again; null when either is gone.
    CAssets::SMaterial* GetMaterial() const;
    SUVArea* GetArea() const;
    bool IsNotifyPending() const;

    Ui_UVMeshDialog* m_pUi;

signals:
    void UVAreaChanged(bool bSaveForUndo);

public slots:
    void ComputeFromUI();
    void ComputeFromUI(double);
    void ComputeFromUI(int);
    void UpdateUI();
    void Save();
    void EmitTimer();
    void ChangeView();

protected:
    bool event(QEvent* pEvent) override;

private:
    // Looks the material up by its ID and gives the canvas the record where it is now; false (and the
    // popup hidden) when the material or the area is gone.
    bool Refind();
    void SetCornerRanges(bool bClamp);

    bool m_bUpdating = false;
    CAssets* m_pAssets = nullptr;
    int m_nMaterialId = -1;
    int m_nAreaIndex = -1;
    QTimer* m_pNotifyTimer = nullptr;
    bool m_bFirstChangePending = false;
};
