// The fixed-function materials without drawing: the property form's properties, table, clamps, help texts
// and change marks; the value form's defaults, colour rule and XML form (read back by pugixml); the two
// conversions; and damaged XML.
#include "framework/OrlMaterial.h"

#include "framework/OrlInterpColorProperty.h"
#include "framework/OrlMaterialInterface.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace
{
using EColumn = OrlMaterialInterface::EColumn;

// Names come back in the order GetProperties delivers them, so a comparison against a full list
// checks the order of creation as well as the spelling.
std::vector<std::string> NamesOf(const OrlPropertyContainer& container)
{
    std::vector<OrlProperty*> properties;
    container.GetProperties(properties, false);
    std::vector<std::string> names;
    for (const OrlProperty* property : properties)
        names.push_back(property->GetName());
    return names;
}

// A container that calculates its material, as an owner does.
class MaterialInterfaceTest : public testing::Test
{
protected:
    // TestSysApp is shared by the whole test program. Messages and redraws recorded by an earlier
    // test would otherwise be counted here, so the record is emptied first. The lambda holds this,
    // which is valid because the container is a member of the same fixture.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cContainer.m_fnCalculate = [this] { m_cMaterial.Calculate(); };
    }

    // Every property with a single-row table (no GL question asked).
    void CreateAll(bool standardTextures = false)
    {
        // The flag after the prefix asks for the texture table, the next one for standard
        // textures, and the one after that for a table of a single row. The final false leaves out
        // the interpolating colour properties that DefaultsAndClampsOfTheScalars asks for.
        m_cMaterial.CreateProperties(&m_cContainer, "Material", true, standardTextures, true, true, true,
                                     true, false);
    }

    // Reads a cell by its meaning rather than its position. A standard-texture table has an extra
    // choice column at index 1, so the enum value alone would miss the columns behind it;
    // TableColumn makes up for that. The material must have a table, because the pointer is used
    // unchecked.
    OrlProperty* Cell(unsigned int row, EColumn column) const
    {
        return m_cMaterial.GetTextureTable()->GetProperty(row, m_cMaterial.TableColumn(column));
    }

    // Declared before the material so that it is destroyed after it: the properties the material
    // points to live in this container.
    dvtest::CTestContainer m_cContainer{"Owner"};
    OrlMaterialInterface m_cMaterial;
};

// A material whose colours and layers differ from every default.
OrlMaterial SampleMaterial(int layers)
{
    // Some components, such as 0.1f and 0.3f, have no exact binary form. The comparisons with
    // tolerance 0 therefore also show that the saved text carries enough digits to rebuild the
    // same float.
    OrlMaterial cMaterial;
    cMaterial.m_strName = "bark";
    cMaterial.m_vAmbient = OrlVec4(0.25f, 0.5f, 0.75f, 1.0f);
    cMaterial.m_vDiffuse = OrlVec4(0.1f, 0.2f, 0.3f, 0.4f);
    cMaterial.m_vSpecular = OrlVec4(1.0f, 0.0f, 0.5f, 1.0f);
    cMaterial.m_vEmissive = OrlVec4(0.0f, 0.125f, 0.0f, 1.0f);
    cMaterial.m_fShininess = 12.5f;
    cMaterial.m_nRenderLayer = 3;
    for (int i = 0; i < layers; ++i)
    {
        // The divisors 5, 6 and 4 are the numbers of functions, coordinate kinds and tile choices,
        // so the indices stay in range for any layer count. Layer 4 gets function 4, coordinates 4
        // and tile 0; layer 5 gets 0, 5 and 1. Even layers are enabled and odd ones disabled.
        OrlMaterial::STexture sLayer;
        sLayer.m_bEnabled = i % 2 == 0;
        sLayer.m_strFilename = "/maps/layer" + std::to_string(i) + ".png";
        sLayer.m_nFunction = i % 5;
        sLayer.m_nCoordinates = i % 6;
        sLayer.m_nTile = i % 4;
        // Tiling, offsets and rotation depend on the layer number, so layers that change places
        // are noticed. Layer 2, for example, has tiling 3.5 and 4.5, offsets 0.5 and -1, and
        // rotation 20.
        sLayer.m_fTileU = 1.5f + i;
        sLayer.m_fTileV = 2.5f + i;
        sLayer.m_fOffsetU = 0.25f * i;
        sLayer.m_fOffsetV = -0.5f * i;
        sLayer.m_fRotation = 10.0f * i;
        cMaterial.m_vTextures.push_back(sLayer);
    }
    return cMaterial;
}

// Saves into a fresh document whose root is already named Material, since Save writes its elements
// below the current node. The second expectation checks that Save moves the cursor back to that
// node, which lets an owner go on writing behind it.
std::string SavedText(const OrlMaterial& cMaterial, bool bFileNameOnly)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Material", "");
    EXPECT_TRUE(cMaterial.Save(&cXml, bFileNameOnly));
    EXPECT_EQ(cXml.GetNodeName(), "Material");
    return cXml.SaveDataToString();
}

// Loads the text's root element into the material.
bool LoadText(OrlMaterial& cMaterial, const std::string& strText)
{
    // False can mean that the text did not parse or that Load refused it. Load reads below the
    // current node and does not look at that node's name, which is why the tests can use a short
    // root such as M.
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(strText))
        return false;
    cXml.MoveToRootNode();
    const bool bLoaded = cMaterial.Load(&cXml);
    EXPECT_EQ(cXml.GetNodeName(), cXml.GetRootNodeName()) << "the cursor ends where it started";
    return bLoaded;
}

