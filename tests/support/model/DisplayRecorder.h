#pragma once
// A display system that records the objects it was given and what it was told of deletions, and a scope that publishes an
// application-services object answering it as the active display system. While the scope lives, the
// recording services object stands in for the shared test one (messages and undo calls are recorded
// in it); the shared one is published again when the scope ends.

#include "framework/OrlDisplaySystem.h"
#include "tests/support/TestSysApp.h"

#include <string>
#include <vector>

namespace dvtest
{
class CRecordingDisplaySystem : public OrlDisplaySystem
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Recording display system"; }
    void AddObject(const OrlDisplayObject* pObject) override { m_vAdded.push_back(pObject); }
    // Reads the object's name too: a scene object must still exist when the views drop it (the address
    // sanitizer reports it otherwise).
    void RemoveObject(const OrlDisplayObject* pObject) override
    {
        m_vRemoved.push_back(pObject);
        m_vRemovedNames.push_back(pObject->GetName());
    }
    void OnObjectDeletion(OrlBase* pObject) override { m_vDeleted.push_back(pObject); }

    std::vector<const OrlDisplayObject*> m_vAdded;
    std::vector<const OrlDisplayObject*> m_vRemoved;
    std::vector<std::string> m_vRemovedNames;
    std::vector<const OrlBase*> m_vDeleted;
};

class CDisplaySysApp : public TestSysApp
{
public:
    OrlDisplaySystem* GetActiveDisplaySystem() override { return &m_cDisplay; }

    CRecordingDisplaySystem m_cDisplay;
};

class CActiveDisplayScope
{
public:
    CActiveDisplayScope() { OrlSysApp::m_pOrlSysApp = &m_cApp; }
    ~CActiveDisplayScope() { OrlSysApp::m_pOrlSysApp = &SysApp(); }
    CActiveDisplayScope(const CActiveDisplayScope&) = delete;
    CActiveDisplayScope& operator=(const CActiveDisplayScope&) = delete;

    CDisplaySysApp m_cApp;
};
} // namespace dvtest
