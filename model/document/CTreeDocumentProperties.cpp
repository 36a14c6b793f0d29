// The "Properties" part of the document's object elements: every saved property of an object written as
// one element, and read back in two passes.

#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CUvPatchProperty.h"
#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CFan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A document asking a multi-property for more groups than this is damaged; the count is cut down.
constexpr int c_nMaxPropertyGroups = 4096;

bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}

// Whether the template form leaves the property out.
bool SkippedInTemplate(OrlPropertyContainer* pObject, OrlProperty* pProperty)
{
    const auto* pGenerator = dynamic_cast<const CGenerator*>(pObject);
    return pGenerator != nullptr && pGenerator->GetTemplateNode() != nullptr &&
           pGenerator->GetTemplateNode()->SkipPropertyForTemplate(pProperty,
                                                                  pGenerator->GetDerivedProperties());
}

// How file names are written in the save under way.
struct SFileNames
{
    // The working folder of the save (see CTreeDocument::GetPathToApp).
    const std::string& m_strFolder;
    // Copy each named file beside the document and write its bare name.
    bool m_bWithAssets;
};

// A Filename value: with assets, the name of the copy beside the document (the copy named uniquely
// there, an identical file reused); otherwise the path relative to the working folder.
std::string FilenameValue(const std::string& strValue, const SFileNames& sFiles)
{
    if (!sFiles.m_bWithAssets)
    {
        return OrlSysApp::ConvertPathToRelative(strValue, sFiles.m_strFolder);
    }
    const std::size_t uiSlash = strValue.find_last_of("/\\");
    const std::string strBare = uiSlash == std::string::npos ? strValue : strValue.substr(uiSlash + 1);
    const std::string strSource = OrlSysApp::ConvertPathToAbsolute(strValue, sFiles.m_strFolder);
    std::string strUsed;
    if (OrlSysApp::CopyFileTo(strSource, sFiles.m_strFolder.empty() ? "." : sFiles.m_strFolder, strUsed))
    {
        return strUsed;
    }
    OrlWarning("Tree Document : The file [" + strSource +
               "] could not be copied beside the document; its name [" + strBare + "] is kept.\n");
    return strBare;
}

void WriteValue(OrlProperty* pProperty, OrlXMLInterface* pXml, bool bTemplate, const SFileNames& sFiles)
{
    switch (pProperty->GetDataType())
    {
        case ORL_BOOLEAN:
            pXml->WriteBool("Value", static_cast<bool>(*pProperty));
            break;
        case ORL_INTEGER:
        {
            int nValue = pProperty->GetAsInt();
            // Templates do not carry the document's displacement assets.
            const std::string& strName = pProperty->GetName();
            if (bTemplate && nValue > 0 && Contains(strName, "Displacement") && Contains(strName, "Source"))
            {
                nValue = -2;
            }
            pXml->WriteInt("Value", nValue);
            break;
        }
        case ORL_REAL:
            pXml->WriteDouble("Value", pProperty->GetAsDouble());
            break;
        case ORL_STRING:
            pXml->WriteString("Value", pProperty->GetAsString());
            break;
        case ORL_FILENAME:
        case ORL_FOLDER:
        {
            const std::string strValue = pProperty->GetAsString();
            if (!strValue.empty())
            {
                pXml->WriteString("Value",
                                  pProperty->GetDataType() == ORL_FILENAME
                                      ? FilenameValue(strValue, sFiles)
                                      : OrlSysApp::ConvertPathToRelative(strValue, sFiles.m_strFolder));
            }
            break;
        }
        case ORL_COLOR:
        {
            char szValue[16];
            std::snprintf(szValue, sizeof(szValue), "%x", pProperty->GetAsColor());
            pXml->WriteString("Value", szValue);
            break;
        }
        default:
            // Other kinds keep no value in the document.
            break;
    }
}

