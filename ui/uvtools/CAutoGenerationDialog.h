#pragma once
// CAutoGenerationDialog: the small popup of the cutout editor from which point generation starts: a
// density slider and one button per generation style. The editor makes one with itself as parent, wires
// the buttons to its own slots, reads the slider when it generates and opens the popup at the pointer.
// It hides itself when it loses activation, as every click-away popup does.

#include "ui/widgets/CClickAwayDialog.h"

class QIcon;
class Ui_CAutoGenerationDialog;

class CAutoGenerationDialog : public CClickAwayDialog
{
    Q_OBJECT

public:
    explicit CAutoGenerationDialog(QWidget* pParent = nullptr);
    ~CAutoGenerationDialog() override;

    // An icon of the program's "Asset Bars" folder beside the executable; empty without the application.
    static QIcon AssetBarIcon(const char* pszFile);

    // The form, owned; the editor reaches the slider and the buttons through it.
    Ui_CAutoGenerationDialog* m_pUi = nullptr;
};
