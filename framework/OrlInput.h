#pragma once
// OrlInput and OrlManipulator: the display objects from which the objects of the model's generator graph
// (generators and links) and the manipulators derive. Both stand for something that is not part of the
// scene's geometry: they draw nothing themselves, add nothing to the scene's extents and fix their
// category and icon colour. Their shared behaviour lives in OrlIconDisplayObject, which keeps an owned
// implementation record answering the icon colour; copying makes a new record for the copy.

#include "framework/OrlDisplayObject.h"

#include <memory>

class OrlIconObjectDef;

class OrlIconDisplayObject : public OrlDisplayObject
{
public:
    ~OrlIconDisplayObject() override;

    // The colour of the kind, hidden or not.
    const OrlVec4& GetIconColor() const override;
    bool ContributesToSceneExtents() const override;
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    void Draw2D() override;

protected:
    // Takes ownership of the kind's record.
    explicit OrlIconDisplayObject(std::unique_ptr<OrlIconObjectDef> pDef);
    // A display-object copy with the copy's own record.
    OrlIconDisplayObject(const OrlIconDisplayObject& cSource, std::unique_ptr<OrlIconObjectDef> pDef);
    // The property-container assignment; the record holds nothing that an assignment copies.
    OrlIconDisplayObject& operator=(const OrlIconDisplayObject& cSource);

private:
    std::unique_ptr<OrlIconObjectDef> m_pDef;
};

class OrlInput : public OrlIconDisplayObject
{
public:
    // Icon colour (1, 0.5, 0.5, 1).
    OrlInput();
    OrlInput(const OrlInput& cSource);
    OrlInput& operator=(const OrlInput& cSource);
    ~OrlInput() override;

    // 2.
    int GetCategory() const override;
    // Draws nothing.
    virtual void Draw3DLowDetail(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                                 bool bTranslucent);
};

class OrlManipulator : public OrlIconDisplayObject
{
public:
    // Icon colour (0.5, 1, 0.5, 1).
    OrlManipulator();
    OrlManipulator(const OrlManipulator& cSource);
    OrlManipulator& operator=(const OrlManipulator& cSource);
    ~OrlManipulator() override;

    // 3.
    int GetCategory() const override;
};
