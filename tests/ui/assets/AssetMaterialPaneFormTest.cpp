/*
 * Checks the material form straight after setupUi has built it on a dock that is never shown, so
 * starting values, size limits and layout settings are tested without drawing. The fixture makes a
 * new dock and form for each test, and the tests reach the widgets through the form's pointers or
 * by object name in the dock. One table lists the widgets with their class, text and tool tip. The
 * remaining tests go through the dock and tabs, the lists and numbers, sizes and modes, and the
 * layouts. The last test builds its own dock to see what happens to a name set beforehand.
 */
#include "ui/assets/AssetMaterialPaneForm.h"

#include <QDockWidget>
#include <QFormLayout>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The form only points at widgets that live in the dock's tree, so its pointers are good for as
// long as the dock exists. Both are members and share the length of one test.
class MaterialPaneForm : public testing::Test
{
protected:
    void SetUp() override { m_cForm.setupUi(&m_cDock); }

    // Searches all levels below the dock by object name. The result is null both when the name is
    // missing and when the widget is not of type T, so callers have to check it.
    template <typename T>
    T* Find(const char* pszName) const
    {
        return m_cDock.findChild<T*>(pszName);
    }

    QDockWidget m_cDock;
    Ui_AssetMaterialPane m_cForm;
};

// One expected widget. For the text and the tool tip, null and an empty string mean different
// things: null skips the check, while "" demands that the widget really has an empty text.
struct SWidgetCase
{
    const char* m_pszName;
    const char* m_pszClass;
    const char* m_pszText;    // null: not checked
    const char* m_pszToolTip; // null: not checked
};

// Texts and tool tips are compared character by character, line breaks included, so a change to
// the form's wording has to be made here as well. Adjacent string literals are joined by the
// compiler: the combo box's tip is one string.
const SWidgetCase c_aWidgets[] = {
    {"m_pwDrag", "QPushButton", "", "Drag this material and drop it on the model or a generator to use it"},
    {"m_pwNameCombo", "CNoWheelComboBox", nullptr,
     "Select a material to edit.\nMaterials are applied to geometry by dragging/dropping\nor selecting them "
     "from "
     "material properties."},
    {"m_pwAddRemove", "QPushButton", "+/-", "Manage the materials."},
    {"m_pwAddSpecial", "QPushButton", "", "Broswe for a material and add it to the list automatically."},
    {"m_pwCopyPaste", "QToolButton", "", "Copy/Paste menu."},
    {"line", "QFrame", nullptr, nullptr},
    {"m_pwPreview", "COpenGLPreview", nullptr, nullptr},
    {"m_pSettingsTabs", "QTabWidget", nullptr, nullptr},
    {"Settings", "QWidget", nullptr, nullptr},
    {"groupBox", "QGroupBox", nullptr, nullptr},
    {"label", "QLabel", "Two-sided", "Face culling."},
    {"m_pwTwoSided", "QCheckBox", "", nullptr},
    {"label_4", "QLabel", "Season", nullptr},
    {"m_pwSeason", "CSplineButton", "", nullptr},
    {"groupBox_4", "QGroupBox", nullptr, nullptr},
    {"m_pVariation1", "CColorButton", "", nullptr},
    {"m_pVariation2", "CColorButton", "", nullptr},
    {"m_pVariation3", "CColorButton", "", nullptr},
    {"label_13", "QLabel", "Amount", nullptr},
    {"m_pVariationAmount", "QSlider", nullptr, nullptr},
    {"m_pBackGroup", "QGroupBox", nullptr, nullptr},
    {"m_pBackColorLabel", "QLabel", "Material", nullptr},
    {"m_pBackGlossLabel", "QLabel", "Spacing", nullptr},
    {"m_pBackSpacing", "CDoubleSpinBox", nullptr, nullptr},
    {"m_pBackMaterial", "CNoWheelComboBox", nullptr, nullptr},
    {"groupBox_5", "QGroupBox", nullptr, nullptr},
    {"label_7", "QLabel", "Scale", "Scale the size of this material in unwrapped maps."},
    {"m_pwUnwrapScale", "CDoubleSpinBox", nullptr, "Scale the size of this material in unwrapped maps."},
    {"m_pAtlasLabel", "QLabel", "Handling", nullptr},
    {"m_pAtlas", "CNoWheelComboBox", nullptr, nullptr},
    {"label_3", "QLabel", "Name", nullptr},
    {"m_pAtlasName", "QLineEdit", nullptr, nullptr},
    {"groupBox_2", "QGroupBox", nullptr, nullptr},
    {"label_12", "QLabel", "Max resolution", nullptr},
    {"m_pwResolutionCombo", "CNoWheelComboBox", nullptr, nullptr},
    {"m_pwUserDataLabel", "QLabel", "User data",
     "String associated with this material that can be retrieved via the SDK."},
    {"m_pwUserData", "QLineEdit", nullptr,
     "String associated with this material that can be retrieved via the SDK."},
    {"m_pMakeNewGroup", "QPushButton", "Make New Set...", nullptr},
    {"Meshes", "QWidget", nullptr, nullptr},
    {"m_pAddMeshButton", "QPushButton", "Add", nullptr},
    {"label_2", "QLabel", "Unwrap", nullptr},
    {"m_pUnwrapAction", "QComboBox", nullptr, nullptr},
    {"m_pMeshScroll", "QScrollArea", nullptr, nullptr},
    {"m_pMeshScrollContents", "QWidget", nullptr, nullptr},
    {"UVs", "QWidget", nullptr, nullptr},
    {"m_pAddUVButton", "QPushButton", "Add", nullptr},
    {"m_pLoadUVs", "QPushButton", "Import...", nullptr},
    {"m_pSaveUVs", "QPushButton", "Export...", nullptr},
    {"m_pUVScroll", "QScrollArea", nullptr, nullptr},
    {"m_pUVScrollContents", "QWidget", nullptr, nullptr},
    {"m_pMapsScroll", "QScrollArea", nullptr, nullptr},
    {"scrollAreaWidgetContents", "QWidget", nullptr, nullptr},
    {"m_pMaps", "QWidget", nullptr, nullptr},
};

