#pragma once
// OrlInput and OrlManipulator: the display objects from which the objects of the model's generator graph
// (generators and links) and the manipulators derive. They fix the category and the icon colour and draw
// nothing themselves. Each holds an owned implementation record that answers the icon colour; copying
// makes a new record for the copy.

#include "framework/OrlDisplayObject.h"

#include <memory>

class OrlInputDef;
class OrlManipulatorDef;

class OrlInput : public OrlDisplayObject
{
public:
    OrlInput();
    // A display-object copy with a record of its own.
    OrlInput(const OrlInput& cSource);
    // The property-container assignment, then the record's contents.
    OrlInput& operator=(const OrlInput& cSource);
    ~OrlInput() override;

    // (1, 0.5, 0.5, 1).
    const OrlVec4& GetIconColor() const override;
    // False: inputs live in the generator graph, not in the scene's extents.
    bool ContributesToSceneExtents() const override;
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    void Draw2D() override;
    // 2.
    int GetCategory() const override;
    // Draws nothing.
    virtual void Draw3DLowDetail(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                                 bool bTranslucent);

private:
    std::unique_ptr<OrlInputDef> m_pDef;
};

class OrlManipulator : public OrlDisplayObject
{
public:
    OrlManipulator();
    OrlManipulator(const OrlManipulator& cSource);
    OrlManipulator& operator=(const OrlManipulator& cSource);
    ~OrlManipulator() override;

    // (0.5, 1, 0.5, 1).
    const OrlVec4& GetIconColor() const override;
    bool ContributesToSceneExtents() const override;
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    void Draw2D() override;
    // 3.
    int GetCategory() const override;

private:
    std::unique_ptr<OrlManipulatorDef> m_pDef;
};
