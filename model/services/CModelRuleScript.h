#pragma once
// CModelRuleScript: what the model asks of its rule script. The script layer implements it and its
// creator is installed with the model's services (SModelServices::m_pRuleScriptCreator); the model makes
// its script through that creator and knows the script only through this interface. Without an installed
// creator a model has no rule script, which behaves as an empty one.
//
// Threading: GUI thread only.

#include "framework/CInterface.h"

#include <memory>

class CTreeModel;
class OrlPropertyContainer;
class OrlXMLInterface;

class CModelRuleScript : public CInterface
{
public:
    // True when the script's source text is not empty.
    virtual bool HasSource() const = 0;
    // True when the script must run before the model computes (the timeline moved).
    virtual bool ShouldComputeForTimeline() const = 0;
    // Runs the script against its model.
    virtual void Run() = 0;
    // The script's own data in a model document ("Extra" of its "RuleScript" element), written and read
    // at the cursor. Nothing by default.
    virtual void Save(OrlXMLInterface* /*pXml*/) {}
    virtual void Load(OrlXMLInterface* /*pXml*/) {}
    // The container of the script's rules, whose saved properties the document writes under the
    // element's "Properties" and applies by name after Load; null for none.
    virtual OrlPropertyContainer* GetRuleContainer() { return nullptr; }

    // A new script for the model from the installed creator, or null when none is installed.
    static std::unique_ptr<CModelRuleScript> Create(CTreeModel* pModel);
};