// The colour text read as hexadecimal; a character that is no hexadecimal digit adds 0.
unsigned int ParseColor(const std::string& strText)
{
    unsigned int uiColor = 0;
    for (char c : strText)
    {
        unsigned int uiDigit = 0;
        if (c >= '0' && c <= '9')
            uiDigit = static_cast<unsigned int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            uiDigit = static_cast<unsigned int>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            uiDigit = static_cast<unsigned int>(c - 'A' + 10);
        uiColor = uiColor * 16 + uiDigit;
    }
    return uiColor;
}

// The asset table that translates an imported integer property, by its name; null when the name is
// no asset reference. A row matches when the name holds the prefix and, from the prefix's last character
// on, the suffix.
const std::map<std::uint32_t, std::uint32_t>* AssetTableFor(const std::string& strName,
                                                            const SAssetImportRemap& sRemap)
{
    enum ETable
    {
        MATERIALS,
        MESHES,
        MASKS,
        ROUGHNESS
    };
    struct SRow
    {
        const char* m_szPrefix;
        const char* m_szSuffix;
        ETable m_eTable;
    };
    static const SRow c_asRows[] = {{"Materials:Branch:", ":Material", MATERIALS},
                                    {"Materials:Extension:", ":Material", MATERIALS},
                                    {"Materials:Cap:", ":Material", MATERIALS},
                                    {"Materials:Frond:", ":Material", MATERIALS},
                                    {"Material:Frond:", ":Material", MATERIALS},
                                    {"Material:Inner:", ":Material", MATERIALS},
                                    {"Material:Core:", ":Material", MATERIALS},
                                    {"Leaves:Type:", ":Material", MATERIALS},
                                    {"Fins:Type:", ":Material", MATERIALS},
                                    {"Cap:Material:", ":Material", MATERIALS},
                                    {"Geometry:Mesh:", ":Material", MATERIALS},
                                    {"Leaves:Type:", ":Geometry", MESHES},
                                    {"Leaves:Type:", ":Mesh", MESHES},
                                    {"Materials:Frond:", ":Geometry", MESHES},
                                    {"Geometry:Mesh:", ":Geometry", MESHES},
                                    {"Masks:", ":Mask", MASKS},
                                    {"Displacement:", ":Source", ROUGHNESS},
                                    {"Mesh:Material:", ":Material", MATERIALS},
                                    {"Mesh:", ":Mesh", MESHES},
                                    {"Meshes:Meshes:", ":Material", MATERIALS},
                                    {"Meshes:Meshes:", ":Geometry", MESHES}};
    for (const SRow& sRow : c_asRows)
    {
        const std::string strPrefix = sRow.m_szPrefix;
        const std::size_t uiAt = strName.find(strPrefix);
        if (uiAt == std::string::npos ||
            strName.find(sRow.m_szSuffix, uiAt + strPrefix.size() - 1) == std::string::npos)
        {
            continue;
        }
        switch (sRow.m_eTable)
        {
            case MATERIALS:
                return &sRemap.m_mapMaterials;
            case MESHES:
                return &sRemap.m_mapMeshes;
            case MASKS:
                return &sRemap.m_mapMasks;
            case ROUGHNESS:
                return &sRemap.m_mapRoughness;
        }
    }
    return nullptr;
}

// The properties of one object by name, for the read of its element: the hash of each property's name
// with its place in the list, in order of hash and then place, built again whenever the list or its
// names changed. A lookup compares the names at the places of the name's hash in list order, so it finds
// the first property of the name, as a walk of the list does, without comparing every name.
class CPropertyNameIndex
{
public:
    OrlProperty* First(const OrlPropertyContainer& cObject, const std::string& strName)
    {
        if (!m_bBuilt || m_nChanges != cObject.GetPropertyListChanges())
        {
            Build(cObject);
        }
        const std::size_t uiHash = std::hash<std::string>()(strName);
        for (auto it = std::lower_bound(m_vPlaces.begin(), m_vPlaces.end(), SPlace{uiHash, 0});
             it != m_vPlaces.end() && it->m_uiHash == uiHash; ++it)
        {
            OrlProperty* pProperty = cObject.GetProperty(it->m_nPlace);
            if (pProperty != nullptr && pProperty->GetName() == strName)
            {
                return pProperty;
            }
        }
        return nullptr;
    }

private:
    struct SPlace
    {
        std::size_t m_uiHash;
        unsigned int m_nPlace;
        bool operator<(const SPlace& o) const
        {
            return m_uiHash != o.m_uiHash ? m_uiHash < o.m_uiHash : m_nPlace < o.m_nPlace;
        }
    };

