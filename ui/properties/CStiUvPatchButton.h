#pragma once
// CStiUvPatchButton: the row of a UV-patch property: a button that opens the UV patch dialog for the
// property of the one shown object (disabled while several objects are shown). The dialog belongs to a
// folder above this one, so the row reaches it through a factory that the application installs; each
// press makes a new dialog, which deletes itself when it closes.

#include "ui/properties/CStiProperty.h"

#include <functional>

class CUvPatchProperty;

class CStiUvPatchButton : public CStiProperty
{
    Q_OBJECT
public:
    // Makes the dialog for a property, parented to the given widget, with its controls loaded; null when
    // it cannot be made.
    using DialogFactory = std::function<QWidget*(CUvPatchProperty*, QWidget*)>;

    CStiUvPatchButton();

    // Also closes (and so deletes) the dialogs the row's button opened: they edit a property that the
    // next page may no longer show.
    void Clear() override;
    void UpdateControls(int iDepth, bool bForce) override;
    // The button carries the label: nothing is drawn in the name column.
    void DrawName(QPainter* pPainter) override;

    static void SetDialogFactory(DialogFactory fnFactory);
    static const DialogFactory& GetDialogFactory();

public slots:
    void Pressed();

protected:
    QString MakeValueText() override { return QString(); }
};