// Compares the stored values exactly, with tolerance 0. The load flag and the texture object of a
// layer are left out because they describe loading and not the material; tests that care about
// them check them separately.
void ExpectSameValues(const OrlMaterial& a, const OrlMaterial& b)
{
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_VEC4_NEAR(a.m_vAmbient, b.m_vAmbient, 0.0f);
    EXPECT_VEC4_NEAR(a.m_vDiffuse, b.m_vDiffuse, 0.0f);
    EXPECT_VEC4_NEAR(a.m_vSpecular, b.m_vSpecular, 0.0f);
    EXPECT_VEC4_NEAR(a.m_vEmissive, b.m_vEmissive, 0.0f);
    EXPECT_EQ(a.m_fShininess, b.m_fShininess);
    EXPECT_EQ(a.m_nRenderLayer, b.m_nRenderLayer);
    // A failed ASSERT returns from this helper, so the loop cannot index past the shorter list.
    // The calling test goes on.
    ASSERT_EQ(a.m_vTextures.size(), b.m_vTextures.size());
    for (std::size_t i = 0; i < a.m_vTextures.size(); ++i)
    {
        const OrlMaterial::STexture& x = a.m_vTextures[i];
        const OrlMaterial::STexture& y = b.m_vTextures[i];
        EXPECT_EQ(x.m_bEnabled, y.m_bEnabled) << i;
        EXPECT_EQ(x.m_strFilename, y.m_strFilename) << i;
        EXPECT_EQ(x.m_nFunction, y.m_nFunction) << i;
        EXPECT_EQ(x.m_nCoordinates, y.m_nCoordinates) << i;
        EXPECT_EQ(x.m_nTile, y.m_nTile) << i;
        EXPECT_EQ(x.m_fTileU, y.m_fTileU) << i;
        EXPECT_EQ(x.m_fTileV, y.m_fTileV) << i;
        EXPECT_EQ(x.m_fOffsetU, y.m_fOffsetU) << i;
        EXPECT_EQ(x.m_fOffsetV, y.m_fOffsetV) << i;
        EXPECT_EQ(x.m_fRotation, y.m_fRotation) << i;
    }
}
} // namespace

// --- The property form ---

TEST_F(MaterialInterfaceTest, NamesFollowThePrefixAndTheTableNamesItsChildrenByRow)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, true, true, true, true, false);
    // A second row is needed to show that the row number in a child's name counts up from 0.
    m_cMaterial.GetTextureTable()->AddPropertyGroup();
    const std::vector<std::string> names = NamesOf(m_cContainer);
    // The table itself is the eighth name. What follows it is not compared here; two of the cells
    // are checked by name below.
    const std::vector<std::string> first(names.begin(), names.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"Material:Name", "Material:Ambient", "Material:Diffuse",
                                               "Material:Specular", "Material:Emissive", "Material:Shininess",
                                               "Material:Render layer", "Material:Textures"}));
    ASSERT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), 2u);
    EXPECT_EQ(Cell(1, EColumn::COLUMN_ROTATION)->GetName(), "Material:Textures:Texture 1:Rotation");
    EXPECT_EQ(Cell(0, EColumn::COLUMN_ENABLED)->GetName(), "Material:Textures:Texture 0:Enabled");
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetNumColumns(), 10u);
    // A colour, a scalar and a cell of the added row stand for the three ways a property comes
    // into being, and the saved flag must reach them all.
    for (OrlProperty* property : {m_cMaterial.GetAmbientProperty(), m_cMaterial.GetShininessProperty(),
                                  Cell(1, EColumn::COLUMN_TILE_U)})
        EXPECT_TRUE(property->IsSaved()) << property->GetName() << ": the flag is the saved flag";
}

TEST_F(MaterialInterfaceTest, ASecondCreatePropertiesCreatesNothingAndKeepsTheValues)
{
    CreateAll();
    // 55 lies inside the shininess range and differs from the default of 30, so a property created
    // anew or reset would show.
    m_cMaterial.GetShininessProperty()->SetAsDouble(55.0);
    const unsigned int count = m_cContainer.GetNumProperties();
    OrlProperty* ambient = m_cMaterial.GetAmbientProperty();
    // Prefix and several flags differ from the first call on purpose. If the call did anything,
    // the count, the ambient pointer, the value or the standard texture mode would change.
    m_cMaterial.CreateProperties(&m_cContainer, "Other", true, true, false, true, true, false, true);
    EXPECT_EQ(m_cContainer.GetNumProperties(), count);
    EXPECT_EQ(m_cMaterial.GetAmbientProperty(), ambient);
    EXPECT_EQ(m_cMaterial.GetShininessProperty()->GetAsDouble(), 55.0);
    EXPECT_FALSE(m_cMaterial.IsStandardTextureMode());
}