    void Build(const OrlPropertyContainer& cObject)
    {
        m_vPlaces.clear();
        const unsigned int nCount = cObject.GetNumProperties();
        m_vPlaces.reserve(nCount);
        for (unsigned int i = 0; i < nCount; ++i)
        {
            if (const OrlProperty* pProperty = cObject.GetProperty(i))
            {
                m_vPlaces.push_back({std::hash<std::string>()(pProperty->GetName()), i});
            }
        }
        std::sort(m_vPlaces.begin(), m_vPlaces.end());
        m_nChanges = cObject.GetPropertyListChanges();
        m_bBuilt = true;
    }

    std::vector<SPlace> m_vPlaces;
    unsigned int m_nChanges = 0;
    bool m_bBuilt = false;
};

struct SPropertyReader
{
    OrlPropertyContainer* m_pObject;
    OrlXMLInterface* m_pXml;
    bool m_bTarget;
    SAssetImportRemap* m_pRemap;
    // The folder that relative file names of the document are resolved against.
    std::string m_strFolder;
    // Interpolated colours are set once every other property of the element is in place.
    std::vector<std::pair<OrlProperty*, unsigned int>> m_vDeferredColors;
    CPropertyNameIndex m_cNames;

    // The nOccurrence-th property (from 0) of the name in the container's order: a container may hold
    // several properties of one name, each stored in turn. A repeated element of a name that only one
    // property has goes to that property, as it always did; one beyond several properties is left out.
    OrlProperty* PropertyNamed(const std::string& strName, int nOccurrence)
    {
        OrlProperty* pFirst = m_cNames.First(*m_pObject, strName);
        if (nOccurrence == 0 || pFirst == nullptr)
            return pFirst;
        int nSeen = 0;
        for (unsigned int i = 0; i < m_pObject->GetNumProperties(); ++i)
        {
            OrlProperty* pProperty = m_pObject->GetProperty(i);
            if (pProperty->GetName() == strName && nSeen++ == nOccurrence)
                return pProperty;
        }
        return nSeen == 1 ? pFirst : nullptr;
    }

