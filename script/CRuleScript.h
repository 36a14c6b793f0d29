#pragma once
// CRuleScript: the rule script of one model. A Lua program, stored with the model, that declares rules
// (named values shown as controls, kept as this object's own properties named "Rules:" + the rule's
// name) and calls script functions that change the model's objects by name.
//
// The engine owns one sandboxed Lua state (script/CLuaSandbox.h) holding the base, math, string and
// table libraries, the 23 script functions of the rule function table and a prelude of common
// functions. Compile stores a text, loads it and runs it once (the compile run, in which the functions
// that change model objects do nothing), then deletes the rules that run did not declare. Errors enter a
// sorted set of distinct texts of the form "line N:  text".
//
// A run that lasts longer than 5 seconds is interrupted at its next function call or within 10,000
// instructions: the application asks whether to stop (OrlSysApp::AskToStopRuleScript); without a user
// to ask the run stops at the limit. The clock is injectable, so tests stop runaway scripts without
// waiting.
//
// Threading: GUI thread only. Compile and Run are not re-entrant: while a run is in progress (for example
// from an event handled inside the question's event loop) both refuse with a console warning.

#include "model/base/CDravolithBaseObject.h"
#include "model/services/CModelRuleScript.h"

#include "framework/OrlPropertyContainer.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGenerator;
class CLuaSandbox;
class CSplineProperty;
class CTreeModel;
class OrlBezierSpline;
class OrlProperty;
struct lua_State;
struct OrlVec4;

class CRuleScript : public OrlPropertyContainer, public CDravolithBaseObject, public CModelRuleScript
{
public:
    // The kinds of setting CheckDuplicateSet records.
    enum ESetType
    {
        SET_VALUE = 0,
        SET_VARIANCE = 1,
        SET_PROFILE_CURVE = 2,
        SET_PARENT_CURVE = 3,
        SET_VARIANCE_DISTRIBUTION = 4,
        SET_FAVOR_OUTLIERS = 5,
        SET_COHESION = 6,
        SET_COHESION_SCALE = 7,
        SET_COHESION_OFFSET = 8,
    };

    // Seconds on a monotonic clock; the interrupt check measures runs with it.
    using Clock = std::function<double()>;

    // The seconds a run may take before the interrupt check asks (or, without a user, stops it).
    static constexpr double c_dLongRunSeconds = 5.0;
    // The most points a curve table may give.
    static constexpr int c_nMaxCurvePoints = 10000;

    explicit CRuleScript(CTreeModel* pModel);
    // fnClock null: the steady clock.
    CRuleScript(CTreeModel* pModel, Clock fnClock);
    ~CRuleScript() override;
    // The creator the model's services install (SModelServices::m_pRuleScriptCreator).
    static std::unique_ptr<CModelRuleScript> CreateForModel(CTreeModel* pModel);

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;

    // --- CModelRuleScript ---
    bool HasSource() const override { return !m_strScript.empty(); }
    bool ShouldComputeForTimeline() const override { return false; }
    void Run() override;
    // "Script" (the text) and "Enabled" at the cursor; a disabled script also writes its rules' values
    // and the held ones under "HeldRules" (an "Item" with "Name" and "Value" each).
    void Save(OrlXMLInterface* pXml) override;
    // Reads "Script" and "Enabled" and compiles an enabled script. A disabled script is not compiled, so
    // it has no rules for the document's saved values: it holds the values of "HeldRules", writes them
    // back with every save and gives them to the rules at its next compile that runs.
    void Load(OrlXMLInterface* pXml) override;
    // The held rule values, by the rules' full names.
    const std::map<std::string, std::string>& GetHeldRuleValues() const { return m_mapHeldValues; }
    OrlPropertyContainer* GetRuleContainer() override { return this; }

    // --- Engine ---
    void Compile(const std::string& strText);
    void Calculate() override;
    bool IsPropertyRandom(OrlProperty* pProperty) const override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;

    const std::string& GetScript() const { return m_strScript; }
    const std::set<std::string>& GetErrors() const { return m_setErrors; }
    // The error texts joined by line breaks, as the script pane shows them.
    std::string GetErrorText() const;
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsRunning() const { return m_bRunning; }
    bool IsCompiling() const { return m_bCompiling; }
    bool IsStopped() const { return m_bStop; }
    // Asks a running script to stop at its next interrupt check (the script pane's Stop).
    void RequestStop() { m_bStopRequested = true; }
    CTreeModel* GetModel() const { return m_pModel; }
    // The sandbox of the script's state (for tests of its limits).
    CLuaSandbox& GetSandbox() const { return *m_pSandbox; }

    // The interrupt check: the reason when the run is to stop, else null.
    const char* DebugInterrupt();

    // Prints strText as a script warning with the calling script line, while logging is on.
    void PrintError(const std::string& strText) const;
    void Log(bool bLog) { m_bLog = bLog; }
    bool IsLogging() const { return m_bLog; }
    void HandlePropOrder(OrlProperty* pProperty);
    void CheckDuplicateSet(const std::string& strObject, const std::string& strProperty, ESetType eKind,
                           int nLevel);
    // Appends the objects whose names match strName (generators, forces, collision objects by the name
    // filter; the light and the wind object by exact name); false, with a warning, when none match.
    bool FindThings(const std::string& strName, std::vector<OrlPropertyContainer*>& vFound) const;

    // --- Rules ---
    float RuleFloat(const std::string& strName, float fDefault, float fMin, float fMax);
    int RuleInt(const std::string& strName, int nDefault, int nMin, int nMax, bool bSeed);
    bool RuleCheckbox(const std::string& strName, bool bDefault);
    int RuleCombo(const std::string& strName, std::vector<std::string> vNames, std::vector<int> vValues);

