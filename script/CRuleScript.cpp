/*
 * Compiles and runs the Lua rule script of one model inside a sandbox, and keeps the script's
 * rules as properties of this object. OpenState prepares the Lua state once; Compile then leaves
 * the loaded chunk at stack index 1, where each Run copies and calls it. Rules declared in a run
 * are collected in m_setTouched, by which Compile deletes the rest and Run locks them. While a run
 * lasts, the sandbox's hook calls DebugInterrupt, which can end it. Save and Load carry the text
 * and, for a disabled script, the rule values as texts.
 */
#include "script/CRuleScript.h"

#include "script/CLuaSandbox.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/tree/CTreeModel.h"

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
// The registry key under which a state keeps its rule script.
const char c_cRegistryKey = 0;

const char* const c_pszRulePrefix = "Rules:";
const char* const c_pszDroppedRules = "Dynamically adding/removing rules is not supported.";

// steady_clock does not jump when the system time is set, so a clock change neither ends a run
// early nor prolongs it.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CLuaSandbox::SLimits RuleScriptLimits()
{
    // The interrupt check ends long runs by time; the instruction count alone does not.
    CLuaSandbox::SLimits sLimits;
    // A count this large is not reached in practice, which leaves DebugInterrupt to end long runs.
    // The memory limit keeps its default of 64 MiB.
    sLimits.m_uiInstructionBudget = std::numeric_limits<std::uint64_t>::max();
    return sLimits;
}
} // namespace

const char* CRuleScript::Prelude()
{
    // math.lerp clamps t, so lerp(0, 10, 1.5) gives 10, and math.round takes halves upward: 2.5
    // gives 3, -2.5 gives -2. lerp_curve_to_linear moves each point toward the straight line at
    // its own x: with x 0.5, y 0.8, a line from 0 to 1 and percent 0.5, the line's value is 0.5
    // and y becomes 0.65. lerp_curve_to_curve looks up b by the keys of a, so b needs an entry for
    // each of them.
    return "-- Common functions used in rule scripts\n"
           "function math.clamp(num, min, max)\n"
           "    if num < min then return min elseif num > max then return max end\n"
           "    return num\n"
           "end\n"
           "function math.saturate(num)\n"
           "    if num < 0 then return 0 elseif num > 1 then return 1 end\n"
           "    return num\n"
           "end\n"
           "function math.lerp(from, to, t)\n"
           "    return from + (to - from) * math.saturate(t)\n"
           "end\n"
           "function math.round(num)\n"
           "    return math.floor(num + 0.5)\n"
           "end\n"
           "function math.sign(num)\n"
           "    if num > 0 then return 1 elseif num < 0 then return -1 end\n"
           "    return 0\n"
           "end\n"
           "function lerp_curve_to_linear(curve, start_value, end_value, percent)\n"
           "    result = {}\n"
           "    for k, v in pairs(curve) do\n"
           "        value = math.lerp(start_value, end_value, v[1])\n"
           "        x = v[1]\n"
           "        y = math.lerp(v[2], value, percent)\n"
           "        tx = math.lerp(v[3], 0.0, percent)\n"
           "        ty = math.lerp(v[4], 0.0, percent)\n"
           "        result[k] = { x, y, tx, ty }\n"
           "    end\n"
           "    return result\n"
           "end\n"
           "function lerp_curve_to_curve(a, b, percent)\n"
           "    result = {}\n"
           "    for k, v in pairs(a) do\n"
           "        x = math.lerp(v[1], b[k][1], percent)\n"
           "        y = math.lerp(v[2], b[k][2], percent)\n"
           "        tx = math.lerp(v[3], b[k][3], percent)\n"
           "        ty = math.lerp(v[4], b[k][4], percent)\n"
           "        result[k] = { x, y, tx, ty }\n"
           "    end\n"
           "    return result\n"
           "end\n";
}

CRuleScript::CRuleScript(CTreeModel* pModel) : CRuleScript(pModel, Clock()) {}

