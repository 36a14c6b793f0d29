#pragma once
// The asset panes: one dock per kind of asset (materials, material sets, meshes, masks, displacements)
// listing the assets of the active model in a combo box named "m_pwNameCombo". This form lists the
// assets by name; the editors of each kind come with their panes.
//
// Threading: GUI thread only.

#include <QDockWidget>

#include <string>
#include <vector>

class CAssets;
class CTreeModel;
class QComboBox;
struct SAssetInfo;

class CAssetPane : public QDockWidget
{
    Q_OBJECT

public:
    // The model's assets of the pane's kind, in library order.
    using AssetList = void (CAssets::*)(std::vector<SAssetInfo>&) const;
    CAssetPane(const QString& strObjectName, const QString& strTitle, AssetList fnAssets, QWidget* pParent);

    // Shows the model's assets (null: none).
    virtual void SelectionChanged(CTreeModel* pModel);
    virtual void UpdateControls();
    CTreeModel* GetModel() const { return m_pModel; }
    QComboBox* GetNameCombo() const { return m_pwNameCombo; }

signals:
    // Assets were added: every pane is to be bound to the active model again.
    void RepopulateRequested();

protected:
    // A pane that builds its own form: it hands over its name combo box and lists its assets itself.
    CAssetPane(const QString& strObjectName, const QString& strTitle, QWidget* pParent);
    void SetNameCombo(QComboBox* pwCombo) { m_pwNameCombo = pwCombo; }
    void BindModel(CTreeModel* pModel) { m_pModel = pModel; }
    // The bound model's asset library; null without a model.
    CAssets* Assets() const;

    // One undo entry of the bound model's asset library, recorded before a change.
    void AddToUndo(const std::string& strLabel);
    // After assets were added, the last with identifier nLastId: the library is marked changed, its
    // identifiers mapped again, the pane refreshed and brought to the front, the asset of the kind
    // (1 material, 2 mesh) shown, and every pane bound again.
    void FinishAdding(int nKind, int nLastId);

private:
    AssetList m_fnAssets = nullptr;
    CTreeModel* m_pModel = nullptr;
    QComboBox* m_pwNameCombo = nullptr;
};
