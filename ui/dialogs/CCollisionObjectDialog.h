#pragma once
// CCollisionObjectDialog: the "Generate Collision Objects" dialog over its form. It shows a model's
// collision-generation settings and hands them back when accepted; Run is the tree window's command:
// the settings in, the dialog modal, and only on acceptance the settings back and the generation.
//
// Threading: GUI thread only.

#include "model/tree/CTreeModel.h"

#include <QDialog>

#include <memory>

class Ui_CollisionObjectDialog;

class CCollisionObjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCollisionObjectDialog(QWidget* pParent = nullptr);
    ~CCollisionObjectDialog() override;

    // Counts and fractions as spin-box values.
    void SetParams(const CTreeModel::SCollisionParams& sParams);
    // Counts truncated to whole numbers.
    void GetParams(CTreeModel::SCollisionParams& sParams) const;
    const Ui_CollisionObjectDialog& Form() const { return *m_pForm; }

    // The command: runs the dialog modally over cModel's settings; when accepted stores them and generates
    // the collision objects. True when accepted.
    static bool Run(CTreeModel& cModel, QWidget* pParent);

private:
    std::unique_ptr<Ui_CollisionObjectDialog> m_pForm;
};
