// The button, check-box, radio, colour, UV-patch and multi-group rows on a shown toolbox page: which
// control each gets and where, how it loads the first object's value and marks mixed values, and what
// its edits write into every shown object, with the undo entries each records.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiButton.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiColor.h"
#include "ui/properties/CStiMultiGroup.h"
#include "ui/properties/CStiRadio.h"
#include "ui/properties/CStiUvPatchButton.h"
#include "ui/widgets/CColorButton.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"
#include "tests/support/model/EditDocument.h"

#include "framework/OrlMultiProperty.h"
#include "model/generator/CUvPatchProperty.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Tests set their property values first, then call Row once for each row wanted, then Show, and
// only then read the controls and click them. The trunk, branches and T1 objects come from the
// base fixture, and their properties outlive the test body.
class StiRowKindsTest : public dvtest::EditDocumentTest
{
protected:
    // The destructor body runs before the base class is torn down, so the rows let go of the
    // document's properties while those still exist.
    ~StiRowKindsTest() override
    {
        m_cToolbox.Clear();
        // The dialog factory is static and outlives a test. The one installed below captures
        // locals of its test by reference, so leaving it set would let a later press call into
        // dead variables.
        CStiUvPatchButton::SetDialogFactory(nullptr);
    }

    // A row of kind T for the properties in a group of a shown page, laid out with its controls.
    template <class T>
    T* Row(const std::vector<OrlProperty*>& vProperties, const QString& strName = QStringLiteral("Value"))
    {
        // Each call adds a new group that holds just one row. Three calls therefore give three
        // groups, not three rows in one group.
        auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(QStringLiteral("Group"));
        m_cToolbox.AddItem(pGroup);
        auto* pRow = m_cToolbox.GetCachedItem<T>();
        pRow->SetName(strName);
        pRow->SetProperties(vProperties);
        pGroup->AddItem(pRow);
        return pRow;
    }
    // Call this after the rows are added. The short wait lets the show events run, the repaint
    // paints at once instead of waiting for the event loop, and the update then refreshes the
    // controls. A test that rebuilds its page afterwards repeats the last two steps itself.
    void Show()
    {
        m_cToolbox.resize(500, 400);
        m_cToolbox.show();
        QTest::qWait(1);
        m_cToolbox.viewport()->repaint();
        m_cToolbox.UpdateAllControls();
        // Drops whatever building and showing the page recorded, so that the undo entries and
        // redraws counted later come from the test's own edits.
        dvtest::SysApp().Clear();
    }
    // The same-named property of Trunk and Branches (and of T1 for three).
    std::vector<OrlProperty*> Objects(const std::string& strName, OrlDataType eType, int nCount = 2)
    {
        // The order is fixed: index 0 is the trunk, index 1 the branches, index 2 T1. Index 0
        // matters most, as rows load their value from the first object. A count above three still
        // gives three.
        std::vector<OrlProperty*> vProperties;
        for (OrlPropertyContainer* pContainer :
             std::vector<OrlPropertyContainer*>{m_pTrunk, m_pBranches, m_pT1})
            if (static_cast<int>(vProperties.size()) < nCount)
                vProperties.push_back(pContainer->CreateProperty(strName, eType, true));
        return vProperties;
    }
    static std::vector<std::string> Labels()
    {
        // Labels stay in call order and repeats are kept, so two equal labels mean two separate
        // entries.
        std::vector<std::string> vLabels;
        for (const dvtest::TestSysApp::SUndoCall& sCall : dvtest::SysApp().UndoCalls())
            vLabels.push_back(sCall.m_strLabel);
        return vLabels;
    }

    CScrollableToolbox m_cToolbox;
};
} // namespace

