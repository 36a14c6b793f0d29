/*
 * Runs small Lua programs in tightly limited sandboxes and checks from the C++ side what comes
 * back. Programs that must be refused stand in a table, and one parameterized test compares each
 * error text with the expected chunk, line and cause. Programs that must run are checked by their
 * own asserts, by returned values or by globals such as result, which the test reads through
 * GetState. Each test, and each row of the table, builds its own sandbox, so nothing passes
 * between them. Where a state is used for several calls, the test is about what one call leaves
 * for the next.
 */
#include "script/CLuaSandbox.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace
{
// The refusal table leans on both numbers. EndlessLoop keeps nothing in memory and must meet the
// budget, while UnboundTable must fill the memory before its 2000000 instructions are used up.
// Raising one limit alone can change which message a case gets.
CLuaSandbox::SLimits SmallLimits()
{
    CLuaSandbox::SLimits sLimits;
    // 4u << 20 is 4194304 bytes; the 100000000 characters asked for by the HugeString case are far
    // above it.
    sLimits.m_uiMemoryBytes = 4u << 20;
    sLimits.m_uiInstructionBudget = 2000000u;
    return sLimits;
}

struct SRefusedCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* m_pszName;
    const char* m_pszProgram;
    // The message must start with this (chunk and line) and hold m_pszAlso.
    const char* m_pszStart;
    // Looked for anywhere in the message, so a row need not repeat the full wording of Lua's own
    // errors.
    const char* m_pszAlso;
};

class LuaSandboxRefusal : public ::testing::TestWithParam<SRefusedCase>
{
};

TEST_P(LuaSandboxRefusal, FailsWithItsLine)
{
    const SRefusedCase& sCase = GetParam();
    CLuaSandbox cSandbox(SmallLimits());
    ASSERT_TRUE(cSandbox.IsValid());
    std::string strError;
    EXPECT_FALSE(cSandbox.RunChunk(sCase.m_pszProgram, "prog.lua", strError));
    // With start position 0, rfind can match only at the very beginning, so 0 means that the
    // message starts with m_pszStart; anything else gives npos.
    EXPECT_EQ(strError.rfind(sCase.m_pszStart, 0), 0u) << strError;
    EXPECT_NE(strError.find(sCase.m_pszAlso), std::string::npos) << strError;
    // A refused chunk must leave neither its function nor the error message on the stack.
    EXPECT_EQ(lua_gettop(cSandbox.GetState()), 0);
}

const SRefusedCase c_aRefused[] = {
    {"Syntax", "local a = 1\nlocal = 2\n", "prog.lua:2:", "expected"},
    {"RunTime", "local a = nil\n\nlocal b = a.x\n", "prog.lua:3:", "index"},
    {"EndlessLoop", "local n = 0\nwhile true do\n  n = n + 1\nend\n", "prog.lua:", "instruction budget"},
    {"EndlessRecursionOfCalls", "local function f() return f() end\nf()\n",
     "prog.lua:1:", "instruction budget"},
    {"UnboundTable", "local t = {}\nlocal i = 0\nwhile true do\n  i = i + 1\n  t[i] = {i}\nend\n",
     "prog.lua:", "memory limit"},
    {"HugeString", "local s = string.rep('x', 100000000)\n", "prog.lua:1:", "memory limit"},
    {"NoIo", "io.open('/etc/passwd')\n", "prog.lua:1:", "io"},
    {"NoOs", "os.execute('true')\n", "prog.lua:1:", "os"},
    {"NoDofile", "dofile('/etc/passwd')\n", "prog.lua:1:", "dofile"},
    {"NoLoadfile", "loadfile('/etc/passwd')\n", "prog.lua:1:", "loadfile"},
    {"NoRequire", "require('os')\n", "prog.lua:1:", "require"},
    {"NoDebug", "debug.sethook()\n", "prog.lua:1:", "debug"},
    {"NoBinaryChunks", "local f = assert(load(string.dump(function() end)))\n", "prog.lua:1:", "binary"},
    {"CostlyPattern", "local s = string.rep('a', 5000)\nlocal i = s:find(string.rep('a*', 12) .. 'b')\n",
     "prog.lua:2:", "instruction budget"},
    {"CostlyGsub", "local s = string.rep('a', 100000)\n\nlocal r = string.gsub(s, '.-.-b', '')\n",
     "prog.lua:3:", "instruction budget"},
    {"NoBinaryChunksWithMode", "local f = assert(load(string.dump(function() end), 'x', 'b'))\n",
     "prog.lua:1:", "binary"},
    {"EndlessMove", "local t = {}\ntable.move(t, 1, math.maxinteger, 1)\n", "prog.lua:2:", "table.move"},
    {"EndlessMoveFromTheBottom", "table.move({}, math.mininteger, -1, 1)\n", "prog.lua:1:", "table.move"},
};

