/*
 * Reads a vertex-packing definition from XML and runs its Lua program once per vertex to fill the
 * bytes of the vertex streams. ReadDefinition gives the streams and the program's name; Prepare
 * wraps the program text in a function and loads it into a sandbox. Each Run then clears the
 * slots, opens a new batch entry and calls that function, which reports back through set_attribute
 * and the other registered functions. Pack converts the slots to the types of the definition, so
 * it must follow the Run of its vertex and come before the next one.
 */
#include "export/databuffer/VertexPacking.h"

#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"
#include "script/CLuaSandbox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include <lua.hpp>

namespace VertexPacking
{
// The position in this list is the type number that DataTypeFromName returns, and it also indexes
// g_aDataTypeSize, so both lists must keep the same order.
const char* const g_aDataTypeName[c_uiDataTypes] = {"byte", "ubyte", "short", "ushort", "int",
                                                    "uint", "half",  "float", "double"};
const std::uint32_t g_aDataTypeSize[c_uiDataTypes] = {1, 1, 2, 2, 4, 4, 2, 4, 8};

const char* const g_szProgramHead =
    "function process_vertex(in_anchor, in_offset, in_lod_offset, in_texcoord, in_lightmap_texcoord, "
    "in_normal, "
    "in_binormal, in_tangent, in_vertex_color, in_vertex_alpha, in_ambient_occlusion, "
    "in_wind_branch1_position, "
    "in_wind_branch1_direction, in_wind_branch1_weight, in_wind_branch2_position, in_wind_branch2_direction, "
    "in_wind_branch2_weight, in_wind_ripple, in_bone_id, in_two_sided, in_geometry_type, "
    "in_original_geometry_type, in_tree_extents) ";

namespace
{
// Copies bytes instead of storing through a T pointer because attributes are packed without
// padding: a float that follows a single ubyte starts at an odd offset.
template <typename T>
void StoreLittleEndian(T tValue, unsigned char* pOut)
{
    // The machines this runs on are little-endian; the copy keeps the bytes as they are.
    std::memcpy(pOut, &tValue, sizeof(T));
}

// Clamps an integer slot to [lo, hi].
std::int64_t ClampInteger(std::int64_t iValue, std::int64_t iLow, std::int64_t iHigh)
{
    return std::min(std::max(iValue, iLow), iHigh);
}

// A double for the integer types: read as normalised to [0, 1]; NaN gives 1.
double Unit(double dValue)
{
    // NaN needs its own test, as std::max and std::min would hand it through here, and converting
    // NaN to an integer type is undefined.
    if (std::isnan(dValue))
        return 1.0;
    return std::min(std::max(dValue, 0.0), 1.0);
}

// The line of the Lua code that called the running C function.
int CallerLine(lua_State* pState)
{
    // Level 0 is the running C function and level 1 its caller. The result is 0 when there is no
    // such level, and -1 when the caller is itself a C function, as when the program goes through
    // pcall.
    lua_Debug sDebug;
    if (lua_getstack(pState, 1, &sDebug) == 0 || lua_getinfo(pState, "l", &sDebug) == 0)
        return 0;
    return sDebug.currentline;
}

[[noreturn]] void RaiseAtLine(lua_State* pState, const char* pszMessage)
{
    // The error leaves by lua_error, which may jump past C++ destructors, so callers should hold
    // no object that needs one at this point.
    lua_pushfstring(pState, "line %d: %s", CallerLine(pState), pszMessage);
    lua_error(pState);
    // lua_error does not return.
    std::abort();
}

// Lua's integer conversion, 0 when there is none.
lua_Integer IntegerOrZero(lua_State* pState, int nIndex)
{
    // Lua also converts floats with a whole value and numeric strings, so 2.0 and "2" both give 2,
    // while 2.5, nil and a table give 0.
    int bConverted = 0;
    const lua_Integer nValue = lua_tointegerx(pState, nIndex, &bConverted);
    return bConverted != 0 ? nValue : 0;
}

bool IsNumber(lua_State* pState, int nIndex)
{
    // Stricter than lua_isnumber, which would also accept a string such as "3".
    return lua_type(pState, nIndex) == LUA_TNUMBER;
}

void PushVector(lua_State* pState, const float* pValues, int nCount)
{
    // Leaves one new table on the stack with its values at 1 to nCount, as Lua code expects: x is
    // in_normal[1].
    lua_createtable(pState, nCount, 0);
    for (int i = 0; i < nCount; ++i)
    {
        lua_pushnumber(pState, static_cast<lua_Number>(pValues[i]));
        lua_rawseti(pState, -2, i + 1);
    }
}

bool ReadLoadedDefinition(OrlMasterXMLInterface& cXml, SDefinition& sOut, std::string& strError)
{
    if (cXml.GetRootNodeName() != "DravolithVertexPacker")
    {
        strError = "its root is \"" + cXml.GetRootNodeName() + "\", not \"DravolithVertexPacker\"";
        return false;
    }
    // The whole text is kept before the walk starts, and the position is then put back to the root
    // so that the attributes below are read from there.
    sOut.m_strText = cXml.SaveDataToString();
    cXml.MoveToRootNode();
    sOut.m_bForce32bitIndices = cXml.ReadBoolAttribute("Force32bitIndices", false);
    sOut.m_strProgram = cXml.ReadStringAttribute("Program", std::string());
    if (!IsPlainName(sOut.m_strProgram))
    {
        strError = "its program \"" + sOut.m_strProgram + "\" is not a plain file name";
        return false;
    }
    // Counts across all the streams, not within one. With 2 attributes in the first stream, the
    // second stream starts at number 2, which the program addresses as attribute 3.
    std::int32_t nNumber = 0;
    for (bool bStream = cXml.MoveToFirstChildNode(); bStream; bStream = cXml.MoveToNextSibling())
    {
        if (cXml.GetNodeName() != "Stream")
            continue;
        SStream sStream;
        sStream.m_strName = cXml.ReadStringAttribute("Name", std::string());
        // The inner loop moves the same cursor, so the place is saved; without the matching
        // PopPosition the outer loop would not go on from this stream to its next sibling.
        cXml.PushPosition();
        for (bool bAttribute = cXml.MoveToFirstChildNode(); bAttribute; bAttribute = cXml.MoveToNextSibling())
        {
            if (cXml.GetNodeName() != "Attribute")
                continue;
            SAttribute sAttribute;
            // A count outside 1 to 4 is pulled into range instead of refused, because an attribute
            // has four slots.
            sAttribute.m_nCount = std::min(std::max(cXml.ReadIntAttribute("Count", 1), 1), 4);
            sAttribute.m_bNormalize = cXml.ReadBoolAttribute("Normalize", false);
            sAttribute.m_strDescription = cXml.ReadStringAttribute("Description", std::string());
            // The result is always a valid index for the size table below, since an unknown type
            // name becomes DATA_BYTE.
            sAttribute.m_uiType = DataTypeFromName(cXml.ReadStringAttribute("Type", std::string()));
            sAttribute.m_nNumber = nNumber++;
            // Attributes follow one another without padding: three floats and four ubytes give 12
            // + 4 = 16 bytes. Pack advances by the same sizes, so the two sums must stay alike.
            sStream.m_uiStride +=
                g_aDataTypeSize[sAttribute.m_uiType] * static_cast<std::uint32_t>(sAttribute.m_nCount);
            sStream.m_vecAttributes.push_back(sAttribute);
        }
        cXml.PopPosition();
        // A stream without attributes would have a stride of 0. On this and the other failures
        // sOut stays partly filled, so its content counts only after a result of true.
        if (sStream.m_vecAttributes.empty())
        {
            strError = "its stream \"" + sStream.m_strName + "\" has no attributes";
            return false;
        }
        sOut.m_vecStreams.push_back(sStream);
    }
    if (sOut.m_vecStreams.empty())
    {
        strError = "it has no stream";
        return false;
    }
    // Attribute numbers choose the slots that Pack reads, so the limit has to match the highest
    // index set_attribute accepts.
    if (nNumber > c_nMaxAttributes)
    {
        strError = "it has " + std::to_string(nNumber) + " attributes; at most " +
                   std::to_string(c_nMaxAttributes) + " are allowed";
        return false;
    }
    return true;
}
} // namespace

std::uint32_t DataTypeFromName(const std::string& strName)
{
    std::string strLower = strName;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (std::uint32_t i = 0; i < c_uiDataTypes; ++i)
        if (strLower == g_aDataTypeName[i])
            return i;
    return DATA_BYTE;
}

std::uint16_t ConvertFloatToHalfFloat(float fValue)
{
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    // Moves the sign from bit 31 to bit 15, where a half keeps it.
    const std::uint16_t uiSign = static_cast<std::uint16_t>((uiBits >> 16) & 0x8000u);
    const float fMagnitude = std::fabs(fValue);
    if (std::isnan(fValue))
        return static_cast<std::uint16_t>(uiSign | 0x7fffu);
    // From 65536 up the exponent no longer fits into a half and the result is infinity. Values
    // just below it are cut to the largest finite half: 65535 gives 0x7bff, which is 65504.
    if (fMagnitude >= 65536.0f)
        return static_cast<std::uint16_t>(uiSign | 0x7c00u);
    if (fMagnitude >= 6.103515625e-05f)
    {
        // Changes the exponent bias from 127 to 15, a difference of 112, and keeps the top 10 of
        // the 23 mantissa bits, cutting the rest without rounding. For 1.0 the exponent is 127 -
        // 112 = 15, which gives 0x3c00.
        const std::uint32_t uiExponent = ((uiBits >> 23) & 0xffu) - 112u;
        const std::uint32_t uiMantissa = (uiBits >> 13) & 0x3ffu;
        return static_cast<std::uint16_t>(uiSign | (uiExponent << 10) | uiMantissa);
    }
    // Below 2^-14 a half is subnormal and counts in steps of 2^-24, so multiplying by 2^24 gives
    // its bits directly. 2^-24 itself becomes 1, and anything smaller becomes a zero that keeps
    // its sign.
    return static_cast<std::uint16_t>(uiSign | static_cast<std::uint32_t>(fMagnitude * 16777216.0f));
}

namespace
{
// Each of nCount slots as T, one after the other from pOut.
template <typename T, typename FValue>
void StoreEach(const SSlot* pSlots, int nCount, unsigned char* pOut, FValue fValue)
{
    // fValue must already return a number within the range of T, as converting an out-of-range
    // double to an integer type is undefined.
    for (int c = 0; c < nCount; ++c)
        StoreLittleEndian(static_cast<T>(fValue(pSlots[c])), pOut + static_cast<std::size_t>(c) * sizeof(T));
}

// ConvertSlot for nCount slots of one type: the type is looked at once for all of them.
void ConvertSlots(const SSlot* pSlots, int nCount, std::uint32_t uiType, unsigned char* pOut)
{
    // For the integer types the two kinds of slot mean different things: an integer is stored as
    // it is after clamping, while a double is a fraction of the full range. As a ubyte,
    // set_attribute with 1 stores 255 and set_attribute_integer with 1 stores 1.
    switch (uiType)
    {
        case DATA_BYTE:
            StoreEach<std::int8_t>(pSlots, nCount, pOut,
                                   [](const SSlot& sSlot)
                                   {
                                       // Spreads 0 to 1 over -128 to 127 and cuts towards zero, so
                                       // 0 gives -128, 1 gives 127 and 0.5 gives -0.5, stored as
                                       // 0. The other signed integer types follow the same
                                       // pattern.
                                       return sSlot.m_bInteger
                                                  ? ClampInteger(sSlot.m_iValue, -128, 127)
                                                  : std::trunc(Unit(sSlot.m_dValue) * 255.0 - 128.0);
                                   });
            return;
        case DATA_UBYTE:
            StoreEach<std::uint8_t>(pSlots, nCount, pOut,
                                    [](const SSlot& sSlot)
                                    {
                                        // Cuts rather than rounds: 0.5 gives 127.5 and is stored
                                        // as 127.
                                        return sSlot.m_bInteger ? ClampInteger(sSlot.m_iValue, 0, 255)
                                                                : std::trunc(Unit(sSlot.m_dValue) * 255.0);
                                    });
            return;
        case DATA_SHORT:
            StoreEach<std::int16_t>(pSlots, nCount, pOut,
                                    [](const SSlot& sSlot)
                                    {
                                        return sSlot.m_bInteger
                                                   ? ClampInteger(sSlot.m_iValue, -32768, 32767)
                                                   : std::trunc(Unit(sSlot.m_dValue) * 65535.0 - 32768.0);
                                    });
            return;
        case DATA_USHORT:
            StoreEach<std::uint16_t>(pSlots, nCount, pOut,
                                     [](const SSlot& sSlot)
                                     {
                                         return sSlot.m_bInteger ? ClampInteger(sSlot.m_iValue, 0, 65535)
                                                                 : std::trunc(Unit(sSlot.m_dValue) * 65535.0);
                                     });
            return;
        case DATA_INT:
            StoreEach<std::int32_t>(
                pSlots, nCount, pOut,
                [](const SSlot& sSlot)
                {
                    // The choice between an integer and a double yields a double, which holds
                    // every 32-bit value exactly, so nothing is lost on the way.
                    return sSlot.m_bInteger ? ClampInteger(sSlot.m_iValue, -2147483648LL, 2147483647LL)
                                            : std::trunc(Unit(sSlot.m_dValue) * 4294967295.0 - 2147483648.0);
                });
            return;
        case DATA_UINT:
            StoreEach<std::uint32_t>(pSlots, nCount, pOut,
                                     [](const SSlot& sSlot)
                                     {
                                         return sSlot.m_bInteger
                                                    ? ClampInteger(sSlot.m_iValue, 0, 4294967295LL)
                                                    : std::trunc(Unit(sSlot.m_dValue) * 4294967295.0);
                                     });
            return;
        case DATA_HALF:
            StoreEach<std::uint16_t>(
                pSlots, nCount, pOut,
                [](const SSlot& sSlot)
                {
                    const double dValue =
                        sSlot.m_bInteger ? static_cast<double>(sSlot.m_iValue) : sSlot.m_dValue;
                    // Halves are not normalised, only limited. The limit keeps infinity and NaN
                    // out of the stream: 65500 is cut to 65472 by the conversion, the largest
                    // value that can come from here.
                    const double dClamped =
                        std::isnan(dValue) ? 65500.0 : std::min(std::max(dValue, -65500.0), 65500.0);
                    return ConvertFloatToHalfFloat(static_cast<float>(dClamped));
                });
            return;
        case DATA_FLOAT:
            StoreEach<float>(pSlots, nCount, pOut,
                             [](const SSlot& sSlot)
                             {
                                 const double dMax = static_cast<double>(std::numeric_limits<float>::max());
                                 const double dValue =
                                     sSlot.m_bInteger ? static_cast<double>(sSlot.m_iValue) : sSlot.m_dValue;
                                 // Limiting as a double comes first, because a double beyond the
                                 // float range can't be converted to float with a defined result.
                                 // Infinities end at the largest finite float, and NaN at its
                                 // positive one.
                                 return std::isnan(dValue) ? dMax : std::min(std::max(dValue, -dMax), dMax);
                             });
            return;
        default:
            // Doubles pass unchanged, NaN and infinities included. Integer slots beyond 2^53 may
            // be rounded.
            StoreEach<double>(pSlots, nCount, pOut,
                              [](const SSlot& sSlot) {
                                  return sSlot.m_bInteger ? static_cast<double>(sSlot.m_iValue)
                                                          : sSlot.m_dValue;
                              });
            return;
    }
}
} // namespace

void ConvertSlot(const SSlot& sSlot, std::uint32_t uiType, unsigned char* pOut)
{
    ConvertSlots(&sSlot, 1, uiType, pOut);
}

bool IsPlainName(const std::string& strName)
{
    // The name must be a single path component. Two dots in a row are refused anywhere, so "a..b"
    // fails while "tree.lua" passes.
    return !strName.empty() && strName.find_first_of("/\\") == std::string::npos &&
           strName.find("..") == std::string::npos;
}

bool ReadDefinition(const std::string& strFile, SDefinition& sOut, std::string& strError)
{
    // Cleared first, so that a reused object doesn't collect the streams of two definitions.
    sOut = SDefinition();
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strFile, std::size_t(16) << 20))
    {
        strError = cXml.GetLastError();
        return false;
    }
    return ReadLoadedDefinition(cXml, sOut, strError);
}