TEST_F(StiRowKindsTest, ACheckBoxShowsTheFirstStateUnmarkedAndAClickSetsEveryObjectWithOneEntryEach)
{
    std::vector<OrlProperty*> vOn = Objects("Shape:Flat", ORL_BOOLEAN);
    // The two objects start out different on purpose: the box must show the true of the first and
    // ignore the false of the second.
    vOn[0]->SetAsBool(true);
    vOn[1]->SetAsBool(false);
    auto* pRow = Row<CStiCheckbox>(vOn);
    Show();
    auto* pBox = qobject_cast<QCheckBox*>(pRow->GetTabControl());
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->isChecked());
    EXPECT_FALSE(pBox->styleSheet().contains("background"));
    // A fixed-width box beside the name column.
    EXPECT_EQ(pBox->geometry().left(), m_cToolbox.m_iNameWidth + 5);
    // QRect counts both edge pixels, so edges 23 scaled pixels apart give a width one larger,
    // which is 24 at a scaling of 1.
    EXPECT_EQ(pBox->geometry().width(), m_cToolbox.Scale(23) + 1);

    QTest::mouseClick(pBox, Qt::LeftButton);
    // The click writes the box's new state into both objects and does not flip each one. The first
    // goes from true to false, while the second was false already and stays so, yet it still gets
    // its own undo entry.
    EXPECT_FALSE(static_cast<bool>(*vOn[0]));
    EXPECT_FALSE(static_cast<bool>(*vOn[1]));
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
    // One redraw serves the whole click, however many objects it wrote to.
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 1);
    QTest::mouseClick(pBox, Qt::LeftButton);
    EXPECT_TRUE(static_cast<bool>(*vOn[0]) && static_cast<bool>(*vOn[1]));
}

TEST_F(StiRowKindsTest, AButtonRowTogglesEveryObjectAsAButtonEventWithoutUndo)
{
    std::vector<dvtest::CTestContainer> vObjects(3);
    std::vector<OrlProperty*> vPress;
    for (dvtest::CTestContainer& rObject : vObjects)
    {
        vPress.push_back(rObject.CreateProperty("Do:Rebuild", ORL_BOOLEAN, true));
        // Listing the property in this set marks it as a button for the test container, which
        // notes each press in m_vPressed. The vector of containers has its full size from the
        // start, so the property pointers stay valid.
        rObject.m_setButtons.insert(vPress.back());
    }
    auto* pRow = Row<CStiButton>(vPress, QStringLiteral("Rebuild"));
    Show();
    auto* pButton = qobject_cast<QPushButton*>(pRow->GetTabControl());
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->text(), "Rebuild");
    QTest::mouseClick(pButton, Qt::LeftButton);
    for (size_t i = 0; i < vObjects.size(); ++i)
    {
        EXPECT_TRUE(static_cast<bool>(*vPress[i]));
        EXPECT_EQ(vObjects[i].m_vPressed.size(), 1u);
    }
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // One redraw covers all three objects, and it asks for neither a refill nor an immediate pass,
    // because a press leaves the set of rows as it was. The multi-group test below expects both
    // flags.
    const auto vRedraws = dvtest::SysApp().PropertyBarRedraws();
    ASSERT_EQ(vRedraws.size(), 1u);
    EXPECT_FALSE(vRedraws[0].m_bRefill);
    EXPECT_FALSE(vRedraws[0].m_bImmediate);
}

TEST_F(StiRowKindsTest, AStringButtonShowsItsStringOnTheButtonAndItsLabelBeside)
{
    dvtest::CTestContainer cObject;
    OrlProperty* pText = cObject.CreateProperty("Do:Load", ORL_STRING, true);
    cObject.m_setButtons.insert(pText);
    pText->SetAsString("bark.png");
    auto* pRow = Row<CStiButton>({pText}, QStringLiteral("Load"));
    Show();
    auto* pButton = qobject_cast<QPushButton*>(pRow->GetTabControl());
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->text(), "bark.png");
    pText->SetAsString("leaf.png");
    // A refresh alone brings the new string onto the existing button; no repaint or rebuild is
    // needed.
    m_cToolbox.UpdateAllControls();
    EXPECT_EQ(pButton->text(), "leaf.png");
}