    // Reads the element under the cursor, the nOccurrence-th element of its name in the list; false
    // when its property is not there (yet).
    bool Apply(const std::string& strName, int nOccurrence)
    {
        OrlProperty* pProperty = PropertyNamed(strName, nOccurrence);
        if (m_pXml->IsNodeNamed("SplineProperty"))
        {
            // An imported force's curve follows the force's new name.
            if (m_pRemap != nullptr)
            {
                const auto it = m_pRemap->m_mapForcePropertyNames.find(strName);
                if (it != m_pRemap->m_mapForcePropertyNames.end())
                {
                    if (auto* pRenamed = dynamic_cast<CSplineProperty*>(m_pObject->GetProperty(it->second)))
                    {
                        pRenamed->Load(m_pXml);
                        return true;
                    }
                }
            }
            if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
            {
                pCurve->Load(m_pXml);
                return true;
            }
        }
        if (m_bTarget && (Contains(strName, "Random Seeds:") || Contains(strName, "Generation:")))
        {
            return true;
        }
        if (pProperty == nullptr || m_pObject->IsPropertyButton(pProperty))
        {
            return false;
        }
        if (auto* pPatch = dynamic_cast<CUvPatchProperty*>(pProperty))
        {
            // Documents written before the patch had an element of its own hold a plain "Property"
            // without the settings: it reads as the whole map, anywhere.
            pPatch->Load(m_pXml);
            return true;
        }
        if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty))
        {
            bool bDamaged = false;
            const int nGroups = m_pXml->ReadInt("MultiPropertyChildren", 0, bDamaged);
            if (bDamaged)
            {
                m_pXml->WarnDamagedValue("Property [" + pMulti->GetName() + "] asks for \"" +
                                         m_pXml->ReadString("MultiPropertyChildren", "") +
                                         "\" groups, which is not a whole number; " +
                                         std::to_string(nGroups) + " was used.\n");
            }
            ApplyGroups(*pMulti, nGroups);
        }
        ApplyValue(*pProperty);
        return true;
    }

    void ApplyGroups(OrlMultiProperty& cMulti, int nGroups)
    {
        if (nGroups < 0 || nGroups > c_nMaxPropertyGroups)
        {
            m_pXml->WarnDamagedValue("Property [" + cMulti.GetName() + "] asks for " +
                                     std::to_string(nGroups) + " groups; " +
                                     std::to_string(nGroups < 0 ? 0 : c_nMaxPropertyGroups) + " are kept.\n");
            nGroups = nGroups < 0 ? 0 : c_nMaxPropertyGroups;
        }
        const auto uiGroups = static_cast<unsigned int>(nGroups);
        while (cMulti.GetNumGroups() > uiGroups)
        {
            cMulti.RemovePropertyGroup(-1);
        }
        while (cMulti.GetNumGroups() < uiGroups && cMulti.AddPropertyGroup() != nullptr)
        {
        }
    }

    void ApplyValue(OrlProperty& cProperty)
    {
        switch (cProperty.GetDataType())
        {
            case ORL_BOOLEAN:
            {
                bool bDamaged = false;
                const bool bValue = m_pXml->ReadBool("Value", false, bDamaged);
                if (bDamaged)
                {
                    WarnDamagedValue(cProperty, "which is not true or false", bValue ? "true" : "false");
                }
                cProperty.SetAsBool(bValue);
                break;
            }
            case ORL_INTEGER:
            {
                bool bDamaged = false;
                const int nValue = m_pXml->ReadInt("Value", 0, bDamaged);
                if (bDamaged)
                {
                    WarnDamagedValue(cProperty, "which is not a whole number", std::to_string(nValue));
                }
                const auto* pTable =
                    m_pRemap != nullptr ? AssetTableFor(cProperty.GetName(), *m_pRemap) : nullptr;
                if (pTable == nullptr)
                {
                    // The wind object's choices that name no value take their first one, with a warning.
                    const auto* pFan = dynamic_cast<const CFan*>(m_pObject);
                    if (pFan != nullptr)
                    {
                        cProperty.SetAsInt(pFan->CheckStoredChoice(&cProperty, nValue));
                        break;
                    }
                    cProperty.SetAsInt(nValue);
                    if (!bDamaged && cProperty.GetAsInt() != nValue)
                    {
                        WarnDamagedValue(cProperty, "outside its range",
                                         std::to_string(cProperty.GetAsInt()));
                    }
                    break;
                }
                const auto it = pTable->find(static_cast<std::uint32_t>(nValue));
                if (it != pTable->end())
                {
                    cProperty.SetAsInt(static_cast<int>(it->second));
                }
                break;
            }
            case ORL_REAL:
            case ORL_CURVE:
            {
                bool bDamaged = false;
                const double dValue = m_pXml->ReadDouble("Value", 0.0, bDamaged);
                if (bDamaged)
                {
                    WarnDamagedValue(cProperty, "which is not a number", NumberText(dValue));
                }
                ApplyReal(cProperty, dValue, !bDamaged);
                break;
            }
            case ORL_STRING:
            {
                std::string strValue = m_pXml->ReadString("Value", "");
                if (m_pRemap != nullptr && !strValue.empty() && Contains(cProperty.GetName(), "forces"))
                {
                    m_pRemap->m_vForceContainerProps.emplace_back(&cProperty, std::move(strValue));
                    break;
                }
                cProperty.SetAsString(strValue);
                break;
            }
            case ORL_FILENAME:
            case ORL_FOLDER:
            {
                std::string strValue = m_pXml->ReadString("Value", CTreeDocument::UNKNOWN_STRING);
                if (strValue == CTreeDocument::UNKNOWN_STRING)
                {
                    strValue.clear();
                }
                else if (!strValue.empty() && strValue[0] == '*')
                {
                    strValue.erase(0, 1);
                }
                else if (!strValue.empty() && !m_strFolder.empty())
                {
                    strValue = OrlSysApp::ConvertPathToAbsolute(strValue, m_strFolder);
                }
                cProperty.SetAsString(strValue);
                break;
            }
            case ORL_COLOR:
            case ORL_INTERPOLATED_COLOR:
            {
                const unsigned int uiColor = ParseColor(m_pXml->ReadString("Value", ""));
                if (cProperty.GetDataType() == ORL_INTERPOLATED_COLOR || cProperty.IsDeferredColor())
                {
                    m_vDeferredColors.emplace_back(&cProperty, uiColor);
                }
                else
                {
                    cProperty.SetAsColor(uiColor);
                }
                break;
            }
            default:
                break;
        }
    }

    // Reports the property's stored value, which is damaged: what is wrong with it and what was used.
    void WarnDamagedValue(const OrlProperty& cProperty, const std::string& strProblem,
                          const std::string& strUsed)
    {
        m_pXml->WarnDamagedValue("Property [" + cProperty.GetName() + "] holds \"" +
                                 m_pXml->ReadString("Value", "") + "\", " + strProblem + "; " + strUsed +
                                 " was used.\n");
    }

    static std::string NumberText(double dValue)
    {
        char acText[32];
        std::snprintf(acText, sizeof(acText), "%.9g", dValue);
        return acText;
    }

    // A plain number stored for a curve property makes a flat curve at that value. With bCheckRange, a
    // value that the property's range pulls in is reported.
    void ApplyReal(OrlProperty& cProperty, double dValue, bool bCheckRange)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(&cProperty);
        // A curve keeps its value as a float, unclamped.
        if (!std::isfinite(dValue) || (pCurve != nullptr && !std::isfinite(static_cast<float>(dValue))))
        {
            m_pXml->WarnDamagedValue(CTreeDocument::NotANumberText(cProperty.GetName()));
            return;
        }
        if (pCurve == nullptr)
        {
            cProperty.SetAsDouble(dValue);
            const auto fUsed = static_cast<float>(cProperty.GetAsDouble());
            if (bCheckRange && cProperty.GetDataType() == ORL_REAL && fUsed != static_cast<float>(dValue))
            {
                WarnDamagedValue(cProperty, "outside its range", NumberText(fUsed));
            }
            return;
        }
        const auto fValue = static_cast<float>(dValue);
        const bool bChanged = pCurve->m_fValue != fValue || pCurve->m_fVariance != 0.0f;
        pCurve->m_fValue = fValue;
        pCurve->m_fVariance = 0.0f;
        pCurve->AllocateParentSpline();
        if (OrlBezierSpline* pParent = pCurve->GetParentSpline(0))
        {
            pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
        }
        if (bChanged)
        {
            pCurve->MarkAsDirty();
        }
    }
};
} // namespace

