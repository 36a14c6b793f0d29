// The sandbox's pattern functions give what the string library's own give, and stop by the budget.
#include "script/CLuaSandbox.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace
{
// Lua code that calls the pattern functions and returns their results joined into one text; run both in
// the sandbox and in a plain state with the library's own functions, the texts must be equal. pcall
// keeps errors in the text, so they must match too (without the position, which names the chunk).
const char* const c_pszJoin =
    "local function join(...)\n"
    "  local t = table.pack(...)\n"
    "  for i = 1, t.n do t[i] = type(t[i]) .. ':' .. tostring(t[i]) end\n"
    "  return table.concat(t, '|')\n"
    "end\n"
    "local function try(f, ...)\n"
    "  local r = table.pack(pcall(f, ...))\n"
    "  if not r[1] then return 'error:' .. tostring(r[2]):gsub('^[^:]*:%d+: ', '') end\n"
    "  return join(table.unpack(r, 2, r.n))\n"
    "end\n";

// Each entry is the tail of a chunk that begins with c_pszJoin, so join and try are locals it can
// call. An entry that does without try must not raise and must itself return a text. Just the
// first result is kept: the rep(3):gsub case gives 'yyy' and drops the count 3. Zero bytes are
// written as \\0, so that Lua's parser makes them; a real one would end the C string and cut the
// program short.
const char* const c_apszCases[] = {
    "return try(string.find, 'hello world', 'o w')",
    "return try(string.find, 'hello world', 'l+')",
    "return try(string.find, 'hello world', 'l+', 5)",
    "return try(string.find, 'hello world', 'l+', -3)",
    "return try(string.find, 'a.b', '.', 1, true)",
    "return try(string.find, 'abc', '', 10)",
    "return try(string.find, 'abc', '', 4)",
    "return try(string.find, 'key = value', '(%w+)%s*=%s*(%w+)')",
    "return try(string.find, 'THE (quick) fox', '%((%a+)%)')",
    "return try(string.match, 'hello', '()ll()')",
    "return try(string.match, '  trim  ', '^%s*(.-)%s*$')",
    "return try(string.match, 'f(a(b)c)d', '%b()')",
    "return try(string.match, 'THE quick', '%f[%a]%a+', 4)",
    "return try(string.match, 'abcabc', '(abc)%1')",
    "return try(string.match, '[x]', '[%[]')",
    "return try(string.match, 'a-b', '[a%-b]+')",
    "return try(string.match, 'x9Z_', '[^%d]+')",
    "return try(string.match, 'x9Z_', '[%w_]+$')",
    "return try(string.match, 'aaa', 'a-b')",
    "return try(string.match, 'aaab', 'a-b')",
    "return try(string.match, 'color colour', 'colou?r', 7)",
    "return try(string.match, '2024-01-04', '(%d+)-(%d+)-(%d+)')",
    "return try(string.match, 'abc', '^(b)')",
    "return try(string.match, 'a\\0b', 'a%zb')",
    "return try(string.match, 'a\\0b', '\\0')",
    "return try(string.match, 'abc', '%')",
    "return try(string.match, 'abc', '[a')",
    "return try(string.match, 'abc', '(a')",
    "return try(string.match, 'abc', 'a)')",
    "return try(string.match, 'abc', '%1')",
    "return try(string.match, 'abc', '%f')",
    "return try(string.match, 'abc', '%b')",
    "return try(string.gsub, 'hello world', 'o', '0')",
    "return try(string.gsub, 'hello world', 'o', '0', 1)",
    "return try(string.gsub, 'hello world', '(%w+)', '<%1>')",
    "return try(string.gsub, 'hello world', '%w+', '%0 %0')",
    "return try(string.gsub, 'abc', '', '-')",
    "return try(string.gsub, 'abc', '()', '%1')",
    "return try(string.gsub, 'abc', '%w', '%2')",
    "return try(string.gsub, 'abc', '%w', '%x')",
    "return try(string.gsub, 'abc', '%w', '%%')",
    "return try(string.gsub, '$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
    "return try(string.gsub, 'a b c', '%a', function(c) if c == 'b' then return nil end return c:upper() "
    "end)",
    "return try(string.gsub, 'a b', '%a', function() return {} end)",
    "return try(string.gsub, 'abc', '^a', 'x')",
    "return try(string.gsub, 'abc', 'b', 5)",
    "return try(string.gsub, 'abc', 'b', true)",
    "return try(string.gsub, 'a,b,,c', ',', ';')",
    "local t = {} for k, v in string.gmatch('a=1, b=2, c=3', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
    "return table.concat(t, ' ')",
    "local t = {} for w in string.gmatch('one two  three', '%a+') do t[#t + 1] = w end return "
    "table.concat(t, ',')",
    "local t = {} for w in string.gmatch('abc', '') do t[#t + 1] = '[' .. w .. ']' end return "
    "table.concat(t)",
    "local t = {} for p in string.gmatch('abc', '()') do t[#t + 1] = p end return table.concat(t, ',')",
    "local t = {} for w in string.gmatch('hello', 'l*', 3) do t[#t + 1] = '<' .. w .. '>' end "
    "return table.concat(t)",
    "return ('x'):rep(3):gsub('x', 'y')",
    "return try(string.find, 'abc', 5)",
    "return try(string.find, nil, 'a')",
};

// Runs strProgram in the plain state and gives its single result as text. A failure to load or run
// comes back as a text beginning with "failed: ", so it shows up as a difference from the
// sandbox's answer instead of stopping the loop.
std::string RunIn(lua_State* pState, const std::string& strProgram)
{
    // The order matters: lua_pcall is reached only when loading has pushed a function. Whichever
    // of the two fails leaves its message on top of the stack, where the next line reads it.
    if (luaL_loadstring(pState, strProgram.c_str()) != LUA_OK || lua_pcall(pState, 0, 1, 0) != LUA_OK)
        return std::string("failed: ") + lua_tostring(pState, -1);
    const char* pszResult = lua_tostring(pState, -1);
    // lua_tostring gives null for a value that is neither string nor number, and a std::string
    // must not be built from null. The text is copied here because Lua may free its own string
    // once lua_settop has dropped it.
    std::string strResult = pszResult != nullptr ? pszResult : "nil";
    lua_settop(pState, 0);
    return strResult;
}

// The plain state supplies the expected texts, so none are written down here and they follow the
// Lua library that the test is linked with.
TEST(LuaPatternsTest, ResultsAndErrorsAreTheLibrarysOwn)
{
    // One plain state and one sandbox serve every case. That works because the cases and the join
    // code declare locals only, so no case leaves anything behind for the next.
    lua_State* pPlain = luaL_newstate();
    ASSERT_NE(pPlain, nullptr);
    luaL_openlibs(pPlain);
    CLuaSandbox cSandbox;
    ASSERT_TRUE(cSandbox.IsValid());
    for (const char* pszCase : c_apszCases)
    {
        const std::string strProgram = std::string(c_pszJoin) + pszCase;
        const std::string strExpected = RunIn(pPlain, strProgram);
        std::string strError;
        // Call takes the function from the stack and leaves the one result there, so the chunk is
        // loaded by hand first.
        luaL_loadstring(cSandbox.GetState(), strProgram.c_str());
        ASSERT_TRUE(cSandbox.Call(0, 1, strError)) << pszCase << ": " << strError;
        const char* pszResult = lua_tostring(cSandbox.GetState(), -1);
        EXPECT_EQ(pszResult != nullptr ? std::string(pszResult) : "nil", strExpected) << pszCase;
        // Drops the result, so that the next case again finds its function alone on the stack.
        lua_settop(cSandbox.GetState(), 0);
    }
    lua_close(pPlain);
}

TEST(LuaPatternsTest, OrdinaryMatchesOfLongSubjectsRunAndBacktrackingStopsByTheBudget)
{
    CLuaSandbox::SLimits sLimits;
    // One budget has to serve both halves of the test: enough for long but straightforward
    // matches, and far too little for the backtracking one.
    sLimits.m_uiInstructionBudget = 20000000u;
    CLuaSandbox cSandbox(sLimits);
    std::string strError;
    // The subject has 10000 groups of 5 characters. Each group holds two runs of spaces, one after
    // a and one after b, which makes 20000 replacements, and each group shrinks to 'a b ', which
    // makes 40000 characters. The second subject gives two captures of 500 and 510 characters.
    EXPECT_TRUE(cSandbox.RunChunk("local s = string.rep('a b  ', 10000)\n"
                                  "local r, n = s:gsub('%s+', ' ')\n"
                                  "assert(n == 20000 and #r == 40000)\n"
                                  "local t = string.rep('w', 500) .. '=' .. string.rep('v', 510)\n"
                                  "local k, v = t:match('(%w+)=(%w+)')\n"
                                  "assert(#k == 500 and #v == 510)\n",
                                  "prog.lua", strError))
        << strError;
    // There is no b in the subject, so the matcher tries every way to share the 60 letters among
    // twelve a* items. From the first start position alone that is C(72,12), about 1.5e13 ways,
    // against a budget of 20 million.
    EXPECT_FALSE(
        cSandbox.RunChunk("local s = string.rep('a', 60)\n\nreturn s:find(string.rep('a*', 12) .. 'b')\n",
                          "prog.lua", strError));
    EXPECT_EQ(strError, "prog.lua:3: instruction budget of 20000000 exceeded");
}

// Counts the interrupt checks and stops at the n-th.
struct SCountingInterrupt
{
    int m_nChecks = 0;
    int m_nStopAt = 0;
    // Static, because SetInterrupt takes a plain function and hands the pUser pointer back to it.
    // Null means go on; any text ends the run and becomes the error message.
    static const char* Check(void* pUser)
    {
        auto* pCounter = static_cast<SCountingInterrupt*>(pUser);
        // Counts before comparing: with m_nStopAt at 3, checks 1 and 2 answer null and check 3
        // answers "stopped". A literal outlives the call, so the returned pointer stays valid.
        return ++pCounter->m_nChecks >= pCounter->m_nStopAt ? "stopped" : nullptr;
    }
};

// Eight lazy a- items over 40 letters without a b have C(48,8), about 377 million, splits from the
// first start alone, so the match is still running when the third check comes.
TEST(LuaPatternsTest, MatchingAsksTheInterruptCheck)
{
    CLuaSandbox cSandbox;
    SCountingInterrupt sCounter;
    sCounter.m_nStopAt = 3;
    cSandbox.SetInterrupt(&SCountingInterrupt::Check, &sCounter, false);
    std::string strError;
    EXPECT_FALSE(cSandbox.RunChunk("local s = string.rep('a', 40)\nreturn s:find('a-a-a-a-a-a-a-a-b')\n",
                                   "prog.lua", strError));
    EXPECT_EQ(strError, "prog.lua:2: stopped");
    // Exactly 3 also shows that the check is not asked again after it has answered with a text.
    EXPECT_EQ(sCounter.m_nChecks, 3);
}
} // namespace