// The sandbox is made before OpenState uses it. The Lua registry and the interrupt hook keep this
// object's bare address, so the object must stay where it was built.
CRuleScript::CRuleScript(CTreeModel* pModel, Clock fnClock)
    : m_pModel(pModel), m_pSandbox(std::make_unique<CLuaSandbox>(RuleScriptLimits())),
      m_fnClock(fnClock ? std::move(fnClock) : Clock(&SteadySeconds))
{
    SetName("Rules");
    OpenState();
}

// Defined here, where CLuaSandbox is a complete type, because the unique_ptr in the header sees
// only a forward declaration and could not delete it there.
CRuleScript::~CRuleScript() = default;

std::unique_ptr<CModelRuleScript> CRuleScript::CreateForModel(CTreeModel* pModel)
{
    return std::make_unique<CRuleScript>(pModel);
}

void CRuleScript::OpenState()
{
    lua_State* pState = m_pSandbox->GetState();
    if (pState == nullptr)
        return;
    // The script functions are registered before the prelude runs, so a prelude function of the
    // same name would replace the registered one.
    RegisterRuleFunctions(pState);
    lua_pushlightuserdata(pState, this);
    lua_setglobal(pState, "CRuleScript");
    lua_pushlightuserdata(pState, this);
    // The address of c_cRegistryKey is the key, not its value. A script has no way to name that
    // address, whereas it can overwrite the global set above.
    lua_rawsetp(pState, LUA_REGISTRYINDEX, &c_cRegistryKey);
    std::string strError;
    if (!m_pSandbox->RunChunk(Prelude(), "prelude", strError))
        OrlWarning("The rule script prelude did not load: " + strError + "\n");
    lua_settop(pState, 0);
    m_pSandbox->SetInterrupt(&CRuleScript::InterruptHook, this, true);
}

ORL_GUID CRuleScript::GetClassID() const
{
    ORL_GUID cGuid;
    cGuid.m_uData1 = 0xd2b39ab1u;
    cGuid.m_uData2 = 0xb2c9u;
    cGuid.m_uData3 = 0x4ba5u;
    const std::uint8_t aData4[8] = {0xb5, 0xdd, 0xe3, 0xd5, 0xf2, 0x7e, 0x98, 0xf2};
    for (int i = 0; i < 8; ++i)
        cGuid.m_aData4[i] = aData4[i];
    return cGuid;
}

std::string CRuleScript::GetType() const
{
    return "RuleScript";
}

std::string CRuleScript::RewriteError(const std::string& strMessage)
{
    const std::size_t uiFirst = strMessage.find(':');
    if (uiFirst == std::string::npos)
        return strMessage;
    std::string strResult = "line " + strMessage.substr(uiFirst + 1);
    const std::size_t uiNext = strResult.find(':', 5);
    // A blank two characters after the line's colon, where the text begins; a short message that ends
    // before that keeps its end.
    if (uiNext != std::string::npos && uiNext + 2 <= strResult.size())
        strResult.insert(uiNext + 2, 1, ' ');
    return strResult;
}

std::string CRuleScript::GetErrorText() const
{
    std::string strText;
    for (const std::string& strError : m_setErrors)
    {
        if (!strText.empty())
            strText += "\n";
        strText += strError;
    }
    return strText;
}

