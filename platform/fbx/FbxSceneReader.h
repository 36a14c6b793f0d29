#pragma once
// Builds a scene from a record tree: the header's scene information, the global settings, the
// property templates of the definitions, every object of "Objects" with its properties and content,
// the connections, and the takes. Everything read is checked: object ids, connection ends, array
// sizes and every index into another array; the first problem stops the reading with a message that
// names the record and where it stands in the file. Objects of kinds this layer does not model are
// passed over, and so are connections that reach them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fbxsdk
{
class CFbxRecord;
class CFbxRecordTree;
class FbxObject;
class FbxScene;

class CFbxSceneReader
{
public:
    CFbxSceneReader(const CFbxRecordTree& cTree, FbxScene& rScene);

    // Clears the scene and fills it from the tree; false with a message on the first problem (the
    // scene then holds what was read so far). nSourceBytes, the size of the file the tree came
    // from, bounds what blend-shape targets may expand to.
    bool Read(std::size_t nSourceBytes, std::string& strError);

    // For the objects' ReadContent: stores the message with the record's place and returns false.
    bool Fail(const CFbxRecord& cRecord, const std::string& strWhat);
    // The object of a file id (0 is the root node), or null.
    FbxObject* FindObject(std::int64_t nId) const;
    bool IsText() const;

    // The numbers of the first value of a child record, converted; bRequired fails when the child
    // is missing. False (after Fail) when the child's value is not an array of numbers or, for
    // integers, an element does not fit.
    bool ReadArray(const CFbxRecord& cParent, const char* pChild, std::vector<double>& vOut, bool bRequired);
    bool ReadArray(const CFbxRecord& cParent, const char* pChild, std::vector<int>& vOut, bool bRequired);
    bool ReadArray(const CFbxRecord& cParent, const char* pChild, std::vector<std::int64_t>& vOut,
                   bool bRequired);
    // The first value of a child record as text or number, or the default when the child is
    // missing or holds another kind.
    std::string ChildText(const CFbxRecord& cParent, const char* pChild, const std::string& strDefault) const;
    double ChildNumber(const CFbxRecord& cParent, const char* pChild, double dDefault) const;
    // An integer child value, exact for integers; floating values are cut and saturated as GetInt64 does.
    std::int64_t ChildInt64(const CFbxRecord& cParent, const char* pChild, std::int64_t nDefault) const;

private:
    struct SObjectRecord
    {
        const CFbxRecord* m_pRecord;
        FbxObject* m_pObject; // null for kinds that are passed over
    };

    bool ReadHeader();
    bool ReadGlobalSettings();
    bool ReadDefinitions();
    bool ReadObjects();
    bool ReadConnections();
    bool ReadTakes();
    bool FinishObjects();
    // Applies one "Properties70" list to an object: existing properties take the values, unknown
    // names become dynamic properties (for a template, whose names apply to every object of a
    // class, they are passed over).
    bool ReadProperties(const CFbxRecord& cList, FbxObject& rObject, bool bTemplate = false);
    // The object's name and class from the record's name value ("Name\0\1Class" in binary files,
    // "Class::Name" in text ones).
    std::string ObjectName(const CFbxRecord& cRecord) const;
    FbxObject* MakeObject(const CFbxRecord& cRecord);

    const CFbxRecordTree& m_cTree;
    FbxScene& m_rScene;
    std::string m_strError;
    std::size_t m_nSourceBytes = 0;
    std::map<std::int64_t, SObjectRecord> m_mapObjects;
    // Property templates by record name and template name.
    std::map<std::pair<std::string, std::string>, const CFbxRecord*> m_mapTemplates;
};
} // namespace fbxsdk
