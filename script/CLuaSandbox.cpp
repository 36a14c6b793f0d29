#include "script/CLuaSandbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

namespace
{
// The hook runs every this many instructions; the budget is counted in these steps.
constexpr int c_nHookStep = 1000;

// The sandbox of a state, kept in the allocator's user data.
CLuaSandbox* SandboxOf(lua_State* pState)
{
    void* pUser = nullptr;
    lua_getallocf(pState, &pUser);
    return static_cast<CLuaSandbox*>(pUser);
}
// string.rep's copy loop runs once per repetition even when each copy is empty, and in C the count hook
// never fires: an empty result is answered at once. The original is the closure's upvalue.
int EmptyAwareRep(lua_State* pState)
{
    int bCount = 0;
    lua_tointegerx(pState, 2, &bCount);
    const bool bEmptySeparator =
        lua_isnoneornil(pState, 3) || (lua_type(pState, 3) == LUA_TSTRING && lua_rawlen(pState, 3) == 0);
    if (bCount != 0 && lua_type(pState, 1) == LUA_TSTRING && lua_rawlen(pState, 1) == 0 && bEmptySeparator)
    {
        lua_pushliteral(pState, "");
        return 1;
    }
    // A result larger than the state may hold fails as the allocator would, before the library's own
    // size test answers with a text of its own.
    const double dCount = lua_tonumber(pState, 2);
    const double dPiece =
        static_cast<double>(lua_type(pState, 1) == LUA_TSTRING ? lua_rawlen(pState, 1) : 0) +
        static_cast<double>(lua_type(pState, 3) == LUA_TSTRING ? lua_rawlen(pState, 3) : 0);
    const std::size_t uiLimit = SandboxOf(pState)->GetLimits().m_uiMemoryBytes;
    if (dPiece > 0.0 && dCount > 0.0 && dPiece * dCount > static_cast<double>(uiLimit))
        return luaL_error(pState, "memory limit of %I bytes exceeded", static_cast<lua_Integer>(uiLimit));
    const int nArgs = lua_gettop(pState);
    lua_pushvalue(pState, lua_upvalueindex(1));
    lua_insert(pState, 1);
    lua_call(pState, nArgs, LUA_MULTRET);
    return lua_gettop(pState);
}

// table.move runs its element loop in C too, and moving absent elements takes no memory: a move of more
// elements than this is refused before it starts.
constexpr lua_Unsigned c_uiMoveLimit = lua_Unsigned(1) << 26;

// table.move behind that bound; the original is the closure's upvalue.
int BoundedMove(lua_State* pState)
{
    int bFirst = 0;
    int bLast = 0;
    const lua_Integer nFirst = lua_tointegerx(pState, 2, &bFirst);
    const lua_Integer nLast = lua_tointegerx(pState, 3, &bLast);
    if (bFirst != 0 && bLast != 0 && nLast >= nFirst &&
        static_cast<lua_Unsigned>(nLast) - static_cast<lua_Unsigned>(nFirst) >= c_uiMoveLimit)
        return luaL_error(pState, "table.move of more than %d elements refused",
                          static_cast<int>(c_uiMoveLimit));
    const int nArgs = lua_gettop(pState);
    lua_pushvalue(pState, lua_upvalueindex(1));
    lua_insert(pState, 1);
    lua_call(pState, nArgs, LUA_MULTRET);
    return lua_gettop(pState);
}
} // namespace

CLuaSandbox::CLuaSandbox() : CLuaSandbox(SLimits()) {}

CLuaSandbox::CLuaSandbox(const SLimits& sLimits) : m_sLimits(sLimits)
{
    m_pState = lua_newstate(&CLuaSandbox::Allocate, this);
    if (m_pState == nullptr)
        return;
    lua_atpanic(m_pState, [](lua_State*) -> int { std::abort(); });
    OpenLibraries();
    // The hook stays for the state's life; each call starts its budget anew.
    lua_sethook(m_pState, &CLuaSandbox::CountHook, LUA_MASKCOUNT, c_nHookStep);
}

