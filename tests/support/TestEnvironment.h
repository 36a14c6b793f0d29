#pragma once
// Process-wide set-up shared by every test program: settings and standard paths are pointed at a
// temporary folder, so that no test reads or changes the user's own settings, and fontconfig reads the
// test run's own configuration, so that no font of the machine changes a picture.

#include <string>

namespace dvtest
{
// Call once from main, before the Qt application object is made (and before anything asks fontconfig).
void IsolateUserFolders();
// The absolute path of the test run's fontconfig configuration, which IsolateUserFolders sets.
const char* PinnedFontConfiguration();
// Call once after the Qt application object is made.
void IsolateSettings();
// Call after IsolateSettings in programs that make the main window: the windows start without the launch
// dialog, as for a user who turned its "Show this dialog on startup" box off. The value sits in the
// isolated system-wide store, which every QSettings() falls back to and which a test's clear() leaves
// alone; a test that wants the dialog sets "ShowNewOnStart" in its own store.
void KeepLaunchDialogClosed();
// The temporary folder that stands in for the user's configuration folder.
const std::string& IsolatedConfigPath();
} // namespace dvtest