std::string CTreeDocument::NotANumberWarning(const std::string& strProperty)
{
    return "<warning>" + NotANumberText(strProperty);
}

std::string CTreeDocument::NotANumberText(const std::string& strProperty)
{
    return "Property [" + strProperty + "] holds a value that is not a number; it keeps its value.\n";
}

void CTreeDocument::SaveProperties(OrlPropertyContainer* pObject, OrlXMLInterface* pXml, bool bTemplate) const
{
    const SFileNames sFiles{m_strPathToApp, m_bSaveWithAssets};
    std::vector<OrlProperty*> vProperties;
    pObject->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        if (!pProperty->IsSaved() || pObject->IsPropertyButton(pProperty) ||
            (bTemplate && SkippedInTemplate(pObject, pProperty)))
        {
            continue;
        }
        const auto* pPatch = dynamic_cast<const CUvPatchProperty*>(pProperty);
        // A patch that holds the defaults (no area, anywhere) is written as the plain property it was
        // before its settings were stored, which loads with those defaults: documents that never chose
        // an area keep their bytes.
        if (pPatch != nullptr && (pPatch->m_eVSetting != CUvPatchProperty::ANYWHERE ||
                                  pPatch->m_nAreaIndex != CUvPatchProperty::c_nNoArea))
        {
            // The patch's settings are its children; its Real value is only a change signal.
            pXml->AddAndMoveToChildNode("UvPatchProperty");
            pXml->WriteString("Name", pProperty->GetName());
            pPatch->Save(pXml);
            pXml->MoveToParent();
            continue;
        }
        auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
        auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty);
        pXml->AddAndMoveToChildNode(pCurve != nullptr ? "SplineProperty" : "Property");
        pXml->WriteString("Name", pProperty->GetName());
        if (pMulti != nullptr)
        {
            pXml->WriteInt("MultiPropertyChildren", static_cast<int>(pMulti->GetNumGroups()));
        }
        if (pCurve != nullptr)
        {
            pCurve->Save(pXml);
        }
        else
        {
            WriteValue(pProperty, pXml, bTemplate, sFiles);
        }
        pXml->MoveToParent();
    }
}

