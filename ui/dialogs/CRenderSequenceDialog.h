#pragma once
// CRenderSequenceDialog: the bare form of a sequence's timing (wind, frame rate, length, frames) with Save
// and Cancel. It has no behaviour of its own, and no command of the program opens it.
//
// Threading: GUI thread only.

#include <QDialog>

class Ui_RenderSequenceDialog;

class CRenderSequenceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CRenderSequenceDialog(QWidget* pParent = nullptr);
    ~CRenderSequenceDialog() override;

private:
    Ui_RenderSequenceDialog* m_pUi = nullptr;
};
