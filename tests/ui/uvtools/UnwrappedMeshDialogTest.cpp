// The unwrapped-mesh dialog: its one instance, the size that follows the layout and the renderbuffer
// limit, the Control rows of the three modes and the queries the unwrapping makes, copied into the
// geometry's settings record.
#include "ui/uvtools/CUnwrappedMeshDialog.h"

#include "assets/CAssets.h"
#include "geometry/SUnwrapSettings.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test a newly made dialog, an empty tree model and a renderbuffer answer the test can
// choose. The helpers reach the widgets by object name and read the Control rows back from the
// form layout, so the tests check what is displayed as well as what the getters return.
class UnwrappedMeshDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_pDialog = CUnwrappedMeshDialog::Get(true);
        // Reads m_nMaximum at the time of the call, so a test may change the answer after SetUp.
        // The lambda holds this, and TearDown deletes the dialog while the fixture still exists.
        m_pDialog->m_fnMaxRenderbufferSize = [this] { return m_nMaximum; };
    }
    void TearDown() override
    {
        // Asks for the current instance instead of using m_pDialog, because a test may have called
        // Get(true) again and left that pointer behind.
        delete CUnwrappedMeshDialog::Get(false);
        dvtest::SysApp().Clear();
    }

    template <class T>
    T* Child(const char* szName) const
    {
        T* pChild = m_pDialog->findChild<T*>(szName);
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    void Click(const char* szButton) const
    {
        QTest::mouseClick(Child<QRadioButton>(szButton), Qt::LeftButton);
    }
    std::string SizeLabel() const { return Child<QLabel>("m_pSizeLabel")->text().toStdString(); }
    // The labels of the rows after the header and the line.
    std::vector<std::string> RowNames() const
    {
        // The row helpers depend on the group box being laid out by a QFormLayout; with another
        // layout the list comes back empty and the comparisons fail.
        auto* pForm = qobject_cast<QFormLayout*>(Child<QGroupBox>("m_pControls")->layout());
        std::vector<std::string> vNames;
        if (pForm == nullptr)
            return vNames;
        for (int r = 2; r < pForm->rowCount(); ++r)
        {
            QLayoutItem* pItem = pForm->itemAt(r, QFormLayout::LabelRole);
            auto* pLabel = pItem != nullptr ? qobject_cast<QLabel*>(pItem->widget()) : nullptr;
            // A row without a QLabel still adds an entry, so positions in the list keep matching
            // the form's rows.
            vNames.push_back(pLabel != nullptr ? pLabel->text().toStdString() : std::string("?"));
        }
        return vNames;
    }
    // The combo boxes and sliders of the rows, in row order.
    std::vector<QComboBox*> Actions() const
    {
        // Only direct children count, which keeps out widgets nested inside other controls. They
        // come in the order they joined the group box, so an index equals a row only while rows
        // are added from top to bottom.
        const QList<QComboBox*> vList =
            Child<QGroupBox>("m_pControls")->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        return std::vector<QComboBox*>(vList.begin(), vList.end());
    }
    std::vector<QSlider*> Scales() const
    {
        const QList<QSlider*> vList =
            Child<QGroupBox>("m_pControls")->findChildren<QSlider*>(QString(), Qt::FindDirectChildrenOnly);
        return std::vector<QSlider*>(vList.begin(), vList.end());
    }

    CTreeModel m_cModel;
    CUnwrappedMeshDialog* m_pDialog = nullptr;
    // Above every size the tests ask for, so the limit has no effect until a test lowers it.
    int m_nMaximum = 16384;
};

TEST_F(UnwrappedMeshDialogTest, TheSizeFollowsTheLayoutFromTheFirstModelOn)
{
    EXPECT_TRUE(m_pDialog->IsAtlas());
    EXPECT_EQ(m_pDialog->GetSize(), 512);
    EXPECT_EQ(m_pDialog->GetFavor(), 25);
    EXPECT_EQ(m_pDialog->GetControlBy(), 0);
    EXPECT_EQ(m_pDialog->GetRowCount(), 0);
    EXPECT_EQ(m_pDialog->windowTitle().toStdString(), "Export Unwrapped Mesh");

    m_pDialog->SetTreeModel(&m_cModel);
    // The first model runs the atlas step, which multiplies by four: 512 becomes 2048. Choosing
    // UDIM divides by four again, 2048 to 512.
    EXPECT_EQ(m_pDialog->GetSize(), 2048);
    EXPECT_EQ(SizeLabel(), "Size");
    Click("m_pTypeUDIM");
    EXPECT_FALSE(m_pDialog->IsAtlas());
    EXPECT_EQ(m_pDialog->GetSize(), 512);
    EXPECT_EQ(SizeLabel(), "Tile Size");
    // A click on the button already chosen divides again, down to the minimum.
    Click("m_pTypeUDIM");
    // 512 / 4 = 128, which is also the smallest size; the atlas step then gives 128 * 4 = 512.
    EXPECT_EQ(m_pDialog->GetSize(), 128);
    Click("m_pTypeAtlas");
    EXPECT_EQ(m_pDialog->GetSize(), 512);
    EXPECT_EQ(SizeLabel(), "Size");
    // A second model does not run the layout step again.
    CTreeModel cOther;
    m_pDialog->SetTreeModel(&cOther);
    // Running the step again would have given 2048.
    EXPECT_EQ(m_pDialog->GetSize(), 512);
}

