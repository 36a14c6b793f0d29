// The material pane's form on the screen: its layout at the size it is made with and at a narrow one,
// compared with the references.
#include "ui/assets/AssetMaterialPaneForm.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"

#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
struct SFormSize
{
    int m_nWidth;
    int m_nHeight;
    const char* m_pszReference;
};

class MaterialPaneFormOnScreen : public testing::TestWithParam<SFormSize>
{
};

TEST_P(MaterialPaneFormOnScreen, LaysItsWidgetsOutAsTheReferenceShows)
{
    QDockWidget cDock;
    Ui_AssetMaterialPane cForm;
    cForm.setupUi(&cDock);
    cDock.setFloating(true);
    cDock.move(40, 40);
    cDock.resize(GetParam().m_nWidth, GetParam().m_nHeight);
    cDock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDock));
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]() { return cDock.size() == QSize(GetParam().m_nWidth, GetParam().m_nHeight); }));

    // The tabs, the preview and the maps' area share the height; the area takes what is left.
    const QWidget* pTabs = cForm.m_pSettingsTabs;
    EXPECT_LT(cForm.m_pwPreview->geometry().bottom(), pTabs->geometry().top());
    EXPECT_LT(pTabs->geometry().bottom(), cForm.m_pMapsScroll->geometry().top());
    EXPECT_GE(cForm.m_pMapsScroll->geometry().bottom(), cForm.dockWidgetContents->height() - 5);
    // The two setting columns side by side, the drag button left of the list row.
    EXPECT_LT(cForm.groupBox->geometry().right(), cForm.groupBox_5->geometry().left());
    EXPECT_LT(cForm.m_pwDrag->geometry().right(), cForm.m_pwNameCombo->mapTo(&cDock, QPoint(0, 0)).x());
    EXPECT_EQ(QSize(42, 40), cForm.m_pwDrag->size());

    // A pointer that an earlier test left over the form would light the control below it in the grab.
    ASSERT_TRUE(dvtest::ParkPointerOutside(cDock));
    QApplication::processEvents();
    EXPECT_TRUE(dvtest::GlReferenceImage(GetParam().m_pszReference, 2, 0).Matches(dvtest::GrabWindow(cDock)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MaterialPaneFormOnScreen,
                         testing::Values(SFormSize{446, 613, "assets/material_pane_form_446x613"},
                                         SFormSize{330, 700, "assets/material_pane_form_330x700"}));
} // namespace
