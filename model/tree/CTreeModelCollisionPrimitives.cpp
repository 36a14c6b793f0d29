// Collision-primitive generation: capsules around the branches nearest the root and a few spheres that
// enclose the leaves, zones and included geometry forces, made in one command with undo. The sphere
// merging keeps each candidate's best partner, so that a merge costs one pass over the candidates rather
// than a scan of every pair, and picks the pairs a full scan would.

#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace
{
const char* const c_szClearLabel = "generate collision primitives";
const char* const c_szCreateLabel = "generate collision objects";

// The box is not empty: no minimum at the largest float, no maximum at the lowest, minimum ≤ maximum.
bool NotEmpty(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        if (cBox.m_vecMin[i] == FLT_MAX || cBox.m_vecMax[i] == -FLT_MAX ||
            !(cBox.m_vecMin[i] <= cBox.m_vecMax[i]))
        {
            return false;
        }
    }
    return true;
}

// The box's centre and half its diagonal, when it is not empty.
bool BoxSphere(const OrlBox3& cBox, CTreeModel::SCollisionSphere& sSphere)
{
    if (!NotEmpty(cBox))
    {
        return false;
    }
    sSphere.m_vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    sSphere.m_fRadius = (cBox.m_vecMax - cBox.m_vecMin).Length() * 0.5f;
    return true;
}

// What merging two candidates costs: the squared distance of the centres less the sum of the radii.
float MergeCost(const CTreeModel::SCollisionSphere& a, const CTreeModel::SCollisionSphere& b)
{
    return (a.m_vecCentre - b.m_vecCentre).LengthSquared() - (a.m_fRadius + b.m_fRadius);
}

// The sphere of the merge of a and b.
CTreeModel::SCollisionSphere Merged(const CTreeModel::SCollisionSphere& a,
                                    const CTreeModel::SCollisionSphere& b)
{
    const OrlVec3 vecAB = b.m_vecCentre - a.m_vecCentre;
    const float fDistance = vecAB.Length();
    const OrlVec3 u = fDistance > 0.0f ? vecAB / fDistance : OrlVec3(0.0f, 0.0f, 0.0f);
    CTreeModel::SCollisionSphere s;
    s.m_vecCentre = (a.m_vecCentre + b.m_vecCentre) * 0.5f + u * ((b.m_fRadius - a.m_fRadius) * 0.5f);
    s.m_fRadius = (a.m_fRadius + b.m_fRadius + fDistance) * 0.5f;
    return s;
}

// The visible nodes' candidate spheres, breadth first from the start node.
void NodeSpheres(CNode* pStart, bool bLeaves, bool bZones, std::vector<CTreeModel::SCollisionSphere>& vOut)
{
    std::deque<OrlDisplayObject*> dqQueue;
    if (pStart != nullptr)
    {
        dqQueue.push_back(pStart);
    }
    while (!dqQueue.empty())
    {
        OrlDisplayObject* pObject = dqQueue.front();
        dqQueue.pop_front();
        for (OrlDisplayObject* pChild : pObject->GetChildren())
        {
            dqQueue.push_back(pChild);
        }
        auto* pNode = dynamic_cast<CNode*>(pObject);
        if (pNode == nullptr || !pNode->IsVisible(false))
        {
            continue;
        }
        CTreeModel::SCollisionSphere s;
        const CNode::ECollisionSphere eKind = pNode->GetCollisionSphere();
        if (bLeaves && eKind == CNode::ECollisionSphere::PLACE_AND_SIZE)
        {
            const OrlVec4 vecPlace = pNode->GetPositionAndSize(false, false);
            s.m_vecCentre = OrlVec3(vecPlace.x, vecPlace.y, vecPlace.z);
            s.m_fRadius = 1.5f * vecPlace.w;
            if (s.m_fRadius > 0.0f)
            {
                vOut.push_back(s);
            }
        }
        else if (bLeaves && eKind == CNode::ECollisionSphere::EXTENTS)
        {
            if (BoxSphere(pNode->GetExtents(), s))
            {
                vOut.push_back(s);
            }
        }
        else if (bZones && pNode->IsZoneNode() && BoxSphere(pNode->GetExtents(), s))
        {
            vOut.push_back(s);
        }
    }
}

std::string Numbered(const std::string& strFormat, const std::string& strName, int n)
{
    char acNumber[16];
    std::snprintf(acNumber, sizeof(acNumber), "%d", n);
    return strFormat.empty() ? strName + acNumber : strName + strFormat + acNumber;
}
} // namespace