bool ReadDefinitionText(const std::string& strText, SDefinition& sOut, std::string& strError)
{
    sOut = SDefinition();
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(strText))
    {
        strError = cXml.GetLastError();
        return false;
    }
    return ReadLoadedDefinition(cXml, sOut, strError);
}

CVertexProgram::CVertexProgram() = default;

// Defined here, where CLuaSandbox is a complete type, as destroying the owned sandbox requires.
CVertexProgram::~CVertexProgram() = default;

lua_State* CVertexProgram::GetState() const
{
    // Null until a Prepare has succeeded, and again after Close.
    return m_pSandbox ? m_pSandbox->GetState() : nullptr;
}

void CVertexProgram::Close()
{
    // Ends the Lua state only; the batches of the runs so far remain readable until the next
    // Prepare.
    m_pSandbox.reset();
}

bool CVertexProgram::Prepare(const std::string& strProgramText, const std::string& strProgramName,
                             std::string& strError)
{
    // The old program goes first, so after a failed Prepare there is no program at all and Run
    // reports that, instead of carrying on with the previous one.
    Close();
    m_vecBatches.clear();
    auto pSandbox = std::make_unique<CLuaSandbox>();
    if (!pSandbox->IsValid())
    {
        strError = "the program's state could not be made";
        return false;
    }
    lua_State* pState = pSandbox->GetState();
    // The functions find the program in the state's extra space, which costs them no call into the
    // state. A thread made later starts with a copy of it.
    CVertexProgram* pThis = this;
    // What is stored is the plain address of this object, so the object must stay where it is for
    // as long as the state is open.
    std::memcpy(lua_getextraspace(pState), &pThis, sizeof(pThis));

    // The functions go in before any of the program runs, so that nothing of it (a metatable on the
    // globals) takes part in their registration.
    const luaL_Reg aFunctions[] = {{"set_attribute", &CVertexProgram::SetAttribute},
                                   {"set_attribute_integer", &CVertexProgram::SetAttributeInteger},
                                   {"set_batch_type", &CVertexProgram::SetBatchType},
                                   {"set_batch_priority", &CVertexProgram::SetBatchPriority},
                                   {"kill", &CVertexProgram::Kill},
                                   {"print", &CVertexProgram::Print},
                                   {nullptr, nullptr}};
    lua_pushglobaltable(pState);
    luaL_setfuncs(pState, aFunctions, 0);
    lua_pop(pState, 1);
    // The argument tables of each call live only for the call: the generational collector suits them,
    // with young collections less often than by default.
    lua_gc(pState, LUA_GCGEN, 60, 100);

    // The text is taken up to its first zero byte. The line breaks before the closing "end" keep
    // it out of a comment on the program's last line.
    const std::string strText =
        std::string(g_szProgramHead) + strProgramText.substr(0, strProgramText.find('\0')) + "\n\nend";
    // Running the chunk only defines process_vertex; the body waits for Run. On failure the local
    // sandbox is destroyed on return and m_pSandbox stays empty.
    if (!pSandbox->RunChunk(strText, strProgramName, strError))
        return false;

    m_pSandbox = std::move(pSandbox);
    return true;
}

