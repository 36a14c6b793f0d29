// Which assets the model uses: the references of generators, geometry forces and the node tree, closed
// over material sets, back materials and cutout meshes; the removal of every other asset and the text
// report of unused assets and of asset files that are missing, outside the document's folder or spelled
// with the wrong letter case.

#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "scene/CForceObject.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>

namespace
{
// A property name that refers to an asset: it holds the prefix and, from the prefix's closing colon
// on, the suffix.
struct SAssetRow
{
    // Both strings must keep their colons: RowMatches starts the suffix search at the prefix's
    // last character, so one colon can close the prefix and open the suffix.
    const char* szPrefix;
    const char* szSuffix;
    // One of the SET_ values, used by CheckAssets as a direct index into its array of four sets.
    int nSet;
};
// The values are array positions. CheckAssets lists its sets in this same order, so a new or moved
// entry has to be changed there as well.
enum : int
{
    SET_MATERIALS = 0,
    SET_MESHES,
    SET_DISPLACEMENTS,
    SET_MASKS
};
// The order of rows carries no meaning, because CheckAssets tries every row on each name and
// doesn't stop at the first match. One prefix may therefore appear twice with different suffixes:
// "Leaves:Type:Material" lands in the materials, "Leaves:Type:Geometry" in the meshes. A name that
// fits two rows of the same set is harmless, as a set ignores the second insert.
const SAssetRow c_aRows[] = {
    {"Materials:Branch:", ":Material", SET_MATERIALS},
    {"Materials:Extension:", ":Material", SET_MATERIALS},
    {"Materials:Cap:", ":Material", SET_MATERIALS},
    {"Materials:Frond:", ":Material", SET_MATERIALS},
    {"Material:Frond:", ":Material", SET_MATERIALS},
    {"Material:Inner:", ":Material", SET_MATERIALS},
    {"Material:Core:", ":Material", SET_MATERIALS},
    {"Leaves:Type:", ":Material", SET_MATERIALS},
    {"Fins:Type:", ":Material", SET_MATERIALS},
    {"Cap:Material:", ":Material", SET_MATERIALS},
    {"Geometry:Mesh:", ":Material", SET_MATERIALS},
    {"Leaves:Type:", ":Geometry", SET_MESHES},
    {"Materials:Frond:", ":Geometry", SET_MESHES},
    {"Geometry:Mesh:", ":Geometry", SET_MESHES},
    {"Masks:", ":Mask", SET_MASKS},
    {"Displacement:", ":Source", SET_DISPLACEMENTS},
    {"Mesh:Material:", ":Material", SET_MATERIALS},
    {"Mesh:", ":Mesh", SET_MESHES},
    {"Meshes:Meshes:", ":Material", SET_MATERIALS},
    {"Meshes:Meshes:", ":Geometry", SET_MESHES},
};

// Neither part is anchored: the prefix may start anywhere in the name, and text may stand between
// prefix and suffix or after the suffix. Only the first occurrence of the prefix is tried.
bool RowMatches(const std::string& strName, const SAssetRow& sRow)
{
    const std::size_t uiPrefix = strName.find(sRow.szPrefix);
    if (uiPrefix == std::string::npos)
        return false;
    // From the prefix's last character (its colon) on, so "Leaves:Type:Material" holds ":Material".
    const std::size_t uiFrom = uiPrefix + std::char_traits<char>::length(sRow.szPrefix) - 1;
    // For "Geometry:Mesh:Material" the prefix "Geometry:Mesh:" has 14 characters, so the search
    // starts at index 13 and finds ":Material" right there. Starting at 14 would miss it.
    return strName.find(sRow.szSuffix, uiFrom) != std::string::npos;
}

// True when strPath lies in strFolder: every component of the folder begins the path.
bool InsideFolder(const std::string& strPath, const std::string& strFolder)
{
    // Normalising resolves "." and ".." by text alone, without touching the disk, so "/a/b/../c/x"
    // is compared as "/a/c/x" and can't pass as lying in "/a/b".
    const std::filesystem::path cPath = std::filesystem::path(strPath).lexically_normal();
    const std::filesystem::path cFolder = std::filesystem::path(strFolder).lexically_normal();
    auto itPath = cPath.begin();
    // Whole components are compared, not characters: with folder "/a/b" the path "/a/bc/x" fails
    // at "bc" against "b", where a plain string prefix test would accept it.
    for (auto itFolder = cFolder.begin(); itFolder != cFolder.end(); ++itFolder)
    {
        // A closing separator of the folder leaves an empty last component.
        if (itFolder->empty())
            continue;
        if (itPath == cPath.end() || *itPath != *itFolder)
            return false;
        ++itPath;
    }
    // A component must be left over, so the folder itself doesn't count as lying inside itself.
    return itPath != cPath.end();
}

// Builds one report line. The format may use one or two %s, filled in the order of the arguments;
// a format with a single %s just leaves the second string unused.
std::string Line(const char* szFormat, const std::string& strFirst, const std::string& strSecond = "")
{
    // A first pass with no buffer only measures the text, so names of any length fit. A negative
    // result means a formatting error and leads to an empty message.
    const int nLength = std::snprintf(nullptr, 0, szFormat, strFirst.c_str(), strSecond.c_str());
    std::string strMessage(static_cast<std::size_t>(nLength > 0 ? nLength : 0), '\0');
    // The size counts one more than the string's length because snprintf also writes the closing
    // zero, which falls on the string's own terminator.
    std::snprintf(strMessage.data(), strMessage.size() + 1, szFormat, strFirst.c_str(), strSecond.c_str());
    return "\t<warning>" + strMessage + "\n";
}

// The file checks of one stored name, the first failure reported: missing, outside the folder (when a
// folder is known), or named with letters of another case than the folder's entry.
void CheckFile(std::string& strReport, const std::string& strFile, const std::string& strKind,
               const std::string& strAsset, const std::string& strFolder)
{
    // The overloads taking an error code are used so that an unreadable path or directory gives a
    // report line instead of an exception that would end the whole check.
    std::error_code cError;
    const std::filesystem::path cPath(strFile);
    // A directory of that name also counts as not found.
    if (!std::filesystem::is_regular_file(cPath, cError))
    {
        strReport += Line(("NOT FOUND: '%s' in " + strKind + " asset '%s'").c_str(), strFile, strAsset);
        return;
    }
    const std::string strAbsolute = std::filesystem::absolute(cPath, cError).lexically_normal().string();
    if (!strFolder.empty() && !InsideFolder(strAbsolute, strFolder))
    {
        strReport += Line(("NOT IN DVM DIR: '%s' in " + strKind + " asset '%s'").c_str(), strFile, strAsset);
        return;
    }
    bool bListed = false;
    // On a file system that ignores case, "Bark.PNG" opens even when the entry is "bark.png", so
    // the existence test above can't tell them apart. Listing the parent directory yields the
    // entry's real spelling. The directory part is taken from the stored name itself, so only the
    // spelling of the file name is tested against the disk.
    const std::filesystem::path cParent = std::filesystem::absolute(cPath, cError).parent_path();
    // The loop steps with increment and an error code because the ++ operator would throw. An
    // error ends the scan.
    for (std::filesystem::directory_iterator it(cParent, cError), itEnd; !cError && it != itEnd;
         it.increment(cError))
    {
        if (std::filesystem::absolute(it->path(), cError).string() == strFile)
        {
            bListed = true;
            break;
        }
    }
    if (!bListed)
        strReport += Line(("CASE WRONG: '%s' in " + strKind + " asset '%s'").c_str(), strFile, strAsset);
}

// Adds the assets that one object refers to: its enumerated properties by the name rows, and for a node
// its mesh, its own material and displacement values and what only it knows of.
void CheckAssets(OrlPropertyContainer* pObject, std::set<int>& setMaterials, std::set<int>& setMeshes,
                 std::set<int>& setDisplacements, std::set<int>& setMasks)
{
    if (pObject == nullptr)
        return;
    // The order must follow the SET_ values. All four sets have the same type, so the compiler
    // wouldn't notice a swap.
    std::set<int>* apSets[4] = {&setMaterials, &setMeshes, &setDisplacements, &setMasks};
    for (unsigned int ui = 0; ui < pObject->GetNumProperties(); ++ui)
    {
        OrlProperty* pProperty = pObject->GetProperty(ui);
        if (pProperty == nullptr || !pProperty->IsEnumerated())
            continue;
        const std::string& strName = pProperty->GetName();
        for (const SAssetRow& sRow : c_aRows)
        {
            if (!RowMatches(strName, sRow))
                continue;
            // Zero and negative values mean that no asset is chosen and must not enter the sets;
            // the same test guards the other ids gathered below.
            const int nValue = pProperty->GetAsInt();
            if (nValue > 0)
                apSets[sRow.nSet]->insert(nValue);
        }
    }
    // Generators and forces come through here too; whatever is not a node is finished after its
    // enumerated properties.
    CNode* pNode = dynamic_cast<CNode*>(pObject);
    if (pNode == nullptr)
        return;
    const int nMesh = pNode->GetMeshId();
    if (nMesh > 0)
        setMeshes.insert(nMesh);
    if (pNode->m_pOffsetProperties != nullptr)
    {
        // The records and m_pOffsetProperties run in parallel: index ui describes the same
        // property in both, so the array needs at least as many entries as there are records.
        const std::vector<SPropertyRec>& vRecords = pNode->GetPropertyRecs();
        for (std::size_t ui = 0; ui < vRecords.size(); ++ui)
        {
            const SPropertyRec& sRecord = vRecords[ui];
            const COffsetProperty& cOffset = pNode->m_pOffsetProperties[ui];
            if (sRecord.m_bMaterialAsset || sRecord.m_bMaterialGroup)
            {
                // The node's own edits go into the lookup, so the id is asked for per node and
                // can't be taken from the record alone.
                const int nId = cOffset.GetAsMaterial(pNode->m_vEdits);
                if (nId > 0)
                    setMaterials.insert(nId);
            }
            if (sRecord.m_bRoughnessAsset)
            {
                const int nId = cOffset.GetAsRoughness(pNode->m_vEdits);
                if (nId > 0)
                    setDisplacements.insert(nId);
            }
        }
    }
    // Masks come before displacements here, the reverse of this function's own parameters; all are
    // sets of int, so a mix-up would compile.
    pNode->ReportExtraAssets(setMaterials, setMeshes, setMasks, setDisplacements);
}
} // namespace