TEST_F(MaterialPaneForm, HasEveryWidgetUnderItsNameWithItsKindAndTexts)
{
    for (const SWidgetCase& s : c_aWidgets)
    {
        SCOPED_TRACE(s.m_pszName);
        // The search uses the base class QWidget on purpose. A widget of the wrong kind is then
        // still found and reported by its class name below, not as missing.
        const QWidget* pWidget = Find<QWidget>(s.m_pszName);
        // The lines below use the pointer, so a missing widget ends the test here. The trace above
        // names the table row at fault.
        ASSERT_NE(nullptr, pWidget);
        // This is the exact class, not a base class: a plain QComboBox fails where the table asks
        // for CNoWheelComboBox, although one derives from the other's family.
        EXPECT_STREQ(s.m_pszClass, pWidget->metaObject()->className());
        if (s.m_pszText != nullptr)
        {
            // Labels, buttons and line edits share no base class with a text function, so the text
            // is read as a Qt property. A widget without such a property gives an invalid value
            // and fails on the next line.
            const QVariant cText = pWidget->property("text");
            ASSERT_TRUE(cText.isValid());
            EXPECT_EQ(QString(s.m_pszText), cText.toString());
        }
        if (s.m_pszToolTip != nullptr)
        {
            EXPECT_EQ(QString(s.m_pszToolTip), pWidget->toolTip());
        }
    }
    // The search by name shows that a widget exists, but not that the form's member points to it.
    // These two lines check that link for the preview and the maps' widget.
    EXPECT_EQ(m_cForm.m_pwPreview, Find<QWidget>("m_pwPreview"));
    EXPECT_EQ(m_cForm.m_pMaps, Find<QWidget>("m_pMaps"));
}

TEST_F(MaterialPaneForm, TheDockAndItsTabsStartAsTheFormSays)
{
    // The fixture's dock had no name, so it received the form's. A dock that already has one keeps
    // it, as the last test shows.
    EXPECT_EQ(QString("AssetMaterialPane"), m_cDock.objectName());
    EXPECT_EQ(QString("Materials"), m_cDock.windowTitle());
    EXPECT_EQ(Qt::StrongFocus, m_cDock.focusPolicy());
    EXPECT_TRUE(m_cDock.acceptDrops());
    EXPECT_EQ(QSize(446, 613), m_cDock.size());
    EXPECT_EQ(m_cForm.dockWidgetContents, m_cDock.widget());

    QTabWidget* pTabs = m_cForm.m_pSettingsTabs;
    // The count is asserted first because the checks below ask for tabs 0 to 2.
    ASSERT_EQ(3, pTabs->count());
    EXPECT_EQ(0, pTabs->currentIndex());
    EXPECT_EQ(QString("Settings"), pTabs->tabText(0));
    EXPECT_EQ(QString("Cutouts/Meshes"), pTabs->tabText(1));
    EXPECT_EQ(QString("UV Areas"), pTabs->tabText(2));
    EXPECT_EQ(QString("Main"), m_cForm.groupBox->title());
    EXPECT_EQ(QString("Variations"), m_cForm.groupBox_4->title());
    EXPECT_EQ(QString("Back"), m_cForm.m_pBackGroup->title());
    EXPECT_FALSE(m_cForm.m_pBackGroup->isCheckable());
    EXPECT_EQ(QString("Atlas"), m_cForm.groupBox_5->title());
    EXPECT_EQ(QString("Other"), m_cForm.groupBox_2->title());
}

