/*
 * Checks the export options: the file extension made from the texture format, the static tables
 * that give each option a key, a display name and value texts, and copying. The table tests walk
 * the option enumeration by number from zero up to its count member, so they cover a newly added
 * option without being told of it.
 */
#include "geometry/SExportOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using EP = SExportOptions::EExportProperties;

TEST(ExportOptions, TextureExtensionIsTheLowerCaseFormatWithADot)
{
    SExportOptions sOptions;
    EXPECT_EQ(sOptions.GetTextureExtension(), ".png");
    // The whole format name becomes the extension, so "JPEG" gives ".jpeg" and not a shortened
    // form.
    for (const char* pFormat : {"TIFF", "JPEG", "Exr"})
    {
        sOptions.TextureSaveFormat = pFormat;
        std::string strExpected = std::string(".") + pFormat;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : strExpected)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(sOptions.GetTextureExtension(), strExpected);
    }
}

TEST(ExportOptions, EveryOptionHasAUniqueKeyAndAGroupedDisplayName)
{
    std::set<std::string> setKeys;
    std::set<std::string> setNames;
    for (int i = 0; i < static_cast<int>(EP::EXPORT_PROPERTY_COUNT); ++i)
    {
        auto eProperty = static_cast<EP>(i);
        SExportOptions::SPropertyInfo info = SExportOptions::GetPropertyInfo(eProperty);
        // Stops here on a missing name, since searching a null string below is undefined.
        ASSERT_NE(info.m_pName, nullptr) << i;
        // The colon parts the group from the option's own name, as in "Grouping:By".
        EXPECT_NE(std::strchr(info.m_pName, ':'), nullptr) << info.m_pName;
        // The set stores strings, so duplicates are found by text and not by pointer; inserting a
        // repeated key returns false.
        EXPECT_TRUE(setKeys.insert(SExportOptions::GetPropertyKey(eProperty)).second) << i;
        EXPECT_TRUE(setNames.insert(info.m_pName).second) << info.m_pName;
        // Every list that has enumeration texts is shown as an Integer list.
        if (SExportOptions::GetEnumTextCount(eProperty) > 0)
        {
            EXPECT_EQ(info.m_eType, ORL_INTEGER) << info.m_pName;
            EXPECT_TRUE(info.m_bList) << info.m_pName;
        }
    }
    // Adding or removing an option means changing this number.
    EXPECT_EQ(setKeys.size(), 61u);
    EXPECT_STREQ(SExportOptions::GetPropertyKey(EP::FBXAxis), "FBXAxis");
    EXPECT_STREQ(SExportOptions::GetPropertyKey(EP::TextureSkipWriting), "TextureSkipWriting");
    // Outside the range the two lookups differ: the name is null, while the key is an empty
    // string.
    EXPECT_EQ(SExportOptions::GetPropertyInfo(EP::EXPORT_PROPERTY_COUNT).m_pName, nullptr);
    EXPECT_STREQ(SExportOptions::GetPropertyKey(static_cast<EP>(-1)), "");
}

TEST(ExportOptions, SeparateAtlasesMoveToTheAtlasGroupInGameMode)
{
    EXPECT_STREQ(SExportOptions::GetPropertyInfo(EP::AtlasAllowSeparate, false).m_pName,
                 "Textures:Allow separate atlases");
    // The flag changes the group before the colon and leaves the rest of the name alone.
    EXPECT_STREQ(SExportOptions::GetPropertyInfo(EP::AtlasAllowSeparate, true).m_pName,
                 "Atlas:Allow separate atlases");
    EXPECT_STREQ(SExportOptions::GetPropertyInfo(EP::Grouping, true).m_pName, "Grouping:By");
}

TEST(ExportOptions, EnumerationTextsAndTheirGaps)
{
    struct SCase
    {
        EP m_eProperty;
        int m_nValue;
        const char* m_pText;
    };
    // A null text means that the lookup must return null, be it for a gap, a value past the end, a
    // negative value or an option without texts.
    const SCase aCases[] = {
        {EP::Grouping, 0, "Hierarchy"},
        {EP::Grouping, 3, "Generator"},
        {EP::Grouping, 4, nullptr}, // by wind geometry type: never offered
        {EP::GroupingLod, 2, "LODs + billboard"},
        {EP::GroupingHierarchyLevel, 2, "2 - Major branches"},
        {EP::TransformConvertUnit, 3, "Centimeter"},
        {EP::TransformConvertUnit, 8, nullptr},
        {EP::FBXAxis, 2, "3D Studio MAX"},
        {EP::FBXRootObject, 2, "LOD group"},
        {EP::CacheAlembicLeafRefs, -1, nullptr},
        {EP::TransformScale, 0, nullptr},
    };
    for (const SCase& c : aCases)
    {
        const char* pText = SExportOptions::GetEnumText(c.m_eProperty, c.m_nValue);
        if (c.m_pText)
            EXPECT_STREQ(pText, c.m_pText);
        else
            EXPECT_EQ(pText, nullptr) << static_cast<int>(c.m_eProperty) << " " << c.m_nValue;
    }
    EXPECT_STREQ(SExportOptions::GetVertexColorChannelText(9), "Blue * AO");
    EXPECT_EQ(SExportOptions::GetVertexColorChannelText(10), nullptr);
}

TEST(ExportOptions, ACopyKeepsValuesTheDialogCannotShow)
{
    SExportOptions sOptions;
    // This is value 4, for which the text lookup above returns null. The copy must carry it over
    // unchanged and not reset it to a listed choice.
    sOptions.Grouping = SExportOptions::GROUPING_WIND_GEOMETRY_TYPE;
    sOptions.GatherLod = 3;
    sOptions.SDKVertexPacking = "removed packing";
    SExportOptions sCopy = sOptions;
    EXPECT_EQ(sCopy.Grouping, 4);
    EXPECT_EQ(sCopy.GatherLod, 3);
    EXPECT_EQ(sCopy.SDKVertexPacking, "removed packing");
}