CLuaSandbox::~CLuaSandbox()
{
    if (m_pState != nullptr)
        lua_close(m_pState);
    for (void* pBlock : m_apKeptBlocks)
    {
        while (pBlock != nullptr)
        {
            void* pNext = nullptr;
            std::memcpy(&pNext, pBlock, sizeof(pNext));
            std::free(pBlock);
            pBlock = pNext;
        }
    }
}

void* CLuaSandbox::Obtain(std::size_t uiBytes)
{
    if (uiBytes > c_uiBlockClasses * c_uiBlockClassBytes)
        return std::malloc(uiBytes);
    const std::size_t uiClass = (uiBytes - 1) / c_uiBlockClassBytes;
    void* pBlock = m_apKeptBlocks[uiClass];
    if (pBlock == nullptr)
        return std::malloc((uiClass + 1) * c_uiBlockClassBytes);
    std::memcpy(&m_apKeptBlocks[uiClass], pBlock, sizeof(void*));
    m_uiKeptBytes -= (uiClass + 1) * c_uiBlockClassBytes;
    return pBlock;
}

void CLuaSandbox::Release(void* pBlock, std::size_t uiBytes)
{
    if (pBlock == nullptr)
        return;
    const std::size_t uiClass = (uiBytes - 1) / c_uiBlockClassBytes;
    // A block holds at least its class's bytes: it was made for its class, or for a larger size.
    const std::size_t uiClassBytes = (uiClass + 1) * c_uiBlockClassBytes;
    if (uiBytes == 0 || uiClass >= c_uiBlockClasses || m_uiKeptBytes + uiClassBytes > c_uiKeptBlockBytes)
    {
        std::free(pBlock);
        return;
    }
    std::memcpy(pBlock, &m_apKeptBlocks[uiClass], sizeof(void*));
    m_apKeptBlocks[uiClass] = pBlock;
    m_uiKeptBytes += uiClassBytes;
}

void* CLuaSandbox::Resize(void* pBlock, std::size_t uiBytes, std::size_t uiNewBytes)
{
    if (pBlock == nullptr)
        return Obtain(uiNewBytes);
    const std::size_t uiSmall = c_uiBlockClasses * c_uiBlockClassBytes;
    if (uiBytes > uiSmall && uiNewBytes > uiSmall)
        return std::realloc(pBlock, uiNewBytes);
    if (uiBytes <= uiSmall && uiNewBytes <= uiSmall &&
        (uiBytes - 1) / c_uiBlockClassBytes == (uiNewBytes - 1) / c_uiBlockClassBytes)
        return pBlock;
    void* pNew = Obtain(uiNewBytes);
    if (pNew == nullptr)
        // A block that shrinks may stay where it is: it holds more than its new class needs.
        return uiNewBytes < uiBytes ? pBlock : nullptr;
    std::memcpy(pNew, pBlock, std::min(uiBytes, uiNewBytes));
    Release(pBlock, uiBytes);
    return pNew;
}

void* CLuaSandbox::Allocate(void* pUser, void* pBlock, std::size_t uiOld, std::size_t uiNew)
{
    CLuaSandbox* pSandbox = static_cast<CLuaSandbox*>(pUser);
    // For a new block uiOld tells its kind, not a size.
    const std::size_t uiHeld = pBlock != nullptr ? uiOld : 0;
    if (uiNew == 0)
    {
        pSandbox->Release(pBlock, uiHeld);
        pSandbox->m_uiMemoryInUse -= uiHeld;
        return nullptr;
    }
    if (uiNew > uiHeld && pSandbox->m_uiMemoryInUse - uiHeld + uiNew > pSandbox->m_sLimits.m_uiMemoryBytes)
    {
        if (pSandbox->m_pState != nullptr && !pSandbox->m_bMemoryRefused)
        {
            pSandbox->m_bMemoryRefused = true;
            pSandbox->m_strMemoryWhere = CurrentWhere(pSandbox->m_pState);
        }
        return nullptr;
    }
    void* pNew = pSandbox->Resize(pBlock, uiHeld, uiNew);
    if (pNew != nullptr)
        pSandbox->m_uiMemoryInUse = pSandbox->m_uiMemoryInUse - uiHeld + uiNew;
    return pNew;
}