void CTreeDocument::LoadProperties(OrlPropertyContainer* pObject, OrlXMLInterface* pXml, bool bTarget,
                                   SAssetImportRemap* pRemap, const std::string& strFolder)
{
    SPropertyReader sReader{pObject, pXml, bTarget, pRemap, strFolder, {}, {}};
    std::vector<bool> vApplied;
    // How many elements of each name came before, per element.
    std::vector<int> vOccurrences;
    std::map<std::string, int> mapSeen;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        bool bAnyApplied = false;
        std::size_t i = 0;
        const bool bHasChildren = pXml->MoveToFirstChildNode();
        for (bool bMore = bHasChildren; bMore; bMore = pXml->MoveToNextSibling())
        {
            if (!pXml->IsNodeNamed("Property") && !pXml->IsNodeNamed("SplineProperty") &&
                !pXml->IsNodeNamed("UvPatchProperty"))
            {
                continue;
            }
            if (nPass == 0)
            {
                const std::string strName = pXml->ReadString("Name", CTreeDocument::UNKNOWN_STRING);
                vOccurrences.push_back(mapSeen[strName]++);
                vApplied.push_back(sReader.Apply(strName, vOccurrences.back()));
                bAnyApplied = bAnyApplied || vApplied.back();
            }
            else if (i < vApplied.size() && !vApplied[i])
            {
                vApplied[i] =
                    sReader.Apply(pXml->ReadString("Name", CTreeDocument::UNKNOWN_STRING), vOccurrences[i]);
                bAnyApplied = bAnyApplied || vApplied[i];
            }
            ++i;
        }
        if (bHasChildren)
        {
            pXml->MoveToParent();
        }
        if (nPass == 1)
        {
            for (const auto& sColor : sReader.m_vDeferredColors)
            {
                sColor.first->SetAsColor(sColor.second);
            }
            bAnyApplied = bAnyApplied || !sReader.m_vDeferredColors.empty();
        }
        if (bAnyApplied)
        {
            pObject->InvokeCalculate();
        }
    }
}
