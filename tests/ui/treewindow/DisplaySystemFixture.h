#pragma once
// What the 3D display system's tests share: an owner that records the errors it is given, display objects
// with a box of their own, cameras in a chosen state, a perspective view that records its orbit points,
// and a fixture that starts each test with a fresh application record.

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "render/camera/CFrustumView.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest
{
class CRecordingOwner : public C3dDisplaySystemOwner
{
public:
    struct SDelayedText
    {
        float m_fX;
        float m_fY;
        float m_fSize;
        ETextAlign m_eAlign;
        OrlVec4 m_vecColor;
        std::string m_strText;
    };

    void PrintError(const std::string& strText) const override { m_vErrors.push_back(strText); }
    void AddDelayedText(float fX, float fY, float fSize, ETextAlign eAlign, const OrlVec4& vecColor,
                        const std::string& strText) override
    {
        m_vTexts.push_back(SDelayedText{fX, fY, fSize, eAlign, vecColor, strText});
    }
    int Count(const std::string& strPart) const
    {
        int nCount = 0;
        for (const std::string& strError : m_vErrors)
            nCount += strError.find(strPart) != std::string::npos ? 1 : 0;
        return nCount;
    }
    mutable std::vector<std::string> m_vErrors;
    std::vector<SDelayedText> m_vTexts;
};

// A display object whose extents are the box it is given.
class CBoxObject : public OrlDisplayObject
{
public:
    explicit CBoxObject(const OrlBox3& cBox) { SetExtents(cBox); }
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test box"; }
};

// A camera object that answers the state it is given (1 frozen, 2 locked).
class CStateCamera : public Orl3dCamera
{
public:
    explicit CStateCamera(int nState) : m_nState(nState) { AddTransformProperties(true, true, false); }
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test camera"; }
    void SetupCamera(OrlCameraDescription* /*pCamera*/) override {}
    int GetCameraState() override { return m_nState; }
    void DuplicateFrom(Orl3dCamera* pOther) override { m_pDuplicatedFrom = pOther; }

    int m_nState;
    Orl3dCamera* m_pDuplicatedFrom = nullptr;
};

// A perspective view that remembers the orbit points it is given.
class CNavPointView : public CPerspective
{
public:
    using CPerspective::CPerspective;
    void HandleNewNavPoint(OrlVec3 vecPoint) override
    {
        m_vPoints.push_back(vecPoint);
        CPerspective::HandleNewNavPoint(vecPoint);
    }
    std::vector<OrlVec3> m_vPoints;
};

class DisplaySystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_pSystem = std::make_unique<C3dDisplaySystem>();
        m_pSystem->SetOwner(&m_cOwner);
    }
    void TearDown() override { SysApp().Clear(); }

    C3dDisplaySystem& System() { return *m_pSystem; }

    CRecordingOwner m_cOwner;
    std::unique_ptr<C3dDisplaySystem> m_pSystem;
};
} // namespace dvtest
