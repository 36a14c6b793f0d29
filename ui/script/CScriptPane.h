#pragma once
// CScriptPane: the dock of the model's rule script; hidden at start. The editor comes with the rule
// scripts' interface.
//
// Threading: GUI thread only.

#include <QDockWidget>

class CScriptPane : public QDockWidget
{
    Q_OBJECT

public:
    explicit CScriptPane(QWidget* pParent = nullptr);
};
