/*
 * Holds the defaults, the index tables and the XML form of the value material. Save and Load use
 * the same element names through one cursor: the plain values under the current element, then a
 * Textures element with a Texture child for each layer. File names go out relative or bare and are
 * made absolute on the way in, and loaded floats that are not finite fall back to defaults. No
 * texture is loaded here; a layer read by Load keeps its load flag set, and Activate acts on it.
 */
#include "framework/OrlMaterial.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>

namespace
{
// The position is the index that a layer stores and Save writes, so moving an entry changes the
// meaning of saved files: index 3 is 7681, GL_REPLACE.
constexpr int c_aFunctionModes[] = {8448, 8449, 3042, 7681, 260};
// Entry 0 means no generation, which Activate tests for; positions 4 and 5 are the cube-map modes
// that NeedsCubeMap names by number.
constexpr int c_aCoordinatesModes[] = {0, 9218, 9217, 9216, 34065, 34066};

// Loaded values are held to what the drawing accepts.
constexpr float c_fMaxShininess = 127.0f;
constexpr int c_nMaxRenderLayer = 10;

const char* const c_aszColourNames[4][4] = {{"AmbientR", "AmbientG", "AmbientB", "AmbientA"},
                                            {"DiffuseR", "DiffuseG", "DiffuseB", "DiffuseA"},
                                            {"SpecularR", "SpecularG", "SpecularB", "SpecularA"},
                                            {"EmissiveR", "EmissiveG", "EmissiveB", "EmissiveA"}};

// A float element; a non-finite value reads as the default.
float ReadFinite(const OrlXMLInterface* xml, const char* name, float fallback)
{
    const float value = xml->ReadFloat(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

void WriteColour(OrlXMLInterface* xml, const char* const names[4], const OrlVec4& colour)
{
    xml->WriteFloat(names[0], colour.x);
    xml->WriteFloat(names[1], colour.y);
    xml->WriteFloat(names[2], colour.z);
    xml->WriteFloat(names[3], colour.w);
}

// Each component falls back alone, so a colour with only its green value damaged keeps the other
// three as read.
OrlVec4 ReadColour(const OrlXMLInterface* xml, const char* const names[4], const OrlVec4& fallback)
{
    return OrlVec4(ReadFinite(xml, names[0], fallback.x), ReadFinite(xml, names[1], fallback.y),
                   ReadFinite(xml, names[2], fallback.z), ReadFinite(xml, names[3], fallback.w));
}

// The part of a file name behind its last "/" or "\"; the whole name without either.
std::string BareFileName(const std::string& name)
{
    // Both separators count, so "a/b\c.png" gives "c.png"; a name that ends in a separator gives
    // an empty string.
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

// The application's document-relative form; the name as it is where the application has none, so that
// a name is never lost.
std::string RelativeFileName(const std::string& name)
{
    if (name.empty() || OrlSysApp::m_pOrlSysApp == nullptr)
        return name;
    const std::string relative = OrlSysApp::m_pOrlSysApp->ConvertPathToRelative(name);
    return relative.empty() ? name : relative;
}

std::string AbsoluteFileName(const std::string& name)
{
    if (name.empty() || OrlSysApp::m_pOrlSysApp == nullptr)
        return name;
    const std::string absolute = OrlSysApp::m_pOrlSysApp->ConvertPathToAbsolute(name);
    return absolute.empty() ? name : absolute;
}
} // namespace

OrlMaterial::OrlMaterial()
{
    Reset();
}

void OrlMaterial::Reset()
{
    m_strName.clear();
    m_vAmbient = OrlVec4::kOne;
    m_vDiffuse = OrlVec4::kOne;
    m_vSpecular = OrlVec4::kOne;
    m_vEmissive = OrlVec4::kUnitW;
    m_fShininess = 64.0f;
    m_nRenderLayer = 0;
    m_vTextures.clear();
}

int OrlMaterial::FunctionMode(int functionIndex)
{
    // An index outside 1 to 4 falls to modulate, which is why Load can store the number it reads
    // without a check.
    return functionIndex >= 1 && functionIndex <= 4 ? c_aFunctionModes[functionIndex] : c_aFunctionModes[0];
}

int OrlMaterial::CoordinatesMode(int coordinatesIndex)
{
    return coordinatesIndex >= 1 && coordinatesIndex <= 5 ? c_aCoordinatesModes[coordinatesIndex] : 0;
}

int OrlMaterial::FunctionIndex(int mode)
{
    // The search skips 0 because 0 is also the answer for an unknown mode; 8448 matches nothing
    // here and still gives 0.
    for (int index = 1; index <= 4; ++index)
        if (c_aFunctionModes[index] == mode)
            return index;
    return 0;
}

int OrlMaterial::CoordinatesIndex(int mode)
{
    for (int index = 1; index <= 5; ++index)
        if (c_aCoordinatesModes[index] == mode)
            return index;
    return 0;
}

bool OrlMaterial::NeedsCubeMap(int coordinatesIndex)
{
    return coordinatesIndex == 4 || coordinatesIndex == 5;
}

bool OrlMaterial::Save(OrlXMLInterface* xml, bool fileNameOnly) const
{
    if (xml == nullptr)
        return false;
    xml->WriteString("Name", m_strName);
    WriteColour(xml, c_aszColourNames[0], m_vAmbient);
    WriteColour(xml, c_aszColourNames[1], m_vDiffuse);
    WriteColour(xml, c_aszColourNames[2], m_vSpecular);
    WriteColour(xml, c_aszColourNames[3], m_vEmissive);
    xml->WriteFloat("Shininess", m_fShininess);
    xml->WriteInt("RenderLayer", m_nRenderLayer);
    if (!xml->AddAndMoveToChildNode("Textures"))
        return false;
    for (const STexture& layer : m_vTextures)
    {
        // A layer whose element cannot be added is left out, and the MoveToParent that would close
        // it is skipped as well.
        if (!xml->AddAndMoveToChildNode("Texture"))
            continue;
        xml->WriteBool("Enable", layer.m_bEnabled);
        xml->WriteString("Filename", fileNameOnly ? BareFileName(layer.m_strFilename)
                                                  : RelativeFileName(layer.m_strFilename));
        xml->WriteInt("Type", layer.m_nCoordinates);
        xml->WriteInt("Tile", layer.m_nTile);
        xml->WriteInt("Function", layer.m_nFunction);
        xml->WriteFloat("TileU", layer.m_fTileU);
        xml->WriteFloat("TileV", layer.m_fTileV);
        xml->WriteFloat("OffsetU", layer.m_fOffsetU);
        xml->WriteFloat("OffsetV", layer.m_fOffsetV);
        xml->WriteFloat("Rotation", layer.m_fRotation);
        xml->MoveToParent();
    }
    return xml->MoveToParent();
}

bool OrlMaterial::Load(OrlXMLInterface* xml)
{
    if (xml == nullptr)
        return false;
    m_strName = xml->ReadString("Name", std::string());
    m_vAmbient = ReadColour(xml, c_aszColourNames[0], OrlVec4::kOne);
    m_vDiffuse = ReadColour(xml, c_aszColourNames[1], OrlVec4::kOne);
    m_vSpecular = ReadColour(xml, c_aszColourNames[2], OrlVec4::kOne);
    m_vEmissive = ReadColour(xml, c_aszColourNames[3], OrlVec4::kUnitW);
    // ReadFinite comes first because std::clamp lets a NaN through: its comparisons with both
    // limits are false.
    m_fShininess = std::clamp(ReadFinite(xml, "Shininess", 64.0f), 0.0f, c_fMaxShininess);
    m_nRenderLayer = std::clamp(xml->ReadInt("RenderLayer", 0), 0, c_nMaxRenderLayer);
    if (!xml->MoveToChildNode("Textures"))
        return false;
    // Without a child the cursor is still on Textures, so only the branch that went down climbs
    // back up to it.
    if (xml->MoveToFirstChildNode())
    {
        do
        {
            // In a do-while loop continue goes on to the condition, so the cursor still moves to
            // the next sibling.
            if (xml->GetNodeName() != "Texture")
                continue;
            STexture layer;
            layer.m_bEnabled = xml->ReadBool("Enable", true);
            layer.m_strFilename = AbsoluteFileName(xml->ReadString("Filename", std::string()));
            // Type, Tile and Function are stored as read: unknown functions and coordinates act
            // like index 0, and a tile outside 1 to 3 repeats in neither direction.
            layer.m_nCoordinates = xml->ReadInt("Type", 0);
            layer.m_nTile = xml->ReadInt("Tile", 3);
            layer.m_nFunction = xml->ReadInt("Function", 0);
            layer.m_fTileU = ReadFinite(xml, "TileU", 1.0f);
            layer.m_fTileV = ReadFinite(xml, "TileV", 1.0f);
            layer.m_fOffsetU = ReadFinite(xml, "OffsetU", 0.0f);
            layer.m_fOffsetV = ReadFinite(xml, "OffsetV", 0.0f);
            layer.m_fRotation = ReadFinite(xml, "Rotation", 0.0f);
            m_vTextures.push_back(std::move(layer));
        } while (xml->MoveToNextSibling());
        xml->MoveToParent();
    }
    return xml->MoveToParent();
}