CVertexProgram* CVertexProgram::FromState(lua_State* pState)
{
    CVertexProgram* pProgram = nullptr;
    std::memcpy(&pProgram, lua_getextraspace(pState), sizeof(pProgram));
    return pProgram;
}

template <bool bInteger>
int CVertexProgram::SetSlot(lua_State* pState)
{
    // Nearly every call is well formed: three arguments, integer indices in range and a number. That
    // case is read with as few calls into the state as it needs.
    if (lua_gettop(pState) != 3 || !lua_isinteger(pState, 1) || !lua_isinteger(pState, 2) ||
        lua_type(pState, 3) != LUA_TNUMBER)
        RaiseSlotError(pState, bInteger);
    const lua_Integer nAttribute = lua_tointeger(pState, 1);
    const lua_Integer nComponent = lua_tointeger(pState, 2);
    if (nAttribute < 1 || nAttribute > (bInteger ? c_nMaxIntegerAttributes : c_nMaxAttributes) ||
        nComponent < 1 || nComponent > 4)
        RaiseSlotError(pState, bInteger);
    // Lua counts from 1 and the slots from 0, four to an attribute: attribute 3, component 2 is
    // slot 2 × 4 + 1 = 9. Pack finds the same place through m_nNumber × 4.
    SSlot& sSlot = FromState(pState)->m_aSlots[(nAttribute - 1) * 4 + (nComponent - 1)];
    sSlot.m_bInteger = bInteger;
    if (!bInteger)
        sSlot.m_dValue = static_cast<double>(lua_tonumber(pState, 3));
    else if (lua_isinteger(pState, 3))
        sSlot.m_iValue = static_cast<std::int64_t>(lua_tointeger(pState, 3));
    else
    {
        // The small addition lifts a positive float that fell just short of a whole number: 2.998
        // becomes 3, while 2.9 still becomes 2.
        const double dValue = std::trunc(static_cast<double>(lua_tonumber(pState, 3)) + 1.0 / 256.0);
        // Out of the integer range the value saturates; every type clamps it further.
        const double dLimit = 9.2233720368547748e18;
        sSlot.m_iValue = std::isnan(dValue)  ? 0
                         : dValue >= dLimit  ? std::numeric_limits<std::int64_t>::max()
                         : dValue <= -dLimit ? std::numeric_limits<std::int64_t>::min()
                                             : static_cast<std::int64_t>(dValue);
    }
    return 0;
}

