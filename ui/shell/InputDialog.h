#pragma once
// InputDialog: a dialog that carries a form written as the toolkit's generated forms are (a class with
// setupUi), built on itself at construction. The shell's small option dialogs use it.
//
// GUI thread only.

#include <QDialog>

template <class TForm>
class InputDialog : public QDialog
{
public:
    explicit InputDialog(QWidget* pParent = nullptr) : QDialog(pParent) { m_cForm.setupUi(this); }

    TForm m_cForm;
};
