// The source generators of Geometry forces built from generators: the persistent list and its editing,
// the set resolved before each compute, the pass rules that keep a generator from using the force before
// its sources have delivered their skins, and selecting the sources. Editing, selecting and fetching run
// on the GUI thread; the pass queries read only what the last fetch resolved.

#include "scene/CForceObjectGeometry.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include <algorithm>
#include <cstdio>

// Rebuilds the resolved set from the persistent list. The set is emptied before the type test, so
// a force switched away from generator sources keeps no stale entries and the pass queries see it
// as having none. List edits reach those queries only through the next call here.
void CForceObject::MaFetchGenerators()
{
    SGeometry& g = *m_pGeometry;
    g.m_setSourceGenerators.clear();
    g.m_bGeneratorSource = GetForceType() == FORCE_GEOMETRY && IsGeneratorSource();
    if (!g.m_bGeneratorSource)
        return;
    // The label counts the list's entries, resolved or not.
    const unsigned long long uiEntries = m_cGeneratorList.Count();
    // The set drops duplicates and holds what the list could resolve, so its size can be below the
    // count in the label: five entries with one unresolved give "(5)" and at most four sources.
    m_cGeneratorList.GetGenerators(g.m_setSourceGenerators);
    char szLabel[64];
    std::snprintf(szLabel, sizeof(szLabel), "Geometry:Select generators (%llu)", uiEntries);
    // Comparing with the stored label limits the property bar redraw to fetches where the entry
    // count changed.
    if (g.m_strSelectLabel != szLabel)
    {
        g.m_strSelectLabel = szLabel;
        if (m_pSelectGenerators != nullptr)
            m_pSelectGenerators->SetDisplayName(g.m_strSelectLabel);
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

std::string CForceObject::GetSelectGeneratorsLabel() const
{
    return m_pGeometry->m_strSelectLabel;
}

// Returns true when the generator would use the force too early. With sources in passes 1 and 2, a
// generator in pass 3 gets false, while one in pass 2 gets true unless it is a source itself,
// because the comparison is strict.
bool CForceObject::MaShouldWarnAboutPasses(const CGenerator* pGenerator) const
{
    const SGeometry& g = *m_pGeometry;
    if (!g.m_bGeneratorSource || g.m_setSourceGenerators.empty())
        return false;
    // Pass order counts only once all sources are computed and the host can report passes. Until
    // then, everything except a source gets the warning.
    if (g.m_bAllSourcesComputed && Host().m_pPassOf != nullptr)
    {
        const int nPass = Host().m_pPassOf(pGenerator);
        if (std::all_of(g.m_setSourceGenerators.begin(), g.m_setSourceGenerators.end(),
                        [nPass](const CGenerator* pSource) { return Host().m_pPassOf(pSource) < nPass; }))
            return false;
    }
    // A source uses its own skins as they are.
    return g.m_setSourceGenerators.count(const_cast<CGenerator*>(pGenerator)) == 0;
}

// Gives the first pass after the sources. Sources in passes 0 and 2 give 3. An empty set or an
// absent pass hook leaves -1, which is raised to 0 and gives 1; a force without generator sources
// gives 0.
int CForceObject::MaGetHighestPass() const
{
    const SGeometry& g = *m_pGeometry;
    if (!g.m_bGeneratorSource)
        return 0;
    int nHighest = -1;
    for (const CGenerator* pSource : g.m_setSourceGenerators)
        if (Host().m_pPassOf != nullptr)
            nHighest = std::max(nHighest, Host().m_pPassOf(pSource));
    return 1 + std::max(nHighest, 0);
}

// Appends to the caller's vector without clearing it. The order is that of the pointer set, not of
// the list.
void CForceObject::MaGetGenerators(std::vector<CGenerator*>& vGenerators) const
{
    vGenerators.insert(vGenerators.end(), m_pGeometry->m_setSourceGenerators.begin(),
                       m_pGeometry->m_setSourceGenerators.end());
}

bool CForceObject::MaUsesGenerator(const CGenerator* pGenerator) const
{
    // The cast only matches the set's key type; the pointer is compared, not written through.
    return m_pGeometry->m_setSourceGenerators.count(const_cast<CGenerator*>(pGenerator)) != 0;
}

bool CForceObject::MaObstructsWithGenerator(const CGenerator* pGenerator) const
{
    return MaUsesGenerator(pGenerator);
}

void CForceObject::MaSetGeneratorsAsSource()
{
    if (m_pSource != nullptr)
        m_pSource->SetAsInt(1);
}

namespace
{
void InvalidateModel(CTreeModel* pModel, void (*pInvalidate)(CTreeModel*))
{
    if (pModel != nullptr && pInvalidate != nullptr)
        pInvalidate(pModel);
}
} // namespace

// The model is invalidated once, after the whole edit, rather than per generator. An empty vector
// leaves the list empty.
void CForceObject::MaReplaceGenerators(const std::vector<CGenerator*>& vGenerators)
{
    m_cGeneratorList.Clear();
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Add(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

void CForceObject::MaAddGenerators(const std::vector<CGenerator*>& vGenerators)
{
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Add(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

void CForceObject::MaRemoveGenerators(const std::vector<CGenerator*>& vGenerators)
{
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Remove(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

// Reads the persistent list, so it reflects edits at once, unlike MaGetGenerators, which returns
// the set from the last fetch.
void CForceObject::GetGenerators(std::vector<CGenerator*>& vGenerators)
{
    m_cGeneratorList.GetGenerators(vGenerators);
}

void CForceObject::GetGeneratorsAsSet(std::set<CGenerator*>& setGenerators)
{
    m_cGeneratorList.GetGenerators(setGenerators);
}

void CForceObject::SelectGenerators()
{
    if (GetForceType() != FORCE_GEOMETRY || !IsGeneratorSource())
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // This call must come before the list selects its entries, or it would act on the selection
    // just made.
    if (pApp != nullptr)
        pApp->SelectAll(false, false);
    m_cGeneratorList.SelectAll();
    if (pApp != nullptr)
        pApp->RedrawGenerationEditor(true);
}

// Turns a mesh that refers to a collection into a generator list holding its members. Returns true
// only if the conversion took place.
bool CForceObject::ReplaceCollectionIfNecessary()
{
    if (GetForceType() != FORCE_GEOMETRY || m_pMesh == nullptr || Host().m_pIsCollection == nullptr)
        return false;
    const int nMeshId = m_pMesh->GetAsInt();
    if (!Host().m_pIsCollection(m_pModel, nMeshId))
        return false;
    // Without the members hook this stays empty, and the replacement below then clears the list.
    std::vector<CGenerator*> vMembers;
    if (Host().m_pCollectionMembers != nullptr)
        Host().m_pCollectionMembers(m_pModel, nMeshId, vMembers);
    MaSetGeneratorsAsSource();
    MaReplaceGenerators(vMembers);
    if (Host().m_pAdoptObstruction != nullptr)
    {
        // Each property that is absent falls back to a default: 30 iterations, an angle of 0.5 and
        // a keep action of 0.
        OrlProperty* pIterations = GetProperty("Mesh:Max iterations");
        OrlProperty* pMaxAngle = GetProperty("Mesh:Max angle");
        Host().m_pAdoptObstruction(m_pModel, this, pIterations != nullptr ? pIterations->GetAsInt() : 30,
                                   pMaxAngle != nullptr ? static_cast<float>(pMaxAngle->GetAsDouble()) : 0.5f,
                                   m_pKeepAction != nullptr ? m_pKeepAction->GetAsInt() : 0);
    }
    return true;
}

// Appends to four parallel vectors, where one index describes one buffer. Either the
// include-in-model or the ambient-occluder setting is enough to take part.
void CForceObject::CollectRenderBuffersForAO(std::vector<CTreeBuffer*>& vBuffers,
                                             std::vector<int>& vMaterials, std::vector<bool>& vTwoSided,
                                             std::vector<OrlMatrix4>& vTransforms)
{
    if (GetForceType() != FORCE_GEOMETRY ||
        (ReadInt(m_pIncludeInModel, 0) == 0 && ReadInt(m_pAmbientOccluder, 0) == 0))
        return;
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    const int nMaterial = ReadInt(m_pMaterial, 0);
    for (const std::unique_ptr<CSkin>& pLevel : m_vMeshLevels)
    {
        // Levels without a buffer or indices are skipped before any push, which keeps the vectors
        // aligned: three levels with one empty add two entries to each. All levels share one
        // material and transform.
        CTreeBuffer* pBuffer = pLevel != nullptr ? pLevel->GetRenderBuffer() : nullptr;
        if (pBuffer == nullptr || pBuffer->NumIndices() == 0)
            continue;
        vBuffers.push_back(pBuffer);
        vMaterials.push_back(nMaterial);
        vTwoSided.push_back(false);
        vTransforms.push_back(matTransform);
    }
}

void CForceObject::MaHighlightGenerators(const OrlCameraDescription* pCamera)
{
    if (!IsSelected() || GetForceType() != FORCE_GEOMETRY || !IsGeneratorSource() ||
        Host().m_pDrawHighlighted == nullptr)
        return;
    // Taken from the list rather than the fetched set, so the highlight follows an edit before the
    // next compute.
    std::vector<CGenerator*> vSources;
    m_cGeneratorList.GetGenerators(vSources);
    Host().m_pDrawHighlighted(m_pModel, pCamera, OrlVec4(1.0f, 1.0f, 0.5f, 1.0f), vSources);
}