// Without this function GoogleTest would number the rows; with it a failure is reported as
// Programs/LuaSandboxRefusal.FailsWithItsLine/Syntax, for example.
INSTANTIATE_TEST_SUITE_P(Programs, LuaSandboxRefusal, ::testing::ValuesIn(c_aRefused),
                         [](const ::testing::TestParamInfo<SRefusedCase>& sInfo)
                         { return sInfo.param.m_pszName; });

TEST(LuaSandbox, OffersOnlyTheSafeLibraries)
{
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // type of an unset global is 'nil' and raises nothing, so one chunk can ask for present and
    // absent names alike. The first eight must be absent, coroutine and utf8 among them; the last
    // five must be functions.
    ASSERT_TRUE(
        cSandbox.RunChunk("result = table.concat({type(io), type(os), type(package), type(debug),"
                          " type(coroutine), type(utf8), type(dofile), type(loadfile), type(math.sin),"
                          " type(string.format), type(table.sort), type(load), type(pcall)}, ',')",
                          "names", strError))
        << strError;
    lua_getglobal(cSandbox.GetState(), "result");
    EXPECT_STREQ(lua_tostring(cSandbox.GetState(), -1),
                 "nil,nil,nil,nil,nil,nil,nil,nil,function,function,function,function,function");
}

TEST(LuaSandbox, LoadRunsText)
{
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // The second load passes mode 'b', under which Lua's own load would refuse text; here the text
    // still runs. Its fourth argument becomes the chunk's environment, so x reads 5 from that
    // table.
    ASSERT_TRUE(cSandbox.RunChunk("local f = assert(load('return 6 * 7'))\nresult = f()\n"
                                  "local g = assert(load('return x', 'env', 'b', {x = 5}))\nresult2 = g()",
                                  "load", strError))
        << strError;
    lua_getglobal(cSandbox.GetState(), "result");
    EXPECT_EQ(lua_tointeger(cSandbox.GetState(), -1), 42);
    lua_getglobal(cSandbox.GetState(), "result2");
    EXPECT_EQ(lua_tointeger(cSandbox.GetState(), -1), 5);
}

// A loop turn takes at least two instructions, so one call spends 40000 or more and 200 calls at
// least 8 million, against a budget of 2 million. Each call must add up 1 to 20000, which is 20000
// * 20001 / 2 = 200010000.
TEST(LuaSandbox, BudgetStartsAnewForEachCall)
{
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // Each call runs well under the budget; together they run far over it.
    ASSERT_TRUE(cSandbox.RunChunk(
        "function work() local n = 0 for i = 1, 20000 do n = n + i end return n end", "work", strError))
        << strError;
    for (int i = 0; i < 200; ++i)
    {
        lua_getglobal(cSandbox.GetState(), "work");
        ASSERT_TRUE(cSandbox.Call(0, 1, strError)) << strError;
        EXPECT_EQ(lua_tointeger(cSandbox.GetState(), -1), 200010000);
        // Takes the result off again, so that the stack does not grow over the 200 rounds.
        lua_pop(cSandbox.GetState(), 1);
    }
}

TEST(LuaSandbox, StateStaysUsableAfterARefusal)
{
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // Appending #t makes every string a different one, so each turn needs new memory and Lua
    // cannot share one copy.
    EXPECT_FALSE(cSandbox.RunChunk("local t = {} while true do t[#t + 1] = 'xxxxxxxxxxxxxxxx' .. #t end",
                                   "grow", strError));
    EXPECT_NE(strError.find("memory limit"), std::string::npos) << strError;
    // The table was a local of the failed chunk, so nothing refers to it now and a full collection
    // must bring the use from near 4 MiB to below 1 MiB.
    lua_gc(cSandbox.GetState(), LUA_GCCOLLECT, 0);
    EXPECT_LT(cSandbox.GetMemoryInUse(), 1u << 20);
    EXPECT_TRUE(cSandbox.RunChunk("result = 1 + 1", "after", strError)) << strError;
}

