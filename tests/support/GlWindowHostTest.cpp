#include "tests/support/GlWindowHost.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

TEST(GlWindowHost, DrawRunsThePaintInTheWindowAndGrabsItsFrame)
{
    dvtest::GlWindowHost cHost(64, 48);
    ASSERT_TRUE(cHost.IsValid()) << cHost.Error();

    // The paint starts cleared to black; the test's function then fills the lower left quarter.
    bool bCurrent = false;
    const QImage cFirst = cHost.Draw(
        [&]
        {
            QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
            bCurrent = true;
            pF->glEnable(GL_SCISSOR_TEST);
            pF->glScissor(0, 0, 32, 24);
            pF->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            pF->glClear(GL_COLOR_BUFFER_BIT);
            pF->glDisable(GL_SCISSOR_TEST);
        });
    EXPECT_TRUE(bCurrent);
    ASSERT_EQ(cFirst.size(), QSize(64, 48)) << cHost.Error();
    EXPECT_EQ(cFirst.pixelColor(0, 47).rgb(), QColor(255, 0, 0).rgb()); // lower left: the grab is top down
    EXPECT_EQ(cFirst.pixelColor(31, 24).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(cFirst.pixelColor(32, 47).rgb(), QColor(0, 0, 0).rgb());
    EXPECT_EQ(cFirst.pixelColor(0, 23).rgb(), QColor(0, 0, 0).rgb());

    // Every draw is a paint of its own: nothing of the last one stays.
    const QImage cSecond = cHost.Draw([] {});
    ASSERT_EQ(cSecond.size(), QSize(64, 48));
    EXPECT_EQ(cSecond.pixelColor(0, 47).rgb(), QColor(0, 0, 0).rgb());
}