// Adds to the four sets without clearing them, so callers pass empty ones. RemoveUnusedAssets and
// CheckAssetsForErrors both start from this result and therefore agree on what counts as used.
void CTreeModel::CollectUsedAssets(std::set<int>& setMaterials, std::set<int>& setMeshes,
                                   std::set<int>& setDisplacements, std::set<int>& setMasks)
{
    for (CGenerator* pGenerator : m_vGenerators)
        CheckAssets(pGenerator, setMaterials, setMeshes, setDisplacements, setMasks);
    for (CForceObject* pForce : m_vForceObjects)
        if (pForce != nullptr && pForce->GetForceType() == CForceObject::FORCE_GEOMETRY)
            CheckAssets(pForce, setMaterials, setMeshes, setDisplacements, setMasks);
    if (m_pStartNode == nullptr)
        return;
    // Walks the node tree breadth first with a queue instead of recursion, so a deep tree can't
    // exhaust the call stack. Visited objects aren't remembered, which relies on the children
    // forming a tree without loops.
    std::deque<OrlDisplayObject*> dqQueue{m_pStartNode};
    while (!dqQueue.empty())
    {
        OrlDisplayObject* pObject = dqQueue.front();
        dqQueue.pop_front();
        CheckAssets(pObject, setMaterials, setMeshes, setDisplacements, setMasks);
        for (OrlDisplayObject* pChild : pObject->GetChildren())
            if (pChild != nullptr)
                dqQueue.push_back(pChild);
    }

    // Whatever a used material stands for is used too: the members of a set (sets inside sets as
    // deep as they go) and back materials, until nothing new turns up; then the cutout meshes.
    std::deque<int> dqPending(setMaterials.begin(), setMaterials.end());
    // Example: material 5 is a set holding 6 and 7, and 7 has back material 8. Taking 5 queues 6
    // and 7, taking 7 queues 8, and the queue then runs dry with 5, 6, 7 and 8 in the set.
    while (!dqPending.empty())
    {
        const CAssets::SMaterial* pMaterial = m_cAssets.FindMaterial(dqPending.front());
        dqPending.pop_front();
        if (pMaterial == nullptr)
            continue;
        const auto Use = [&](int nId)
        {
            // Only an id that is new to the set is queued. This is what ends the loop when
            // materials refer to each other in a circle, such as two that are each other's back
            // material.
            if (nId > 0 && setMaterials.insert(nId).second)
                dqPending.push_back(nId);
        };
        for (const CAssets::SMaterial::SChild& sChild : pMaterial->m_vChildren)
            if (pMaterial->m_bGroup)
                Use(sChild.m_nMaterialId);
        Use(pMaterial->m_nBackMaterialId);
    }
    // Runs after the closure is complete, so that the cutout meshes of set members and back
    // materials are kept as well.
    for (const int nId : setMaterials)
    {
        const CAssets::SMaterial* pMaterial = m_cAssets.FindMaterial(nId);
        if (pMaterial == nullptr)
            continue;
        if (pMaterial->m_nCutoutMeshId > 0)
            setMeshes.insert(pMaterial->m_nCutoutMeshId);
        for (const int nMesh : pMaterial->m_vSupplementalCutoutMeshIds)
            if (nMesh > 0)
                setMeshes.insert(nMesh);
    }
}

