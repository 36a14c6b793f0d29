#pragma once
// CTreeImportDialog: the modal "Tree Import Options" dialog that asks which kinds of another document an
// import takes - generators (with or without their node edits), forces, materials, meshes, displacements,
// masks, collision objects and capture cameras. Everything is ticked at first; node edits can be chosen
// only while the generators are, and count only with them.
//
// Threading: GUI thread only.

#include <QDialog>

#include <memory>

class Ui_CTreeImportDialog;
struct SImportOptions;

class CTreeImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTreeImportDialog(QWidget* pParent);
    ~CTreeImportDialog() override;

    // The ticked kinds; node edits only when the generators are ticked too, whatever the boxes show.
    void GetOptions(SImportOptions& sOptions) const;
    const Ui_CTreeImportDialog& Form() const { return *m_pForm; }

public slots:
    // "Node edits" is enabled exactly while "Generators" is ticked; its own tick stays.
    void Update();

private:
    std::unique_ptr<Ui_CTreeImportDialog> m_pForm;
};
