#pragma once
// FbxCreatable: the two Create functions of an object class, written once. A class T derives from
// FbxCreatable<T, TBase> instead of from TBase directly and keeps TBase's constructors:
// T::Create(pManager, pName) makes a T that the manager owns, T::Create(pContainer, pName) one that
// belongs to the container's scene (see FbxCreateObject); both answer null for a null manager or
// container.

#include "platform/fbx/FbxManager.h"

namespace fbxsdk
{
template <class T, class TBase>
class FbxCreatable : public TBase
{
public:
    static T* Create(FbxManager* pManager, const char* pName) { return FbxCreateObject<T>(pManager, pName); }
    static T* Create(FbxObject* pContainer, const char* pName)
    {
        return FbxCreateObject<T>(pContainer, pName);
    }

protected:
    using TBase::TBase;
};
} // namespace fbxsdk