TEST_F(StiRowKindsTest, RadioRowsCheckOnlyTheValueHeldAndMarkMixedValuesOnEveryRow)
{
    std::vector<OrlProperty*> vMode = Objects("Shape:Mode", ORL_INTEGER);
    // Names and values pair up by index, so "Twenty" stands for 20. Both objects need the same
    // list.
    for (OrlProperty* pMode : vMode)
        pMode->SetEnumerationNames({"Ten", "Twenty", "Thirty"}, {10, 20, 30});
    vMode[0]->SetAsInt(20);
    vMode[1]->SetAsInt(20);
    std::vector<CStiRadio*> vRows;
    for (int nChoice : {10, 20, 30})
    {
        vRows.push_back(Row<CStiRadio>(vMode));
        // The choice is the enumeration value, here 30 and not position 2. It is set before Show,
        // so the controls are first read with their choice in place.
        vRows.back()->m_iChoice = nChoice;
    }
    Show();
    std::vector<QRadioButton*> vRadios;
    for (CStiRadio* pRow : vRows)
    {
        vRadios.push_back(qobject_cast<QRadioButton*>(pRow->GetTabControl()));
        ASSERT_NE(vRadios.back(), nullptr);
        // Qt refuses to uncheck the checked button of an auto-exclusive group. These buttons must
        // follow the property instead, so each one has to be free to go off on a refresh.
        EXPECT_FALSE(vRadios.back()->autoExclusive());
        EXPECT_FALSE(vRadios.back()->styleSheet().contains("background"));
    }
    EXPECT_EQ(vRadios[0]->text(), "Ten");
    EXPECT_EQ(vRadios[2]->text(), "Thirty");
    EXPECT_FALSE(vRadios[0]->isChecked());
    EXPECT_TRUE(vRadios[1]->isChecked());
    EXPECT_FALSE(vRadios[2]->isChecked());

    // A click writes the row's value into both objects; the other rows follow at the next refresh.
    QTest::mouseClick(vRadios[2], Qt::LeftButton, Qt::NoModifier, QPoint(8, vRadios[2]->height() / 2));
    EXPECT_EQ(vMode[0]->GetAsInt(), 30);
    EXPECT_EQ(vMode[1]->GetAsInt(), 30);
    EXPECT_TRUE(vRadios[2]->isChecked());
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
    m_cToolbox.UpdateAllControls();
    EXPECT_FALSE(vRadios[1]->isChecked());

    // With 10 and 20 held, all three rows are marked, even the one for 30, which neither object
    // holds.
    vMode[0]->SetAsInt(10);
    vMode[1]->SetAsInt(20);
    m_cToolbox.UpdateAllControls();
    for (QRadioButton* pRadio : vRadios)
        EXPECT_TRUE(pRadio->styleSheet().contains("background"));
}

TEST_F(StiRowKindsTest, ARadioRowNamesItsChoiceByValueByPositionOrFallsBackToTheFirstName)
{
    // A choice is looked up among the values when there are any, so 30 finds index 2 and gives
    // "C". Without values it is a position, so 1 gives "B". A choice that matches nothing (25),
    // lies past the end (7) or is negative (-1) gives the first name, "A".
    const struct
    {
        std::vector<int> m_vValues;
        int m_nChoice;
        const char* m_pName;
    } asCases[] = {
        {{10, 20, 30}, 30, "C"}, {{}, 1, "B"}, {{10, 20, 30}, 25, "A"}, {{}, 7, "A"}, {{}, -1, "A"}};
    for (const auto& sCase : asCases)
    {
        dvtest::CTestContainer cObject;
        OrlProperty* pMode = cObject.CreateProperty("Mode", ORL_INTEGER, true);
        pMode->SetEnumerationNames({"A", "B", "C"}, sCase.m_vValues);
        // The row needs no toolbox or control here, as the name depends only on the bound property
        // and the choice. Declared after the container, it is destroyed before the property it
        // points to.
        CStiRadio cRow;
        cRow.SetProperties({pMode});
        cRow.m_iChoice = sCase.m_nChoice;
        EXPECT_EQ(cRow.ChoiceName(), sCase.m_pName) << sCase.m_nChoice;
    }
}

namespace
{
// A picker of the test's own that keeps the receiver, as the shared picker does while it is open.
class CTestPicker : public QObject
{
    Q_OBJECT
public:
    // Both installed callbacks capture this picker, which is a local of the test and dies before
    // the fixture. The fixture then clears its toolbox, and clearing makes colour rows disconnect,
    // so the callbacks must be gone by then.
    ~CTestPicker() override { dvtest::SysApp().SetColorPicker(nullptr, nullptr); }
    void Install()
    {
        dvtest::SysApp().SetColorPicker(
            [this](const std::string& strTitle, const QColor& cColor, QObject* pReceiver, const char* pSlot,
                   const QPoint&)
            {
                m_strTitle = strTitle;
                m_cOpened = cColor;
                ++m_nOpenings;
                // The slot arrives as a string, so the string form of connect is needed. The
                // unique flag keeps a second opening for the same receiver and slot from making
                // one pick arrive twice.
                connect(this, SIGNAL(colorChanged(QColor)), pReceiver, pSlot, Qt::UniqueConnection);
            },
            [this](QObject* pReceiver, const char* pSlot)
            {
                ++m_nDisconnects;
                disconnect(this, SIGNAL(colorChanged(QColor)), pReceiver, pSlot);
            });
    }
    void Pick(const QColor& cColor) { emit colorChanged(cColor); }

