#pragma once
// A concrete property container for the framework tests: it counts its calculations and button presses,
// runs an optional action inside Calculate, treats the properties it is told about as push buttons,
// and can refuse new properties.

#include "framework/OrlGuid.h"
#include "framework/OrlPropertyContainer.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dvtest
{
class CTestContainer : public OrlPropertyContainer
{
public:
    explicit CTestContainer(const std::string& name = "Box") { SetName(name); }
    // The container's own copy rules; the test state starts afresh.
    CTestContainer(const CTestContainer& other) : OrlPropertyContainer(other) {}
    CTestContainer& operator=(const CTestContainer& other)
    {
        OrlPropertyContainer::operator=(other);
        return *this;
    }

    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Test Container"; }

    void Calculate() override
    {
        ++m_nCalculations;
        if (m_fnCalculate)
            m_fnCalculate();
    }
    void ButtonPressed(OrlProperty* property) override { m_vPressed.push_back(property); }
    bool IsPropertyButton(OrlProperty* property) const override { return m_setButtons.count(property) > 0; }
    bool AddProperty(OrlProperty* property) override
    {
        return m_bRefuseProperties ? false : OrlPropertyContainer::AddProperty(property);
    }

    std::atomic<int> m_nCalculations{0};
    std::function<void()> m_fnCalculate;
    std::vector<OrlProperty*> m_vPressed;
    std::set<const OrlProperty*> m_setButtons;
    bool m_bRefuseProperties = false;
};
} // namespace dvtest