TEST_F(MaterialInterfaceTest, AllFlagsClearGiveExactlyTheColoursAndShininess)
{
    // With the table, the name and the render layer absent, their getters return null. The calls
    // further down then have to get by without them.
    m_cMaterial.CreateProperties(&m_cContainer, "M", false, false, false, false, false, false, false);
    EXPECT_EQ(NamesOf(m_cContainer), (std::vector<std::string>{"M:Ambient", "M:Diffuse", "M:Specular",
                                                               "M:Emissive", "M:Shininess"}));
    EXPECT_EQ(m_cMaterial.GetNameProperty(), nullptr);
    EXPECT_EQ(m_cMaterial.GetRenderLayerProperty(), nullptr);
    EXPECT_EQ(m_cMaterial.GetTextureTable(), nullptr);
    EXPECT_EQ(m_cMaterial.GetAmbientProperty()->GetDataType(), ORL_COLOR);
    EXPECT_FALSE(m_cMaterial.GetAmbientProperty()->IsSaved());

    // The other operations work without the optional properties.
    m_cContainer.InvokeCalculate();
    // The calculation clears the change marks first, so the next expectation can be put down to
    // the specular colour alone.
    EXPECT_FALSE(m_cMaterial.HasChanged());
    m_cMaterial.GetSpecularProperty()->SetAsColor(0x01020304u);
    EXPECT_TRUE(m_cMaterial.HasChanged());
    m_cMaterial.Enable(false);
    EXPECT_FALSE(m_cMaterial.GetShininessProperty()->IsGuiEditable());
    m_cMaterial.Calculate();
    m_cMaterial.Deactivate(false);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(MaterialInterfaceTest, DefaultsAndClampsOfTheScalars)
{
    // Only the render layer and the interpolating colours are asked for here. The cast below
    // proves the second, since such a property is otherwise used through the plain OrlProperty
    // interface.
    m_cMaterial.CreateProperties(&m_cContainer, "M", false, false, false, true, false, false, true);
    EXPECT_NE(dynamic_cast<OrlInterpColorProperty*>(m_cMaterial.GetAmbientProperty()), nullptr);
    // The packed colour has alpha in its top byte and red in its lowest. 0x7f is 127 of 255, so
    // the default ambient is an opaque mid grey, and the emissive default is black with full
    // alpha.
    EXPECT_EQ(m_cMaterial.GetAmbientProperty()->GetAsColor(), 0xff7f7f7fu);
    EXPECT_EQ(m_cMaterial.GetDiffuseProperty()->GetAsColor(), 0xffffffffu);
    EXPECT_EQ(m_cMaterial.GetSpecularProperty()->GetAsColor(), 0xffffffffu);
    EXPECT_EQ(m_cMaterial.GetEmissiveProperty()->GetAsColor(), 0xff000000u);
    // The property form starts at 30 while a new OrlMaterial starts at 64. The two forms do not
    // share their defaults, and ambient differs in the same way: grey here, white there.
    EXPECT_EQ(m_cMaterial.GetShininessProperty()->GetAsDouble(), 30.0);
    EXPECT_EQ(m_cMaterial.GetRenderLayerProperty()->GetAsInt(), 0);

    // The property keeps shininess within 1 to 127: 500 reads back as 127, 0 as 1, and 64 passes
    // unchanged. The lower end differs from loading a value form, which allows 0.
    const struct
    {
        double m_dSet;
        double m_dRead;
    } aShininess[] = {{500.0, 127.0}, {0.0, 1.0}, {64.0, 64.0}};
    for (const auto& c : aShininess)
    {
        m_cMaterial.GetShininessProperty()->SetAsDouble(c.m_dSet);
        EXPECT_EQ(m_cMaterial.GetShininessProperty()->GetAsDouble(), c.m_dRead) << c.m_dSet;
    }
    // Render layers run from 0 to 10, so 11 is cut to 10 and -3 is raised to 0.
    for (const auto& [nSet, nRead] : {std::pair{11, 10}, std::pair{-3, 0}, std::pair{7, 7}})
    {
        m_cMaterial.GetRenderLayerProperty()->SetAsInt(nSet);
        EXPECT_EQ(m_cMaterial.GetRenderLayerProperty()->GetAsInt(), nRead) << nSet;
    }
}

TEST_F(MaterialInterfaceTest, ASingleTextureTableHasOneFixedRowWithTheColumnDefaults)
{
    CreateAll();
    OrlMultiProperty* table = m_cMaterial.GetTextureTable();
    ASSERT_EQ(table->GetNumGroups(), 1u);
    EXPECT_FALSE(table->m_bUserResizable);
    EXPECT_EQ(table->m_nMaxGroups, -1);
    EXPECT_TRUE(Cell(0, EColumn::COLUMN_ENABLED)->GetAsInt() != 0);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_FILENAME)->GetAsString(), "");
    // The cell holds the mode number itself, 8448 for Modulate, and not the index 0 that
    // OrlMaterial::STexture stores. FunctionMode and FunctionIndex translate between the two.
    EXPECT_EQ(Cell(0, EColumn::COLUMN_FUNCTION)->GetAsInt(), 8448);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_FUNCTION)->GetEnumerationString(), "Modulate");
    EXPECT_EQ(Cell(0, EColumn::COLUMN_COORDINATES)->GetAsInt(), 0);
    // Tile, unlike the function, is held as the plain choice number in both forms; 3 is Both.
    EXPECT_EQ(Cell(0, EColumn::COLUMN_TILE)->GetAsInt(), 3);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_TILE)->GetEnumerationString(), "Both");
    EXPECT_EQ(Cell(0, EColumn::COLUMN_TILE_U)->GetAsDouble(), 1.0);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_TILE_V)->GetAsDouble(), 1.0);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_OFFSET_U)->GetAsDouble(), 0.0);
    EXPECT_EQ(Cell(0, EColumn::COLUMN_ROTATION)->GetAsDouble(), 0.0);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << dvtest::SysApp().Messages().front();

    // Once calculated, the row's coordinates offer its own texture coordinates and the flat modes.
    m_cContainer.InvokeCalculate();
    std::vector<std::string> names;
    std::vector<int> values;
    ASSERT_TRUE(Cell(0, EColumn::COLUMN_COORDINATES)->GetEnumerationNames(names, values));
    EXPECT_EQ(names, (std::vector<std::string>{"TexCoord 0", "Sphere Map", "Object Linear", "Eye Linear"}));
    // Values run parallel to the names: choosing Sphere Map stores 9218. The two cube modes are
    // absent because no cube map is loaded in this row.
    EXPECT_EQ(values, (std::vector<int>{0, 9218, 9217, 9216}));
}

TEST_F(MaterialInterfaceTest, StandardTexturesNeedAsManyTexturesAsNames)
{
    CreateAll(true);
    ASSERT_TRUE(m_cMaterial.IsStandardTextureMode());
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetNumColumns(), 11u);
    // Column 1 is the extra choice column of this mode. It has no EColumn value in use here, so it
    // is addressed by its number.
    OrlProperty* choice = m_cMaterial.GetTextureTable()->GetProperty(0, 1);
    EXPECT_EQ(choice->GetName(), "Material:Textures:Texture 0:Texture");
    EXPECT_EQ(Cell(0, EColumn::COLUMN_FILENAME)->GetName(), "Material:Textures:Texture 0:Filename");
    std::vector<std::string> names;
    std::vector<int> values;
    ASSERT_TRUE(choice->GetEnumerationNames(names, values));
    EXPECT_EQ(names, std::vector<std::string>{"Custom"});

    // Names and textures are matched by position, so lists of different length are turned down as
    // a whole and the former choices stay.
    m_cMaterial.SetStandardTextures({"Bark", "Leaf"}, std::vector<OrlTexture>(3));
    choice->GetEnumerationNames(names, values);
    EXPECT_EQ(names, std::vector<std::string>{"Custom"}) << "two names and three textures change nothing";
    m_cMaterial.SetStandardTextures({}, {});
    choice->GetEnumerationNames(names, values);
    EXPECT_EQ(names, std::vector<std::string>{"Custom"});

    // Accepted names go in front and Custom stays last. With two names Custom is choice 2, with
    // one name it would be choice 1.
    m_cMaterial.SetStandardTextures({"Bark", "Leaf"}, std::vector<OrlTexture>(2));
    choice->GetEnumerationNames(names, values);
    EXPECT_EQ(names, (std::vector<std::string>{"Bark", "Leaf", "Custom"}));
    // An empty value list means that the stored number is simply the position in the name list,
    // which is what the numbers 0 and 2 below rely on.
    EXPECT_TRUE(values.empty());

    // The file name is editable exactly while "Custom" is chosen.
    choice->SetAsInt(0);
    // Setting the choice does not touch the file name cell by itself. The calculation reads the
    // choice and switches the cell, so it has to run after each change.
    m_cContainer.InvokeCalculate();
    EXPECT_FALSE(Cell(0, EColumn::COLUMN_FILENAME)->IsGuiEditable());
    choice->SetAsInt(2);
    m_cContainer.InvokeCalculate();
    EXPECT_TRUE(Cell(0, EColumn::COLUMN_FILENAME)->IsGuiEditable());
}

