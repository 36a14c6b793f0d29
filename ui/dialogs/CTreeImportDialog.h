#pragma once
// CTreeImportDialog: asks which kinds of a model document are merged into the open one: generators,
// nodes, forces, materials, meshes, displacements, masks, collision objects and cameras, each a check box
// that starts checked, with OK and Cancel.
//
// Threading: GUI thread only.

#include <QDialog>

#include <array>

class QCheckBox;
struct SImportOptions;

class CTreeImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTreeImportDialog(QWidget* pParent);

    // The choices into pOptions (nothing for null).
    void GetOptions(SImportOptions* pOptions) const;
    // The check box of each kind, in the order above.
    static constexpr int c_nKinds = 9;
    QCheckBox* GetCheckBox(int nKind) const { return m_apChecks.at(static_cast<std::size_t>(nKind)); }

private:
    std::array<QCheckBox*, c_nKinds> m_apChecks{};
};
