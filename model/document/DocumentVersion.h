#pragma once
// Version tests of model documents: the root attribute "VersionString" ("9.5.1 " for this program)
// split at every "." into numbers; white space around the digits is ignored and a field that is no
// number reads as 0.

#include <string>

// True when the text names a later version than 9.5.1; a text that stops after 9 or 9.5 is not later.
bool FileVersionIsNewer(std::string strVersion);
// True for a version 8.0 or 8.1 text (at least two fields), whose frond collision needs the fix.
bool NeedToFixFrondCollision820(std::string strVersion);
