#pragma once
// CUvPatchProperty: the UV-patch cell of a material group's row. It says which UV area of the row's
// material the generated nodes use (an area index, -9 for all of them, -10 for none) and which side of
// the texture's V axis the row serves. The application makes it for the multi-property column type
// ORL_UV_PATCH; the generator tells it which material its row names (SetMaterial) whenever the
// material list changes.
//
// Threading: set on the user-interface thread; node evaluations read it while nobody changes it.

#include "framework/OrlProperty.h"

class OrlXMLInterface;

#include <string>

class CUvPatchProperty : public OrlProperty
{
public:
    // The area codes.
    static constexpr int c_nNoArea = -10;
    static constexpr int c_nAllAreas = -9;

    // A Real property of the container, saved with the document; not added to the container.
    CUvPatchProperty(const std::string& strName, OrlPropertyContainer* pContainer);

    // The material whose UV areas the patch refers to.
    void SetMaterial(int nMaterialId) { m_nMaterialId = nMaterialId; }
    int GetMaterial() const { return m_nMaterialId; }

    // Write and read "m_eVSetting" and "m_nAreaIndex" as children of the cursor's element (the property's
    // own element, which the document code writes); missing children keep the current values.
    void SavePatch(OrlXMLInterface* pXml) const;
    void LoadPatch(OrlXMLInterface* pXml);

    int m_eVSetting = 0;
    int m_nAreaIndex = c_nNoArea;

private:
    int m_nMaterialId = 0;
};