TEST_F(MaterialInterfaceTest, ScaleFactorsAreKeptApart)
{
    EXPECT_EQ(m_cMaterial.GetUScaleFactor(), 1.0f);
    // V is set first while U must keep its 1. Then U is set to a different number, so a shared
    // variable could not go unnoticed.
    m_cMaterial.SetVScaleFactor(4.0f);
    EXPECT_EQ(m_cMaterial.GetVScaleFactor(), 4.0f);
    EXPECT_EQ(m_cMaterial.GetUScaleFactor(), 1.0f);
    m_cMaterial.SetUScaleFactor(2.0f);
    EXPECT_EQ(m_cMaterial.GetUScaleFactor(), 2.0f);
}

TEST_F(MaterialInterfaceTest, DescriptionsByHandleAndByName)
{
    CreateAll();
    // Rules by substring, first match wins: Tile U is not "Choose directions for tiling".
    const struct
    {
        OrlProperty* m_pProperty;
        const char* m_szText;
    } aCases[] = {
        {m_cMaterial.GetNameProperty(), "Name of this material"},
        {m_cMaterial.GetAmbientProperty(), "Ambient color"},
        {m_cMaterial.GetEmissiveProperty(), "Emissive color"},
        {m_cMaterial.GetShininessProperty(), "Shininess of the material"},
        {m_cMaterial.GetRenderLayerProperty(),
         "Render layer for this material, helps in drawing translucency correctly"},
        {Cell(0, EColumn::COLUMN_ENABLED),
         "Choose to enable, disable, or inherit texturing for this material"},
        {Cell(0, EColumn::COLUMN_FILENAME), "Filename of this texture"},
        {Cell(0, EColumn::COLUMN_COORDINATES), "Mapping of this texture onto the geometry"},
        {Cell(0, EColumn::COLUMN_TILE_U), "Number of times this texture tiles in the U direction"},
        {Cell(0, EColumn::COLUMN_TILE_V), "Number of times this texture tiles in the V direction"},
        {Cell(0, EColumn::COLUMN_TILE), "Choose directions for tiling"},
        {Cell(0, EColumn::COLUMN_OFFSET_V), "Offset of this texture in the V direction"},
        {Cell(0, EColumn::COLUMN_ROTATION), "Rotation of this texture"},
    };
    for (const auto& c : aCases)
    {
        // The last argument picks the way of asking: false compares the handle with the material's
        // own properties and cells, true looks at the name. For the material's own properties both
        // must give the same text.
        EXPECT_EQ(m_cMaterial.GetPropertyDescription(c.m_pProperty, false), c.m_szText)
            << c.m_pProperty->GetName();
        EXPECT_EQ(m_cMaterial.GetPropertyDescription(c.m_pProperty, true), c.m_szText)
            << c.m_pProperty->GetName();
    }
    // A null handle gives an empty text even when asking by name, so no name is read from it. The
    // table as a whole has no text either; only its cells do.
    EXPECT_EQ(m_cMaterial.GetPropertyDescription(nullptr, true), "");
    EXPECT_EQ(m_cMaterial.GetPropertyDescription(m_cMaterial.GetTextureTable(), false), "");

    // Another property of the owner: by name the rules apply, by handle it is not the material's.
    OrlProperty* other = m_cContainer.CreateProperty("Leaf:Diffuse", ORL_COLOR, true);
    EXPECT_EQ(m_cMaterial.GetPropertyDescription(other, true), "Diffuse color");
    EXPECT_EQ(m_cMaterial.GetPropertyDescription(other, false), "");
}

TEST_F(MaterialInterfaceTest, HasChangedSeesColoursAndCellsAndClearsWithTheCalculation)
{
    CreateAll();
    m_cContainer.InvokeCalculate();
    EXPECT_FALSE(m_cMaterial.HasChanged());
    // The material has to look into the cells too: a changed offset leaves the colours and scalars
    // untouched.
    Cell(0, EColumn::COLUMN_OFFSET_V)->SetAsDouble(0.5);
    EXPECT_TRUE(m_cMaterial.HasChanged());
    m_cContainer.InvokeCalculate();
    EXPECT_FALSE(m_cMaterial.HasChanged());
    // Text counts as a change like any number does. The calculation before it cleared the marks,
    // so this result cannot come from the offset set earlier.
    m_cMaterial.GetNameProperty()->SetAsString("oak");
    EXPECT_TRUE(m_cMaterial.HasChanged());
}

TEST_F(MaterialInterfaceTest, EnableReachesEveryPropertyAndTheTableCells)
{
    CreateAll();
    // Enable governs whether the user can edit, and the table cell shows that the call is passed
    // down into the rows.
    m_cMaterial.Enable(false);
    for (OrlProperty* property : {m_cMaterial.GetNameProperty(), m_cMaterial.GetDiffuseProperty(),
                                  m_cMaterial.GetRenderLayerProperty(), Cell(0, EColumn::COLUMN_TILE)})
        EXPECT_FALSE(property->IsGuiEditable()) << property->GetName();
    m_cMaterial.Enable(true);
    EXPECT_TRUE(Cell(0, EColumn::COLUMN_TILE)->IsGuiEditable());
}

