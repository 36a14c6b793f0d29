// What a tree window's shadow map was drawn from: every number and object that can change the depths
// the light sees (the light's turn, the box around the model, the level of detail, the wind block, the
// scene objects' places, the document's edit history and so on), collected before each paint's shadow
// pass. The window draws the map again only when the collection differs from the one of the map it keeps,
// or when the model's drawn content was changing during the paint; an orbit of the camera alone changes
// none of it, since the light's frustum is fixed to the model.
#pragma once

#include <cstdint>
#include <vector>

class OrlMatrix4;

struct SShadowInputs
{
    // Numbers are kept as doubles so that 32-bit flags and counts compare exactly.
    std::vector<double> m_vNumbers;
    std::vector<const void*> m_vObjects;

    void Clear();
    void Add(double dValue) { m_vNumbers.push_back(dValue); }
    void Add(const float* pValues, int nCount);
    void Add(const OrlMatrix4& matValue);
    void AddObject(const void* pObject) { m_vObjects.push_back(pObject); }

    bool operator==(const SShadowInputs& sOther) const;
    bool operator!=(const SShadowInputs& sOther) const { return !(*this == sOther); }
};