TEST(LuaSandbox, OrdinaryPatternsStillMatch)
{
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // In the order of the result: digits at 4 to 6, the first capture key, three words, dots
    // replaced, a plain find that takes 'a*' literally at 1, and the set '[]]', where a bracket
    // right after the opening one is a member, found at 2.
    ASSERT_TRUE(
        cSandbox.RunChunk("local a, b = string.find('abc123def', '%d+')\n"
                          "local m = ('key = value'):match('^(%w+)%s*=%s*(%w+)$')\n"
                          "local n = 0 for w in string.gmatch('one two three', '%a+') do n = n + 1 end\n"
                          "local g = string.gsub('a.b.c', '%.', '/')\n"
                          "local p = string.find(string.rep('a*', 40), 'a*', 1, true)\n"
                          "local set = string.find('x]y', '[]]')\n"
                          "result = table.concat({a, b, m, n, g, p, set}, ',')",
                          "patterns", strError))
        << strError;
    lua_getglobal(cSandbox.GetState(), "result");
    EXPECT_STREQ(lua_tostring(cSandbox.GetState(), -1), "4,6,key,3,a/b/c,1,2");
}
} // namespace

namespace
{
TEST(LuaSandbox, BlocksKeepTheirContentsAsTheyGrowShrinkAndAreReused)
{
    // Tables and strings of every small size and past it, grown a step at a time, shrunk, dropped and
    // made again from the kept blocks: every value must read back, and the memory count must return to
    // where it was.
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    lua_State* pState = cSandbox.GetState();
    lua_gc(pState, LUA_GCCOLLECT, 0);
    // Measured after a full collection, so that garbage from building the sandbox does not hide a
    // loss later on.
    const std::size_t uiBefore = cSandbox.GetMemoryInUse();
    // Clearing runs from n down to 2 and leaves t[1], which equals round. Setting t.k then needs
    // the hash part, which makes Lua size the table anew and shrink the array. The collection at
    // the end of a round frees the blocks for the next. String n repeats one letter n times: for n
    // = 27 it is 65 + 1, the letter B.
    ASSERT_TRUE(cSandbox.RunChunk(
        "for round = 1, 3 do\n"
        "  local tables, strings = {}, {}\n"
        "  for n = 1, 300 do\n"
        "    local t = {}\n"
        "    for i = 1, n do t[i] = i * round end\n"
        "    tables[n] = t\n"
        "    strings[n] = string.rep(string.char(65 + n % 26), n)\n"
        "  end\n"
        "  for n = 1, 300 do\n"
        "    local t = tables[n]\n"
        "    for i = n, 2, -1 do t[i] = nil end\n"
        "    t.k = n\n"
        "    assert(t[1] == round and t.k == n, 'table ' .. n)\n"
        "    assert(#strings[n] == n and strings[n]:byte(n) == 65 + n % 26, 'string ' .. n)\n"
        "  end\n"
        "  collectgarbage()\n"
        "end\n",
        "blocks", strError))
        << strError;
    lua_gc(pState, LUA_GCCOLLECT, 0);
    // The margin allows for small leftovers only; the array entries of one round, 300 * 301 / 2 =
    // 45150 of them, would go far beyond 4096 bytes.
    EXPECT_LE(cSandbox.GetMemoryInUse(), uiBefore + 4096u);
}
} // namespace

namespace
{
TEST(LuaSandbox, RepeatsAndMovesAnswerAsLuaDoes)
{
    // Empty repetitions of any count answer at once; the rest, and moves within the bound, are Lua's own.
    CLuaSandbox cSandbox(SmallLimits());
    std::string strError;
    // The two spaces after -- in the expected text come from string.rep('x', 0), which is empty.
    // add keeps its first argument only, so each failing pcall shows as false. The move from 1..3
    // to 2 overlaps itself and must still give 1,1,2,3.
    ASSERT_TRUE(cSandbox.RunChunk(
        "local r = {}\n"
        "local function add(v) r[#r + 1] = tostring(v) end\n"
        "add(#string.rep('', math.maxinteger)) add(#string.rep('', 2^62, ''))\n"
        "add(string.rep('ab', 3, ',')) add(string.rep('', 3, '-')) add(string.rep('x', 0))\n"
        "add(string.rep(7, 2)) add(('z'):rep(2)) add(select('#', string.rep('', 5)))\n"
        "add(pcall(string.rep, '', 'many')) add(pcall(string.rep, nil, 2))\n"
        "local t = table.move({1, 2, 3}, 1, 3, 2) add(table.concat(t, ','))\n"
        "add(#table.move({}, 1, 1000, 1)) add(table.concat(table.move({4, 5}, 1, 2, 1, {}), ','))\n"
        "result = table.concat(r, ' ')\n",
        "calls", strError))
        << strError;
    lua_getglobal(cSandbox.GetState(), "result");
    EXPECT_STREQ(lua_tostring(cSandbox.GetState(), -1), "0 0 ab,ab,ab --  77 zz 1 false false 1,1,2,3 0 4,5");
}
} // namespace
