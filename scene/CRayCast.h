#pragma once
// CRayCast: a node's ray-cast object for ray queries against one skin (its edit skin). A query session
// starts on a skin (Start), may be refreshed when the skin changes (Update) and ends with End; the
// started mark tells whether a session is open. The node owns one by value.
//
// Threading: one object belongs to one node and is used by the thread that edits or computes it.

class CSkin;

class CRayCast
{
public:
    // The hit record of a ray query.
    struct SHit
    {
        float m_fDistance = 0.0f;
        int m_nTriangle = -1;
        float m_fU = 0.0f;
        float m_fV = 0.0f;
    };

    CRayCast() = default;
    // A copy is a new, ended object: a session belongs to the object that opened it.
    CRayCast(const CRayCast&) {}
    CRayCast& operator=(const CRayCast&) { return *this; }

    // Prepares queries on the skin (which may be null: nothing to hit) and marks the object started.
    void Start(CSkin* pSkin)
    {
        m_pSkin = pSkin;
        m_bStarted = true;
    }
    // Refreshes the prepared data from the skin.
    void Update(CSkin* pSkin) { m_pSkin = pSkin; }
    // Ends the queries and clears the started mark.
    void End()
    {
        m_pSkin = nullptr;
        m_bStarted = false;
    }
    bool IsStarted() const { return m_bStarted; }
    // The skin of the open session; null when none is open.
    CSkin* GetSkin() const { return m_pSkin; }

private:
    CSkin* m_pSkin = nullptr;
    bool m_bStarted = false;
};