std::string CLuaSandbox::CurrentWhere(lua_State* pState)
{
    lua_Debug sDebug;
    for (int nLevel = 0; lua_getstack(pState, nLevel, &sDebug) != 0; ++nLevel)
    {
        if (lua_getinfo(pState, "Sl", &sDebug) != 0 && sDebug.currentline > 0)
            return std::string(sDebug.short_src) + ":" + std::to_string(sDebug.currentline) + ": ";
    }
    return std::string();
}

void CLuaSandbox::CountHook(lua_State* pState, lua_Debug* pDebug)
{
    const bool bCall = pDebug->event == LUA_HOOKCALL || pDebug->event == LUA_HOOKTAILCALL;
    Count(pState, bCall ? 0 : c_nHookStep);
}

void CLuaSandbox::CountLibrarySteps(lua_State* pState, int nSteps)
{
    Count(pState, nSteps);
}

void CLuaSandbox::Count(lua_State* pState, int nInstructions)
{
    CLuaSandbox* pSandbox = SandboxOf(pState);
    // Outside RunChunk and Call there is no protected call to end: nothing is counted there.
    if (!pSandbox->m_bInCall)
        return;
    // A call (no instructions) asks the interrupt check at once; instructions ask it every
    // c_nInterruptInstructions.
    if (nInstructions > 0)
    {
        pSandbox->m_uiInstructionsRun += static_cast<std::uint64_t>(nInstructions);
        pSandbox->m_nInstructionsSinceInterrupt += nInstructions;
        if (pSandbox->m_uiInstructionsRun <= pSandbox->m_sLimits.m_uiInstructionBudget &&
            pSandbox->m_nInstructionsSinceInterrupt < c_nInterruptInstructions)
            return;
    }
    const bool bBudget = pSandbox->m_uiInstructionsRun > pSandbox->m_sLimits.m_uiInstructionBudget;
    const char* pszStop = nullptr;
    if (!bBudget)
    {
        pSandbox->m_nInstructionsSinceInterrupt = 0;
        pszStop =
            pSandbox->m_pInterrupt != nullptr ? pSandbox->m_pInterrupt(pSandbox->m_pInterruptUser) : nullptr;
        if (pszStop == nullptr)
            return;
    }
    {
        // The text is on the Lua stack before the error unwinds past this frame.
        const std::string strMessage =
            CurrentWhere(pState) +
            (bBudget ? "instruction budget of " + std::to_string(pSandbox->m_sLimits.m_uiInstructionBudget) +
                           " exceeded"
                     : std::string(pszStop));
        lua_pushstring(pState, strMessage.c_str());
    }
    lua_error(pState);
}

void CLuaSandbox::SetInterrupt(Interrupt pInterrupt, void* pUser, bool bOnCalls)
{
    m_pInterrupt = pInterrupt;
    m_pInterruptUser = pUser;
    if (m_pState != nullptr)
        lua_sethook(m_pState, &CLuaSandbox::CountHook,
                    LUA_MASKCOUNT | (bOnCalls && pInterrupt != nullptr ? LUA_MASKCALL : 0), c_nHookStep);
}

int CLuaSandbox::LoadText(lua_State* pState)
{
    // load(chunk [, chunkname [, mode [, env]]]) with the mode always "t": the original load is the
    // closure's upvalue.
    const bool bEnvironment = lua_gettop(pState) >= 4;
    lua_settop(pState, 4);
    const int nArgs = 4;
    lua_pushvalue(pState, lua_upvalueindex(1));
    lua_pushvalue(pState, 1);
    lua_pushvalue(pState, 2);
    lua_pushliteral(pState, "t");
    int nPassed = 3;
    if (bEnvironment)
    {
        lua_pushvalue(pState, 4);
        nPassed = 4;
    }
    lua_call(pState, nPassed, LUA_MULTRET);
    return lua_gettop(pState) - nArgs;
}

