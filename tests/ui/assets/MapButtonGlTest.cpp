// The map button on the screen, under real pointer input: the thumbnail lets clicks through to the
// button and never zooms with the wheel.
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/COpenGLPushButton.h"

#include "tests/support/TestDisplay.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(MapButtonOnScreen, AClickOnTheThumbnailClicksTheButtonAndTheWheelLeavesItsZoom)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    CAssets::SMaterial sMaterial;
    QWidget cWindow;
    cWindow.setGeometry(200, 200, 160, 120);
    const QSurfaceFormat cFormat = dvtest::TestViewFormat();
    auto* pButton = new COpenGLPushButton(&cWindow, &cFormat);
    pButton->setGeometry(20, 20, 100, 70);
    pButton->SetAllowDrops(true);
    pButton->SetTexture(&sMaterial, MAP_COLOR);
    cWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    COpenGLPreview* pPreview = pButton->GetPreview();
    ASSERT_TRUE(pPreview->isVisible());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPreview->width() > 50; }));
    QSignalSpy cClicked(pButton, &QPushButton::clicked);

    const QPoint cMiddle = pPreview->mapToGlobal(pPreview->rect().center());
    ASSERT_TRUE(cPointer.ClickAndWait(cMiddle.x(), cMiddle.y()));
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return cClicked.count() == 1; })) << cClicked.count();

    // Five notches up over the thumbnail: the map keeps its fitted view.
    const float fZoom = pPreview->GetView()[0];
    for (int i = 0; i < 5; ++i)
    {
        cPointer.Press(4);
        cPointer.Release(4);
    }
    // A click after the notches shows that they were all taken.
    ASSERT_TRUE(cPointer.ClickAndWait(cMiddle.x(), cMiddle.y()));
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return cClicked.count() == 2; })) << cClicked.count();
    EXPECT_EQ(fZoom, pPreview->GetView()[0]);
    pButton->SetTexture(nullptr, MAP_COLOR);
}
} // namespace