    std::string m_strTitle;
    QColor m_cOpened;
    int m_nOpenings = 0;
    int m_nDisconnects = 0;

signals:
    void colorChanged(QColor cColor);
};
} // namespace

TEST_F(StiRowKindsTest, TenPickerChangesRecordOneEntryPerObjectAndUndoRestoresTheColourFromBefore)
{
    CTestPicker cPicker;
    std::vector<OrlProperty*> vTint = Objects("Shape:Tint", ORL_COLOR);
    // Colours are stored with alpha in the top byte, then blue, green and red. 0xff0000ff is
    // therefore opaque red, and the picker must open with QColor(255, 0, 0).
    vTint[0]->SetAsColor(0xff0000ffu);
    vTint[1]->SetAsColor(0xff00ff00u);
    auto* pRow = Row<CStiColor>(vTint, QStringLiteral("Tint"));
    Show();
    cPicker.Install();
    CColorButton* pSwatch = pRow->GetSwatch();
    ASSERT_NE(pSwatch, nullptr);
    EXPECT_EQ(pSwatch->GetColorABGR(), 0xff0000ffu);
    // The style sheet is the mark for mixed values, here red against green. It is empty again
    // further down, once both objects hold the same colour and the row has refreshed.
    EXPECT_FALSE(pSwatch->styleSheet().isEmpty());

    QTest::mouseClick(pSwatch, Qt::LeftButton);
    EXPECT_EQ(cPicker.m_nOpenings, 1);
    EXPECT_EQ(cPicker.m_strTitle, "Tint");
    EXPECT_EQ(cPicker.m_cOpened, QColor(255, 0, 0));
    for (int i = 0; i < 10; ++i)
        cPicker.Pick(QColor(20 * i, 100, 200));
    // Ten picks on two objects make twenty writes but only two entries: the first pick after
    // opening records one for each object, and the other nine record none.
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
    // The last pick has i = 9, so red is 20 * 9 = 180. QColor::rgba() puts red above blue, the
    // reverse of the stored order, hence the swap.
    const unsigned int uLast = CColorButton::SwapRedBlue(QColor(180, 100, 200).rgba());
    EXPECT_EQ(vTint[0]->GetAsColor(), uLast);
    EXPECT_EQ(vTint[1]->GetAsColor(), uLast);
    m_cToolbox.UpdateAllControls();
    EXPECT_TRUE(pSwatch->styleSheet().isEmpty());

    // The open undo record is closed before stepping back. One Undo must then return both objects
    // to their colours from before the first pick, not to the ninth pick.
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    // The properties are looked up again by name, so the check does not rely on the old pointers
    // still being valid after an undo.
    EXPECT_EQ(m_pTrunk->GetProperty("Shape:Tint")->GetAsColor(), 0xff0000ffu);
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Tint")->GetAsColor(), 0xff00ff00u);
}

