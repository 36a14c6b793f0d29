#pragma once
// The form of the tree import dialog, written as the toolkit's generated forms are: setupUi builds the
// widgets into the dialog (three groups of check boxes side by side over the OK and Cancel buttons),
// retranslateUi sets their texts.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;

class Ui_CTreeImportDialog
{
public:
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QCheckBox* m_pGenerators = nullptr;
    QCheckBox* m_pNodes = nullptr;
    QCheckBox* m_pForces = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* m_pMaterials = nullptr;
    QCheckBox* m_pMeshes = nullptr;
    QCheckBox* m_pDisplacements = nullptr;
    QCheckBox* m_pMasks = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QCheckBox* m_pCollision = nullptr;
    QCheckBox* m_pCameras = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
