#pragma once
// CUvPatchProperty: which part of a material's texture a generator's patches take. It sits in a
// material slot beside the slot's material property and holds the UV area of that material (the whole
// map, any of its areas, or one area by index) and the placement along V (anywhere, or only at the first
// position). Its own Real value carries no setting: every change of a setting toggles it between 0 and 1
// (JogProperty), so that the property counts as changed and its generator recomputes. The property bar
// shows it as a button labelled by GetDisplayName; the document saves it in a "UvPatchProperty" element
// (Save, Load). The material id is not saved: the generator sets it again from the slot's material.
//
// Threading: set on the user-interface thread; node evaluations read it while nobody changes it.

#include "framework/OrlProperty.h"

class OrlXMLInterface;

#include <string>

class CUvPatchProperty : public OrlProperty
{
public:
    // Placement along V.
    enum ESetting : int
    {
        ANYWHERE = 0,
        FIRST = 1
    };

    // The area codes.
    static constexpr int c_nNoArea = -10;
    static constexpr int c_nAllAreas = -9;

    // A Real property of the container (the generator); not added to the container.
    CUvPatchProperty(const std::string& strName, OrlPropertyContainer* pContainer);
    ~CUvPatchProperty() override;

    // The material whose UV areas the patch refers to; sends no change signal.
    void SetMaterial(int nMaterialId) { m_nMaterial = nMaterialId; }
    int GetMaterial() const { return m_nMaterial; }

    // Stores the placement and jogs, also when it does not change.
    void SetVSetting(ESetting eSetting);
    // Toggles the change-signal value between 0 and 1 and pulls the property once more, so that a
    // dirty container computes at once.
    void JogProperty();

    // Appends "m_eVSetting" and "m_nAreaIndex" under the cursor's element.
    void Save(OrlXMLInterface* pXml) const;
    // Reads them back (0 and -10 when missing; a value that is not a whole number is reported and the
    // default taken), then jogs.
    void Load(OrlXMLInterface* pXml);

    // The display name with everything after its last ':' replaced by "[<area>, <placement>] ...".
    std::string GetDisplayName() const override;
    virtual bool IsUvPatchProperty() const { return true; }

    ESetting m_eVSetting = ANYWHERE;
    int m_nAreaIndex = c_nNoArea;

private:
    int m_nMaterial = 0;
};