void CTreeModel::ReduceCollisionSpheres(std::vector<SCollisionSphere>& vSpheres, int nSpheres,
                                        float fPercentage)
{
    const std::size_t n = vSpheres.size();
    if (n == 0)
    {
        return;
    }
    const std::size_t uiSpheres = static_cast<std::size_t>(std::max(nSpheres, 0));
    // The count the fraction asks for, clamped in double so that any fraction gives a count.
    double dTarget = std::trunc(static_cast<double>(n) * static_cast<double>(fPercentage) * 0.5 + 0.5);
    if (std::isnan(dTarget) || dTarget < static_cast<double>(uiSpheres))
    {
        dTarget = static_cast<double>(uiSpheres);
    }
    const std::size_t uiTarget = dTarget > static_cast<double>(n) ? n : static_cast<std::size_t>(dTarget);
    if (uiTarget != n)
    {
        std::stable_sort(vSpheres.begin(), vSpheres.end(),
                         [](const SCollisionSphere& a, const SCollisionSphere& b)
                         { return a.m_fRadius > b.m_fRadius; });
        vSpheres.resize(uiTarget);
    }

    // Merging: the pair i < j of least cost, the first pair in (i, j) order on ties. Each candidate keeps
    // its best partner after it; a merge changes the partners of few others.
    const std::size_t m = vSpheres.size();
    std::vector<char> vAlive(m, 1);
    std::vector<std::size_t> vBest(m, SIZE_MAX);
    std::vector<float> vCost(m, 0.0f);
    // The candidates still there, in their order.
    std::vector<std::size_t> vOrder(m);
    for (std::size_t k = 0; k < m; ++k)
    {
        vOrder[k] = k;
    }
    auto fnBetter = [](float fCost, std::size_t j, float fBestCost, std::size_t uiBest)
    {
        // A cost that is not a number never wins; on equal costs the earlier partner stays.
        return !std::isnan(fCost) &&
               (uiBest == SIZE_MAX || fCost < fBestCost || (fCost == fBestCost && j < uiBest));
    };
    auto fnRescan = [&](std::size_t i)
    {
        vBest[i] = SIZE_MAX;
        for (auto it = std::upper_bound(vOrder.begin(), vOrder.end(), i); it != vOrder.end(); ++it)
        {
            const std::size_t j = *it;
            const float fCost = MergeCost(vSpheres[i], vSpheres[j]);
            if (fnBetter(fCost, j, vCost[i], vBest[i]))
            {
                vBest[i] = j;
                vCost[i] = fCost;
            }
        }
    };
    for (std::size_t i = 0; i < m; ++i)
    {
        fnRescan(i);
    }
    // A stale entry's cost is a lower bound of its true best: its partner went or changed, and is looked
    // for again only when the entry could be the least.
    std::vector<char> vStale(m, 0);
    std::size_t uiLeft = m;
    while (uiLeft > uiSpheres)
    {
        std::size_t i = SIZE_MAX;
        for (;;)
        {
            i = SIZE_MAX;
            for (const std::size_t k : vOrder)
            {
                if ((vStale[k] || vBest[k] != SIZE_MAX) && (i == SIZE_MAX || vCost[k] < vCost[i]))
                {
                    i = k;
                }
            }
            if (i == SIZE_MAX || !vStale[i])
            {
                break;
            }
            fnRescan(i);
            vStale[i] = 0;
        }
        if (i == SIZE_MAX)
        {
            break;
        }
        const std::size_t j = vBest[i];
        vSpheres[i] = Merged(vSpheres[i], vSpheres[j]);
        vAlive[j] = 0;
        vOrder.erase(std::lower_bound(vOrder.begin(), vOrder.end(), j));
        --uiLeft;
        fnRescan(i);
        vStale[i] = 0;
        for (const std::size_t k : vOrder)
        {
            if (k == i)
            {
                continue;
            }
            if (!vStale[k] && (vBest[k] == i || vBest[k] == j))
            {
                // Its best went: the true best costs at least as much as that one did.
                vStale[k] = 1;
            }
            if (k < i)
            {
                const float fCost = MergeCost(vSpheres[k], vSpheres[i]);
                // Every other partner of a stale entry costs at least its bound, so a cheaper new sphere
                // is its best outright.
                if (vStale[k] ? (!std::isnan(fCost) && fCost < vCost[k])
                              : fnBetter(fCost, i, vCost[k], vBest[k]))
                {
                    vBest[k] = i;
                    vCost[k] = fCost;
                    vStale[k] = 0;
                }
            }
        }
    }
    std::vector<SCollisionSphere> vKept;
    vKept.reserve(uiLeft);
    for (std::size_t k = 0; k < m; ++k)
    {
        if (vAlive[k])
        {
            vKept.push_back(vSpheres[k]);
        }
    }
    vSpheres.swap(vKept);
}