void CRuleScript::Compile(const std::string& strText)
{
    lua_State* pState = m_pSandbox->GetState();
    if (m_bRunning)
    {
        OrlWarning("The rule script is running; it is compiled after the run ends.\n");
        return;
    }
    m_bCompiling = true;
    // Run returns at once while m_bStop is set, so a script that was stopped runs again only after
    // this reset.
    m_bStop = false;
    m_bStopRequested = false;
    m_strScript = strText;
    m_setErrors.clear();
    m_bChunkLoaded = false;
    if (pState == nullptr)
    {
        m_setErrors.insert("The rule script's state could not be made.");
        return;
    }
    // Drops the former chunk, so that the new one lands at index 1, where Run expects it.
    lua_settop(pState, 0);
    // "t" refuses precompiled chunks. The name "=" shows as empty in messages, which then start
    // with ":N:", the form RewriteError cuts.
    const int nStatus = luaL_loadbufferx(pState, strText.data(), strText.size(), "=", "t");
    if (nStatus != LUA_OK)
    {
        const char* pszMessage = lua_tostring(pState, -1);
        m_setErrors.insert(RewriteError(nStatus == LUA_ERRMEM   ? "memory limit exceeded"
                                        : pszMessage != nullptr ? pszMessage
                                                                : "the script could not be loaded"));
        lua_settop(pState, 0);
        return;
    }
    m_bChunkLoaded = true;
    // An index of 0 or more marks the compile run: HandlePropOrder numbers the rules from it, and
    // Run does not report undeclared rules as an error, since they are deleted below.
    m_nOrderIndex = 0;
    // Read before the run, because the question a long run may raise can let other GUI code change
    // the flag.
    const bool bRuns = m_bEnabled;
    Run();
    m_nOrderIndex = -1;
    // The properties are copied into a vector first, so deleting from the container does not
    // disturb the loop. A rule that the run did not reach because of an error counts as undeclared
    // too.
    std::vector<OrlProperty*> vProperties;
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        if (m_setTouched.count(pProperty) == 0)
        {
            // The set holds bare pointers. An entry left behind would dangle, and a later property
            // at the same address would pass for random.
            m_setRandom.erase(pProperty);
            DeleteProperty(pProperty);
        }
    }
    // The values a disabled script was loaded with reach the rules of its first run.
    if (bRuns)
        ApplyHeldValues();
    m_bCompiling = false;
}

void CRuleScript::Run()
{
    if (m_bRunning)
    {
        OrlWarning("The rule script is running already; the new run is left out.\n");
        return;
    }
    if (m_bStop || !m_bEnabled)
        return;
    m_setTouched.clear();
    if (m_strScript.empty() || !m_bChunkLoaded)
        return;
    lua_State* pState = m_pSandbox->GetState();
    // From here DebugInterrupt watches the run, and a nested Run or Compile is refused.
    m_bRunning = true;
    m_bLog = true;
    m_setApplied.clear();
    m_dRunStart = m_fnClock();
    // The call consumes the function it runs, so a copy is pushed and the original stays at index
    // 1 for the next run.
    lua_pushvalue(pState, 1);
    std::string strError;
    if (!m_pSandbox->Call(0, 0, strError))
        m_setErrors.insert(RewriteError(strError));
    // Cuts the stack back to the chunk alone, whether the call succeeded or failed.
    lua_settop(pState, 1);
    bool bDropped = false;
    std::vector<OrlProperty*> vProperties;
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        // A rule this run did not declare keeps its value but can't be edited. Outside a compile
        // run it also adds the error below; the rule itself goes at the next compile that leaves
        // it undeclared.
        const bool bTouched = m_setTouched.count(pProperty) != 0;
        pProperty->SetGuiEditable(bTouched);
        bDropped = bDropped || !bTouched;
    }
    if (bDropped && m_nOrderIndex < 0)
        m_setErrors.insert(c_pszDroppedRules);
    m_setApplied.clear();
    m_bRunning = false;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->ScheduleRedrawPropertyBar(bDropped ? 100 : 2000);
}

namespace
{
// A rule's value as its held text: a number with the digits that bring it back, or "true" and "false".
std::string RuleValueText(OrlProperty* pRule)
{
    switch (pRule->GetDataType())
    {
        case ORL_BOOLEAN:
            return static_cast<bool>(*pRule) ? "true" : "false";
        case ORL_INTEGER:
            return std::to_string(pRule->GetAsInt());
        default:
        {
            char acText[32];
            // Nine significant digits bring back any float exactly: 0.1f is written as
            // "0.100000001" and reads back as the same float. The longest such text, with sign and
            // exponent, fits easily in 32 characters.
            std::snprintf(acText, sizeof(acText), "%.9g", pRule->GetAsDouble());
            return acText;
        }
    }
}

// Gives a held text back to its rule; a text that reads as no value leaves the rule as it is.
void ApplyRuleValueText(OrlProperty* pRule, const std::string& strText)
{
    if (pRule->GetDataType() == ORL_BOOLEAN)
    {
        if (strText == "true" || strText == "false")
            pRule->SetAsBool(strText == "true");
        return;
    }
    char* pEnd = nullptr;
    const double dValue = std::strtod(strText.c_str(), &pEnd);
    // The whole text must be a number: "12abc" stops before its end and "" reads nothing, so both
    // leave the rule unchanged.
    if (pEnd != strText.c_str() && *pEnd == '\0')
        pRule->SetAsDouble(dValue);
}
} // namespace