TEST_F(MaterialInterfaceTest, DestroyPropertiesEmptiesTheContainerOfTheMaterial)
{
    // This property belongs to the owner and not to the material. It must survive the clean-up,
    // which has to remove exactly what the material created.
    m_cContainer.CreateProperty("Keep", ORL_INTEGER, true);
    CreateAll();
    // A second row makes sure that the clean-up takes the cells of added rows along with those of
    // the first.
    m_cMaterial.GetTextureTable()->AddPropertyGroup();
    // Without a container there is nowhere to remove the properties from, so the call does nothing
    // and the material keeps its pointers.
    m_cMaterial.DestroyProperties(nullptr);
    EXPECT_TRUE(m_cMaterial.HasProperties());
    m_cMaterial.DestroyProperties(&m_cContainer);
    EXPECT_FALSE(m_cMaterial.HasProperties());
    // The getters must return null afterwards. Otherwise they would hand out pointers to
    // properties that the container has already dropped.
    EXPECT_EQ(m_cMaterial.GetTextureTable(), nullptr);
    EXPECT_EQ(m_cMaterial.GetNameProperty(), nullptr);
    EXPECT_EQ(NamesOf(m_cContainer), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(m_cMaterial.HasChanged());
    // A second call and the operations of a material without properties do nothing.
    m_cMaterial.DestroyProperties(&m_cContainer);
    m_cMaterial.Calculate();
    m_cMaterial.Set(nullptr);
}

TEST_F(MaterialInterfaceTest, AContainerThatRefusesAPropertyKeepsNoneOfTheMaterial)
{
    // Has to be set before creation starts. A refusal ends in a clean state: no property left in
    // the container, HasProperties false and one kind of message in the log.
    m_cContainer.m_bRefuseProperties = true;
    CreateAll();
    EXPECT_FALSE(m_cMaterial.HasProperties());
    EXPECT_EQ(m_cContainer.GetNumProperties(), 0u);
    EXPECT_TRUE(dvtest::SysApp().Contains("OrlMaterialInterface - The container refused"));
}

// --- The value form ---

TEST(MaterialTest, ResetGivesTheNewMaterialValues)
{
    // Starts from a material that differs in its values and has layers, so the expectations below
    // cannot be met by fields that Reset forgot.
    OrlMaterial cMaterial = SampleMaterial(2);
    cMaterial.Reset();
    EXPECT_EQ(cMaterial.m_strName, "");
    EXPECT_VEC4_NEAR(cMaterial.m_vAmbient, OrlVec4(1, 1, 1, 1), 0.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vDiffuse, OrlVec4(1, 1, 1, 1), 0.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vSpecular, OrlVec4(1, 1, 1, 1), 0.0f);
    // Emissive is the one colour that starts black. Its alpha is 1 like that of the others.
    EXPECT_VEC4_NEAR(cMaterial.m_vEmissive, OrlVec4(0, 0, 0, 1), 0.0f);
    EXPECT_EQ(cMaterial.m_fShininess, 64.0f);
    EXPECT_EQ(cMaterial.m_nRenderLayer, 0);
    EXPECT_TRUE(cMaterial.m_vTextures.empty());

    const OrlMaterial::STexture sLayer;
    EXPECT_TRUE(sLayer.m_bEnabled);
    EXPECT_EQ(sLayer.m_nTile, 3);
    EXPECT_EQ(sLayer.m_fTileU, 1.0f);
    // A new layer is marked for loading while its texture is not yet valid, so the first use knows
    // that the file is still to be read.
    EXPECT_TRUE(sLayer.m_bNeedsLoad);
    EXPECT_FALSE(sLayer.m_cTexture.IsValid());
}

TEST(MaterialTest, ModulateScalesColourButNotAlpha)
{
    OrlMaterial cMaterial;
    cMaterial.m_vSpecular = OrlVec4(0.5f, 0.5f, 0.5f, 1.0f);
    cMaterial.m_vEmissive = OrlVec4(0.25f, 0.0f, 1.0f, 1.0f);
    // The colour multiplies all four materials colours, and the four factors belong to ambient,
    // diffuse, specular and emissive in that order. Specular red becomes 0.5 * 0.5 * 3 = 0.75,
    // while its alpha is 1 * 0.5 = 0.5 without the factor. Nothing is cut at 1, as the ambient
    // green of 2 shows.
    cMaterial.Modulate(OrlVec4(0.5f, 1.0f, 1.0f, 0.5f), 2.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vAmbient, OrlVec4(1.0f, 2.0f, 2.0f, 0.5f), 0.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vDiffuse, OrlVec4(1.0f, 2.0f, 2.0f, 0.5f), 0.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vSpecular, OrlVec4(0.75f, 1.5f, 1.5f, 0.5f), 0.0f);
    EXPECT_VEC4_NEAR(cMaterial.m_vEmissive, OrlVec4(0.125f, 0.0f, 1.0f, 0.5f), 0.0f);
    EXPECT_EQ(cMaterial.m_fShininess, 64.0f);
}

TEST(MaterialTest, ANewMaterialSavesItsElementsInOrder)
{
    const std::string strText = SavedText(OrlMaterial(), false);
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(strText.c_str()));
    const pugi::xml_node root = cDoc.child("Material");
    std::vector<std::string> names;
    std::vector<std::string> texts;
    for (const pugi::xml_node child : root.children())
    {
        names.push_back(child.name());
        texts.push_back(child.text().get());
    }
    // The order is compared as well as the names, so a new element in Save must be added at the
    // matching place in both lists.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Name",      "AmbientR",  "AmbientG",  "AmbientB",    "AmbientA",
                                        "DiffuseR",  "DiffuseG",  "DiffuseB",  "DiffuseA",    "SpecularR",
                                        "SpecularG", "SpecularB", "SpecularA", "EmissiveR",   "EmissiveG",
                                        "EmissiveB", "EmissiveA", "Shininess", "RenderLayer", "Textures"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"",  "1", "1", "1", "1", "1", "1", "1",  "1", "1",
                                               "1", "1", "1", "0", "0", "0", "1", "64", "0", ""}));
    // Textures is written even when there are no layers. Load reports failure without that
    // element, so leaving it out would make a plain material unreadable.
    EXPECT_FALSE(root.child("Textures").first_child());

    OrlMaterial cLoaded;
    ASSERT_TRUE(LoadText(cLoaded, strText));
    ExpectSameValues(cLoaded, OrlMaterial());
}