TEST_F(StiRowKindsTest, AReboundColourRowNoLongerHearsThePickerItWasOpenedWith)
{
    CTestPicker cPicker;
    std::vector<OrlProperty*> vTint = Objects("Shape:Tint", ORL_COLOR, 1);
    vTint[0]->SetAsColor(0xff0000ffu);
    auto* pRow = Row<CStiColor>(vTint, QStringLiteral("Tint"));
    Show();
    cPicker.Install();
    QTest::mouseClick(pRow->GetSwatch(), Qt::LeftButton);

    // The page is rebuilt while the picker stays open: the pooled row now shows another colour.
    m_cToolbox.Clear();
    // Clearing the page must cut the row's connection to the picker. More than one disconnect is
    // allowed, so only a lower bound is checked.
    EXPECT_GE(cPicker.m_nDisconnects, 1);
    OrlProperty* pOther = m_pBranches->CreateProperty("Shape:Other", ORL_COLOR, true);
    pOther->SetAsColor(0xff00ff00u);
    auto* pReused = Row<CStiColor>({pOther}, QStringLiteral("Other"));
    // The pool has to hand back the same row object, or the pick below would prove nothing: a
    // connection left over from the first binding could only reach this row.
    EXPECT_EQ(pReused, pRow);
    m_cToolbox.viewport()->repaint();
    m_cToolbox.UpdateAllControls();
    cPicker.Pick(QColor(1, 2, 3));
    EXPECT_EQ(pOther->GetAsColor(), 0xff00ff00u);
    EXPECT_EQ(m_pTrunk->GetProperty("Shape:Tint")->GetAsColor(), 0xff0000ffu);
}

TEST_F(StiRowKindsTest, APastedColourIsAppliedWithoutAnEntryUnlessThePickerWasJustOpened)
{
    std::vector<OrlProperty*> vTint = Objects("Shape:Tint", ORL_COLOR, 1);
    auto* pRow = Row<CStiColor>(vTint);
    Show();
    // The picker was never opened here, so the paste writes the colour and records no entry. Pure
    // blue is stored as 0xffff0000, since blue sits above green and red.
    emit pRow->GetSwatch()->pasteColor(QColor(0, 0, 255));
    EXPECT_EQ(vTint[0]->GetAsColor(), 0xffff0000u);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(StiRowKindsTest, AUvPatchButtonOpensOneDialogForOneObjectThatGoesWhenItClosesOrThePageGoes)
{
    // A QPointer turns null when its widget is deleted, so the test can see a dialog go without
    // touching freed memory.
    std::vector<QPointer<QWidget>> vDialogs;
    std::vector<CUvPatchProperty*> vEdited;
    CStiUvPatchButton::SetDialogFactory(
        [&](CUvPatchProperty* pPatch, QWidget* pParent) -> QWidget*
        {
            vEdited.push_back(pPatch);
            // The factory only creates the dialog. The row shows it, which the visibility check
            // below relies on.
            auto* pDialog = new QDialog(pParent, Qt::Tool);
            vDialogs.emplace_back(pDialog);
            return pDialog;
        });
    CUvPatchProperty cPatch("Material:1:Patch", m_pTrunk);
    CUvPatchProperty cSecond("Material:1:Patch", m_pBranches);
    auto* pRow = Row<CStiUvPatchButton>({&cPatch}, QStringLiteral("Patch"));
    Show();
    auto* pButton = qobject_cast<QPushButton*>(pRow->m_pGroupButton);
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->isEnabled());
    EXPECT_EQ(pButton->text(), "Patch");
    QTest::mouseClick(pButton, Qt::LeftButton);
    // A second press while the first dialog is open gives another dialog for the same patch.
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_EQ(vDialogs.size(), 2u);
    EXPECT_EQ(vEdited, std::vector<CUvPatchProperty*>({&cPatch, &cPatch}));
    EXPECT_TRUE(vDialogs[0]->isVisible());
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());

    // Closing deletes a dialog; clearing the page closes the rest.
    vDialogs[0]->close();
    // A deferred delete normally waits for the event loop. Sending these events by hand carries it
    // out now; without this the pointer would still be set on the next line.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vDialogs[0].isNull());
    m_cToolbox.Clear();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vDialogs[1].isNull());

    // Two objects: disabled, and a press does nothing.
    auto* pBoth = Row<CStiUvPatchButton>({&cPatch, &cSecond}, QStringLiteral("Patch"));
    m_cToolbox.viewport()->repaint();
    m_cToolbox.UpdateAllControls();
    auto* pDisabled = qobject_cast<QPushButton*>(pBoth->m_pGroupButton);
    ASSERT_NE(pDisabled, nullptr);
    EXPECT_FALSE(pDisabled->isEnabled());
    // A disabled button ignores mouse clicks, so the handler is called directly to show that it
    // refuses two objects by itself. The dialog count stays at 2.
    pBoth->Pressed();
    EXPECT_EQ(vDialogs.size(), 2u);
}

