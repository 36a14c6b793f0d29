#pragma once
// SModelServices: the one record of what the model needs of the layers above it: the drawing layer's
// interfaces, the views' notices, and the makers and sources that model classes call (a rule script, a
// start node's return cage, the old links' deletion, document windows, the seed clock, the debug marks'
// drawing). The program fills it in one place at start-up (ui/shell/InstallServices) and installs it with
// InstallModelServices; the model reads it through ModelServices() and the interfaces' own accessors
// (LodDrawServices(), ViewNotices(), ...). An entry left null (or empty) is unset: an interface answers
// its neutral object, which does nothing, and every other entry does what its class does without one. A
// default record is the state of tests, tools and the command line before start-up. Tests install their
// own record for a scope (CModelServicesScope).
//
// Threading: installed on the GUI thread while no compute runs; read on the GUI thread (the seed clock
// and the old links' deletion also where a generator or link is made).

#include "geometry/CDrawHelp.h"

#include <ctime>
#include <memory>
#include <vector>

class CExportServices;
class CLink;
class CLodDrawServices;
class CModelRuleScript;
class CModelViewNotices;
class CNode;
class CPickServices;
class CStageDrawServices;
class CTreeModel;
class CTreeWindow;

struct SModelServices
{
    // Makes the rule script of a model; the model owns the result. Unset: a model has no rule script,
    // which behaves as an empty one.
    using RuleScriptCreator = std::unique_ptr<CModelRuleScript> (*)(CTreeModel* pModel);
    // Makes the return cage node of a new start node: the cage reads its sub-division level and relax
    // amount from the records nLevelRecord and nRelaxRecord. May answer null. Unset: no cage.
    using ReturnCageMaker = std::unique_ptr<CNode> (*)(int nLevelRecord, int nRelaxRecord);
    // Deletes links of the model undoably; false when the deletion was refused and nothing was deleted.
    // Unset: the model's undoable object deletion (CObjectManager::RemoveLinksUndoably).
    using LinkRemover = bool (*)(CTreeModel* pModel, const std::vector<CLink*>& vLinks);
    // Makes a document window with its own document and model; the caller owns the window. Unset:
    // CObjectManager::NewWindow reports that none can be made.
    using WindowCreator = CTreeWindow* (*)();
    // The time that seeds new generators. Unset: the wall clock (CGenerator::WallClock).
    using SeedClock = std::time_t (*)();

    // --- Interfaces (not owned; each must outlive its installation; null: the neutral object) ---
    CLodDrawServices* m_pLodDraw = nullptr;
    CPickServices* m_pPick = nullptr;
    CExportServices* m_pExport = nullptr;
    CStageDrawServices* m_pStageDraw = nullptr;
    CModelViewNotices* m_pViewNotices = nullptr;

    // --- Makers and sources of model classes (null: unset) ---
    RuleScriptCreator m_pRuleScriptCreator = nullptr;
    ReturnCageMaker m_pReturnCageMaker = nullptr;
    LinkRemover m_pLinkRemover = nullptr;
    WindowCreator m_pWindowCreator = nullptr;
    SeedClock m_pSeedClock = nullptr;

    // --- The debug marks' drawing, handed on to CDrawHelp (empty: unset, nothing is drawn) ---
    CDrawHelp::DrawFunction m_fnDebugDraw;
    CDrawHelp::LabelFunction m_fnDebugLabels;
};

// One entry of the record: its name and whether it holds something other than its unset default.
struct SModelServiceEntry
{
    const char* m_szName = "";
    bool m_bInstalled = false;
};
// Every entry of the record in the record's order; a new entry is added here with its member.
std::vector<SModelServiceEntry> ListModelServices(const SModelServices& sServices);

// Replaces the record for every model and generator (and hands the debug drawing on to CDrawHelp); a
// default record removes every service.
void InstallModelServices(const SModelServices& sServices);
// The installed record (a default one until something is installed).
const SModelServices& ModelServices();

// Installs a record for its own lifetime and puts back the one it replaced, so that a test's services
// never outlive the test. Scopes must end in the reverse order of their start.
class CModelServicesScope
{
public:
    explicit CModelServicesScope(const SModelServices& sServices);
    // Installs the current record with other view notices (null: none).
    explicit CModelServicesScope(CModelViewNotices* pNotices);
    ~CModelServicesScope();
    CModelServicesScope(const CModelServicesScope&) = delete;
    CModelServicesScope& operator=(const CModelServicesScope&) = delete;

private:
    SModelServices m_sPrevious;
};
