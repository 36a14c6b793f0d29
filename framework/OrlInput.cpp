#include "framework/OrlInput.h"

namespace
{
const OrlVec4 c_vecInputObjectIconColor(1.0f, 0.5f, 0.5f, 1.0f);
const OrlVec4 c_vecManipulatorObjectIconColor(0.5f, 1.0f, 0.5f, 1.0f);

// The record shared by both kinds: its owner and the kind's icon colour. It holds no state that an
// assignment would have to copy.
class OrlIconColorDef
{
public:
    OrlIconColorDef(OrlDisplayObject* pOwner, const OrlVec4& vecColor)
        : m_pOwner(pOwner), m_vecColor(vecColor)
    {
    }
    OrlIconColorDef(const OrlIconColorDef&) = delete;
    OrlIconColorDef& operator=(const OrlIconColorDef&) = delete;
    virtual ~OrlIconColorDef() = default;

    virtual const OrlVec4& GetIconColor() const { return m_vecColor; }
    OrlDisplayObject* GetOwner() const { return m_pOwner; }

private:
    OrlDisplayObject* m_pOwner;
    const OrlVec4& m_vecColor;
};
} // namespace

class OrlInputDef : public OrlIconColorDef
{
public:
    explicit OrlInputDef(OrlInput* pOwner) : OrlIconColorDef(pOwner, c_vecInputObjectIconColor) {}
};

class OrlManipulatorDef : public OrlIconColorDef
{
public:
    explicit OrlManipulatorDef(OrlManipulator* pOwner)
        : OrlIconColorDef(pOwner, c_vecManipulatorObjectIconColor)
    {
    }
};

OrlInput::OrlInput() : m_pDef(std::make_unique<OrlInputDef>(this)) {}

OrlInput::OrlInput(const OrlInput& cSource)
    : OrlDisplayObject(cSource), m_pDef(std::make_unique<OrlInputDef>(this))
{
}

OrlInput& OrlInput::operator=(const OrlInput& cSource)
{
    OrlPropertyContainer::operator=(cSource);
    return *this;
}

OrlInput::~OrlInput() = default;

const OrlVec4& OrlInput::GetIconColor() const
{
    return m_pDef->GetIconColor();
}

bool OrlInput::ContributesToSceneExtents() const
{
    return false;
}

void OrlInput::Draw3D(unsigned int, bool, const OrlCameraDescription*, bool) {}

void OrlInput::Draw3DSelected(unsigned int, bool, const OrlCameraDescription*) {}

void OrlInput::Draw2D() {}

int OrlInput::GetCategory() const
{
    return 2;
}

void OrlInput::Draw3DLowDetail(unsigned int, bool, const OrlCameraDescription*, bool) {}

OrlManipulator::OrlManipulator() : m_pDef(std::make_unique<OrlManipulatorDef>(this)) {}

OrlManipulator::OrlManipulator(const OrlManipulator& cSource)
    : OrlDisplayObject(cSource), m_pDef(std::make_unique<OrlManipulatorDef>(this))
{
}

OrlManipulator& OrlManipulator::operator=(const OrlManipulator& cSource)
{
    OrlPropertyContainer::operator=(cSource);
    return *this;
}

OrlManipulator::~OrlManipulator() = default;

const OrlVec4& OrlManipulator::GetIconColor() const
{
    return m_pDef->GetIconColor();
}

bool OrlManipulator::ContributesToSceneExtents() const
{
    return false;
}

void OrlManipulator::Draw3D(unsigned int, bool, const OrlCameraDescription*, bool) {}

void OrlManipulator::Draw3DSelected(unsigned int, bool, const OrlCameraDescription*) {}

void OrlManipulator::Draw2D() {}

int OrlManipulator::GetCategory() const
{
    return 3;
}