TEST(MaterialTest, LayersSaveTheirElementsInOrderAndComeBackTheSame)
{
    const OrlMaterial cMaterial = SampleMaterial(3);
    const std::string strText = SavedText(cMaterial, false);
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(strText.c_str()));
    // The second layer is taken because its values differ from the layer defaults: it is disabled
    // and its tiling is 1.5 + 1 = 2.5. The first would leave several fields at values that a
    // missing element gives too.
    const pugi::xml_node second =
        *std::next(cDoc.child("Material").child("Textures").children("Texture").begin());
    std::vector<std::string> names;
    for (const pugi::xml_node child : second.children())
        names.push_back(std::string(child.name()) + "=" + child.text().get());
    // The element names do not all match the fields: Enable holds m_bEnabled and Type holds
    // m_nCoordinates. Existing files depend on this spelling and order.
    EXPECT_EQ(names, (std::vector<std::string>{"Enable=false", "Filename=/maps/layer1.png", "Type=1",
                                               "Tile=1", "Function=1", "TileU=2.5", "TileV=3.5",
                                               "OffsetU=0.25", "OffsetV=-0.5", "Rotation=10"}));

    OrlMaterial cLoaded;
    ASSERT_TRUE(LoadText(cLoaded, strText));
    ExpectSameValues(cLoaded, cMaterial);
    // Load reads values only, so the layers come back still waiting for their textures.
    for (const OrlMaterial::STexture& sLayer : cLoaded.m_vTextures)
        EXPECT_TRUE(sLayer.m_bNeedsLoad);
}

TEST(MaterialTest, FileNameOnlySavesThePartBehindTheLastSeparator)
{
    // Slash and backslash both count as separators on any platform, and the last one of either
    // kind decides: C:\maps/mixed\twig.dds gives twig.dds. A name without a separator is saved
    // whole.
    const struct
    {
        const char* m_szName;
        const char* m_szSaved;
    } aCases[] = {{"/data/maps/bark.png", "bark.png"},
                  {"maps\\leaf.tga", "leaf.tga"},
                  {"C:\\maps/mixed\\twig.dds", "twig.dds"},
                  {"plain.png", "plain.png"},
                  {"", ""}};
    for (const auto& c : aCases)
    {
        OrlMaterial cMaterial;
        cMaterial.m_vTextures.resize(1);
        cMaterial.m_vTextures[0].m_strFilename = c.m_szName;
        pugi::xml_document cDoc;
        // pugixml parses its own copy of the text, so the temporary string may go away after the
        // call.
        ASSERT_TRUE(cDoc.load_string(SavedText(cMaterial, true).c_str()));
        EXPECT_STREQ(cDoc.child("Material").child("Textures").child("Texture").child("Filename").text().get(),
                     c.m_szSaved)
            << c.m_szName;
    }
}

