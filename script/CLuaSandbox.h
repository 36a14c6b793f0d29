#pragma once
// The one Lua state in which the program runs text that comes from users' files: rule scripts and
// vertex-packing programs.
//
// The state has the base library without `dofile` and `loadfile` (and with a `load` that takes text
// only), and the math, string and table libraries; nothing that reaches files, processes or the
// debugger. Its allocator refuses to grow past a memory limit, and a count hook stops any call that runs
// longer than its instruction budget, so a program that loops for ever or allocates without bound
// fails with an error that names the line it was on. Pattern matching counts its steps as instructions
// (InstallPatternFunctions, below); the other library loops that run in C, out of the hook's reach
// (string.rep, table.move), are bounded before they start.
//
// Threading: one thread at a time uses a sandbox; sandboxes share nothing.

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

class CLuaSandbox
{
public:
    struct SLimits
    {
        // The bytes the state may hold at once.
        std::size_t m_uiMemoryBytes = 64u << 20;
        // The instructions one RunChunk or Call may run.
        std::uint64_t m_uiInstructionBudget = 50000000u;
    };

    // Asked by the count hook every c_nInterruptInstructions instructions, and at every function call
    // when bOnCalls was given, while RunChunk or Call runs. A message (a lasting text) ends the call with
    // it behind the "chunk:line: " of where the program was; null lets it go on.
    using Interrupt = const char* (*)(void* pUser);
    static constexpr int c_nInterruptInstructions = 10000;

    CLuaSandbox();
    explicit CLuaSandbox(const SLimits& sLimits);
    ~CLuaSandbox();
    CLuaSandbox(const CLuaSandbox&) = delete;
    CLuaSandbox& operator=(const CLuaSandbox&) = delete;

    // False when the state could not be made (no memory); every other call then fails.
    bool IsValid() const { return m_pState != nullptr; }
    lua_State* GetState() const { return m_pState; }

    // Loads the text as one chunk named strChunkName (shown in messages as it is) and runs it with no
    // arguments. False with Lua's message in strError.
    bool RunChunk(const std::string& strText, const std::string& strChunkName, std::string& strError);
    // Calls the function below nArgs arguments on the stack, with nResults results (LUA_MULTRET for
    // all). The budget starts anew for the call. False with the message in strError; the function and
    // its arguments are gone either way.
    bool Call(int nArgs, int nResults, std::string& strError);

    // Counts nSteps steps of a library loop that runs in C (pattern matching) as instructions of the
    // running call: the budget and the interrupt check end it as they end Lua code.
    static void CountLibrarySteps(lua_State* pState, int nSteps);

    // Installs the interrupt check (null for none); pUser is handed to it.
    void SetInterrupt(Interrupt pInterrupt, void* pUser, bool bOnCalls);

    // The bytes the state holds now.
    std::size_t GetMemoryInUse() const { return m_uiMemoryInUse; }
    const SLimits& GetLimits() const { return m_sLimits; }

private:
    static void* Allocate(void* pUser, void* pBlock, std::size_t uiOld, std::size_t uiNew);
    // A block of uiBytes, from the kept small blocks when one fits; null when there is no memory.
    void* Obtain(std::size_t uiBytes);
    // The block of uiBytes (null for none) moved to hold uiNewBytes, as realloc does.
    void* Resize(void* pBlock, std::size_t uiBytes, std::size_t uiNewBytes);
    // Gives back a block of uiBytes: kept for reuse when small and the kept blocks leave room.
    void Release(void* pBlock, std::size_t uiBytes);
    static void CountHook(lua_State* pState, struct lua_Debug* pDebug);
    // Counts nInstructions (none: a function call) and ends the call past the budget or when the
    // interrupt check says so.
    static void Count(lua_State* pState, int nInstructions);
    static int LoadText(lua_State* pState);
    // The first Lua function from the top of the call stack as "chunk:line: ", or empty.
    static std::string CurrentWhere(lua_State* pState);
    void OpenLibraries();
    bool Protected(int nArgs, int nResults, std::string& strError);

    SLimits m_sLimits;
    lua_State* m_pState = nullptr;
    std::size_t m_uiMemoryInUse = 0;
    std::uint64_t m_uiInstructionsRun = 0;
    // Where the program was when the allocator last refused, for the memory message.
    std::string m_strMemoryWhere;
    bool m_bMemoryRefused = false;
    // Inside the protected call of RunChunk or Call.
    bool m_bInCall = false;
    Interrupt m_pInterrupt = nullptr;
    void* m_pInterruptUser = nullptr;
    // Instructions since the interrupt was last asked.
    int m_nInstructionsSinceInterrupt = 0;
    // Freed small blocks kept for reuse, one list per size class of c_uiBlockClassBytes: every call makes
    // and drops small objects (tables and their parts, strings), and a list serves them faster than the
    // system's allocator. The lists hold at most c_uiKeptBlockBytes, which the memory limit does not count.
    static constexpr std::size_t c_uiBlockClassBytes = 16;
    static constexpr std::size_t c_uiBlockClasses = 16;
    static constexpr std::size_t c_uiKeptBlockBytes = 2u << 20;
    void* m_apKeptBlocks[c_uiBlockClasses] = {};
    std::size_t m_uiKeptBytes = 0;
};

// The string library's pattern functions (string.find, match, gmatch and gsub) with the same pattern
// language and results as Lua's own, and a step count inside the matcher (script/LuaPatterns.cpp): every
// 10,000 steps of matching count toward the running sandbox's instruction budget and ask its interrupt
// check (CountLibrarySteps), so that a backtracking pattern stops by the budget or the clock instead of
// running unbounded in C. Replaces the four functions in the state's string table (which the strings'
// metatable serves).
void InstallPatternFunctions(lua_State* pState);
