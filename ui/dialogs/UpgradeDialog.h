#pragma once
// UpgradeDialog: the modal dialog of the legacy-generator upgrade. It warns what the upgrade changes and
// lists best practices; the spine group offers caps, fronds and extensions for spine and sub-division
// generators, the leaf group a choice between faster computing and individual control with levels of
// detail for leaf generators. Untouched, it answers yes to all four. The caller shows only the groups its
// selection needs; a hidden group still answers its defaults.
//
// Threading: GUI thread only.

#include <QDialog>

#include <memory>

class Ui_UpgradeDialog;

class UpgradeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpgradeDialog(QWidget* pParent);
    ~UpgradeDialog() override;

    void SetGroupVisibility(bool bSpines, bool bLeaves);
    bool MakeCaps() const;
    bool MakeFronds() const;
    bool EnableExtentsions() const;
    // "Individual control & LOD" chosen rather than "Faster computing".
    bool IndividualLeaves() const;
    const Ui_UpgradeDialog& Form() const { return *m_pForm; }

private:
    std::unique_ptr<Ui_UpgradeDialog> m_pForm;
};
