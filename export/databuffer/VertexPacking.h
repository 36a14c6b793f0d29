#pragma once
// Vertex packing: a definition names the vertex streams of an SDK model file, the attributes of each
// stream with their data types and component counts, and a Lua program that fills them. For every vertex
// the program's `process_vertex` runs with the vertex's data as its arguments; it fills the attribute
// slots with `set_attribute` and `set_attribute_integer`, may drop the vertex's triangles with `kill`
// and may steer the grouping of triangles with `set_batch_type` and `set_batch_priority`. Each slot is
// then converted to its attribute's type and appended to its stream.
//
// The program runs in the script sandbox (no files, no processes, capped memory and an instruction
// budget per vertex).
//
// Threading: one thread uses a program at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLuaSandbox;
struct lua_State;

namespace VertexPacking
{
constexpr std::uint32_t c_uiDataTypes = 9;
// byte, ubyte, short, ushort, int, uint, half, float, double.
extern const char* const g_aDataTypeName[c_uiDataTypes];
extern const std::uint32_t g_aDataTypeSize[c_uiDataTypes];

enum EDataType : std::uint32_t
{
    DATA_BYTE = 0,
    DATA_UBYTE,
    DATA_SHORT,
    DATA_USHORT,
    DATA_INT,
    DATA_UINT,
    DATA_HALF,
    DATA_FLOAT,
    DATA_DOUBLE,
};

// The type of a name compared in lower case; an unknown name is byte.
std::uint32_t DataTypeFromName(const std::string& strName);
// IEEE 754 binary16 of a single: mantissa cut toward zero, subnormals below 2^-14, infinity from 65536.
std::uint16_t ConvertFloatToHalfFloat(float fValue);

constexpr int c_nMaxAttributes = 16;
// Four slots per attribute number.
constexpr int c_nSlots = c_nMaxAttributes * 4;
// set_attribute_integer reaches the first ten attributes only.
constexpr int c_nMaxIntegerAttributes = 10;

// One attribute slot: a double or a signed 64-bit integer.
struct SSlot
{
    double m_dValue = 0.0;
    std::int64_t m_iValue = 0;
    bool m_bInteger = true;
};

// Writes the slot as one component of the type (little-endian, g_aDataTypeSize[uiType] bytes).
void ConvertSlot(const SSlot& sSlot, std::uint32_t uiType, unsigned char* pOut);

struct SAttribute
{
    std::uint32_t m_uiType = DATA_BYTE;
    std::int32_t m_nCount = 1;
    bool m_bNormalize = false;
    std::string m_strDescription;
    // Position among all attributes of the definition, from 0, across streams.
    std::int32_t m_nNumber = 0;
};

struct SStream
{
    std::string m_strName;
    // Bytes per vertex: the sum of type size × count of the attributes.
    std::uint32_t m_uiStride = 0;
    std::vector<SAttribute> m_vecAttributes;
};

struct SDefinition
{
    bool m_bForce32bitIndices = false;
    // The program's file name, in the definition's folder.
    std::string m_strProgram;
    std::vector<SStream> m_vecStreams;
    // The document as re-serialised after loading.
    std::string m_strText;
};

// A definition or program name that may become a file name: not empty, no folder separators, no "..".
bool IsPlainName(const std::string& strName);

// Reads a definition. False with the reason when the file does not load, its root is not
// "DravolithVertexPacker", it has no stream, a stream without attributes or more than 16 attributes,
// or its program name is not plain.
bool ReadDefinition(const std::string& strFile, SDefinition& sOut, std::string& strError);
// The same from text.
bool ReadDefinitionText(const std::string& strText, SDefinition& sOut, std::string& strError);

// How one vertex takes part in the grouping of triangles.
struct SVertexBatch
{
    std::uint32_t m_uiType = 0;
    float m_fPriority = 0.0f;
    bool m_bKilled = false;
};

// The arguments of process_vertex, in export space.
struct SVertexInputs
{
    float m_afAnchor[3] = {};
    float m_afOffset[3] = {};
    float m_afLodOffset[3] = {};
    float m_afTexcoord[2] = {};
    float m_afLightmapTexcoord[2] = {};
    float m_afNormal[3] = {};
    float m_afBinormal[3] = {};
    float m_afTangent[3] = {};
    float m_afVertexColor[3] = {};
    float m_fVertexAlpha = 0.0f;
    float m_fAmbientOcclusion = 0.0f;
    float m_afWindBranch1Position[3] = {};
    float m_afWindBranch1Direction[3] = {};
    float m_fWindBranch1Weight = 0.0f;
    float m_afWindBranch2Position[3] = {};
    float m_afWindBranch2Direction[3] = {};
    float m_fWindBranch2Weight = 0.0f;
    float m_fWindRipple = 0.0f;
    std::int64_t m_nBoneId = 0;
    bool m_bTwoSided = false;
    std::int64_t m_nGeometryType = 0;
    std::int64_t m_nOriginalGeometryType = 0;
    float m_afTreeExtents[6] = {};
};

// The function head that the program's text follows; it ends in one blank and no line break, so that
// line n of the program is line n of the chunk.
extern const char* const g_szProgramHead;

// One running vertex program with its slots and batching records. The Lua functions reach them
// through the state's extra space.
class CVertexProgram
{
public:
    CVertexProgram();
    ~CVertexProgram();
    CVertexProgram(const CVertexProgram&) = delete;
    CVertexProgram& operator=(const CVertexProgram&) = delete;

    // Makes a new sandbox, loads the head, the program text (up to its first NUL) and "\n\nend" as one
    // chunk named strProgramName and runs it. False with Lua's message.
    bool Prepare(const std::string& strProgramText, const std::string& strProgramName, std::string& strError);
    // Forgets the state.
    void Close();
    bool IsPrepared() const { return m_pSandbox != nullptr; }

    // Runs process_vertex for the next vertex: slots to integer 0, a new batching record, the call.
    bool Run(const SVertexInputs& sInputs, std::string& strError);
    // Converts the slots into vertex uiVertex of each stream's data (already grown to hold it).
    void Pack(const std::vector<SStream>& vecStreams, std::vector<std::vector<unsigned char>>& vecData,
              std::size_t uiVertex) const;

    std::vector<SVertexBatch>& GetBatches() { return m_vecBatches; }
    const SSlot* GetSlots() const { return m_aSlots; }
    lua_State* GetState() const;

private:
    static CVertexProgram* FromState(lua_State* pState);
    static int SetAttribute(lua_State* pState);
    static int SetAttributeInteger(lua_State* pState);
    static int SetBatchType(lua_State* pState);
    static int SetBatchPriority(lua_State* pState);
    static int Kill(lua_State* pState);
    static int Print(lua_State* pState);
    // Pushes process_vertex and its arguments (the inputs are argument 1) and calls it.
    static int CallProcessVertex(lua_State* pState);
    // set_attribute_integer when bInteger, set_attribute otherwise.
    template <bool bInteger>
    static int SetSlot(lua_State* pState);
    // Raises the message of a call of SetSlot that is not well formed.
    [[noreturn]] static void RaiseSlotError(lua_State* pState, bool bInteger);

    std::unique_ptr<CLuaSandbox> m_pSandbox;
    SSlot m_aSlots[c_nSlots];
    std::vector<SVertexBatch> m_vecBatches;
};
} // namespace VertexPacking
