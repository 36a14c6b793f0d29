#pragma once
// CStiCheckbox: the check-box row of a Boolean property. The box shows the first object's state (mixed
// states are not marked); a click sets every shown object to the clicked state, one undo entry each.
// At the top level, where rows carry no controls, it shows its state as text.

#include "ui/properties/CStiProperty.h"

class CStiCheckbox : public CStiProperty
{
    Q_OBJECT
public:
    CStiCheckbox();

    void UpdateControls(int iDepth, bool bForce) override;
    QWidget* GetTabControl() override;

public slots:
    void Checked(int nState);

protected:
    QString MakeValueText() override;
};