TEST_F(MaterialPaneForm, ListsAndNumbersStartAtTheirDefaults)
{
    const QStringList lResolutions = {"Default", "Original", "4096", "2048", "1024", "512", "256"};
    // The loop covers only the expected entries, so without this count an additional entry at the
    // end of the list would go unnoticed.
    ASSERT_EQ(lResolutions.size(), m_cForm.m_pwResolutionCombo->count());
    for (int i = 0; i < lResolutions.size(); ++i)
        EXPECT_EQ(lResolutions[i], m_cForm.m_pwResolutionCombo->itemText(i));
    EXPECT_EQ(QComboBox::AdjustToContents, m_cForm.m_pwResolutionCombo->sizeAdjustPolicy());
    const QStringList lAtlas = {"Default", "Force in", "Force out"};
    ASSERT_EQ(lAtlas.size(), m_cForm.m_pAtlas->count());
    for (int i = 0; i < lAtlas.size(); ++i)
        EXPECT_EQ(lAtlas[i], m_cForm.m_pAtlas->itemText(i));
    ASSERT_EQ(2, m_cForm.m_pUnwrapAction->count());
    EXPECT_EQ(QString("Share"), m_cForm.m_pUnwrapAction->itemText(0));
    EXPECT_EQ(QString("Separate"), m_cForm.m_pUnwrapAction->itemText(1));

    // The number field writes its value without trailing zeros.
    EXPECT_DOUBLE_EQ(1.0, m_cForm.m_pBackSpacing->value());
    EXPECT_DOUBLE_EQ(0.0, m_cForm.m_pwUnwrapScale->value());
    // Both number fields share decimals, step and range, and differ only in their starting values,
    // checked above. The step of 0.001 is the last of the three decimals, so a single step is
    // visible in the text.
    for (CDoubleSpinBox* pSpin : {m_cForm.m_pBackSpacing, m_cForm.m_pwUnwrapScale})
    {
        EXPECT_EQ(3, pSpin->decimals());
        EXPECT_DOUBLE_EQ(0.001, pSpin->singleStep());
        // GetMinMax reports through its reference arguments. They start at -1, which is neither
        // expected limit, so a call that left one untouched would fail.
        float fMinimum = -1.0f;
        float fMaximum = -1.0f;
        pSpin->GetMinMax(fMinimum, fMaximum);
        EXPECT_FLOAT_EQ(0.0f, fMinimum);
        // 99.99 has no exact binary form, so the limits are compared with the float tolerance and
        // not for equality.
        EXPECT_FLOAT_EQ(99.99f, fMaximum);
    }
    EXPECT_EQ(0, m_cForm.m_pVariationAmount->minimum());
    EXPECT_EQ(10000, m_cForm.m_pVariationAmount->maximum());
    EXPECT_EQ(Qt::Horizontal, m_cForm.m_pVariationAmount->orientation());
    // All three variation colours start at the same grey, so no variation is tinted before the
    // user picks a colour.
    for (CColorButton* pButton : {m_cForm.m_pVariation1, m_cForm.m_pVariation2, m_cForm.m_pVariation3})
        EXPECT_EQ(QColor(Qt::gray), pButton->GetColor());
}