TEST_F(UnwrappedMeshDialogTest, TheRenderbufferLimitBoundsTheSizeAndAFailedAnswerKeepsTheForms)
{
    struct SCase
    {
        int nAnswer;
        int nHeld;
    };
    // 4096 cuts the typed 8192 down. The other three answers are ignored and 8192 stands: 0 and -1
    // are no sizes, and 100, though positive, lies below the smallest size of 128.
    for (const SCase& sCase : {SCase{4096, 4096}, SCase{0, 8192}, SCase{-1, 8192}, SCase{100, 8192}})
    {
        // A new dialog for each case keeps the size and limit of the previous one out of the
        // result. The new instance needs its own answer function, set before it gets the model.
        m_pDialog = CUnwrappedMeshDialog::Get(true);
        m_nMaximum = sCase.nAnswer;
        m_pDialog->m_fnMaxRenderbufferSize = [this] { return m_nMaximum; };
        m_pDialog->SetTreeModel(&m_cModel);
        auto* pSize = Child<CDoubleSpinBox>("m_pSize");
        pSize->setFocus();
        // Selecting everything makes the typed digits replace the old value, and Return commits
        // them as a user's entry would be.
        pSize->selectAll();
        QTest::keyClicks(pSize, "8192");
        QTest::keyClick(pSize, Qt::Key_Return);
        EXPECT_EQ(m_pDialog->GetSize(), sCase.nHeld) << sCase.nAnswer;
    }
}

TEST_F(UnwrappedMeshDialogTest, AGameExportControlsByMaterialAtItsSize)
{
    CAssets& cAssets = *m_cModel.GetAssets();
    // Counted first so that the test holds even if the model's library already has materials; the
    // two new rows follow those.
    const std::size_t uiBefore = cAssets.Materials().size();
    cAssets.MakeNewMaterial("Bark", -1);
    cAssets.MakeNewMaterial("Leaf", -1);
    m_pDialog->SetTreeModel(&m_cModel);
    // Starting from UDIM proves that the export itself switches back to atlas. The size must then
    // be exactly 1024, where the layout step would have made it 4096.
    Click("m_pTypeUDIM");
    m_pDialog->UpdateForGameExport(1024);
    EXPECT_TRUE(m_pDialog->IsAtlas());
    EXPECT_EQ(m_pDialog->GetSize(), 1024);
    EXPECT_EQ(m_pDialog->GetFavor(), 50);
    EXPECT_EQ(m_pDialog->GetControlBy(), 1);
    // The layout step does not run: the label stays.
    EXPECT_EQ(SizeLabel(), "Tile Size");
    const std::vector<std::string> vNames = RowNames();
    ASSERT_EQ(vNames.size(), uiBefore + 2);
    EXPECT_EQ(vNames[uiBefore], "Bark");
    EXPECT_EQ(vNames[uiBefore + 1], "Leaf");
    // Sizes outside the range are brought into it.
    m_pDialog->UpdateForGameExport(5);
    EXPECT_EQ(m_pDialog->GetSize(), 128);
}

