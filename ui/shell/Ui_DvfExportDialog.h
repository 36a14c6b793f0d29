#pragma once
// The form of the world-building export's option dialog, written as the toolkit's generated forms are:
// the name source of the written objects, the tile count and the file format, over OK and Cancel.

class QComboBox;
class QDialog;
class QFormLayout;
class QPushButton;
class QSpinBox;

class Ui_DvfExportDialog
{
public:
    QFormLayout* formLayout = nullptr;
    QComboBox* m_pwObjectNameSource = nullptr;
    QSpinBox* m_pwTile = nullptr;
    QComboBox* m_pwFormat = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
