/*
 * Gives each icon object a record that it owns for life and asks for its colour. A derived
 * constructor builds the record of its kind and hands it up to the base, so the choice of record
 * class fixes the colour. Copy construction builds a fresh record, while assignment leaves the
 * target's record in place.
 */
#include "framework/OrlInput.h"

namespace
{
const OrlVec4 c_vecInputObjectIconColor(1.0f, 0.5f, 0.5f, 1.0f);
const OrlVec4 c_vecManipulatorObjectIconColor(0.5f, 1.0f, 0.5f, 1.0f);
} // namespace

// The record of an icon display object: its owner and the kind's icon colour.
class OrlIconObjectDef
{
public:
    OrlIconObjectDef(OrlIconDisplayObject* pOwner, const OrlVec4& vecColor)
        : m_pOwner(pOwner), m_vecColor(vecColor)
    {
    }
    // A copied record would still name the source's owner, so copying is barred and each object
    // builds its own.
    OrlIconObjectDef(const OrlIconObjectDef&) = delete;
    OrlIconObjectDef& operator=(const OrlIconObjectDef&) = delete;
    virtual ~OrlIconObjectDef() = default;

    virtual const OrlVec4& GetIconColor() const { return m_vecColor; }
    OrlIconDisplayObject* GetOwner() const { return m_pOwner; }

private:
    // A back pointer that owns nothing: the owner holds this record through its unique_ptr and so
    // outlives it.
    OrlIconDisplayObject* m_pOwner;
    // Held by reference, so the colour passed in must outlive the record; both kinds pass a
    // namespace constant, never a temporary.
    const OrlVec4& m_vecColor;
};

class OrlInputDef : public OrlIconObjectDef
{
public:
    explicit OrlInputDef(OrlInput* pOwner) : OrlIconObjectDef(pOwner, c_vecInputObjectIconColor) {}
};

class OrlManipulatorDef : public OrlIconObjectDef
{
public:
    explicit OrlManipulatorDef(OrlManipulator* pOwner)
        : OrlIconObjectDef(pOwner, c_vecManipulatorObjectIconColor)
    {
    }
};

OrlIconDisplayObject::OrlIconDisplayObject(std::unique_ptr<OrlIconObjectDef> pDef) : m_pDef(std::move(pDef))
{
}

OrlIconDisplayObject::OrlIconDisplayObject(const OrlIconDisplayObject& cSource,
                                           std::unique_ptr<OrlIconObjectDef> pDef)
    : OrlDisplayObject(cSource), m_pDef(std::move(pDef))
{
}

OrlIconDisplayObject& OrlIconDisplayObject::operator=(const OrlIconDisplayObject& cSource)
{
    // Goes straight to the property container's assignment, so members that OrlDisplayObject
    // itself declares are not assigned here. m_pDef is left alone because its record points back
    // to this object.
    OrlPropertyContainer::operator=(cSource);
    return *this;
}

// Defaulted here and not in the header because unique_ptr needs the complete OrlIconObjectDef to
// delete it.
OrlIconDisplayObject::~OrlIconDisplayObject() = default;

const OrlVec4& OrlIconDisplayObject::GetIconColor() const
{
    return m_pDef->GetIconColor();
}

bool OrlIconDisplayObject::ContributesToSceneExtents() const
{
    return false;
}

void OrlIconDisplayObject::Draw3D(unsigned int, bool, const OrlCameraDescription*, bool) {}

void OrlIconDisplayObject::Draw3DSelected(unsigned int, bool, const OrlCameraDescription*) {}

void OrlIconDisplayObject::Draw2D() {}

// The base is not yet constructed when the record receives this, so the record's constructor may
// store the pointer but must not call through it.
OrlInput::OrlInput() : OrlIconDisplayObject(std::make_unique<OrlInputDef>(this)) {}

OrlInput::OrlInput(const OrlInput& cSource)
    : OrlIconDisplayObject(cSource, std::make_unique<OrlInputDef>(this))
{
}

OrlInput& OrlInput::operator=(const OrlInput& cSource)
{
    OrlIconDisplayObject::operator=(cSource);
    return *this;
}

OrlInput::~OrlInput() = default;

int OrlInput::GetCategory() const
{
    return 2;
}

void OrlInput::Draw3DLowDetail(unsigned int, bool, const OrlCameraDescription*, bool) {}

OrlManipulator::OrlManipulator() : OrlIconDisplayObject(std::make_unique<OrlManipulatorDef>(this)) {}

OrlManipulator::OrlManipulator(const OrlManipulator& cSource)
    : OrlIconDisplayObject(cSource, std::make_unique<OrlManipulatorDef>(this))
{
}

OrlManipulator& OrlManipulator::operator=(const OrlManipulator& cSource)
{
    OrlIconDisplayObject::operator=(cSource);
    return *this;
}

OrlManipulator::~OrlManipulator() = default;

int OrlManipulator::GetCategory() const
{
    return 3;
}