void CVertexProgram::RaiseSlotError(lua_State* pState, bool bInteger)
{
    // The last failed check gives the message.
    const char* pszMessage = "Attribute index out of bounds";
    // The checks run on after a failure and later ones overwrite the message. Four good arguments
    // report the number of arguments, whereas a call with only two reports the type of argument 3.
    if (lua_gettop(pState) != 3)
        pszMessage = bInteger ? "Incorrect number of arguments to set_attribute_integer (should be 3)"
                              : "Incorrect number of arguments to set_attribute (should be 3)";
    if (!lua_isinteger(pState, 1))
        pszMessage = bInteger ? "Incorrect type of argument 1 to set_attribute_integer (should be integer)"
                              : "Incorrect type of argument 1 to set_attribute (should be integer)";
    if (!lua_isinteger(pState, 2))
        pszMessage = bInteger ? "Incorrect type of argument 2 to set_attribute_integer (should be integer)"
                              : "Incorrect type of argument 2 to set_attribute (should be integer)";
    if (!IsNumber(pState, 3))
        pszMessage =
            bInteger ? "Incorrect type of argument 3 to set_attribute_integer (should be number or integer)"
                     : "Incorrect type of argument 3 to set_attribute (should be number or integer)";
    // An argument that can't be converted counts as 0 and so ends as an index error: "abc" as
    // argument 1 reports the attribute index, but "1" keeps the type message.
    const lua_Integer nAttribute = IntegerOrZero(pState, 1);
    const lua_Integer nComponent = IntegerOrZero(pState, 2);
    if (nAttribute < 1 || nAttribute > (bInteger ? c_nMaxIntegerAttributes : c_nMaxAttributes))
        pszMessage = "Attribute index out of bounds";
    if (nComponent < 1 || nComponent > 4)
        pszMessage = "Swizzle index out of bounds";
    RaiseAtLine(pState, pszMessage);
}

