#pragma once
// CStiButton: the push-button row of a Boolean property that its container treats as a command (and of
// a String property so treated, whose button shows the string). A press toggles the Boolean of every
// shown object, which the container reads as a button event; a command records no undo entry.

#include "ui/properties/CStiProperty.h"

class QPushButton;

class CStiButton : public CStiProperty
{
    Q_OBJECT
public:
    CStiButton();

    void UpdateControls(int iDepth, bool bForce) override;
    // The label goes in the name column only for a String property: otherwise the button carries it.
    void DrawName(QPainter* pPainter) override;
    QWidget* GetTabControl() override;

public slots:
    void Pressed();

private:
    bool IsStringRow() const;
};
