#pragma once
// CUnwrappedMeshDialog: the settings of an unwrapped-mesh export: atlas or UDIM tiles, the texture (or
// tile) size, the weight between surface and texture area in the packing, and per group of geometry
// (geometry type, material or generator, by the "Control by" choice) whether it is unwrapped or stacked
// and at which scale. There is one instance (Get); the export commands set it up and the export copies
// its choices into the compiled geometry's SUnwrapSettings (CopyTo), which the unwrapping reads.
//
// The maximum size is the OpenGL renderbuffer limit, asked with the main window's context current; with
// no context, or an answer below the minimum of 128, the form's 8192 stays.
//
// Threading: GUI thread only.

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

class CGenerator;
class CTreeModel;
class QComboBox;
class QHBoxLayout;
class QSlider;
class Ui_UnwrappedMeshDialog;
struct SUnwrapSettings;

class CUnwrappedMeshDialog : public QDialog
{
    Q_OBJECT
public:
    // The form's limits of the size.
    static constexpr int c_nMinimumSize = 128;
    static constexpr int c_nDefaultMaximumSize = 8192;

    // The instance; with bRecreate a new one replaces the old. Its parent is the application's main
    // window when one is given the first time.
    static CUnwrappedMeshDialog* Get(bool bRecreate, QWidget* pParent = nullptr);

    ~CUnwrappedMeshDialog() override;

    // Stores the model (not owned); the first one runs UpdateType. Then takes the renderbuffer limit as
    // the size's maximum and refills the rows.
    void SetTreeModel(CTreeModel* pModel);
    CTreeModel* GetTreeModel() const { return m_pTreeModel; }
    // A game export's settings: favour 50, atlas, the size, control by material, rows refilled.
    void UpdateForGameExport(int nSize);

    // 2 for "Generator", 0 for "Geometry type", else 1.
    int GetControlBy() const;
    // Whether the row shows "Unwrapped"; false for an index without a row.
    bool GetUnwrapByIndex(int nIndex) const;
    // The row's slider / 1000; 1 for an index without a row.
    float GetScaleByIndex(int nIndex) const;
    bool IsAtlas() const;
    int GetSize() const;
    // The favour slider, 0 (surface) to 100 (texture).
    int GetFavor() const;
    // The row index the last refill in Generator mode gave the generator; an unknown one is entered with 0.
    int GetGeneratorIndex(CGenerator* pGenerator);
    int GetRowCount() const { return static_cast<int>(m_vRowActions.size()); }
    // Copies every choice into the settings record that the unwrapping reads.
    void CopyTo(SUnwrapSettings& sSettings) const;

    // Answers the renderbuffer limit with a context current; tests replace it.
    std::function<int()> m_fnMaxRenderbufferSize;

    Ui_UnwrappedMeshDialog* m_pUi;

public slots:
    void UpdateType();
    void RefillControls();

private:
    explicit CUnwrappedMeshDialog(QWidget* pParent);
    // A row's combo box ("Stacked", "Unwrapped") and slider (0 to 1000, 1000) side by side.
    QHBoxLayout* MakeUnwrapControl(QWidget* pParent);
    static QHBoxLayout* MakeHorzLayout(QWidget* pFirst, QWidget* pSecond);
    // The largest render buffer side the application's context allows; 0 without one.
    static int QueryMaxRenderbufferSize();

    CTreeModel* m_pTreeModel = nullptr;
    std::map<CGenerator*, int> m_mapGeneratorRows;
    std::vector<QComboBox*> m_vRowActions;
    std::vector<QSlider*> m_vRowScales;
};