TEST_F(UnwrappedMeshDialogTest, RowsAreRebuiltStackedAtFullScaleAndAnswerTheQueries)
{
    m_pDialog->SetTreeModel(&m_cModel);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Branches", "SubD branches", "Caps", "Fronds", "Leaves",
                                                    "Facing leaves", "Meshes"}));
    ASSERT_EQ(Actions().size(), 7u);
    ASSERT_EQ(Scales().size(), 7u);
    // Row 3 is "Fronds". Entry 1 of its combo box means unwrap, and the slider counts in
    // thousandths, so 250 reads back as 0.25.
    Actions()[3]->setCurrentIndex(1);
    Scales()[3]->setValue(250);
    EXPECT_TRUE(m_pDialog->GetUnwrapByIndex(3));
    EXPECT_FLOAT_EQ(m_pDialog->GetScaleByIndex(3), 0.25f);
    EXPECT_FALSE(m_pDialog->GetUnwrapByIndex(2));
    EXPECT_FLOAT_EQ(m_pDialog->GetScaleByIndex(2), 1.0f);
    // 7 is the first index past the seven rows. Any index without a row answers with no unwrapping
    // at full scale.
    for (const int nOutside : {-1, 7, 1000})
    {
        EXPECT_FALSE(m_pDialog->GetUnwrapByIndex(nOutside)) << nOutside;
        EXPECT_FLOAT_EQ(m_pDialog->GetScaleByIndex(nOutside), 1.0f) << nOutside;
    }

    // The record must give the same answers as the dialog, by its own copy of the rows.
    SUnwrapSettings sSettings;
    m_pDialog->CopyTo(sSettings);
    EXPECT_EQ(sSettings.m_nControlBy, SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE);
    EXPECT_TRUE(sSettings.m_bAtlas);
    EXPECT_EQ(sSettings.m_nSize, 2048);
    EXPECT_EQ(sSettings.m_nFavor, 25);
    ASSERT_EQ(sSettings.m_vecRows.size(), 7u);
    EXPECT_TRUE(sSettings.GetUnwrapByIndex(3));
    EXPECT_FLOAT_EQ(sSettings.GetScaleByIndex(3), 0.25f);
    EXPECT_FALSE(sSettings.GetUnwrapByIndex(0));

    // Another mode and back: every choice is gone.
    Click("m_pControlMaterial");
    Click("m_pControlGeometryType");
    EXPECT_FALSE(m_pDialog->GetUnwrapByIndex(3));
    EXPECT_FLOAT_EQ(m_pDialog->GetScaleByIndex(3), 1.0f);
}

TEST_F(UnwrappedMeshDialogTest, GeneratorRowsKeepTheirIndicesAndUnknownGeneratorsGetZero)
{
    CNode* pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    CGenerator* pFirst = CObjectManager::NewGenerator(&m_cModel, pTemplate);
    CGenerator* pSecond = CObjectManager::NewGenerator(&m_cModel, pTemplate);
    // Never linked to the tree, so it gets no row. Its index is the fallback 0, the same number
    // "Trunk" has, so 0 alone does not show that a generator was found.
    CGenerator* pLoose = CObjectManager::NewGenerator(&m_cModel, pTemplate);
    pFirst->SetName("Trunk");
    pSecond->SetName("Twigs");
    pLoose->SetName("Loose");
    CObjectManager::NewLink(&m_cModel, m_cModel.GetTreeGenerator(), pFirst);
    CObjectManager::NewLink(&m_cModel, pFirst, pSecond);
    m_pDialog->SetTreeModel(&m_cModel);
    Click("m_pControlGenerator");
    EXPECT_EQ(m_pDialog->GetControlBy(), 2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Trunk", "Twigs"}));
    EXPECT_EQ(m_pDialog->GetGeneratorIndex(pFirst), 0);
    EXPECT_EQ(m_pDialog->GetGeneratorIndex(pSecond), 1);
    EXPECT_EQ(m_pDialog->GetGeneratorIndex(pLoose), 0);
    SUnwrapSettings sSettings;
    m_pDialog->CopyTo(sSettings);
    // Asked for "Twigs" because its index 1 cannot be confused with the fallback.
    EXPECT_EQ(sSettings.GetGeneratorIndex(pSecond), 1);
    EXPECT_EQ(sSettings.m_nControlBy, SUnwrapSettings::CONTROL_BY_GENERATOR);
}

TEST_F(UnwrappedMeshDialogTest, GetGivesTheOneInstanceUntilItIsMadeAnew)
{
    EXPECT_EQ(CUnwrappedMeshDialog::Get(false), m_pDialog);
    // Moves the size to 2048 and sets a model, so the null model and the 512 below show that the
    // new instance takes over neither.
    m_pDialog->SetTreeModel(&m_cModel);
    CUnwrappedMeshDialog* pNew = CUnwrappedMeshDialog::Get(true);
    EXPECT_EQ(CUnwrappedMeshDialog::Get(false), pNew);
    EXPECT_EQ(pNew->GetTreeModel(), nullptr);
    EXPECT_EQ(pNew->GetSize(), 512);
}
} // namespace
