#pragma once
// CStiRadio: one entry of an enumerated Integer property, one row per entry. The radio buttons of one
// property do not uncheck each other: each is checked exactly when the property holds its value, and a
// click stores that value in every shown object. At the top level, where rows carry no controls, it
// shows its choice and whether it is selected as text.

#include "ui/properties/CStiProperty.h"

class CStiRadio : public CStiProperty
{
    Q_OBJECT
public:
    CStiRadio();

    void Clear() override;
    void UpdateControls(int iDepth, bool bForce) override;
    QWidget* GetTabControl() override;
    // The name of m_iChoice in the first property's enumeration: by value when the enumeration has
    // values, by position otherwise; the first name when the values do not hold it.
    QString ChoiceName();

    // The enumeration value this row stands for.
    int m_iChoice = 0;

public slots:
    void OnClick();

protected:
    QString MakeValueText() override;
};
