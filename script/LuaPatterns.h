#pragma once
// The string library's pattern functions (string.find, match, gmatch and gsub) with the same pattern
// language and results as Lua's own, and a step count inside the matcher: every 10,000 steps of matching
// count toward the sandbox's instruction budget and ask its interrupt check, so that a backtracking
// pattern stops by the budget or the clock instead of running unbounded in C.

struct lua_State;

// Replaces the four functions in the state's string table (which the strings' metatable serves).
void InstallPatternFunctions(lua_State* pState);
