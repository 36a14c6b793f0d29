/*
 * Moves collision settings between a tree model and the widgets of a form. Run copies the model's
 * settings into the widgets, waits for the modal dialog, and on acceptance copies them back and
 * starts the generation. The edits live in the widgets until then, so a cancelled dialog leaves
 * the model as it was.
 */
#include "ui/dialogs/CCollisionObjectDialog.h"

#include "ui/dialogs/Ui_CollisionObjectDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>

#include <cmath>

namespace
{
// A spin-box count as a whole number, truncated.
int Count(const CDoubleSpinBox* pSpin)
{
    // Truncation goes toward zero: 4.9 gives 4 and -1.5 gives -1. An infinite value or NaN gives
    // 0, because converting it to int would be undefined.
    const double d = std::trunc(pSpin->value());
    return std::isfinite(d) ? static_cast<int>(d) : 0;
}
} // namespace

CCollisionObjectDialog::CCollisionObjectDialog(QWidget* pParent)
    : QDialog(pParent), m_pForm(std::make_unique<Ui_CollisionObjectDialog>())
{
    // setupUi creates the widgets that SetParams and GetParams reach through m_pForm, so it must
    // run before either.
    m_pForm->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
}

CCollisionObjectDialog::~CCollisionObjectDialog() = default;

void CCollisionObjectDialog::SetParams(const CTreeModel::SCollisionParams& s)
{
    Ui_CollisionObjectDialog& f = *m_pForm;
    f.m_pwClear->setChecked(s.m_bClearExisting);
    f.m_pwCapsules->setChecked(s.m_bCapsules);
    f.m_pwNumCapsules->setValue(s.m_nBranchCapsules);
    f.m_pwCapsulePercentage->setValue(s.m_fEncompassPercentage);
    f.m_pwSpheres->setChecked(s.m_bSpheres);
    f.m_pwLeaves->setChecked(s.m_bSphereLeaves);
    f.m_pwForces->setChecked(s.m_bSphereForces);
    f.m_pwZones->setChecked(s.m_bSphereZones);
    f.m_pwNumSpheres->setValue(s.m_nLeafSpheres);
    f.m_pwSpherePercentage->setValue(s.m_fLeafEncompassPercentage);
}

void CCollisionObjectDialog::GetParams(CTreeModel::SCollisionParams& s) const
{
    const Ui_CollisionObjectDialog& f = *m_pForm;
    s.m_bClearExisting = f.m_pwClear->isChecked();
    s.m_bCapsules = f.m_pwCapsules->isChecked();
    s.m_nBranchCapsules = Count(f.m_pwNumCapsules);
    s.m_fEncompassPercentage = static_cast<float>(f.m_pwCapsulePercentage->value());
    s.m_bSpheres = f.m_pwSpheres->isChecked();
    s.m_bSphereLeaves = f.m_pwLeaves->isChecked();
    s.m_bSphereForces = f.m_pwForces->isChecked();
    s.m_bSphereZones = f.m_pwZones->isChecked();
    s.m_nLeafSpheres = Count(f.m_pwNumSpheres);
    s.m_fLeafEncompassPercentage = static_cast<float>(f.m_pwSpherePercentage->value());
}

bool CCollisionObjectDialog::Run(CTreeModel& cModel, QWidget* pParent)
{
    CCollisionObjectDialog cDialog(pParent);
    cDialog.SetParams(cModel.m_sCollisionParams);
    if (cDialog.exec() != QDialog::Accepted)
    {
        return false;
    }
    // GenerateCollisionPrimitives takes no arguments, so the accepted settings have to be in the
    // model before it is called.
    cDialog.GetParams(cModel.m_sCollisionParams);
    cModel.GenerateCollisionPrimitives();
    return true;
}
