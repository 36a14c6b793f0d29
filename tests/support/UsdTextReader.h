#pragma once
// A strict reader of USD text layers for tests: it parses the whole text (layer metadata, prims with
// their metadata, attributes with defaults, time samples, metadata and connections, relationships) and
// checks what a loader would refuse or misread: unbalanced prims, unknown prim and value types, values
// that do not fit their type, duplicate or invalid names, mesh arrays whose lengths disagree with their
// counts, primvar interpolations and indices, subset indices past the faces, connections and
// relationships that name no prim or attribute, a default prim that does not exist, undeclared layer
// metadata. Read fails with the first problem, naming the line. A mesh or curves prim with time samples is
// checked at every time code of its own and its subsets' samples, each attribute taking its value there
// (the sample at or before the time, else its first sample, else its default).

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
// One parsed value: a scalar's text, or the elements of a tuple, array or dictionary.
struct SUsdTextValue
{
    enum EKind
    {
        SCALAR,
        TUPLE,
        ARRAY,
        DICTIONARY
    };
    EKind m_eKind = SCALAR;
    std::string m_strText;
    std::vector<SUsdTextValue> m_vElements;
    // The keys of a dictionary, one per element.
    std::vector<std::string> m_vKeys;
};

struct SUsdTextAttribute
{
    std::string m_strType;
    bool m_bUniform = false;
    bool m_bHasDefault = false;
    SUsdTextValue m_sDefault;
    std::map<double, SUsdTextValue> m_mapSamples;
    std::string m_strConnection;
    std::map<std::string, SUsdTextValue> m_mapMetadata;
    int m_nLine = 0;
};

struct SUsdTextPrim
{
    std::string m_strType;
    std::string m_strName;
    std::string m_strPath;
    std::map<std::string, SUsdTextValue> m_mapMetadata;
    std::map<std::string, SUsdTextAttribute> m_mapAttributes;
    std::map<std::string, std::string> m_mapRelationships;
    std::vector<std::string> m_vChildren;
    int m_nLine = 0;

    const SUsdTextAttribute* Attribute(const std::string& strName) const;
    // The default's elements as strings (scalars) and numbers; empty when absent.
    std::vector<std::string> Strings(const std::string& strAttribute) const;
    std::vector<double> Numbers(const std::string& strAttribute) const;
};

class CUsdTextReader
{
public:
    // Parses and checks the text; false with Error() set at the first problem.
    bool Read(const std::string& strText);
    bool ReadFile(const std::string& strPath);
    const std::string& Error() const { return m_strError; }

    const SUsdTextPrim* Prim(const std::string& strPath) const;
    const std::map<std::string, SUsdTextPrim>& Prims() const { return m_mapPrims; }
    // Layer metadata by key, customLayerData as a dictionary.
    const std::map<std::string, SUsdTextValue>& LayerMetadata() const { return m_mapLayer; }
    std::vector<std::string> RootPrims() const { return m_vRoots; }
    // The prims of a type, in path order.
    std::vector<const SUsdTextPrim*> PrimsOfType(const std::string& strType) const;

private:
    bool Check();
    bool CheckPrim(const SUsdTextPrim& sPrim);
    bool CheckMesh(const SUsdTextPrim& sPrim);
    bool CheckMeshAt(const SUsdTextPrim& sPrim, double dTime, const std::string& strWhen);
    bool CheckCurvesAt(const SUsdTextPrim& sPrim, const std::string& strWhen);
    bool Fail(int nLine, const std::string& strWhat);

    std::map<std::string, SUsdTextPrim> m_mapPrims;
    std::map<std::string, SUsdTextValue> m_mapLayer;
    std::vector<std::string> m_vRoots;
    std::string m_strError;
};
} // namespace dvtest
