#pragma once
// A material pane without a display over a model of its own, with the records' names, the combo box's
// texts and the recorded undo labels at hand.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"

#include <QComboBox>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest
{
class MaterialPaneFixture : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // Records in order; a name starting with '*' is a set.
    void AddRecords(const std::vector<std::string>& vNames)
    {
        CAssets* pAssets = m_cModel.GetAssets();
        for (const std::string& strName : vNames)
        {
            const bool bSet = !strName.empty() && strName[0] == '*';
            const unsigned int uiIndex = pAssets->MakeNewMaterial(bSet ? strName.substr(1) : strName, -1);
            pAssets->Materials()[uiIndex].m_bGroup = bSet;
        }
        pAssets->ComputeMapping();
    }
    QComboBox* Combo() const { return m_cPane.GetForm()->m_pwNameCombo; }
    std::vector<std::string> ComboTexts() const
    {
        std::vector<std::string> vTexts;
        for (int i = 0; i < Combo()->count(); ++i)
            vTexts.push_back(Combo()->itemText(i).toStdString());
        return vTexts;
    }
    std::vector<std::string> UndoLabels() const { return dvtest::RecordedUndoLabels(); }
    std::vector<std::string> RecordNames()
    {
        std::vector<std::string> vNames;
        for (const CAssets::SMaterial& sRecord : m_cModel.GetAssets()->Materials())
            vNames.push_back((sRecord.m_bGroup ? "*" : "") + sRecord.m_strName);
        return vNames;
    }
    template <class T>
    T* ValueWidget(EMapLayer eLayer) const
    {
        return m_cPane.GetMapBox(eLayer)->findChild<T*>();
    }

    // Stands in for the shared colour picker: what it was opened for, and how often the pane let go.
    void RecordColorPicker()
    {
        dvtest::SysApp().SetColorPicker(
            [this](const std::string&, const QColor&, QObject* pTo, const char* pszSlot, const QPoint&)
            {
                m_pPickerReceiver = pTo;
                m_strPickerSlot = pszSlot;
            },
            [this](QObject* pFrom, const char*) { m_nPickerDisconnects += pFrom == &m_cPane ? 1 : 0; });
    }

    CTreeModel m_cModel;
    CAssetMaterialPane m_cPane;
    QObject* m_pPickerReceiver = nullptr;
    std::string m_strPickerSlot;
    int m_nPickerDisconnects = 0;
};
} // namespace dvtest
