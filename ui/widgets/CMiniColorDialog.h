#pragma once
// CMiniColorDialog: the shared small colour editor of the colour rows; made hidden by the main window.
// The picking comes with the colour widgets.
//
// Threading: GUI thread only.

#include <QDialog>

class CMiniColorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMiniColorDialog(QWidget* pParent = nullptr) : QDialog(pParent) {}
};
