// The script functions of rule scripts: the table g_aRuleFuncs of {name, function} pairs, ended by a
// null pair, that RegisterRuleFunctions (script/CRuleScript.h) registers.
//
// Lua raises errors with a long jump, which passes over C++ destructors: a function raises only before it
// makes objects that own memory.

#include "script/CRuleScript.h"

#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVector.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The rule script of the state; a state of no rule script ends the call.
CRuleScript* Script(lua_State* pState)
{
    CRuleScript* pScript = CRuleScript::LuaGetScript(pState);
    // luaL_error does not return, so callers use the answer without a null test. They call this
    // first, before a std::string exists that the jump would skip.
    if (pScript == nullptr)
        luaL_error(pState, "no rule script");
    return pScript;
}

// Uses lua_type because lua_isstring also accepts numbers: rule(5) is to be a usage error. It also
// means that Text is given real strings here, which lua_tostring reads without converting the
// stack slot.
bool IsString(lua_State* pState, int nIndex)
{
    return lua_type(pState, nIndex) == LUA_TSTRING;
}

// lua_isnumber also accepts a string that reads as a number, so '0.5' passes, and the lua_tonumber
// or lua_tointegerx call that follows converts it.
bool IsNumber(lua_State* pState, int nIndex)
{
    return lua_isnumber(pState, nIndex) != 0;
}

bool IsBoolean(lua_State* pState, int nIndex)
{
    return lua_type(pState, nIndex) == LUA_TBOOLEAN;
}

// Whether arguments nFirst..nLast are all numbers.
bool AreNumbers(lua_State* pState, int nFirst, int nLast)
{
    // An empty range answers true: with only a name given, nFirst is 2 and nLast is 1, and the
    // optional numbers count as fine.
    for (int i = nFirst; i <= nLast; ++i)
    {
        if (!IsNumber(pState, i))
            return false;
    }
    return true;
}

// A text argument up to its first NUL.
std::string Text(lua_State* pState, int nIndex)
{
    const char* pszText = lua_tostring(pState, nIndex);
    return pszText != nullptr ? std::string(pszText) : std::string();
}

// Lua's integer reading: a number without an exact integer value reads as 0.
int Integer(lua_State* pState, int nIndex)
{
    int bExact = 0;
    const lua_Integer nValue = lua_tointegerx(pState, nIndex, &bExact);
    if (bExact == 0)
        return 0;
    // Clamped before narrowing, so that 3000000000 gives 2147483647 instead of wrapping. 3.0 and
    // '7' have exact integer values and read as 3 and 7, while 2.5 has already left with 0.
    return static_cast<int>(std::max<lua_Integer>(std::min<lua_Integer>(nValue, 2147483647), -2147483647));
}

// The number taken to the nearest integer, halves away from zero, limited to the int range first (a NaN
// reads as 0), so that no value is converted out of range.
int RoundedInteger(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    // 2.0e9 is exact as a float and lies within int, so the narrowing cannot push the limit out of
    // range. 2.5 gives 3, -2.5 gives -3 and 1e12 gives 2000000000.
    const float fLimited = static_cast<float>(std::max(-2.0e9, std::min(2.0e9, dValue)));
    return static_cast<int>(std::roundf(fLimited));
}

// A number's Lua text form ("3", "2.5", "2.0"), made without the state (which could raise on memory).
std::string NumberText(lua_State* pState, int nIndex)
{
    char acText[64];
    if (lua_isinteger(pState, nIndex) != 0)
        std::snprintf(acText, sizeof(acText), "%lld", static_cast<long long>(lua_tointeger(pState, nIndex)));
    else
    {
        const double dValue = lua_tonumber(pState, nIndex);
        std::snprintf(acText, sizeof(acText), "%.14g", dValue);
        // Marks a float that printed like an integer: 2.0 prints as '2' and becomes '2.0', while
        // '2.5' and '1e+20' stay as they are. Infinity and NaN get no suffix.
        if (std::isfinite(dValue) && std::string(acText).find_first_of(".eEn") == std::string::npos)
            return std::string(acText) + ".0";
    }
    return acText;
}

// A value's number form: a number, 1 or 0 for a boolean, otherwise 0.
double NumberForm(lua_State* pState, int nIndex)
{
    // Booleans go first because the number test below would turn true into 0. A numeric string
    // counts as a number: '0.5' gives 0.5, while 'oak' gives 0.
    if (IsBoolean(pState, nIndex))
        return lua_toboolean(pState, nIndex) != 0 ? 1.0 : 0.0;
    return IsNumber(pState, nIndex) ? lua_tonumber(pState, nIndex) : 0.0;
}

