#pragma once
// CWindWizardDialog: the modal dialog of the wind wizard. It asks which kind of plant the model
// resembles, whether the wizard may set the wind weights, which conditions to apply and what the leaves
// are like, with one row per leaf generator in its leaves group. It applies nothing: the wind object
// reads its answers as a plain record (SWindWizardAnswers). The choices of an accepted run are remembered
// in the settings store and shown again by the next dialog; Cancel and closing remember nothing.

#include <QDialog>

class Ui_WindWizardDialog;
struct SWindWizardAnswers;
struct SWindWizardSetup;

class CWindWizardDialog : public QDialog
{
    Q_OBJECT

public:
    // The leaves group's form layout holds this many fixed rows before the leaf-generator rows.
    static constexpr int c_nFixedLeafRows = 4;

    explicit CWindWizardDialog(QWidget* pParent = nullptr);
    ~CWindWizardDialog() override;

    // Shows or hides the "Individually modeled leaves/needles" row and appends a label and a combo box
    // (the four leaf choices, the row's choice current) for every leaf row.
    void Setup(const SWindWizardSetup& sSetup);
    // The current answers; leaf rows are read back from the form layout by row.
    void FillAnswers(SWindWizardAnswers& sAnswers) const;

    // The wizard's dialog service: a dialog without a parent, run modally; true with the answers when
    // accepted.
    static bool Run(const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers);
    // An information box over the active window with one "Ok" button.
    static void Inform(const char* szTitle, const char* szText);
    // Installs Run and Inform as the wind object's wizard interface.
    static void Install();

    Ui_WindWizardDialog* m_pUi = nullptr;

private slots:
    // OK: the six choices are remembered, then the dialog is accepted.
    void SlotAccepted();
    // Cancel: nothing is remembered.
    void SlotRejected();
    void SlotModelChanged(int nIndex);

private:
    // The choices of the last accepted run, under "WindWizard/".
    void RestoreChoices();
};
