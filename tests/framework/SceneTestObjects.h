#pragma once
// Concrete objects of the scene chain for the framework tests: the chain's classes leave class identity
// to the objects of the program, so tests build them through these.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlNode.h"
#include "framework/OrlTransform.h"

#include <string>

namespace dvtest
{
// TBase with class identity and a counter of the transform notices it receives.
template <class TBase>
class TSceneObject : public TBase
{
public:
    TSceneObject() = default;
    explicit TSceneObject(const std::string& strName) { this->SetName(strName); }

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test scene object"; }

    void ObjectTransformed(bool bFromParent) override
    {
        ++m_nTransformed;
        if (bFromParent)
        {
            ++m_nTransformedFromParent;
        }
        TBase::ObjectTransformed(bFromParent);
    }
    bool UsesTransforms() const override { return m_bUsesTransforms; }

    int m_nTransformed = 0;
    int m_nTransformedFromParent = 0;
    bool m_bUsesTransforms = true;
};

using CTestTransform = TSceneObject<OrlTransform>;
using CTestNode = TSceneObject<OrlNode>;
} // namespace dvtest
