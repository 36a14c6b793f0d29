#pragma once
// View notices that record what the model told the views. A recorder installs itself as the model's view
// notices for its lifetime (the other services stay as they were) and puts back the record it replaced
// when it goes; tests Clear() it before they look at what it recorded.

#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"

#include "framework/OrlDisplayObject.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace dvtest
{
class CViewNoticesRecorder : public CModelViewNotices
{
public:
    struct SPropertyBarRedraw
    {
        bool m_bRefill;
        bool m_bImmediate;
    };
    // A node's anchor notice: the node and the skip flag.
    using AnchorNotice = std::pair<CNode*, bool>;

    CViewNoticesRecorder() : m_cScope(this) {}
    // Display objects still held go with the recorder, as with a window that closes.
    ~CViewNoticesRecorder() override { CloseWindow(); }
    CViewNoticesRecorder(const CViewNoticesRecorder&) = delete;
    CViewNoticesRecorder& operator=(const CViewNoticesRecorder&) = delete;

    // With bHost the recorder stands for an active tree window: it answers so in ActiveView, takes the
    // display objects it is given and destroys them when told to remove them or when it closes.
    void HostDisplayObjects(bool bHost) { m_bHost = bHost; }
    SActiveView ActiveView() override
    {
        SActiveView sView;
        sView.m_bTreeWindow = m_bHost;
        return sView;
    }
    bool AddDisplayObject(OrlDisplayObject* pObject) override
    {
        if (!m_bHost || pObject == nullptr)
        {
            return false;
        }
        m_vHosted.push_back(pObject);
        return true;
    }
    void RemoveDisplayObject(OrlDisplayObject* pObject) override
    {
        m_vRemovedObjects.push_back(pObject);
        const auto it = std::find(m_vHosted.begin(), m_vHosted.end(), pObject);
        if (it != m_vHosted.end())
        {
            m_vHosted.erase(it);
            delete pObject;
        }
    }
    // The window closes: every object it holds is destroyed.
    void CloseWindow()
    {
        std::vector<OrlDisplayObject*> vHosted;
        vHosted.swap(m_vHosted);
        for (OrlDisplayObject* pObject : vHosted)
        {
            delete pObject;
        }
    }
    const std::vector<OrlDisplayObject*>& HostedObjects() const { return m_vHosted; }
    const std::vector<OrlDisplayObject*>& RemovedObjects() const { return m_vRemovedObjects; }

    void RedrawActiveView() override { Count(m_nActiveViewRedraws); }
    void RedrawPropertyBars(bool bRefill, bool bImmediate) override
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_vPropertyBarRedraws.push_back({bRefill, bImmediate});
    }
    void ClearPropertyBar() override { Count(m_nPropertyBarClears); }
    void RedrawGenerationEditor(bool /*bRedrawView*/) override { Count(m_nGenerationEditorRedraws); }
    void RedrawMaterialPreview() override { Count(m_nMaterialPreviewRedraws); }
    void UpdateMessages() override { Count(m_nMessageUpdates); }
    void UpdateNodeManipulators() override { Count(m_nNodeManipulatorUpdates); }
    void UpdateNodeManipulatorDialogs() override { Count(m_nNodeManipulatorDialogUpdates); }
    void SelectionChanged(bool /*bNow*/) override { Count(m_nSelectionChanges); }
    void MarkAnchorsForUpdate() override { Count(m_nAnchorUpdateRequests); }
    void ShowSceneAnchor(CNode* pNode) override { Add(m_vShownAnchors, pNode); }
    void RemoveSceneAnchor(CNode* pNode) override { Add(m_vRemovedAnchors, pNode); }
    void HandleAnchorForNode(CNode* pNode, bool bSkip) override
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_vAnchorNotices.emplace_back(pNode, bSkip);
    }

    int ActiveViewRedraws() const { return Read(m_nActiveViewRedraws); }
    std::vector<SPropertyBarRedraw> PropertyBarRedraws() const { return Read(m_vPropertyBarRedraws); }
    int PropertyBarClears() const { return Read(m_nPropertyBarClears); }
    int GenerationEditorRedraws() const { return Read(m_nGenerationEditorRedraws); }
    int MaterialPreviewRedraws() const { return Read(m_nMaterialPreviewRedraws); }
    int MessageUpdates() const { return Read(m_nMessageUpdates); }
    int NodeManipulatorUpdates() const { return Read(m_nNodeManipulatorUpdates); }
    int NodeManipulatorDialogUpdates() const { return Read(m_nNodeManipulatorDialogUpdates); }
    int SelectionChanges() const { return Read(m_nSelectionChanges); }
    int AnchorUpdateRequests() const { return Read(m_nAnchorUpdateRequests); }
    std::vector<CNode*> ShownAnchors() const { return Read(m_vShownAnchors); }
    std::vector<CNode*> RemovedAnchors() const { return Read(m_vRemovedAnchors); }
    std::vector<AnchorNotice> AnchorNotices() const { return Read(m_vAnchorNotices); }

    // Forgets every notice.
    void Clear()
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_nActiveViewRedraws = 0;
        m_vPropertyBarRedraws.clear();
        m_nPropertyBarClears = 0;
        m_nGenerationEditorRedraws = 0;
        m_nMaterialPreviewRedraws = 0;
        m_nMessageUpdates = 0;
        m_nNodeManipulatorUpdates = 0;
        m_nNodeManipulatorDialogUpdates = 0;
        m_nSelectionChanges = 0;
        m_nAnchorUpdateRequests = 0;
        m_vShownAnchors.clear();
        m_vRemovedAnchors.clear();
        m_vAnchorNotices.clear();
    }

private:
    void Count(int& nCounter)
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        ++nCounter;
    }
    void Add(std::vector<CNode*>& vNodes, CNode* pNode)
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        vNodes.push_back(pNode);
    }
    template <typename T>
    T Read(const T& value) const
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        return value;
    }

    mutable std::mutex m_cMutex;
    int m_nActiveViewRedraws = 0;
    std::vector<SPropertyBarRedraw> m_vPropertyBarRedraws;
    int m_nPropertyBarClears = 0;
    int m_nGenerationEditorRedraws = 0;
    int m_nMaterialPreviewRedraws = 0;
    int m_nMessageUpdates = 0;
    int m_nNodeManipulatorUpdates = 0;
    int m_nNodeManipulatorDialogUpdates = 0;
    int m_nSelectionChanges = 0;
    int m_nAnchorUpdateRequests = 0;
    std::vector<CNode*> m_vShownAnchors;
    std::vector<CNode*> m_vRemovedAnchors;
    std::vector<AnchorNotice> m_vAnchorNotices;
    bool m_bHost = false;
    std::vector<OrlDisplayObject*> m_vHosted;
    std::vector<OrlDisplayObject*> m_vRemovedObjects;
    // Last: installed once the records exist, removed before they go.
    CModelServicesScope m_cScope;
};
} // namespace dvtest