// A value's text form: a string's text, a number's Lua text, otherwise empty.
std::string TextForm(lua_State* pState, int nIndex)
{
    if (IsString(pState, nIndex))
        return Text(pState, nIndex);
    if (lua_type(pState, nIndex) == LUA_TNUMBER)
        return NumberText(pState, nIndex);
    return std::string();
}

// Puts a space after each argument: print('a', 2, true) makes '[rules] a 2 true ' and a line
// break. It asks for no rule script and has no usage error, so strLine can own memory from the
// start. Nil, tables and functions show as <unknown>.
int l_print(lua_State* pState)
{
    const int nArgs = lua_gettop(pState);
    std::string strLine = "[rules] ";
    char acNumber[64];
    for (int i = 1; i <= nArgs; ++i)
    {
        switch (lua_type(pState, i))
        {
            case LUA_TSTRING:
                strLine += Text(pState, i) + " ";
                break;
            case LUA_TNUMBER:
                if (lua_isinteger(pState, i) != 0)
                    std::snprintf(acNumber, sizeof(acNumber), "%lld ",
                                  static_cast<long long>(lua_tointeger(pState, i)));
                else
                    std::snprintf(acNumber, sizeof(acNumber), "%g ", lua_tonumber(pState, i));
                strLine += acNumber;
                break;
            case LUA_TBOOLEAN:
                strLine += lua_toboolean(pState, i) != 0 ? "true " : "false ";
                break;
            default:
                strLine += "<unknown> ";
                break;
        }
    }
    strLine += "\n";
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strLine);
    return 0;
}

// --- Rule declarations ---

int l_rule(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    const int nArgs = lua_gettop(pState);
    if (nArgs < 1 || nArgs > 4 || !IsString(pState, 1) || !AreNumbers(pState, 2, nArgs))
        CRuleScript::LuaError(pState, "rule usage: <number> rule(name<string>[, default<number>][, "
                                      "min<number>][, max<number>])");
    const float fDefault = nArgs >= 2 ? static_cast<float>(lua_tonumber(pState, 2)) : 0.0f;
    // A bound left out becomes the end of the float range, so it limits no finite value.
    const float fMin = nArgs >= 3 ? static_cast<float>(lua_tonumber(pState, 3)) : -3.4028235e38f;
    const float fMax = nArgs >= 4 ? static_cast<float>(lua_tonumber(pState, 4)) : 3.4028235e38f;
    const float fValue = pScript->RuleFloat(Text(pState, 1), fDefault, fMin, fMax);
    lua_pushnumber(pState, fValue);
    return 1;
}

// Its numbers go through Integer and are not rounded: a default of 2.5 reads as 0 and 3.0 as 3.
// Limits left out are plus and minus 1073741823. RuleInt's last argument is false here and true
// for a seed rule.
int l_rule_int(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    const int nArgs = lua_gettop(pState);
    if (nArgs < 1 || nArgs > 4 || !IsString(pState, 1) || !AreNumbers(pState, 2, nArgs))
        CRuleScript::LuaError(pState, "rule_int usage: <number> rule(name<string>[, default<number>][, "
                                      "min<number>][, max<number>])");
    const int nDefault = nArgs >= 2 ? Integer(pState, 2) : 0;
    const int nMin = nArgs >= 3 ? Integer(pState, 3) : -1073741823;
    const int nMax = nArgs >= 4 ? Integer(pState, 4) : 1073741823;
    const int nValue = pScript->RuleInt(Text(pState, 1), nDefault, nMin, nMax, false);
    lua_pushinteger(pState, nValue);
    return 1;
}

int l_rule_seed(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    const int nArgs = lua_gettop(pState);
    if (nArgs < 1 || nArgs > 2 || !IsString(pState, 1) || !AreNumbers(pState, 2, nArgs))
        CRuleScript::LuaError(pState, "rule_seed usage: <number> rule(name<string>[, default<number>])");
    // A new seed rule without a default starts from a value of its own, drawn on every such call from the
    // model's seed source, the one that gives new generators their seeds (seeded from a loaded document's
    // generators, so that the same document draws the same value).
    CTreeModel* pModel = pScript->GetModel();
    // Drawn before the argument count is looked at, so a call with a default moves the source on
    // as well. Without a model the draw is 0.
    const float fDraw = pModel != nullptr ? pModel->GetSeedSource().GetNext() : 0.0f;
    // A draw of 0.5 gives 15000; the limit keeps a draw of 1.0 at 29999.
    const int nDrawn = std::min(29999, static_cast<int>(30000.0f * fDraw));
    const int nDefault = nArgs >= 2 ? Integer(pState, 2) : nDrawn;
    const int nValue = pScript->RuleInt(Text(pState, 1), nDefault, 0, 1073741823, true);
    lua_pushinteger(pState, nValue);
    return 1;
}