TEST_F(MaterialPaneForm, ButtonsAndAreasHaveTheirSizesAndModes)
{
    // Equal minimum and maximum sizes fix the button at 42 by 40, whatever room the layout has.
    // The add/remove button, by contrast, may be 20 to 25 wide.
    EXPECT_EQ(QSize(42, 40), m_cForm.m_pwDrag->minimumSize());
    EXPECT_EQ(QSize(42, 40), m_cForm.m_pwDrag->maximumSize());
    EXPECT_EQ(Qt::OpenHandCursor, m_cForm.m_pwDrag->cursor().shape());
    EXPECT_EQ(QSize(20, 23), m_cForm.m_pwAddRemove->minimumSize());
    EXPECT_EQ(QSize(25, 23), m_cForm.m_pwAddRemove->maximumSize());
    EXPECT_EQ(Qt::TabFocus, m_cForm.m_pwAddRemove->focusPolicy());
    EXPECT_EQ(QSize(25, 23), m_cForm.m_pwAddSpecial->minimumSize());
    EXPECT_EQ(QSize(25, 23), m_cForm.m_pwAddSpecial->maximumSize());
    EXPECT_EQ(Qt::RightToLeft, m_cForm.m_pwAddSpecial->layoutDirection());
    EXPECT_EQ(QSize(25, 23), m_cForm.m_pwCopyPaste->maximumSize());
    EXPECT_EQ(QToolButton::InstantPopup, m_cForm.m_pwCopyPaste->popupMode());
    EXPECT_EQ(Qt::ToolButtonIconOnly, m_cForm.m_pwCopyPaste->toolButtonStyle());
    EXPECT_FALSE(m_cForm.m_pwCopyPaste->autoRaise());
    EXPECT_EQ(21, m_cForm.m_pwNameCombo->maximumHeight());
    // The name box takes the width its row has to spare but keeps its height, which is also capped
    // at 21.
    EXPECT_EQ(QSizePolicy::Expanding, m_cForm.m_pwNameCombo->sizePolicy().horizontalPolicy());
    EXPECT_EQ(QSizePolicy::Fixed, m_cForm.m_pwNameCombo->sizePolicy().verticalPolicy());
    EXPECT_EQ(QSizePolicy::Fixed, m_cForm.m_pwSeason->sizePolicy().horizontalPolicy());
    EXPECT_EQ(10, m_cForm.m_pwPreview->minimumWidth());
    EXPECT_EQ(QSize(10, 10), m_cForm.m_pMaps->minimumSize());
    EXPECT_EQ(QFrame::HLine, m_cForm.line->frameShape());
    EXPECT_EQ(QFrame::Sunken, m_cForm.line->frameShadow());

    EXPECT_EQ(Qt::ScrollBarAlwaysOff, m_cForm.m_pMeshScroll->horizontalScrollBarPolicy());
    EXPECT_EQ(QAbstractScrollArea::AdjustToContents, m_cForm.m_pMeshScroll->sizeAdjustPolicy());
    // The areas resize their contents with themselves. Without this the inner widgets would keep
    // their own size and not follow the width of the dock.
    for (QScrollArea* pArea : {m_cForm.m_pMeshScroll, m_cForm.m_pUVScroll, m_cForm.m_pMapsScroll})
        EXPECT_TRUE(pArea->widgetResizable());
    // A scroll area shows only the widget set on it. The contents must be exactly these, or
    // anything added to them later would not scroll.
    EXPECT_EQ(m_cForm.m_pMeshScrollContents, m_cForm.m_pMeshScroll->widget());
    EXPECT_EQ(m_cForm.m_pUVScrollContents, m_cForm.m_pUVScroll->widget());
    EXPECT_EQ(m_cForm.scrollAreaWidgetContents, m_cForm.m_pMapsScroll->widget());
}

