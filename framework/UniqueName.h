#pragma once
// Names that no object of a list bears yet: while the candidate is taken, its last blank-separated word
// counts up when it is an integer, else " 2" is appended (Branches, Branches 2, Branches 3; Leaves 7
// becomes Leaves 8). Case-sensitive.

#include <functional>
#include <string>

// strName, or the first variant of it for which bTaken answers false.
std::string UniqueName(const std::string& strName, const std::function<bool(const std::string&)>& bTaken);