    // --- Property values and variance ---
    void SetVisible(const std::string& strObject, bool bVisible, bool bDescendants);
    void SetPropertyValue(const std::string& strObject, const std::string& strProperty, double dValue,
                          const std::string& strValue);
    void SetPropertyVariance(const std::string& strObject, const std::string& strProperty, double dValue);
    void SetPropertyVarianceDistributionStyle(const std::string& strObject, const std::string& strProperty,
                                              const std::string& strStyle);
    void SetPropertyVarianceFavorOutliers(const std::string& strObject, const std::string& strProperty,
                                          double dValue);
    void SetPropertyVarianceCohesion(const std::string& strObject, const std::string& strProperty,
                                     double dValue);
    void SetPropertyVarianceCohesionScale(const std::string& strObject, const std::string& strProperty,
                                          double dValue);
    void SetPropertyVarianceCohesionOffset(const std::string& strObject, const std::string& strProperty,
                                           double dValue);

    // --- Curves ---
    void SetPropertyCurvePreset(const std::string& strObject, const std::string& strProperty, int nLevel,
                                const std::string& strPreset);
    void SetPropertyCurve(const std::string& strObject, const std::string& strProperty, int nLevel,
                          std::vector<OrlVec4>& vPoints);
    void SetPropertyCurveInternal(const std::string& strObject, const std::string& strProperty, int nLevel,
                                  OrlBezierSpline& cCurve);

    // --- Generators ---
    void Randomize(const std::string& strName, int nSeed, bool bDescendants);
    void LerpGeneratorToGenerator(const std::string& strTarget, const std::string& strSource,
                                  const std::string& strDestination, float fPercent);
    void LerpProperty(OrlProperty* pTarget, OrlProperty* pSource, OrlProperty* pDestination, float fT);

    // --- Season and timeline ---
    float GetSeasonPercent() const;
    void SetSeasonPercent(float fValue);
    float GetTimelinePercent() const;
    float GetTimelineFrame() const;

    // --- Lua ---
    // The rule script of a state (kept in the registry, so a script that overwrites the global
    // "CRuleScript" changes nothing); null for a state of no rule script.
    static CRuleScript* LuaGetScript(lua_State* pState);
    // Raises "[]:N: text" with the calling script line; does not return.
    [[noreturn]] static void LuaError(lua_State* pState, const char* pszText);
    // The message of a failed load or call rewritten as "line N:  text".
    static std::string RewriteError(const std::string& strMessage);
    // The prelude of common functions.
    static const char* Prelude();

private:
    static const char* InterruptHook(void* pUser);
    // The current line of the script function's caller; 0 when unknown.
    int CallerLine() const;
    // A rule of that name and type: found, or made (replacing one of another type) with fnNew's value.
    OrlProperty* FindOrMakeRule(const std::string& strName, int eType, bool bCombo,
                                const std::function<void(OrlProperty*)>& fnNew);
    // The objects a model-changing function acts on: none in the compile run, else those FindThings finds.
    bool FindToChange(const std::string& strName, std::vector<OrlPropertyContainer*>& vFound) const;
    // For each object FindThings finds: its property by display name (warned when missing) to fnApply.
    void ForEachFoundProperty(const std::string& strObject, const std::string& strProperty,
                              const std::function<void(OrlPropertyContainer*, OrlProperty*)>& fnApply);
    // For each found object: its curve property to fnApply once the setting is recorded, or the warning
    // that the property has no variance.
    void ForEachFoundCurve(const std::string& strObject, const std::string& strProperty, ESetType eKind,
                           const std::function<void(OrlPropertyContainer*, CSplineProperty*)>& fnApply);
    // The found object's generators: itself and, with bDescendants, those downstream of it.
    void WithDescendants(OrlPropertyContainer* pObject, bool bDescendants,
                         const std::function<void(CGenerator*)>& fnApply) const;
    // The outliers and cohesion setters: one field of the curve property set as float, marked changed
    // when bMarks.
    void SetVarianceField(const std::string& strObject, const std::string& strProperty, double dValue,
                          float CSplineProperty::*pField, ESetType eKind, bool bMarks);
    void OpenState();
    // Gives the held values to the rules of those names, then forgets them.
    void ApplyHeldValues();

    CTreeModel* m_pModel;
    std::unique_ptr<CLuaSandbox> m_pSandbox;
    Clock m_fnClock;
    std::string m_strScript;
    std::set<std::string> m_setErrors;
    std::set<OrlProperty*> m_setTouched;
    std::set<OrlProperty*> m_setRandom;
    int m_nOrderIndex = -1;
    bool m_bRunning = false;
    bool m_bCompiling = false;
    // The loaded chunk is on the stack (the last load succeeded).
    bool m_bChunkLoaded = false;
    double m_dRunStart = 0.0;
    bool m_bStop = false;
    bool m_bStopRequested = false;
    std::set<std::string> m_setApplied;
    bool m_bEnabled = true;
    bool m_bLog = true;
    // Rule values a disabled script was loaded with, by full rule name, as their saved texts.
    std::map<std::string, std::string> m_mapHeldValues;
};

// Registers the rule scripts' script functions (script/RuleScriptFunctions.cpp) into the state's globals
// in order, so that `print` replaces the base library's. Each function tests its arguments first and ends
// the run with its usage message when they do not fit; it then reads its arguments into plain values and
// hands them to the rule script's engine operations, found through the state's registry.
void RegisterRuleFunctions(lua_State* pState);