TEST_F(MaterialPaneForm, LayoutsKeepTheirSpacingMarginsAndOrder)
{
    // The content: the top row, the preview, the tabs and the maps' area, which takes what is left.
    auto* pContent = qobject_cast<QVBoxLayout*>(m_cForm.dockWidgetContents->layout());
    // The cast gives null for a missing layout and for one of another kind, so this assertion
    // covers both before the pointer is used.
    ASSERT_NE(nullptr, pContent);
    EXPECT_EQ(4, pContent->spacing());
    EXPECT_EQ(QMargins(4, 2, 4, 4), pContent->contentsMargins());
    // The items are used by position below, and itemAt gives null past the end. The count is
    // therefore asserted before the first item is touched.
    ASSERT_EQ(4, pContent->count());
    EXPECT_NE(nullptr, pContent->itemAt(0)->layout());
    EXPECT_EQ(m_cForm.m_pwPreview, pContent->itemAt(1)->widget());
    EXPECT_EQ(m_cForm.m_pSettingsTabs, pContent->itemAt(2)->widget());
    EXPECT_EQ(m_cForm.m_pMapsScroll, pContent->itemAt(3)->widget());
    EXPECT_EQ(1, pContent->stretch(3));

    // The loop takes each form layout found in the dock instead of a fixed list, so a form layout
    // added later has to keep the same spacing, margins and label alignment.
    for (QFormLayout* pForm : m_cDock.findChildren<QFormLayout*>())
    {
        SCOPED_TRACE(pForm->objectName().toStdString());
        // The alignment is masked to the two flags of interest, so other alignment bits do not
        // matter as long as right and vertically centred are both set.
        EXPECT_EQ(Qt::AlignRight | Qt::AlignVCenter,
                  pForm->labelAlignment() & (Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(4, pForm->horizontalSpacing());
        EXPECT_EQ(4, pForm->verticalSpacing());
        EXPECT_EQ(QMargins(4, 2, 4, 4), pForm->contentsMargins());
    }
    for (QWidget* pPage : {m_cForm.Settings, m_cForm.Meshes, m_cForm.UVs})
    {
        SCOPED_TRACE(pPage->objectName().toStdString());
        ASSERT_NE(nullptr, pPage->layout());
        EXPECT_EQ(4, pPage->layout()->spacing());
        EXPECT_EQ(QMargins(4, 2, 4, 4), pPage->layout()->contentsMargins());
    }
    auto* pColumns = qobject_cast<QHBoxLayout*>(m_cForm.Settings->layout());
    ASSERT_NE(nullptr, pColumns);
    // Only the equality of the two factors counts, not their value: 1 and 1 share the width just
    // as 2 and 2 do.
    EXPECT_EQ(pColumns->stretch(0), pColumns->stretch(1));

    // The variation colours side by side in a row of their own, the amount below.
    auto* pVariations = qobject_cast<QFormLayout*>(m_cForm.groupBox_4->layout());
    ASSERT_NE(nullptr, pVariations);
    // The role matters: a row split into label and field has no spanning item, so this would be
    // null and the next line would stop the test.
    QLayoutItem* pRow = pVariations->itemAt(0, QFormLayout::SpanningRole);
    ASSERT_NE(nullptr, pRow);
    ASSERT_NE(nullptr, pRow->layout());
    // The first and third colour are checked at positions 0 and 2, which leaves the position
    // between them for the second.
    EXPECT_EQ(m_cForm.m_pVariation1, pRow->layout()->itemAt(0)->widget());
    EXPECT_EQ(m_cForm.m_pVariation3, pRow->layout()->itemAt(2)->widget());
    EXPECT_EQ(m_cForm.m_pVariationAmount, pVariations->itemAt(1, QFormLayout::FieldRole)->widget());
    auto* pOther = qobject_cast<QFormLayout*>(m_cForm.groupBox_2->layout());
    ASSERT_NE(nullptr, pOther);
    // Rows count from 0, so this is the fourth row, and the button spans both the label and the
    // field column.
    EXPECT_EQ(m_cForm.m_pMakeNewGroup, pOther->itemAt(3, QFormLayout::SpanningRole)->widget());

    // The maps' area holds only the maps' widget, without margins.
    QLayout* pMaps = m_cForm.scrollAreaWidgetContents->layout();
    ASSERT_NE(nullptr, pMaps);
    // A single item with no spacing and no margins means that the maps' widget fills the whole
    // scrolled area.
    EXPECT_EQ(1, pMaps->count());
    EXPECT_EQ(m_cForm.m_pMaps, pMaps->itemAt(0)->widget());
    EXPECT_EQ(0, pMaps->spacing());
    EXPECT_EQ(QMargins(0, 0, 0, 0), pMaps->contentsMargins());
    EXPECT_EQ(0, m_cForm.m_pUVButtonRow->spacing());
}

TEST(MaterialPaneFormOnANamedDock, KeepsTheDocksOwnName)
{
    QDockWidget cDock;
    // The name is set before setupUi runs, since the point is whether setupUi replaces a name that
    // is already there. Code that finds the dock by its own name depends on this.
    cDock.setObjectName("MaterialsDock");
    Ui_AssetMaterialPane cForm;
    cForm.setupUi(&cDock);
    EXPECT_EQ(QString("MaterialsDock"), cDock.objectName());
}
} // namespace
