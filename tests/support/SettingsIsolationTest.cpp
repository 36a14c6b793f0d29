/*
 * Stores a preference through a default QSettings, checks that its file path starts with the
 * isolated configuration folder, and reads the value back through a second object.
 */
#include "tests/support/TestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

TEST(SettingsIsolation, SettingsLandInTheTemporaryFolder)
{
    {
        QSettings settings;
        settings.setValue("preferences/m_bProbe", true);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(settings.fileName().toStdString().rfind(dvtest::IsolatedConfigPath(), 0), 0u)
            << settings.fileName().toStdString();
    }
    QSettings again;
    EXPECT_TRUE(again.value("preferences/m_bProbe").toBool());
}