int l_rule_checkbox(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    const int nArgs = lua_gettop(pState);
    if (nArgs < 1 || nArgs > 2 || !IsString(pState, 1) || (nArgs == 2 && !IsBoolean(pState, 2)))
        CRuleScript::LuaError(pState,
                              "rule_checkbox usage: <boolean> rule_checkbox(name<string>[, default<bool>])");
    const bool bDefault = nArgs == 2 && lua_toboolean(pState, 2) != 0;
    const bool bValue = pScript->RuleCheckbox(Text(pState, 1), bDefault);
    lua_pushboolean(pState, bValue ? 1 : 0);
    return 1;
}

int l_rule_combo(lua_State* pState)
{
    static const char* const c_pszUsage =
        "rule_combo usage: index<integer> rule_combo(name<string>, items<table of strings>)";
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 2 || !IsString(pState, 1) || lua_type(pState, 2) != LUA_TTABLE)
        CRuleScript::LuaError(pState, c_pszUsage);
    // Every key is tested before anything is made that the error would skip.
    lua_pushnil(pState);
    // lua_next takes the key on top and pushes the next key and value, so only the value is popped
    // and the key stays for the next turn. One key such as 'a' or 1.5 is enough to refuse the
    // whole table.
    while (lua_next(pState, 2) != 0)
    {
        const bool bInteger = lua_isinteger(pState, -2) != 0;
        lua_pop(pState, 1);
        if (!bInteger)
            CRuleScript::LuaError(pState, c_pszUsage);
    }
    // From here on the vectors own memory. No script code has run since the first pass, so the
    // table is unchanged and lua_next gets only keys that it gave itself.
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    lua_pushnil(pState);
    // lua_next promises no order, so each name is stored beside its key: { [10] = 'oak', [20] =
    // 'elm' } may come either way round, but 'oak' keeps 10.
    while (lua_next(pState, 2) != 0)
    {
        const lua_Integer nKey = lua_tointeger(pState, -2);
        vValues.push_back(
            static_cast<int>(std::max<lua_Integer>(std::min<lua_Integer>(nKey, 2147483647), -2147483647)));
        // Each entry adds one name, even a boolean or a table, so that both vectors keep the same
        // length. The number 2.0 gives '2.0'.
        if (IsString(pState, -1))
            vNames.push_back(Text(pState, -1));
        else if (lua_type(pState, -1) == LUA_TNUMBER)
            vNames.push_back(NumberText(pState, -1));
        else
            vNames.push_back("<unknown>");
        lua_pop(pState, 1);
    }
    const int nValue = pScript->RuleCombo(Text(pState, 1), std::move(vNames), std::move(vValues));
    lua_pushinteger(pState, nValue);
    return 1;
}

// --- Season and timeline ---

// A function without arguments that answers a number.
template <float (CRuleScript::*Get)() const>
int NumberQuery(lua_State* pState, const char* pszUsage)
{
    CRuleScript* pScript = Script(pState);
    // A nil passed explicitly counts too: season(nil) has one argument and is a usage error.
    if (lua_gettop(pState) != 0)
        CRuleScript::LuaError(pState, pszUsage);
    lua_pushnumber(pState, (pScript->*Get)());
    return 1;
}

int l_season_percent(lua_State* pState)
{
    return NumberQuery<&CRuleScript::GetSeasonPercent>(pState, "season usage: <number> season()");
}

int l_set_season_percent(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 1 || !IsNumber(pState, 1))
        CRuleScript::LuaError(pState, "set_season usage: set_season(value<number>)");
    pScript->SetSeasonPercent(static_cast<float>(lua_tonumber(pState, 1)));
    return 0;
}

int l_timeline_percent(lua_State* pState)
{
    return NumberQuery<&CRuleScript::GetTimelinePercent>(pState, "timeline usage: <number> timeline()");
}

int l_timeline_frame(lua_State* pState)
{
    return NumberQuery<&CRuleScript::GetTimelineFrame>(pState,
                                                       "timeline_frame usage: <number> timeline_frame()");
}