int CVertexProgram::SetAttribute(lua_State* pState)
{
    return SetSlot<false>(pState);
}

int CVertexProgram::SetAttributeInteger(lua_State* pState)
{
    return SetSlot<true>(pState);
}

int CVertexProgram::SetBatchType(lua_State* pState)
{
    const char* pszMessage = nullptr;
    if (lua_gettop(pState) != 1)
        pszMessage = "Incorrect number of arguments to set_batch_type (should be 1)";
    if (!lua_isinteger(pState, 1))
        pszMessage = "Incorrect type of argument 1 to set_batch_type (should be integer)";
    if (pszMessage != nullptr)
        RaiseAtLine(pState, pszMessage);
    CVertexProgram* pProgram = FromState(pState);
    // Run adds the batch entry before the program starts, so the last one belongs to the current
    // vertex. With no entry the call has no effect. A later call for the same vertex replaces the
    // earlier type.
    if (!pProgram->m_vecBatches.empty())
        pProgram->m_vecBatches.back().m_uiType = static_cast<std::uint32_t>(lua_tointeger(pState, 1));
    return 0;
}

int CVertexProgram::SetBatchPriority(lua_State* pState)
{
    const char* pszMessage = nullptr;
    if (lua_gettop(pState) != 1)
        pszMessage = "Incorrect number of arguments to set_batch_priority (should be 1)";
    if (!IsNumber(pState, 1))
        pszMessage = "Incorrect type of argument 1 to set_batch_priority (should be number or integer)";
    if (pszMessage != nullptr)
        RaiseAtLine(pState, pszMessage);
    CVertexProgram* pProgram = FromState(pState);
    // Priorities may be fractions, so any Lua number is accepted here, unlike the batch type,
    // which must be an integer.
    if (!pProgram->m_vecBatches.empty())
        pProgram->m_vecBatches.back().m_fPriority = static_cast<float>(lua_tonumber(pState, 1));
    return 0;
}