TEST_F(StiRowKindsTest, PlusAndMinusResizeEveryMultiPropertyRebuildAtOnceAndStopAtTheMaximum)
{
    std::vector<OrlMultiProperty*> vMulti;
    std::vector<OrlProperty*> vBound;
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
    {
        vMulti.push_back(pGenerator->CreateMultiPropertyGroup("Masks", {":%d:Weight"}, {ORL_REAL}, true));
        vBound.push_back(vMulti.back());
    }
    // The trunk starts with two groups and the branches with three. The unequal sizes show that
    // each object steps from its own count: plus gives 3 and 4, not one shared number.
    vMulti[0]->AddPropertyGroup();
    vMulti[0]->AddPropertyGroup();
    for (int i = 0; i < 3; ++i)
        vMulti[1]->AddPropertyGroup();
    auto* pRow = Row<CStiMultiGroup>(vBound, QStringLiteral("Masks"));
    Show();
    auto* pPlus = qobject_cast<QPushButton*>(pRow->m_pGroupButton);
    auto* pMinus = qobject_cast<QPushButton*>(pRow->m_pRemoveButton);
    ASSERT_NE(pPlus, nullptr);
    ASSERT_NE(pMinus, nullptr);
    EXPECT_EQ(pPlus->objectName(), "PropertyAdd");
    EXPECT_EQ(pMinus->objectName(), "PropertyRemove");
    // At a scaling of 1: 16 pixels before the row's end, the minus button 17 pixels further left.
    EXPECT_EQ(pPlus->geometry().right(), pRow->m_rectRow.right() - 16);
    EXPECT_EQ(pPlus->geometry().top(), pRow->m_rectRow.top() + 2);
    EXPECT_EQ(pPlus->geometry().width(), 15);
    // Buttons 15 pixels wide and 17 apart leave a gap of 2 pixels between them.
    EXPECT_EQ(pMinus->geometry(), pPlus->geometry().translated(-17, 0));

    QTest::mouseClick(pPlus, Qt::LeftButton);
    EXPECT_EQ(vMulti[0]->GetNumGroups(), 3u);
    EXPECT_EQ(vMulti[1]->GetNumGroups(), 4u);
    EXPECT_EQ(Labels(), std::vector<std::string>({"multiproperty change", "multiproperty change"}));
    // Rebuilt at once: no row may stay bound to a removed child until the idle pass.
    auto vRedraws = dvtest::SysApp().PropertyBarRedraws();
    // Both objects changed, yet a single refill is asked for.
    ASSERT_EQ(vRedraws.size(), 1u);
    EXPECT_TRUE(vRedraws[0].m_bRefill);
    EXPECT_TRUE(vRedraws[0].m_bImmediate);

    dvtest::SysApp().Clear();
    QTest::mouseClick(pMinus, Qt::LeftButton);
    EXPECT_EQ(vMulti[0]->GetNumGroups(), 2u);
    EXPECT_EQ(vMulti[1]->GetNumGroups(), 3u);

    // At the maximum: a warning that names it, and no row; the other object still gets its row.
    vMulti[0]->m_nMaxGroups = 2;
    dvtest::SysApp().Clear();
    QTest::mouseClick(pPlus, Qt::LeftButton);
    // The trunk is already at its maximum of 2 and stays there, while the branches go from 3 to 4.
    // That is why only one undo label follows.
    EXPECT_EQ(vMulti[0]->GetNumGroups(), 2u);
    EXPECT_EQ(vMulti[1]->GetNumGroups(), 4u);
    EXPECT_TRUE(dvtest::SysApp().Contains("Max number of children groups has been reached [2]"));
    EXPECT_EQ(Labels(), std::vector<std::string>({"multiproperty change"}));

    // Minus on empty multi-properties records nothing and still rebuilds.
    for (OrlMultiProperty* pMulti : vMulti)
        while (pMulti->GetNumGroups() > 0)
            pMulti->RemovePropertyGroup(-1);
    // Emptying the groups by hand is setup, so its traces are dropped and only the minus click is
    // counted.
    dvtest::SysApp().Clear();
    QTest::mouseClick(pMinus, Qt::LeftButton);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(dvtest::SysApp().PropertyBarRedraws().size(), 1u);
}

#include "StiRowKindsTest.moc"
