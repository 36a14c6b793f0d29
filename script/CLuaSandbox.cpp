#include "script/CLuaSandbox.h"

#include <cstdlib>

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
}

void* CLuaSandbox::Allocate(void* pUser, void* pBlock, std::size_t uiOld, std::size_t uiNew)
{
    CLuaSandbox* pSandbox = static_cast<CLuaSandbox*>(pUser);
    // For a new block uiOld tells its kind, not a size.
    const std::size_t uiHeld = pBlock != nullptr ? uiOld : 0;
    if (uiNew == 0)
    {
        std::free(pBlock);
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
    void* pNew = std::realloc(pBlock, uiNew);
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

void CLuaSandbox::CountHook(lua_State* pState, lua_Debug* /*pDebug*/)
{
    CLuaSandbox* pSandbox = SandboxOf(pState);
    // Outside RunChunk and Call there is no protected call to end: nothing is counted there.
    if (!pSandbox->m_bInCall)
        return;
    pSandbox->m_uiInstructionsRun += c_nHookStep;
    if (pSandbox->m_uiInstructionsRun <= pSandbox->m_sLimits.m_uiInstructionBudget)
        return;
    {
        // The text is on the Lua stack before the error unwinds past this frame.
        const std::string strMessage = CurrentWhere(pState) + "instruction budget of " +
                                       std::to_string(pSandbox->m_sLimits.m_uiInstructionBudget) +
                                       " exceeded";
        lua_pushstring(pState, strMessage.c_str());
    }
    lua_error(pState);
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
    lua_getglobal(m_pState, "load");
    lua_pushcclosure(m_pState, &CLuaSandbox::LoadText, 1);
    lua_setglobal(m_pState, "load");
    // The loaded-library table would hand the libraries to a program that emptied the globals; it holds
    // nothing beyond them, so it stays.
}

bool CLuaSandbox::Protected(int nArgs, int nResults, std::string& strError)
{
    m_uiInstructionsRun = 0;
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