int CVertexProgram::Kill(lua_State* pState)
{
    if (lua_gettop(pState) != 0)
        RaiseAtLine(pState, "Incorrect number of arguments to kill (should be 0)");
    CVertexProgram* pProgram = FromState(pState);
    // Only marks the vertex. The program runs on after kill, and its later calls still take
    // effect.
    if (!pProgram->m_vecBatches.empty())
        pProgram->m_vecBatches.back().m_bKilled = true;
    return 0;
}

int CVertexProgram::Print(lua_State* pState)
{
    const int nArgs = lua_gettop(pState);
    for (int i = 1; i <= nArgs; ++i)
    {
        // Prints the first string or number and ignores the other arguments: print(nil, "a", 2)
        // shows "[lua] a". A call without either prints nothing.
        const int nType = lua_type(pState, i);
        if (nType == LUA_TSTRING || nType == LUA_TNUMBER)
        {
            OrlPrint(std::string("[lua] ") + lua_tostring(pState, i));
            break;
        }
    }
    return 0;
}

bool CVertexProgram::Run(const SVertexInputs& sInputs, std::string& strError)
{
    // Every slot starts afresh, so a component the program leaves unset can't carry the value of
    // the previous vertex.
    for (SSlot& sSlot : m_aSlots)
        sSlot = SSlot();
    // Added before anything can fail, so each Run leaves exactly one entry, a failed one too, and
    // the entries stay in step with the calls.
    m_vecBatches.push_back(SVertexBatch());
    if (!m_pSandbox)
    {
        strError = "no vertex program is prepared";
        return false;
    }
    // The arguments are built inside the protected call too: a program at its memory limit fails there
    // with its message instead of ending the process.
    lua_State* pState = m_pSandbox->GetState();
    lua_pushcfunction(pState, &CVertexProgram::CallProcessVertex);
    // Passes only the address of the inputs. They outlive the call because the program gets copies
    // in tables and not this pointer.
    lua_pushlightuserdata(pState, const_cast<SVertexInputs*>(&sInputs));
    return m_pSandbox->Call(1, 0, strError);
}