TEST(MaterialTest, LoadingWithoutTexturesFailsButKeepsTheValuesRead)
{
    OrlMaterial cMaterial;
    // The missing Textures element makes Load return false, yet what was read before stays in
    // place. A caller that needs all or nothing has to load into a separate material.
    EXPECT_FALSE(LoadText(cMaterial, "<M><Name>oak</Name><DiffuseG>0.25</DiffuseG><Shininess>9</Shininess>"
                                     "<RenderLayer>4</RenderLayer></M>"));
    EXPECT_EQ(cMaterial.m_strName, "oak");
    // Only DiffuseG was in the text. The other components keep the 1 of a new material, since
    // elements are read one by one and not as a whole colour.
    EXPECT_VEC4_NEAR(cMaterial.m_vDiffuse, OrlVec4(1.0f, 0.25f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(cMaterial.m_fShininess, 9.0f);
    EXPECT_EQ(cMaterial.m_nRenderLayer, 4);
    EXPECT_FALSE(cMaterial.Load(nullptr));
}

TEST(MaterialTest, LoadingTwiceAppendsTheLayersAgain)
{
    const std::string strText = SavedText(SampleMaterial(2), false);
    OrlMaterial cMaterial;
    ASSERT_TRUE(LoadText(cMaterial, strText));
    // Load adds to the layers already present: 2 + 2 = 4, with index 2 being the first layer of
    // the second pass. The scalars, in contrast, are overwritten.
    ASSERT_TRUE(LoadText(cMaterial, strText));
    ASSERT_EQ(cMaterial.m_vTextures.size(), 4u);
    EXPECT_EQ(cMaterial.m_vTextures[2].m_strFilename, "/maps/layer0.png");
}

TEST(MaterialTest, ATextureWithOnlyAFilenameTakesTheDefaultsAndOtherChildrenAreSkipped)
{
    OrlMaterial cMaterial;
    // Loose text, a foreign element and a comment sit beside the one Texture element, and none of
    // them may create a layer or stop the walk through the children.
    ASSERT_TRUE(LoadText(cMaterial, "<M><Textures>text<Other/><Texture><Filename>/a.png</Filename></Texture>"
                                    "<!-- note --></Textures></M>"));
    ASSERT_EQ(cMaterial.m_vTextures.size(), 1u);
    const OrlMaterial::STexture& sLayer = cMaterial.m_vTextures[0];
    EXPECT_TRUE(sLayer.m_bEnabled);
    EXPECT_EQ(sLayer.m_strFilename, "/a.png");
    EXPECT_EQ(sLayer.m_nCoordinates, 0);
    EXPECT_EQ(sLayer.m_nTile, 3);
    EXPECT_EQ(sLayer.m_nFunction, 0);
    EXPECT_EQ(sLayer.m_fTileU, 1.0f);
    EXPECT_EQ(sLayer.m_fTileV, 1.0f);
    EXPECT_EQ(sLayer.m_fOffsetU, 0.0f);
    EXPECT_EQ(sLayer.m_fRotation, 0.0f);
}

TEST(MaterialTest, DamagedValuesLoadWhatIsSound)
{
    OrlMaterial cMaterial;
    // Besides the odd numbers, the text has a shininess and a render layer beyond their upper
    // limits. None of this makes Load fail, because the Textures element is there.
    ASSERT_TRUE(LoadText(cMaterial,
                         "<M><AmbientR>nan</AmbientR><AmbientG>abc</AmbientG><AmbientB>inf</AmbientB>"
                         "<Shininess>500</Shininess><RenderLayer>11</RenderLayer><Textures>"
                         "<Texture><Type>9</Type><Function>7</Function><TileU>-inf</TileU><TileV>x</TileV>"
                         "<Tile>99</Tile><Enable>maybe</Enable></Texture></Textures></M>"));
    // Non-finite numbers take the default; text that is no number reads as 0.
    EXPECT_VEC4_NEAR(cMaterial.m_vAmbient, OrlVec4(1.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(cMaterial.m_fShininess, 127.0f);
    EXPECT_EQ(cMaterial.m_nRenderLayer, 10);
    ASSERT_EQ(cMaterial.m_vTextures.size(), 1u);
    const OrlMaterial::STexture& sLayer = cMaterial.m_vTextures[0];
    // Unknown indices are kept and drawn by their fall-backs.
    EXPECT_EQ(sLayer.m_nCoordinates, 9);
    EXPECT_EQ(sLayer.m_nFunction, 7);
    EXPECT_EQ(OrlMaterial::FunctionMode(sLayer.m_nFunction), 8448);
    EXPECT_EQ(OrlMaterial::CoordinatesMode(sLayer.m_nCoordinates), 0);
    EXPECT_EQ(sLayer.m_fTileU, 1.0f);
    EXPECT_EQ(sLayer.m_fTileV, 0.0f);
    // The tile choice is kept unchecked in the same way as the other two indices.
    EXPECT_EQ(sLayer.m_nTile, 99);
    // Enable holds a word that is neither true nor false. It reads as false and not as the default
    // true.
    EXPECT_FALSE(sLayer.m_bEnabled);

    OrlMaterial cLow;
    // An empty Textures element is enough for success. The lower limit of shininess is 0 here, so
    // -4 becomes 0, whereas the property form would raise it to 1.
    ASSERT_TRUE(LoadText(cLow, "<M><Shininess>-4</Shininess><RenderLayer>-2</RenderLayer><Textures/></M>"));
    EXPECT_EQ(cLow.m_fShininess, 0.0f);
    EXPECT_EQ(cLow.m_nRenderLayer, 0);
}

TEST(MaterialTest, ThousandsOfLayersLoad)
{
    std::string strText = "<M><Textures>";
    // The layers are numbered so that the last name shows both that none was lost and that the
    // order of the text was kept.
    for (int i = 0; i < 5000; ++i)
        strText += "<Texture><Filename>l" + std::to_string(i) + "</Filename></Texture>";
    strText += "</Textures></M>";
    OrlMaterial cMaterial;
    ASSERT_TRUE(LoadText(cMaterial, strText));
    ASSERT_EQ(cMaterial.m_vTextures.size(), 5000u);
    EXPECT_EQ(cMaterial.m_vTextures.back().m_strFilename, "l4999");
}

TEST(MaterialTest, IndicesAndModesConvertBothWays)
{
    // The position in each table is the index that a material stores, and the number is the mode.
    // Index 2 stands for function mode 3042, and coordinate index 2 for mode 9217.
    const int aFunctionModes[] = {8448, 8449, 3042, 7681, 260};
    const int aCoordinatesModes[] = {0, 9218, 9217, 9216, 34065, 34066};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(OrlMaterial::FunctionIndex(OrlMaterial::FunctionMode(i)), i);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(OrlMaterial::CoordinatesMode(i), aCoordinatesModes[i]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(OrlMaterial::FunctionMode(i), aFunctionModes[i]);
    // An index outside 0 to 4 falls back to the mode of index 0, so a damaged file can still be
    // drawn. The coordinates do the same outside 0 to 5.
    for (const int nOther : {-1, 5, 7, 1000})
        EXPECT_EQ(OrlMaterial::FunctionMode(nOther), 8448) << nOther;
    for (const int nOther : {-1, 6, 9})
        EXPECT_EQ(OrlMaterial::CoordinatesMode(nOther), 0) << nOther;
    // The fall-back works in the other direction too: a mode that is in neither table gives index
    // 0.
    EXPECT_EQ(OrlMaterial::FunctionIndex(1), 0);
    EXPECT_EQ(OrlMaterial::CoordinatesIndex(1), 0);
    // Coordinate indices 4 and 5 are the two that need a cube map; they are the modes missing from
    // the choices of a row without one.
    EXPECT_TRUE(OrlMaterial::NeedsCubeMap(4));
    EXPECT_TRUE(OrlMaterial::NeedsCubeMap(5));
    EXPECT_FALSE(OrlMaterial::NeedsCubeMap(1));
}

// --- The conversions ---

TEST_F(MaterialInterfaceTest, AMaterialGoesIntoThePropertiesAndBack)
{
    // The table is not restricted to one row here, so it can take all six layers.
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, true, true, true, false);
    OrlMaterial cSource = SampleMaterial(6);
    // 0.999 * 255 is 254.745. Reading 254 and not 255 shows that the conversion to bytes cuts off
    // the fraction.
    cSource.m_vAmbient.x = 0.999f;
    // Index 7 and 9 have no mode: they come back as 0. (Cube modes come back with cube maps: drawing tests.)
    cSource.m_vTextures[5].m_nFunction = 7;
    cSource.m_vTextures[5].m_nCoordinates = 9;
    // Creating the properties may have asked for redraws. The record is emptied so that the count
    // below belongs to Set alone.
    dvtest::SysApp().Clear();
    m_cMaterial.Set(&cSource);
    ASSERT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), 6u);
    EXPECT_EQ(m_cMaterial.GetAmbientProperty()->GetAsColor() & 0xffu, 254u) << "0.999 becomes byte 254";
    // Layer 2 stores function index 2, which goes into the cell as mode 3042. Layer 3 stores
    // coordinate index 3, which becomes 9216.
    EXPECT_EQ(Cell(2, EColumn::COLUMN_FUNCTION)->GetAsInt(), 3042);
    EXPECT_EQ(Cell(3, EColumn::COLUMN_COORDINATES)->GetAsInt(), 9216);
    // Without a cube map loaded the row offers only the flat modes: a cube mode reads back 0.
    EXPECT_EQ(Cell(4, EColumn::COLUMN_COORDINATES)->GetAsInt(), 0);
    EXPECT_EQ(Cell(1, EColumn::COLUMN_FILENAME)->GetAsString(), "/maps/layer1.png");
    // A changed number of rows alters the list of properties, so the property bar must be filled
    // anew. One request covers all added rows.
    ASSERT_EQ(dvtest::SysApp().PropertyBarRedraws().size(), 1u);
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws()[0].m_bRefill);
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws()[0].m_bImmediate);

    OrlMaterial cBack;
    cBack.Set(m_cMaterial);
    EXPECT_EQ(cBack.m_strName, "bark");
    EXPECT_NEAR(cBack.m_vAmbient.x, 254.0f / 255.0f, 1e-6f);
    // Bytes lose up to half a step for these values: 0.1 * 255 = 25.5 becomes 25, which is off by
    // 0.5 / 255. The small addend allows for float rounding.
    EXPECT_VEC4_NEAR(cBack.m_vDiffuse, cSource.m_vDiffuse, 0.5f / 255.0f + 1e-6f);
    EXPECT_EQ(cBack.m_fShininess, 12.5f);
    EXPECT_EQ(cBack.m_nRenderLayer, 3);
    ASSERT_EQ(cBack.m_vTextures.size(), 6u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(cBack.m_vTextures[i].m_nFunction, i % 5) << i;
        // Layer 4 had a cube mode that its row could not take, so it comes back as index 0 while
        // layers 0 to 3 keep theirs.
        EXPECT_EQ(cBack.m_vTextures[i].m_nCoordinates, i < 4 ? i : 0) << i;
        EXPECT_EQ(cBack.m_vTextures[i].m_bEnabled, i % 2 == 0) << i;
        EXPECT_EQ(cBack.m_vTextures[i].m_fRotation, 10.0f * i) << i;
        EXPECT_EQ(cBack.m_vTextures[i].m_fOffsetV, -0.5f * i) << i;
    }
    EXPECT_EQ(cBack.m_vTextures[5].m_nFunction, 0);
    EXPECT_EQ(cBack.m_vTextures[5].m_nCoordinates, 0);

    // The same row count again asks for no refill.
    dvtest::SysApp().Clear();
    m_cMaterial.Set(&cSource);
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().empty());
}

