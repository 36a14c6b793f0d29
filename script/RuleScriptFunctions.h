#pragma once
// The script functions of rule scripts: the table g_aRuleFuncs of {name, function} pairs, ended by a
// null pair, which CRuleScript registers into its state's globals in order (so `print` replaces the base
// library's). Each function tests its arguments first and ends the run with its usage message when they
// do not fit; it then reads its arguments into plain values and hands them to the rule script's engine
// operations, found through the state's registry.
//
// Lua raises errors with a long jump, which passes over C++ destructors: a function raises only before it
// makes objects that own memory.

#include <lua.hpp>

struct SRuleFunction
{
    const char* m_pszName;
    lua_CFunction m_pFunction;
};

extern const SRuleFunction g_aRuleFuncs[];

// Registers g_aRuleFuncs into the global table of the state.
void RegisterRuleFunctions(lua_State* pState);
