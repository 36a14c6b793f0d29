// CFbxSceneWriter's answers to the objects' WriteContent: the file ids of the objects written.
#include "platform/fbx/FbxSceneWriter.h"

namespace fbxsdk
{
CFbxSceneWriter::CFbxSceneWriter(const FbxScene& cScene) : m_cScene(cScene) {}

std::int64_t CFbxSceneWriter::GetId(const FbxObject* pObject) const
{
    auto it = m_mapIds.find(pObject);
    return it == m_mapIds.end() ? -1 : it->second;
}

bool CFbxSceneWriter::IsWritten(const FbxObject* pObject) const
{
    return m_mapIds.count(pObject) != 0;
}
} // namespace fbxsdk
