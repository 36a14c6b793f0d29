/*
 * Redirects the XDG folders, fontconfig and QSettings into one temporary folder for the whole
 * process. IsolateUserFolders creates the folders and stores the configuration path that
 * IsolateSettings later reads, so it has to run first.
 */
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace dvtest
{
namespace
{
QTemporaryDir& Root()
{
    // Created on the first call and removed, with its contents, when statics are destroyed at
    // exit.
    static QTemporaryDir dir;
    return dir;
}

std::string g_strConfigPath;
} // namespace

void IsolateUserFolders()
{
    const QString root = Root().path();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    {
        const QString folder = root + "/" + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        setenv(name, folder.toLocal8Bit().constData(), 1);
    }
    // Must match the lower-cased XDG_CONFIG_HOME folder made in the loop above.
    g_strConfigPath = (root + "/xdg_config_home").toStdString();
    // The test run's own fonts, whatever the machine has installed (fonts.conf beside this file); its
    // font cache follows XDG_CACHE_HOME. Set for the programs the tests start, too.
    setenv("FONTCONFIG_FILE", PinnedFontConfiguration(), 1);
    unsetenv("FONTCONFIG_PATH");
    unsetenv("FONTCONFIG_SYSROOT");
}

const char* PinnedFontConfiguration()
{
    return DV_TEST_FONTS_CONF;
}

void IsolateSettings()
{
    const QString path = QString::fromStdString(g_strConfigPath);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    {
        QSettings::setPath(format, QSettings::UserScope, path);
        // A separate subfolder keeps system-wide values apart from the user's.
        QSettings::setPath(format, QSettings::SystemScope, path + "/system");
    }
    QCoreApplication::setOrganizationName("Ekt, Inc.");
    QCoreApplication::setApplicationName("DravolithRedavev9");
}

void KeepLaunchDialogClosed()
{
    // Uses the names that IsolateSettings set, so that default QSettings objects find the value.
    QSettings(QSettings::SystemScope, QCoreApplication::organizationName(),
              QCoreApplication::applicationName())
        .setValue("ShowNewOnStart", false);
}

const std::string& IsolatedConfigPath()
{
    return g_strConfigPath;
}
} // namespace dvtest