void CLuaSandbox::OpenLibraries()
{
    luaL_requiref(m_pState, LUA_GNAME, luaopen_base, 1);
    lua_pop(m_pState, 1);
    luaL_requiref(m_pState, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(m_pState, 1);
    luaL_requiref(m_pState, LUA_STRLIBNAME, luaopen_string, 1);
    lua_pop(m_pState, 1);
    luaL_requiref(m_pState, LUA_TABLIBNAME, luaopen_table, 1);
    lua_pop(m_pState, 1);

    lua_pushnil(m_pState);
    lua_setglobal(m_pState, "dofile");
    lua_pushnil(m_pState);
    lua_setglobal(m_pState, "loadfile");
    // The pattern functions count their matching steps toward the budget and the interrupt check.
    InstallPatternFunctions(m_pState);
    lua_getglobal(m_pState, LUA_STRLIBNAME);
    lua_getfield(m_pState, -1, "rep");
    lua_pushcclosure(m_pState, &EmptyAwareRep, 1);
    lua_setfield(m_pState, -2, "rep");
    lua_pop(m_pState, 1);
    lua_getglobal(m_pState, LUA_TABLIBNAME);
    lua_getfield(m_pState, -1, "move");
    lua_pushcclosure(m_pState, &BoundedMove, 1);
    lua_setfield(m_pState, -2, "move");
    lua_pop(m_pState, 1);
    lua_getglobal(m_pState, "load");
    lua_pushcclosure(m_pState, &CLuaSandbox::LoadText, 1);
    lua_setglobal(m_pState, "load");
    // The loaded-library table would hand the libraries to a program that emptied the globals; it holds
    // nothing beyond them, so it stays.
}

bool CLuaSandbox::Protected(int nArgs, int nResults, std::string& strError)
{
    m_uiInstructionsRun = 0;
    m_nInstructionsSinceInterrupt = 0;
    m_bMemoryRefused = false;
    m_strMemoryWhere.clear();
    const bool bOuter = m_bInCall;
    m_bInCall = true;
    const int nStatus = lua_pcall(m_pState, nArgs, nResults, 0);
    m_bInCall = bOuter;
    if (nStatus == LUA_OK)
        return true;
    if (nStatus == LUA_ERRMEM)
        strError = m_strMemoryWhere + "memory limit of " + std::to_string(m_sLimits.m_uiMemoryBytes) +
                   " bytes exceeded";
    else
    {
        const char* pszMessage = lua_tostring(m_pState, -1);
        strError = pszMessage != nullptr ? pszMessage : "error object is not a string";
    }
    lua_pop(m_pState, 1);
    return false;
}

bool CLuaSandbox::RunChunk(const std::string& strText, const std::string& strChunkName, std::string& strError)
{
    if (m_pState == nullptr)
    {
        strError = "the script state could not be made";
        return false;
    }
    m_bMemoryRefused = false;
    m_strMemoryWhere.clear();
    const std::string strName = "=" + strChunkName;
    const int nStatus = luaL_loadbufferx(m_pState, strText.data(), strText.size(), strName.c_str(), "t");
    if (nStatus != LUA_OK)
    {
        if (nStatus == LUA_ERRMEM)
            strError = "memory limit of " + std::to_string(m_sLimits.m_uiMemoryBytes) + " bytes exceeded";
        else
        {
            const char* pszMessage = lua_tostring(m_pState, -1);
            strError = pszMessage != nullptr ? pszMessage : "the chunk could not be loaded";
        }
        lua_pop(m_pState, 1);
        return false;
    }
    return Protected(0, LUA_MULTRET, strError);
}

bool CLuaSandbox::Call(int nArgs, int nResults, std::string& strError)
{
    if (m_pState == nullptr)
    {
        strError = "the script state could not be made";
        return false;
    }
    return Protected(nArgs, nResults, strError);
}
