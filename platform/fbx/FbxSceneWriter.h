#pragma once
// Turns a scene into the record tree of a file: the header with the scene information, the global
// settings, the document, the definitions with one property template per object class (the class's
// defaults, so objects write only the properties that differ from them), every object of the scene
// but its root node, the connections between written objects (the root node has id 0) and the
// takes.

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

// The creation time written into a file's header (universal time).
struct SFbxTimeStamp
{
    int m_iYear = 1970, m_iMonth = 1, m_iDay = 1, m_iHour = 0, m_iMinute = 0, m_iSecond = 0;
};

class CFbxSceneWriter
{
public:
    explicit CFbxSceneWriter(const FbxScene& cScene);

    // Writes this creation time instead of the clock's, so that one scene always gives the same bytes.
    void SetTimeStamp(const SFbxTimeStamp& sTime)
    {
        m_sTime = sTime;
        m_bFixedTime = true;
    }

    // The tree of the scene for a file version; strFileName goes into the scene information. The tree
    // views the meshes' large arrays in place: it is written out while the scene lives and is unchanged.
    void Write(std::uint32_t nVersion, const std::string& strFileName, CFbxRecordTree& rTree);

    // For the objects' WriteContent: the file id of an object (0 for the root node), and whether an
    // object is written (a pose entry of a node outside the scene is left out).
    std::int64_t GetId(const FbxObject* pObject) const;
    bool IsWritten(const FbxObject* pObject) const;

private:
    void WriteHeader(std::uint32_t nVersion, const std::string& strFileName, CFbxRecord& rRoot) const;
    void WriteDefinitions(CFbxRecord& rRoot) const;
    void WriteObjects(CFbxRecord& rRoot);
    void WriteConnections(CFbxRecord& rRoot) const;
    void WriteTakes(CFbxRecord& rRoot) const;
    // "Properties70" of an object: every property that differs from its class's default, is the
    // object's own, or is animated.
    static void WriteProperties(const FbxObject& cObject, CFbxRecord& rRecord, bool bAll);
    std::string EncodeName(const FbxObject& cObject) const;

    const FbxScene& m_cScene;
    std::vector<const FbxObject*> m_vObjects;
    std::map<const FbxObject*, std::int64_t> m_mapIds;
    SFbxTimeStamp m_sTime;
    bool m_bFixedTime = false;
};
} // namespace fbxsdk
