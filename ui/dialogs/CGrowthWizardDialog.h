#pragma once
// CGrowthWizardDialog: the small modal dialog of the growth-wizard command. It asks for the growth style
// (Grow, or Reveal: the model traced out in place) and warns that batched-leaf generators become
// leaf-mesh generators. The caller acts only when it is accepted.

#include <QDialog>

class Ui_CGrowthWizardDialog;

class CGrowthWizardDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGrowthWizardDialog(QWidget* pParent);
    ~CGrowthWizardDialog() override;

    // True for "Reveal", false for "Grow".
    bool IsInPlace() const;

    Ui_CGrowthWizardDialog* m_pUi = nullptr;
};