void CTreeModel::RemoveUnusedAssets()
{
    std::set<int> setMaterials, setMeshes, setDisplacements, setMasks;
    CollectUsedAssets(setMaterials, setMeshes, setDisplacements, setMasks);
    // KeepOnlyTheseAssets takes unsigned ids while the collection works with signed ones.
    const auto ToKeep = [](const std::set<int>& setIds)
    { return std::set<unsigned int>(setIds.begin(), setIds.end()); };
    std::set<unsigned int> setKeepMaterials = ToKeep(setMaterials);
    std::set<unsigned int> setKeepMeshes = ToKeep(setMeshes);
    std::set<unsigned int> setKeepDisplacements = ToKeep(setDisplacements);
    std::set<unsigned int> setKeepMasks = ToKeep(setMasks);
    // True as soon as one record's id is absent from the keep set; an empty list has nothing
    // unused.
    const auto Unused = [](const auto& vRecords, const std::set<unsigned int>& setKeep)
    {
        for (const auto& sRecord : vRecords)
            if (setKeep.count(static_cast<unsigned int>(sRecord.m_nId)) == 0)
                return true;
        return false;
    };
    // Worked out beforehand so that a call that would remove nothing leaves no empty step in the
    // undo history.
    const bool bAny =
        Unused(m_cAssets.Materials(), setKeepMaterials) || Unused(m_cAssets.Meshes(), setKeepMeshes) ||
        Unused(m_cAssets.RoughnessAssets(), setKeepDisplacements) || Unused(m_cAssets.Masks(), setKeepMasks);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // One undo step gives every removed asset back.
    if (bAny && pApp != nullptr)
        pApp->AddToUndoBuffer(&m_cAssets, "remove unused assets", false);
    // Must follow the undo call, which has to see the assets while they are still complete.
    m_cAssets.KeepOnlyTheseAssets(setKeepMaterials, setKeepMeshes, setKeepDisplacements, setKeepMasks);
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}