// --- Property values and variance ---

int l_set_visible(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    const int nArgs = lua_gettop(pState);
    // Both switches must be real booleans, since Lua counts 0 as true and a number would be
    // misread. A third argument left out counts as false.
    if (nArgs < 2 || nArgs > 3 || !IsString(pState, 1) || !IsBoolean(pState, 2) ||
        (nArgs == 3 && !IsBoolean(pState, 3)))
        CRuleScript::LuaError(
            pState, "set_visible usage: set_visible(name<string>, visible<bool>[, descendants<bool>])");
    pScript->SetVisible(Text(pState, 1), lua_toboolean(pState, 2) != 0,
                        nArgs == 3 && lua_toboolean(pState, 3) != 0);
    // Asked for after the change, so that a redraw can show the new state; skipped when there is
    // no application object.
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawGenerationEditor(true);
    return 0;
}

// Whether the arguments are an object string, a property string and a value (any but nil).
bool IsObjectPropertyValue(lua_State* pState)
{
    // A missing value fails the count and an explicit nil fails the last test. False, text and
    // tables pass, and the caller reduces them to a number or a text.
    return lua_gettop(pState) == 3 && IsString(pState, 1) && IsString(pState, 2) && !lua_isnil(pState, 3);
}

int l_set_property_value(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (!IsObjectPropertyValue(pState))
        CRuleScript::LuaError(pState, "set_property_value usage: set_property_value(object<string>, "
                                      "property<string>, value<any>)");
    // Both readings are passed because the kind of the property is not known here: true gives 1.0
    // and an empty text, '0.5' gives 0.5 and '0.5', 'oak' gives 0 and 'oak', and 2 gives 2.0 and
    // '2'.
    pScript->SetPropertyValue(Text(pState, 1), Text(pState, 2), NumberForm(pState, 3), TextForm(pState, 3));
    return 0;
}

int l_set_property_variance(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (!IsObjectPropertyValue(pState))
        CRuleScript::LuaError(pState, "set_property_variance usage: set_property_variance(object<string>, "
                                      "property<string>, value<number>)");
    pScript->SetPropertyVariance(Text(pState, 1), Text(pState, 2), NumberForm(pState, 3));
    return 0;
}

int l_set_property_variance_distribution(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 3 || !IsString(pState, 1) || !IsString(pState, 2) || !IsString(pState, 3))
        CRuleScript::LuaError(pState, "set_property_variance_distribution usage: set_property_variance("
                                      "object<string>, property<string>, style<string = 'Uniform' or "
                                      "'Gaussian'>)");
    pScript->SetPropertyVarianceDistributionStyle(Text(pState, 1), Text(pState, 2), Text(pState, 3));
    return 0;
}

// The three cohesion functions: object, property and a value read as a number (0 when it is none).
template <void (CRuleScript::*Set)(const std::string&, const std::string&, double)>
int CohesionSetter(lua_State* pState, const char* pszUsage)
{
    CRuleScript* pScript = Script(pState);
    // Lets booleans, text and tables through as values. The call below reads them as 0 unless they
    // are numeric, so true is 0 here, while set_property_variance takes it as 1.
    if (!IsObjectPropertyValue(pState))
        CRuleScript::LuaError(pState, pszUsage);
    (pScript->*Set)(Text(pState, 1), Text(pState, 2), IsNumber(pState, 3) ? lua_tonumber(pState, 3) : 0.0);
    return 0;
}

int l_set_property_variance_cohesion(lua_State* pState)
{
    return CohesionSetter<&CRuleScript::SetPropertyVarianceCohesion>(
        pState, "set_property_variance_cohesion usage: set_property_variance_cohesion(object<string>, "
                "property<string>, value <number>)");
}

int l_set_property_variance_cohesion_scale(lua_State* pState)
{
    return CohesionSetter<&CRuleScript::SetPropertyVarianceCohesionScale>(
        pState, "set_property_variance_cohesion_scale usage: set_property_variance_cohesion_scale("
                "object<string>, property<string>, value <number>)");
}

int l_set_property_variance_cohesion_offset(lua_State* pState)
{
    return CohesionSetter<&CRuleScript::SetPropertyVarianceCohesionOffset>(
        pState, "set_property_variance_cohesion_offset usage: set_property_variance_cohesion_offset("
                "object<string>, property<string>, value <number>)");
}

// --- Curves ---

