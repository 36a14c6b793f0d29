#pragma once
// CTreeImportDialog: the modal dialog that asks which kinds of another document an import takes -
// generators (with or without their node edits), forces, materials, meshes, displacements, masks,
// collision objects and capture cameras. Everything is ticked at first; node edits can be taken only with
// the generators.

#include <QDialog>

class QCheckBox;
struct SImportOptions;

class CTreeImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTreeImportDialog(QWidget* pParent);

    // The ticked kinds.
    void GetOptions(SImportOptions& sOptions) const;

    QCheckBox* m_pwGenerators = nullptr;
    QCheckBox* m_pwNodes = nullptr;
    QCheckBox* m_pwForces = nullptr;
    QCheckBox* m_pwMaterials = nullptr;
    QCheckBox* m_pwMeshes = nullptr;
    QCheckBox* m_pwDisplacements = nullptr;
    QCheckBox* m_pwMasks = nullptr;
    QCheckBox* m_pwCollision = nullptr;
    QCheckBox* m_pwCameras = nullptr;
};