void CRuleScript::Save(OrlXMLInterface* pXml)
{
    pXml->WriteString("Script", m_strScript);
    pXml->WriteBool("Enabled", m_bEnabled);
    if (m_bEnabled)
        return;
    // Starts from the held values, so those whose rules do not exist yet survive another save. An
    // existing rule overrides its held text: held "2" with a current value of 3 writes "3".
    std::map<std::string, std::string> mapValues = m_mapHeldValues;
    std::vector<OrlProperty*> vRules;
    GetProperties(vRules, false);
    for (OrlProperty* pRule : vRules)
        mapValues[pRule->GetName()] = RuleValueText(pRule);
    pXml->AddAndMoveToChildNode("HeldRules");
    for (const auto& sValue : mapValues)
    {
        pXml->AddAndMoveToChildNode("Item");
        pXml->WriteStringAttribute("Name", sValue.first);
        pXml->WriteStringAttribute("Value", sValue.second);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

void CRuleScript::Load(OrlXMLInterface* pXml)
{
    m_strScript = pXml->ReadString("Script", std::string());
    m_bEnabled = pXml->ReadBool("Enabled", true);
    m_mapHeldValues.clear();
    if (pXml->MoveToChildNode("HeldRules"))
    {
        // The cursor moves down a level only when there is a first child, so the matching
        // MoveToParent below depends on bItems. An unbalanced step would leave later readers at
        // the wrong node.
        const bool bItems = pXml->MoveToFirstChildNode();
        for (bool bMore = bItems; bMore; bMore = pXml->MoveToNextSibling())
        {
            const std::string strName = pXml->ReadStringAttribute("Name", std::string());
            // rfind with position 0 can match only at the start, so this tests for the prefix
            // without searching the rest of the name.
            if (pXml->IsNodeNamed("Item") && strName.rfind(c_pszRulePrefix, 0) == 0)
                m_mapHeldValues[strName] = pXml->ReadStringAttribute("Value", std::string());
        }
        if (bItems)
            pXml->MoveToParent();
        pXml->MoveToParent();
    }
    if (m_bEnabled)
        Compile(m_strScript);
}

void CRuleScript::ApplyHeldValues()
{
    if (m_mapHeldValues.empty())
        return;
    for (const auto& sValue : m_mapHeldValues)
    {
        if (OrlProperty* pRule = GetProperty(sValue.first))
            ApplyRuleValueText(pRule, sValue.second);
    }
    // Forgotten once given, so a later compile does not set the rules back to these old values.
    // Names without a matching rule are dropped as well.
    m_mapHeldValues.clear();
}

void CRuleScript::Calculate()
{
    // A change that arrives during a run or while a document loads starts no new computation,
    // which keeps a running script from setting off itself.
    if (m_bRunning || (OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsLoading()))
        return;
    if (m_pModel != nullptr)
    {
        m_pModel->BreakQuantizedCompute();
        m_pModel->RunScript();
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

bool CRuleScript::IsPropertyRandom(OrlProperty* pProperty) const
{
    return m_setRandom.count(pProperty) != 0;
}

bool CRuleScript::IsPropertyVisible(OrlProperty* pProperty) const
{
    return OrlPropertyContainer::IsPropertyVisible(pProperty);
}

const char* CRuleScript::InterruptHook(void* pUser)
{
    return static_cast<CRuleScript*>(pUser)->DebugInterrupt();
}

// Returns string literals, because the sandbox needs a text that outlives the call.
const char* CRuleScript::DebugInterrupt()
{
    static const char* const c_pszByUser = "Execution stopped by user";
    // Chunks run outside Run, such as the prelude, have no start time and are not limited here.
    if (!m_bRunning)
        return nullptr;
    if (m_bStopRequested)
    {
        m_bStop = true;
        return c_pszByUser;
    }
    // A run of exactly 5.0 seconds still goes on; the question comes at the first check after
    // that.
    if (m_fnClock() - m_dRunStart <= c_dLongRunSeconds)
        return nullptr;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const OrlSysApp::ELongScriptAnswer eAnswer = pApp != nullptr && !pApp->IsGuiSuppressed()
                                                     ? pApp->AskToStopRuleScript()
                                                     : OrlSysApp::LONG_SCRIPT_NOT_ASKED;
    // The stop request is tested again, because it may have been set while the question was open;
    // it then outweighs the answer to continue.
    if (eAnswer == OrlSysApp::LONG_SCRIPT_CONTINUE && !m_bStopRequested)
    {
        // The time starts anew after the answer, so the wait for the user does not count and the
        // next question is at least 5 more seconds away.
        m_dRunStart = m_fnClock();
        return nullptr;
    }
    m_bStop = true;
    if (eAnswer != OrlSysApp::LONG_SCRIPT_NOT_ASKED)
        return c_pszByUser;
    OrlWarning("[rules] The rule script ran longer than %d seconds and was stopped.\n",
               static_cast<int>(c_dLongRunSeconds));
    return "Execution stopped: time limit";
}

int CRuleScript::CallerLine() const
{
    lua_State* pState = m_pSandbox->GetState();
    lua_Debug sDebug;
    // Level 0 is the script function now running in C, and level 1 is the code that called it,
    // whose line is wanted.
    if (pState == nullptr || lua_getstack(pState, 1, &sDebug) == 0 ||
        lua_getinfo(pState, "nSl", &sDebug) == 0)
        return 0;
    return sDebug.currentline;
}

void CRuleScript::PrintError(const std::string& strText) const
{
    if (!m_bLog || OrlSysApp::m_pOrlSysApp == nullptr)
        return;
    OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>[rules] line %d: %s\n", CallerLine(), strText.c_str());
}

void CRuleScript::HandlePropOrder(OrlProperty* pProperty)
{
    // Only the compile run sets positions: the first property handed in gets 0, the next 1. Later
    // runs just mark the property as declared and leave the order alone.
    if (m_nOrderIndex >= 0)
    {
        SetPropertyIndex(pProperty, m_nOrderIndex);
        ++m_nOrderIndex;
    }
    m_setTouched.insert(pProperty);
}

void CRuleScript::CheckDuplicateSet(const std::string& strObject, const std::string& strProperty,
                                    ESetType eKind, int nLevel)
{
    m_setApplied.insert(strObject + strProperty + "_" + std::to_string(static_cast<int>(eKind)) + "_" +
                        std::to_string(nLevel));
}

CRuleScript* CRuleScript::LuaGetScript(lua_State* pState)
{
    lua_rawgetp(pState, LUA_REGISTRYINDEX, &c_cRegistryKey);
    // Gives null when the registry has no entry. The cast is right only because OpenState stored a
    // CRuleScript pointer; with several base classes, a pointer to one of the bases could have a
    // different address.
    void* pScript = lua_touserdata(pState, -1);
    lua_pop(pState, 1);
    return static_cast<CRuleScript*>(pScript);
}

void CRuleScript::LuaError(lua_State* pState, const char* pszText)
{
    lua_Debug sDebug;
    int nLine = 0;
    if (lua_getstack(pState, 1, &sDebug) != 0 && lua_getinfo(pState, "nSl", &sDebug) != 0)
        nLine = sDebug.currentline;
    lua_pushfstring(pState, "[]:%d: %s", nLine, pszText);
    // A Lua built as C leaves here by longjmp, which runs no C++ destructors, so a caller should
    // hold no strings or vectors at this point.
    lua_error(pState);
    // lua_error does not return.
    std::abort();
}