// The points of a curve table: each entry that is a table gives its first four values as x, y, tangent
// x and tangent y (a value that is no number reads as 0). At most c_nMaxCurvePoints + 1 are read, so
// that a longer table is known to be too long.
std::vector<OrlVec4> CurvePoints(lua_State* pState, int nIndex)
{
    // The walk must not raise while this vector owns memory. lua_next runs no metamethods and gets
    // only keys of an unchanged table, and lua_tonumber is asked only after IsNumber.
    std::vector<OrlVec4> vPoints;
    lua_pushnil(pState);
    while (lua_next(pState, nIndex) != 0)
    {
        // Entries that are no tables are passed over and do not count. The <= lets one point too
        // many in, which is what SetCurve tests for; after that the walk goes on without reading
        // points.
        if (lua_type(pState, -1) == LUA_TTABLE && vPoints.size() <= CRuleScript::c_nMaxCurvePoints)
        {
            float afValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            int nValue = 0;
            // An absolute index, because the keys and values pushed below would shift a relative
            // one such as -1.
            const int nPoint = lua_gettop(pState);
            lua_pushnil(pState);
            // The count is tested before lua_next, so that no further pair is pushed after four
            // values. Values are taken in the order of the walk and their keys are not looked at:
            // { 0, 1 } gives 0, 1, 0, 0.
            while (nValue < 4 && lua_next(pState, nPoint) != 0)
            {
                afValues[nValue++] =
                    IsNumber(pState, -1) ? static_cast<float>(lua_tonumber(pState, -1)) : 0.0f;
                lua_pop(pState, 1);
            }
            // A point left before its end still has its key on the stack.
            lua_settop(pState, nPoint);
            vPoints.emplace_back(afValues[0], afValues[1], afValues[2], afValues[3]);
        }
        lua_pop(pState, 1);
    }
    return vPoints;
}

// set_property_profile and set_property_parent once their level is known: the last argument is a preset
// name or a curve table.
void SetCurve(lua_State* pState, CRuleScript* pScript, int nLevel, int nCurve)
{
    // A string names a preset. Whatever else arrives is walked as a table, which is why both
    // callers test with IsCurveOrPreset first: lua_next must not be given another type.
    if (IsString(pState, nCurve))
    {
        pScript->SetPropertyCurvePreset(Text(pState, 1), Text(pState, 2), nLevel, Text(pState, nCurve));
        return;
    }
    std::vector<OrlVec4> vPoints = CurvePoints(pState, nCurve);
    // Printed instead of raised, so the script goes on with this curve left unset, and the normal
    // return destroys vPoints, which a jump would not.
    if (vPoints.size() > CRuleScript::c_nMaxCurvePoints)
    {
        pScript->PrintError("Property curves take at most " + std::to_string(CRuleScript::c_nMaxCurvePoints) +
                            " points");
        return;
    }
    pScript->SetPropertyCurve(Text(pState, 1), Text(pState, 2), nLevel, vPoints);
}

bool IsCurveOrPreset(lua_State* pState, int nIndex)
{
    return lua_type(pState, nIndex) == LUA_TTABLE || lua_type(pState, nIndex) == LUA_TSTRING;
}

int l_set_property_profile(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 3 || !IsString(pState, 1) || !IsString(pState, 2) ||
        !IsCurveOrPreset(pState, 3))
        CRuleScript::LuaError(pState, "set_property_profile usage:\n"
                                      "    set_property_profile(object<string>, property<string>, "
                                      "preset<string>)\n"
                                      "    set_property_profile(object<string>, property<string>, "
                                      "curve<table of points { x, y[, tangent x][, tangent y] }>)");
    // -1 takes the place of the level for a profile, and 3 is the index of the curve argument.
    // set_property_parent passes 4, because its level stands at 3.
    SetCurve(pState, pScript, -1, 3);
    return 0;
}

int l_set_property_parent(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 4 || !IsString(pState, 1) || !IsString(pState, 2) || !IsNumber(pState, 3) ||
        !IsCurveOrPreset(pState, 4))
        CRuleScript::LuaError(pState,
                              "set_property_parent usage:\n"
                              "    set_property_parent(object<string>, property<string>, "
                              "level<integer>, preset<string>)\n"
                              "    set_property_parent(object<string>, property<string>, "
                              "level<integer>, curve<table of points { x, y[, tangent x][, tangent y] "
                              "}>)");
    // Rounded, while the rule declarations want exact integers: a level of 1.6 gives 2, where
    // Integer would give 0. A text such as '2' passes IsNumber and gives 2.
    SetCurve(pState, pScript, RoundedInteger(lua_tonumber(pState, 3)), 4);
    return 0;
}