int CVertexProgram::CallProcessVertex(lua_State* pState)
{
    const SVertexInputs& sInputs = *static_cast<const SVertexInputs*>(lua_touserdata(pState, 1));
    // The pointer has been taken out, so the stack can be emptied; the globals table then lands at
    // index 1, on which the lookup below relies.
    lua_settop(pState, 0);
    // Read without metamethods: the program may have given the globals some.
    lua_rawgeti(pState, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(pState, "process_vertex");
    if (lua_rawget(pState, 1) != LUA_TFUNCTION)
        return luaL_error(pState, "process_vertex is not a function");
    // Takes the globals table from under the function, leaving the function at the bottom with its
    // arguments to follow.
    lua_remove(pState, 1);
    PushVector(pState, sInputs.m_afAnchor, 3);
    PushVector(pState, sInputs.m_afOffset, 3);
    PushVector(pState, sInputs.m_afLodOffset, 3);
    PushVector(pState, sInputs.m_afTexcoord, 2);
    PushVector(pState, sInputs.m_afLightmapTexcoord, 2);
    PushVector(pState, sInputs.m_afNormal, 3);
    PushVector(pState, sInputs.m_afBinormal, 3);
    PushVector(pState, sInputs.m_afTangent, 3);
    PushVector(pState, sInputs.m_afVertexColor, 3);
    lua_pushnumber(pState, static_cast<lua_Number>(sInputs.m_fVertexAlpha));
    lua_pushnumber(pState, static_cast<lua_Number>(sInputs.m_fAmbientOcclusion));
    PushVector(pState, sInputs.m_afWindBranch1Position, 3);
    PushVector(pState, sInputs.m_afWindBranch1Direction, 3);
    lua_pushnumber(pState, static_cast<lua_Number>(sInputs.m_fWindBranch1Weight));
    PushVector(pState, sInputs.m_afWindBranch2Position, 3);
    PushVector(pState, sInputs.m_afWindBranch2Direction, 3);
    lua_pushnumber(pState, static_cast<lua_Number>(sInputs.m_fWindBranch2Weight));
    lua_pushnumber(pState, static_cast<lua_Number>(sInputs.m_fWindRipple));
    lua_pushinteger(pState, static_cast<lua_Integer>(sInputs.m_nBoneId));
    lua_pushboolean(pState, sInputs.m_bTwoSided ? 1 : 0);
    lua_pushinteger(pState, static_cast<lua_Integer>(sInputs.m_nGeometryType));
    lua_pushinteger(pState, static_cast<lua_Integer>(sInputs.m_nOriginalGeometryType));
    PushVector(pState, sInputs.m_afTreeExtents, 6);
    // The 23 must equal the number of values pushed above, a table counting as one. An error in
    // the program passes through this call to the protected one in Run.
    lua_call(pState, 23, 0);
    return 0;
}

void CVertexProgram::Pack(const std::vector<SStream>& vecStreams,
                          std::vector<std::vector<unsigned char>>& vecData, std::size_t uiVertex) const
{
    for (std::size_t s = 0; s < vecStreams.size() && s < vecData.size(); ++s)
    {
        const SStream& sStream = vecStreams[s];
        // Each buffer must already hold at least uiVertex + 1 vertices, as nothing is resized or
        // checked here. With a stride of 16, vertex 3 starts at byte 48.
        unsigned char* pOut = vecData[s].data() + uiVertex * sStream.m_uiStride;
        for (const SAttribute& sAttribute : sStream.m_vecAttributes)
        {
            // Takes the first m_nCount of the attribute's four slots; components the program set
            // beyond that are left out.
            ConvertSlots(&m_aSlots[sAttribute.m_nNumber * 4], sAttribute.m_nCount, sAttribute.m_uiType, pOut);
            pOut += g_aDataTypeSize[sAttribute.m_uiType] * static_cast<std::uint32_t>(sAttribute.m_nCount);
        }
    }
}
} // namespace VertexPacking
