#pragma once
// Our own small USD layer: a tree of prims with their metadata, typed attributes with a default value,
// time samples, metadata (interpolation, element size) and connections, relationships, and the layer's
// own metadata (up axis, metres per unit, default prim, time codes, customLayerData), written as USD text
// ("#usda 1.0"), which readers accept under the ".usd" extension as well.
//
// The samples of an animation can be spooled: SpoolSample appends the value's text to a temporary file of
// the layer and keeps only its place, so that a long animation costs the memory of one frame; Write copies
// the spooled texts into the file in time order, merged with the samples held in memory.
//
// Values are kept as the text they are written with: the value helpers (UsdValue.h) format numbers,
// tuples, arrays, strings, tokens and asset paths, so that a layer costs the bytes of its file and is
// written in one pass. Large numeric arrays are kept as their numbers instead (SUsdNumbers) and formatted
// straight into the text on its way to the file or the spool, a block at a time into reused storage.
// Every path element is an identifier: a prim's wanted name goes through MakeValidIdentifier and is made
// unique among its siblings ("_2", "_3" ...), so names of any text give a readable file.
//
// Threading: a layer belongs to one thread; the value helpers may format large arrays on all cores, with
// the same bytes on any number of threads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dvusd
{
class CUsdTextOut;
class CUsdArrayWriter;
struct SUsdNumbers;

// The identifier form of a name: ASCII letters, digits and "_" stay, every other character (a UTF-8
// sequence counts as one) becomes "_", and a leading digit gets "_" before it; an empty name gives "_".
// "Oak Bark" gives "Oak_Bark", "2_Bark" "_2_Bark", "leaf.fbx" "leaf_fbx".
std::string MakeValidIdentifier(const std::string& strName);
// Whether the text is an identifier already.
bool IsValidIdentifier(const std::string& strName);

// One attribute of a prim: "[custom] [uniform] type name", its default, samples, connection and metadata.
struct SUsdAttribute
{
    std::string m_strName;
    std::string m_strType;
    bool m_bUniform = false;
    bool m_bCustom = false;
    bool m_bHasDefault = false;
    std::string m_strDefault;
    // The default's numbers, written as their array text in place of m_strDefault; null when the
    // default is a text.
    std::shared_ptr<const SUsdNumbers> m_pDefaultNumbers;
    // Time code to value text, in time order.
    std::map<double, std::string> m_mapSamples;
    // Time code to the place (offset, size) of a spooled value text in the layer's spool.
    std::map<double, std::pair<std::uint64_t, std::uint64_t>> m_mapSpooled;
    // The path of the connected attribute ("/A/B.outputs:rgb"); empty when not connected.
    std::string m_strConnection;
    // Metadata entries (key, value text) in the order set; a key set again keeps its place.
    std::vector<std::pair<std::string, std::string>> m_vMetadata;

    void SetDefault(std::string strValue)
    {
        m_strDefault = std::move(strValue);
        m_pDefaultNumbers.reset();
        m_bHasDefault = true;
    }
    void SetDefault(std::shared_ptr<const SUsdNumbers> pNumbers)
    {
        m_strDefault.clear();
        m_pDefaultNumbers = std::move(pNumbers);
        m_bHasDefault = true;
    }
    void SetSample(double dTime, std::string strValue) { m_mapSamples[dTime] = std::move(strValue); }
    // Whether the attribute has samples, in memory or spooled.
    bool HasSamples() const { return !m_mapSamples.empty() || !m_mapSpooled.empty(); }
    void Connect(const std::string& strPath) { m_strConnection = strPath; }
    void SetMetadata(const std::string& strKey, const std::string& strValue);
    // The "interpolation" metadata, as a token.
    void SetInterpolation(const std::string& strToken);
};

class CUsdPrim
{
public:
    CUsdPrim(CUsdPrim* pParent, std::string strName, std::string strType);
    CUsdPrim(const CUsdPrim&) = delete;
    CUsdPrim& operator=(const CUsdPrim&) = delete;

    const std::string& GetName() const { return m_strName; }
    const std::string& GetType() const { return m_strType; }
    // Changes the prim's type ("Scope" to "Mesh" when a batch gains vertices).
    void SetType(const std::string& strType) { m_strType = strType; }
    // "/A/B"; empty for the layer's root.
    const std::string& GetPath() const { return m_strPath; }
    CUsdPrim* GetParent() const { return m_pParent; }

    // A new child "def <strType>" named after strWanted, as an identifier unique among the children.
    CUsdPrim& DefineChild(const std::string& strWanted, const std::string& strType);
    // The child of exactly this name; null when there is none.
    CUsdPrim* FindChild(const std::string& strName) const;
    const std::vector<std::unique_ptr<CUsdPrim>>& GetChildren() const { return m_vChildren; }

    // The attribute of the name, created with the type and variability when new. The reference holds
    // until the prim gets its next new attribute.
    SUsdAttribute& Attribute(const std::string& strName, const std::string& strType, bool bUniform = false,
                             bool bCustom = false);
    // The attribute of the name; null when there is none.
    const SUsdAttribute* FindAttribute(const std::string& strName) const;
    const std::vector<SUsdAttribute>& GetAttributes() const { return m_vAttributes; }
    std::vector<SUsdAttribute>& GetAttributes() { return m_vAttributes; }

    // The relationship of the name with its one target path.
    void SetRelationship(const std::string& strName, const std::string& strTarget);
    // The relationship of the name with a list of target paths, in order; GetRelationships gives it as
    // its text "[<a>, <b>]".
    void SetRelationshipTargets(const std::string& strName, const std::vector<std::string>& vTargets);
    const std::vector<std::pair<std::string, std::string>>& GetRelationships() const
    {
        return m_vRelationships;
    }

    // Prim metadata (key, value text): "kind", "instanceable", "hidden" ...
    void SetMetadata(const std::string& strKey, const std::string& strValue);
    // Adds an applied API schema ("MaterialBindingAPI") once.
    void ApplySchema(const std::string& strSchema);

    // Writes the prim and its children as USD text, indented by nDepth levels.
    void Write(CUsdTextOut& cOut, int nDepth) const;

private:
    CUsdPrim* m_pParent;
    std::string m_strName;
    std::string m_strType;
    std::string m_strPath;
    std::vector<std::unique_ptr<CUsdPrim>> m_vChildren;
    std::map<std::string, std::size_t> m_mapChildren;
    std::vector<SUsdAttribute> m_vAttributes;
    std::map<std::string, std::size_t> m_mapAttributes;
    std::vector<std::pair<std::string, std::string>> m_vRelationships;
    std::vector<std::pair<std::string, std::string>> m_vMetadata;
    std::vector<std::string> m_vSchemas;
};

class CUsdLayer
{
public:
    // Receives the file's text in pieces; false stops the writing.
    using Sink = std::function<bool(const char* pData, std::size_t uiSize)>;

    CUsdLayer();
    ~CUsdLayer();
    CUsdLayer(const CUsdLayer&) = delete;
    CUsdLayer& operator=(const CUsdLayer&) = delete;

    // The pseudo-root: its children are the layer's root prims.
    CUsdPrim& Root() { return *m_pRoot; }
    const CUsdPrim& Root() const { return *m_pRoot; }
    // The prim at an absolute path ("/A/B"); null when there is none.
    CUsdPrim* FindPrim(const std::string& strPath) const;

    // Layer metadata.
    void SetUpAxis(const std::string& strAxis) { m_strUpAxis = strAxis; }
    void SetMetersPerUnit(double dMeters) { m_dMetersPerUnit = dMeters; }
    void SetDefaultPrim(const std::string& strName) { m_strDefaultPrim = strName; }
    void SetTimeCodes(double dStart, double dEnd, double dPerSecond);
    // A string entry of customLayerData; the key goes through MakeValidIdentifier.
    void SetCustomLayerData(const std::string& strKey, const std::string& strValue);

    // Sets the attribute's sample at the time code to the value text, kept in the layer's spool (a
    // temporary file) until Write; a sample set again replaces the earlier one. False, with SpoolError()
    // set, when the spool cannot be made or written; every later spooling then fails as well.
    bool SpoolSample(SUsdAttribute& sAttribute, double dTime, const std::string& strValue);
    // The same with the array text of the numbers, formatted straight into the spool.
    bool SpoolSample(SUsdAttribute& sAttribute, double dTime, const SUsdNumbers& sNumbers);
    // Why spooling (or, after Write, reading the spool back) failed; empty while it works.
    const std::string& SpoolError() const { return m_strSpoolError; }
    // The bytes spooled so far.
    std::uint64_t SpooledBytes() const { return m_uiSpooled; }

    // The whole layer as USD text, handed to the sink in pieces of about a megabyte; false when the sink
    // refused a piece.
    bool Write(const Sink& fnSink) const;
    // The whole layer as one text (empty when a spooled sample cannot be read back).
    std::string ToString() const;

private:
    std::unique_ptr<CUsdPrim> m_pRoot;
    std::string m_strUpAxis;
    double m_dMetersPerUnit = 0.0;
    std::string m_strDefaultPrim;
    bool m_bTimeCodes = false;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    double m_dTimeCodesPerSecond = 24.0;
    std::vector<std::pair<std::string, std::string>> m_vCustomLayerData;
    // Whether the spool is there, made when it is not; false with m_strSpoolError set.
    bool OpenSpool();
    // Writes the bytes at the spool's end; false with m_strSpoolError set.
    bool AppendToSpool(const char* pData, std::size_t uiSize);

    std::FILE* m_pSpool = nullptr;
    std::uint64_t m_uiSpooled = 0;
    // The block storage of numeric arrays, kept from one array to the next.
    std::unique_ptr<CUsdArrayWriter> m_pArrays;
    // Set by Write too, when the spool cannot be read back.
    mutable std::string m_strSpoolError;
};
} // namespace dvusd
