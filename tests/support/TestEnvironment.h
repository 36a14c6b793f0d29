#pragma once
// Process-wide set-up shared by every test program: settings and standard paths are pointed at a
// temporary folder, so that no test reads or changes the user's own settings.

#include <string>

namespace dvtest
{
// Call once from main, before the Qt application object is made.
void IsolateUserFolders();
// Call once after the Qt application object is made.
void IsolateSettings();
// The temporary folder that stands in for the user's configuration folder.
const std::string& IsolatedConfigPath();
} // namespace dvtest
