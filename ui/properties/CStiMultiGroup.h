#pragma once
// CStiMultiGroup: the row of a multi-property, whose children are the element rows of its rows. Its
// header carries a plus button, which appends a row to the multi-property of every shown object (up to
// its maximum), and a minus button, which removes the last row of each. Either rebuilds the page at once,
// so that no row stays bound to a deleted child property. At the top level it shows its value as text.

#include "ui/properties/CStiProperty.h"

#include <functional>

class OrlMultiProperty;
class OrlSysApp;

class CStiMultiGroup : public CStiProperty
{
    Q_OBJECT
public:
    CStiMultiGroup();

    void Clear() override;
    void UpdateControls(int iDepth, bool bForce) override;
    void DrawItem(QPainter* pPainter, int iDepth) override;

    // The minus button; the plus button is the row's main control (m_pGroupButton).
    QWidget* m_pRemoveButton = nullptr;

public slots:
    void PressedPlus();
    void PressedMinus();

private:
    void MarkElementRows();
    void Rebuild();
    // A button's edit: fnEdit on each bound multi-property (over a copy of the list, as the rebuild
    // rebinds this pooled row), then the rebuild; nothing while the row updates.
    void EditEachMulti(const std::function<void(OrlMultiProperty&, OrlSysApp*)>& fnEdit);
    // One undo entry for the multi-property's container, before an edit.
    static void SaveMultiUndo(OrlMultiProperty& cMulti, OrlSysApp* pApp);
};