// --- Generators ---

int l_randomize(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 3 || !IsString(pState, 1) || !IsNumber(pState, 2) || !IsBoolean(pState, 3))
        CRuleScript::LuaError(pState, "randomize usage: randomize(generator_name<string>, seed<int>, "
                                      "descendants<bool>)");
    pScript->Randomize(Text(pState, 1), RoundedInteger(lua_tonumber(pState, 2)),
                       lua_toboolean(pState, 3) != 0);
    return 0;
}

int l_lerp_generator_to_generator(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 4 || !IsString(pState, 1) || !IsString(pState, 2) || !IsString(pState, 3) ||
        !IsNumber(pState, 4))
        CRuleScript::LuaError(pState, "lerp_generator_to_generator usage: lerp_generator_to_generator("
                                      "target_generator_name<string>, source_generator_name<string>, "
                                      "destination_generator_name<string>, percent<float>)");
    // The names go on in the script's order: target, source, destination. C++ leaves open which
    // argument is evaluated first, which makes no difference here, as each Text only reads its own
    // index.
    pScript->LerpGeneratorToGenerator(Text(pState, 1), Text(pState, 2), Text(pState, 3),
                                      static_cast<float>(lua_tonumber(pState, 4)));
    return 0;
}

// --- Console ---

int l_log(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    if (lua_gettop(pState) != 1 || !IsBoolean(pState, 1))
        CRuleScript::LuaError(pState, "log usage: log(print_to_console<bool>)");
    pScript->Log(lua_toboolean(pState, 1) != 0);
    return 0;
}

int l_debug_interrupt(lua_State* pState)
{
    CRuleScript* pScript = Script(pState);
    // A null answer lets the script go on. Otherwise its text becomes the error message; it is a
    // plain C string, so the jump skips no destructor here.
    if (const char* pszStop = pScript->DebugInterrupt())
        CRuleScript::LuaError(pState, pszStop);
    return 0;
}

// Both members are plain pointers: the names are literals, which live as long as the program, so
// nothing in the table has to be freed.
struct SRuleFunction
{
    const char* m_pszName;
    lua_CFunction m_pFunction;
};
} // namespace

// The first column is what scripts call, and it can differ from the C++ name: rule_check runs
// l_rule_checkbox and season runs l_season_percent. A new function goes above the null pair, or
// the loop in RegisterRuleFunctions does not reach it.
const SRuleFunction g_aRuleFuncs[] = {
    {"print", &l_print},
    {"rule", &l_rule},
    {"rule_int", &l_rule_int},
    {"rule_check", &l_rule_checkbox},
    {"rule_combo", &l_rule_combo},
    {"rule_seed", &l_rule_seed},
    {"season", &l_season_percent},
    {"set_season", &l_set_season_percent},
    {"timeline", &l_timeline_percent},
    {"timeline_frame", &l_timeline_frame},
    {"set_visible", &l_set_visible},
    {"set_property_value", &l_set_property_value},
    {"set_property_variance", &l_set_property_variance},
    {"set_property_variance_distribution", &l_set_property_variance_distribution},
    {"set_property_variance_cohesion", &l_set_property_variance_cohesion},
    {"set_property_variance_cohesion_scale", &l_set_property_variance_cohesion_scale},
    {"set_property_variance_cohesion_offset", &l_set_property_variance_cohesion_offset},
    {"set_property_profile", &l_set_property_profile},
    {"set_property_parent", &l_set_property_parent},
    {"randomize", &l_randomize},
    {"lerp_generator_to_generator", &l_lerp_generator_to_generator},
    {"log", &l_log},
    {"debug_interrupt", &l_debug_interrupt},
    {nullptr, nullptr},
};

// The global table stays on top between turns: each function is pushed above it, and lua_setfield
// writes to index -2 and pops the function. A global of the same name is replaced, so print takes
// the place of the base library's if that was opened before.
void RegisterRuleFunctions(lua_State* pState)
{
    lua_pushglobaltable(pState);
    for (const SRuleFunction* pFunction = g_aRuleFuncs; pFunction->m_pszName != nullptr; ++pFunction)
    {
        lua_pushcfunction(pState, pFunction->m_pFunction);
        lua_setfield(pState, -2, pFunction->m_pszName);
    }
    lua_pop(pState, 1);
}
