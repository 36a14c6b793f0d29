#pragma once
// CNewPresetDialog: the small popup in which the user names and describes an export preset. Its user
// fills the fields, sets m_bNewPreset (true for a new preset, false when the current one is edited),
// connects the buttons and shows it at a point.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CNewPresetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CNewPresetDialog(QWidget* parent = nullptr);

    // Moves the popup to the point, keeps it on its screen, shows and activates it.
    void Show(QPoint cPoint);

    QLineEdit* m_pName = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pOk = nullptr;
    bool m_bNewPreset = true;
};