// Appends to strReport and leaves what it already holds. An unused asset gets just its UNUSED
// line; its files aren't looked at.
void CTreeModel::CheckAssetsForErrors(std::string& strReport, const std::string& strDocumentFolder)
{
    std::set<int> setMaterials, setMeshes, setDisplacements, setMasks;
    CollectUsedAssets(setMaterials, setMeshes, setDisplacements, setMasks);
    std::string strFolder = strDocumentFolder;
    // Without a given folder the open document's own is used: "/trees/oak/oak.dat" gives
    // "/trees/oak". If the document has no path either, strFolder stays empty and CheckFile leaves
    // out the folder test.
    if (strFolder.empty() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        const std::string strDocument = OrlSysApp::m_pOrlSysApp->GetCurrentFilePath();
        if (!strDocument.empty())
        {
            std::error_code cError;
            strFolder =
                std::filesystem::absolute(std::filesystem::path(strDocument), cError).parent_path().string();
        }
    }

    for (const CAssets::SMaterial& sMaterial : m_cAssets.Materials())
    {
        if (setMaterials.count(sMaterial.m_nId) == 0)
        {
            strReport += Line("UNUSED: material asset '%s'", sMaterial.m_strName);
            continue;
        }
        // A set's own maps aren't checked; its members are in setMaterials through the closure and
        // get their turn as records of their own.
        if (sMaterial.m_bGroup)
            continue;
        for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
        {
            const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[nLayer];
            // A map that is switched off is reported as such and its file is not checked. One that
            // is on but has no file name gives no line.
            if (!sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED))
                strReport += Line("DISABLED: Map '%s' in material asset '%s'",
                                  GetMapName(static_cast<EMapLayer>(nLayer)), sMaterial.m_strName);
            else if (!sMap.m_strTexFilename.empty())
                CheckFile(strReport, sMap.m_strTexFilename, "material", sMaterial.m_strName, strFolder);
        }
    }
    for (const CAssets::SMesh& sMesh : m_cAssets.Meshes())
    {
        if (setMeshes.count(sMesh.m_nId) == 0)
        {
            strReport += Line("UNUSED: mesh asset '%s'", sMesh.m_strName);
            continue;
        }
        // Embedded meshes are exempt from the file checks.
        if (sMesh.m_bEmbedded)
            continue;
        for (const SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            if (sLod.m_strFilename.empty())
                continue;
            // "file.xml#Trunk" names one piece of the file.
            std::string strFile = sLod.m_strFilename;
            std::error_code cError;
            const std::size_t uiHash = strFile.rfind('#');
            // The name is cut only if no file exists under the full name, so a file that really
            // has '#' in its name stays whole. The last '#' counts: "parts#1.xml#Trunk" becomes
            // "parts#1.xml". The report then shows the shortened name.
            if (uiHash != std::string::npos && !std::filesystem::exists(strFile, cError))
                strFile.resize(uiHash);
            CheckFile(strReport, strFile, "mesh", sMesh.m_strName, strFolder);
        }
    }
    // Displacement ids are matched against the roughness records, the same pairing that
    // RemoveUnusedAssets uses.
    for (const CAssets::SRoughness& sRoughness : m_cAssets.RoughnessAssets())
    {
        if (setDisplacements.count(sRoughness.m_nId) == 0)
            strReport += Line("UNUSED: displacement asset '%s'", sRoughness.m_strName);
        else if (!sRoughness.m_strFilename.empty())
            CheckFile(strReport, sRoughness.m_strFilename, "displacement", sRoughness.m_strName, strFolder);
    }
    for (const CAssets::SMask& sMask : m_cAssets.Masks())
    {
        // A file name is checked only for masks of type 2; for other types it is passed over even
        // if one is stored.
        if (setMasks.count(sMask.m_nId) == 0)
            strReport += Line("UNUSED: mask asset '%s'", sMask.m_strName);
        else if (sMask.m_nType == 2 && !sMask.m_strFilename.empty())
            CheckFile(strReport, sMask.m_strFilename, "mask", sMask.m_strName, strFolder);
    }
}
