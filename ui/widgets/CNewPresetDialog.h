#pragma once
// CNewPresetDialog: the small click-away popup in which the user names and describes an export preset.
// Its owner reads and wires the form's widgets (m_pUi) directly, sets m_bNewPreset (true for a new
// preset, false when the current one is edited) and shows it at a point.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

class Ui_CNewPresetDialog;

class CNewPresetDialog : public CClickAwayDialog
{
    Q_OBJECT
public:
    explicit CNewPresetDialog(QWidget* pParent = nullptr);
    ~CNewPresetDialog() override;

    // Moves the popup to the global point, keeps it on its screen, shows, raises and activates it and
    // gives it the keyboard focus.
    void Show(QPoint cPoint);

    Ui_CNewPresetDialog* m_pUi = nullptr;
    bool m_bNewPreset = true;
};
