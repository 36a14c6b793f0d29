#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/GlobalWindEdit.h"

#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/StubNodeHost.h"

#include <gtest/gtest.h>

namespace
{
class CSceneHost : public dvtest::CStubModelHost
{
public:
    CFan* GetFan() const override { return m_pFan; }
    OrlLight* GetLight() const override { return m_pLight; }
    CFan* m_pFan = nullptr;
    OrlLight* m_pLight = nullptr;
};

// The wind edit leaves what was selected, selects the fan and clears the bar's filter; the settings edit
// does the same with the light and the "Global:" filter, and nothing at all while a document loads or an
// undo runs. Without the object (or without a model) the selection is left and the filter set all the
// same.
TEST(GlobalEdits, EachEditSelectsItsObjectAloneAndFiltersTheBar)
{
    dvtest::TestSysApp& cApp = dvtest::SysApp();
    CFan cFan(nullptr);
    OrlLight cLight;
    CSceneHost cHost;
    cHost.m_pFan = &cFan;
    cHost.m_pLight = &cLight;
    CSceneHost cEmpty;
    struct SCase
    {
        const char* m_szName;
        void (*m_pEdit)(CNodeModelHost*);
        CNodeModelHost* m_pHost;
        bool m_bLoading;
        bool m_bUndoing;
        // What the edit selects (nullptr: neither), the filter it leaves, and whether it deselects first.
        const OrlSandboxIcon* m_pSelected;
        const char* m_szFilter;
        bool m_bDeselects;
    };
    const SCase asCases[] = {
        {"wind", &EditGlobalWind, &cHost, false, false, &cFan, "", true},
        {"settings", &EditGlobalSettings, &cHost, false, false, &cLight, "Global:", true},
        {"settings while loading", &EditGlobalSettings, &cHost, true, false, nullptr, "Leaves:", false},
        {"settings while undoing", &EditGlobalSettings, &cHost, false, true, nullptr, "Leaves:", false},
        {"wind without a model", &EditGlobalWind, nullptr, false, false, nullptr, "", true},
        {"settings without a light", &EditGlobalSettings, &cEmpty, false, false, nullptr, "Global:", true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        cFan.Select(false);
        cLight.Select(false);
        cApp.Clear();
        cApp.SetPropertyBarFilter("Leaves:");
        cApp.SetLoading(sCase.m_bLoading);
        cApp.SetUndoing(sCase.m_bUndoing);
        sCase.m_pEdit(sCase.m_pHost);
        EXPECT_EQ(sCase.m_bDeselects ? 1 : 0, cApp.SelectAllCalls());
        EXPECT_EQ(sCase.m_pSelected == &cFan, cFan.IsSelected());
        EXPECT_EQ(sCase.m_pSelected == &cLight, cLight.IsSelected());
        EXPECT_EQ(sCase.m_szFilter, cApp.PropertyBarFilter());
    }
    cApp.Clear();
}
} // namespace
