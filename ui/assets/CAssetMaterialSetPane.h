#pragma once
// CAssetMaterialSetPane: the "Material Sets" dock over the active model's material sets (material
// records with m_bGroup). It shows one set at a time: the override switch and the set's season curve, and
// one member row per member (its material among the plain materials, its weight, its material's season
// curve, its material's preview picture, a delete button). It adds, removes, reorders, copies and pastes
// sets, adds and removes members and drags the shown set onto the model as "DV_Material".
//
// The pane keeps the shown set by its record index, checked against the library before every use (an
// undo or a rebind may leave it past the records or on a plain material). Every edit records one undo
// entry of the library first ("child material change", "paste material set", "duplicate material set",
// "material sets change"), then changes the record. Slots return at once while the pane fills its
// controls.
//
// The curve properties of the pane and of its rows are held by the pane; the shared curve popup may
// still hold one of a row that a refresh no longer needs: such a row is hidden and kept until the popup
// lets go of it.
//
// Threading: GUI thread only.

#include "ui/assets/CAssetPane.h"

#include "assets/CAssets.h"
#include "framework/OrlPropertyContainer.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CSplineProperty;
class QAction;
class QMimeData;
class QPushButton;
class Ui_AssetMaterialSetPane;
class Ui_MaterialGroupChild;

// One member row: the row's form and the curve property that its curve button edits.
class CMaterialGroupChildWidget : public QWidget
{
public:
    CMaterialGroupChildWidget(OrlPropertyContainer* pContainer, QWidget* pParent = nullptr);
    ~CMaterialGroupChildWidget() override;

    Ui_MaterialGroupChild& Form() const { return *m_pUi; }
    CSplineProperty* GetSeasonProperty() const { return m_pSeasonCurve; }

private:
    std::unique_ptr<Ui_MaterialGroupChild> m_pUi;
    CSplineProperty* m_pSeasonCurve = nullptr;
};

class CAssetMaterialSetPane : public CAssetPane, public OrlPropertyContainer
{
    Q_OBJECT

public:
    explicit CAssetMaterialSetPane(QWidget* pParent = nullptr);
    ~CAssetMaterialSetPane() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // After a curve of the pane or of a row was edited: the set takes the pane's curve and each member's
    // material its row's curve (Max below two control points), whatever the override says; the model
    // recomputes when a curve changed, and every pane is bound again.
    void Calculate() override;

    // Binds the model; when its picked material is a member of a set, the first such set is shown.
    void SelectionChanged(CTreeModel* pModel) override;
    void UpdateControls() override;
    QWidget* GetDragWidget() const;

    // The record index of the shown set, -1 without one.
    int GetCurrentSet() const { return m_nCurrentSet; }
    Ui_AssetMaterialSetPane* GetForm() const { return m_pUi; }
    // The member rows in member order (rows kept hidden for the curve popup not included).
    const std::vector<CMaterialGroupChildWidget*>& GetChildren() const { return m_vChildren; }
    CSplineProperty* GetSeasonProperty() const { return m_pSeasonCurve.get(); }
    QAction* GetCopyPasteAction(int nAction) const { return m_apCopyPaste[static_cast<size_t>(nAction)]; }
    // What Drag hands to the drag: the shown set as one "DV_Material" record (kind 1, index, ID); null
    // without a shown set.
    QMimeData* CreateDragData() const;

public slots:
    void NameComboChange(int iCurrentIndex);
    void AddRemove();
    void slotCopyPaste(bool bChecked);
    void EndScroll();
    void Drag();
    void AddChild();
    void OverrideChanged(bool bChecked);
    void SlotSeasonCurve();
    void ChildMaterialChanged(int nEntry);
    void ChildMaterialDelete();
    void ChildMaterialSeasonCurve();
    void ChildMaterialWeightChanged(double dValue);
    void ChildMaterialWeightDone();
    void ChildMaterialWeightStartScroll();
    void ChildMaterialPreviewClicked();

private:
    // The shown set when the index still names a set of the bound library, else null.
    CAssets::SMaterial* ShownSet() const;
    // One member row for the material of that ID (none: -1), appended below the others.
    void CreateChild(int nMaterialId);
    // The row's combo box filled with the plain materials; the one of that ID current (none when the
    // library has no such plain material). The material found, or null.
    const CAssets::SMaterial* FillMaterialCombo(CMaterialGroupChildWidget& cRow, int nMaterialId) const;
    // The row's preview picture from the material's stored preview.
    void SetPreviewIcon(CMaterialGroupChildWidget& cRow, const CAssets::SMaterial* pMaterial) const;
    // The row of the signal's sender, -1 when it is no row's widget.
    int FindChildEditing(QObject* pSender) const;
    // The shown set when the sending row edits one of its children (that child's row in nRow); null while
    // the pane fills its controls, without a shown set, or for a row past the set's children.
    CAssets::SMaterial* SenderChildSet(int& nRow) const;
    // The last row dropped: deleted, or hidden and kept while the curve popup holds its property.
    void DropLastRow();
    bool PopupHolds(const CSplineProperty* pProperty) const;
    void OpenCurveEditor(CSplineProperty* pProperty, QPushButton* pButton);
    void Redraw();

    Ui_AssetMaterialSetPane* m_pUi = nullptr;
    std::vector<CMaterialGroupChildWidget*> m_vChildren;
    // Rows dropped while the curve popup still held their property; deleted once it lets go.
    std::vector<CMaterialGroupChildWidget*> m_vHeldRows;
    int m_nCurrentSet = -1;
    bool m_bUpdating = false;
    bool m_bCopyValid = false;
    bool m_bSpinning = false;
    CAssets::SMaterial m_sCopy;
    std::unique_ptr<CSplineProperty> m_pSeasonCurve;
    std::array<QAction*, 4> m_apCopyPaste{};
};
