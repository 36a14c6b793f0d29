#pragma once
// UpgradeDialog: the modal dialog of the legacy-generator upgrade. The spine group offers caps, fronds
// and extended parents for spine and sub-division generators; the leaf group offers individual leaves
// for leaf generators. The caller shows only the groups its selection needs.

#include <QDialog>

class QCheckBox;
class QGroupBox;

class UpgradeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpgradeDialog(QWidget* pParent);

    void SetGroupVisibility(bool bSpine, bool bLeaf);
    bool MakeCaps() const;
    bool MakeFronds() const;
    // The upgraded branch generators extend their parents.
    bool EnableExtentsions() const;
    bool IndividualLeaves() const;

    QGroupBox* m_pwSpineGroup = nullptr;
    QGroupBox* m_pwLeafGroup = nullptr;
    QCheckBox* m_pwCaps = nullptr;
    QCheckBox* m_pwFronds = nullptr;
    QCheckBox* m_pwExtensions = nullptr;
    QCheckBox* m_pwIndividualLeaves = nullptr;
};
