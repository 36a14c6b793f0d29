#pragma once
// CModelRuleScript: what the model asks of its rule script. The script layer implements it and
// registers a creator; the model makes its script through that creator and knows the script only
// through this interface. Without a registered creator a model has no rule script, which behaves as an
// empty one.
//
// Threading: GUI thread only.

#include <memory>

class CTreeModel;
class OrlXMLInterface;

class CModelRuleScript
{
public:
    CModelRuleScript() = default;
    CModelRuleScript(const CModelRuleScript&) = delete;
    CModelRuleScript& operator=(const CModelRuleScript&) = delete;
    virtual ~CModelRuleScript() = default;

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

    // Makes the rule script of a model; the model owns the result.
    using Creator = std::unique_ptr<CModelRuleScript> (*)(CTreeModel* pModel);
    // Registers the creator (null withdraws it). Called once by the script layer at start-up.
    static void SetCreator(Creator pCreate) { m_pCreate = pCreate; }
    // A new script for the model, or null when no creator is registered.
    static std::unique_ptr<CModelRuleScript> Create(CTreeModel* pModel)
    {
        return m_pCreate != nullptr ? m_pCreate(pModel) : nullptr;
    }

private:
    static inline Creator m_pCreate = nullptr;
};