void CTreeModel::GenerateCollisionPrimitives()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    OrlDisplaySystem* pDisplay = pApp != nullptr ? pApp->GetActiveDisplaySystem() : nullptr;
    if (pDisplay == nullptr)
    {
        return;
    }
    pApp->BeginWaitCursor();
    const SCollisionParams& s = m_sCollisionParams;

    if (s.m_bClearExisting)
    {
        const std::vector<CCollisionObject*> vOld = m_vCollisionObjects;
        m_vCollisionObjects.clear();
        for (CCollisionObject* pObject : vOld)
        {
            pApp->AddToUndoBuffer(pObject, c_szClearLabel, false);
            pDisplay->RemoveObject(pObject);
            if (m_pHoverObject == pObject)
            {
                m_pHoverObject = nullptr;
            }
            pObject->OnDelete();
            delete pObject;
        }
    }

    auto fnCreate =
        [&](const std::string& strName, const OrlVec3& a, float fRadius, bool bCapsule, const OrlVec3& b)
    {
        CCollisionObject* pObject = CObjectManager::NewCollisionObject(this);
        if (pObject == nullptr)
        {
            return;
        }
        pObject->SetInfo(a, fRadius, bCapsule, b);
        pObject->SetName(strName);
        pDisplay->AddObject(pObject);
        pApp->AddToUndoBuffer(pObject, c_szCreateLabel, true);
    };

    if (s.m_bCapsules && s.m_nBranchCapsules > 0)
    {
        int nRemaining = s.m_nBranchCapsules;
        int nCounter = 1;
        std::vector<OrlDisplayObject*> vLevel;
        if (m_pStartNode != nullptr)
        {
            vLevel.push_back(m_pStartNode);
        }
        while (nRemaining > 0 && !vLevel.empty())
        {
            for (OrlDisplayObject* pObject : vLevel)
            {
                if (nRemaining <= 0)
                {
                    break;
                }
                auto* pNode = dynamic_cast<CNode*>(pObject);
                OrlVec3 vecA(0.0f, 0.0f, 0.0f);
                OrlVec3 vecB(0.0f, 0.0f, 0.0f);
                float fRadius = 0.0f;
                bool bCapsule = true;
                if (pNode != nullptr &&
                    pNode->GetCollisionInfo(vecA, fRadius, bCapsule, vecB, s.m_fEncompassPercentage))
                {
                    const CGenerator* pGenerator = pNode->GetGenerator();
                    fnCreate(Numbered(" Capsule ",
                                      pGenerator != nullptr ? pGenerator->GetName() : std::string(),
                                      nCounter),
                             vecA, fRadius, true, vecB);
                    ++nCounter;
                    --nRemaining;
                }
            }
            if (nRemaining <= 0)
            {
                break;
            }
            // The next depth: the visible children of this one's objects, bulkiest first (equal volumes
            // keep their order).
            std::vector<OrlDisplayObject*> vNext;
            for (OrlDisplayObject* pObject : vLevel)
            {
                for (OrlDisplayObject* pChild : pObject->GetChildren())
                {
                    if (pChild != nullptr && pChild->IsIconVisible())
                    {
                        vNext.push_back(pChild);
                    }
                }
            }
            auto fnVolume = [](OrlDisplayObject* pObject)
            {
                const auto* pNode = dynamic_cast<const CNode*>(pObject);
                const float f = pNode != nullptr ? pNode->GetVolume() : 0.0f;
                return std::isnan(f) ? -std::numeric_limits<float>::infinity() : f;
            };
            std::stable_sort(vNext.begin(), vNext.end(),
                             [&](OrlDisplayObject* a, OrlDisplayObject* b)
                             { return fnVolume(a) > fnVolume(b); });
            vLevel.swap(vNext);
        }
    }

    if (s.m_bSpheres && s.m_nLeafSpheres > 0)
    {
        std::vector<SCollisionSphere> vSpheres;
        if (s.m_bSphereLeaves || s.m_bSphereZones)
        {
            NodeSpheres(m_pStartNode, s.m_bSphereLeaves, s.m_bSphereZones, vSpheres);
        }
        if (s.m_bSphereForces)
        {
            for (CForceObject* pForce : m_vForceObjects)
            {
                OrlProperty* pInclude = pForce != nullptr ? pForce->GetIncludeInModelProperty() : nullptr;
                if (pForce == nullptr || pForce->GetForceType() != CForceObject::FORCE_GEOMETRY ||
                    pInclude == nullptr || !static_cast<bool>(*pInclude))
                {
                    continue;
                }
                OrlBox3 cBox = pForce->GetExtents();
                OrlMatrix4 matTransform;
                pForce->GetTransform(matTransform);
                cBox.TransformMaintainingExtents(matTransform);
                SCollisionSphere sSphere;
                if (!BoxSphere(cBox, sSphere))
                {
                    sSphere.m_vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
                    sSphere.m_fRadius = 0.0f;
                }
                vSpheres.push_back(sSphere);
            }
        }
        ReduceCollisionSpheres(vSpheres, s.m_nLeafSpheres, s.m_fLeafEncompassPercentage);
        int k = 1;
        for (const SCollisionSphere& sSphere : vSpheres)
        {
            fnCreate(Numbered(" ", "Leaf Sphere", k), sSphere.m_vecCentre,
                     sSphere.m_fRadius * s.m_fLeafEncompassPercentage, false, OrlVec3(0.0f, 0.0f, 0.0f));
            ++k;
        }
    }

    pApp->SelectionChanged(false);
    pApp->EndWaitCursor();
}