TEST_F(MaterialInterfaceTest, SetFromThreeRowsLeavesThreeLayersAndKeepsUnchangedOnes)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, false, false, false, false);
    const OrlMaterial cThree = SampleMaterial(3);
    m_cMaterial.Set(&cThree);
    OrlMaterial cTarget = SampleMaterial(5);
    // All layers are marked as loaded first. A mark found after Set was therefore put there by
    // Set.
    for (OrlMaterial::STexture& sLayer : cTarget.m_vTextures)
        sLayer.m_bNeedsLoad = false;
    // Layer 1 now names another file than the table does, so its texture no longer fits and has to
    // be loaded again. Layer 0 has the same name on both sides.
    cTarget.m_vTextures[1].m_strFilename = "/maps/other.png";
    cTarget.Set(m_cMaterial);
    ASSERT_EQ(cTarget.m_vTextures.size(), 3u);
    EXPECT_FALSE(cTarget.m_vTextures[0].m_bNeedsLoad) << "an unchanged name keeps its texture";
    EXPECT_TRUE(cTarget.m_vTextures[1].m_bNeedsLoad);
    EXPECT_EQ(cTarget.m_vTextures[1].m_strFilename, "/maps/layer1.png");
    EXPECT_EQ(cTarget.m_strName, "bark") << "without a name property the name stays";
}

TEST_F(MaterialInterfaceTest, SetShrinksTheTableAndIgnoresNull)
{
    m_cMaterial.CreateProperties(&m_cContainer, "Material", true, false, false, false, false, false, false);
    const OrlMaterial cFour = SampleMaterial(4);
    const OrlMaterial cOne = SampleMaterial(1);
    m_cMaterial.Set(&cFour);
    // Going from four layers to one must remove rows and not just overwrite the first. Null
    // afterwards leaves that one row alone.
    m_cMaterial.Set(&cOne);
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), 1u);
    m_cMaterial.Set(nullptr);
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetNumGroups(), 1u);
    OrlMaterialInterface cEmpty;
    // Set fills existing properties but does not create any.
    cEmpty.Set(&cFour);
    EXPECT_FALSE(cEmpty.HasProperties());
}

TEST_F(MaterialInterfaceTest, AStandardTextureTableCopiesNoLayers)
{
    CreateAll(true);
    OrlMaterial cTarget = SampleMaterial(2);
    dvtest::SysApp().Clear();
    // Layers cannot be taken from a standard-texture table, so Set reports this once and leaves
    // the target's two layers as they were.
    cTarget.Set(m_cMaterial);
    EXPECT_EQ(dvtest::SysApp().Count(
                  "<error> OrlMaterial - Can not copy OrlMaterialInterfaces that use standard textures.\n"),
              1);
    EXPECT_EQ(cTarget.m_vTextures.size(), 2u);
    EXPECT_EQ(cTarget.m_fShininess, 30.0f) << "the scalars are still copied";
    // The name property exists and is empty, so it replaces the sample's name. Compare the case
    // above, where no such property exists.
    EXPECT_EQ(cTarget.m_strName, "");

    // Into the properties, a standard-texture row chooses "Custom" and takes the file.
    m_cMaterial.SetStandardTextures({"Bark"}, std::vector<OrlTexture>(1));
    m_cMaterial.Set(&cTarget);
    // With one standard name the choices are Bark at 0 and Custom at 1. Row 1 exists because Set
    // added a row for the second layer.
    EXPECT_EQ(m_cMaterial.GetTextureTable()->GetProperty(1, 1)->GetAsInt(), 1);
    EXPECT_EQ(Cell(1, EColumn::COLUMN_FILENAME)->GetAsString(), "/maps/layer1.png");
}

TEST(MaterialTest, SetFromAMaterialWithoutPropertiesResets)
{
    OrlMaterial cMaterial = SampleMaterial(2);
    // A source without properties has nothing to copy, so the target does not keep its old values
    // but ends up like a new material, layers included.
    cMaterial.Set(OrlMaterialInterface());
    ExpectSameValues(cMaterial, OrlMaterial());
}
