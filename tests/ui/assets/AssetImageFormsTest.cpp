// The image rows the displacement and mask forms share: the file label and the channel combo, where each
// form places them and what they read.
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace
{
// The image rows of a built form: the channel combo right of its label in the second row of the grid, on
// the parent, with the file label's and its own texts.
void ExpectImageRows(Ui_AssetListRow& cRow, QGridLayout& cGrid, QWidget* pParent, const QLabel& cFileLabel,
                     QLabel* pChannelLabel, const std::string& strChannelText, int nMinimumWidth)
{
    CNoWheelComboBox* pCombo = cRow.m_pwChannel;
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->objectName().toStdString(), "m_pwChannel");
    EXPECT_EQ(pCombo->parentWidget(), pParent);
    EXPECT_EQ(pCombo->styleSheet().toStdString(), "margin-top: 0;");
    EXPECT_EQ(pCombo->minimumWidth(), nMinimumWidth);
    ASSERT_NE(cGrid.itemAtPosition(1, 1), nullptr);
    EXPECT_EQ(cGrid.itemAtPosition(1, 1)->widget(), pCombo);
    ASSERT_NE(cGrid.itemAtPosition(1, 0), nullptr);
    EXPECT_EQ(cGrid.itemAtPosition(1, 0)->widget(), pChannelLabel);

    const char* const apszChannels[] = {"Greyscale", "Red", "Green", "Blue", "Alpha"};
    ASSERT_EQ(pCombo->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pCombo->itemText(i).toStdString(), apszChannels[i]) << i;
    EXPECT_EQ(cFileLabel.text().toStdString(), "Filename");
    EXPECT_EQ(cFileLabel.toolTip().toStdString(), "Select the filename for the image.");
    EXPECT_EQ(pChannelLabel->text().toStdString(), strChannelText);
    EXPECT_EQ(pChannelLabel->toolTip().toStdString(), "Select which channel of the image to use.");
    EXPECT_EQ(pCombo->toolTip(), pChannelLabel->toolTip());
}

TEST(AssetImageForms, BothFormsPlaceAndNameTheFileAndChannelRowsAlike)
{
    {
        SCOPED_TRACE("displacement");
        QDockWidget cDock;
        Ui_AssetDisplacementPane u;
        u.setupUi(&cDock);
        ExpectImageRows(u, *u.gridLayout, u.dockWidgetContents, *u.label, u.label_7, "Channel", 75);
    }
    {
        SCOPED_TRACE("mask");
        QDockWidget cDock;
        Ui_AssetMaskPane u;
        u.setupUi(&cDock);
        ExpectImageRows(u, *u.gridLayout_4, u.page, *u.label_8, u.label_9, "Channel   ", 0);
    }
}
} // namespace
