/*
 * Reads USD text into maps of prims and layer metadata and checks that they are consistent, so
 * that tests can ask for attributes by name. Tokenize cuts the text into tokens, CParser descends
 * through them and writes straight into the reader's maps, and then Check walks the filled maps.
 * The checks wait for the end of parsing because a connection, relationship or default prim may
 * name a prim that stands later in the text. Prims with time samples are checked at each sample
 * time, on a copy whose defaults hold the values of that time. The first error found ends the
 * reading.
 */
#include "tests/support/UsdTextReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace dvtest
{
namespace
{
// One lexical unit with the line it starts on. The marks around a string, asset or path are cut
// off, so m_eKind is what tells the string "def" from the word def. A default token is an END one.
struct SToken
{
    enum EKind
    {
        END,
        PUNCT,
        WORD,
        NUMBER,
        STRING,
        ASSET,
        PATH
    };
    EKind m_eKind = END;
    std::string m_strText;
    int m_nLine = 0;
};

bool IsWordStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool IsWordChar(char ch)
{
    return IsWordStart(ch) || (ch >= '0' && ch <= '9');
}

// A digit may follow but not lead: "Mesh_1" passes, "1Mesh" does not. Colons are refused here
// although a WORD token may hold them.
bool IsIdentifier(const std::string& str)
{
    if (str.empty() || !IsWordStart(str[0]))
        return false;
    for (const char ch : str)
    {
        if (!IsWordChar(ch))
            return false;
    }
    return true;
}

// Splits the text into tokens; false with the line of a character that starts none.
bool Tokenize(const std::string& strText, std::vector<SToken>& vTokens, std::string& strError)
{
    int nLine = 1;
    std::size_t i = 0;
    const std::size_t n = strText.size();
    while (i < n)
    {
        const char ch = strText[i];
        if (ch == '\n')
        {
            ++nLine;
            ++i;
            continue;
        }
        // A semicolon counts as blank, so "a = 1; b = 2" parses as if the two stood on separate
        // lines. The grammar needs no separator between statements.
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == ';')
        {
            ++i;
            continue;
        }
        if (ch == '#')
        {
            // Stops at the newline and not past it, so that the branch above counts the line. The
            // "#usda 1.0" header, which Read has already compared, also goes by as a comment.
            while (i < n && strText[i] != '\n')
                ++i;
            continue;
        }
        SToken sToken;
        sToken.m_nLine = nLine;
        if (ch == '"' || ch == '\'')
        {
            sToken.m_eKind = SToken::STRING;
            ++i;
            while (i < n && strText[i] != ch)
            {
                if (strText[i] == '\n')
                {
                    strError = "line " + std::to_string(nLine) + ": a string runs past its line";
                    return false;
                }
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string. Apart from n, t and r, the escaped character stands for itself.
                if (strText[i] == '\\' && i + 1 < n)
                {
                    const char e = strText[i + 1];
                    sToken.m_strText += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                    i += 2;
                    continue;
                }
                sToken.m_strText += strText[i++];
            }
            if (i >= n)
            {
                strError = "line " + std::to_string(nLine) + ": a string has no end";
                return false;
            }
            ++i;
        }
        else if (ch == '@')
        {
            sToken.m_eKind = SToken::ASSET;
            // The triple mark has to be tried first, since it also starts with "@": read with
            // single marks, @@@a@b@@@ would end at once as an empty path. Between triple marks the
            // path may hold single "@" signs.
            const bool bTriple = strText.compare(i, 3, "@@@") == 0;
            const std::string strEnd = bTriple ? "@@@" : "@";
            i += strEnd.size();
            const std::size_t uiEnd = strText.find(strEnd, i);
            // Without a further newline find gives npos, the largest value, and the comparison is
            // false. A newline before the end mark makes it true, so an asset path has to end on
            // its own line.
            if (uiEnd == std::string::npos || strText.find('\n', i) < uiEnd)
            {
                strError = "line " + std::to_string(nLine) + ": an asset path has no end";
                return false;
            }
            sToken.m_strText = strText.substr(i, uiEnd - i);
            i = uiEnd + strEnd.size();
        }
        else if (ch == '<')
        {
            sToken.m_eKind = SToken::PATH;
            const std::size_t uiEnd = strText.find('>', i);
            if (uiEnd == std::string::npos || strText.find('\n', i) < uiEnd)
            {
                strError = "line " + std::to_string(nLine) + ": a path has no end";
                return false;
            }
            sToken.m_strText = strText.substr(i + 1, uiEnd - i - 1);
            i = uiEnd + 1;
        }
        else if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' ||
                 (ch == '.' && i + 1 < n && strText[i + 1] >= '0' && strText[i + 1] <= '9'))
        {
            // The text is kept as written. A malformed number such as 1.2.3 still becomes one
            // token, and IsNumber refuses it when the attribute's type is checked.
            sToken.m_eKind = SToken::NUMBER;
            std::size_t j = i + 1;
            // A sign continues the number only right after e or E: 1e-5 is one token, while 1-5
            // falls into 1 and -5. Letters are taken too, which is how -inf comes out whole.
            while (j < n && (IsWordChar(strText[j]) || strText[j] == '.' ||
                             ((strText[j] == '-' || strText[j] == '+') &&
                              (strText[j - 1] == 'e' || strText[j - 1] == 'E'))))
                ++j;
            sToken.m_strText = strText.substr(i, j - i);
            i = j;
        }
        else if (IsWordStart(ch))
        {
            sToken.m_eKind = SToken::WORD;
            std::size_t j = i;
            // A colon joins a word only when a word start follows, so primvars:st is one token. A
            // dot does not join: inputs:file.connect gives three tokens, which ParseAttribute
            // relies on to find the suffix.
            while (j < n && (IsWordChar(strText[j]) ||
                             (strText[j] == ':' && j + 1 < n && IsWordStart(strText[j + 1]))))
                ++j;
            sToken.m_strText = strText.substr(i, j - i);
            i = j;
        }
        else if (std::string("()[]{}=,:.").find(ch) != std::string::npos)
        {
            // A dot gets here only when no digit follows it; .5 was taken as a number above.
            sToken.m_eKind = SToken::PUNCT;
            sToken.m_strText = std::string(1, ch);
            ++i;
        }
        else
        {
            strError =
                "line " + std::to_string(nLine) + ": unexpected character '" + std::string(1, ch) + "'";
            return false;
        }
        vTokens.push_back(sToken);
    }
    // The END token gives the parser's clamped Peek and Next a last token to rest on, even for an
    // empty text. It carries the last line, which an error at the end of the text then names.
    SToken sEnd;
    sEnd.m_nLine = nLine;
    vTokens.push_back(sEnd);
    return true;
}

// Recursive descent over the tokens. A Parse method starts at the current token and on success
// leaves m_uiAt just behind what it read. On failure it returns false, which the callers pass up
// at once; the maps then hold what was parsed up to there.
class CParser
{
public:
    CParser(const std::vector<SToken>& vTokens, std::map<std::string, SUsdTextPrim>& mapPrims,
            std::map<std::string, SUsdTextValue>& mapLayer, std::vector<std::string>& vRoots)
        : m_vTokens(vTokens), m_mapPrims(mapPrims), m_mapLayer(mapLayer), m_vRoots(vRoots)
    {
    }

    bool Parse(std::string& strError)
    {
        if (!ParseLayer())
        {
            strError = m_strError;
            return false;
        }
        return true;
    }

private:
    // Looking past the end gives the END token instead of reading out of range, so the loops need
    // no bounds check of their own.
    const SToken& Peek(std::size_t k = 0) const
    {
        return m_vTokens[std::min(m_uiAt + k, m_vTokens.size() - 1)];
    }
    // The reference leads into the token list, so its text stays readable after the position has
    // moved on.
    const SToken& Next() { return m_vTokens[std::min(m_uiAt++, m_vTokens.size() - 1)]; }
    // Strings do not match, so a prim named "def" or a text "(" is not mistaken for syntax.
    bool Is(const char* psz, std::size_t k = 0) const
    {
        const SToken& s = Peek(k);
        return (s.m_eKind == SToken::PUNCT || s.m_eKind == SToken::WORD) && s.m_strText == psz;
    }
    // Keeps the first message, which comes from the innermost method and so is the most exact. The
    // line is that of the token not yet consumed.
    bool Fail(const std::string& strWhat)
    {
        if (m_strError.empty())
            m_strError = "line " + std::to_string(Peek().m_nLine) + ": " + strWhat;
        return false;
    }
    bool Expect(const char* psz)
    {
        if (!Is(psz))
            return Fail(std::string("expected '") + psz + "', found '" + Peek().m_strText + "'");
        Next();
        return true;
    }

    // Parses without knowing the declared type: the opening token decides the kind, and ValueFits
    // compares it with the type later. [(0, 1), (2, 3)] becomes an ARRAY of two TUPLEs of two
    // SCALARs. sValue must be fresh, since elements are appended to it.
    bool ParseValue(SUsdTextValue& sValue)
    {
        const SToken& s = Peek();
        if (Is("[") || Is("("))
        {
            const bool bArray = Is("[");
            const char* pszEnd = bArray ? "]" : ")";
            Next();
            sValue.m_eKind = bArray ? SUsdTextValue::ARRAY : SUsdTextValue::TUPLE;
            // An empty list and a comma before the end mark are both accepted. At the end of the
            // text the inner ParseValue fails on END, so the loop cannot run on.
            while (!Is(pszEnd))
            {
                // The element is added first and then filled in place. The reference stays valid
                // because the recursive call appends to the element's own list and not to this
                // one.
                sValue.m_vElements.emplace_back();
                if (!ParseValue(sValue.m_vElements.back()))
                    return false;
                if (Is(","))
                    Next();
                else if (!Is(pszEnd))
                    return Fail(std::string("expected ',' or '") + pszEnd + "'");
            }
            Next();
            return true;
        }
        if (Is("{"))
        {
            Next();
            sValue.m_eKind = SUsdTextValue::DICTIONARY;
            while (!Is("}"))
            {
                std::string strKey;
                // A number as key is a time code: { 0: 1.5, 10: 2 } gives the keys "0" and "10",
                // still as text. ParseAttribute converts them.
                if (Peek().m_eKind == SToken::NUMBER)
                {
                    strKey = Next().m_strText;
                    if (!Expect(":"))
                        return false;
                }
                else
                {
                    // "type name = value" entries of a dictionary.
                    if (Peek().m_eKind != SToken::WORD)
                        return Fail("expected a dictionary entry");
                    std::string strType = Next().m_strText;
                    if (Is("[") && Is("]", 1))
                    {
                        Next();
                        Next();
                        strType += "[]";
                    }
                    if (Peek().m_eKind != SToken::WORD && Peek().m_eKind != SToken::STRING)
                        return Fail("expected a dictionary key");
                    strKey = Next().m_strText;
                    if (!Expect("="))
                        return false;
                }
                // Key k belongs to element k, so the two lists must grow together.
                sValue.m_vKeys.push_back(strKey);
                sValue.m_vElements.emplace_back();
                if (!ParseValue(sValue.m_vElements.back()))
                    return false;
                // Unlike in arrays and tuples the comma is optional, because dictionary entries
                // may also just stand on lines of their own.
                if (Is(","))
                    Next();
            }
            Next();
            return true;
        }
        if (s.m_eKind == SToken::END || s.m_eKind == SToken::PUNCT)
            return Fail("expected a value, found '" + s.m_strText + "'");
        // Only the opening mark is put in front: the string Y is stored as "Y, two characters, and
        // an empty string as the mark alone. Later code tests this first character or drops it
        // with substr(1). Words and numbers carry no mark, so None and "None" stay apart.
        sValue.m_eKind = SUsdTextValue::SCALAR;
        // Strings keep their quotes, assets their "@", paths their "<>", so that checks know the kind.
        switch (s.m_eKind)
        {
            case SToken::STRING:
                sValue.m_strText = "\"" + s.m_strText;
                break;
            case SToken::ASSET:
                sValue.m_strText = "@" + s.m_strText;
                break;
            case SToken::PATH:
                sValue.m_strText = "<" + s.m_strText;
                break;
            default:
                sValue.m_strText = s.m_strText;
        }
        Next();
        return true;
    }

    bool ParseMetadata(std::map<std::string, SUsdTextValue>& mapMetadata)
    {
        if (!Expect("("))
            return false;
        while (!Is(")"))
        {
            // A bare string is the documentation and goes under the same key that doc = "..."
            // would use.
            if (Peek().m_eKind == SToken::STRING)
            {
                SUsdTextValue sDoc;
                if (!ParseValue(sDoc))
                    return false;
                mapMetadata["doc"] = sDoc;
                continue;
            }
            // The list edit word is dropped, so prepend apiSchemas = [...] is stored under
            // apiSchemas like a plain entry. A second edit of the same key therefore counts as
            // given twice.
            if (Is("prepend") || Is("append") || Is("delete"))
                Next();
            if (Peek().m_eKind != SToken::WORD)
                return Fail("expected a metadata key, found '" + Peek().m_strText + "'");
            const std::string strKey = Next().m_strText;
            if (mapMetadata.count(strKey) != 0)
                return Fail("metadata \"" + strKey + "\" given twice");
            if (!Expect("="))
                return false;
            // operator[] creates the entry that ParseValue fills. The test above makes sure that
            // it is a new one, as ParseValue needs.
            if (!ParseValue(mapMetadata[strKey]))
                return false;
        }
        Next();
        return true;
    }

    bool ParseLayer()
    {
        if (Is("("))
        {
            if (!ParseMetadata(m_mapLayer))
                return false;
        }
        while (Peek().m_eKind != SToken::END)
        {
            if (!ParsePrim(nullptr))
                return false;
        }
        return true;
    }

    // Reads one prim with its whole subtree. def, over and class are treated alike, and the
    // keyword is not kept. The path is the parent's plus the name, so /Root and Mesh give
    // /Root/Mesh; a null parent makes a root prim.
    bool ParsePrim(SUsdTextPrim* pParent)
    {
        if (!Is("def") && !Is("over") && !Is("class"))
            return Fail("expected a prim, found '" + Peek().m_strText + "'");
        const int nLine = Next().m_nLine;
        std::string strType;
        // The type is optional: in def "Group" the name follows at once and the type stays empty.
        if (Peek().m_eKind == SToken::WORD)
            strType = Next().m_strText;
        if (Peek().m_eKind != SToken::STRING)
            return Fail("expected the prim's name");
        const std::string strName = Next().m_strText;
        if (!IsIdentifier(strName))
            return Fail("the prim name \"" + strName + "\" is not an identifier");
        const std::string strPath = (pParent != nullptr ? pParent->m_strPath : std::string()) + "/" + strName;
        // Without this test operator[] below would hand back the earlier prim, and two bodies
        // would be mixed into one.
        if (m_mapPrims.count(strPath) != 0)
            return Fail("a second prim " + strPath);
        SUsdTextPrim& sPrim = m_mapPrims[strPath];
        sPrim.m_strType = strType;
        sPrim.m_strName = strName;
        sPrim.m_strPath = strPath;
        sPrim.m_nLine = nLine;
        // The map sorts prims by path, so the order of the text is kept here, in the parent's
        // children and in the roots.
        if (pParent != nullptr)
            pParent->m_vChildren.push_back(strPath);
        else
            m_vRoots.push_back(strPath);
        if (Is("(") && !ParseMetadata(sPrim.m_mapMetadata))
            return false;
        if (!Expect("{"))
            return false;
        while (!Is("}"))
        {
            // ParseAttribute would fail on END as well, but this test names the prim whose brace
            // is missing.
            if (Peek().m_eKind == SToken::END)
                return Fail("the prim " + strPath + " is not closed");
            if (Is("def") || Is("over") || Is("class"))
            {
                // The map may move its nodes' contents never, but look the prim up again all the same.
                if (!ParsePrim(&m_mapPrims[strPath]))
                    return false;
                continue;
            }
            if (Is("rel"))
            {
                Next();
                if (Peek().m_eKind != SToken::WORD)
                    return Fail("expected a relationship name");
                const std::string strRel = Next().m_strText;
                std::string strTarget;
                // A relationship without a target is allowed and stored as an empty string, which
                // CheckPrim passes over.
                if (Is("="))
                {
                    Next();
                    // One target, or a list "[<a>, <b>]" kept as the targets joined by ", ".
                    const bool bList = Is("[");
                    if (bList)
                        Next();
                    // A single target leaves through the break; a list runs to its closing
                    // bracket. [</A>, </B>] is stored as "/A, /B", and CheckPrim splits it at the
                    // same ", ", so the separator must stay the same in both places.
                    while (!bList || !Is("]"))
                    {
                        if (Peek().m_eKind != SToken::PATH)
                            return Fail("expected the relationship's target path");
                        strTarget += (strTarget.empty() ? "" : ", ") + Next().m_strText;
                        if (!bList)
                            break;
                        if (Is(","))
                            Next();
                        else if (!Is("]"))
                            return Fail("expected ',' or ']' in the relationship's targets");
                    }
                    if (bList)
                        Next();
                }
                m_mapPrims[strPath].m_mapRelationships[strRel] = strTarget;
                continue;
            }
            if (!ParseAttribute(m_mapPrims[strPath]))
                return false;
        }
        Next();
        return true;
    }

    // One name may be declared in several forms: plain, with a default, with .timeSamples or with
    // .connect. They share one SUsdTextAttribute, which holds default, samples and connection side
    // by side.
    bool ParseAttribute(SUsdTextPrim& sPrim)
    {
        bool bUniform = false;
        // Next() has to stand left of the ||. On the right it would be skipped once bUniform is
        // true, and a further qualifier would keep the loop turning on the same token.
        while (Is("custom") || Is("uniform") || Is("varying"))
            bUniform = Next().m_strText == "uniform" || bUniform;
        if (Peek().m_eKind != SToken::WORD)
            return Fail("expected an attribute type, found '" + Peek().m_strText + "'");
        const int nLine = Peek().m_nLine;
        std::string strType = Next().m_strText;
        if (Is("[") && Is("]", 1))
        {
            Next();
            Next();
            strType += "[]";
        }
        if (Peek().m_eKind != SToken::WORD)
            return Fail("expected an attribute name");
        const std::string strName = Next().m_strText;
        std::string strSuffix;
        if (Is("."))
        {
            Next();
            strSuffix = Next().m_strText;
            if (strSuffix != "timeSamples" && strSuffix != "connect")
                return Fail("unknown attribute suffix ." + strSuffix);
        }
        // Asked before operator[] creates the entry. The first declaration sets type, uniform and
        // line; later ones must repeat the type and carry a suffix. So float x = 1 may be followed
        // by float x.timeSamples, but not by a second float x.
        const bool bNew = sPrim.m_mapAttributes.count(strName) == 0;
        SUsdTextAttribute& sAttribute = sPrim.m_mapAttributes[strName];
        if (bNew)
        {
            sAttribute.m_strType = strType;
            sAttribute.m_bUniform = bUniform;
            sAttribute.m_nLine = nLine;
        }
        else if (sAttribute.m_strType != strType)
        {
            return Fail("the attribute " + strName + " is declared with two types");
        }
        else if (strSuffix.empty())
        {
            return Fail("the attribute " + strName + " is declared twice");
        }
        if (Is("="))
        {
            Next();
            if (strSuffix == "connect")
            {
                if (Peek().m_eKind != SToken::PATH)
                    return Fail("expected a connection path");
                // Kept as prim path, dot and attribute name. Whether the target exists is settled
                // in CheckPrim, once the whole text is parsed.
                sAttribute.m_strConnection = Next().m_strText;
            }
            else if (strSuffix == "timeSamples")
            {
                SUsdTextValue sSamples;
                if (!ParseValue(sSamples))
                    return false;
                if (sSamples.m_eKind != SUsdTextValue::DICTIONARY)
                    return Fail("time samples are not a dictionary");
                // The map orders the samples by time, whatever their order in the text, and AtTime
                // needs that for its search. A time given twice keeps the later value.
                for (std::size_t k = 0; k < sSamples.m_vKeys.size(); ++k)
                    sAttribute.m_mapSamples[std::strtod(sSamples.m_vKeys[k].c_str(), nullptr)] =
                        sSamples.m_vElements[k];
            }
            else
            {
                // This flag tells an attribute with a value, be it an empty array, from one that
                // is merely declared.
                sAttribute.m_bHasDefault = true;
                if (!ParseValue(sAttribute.m_sDefault))
                    return false;
            }
        }
        if (Is("(") && !ParseMetadata(sAttribute.m_mapMetadata))
            return false;
        return true;
    }

    // The parser holds references to the caller's tokens and maps, so these must outlive it.
    const std::vector<SToken>& m_vTokens;
    std::size_t m_uiAt = 0;
    std::map<std::string, SUsdTextPrim>& m_mapPrims;
    std::map<std::string, SUsdTextValue>& m_mapLayer;
    std::vector<std::string>& m_vRoots;
    std::string m_strError;
};

// The number of components of a value type's element; 0 for scalars, -1 for an unknown type.
int Arity(const std::string& strBase)
{
    // This table is also the list of known value types: one that is missing fails the checks, so a
    // new type needs an entry. The 16 of matrix4d makes ElementFits ask for four rows of four and
    // not for a flat tuple.
    static const std::map<std::string, int> c_mapArity = {
        {"bool", 0},   {"int", 0},     {"float", 0},   {"double", 0},   {"half", 0},    {"string", 0},
        {"token", 0},  {"asset", 0},   {"float2", 2},  {"double2", 2},  {"int2", 2},    {"texCoord2f", 2},
        {"float3", 3}, {"double3", 3}, {"color3f", 3}, {"normal3f", 3}, {"point3f", 3}, {"vector3f", 3},
        {"float4", 4}, {"double4", 4}, {"color4f", 4}, {"quath", 4},    {"quatf", 4},   {"matrix4d", 16}};
    const auto it = c_mapArity.find(strBase);
    return it != c_mapArity.end() ? it->second : -1;
}

bool IsNumber(const std::string& str, bool bInteger)
{
    if (str == "nan" || str == "inf" || str == "-inf")
        return !bInteger;
    // From an empty text strtod converts nothing yet leaves pEnd on the end mark, so without this
    // test it would count as a number.
    if (str.empty())
        return false;
    char* pEnd = nullptr;
    if (bInteger)
        std::strtoll(str.c_str(), &pEnd, 10);
    else
        std::strtod(str.c_str(), &pEnd);
    return pEnd != nullptr && *pEnd == '\0';
}

// Whether the value fits the element type; a message otherwise.
bool ElementFits(const SUsdTextValue& sValue, const std::string& strBase, std::string& strWhy)
{
    const int nArity = Arity(strBase);
    if (nArity == 16)
    {
        // The comma operator sets the message and then yields false, so one statement does both.
        if (sValue.m_eKind != SUsdTextValue::TUPLE || sValue.m_vElements.size() != 4)
            return (strWhy = "a matrix is not four rows"), false;
        for (const SUsdTextValue& sRow : sValue.m_vElements)
        {
            if (sRow.m_eKind != SUsdTextValue::TUPLE || sRow.m_vElements.size() != 4)
                return (strWhy = "a matrix row is not four numbers"), false;
            for (const SUsdTextValue& s : sRow.m_vElements)
            {
                if (s.m_eKind != SUsdTextValue::SCALAR || !IsNumber(s.m_strText, false))
                    return (strWhy = "a matrix entry is not a number"), false;
            }
        }
        return true;
    }
    if (nArity > 0)
    {
        if (sValue.m_eKind != SUsdTextValue::TUPLE ||
            sValue.m_vElements.size() != static_cast<std::size_t>(nArity))
            return (strWhy = "a " + strBase + " is not a tuple of " + std::to_string(nArity)), false;
        for (const SUsdTextValue& s : sValue.m_vElements)
        {
            if (s.m_eKind != SUsdTextValue::SCALAR || !IsNumber(s.m_strText, strBase == "int2"))
                return (strWhy = "a " + strBase + " component is not a number"), false;
        }
        return true;
    }
    if (sValue.m_eKind != SUsdTextValue::SCALAR)
        return (strWhy = "a " + strBase + " is not a scalar"), false;
    const std::string& str = sValue.m_strText;
    // A bare word such as Y carries no mark and is refused where a string or token is wanted.
    if (strBase == "string" || strBase == "token")
        return str.size() >= 1 && str[0] == '"' ? true
                                                : ((strWhy = "a " + strBase + " is not quoted"), false);
    if (strBase == "asset")
        return str.size() >= 1 && str[0] == '@' ? true : ((strWhy = "an asset is not an asset path"), false);
    if (strBase == "bool")
        return str == "0" || str == "1" || str == "true" || str == "false" ? true
                                                                           : ((strWhy = "not a bool"), false);
    return IsNumber(str, strBase == "int") ? true
                                           : ((strWhy = "a " + strBase + " is not a number: " + str), false);
}

// Strips a trailing [] to get the element type: float3[] has to be an ARRAY whose elements are
// float3 tuples. An empty array fits any known array type.
bool ValueFits(const SUsdTextValue& sValue, const std::string& strType, std::string& strWhy)
{
    const bool bArray = strType.size() > 2 && strType.compare(strType.size() - 2, 2, "[]") == 0;
    const std::string strBase = bArray ? strType.substr(0, strType.size() - 2) : strType;
    // Unknown types have to stop here, since ElementFits would take the -1 for a scalar and test
    // for a number.
    if (Arity(strBase) < 0)
        return (strWhy = "unknown value type " + strType), false;
    // None blocks a value in USD, so it fits arrays and single values alike. The string "None" has
    // its mark in front and does not match.
    if (sValue.m_eKind == SUsdTextValue::SCALAR && sValue.m_strText == "None")
        return true;
    if (!bArray)
        return ElementFits(sValue, strBase, strWhy);
    if (sValue.m_eKind != SUsdTextValue::ARRAY)
        return (strWhy = "an array type holds no array"), false;
    for (const SUsdTextValue& s : sValue.m_vElements)
    {
        if (!ElementFits(s, strBase, strWhy))
            return false;
    }
    return true;
}

// Counts the outermost elements, where Numbers flattens: three points of a point3f[] count 3 here
// but give nine numbers there. A missing attribute, one without a default and a scalar count 0.
std::size_t Count(const SUsdTextPrim& sPrim, const std::string& strName)
{
    const SUsdTextAttribute* p = sPrim.Attribute(strName);
    return p != nullptr && p->m_bHasDefault ? p->m_sDefault.m_vElements.size() : 0;
}

// The time codes of the prim's samples.
std::set<double> SampleTimes(const SUsdTextPrim& sPrim)
{
    std::set<double> setTimes;
    for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
    {
        for (const auto& [dTime, sValue] : sAttribute.m_mapSamples)
            setTimes.insert(dTime);
    }
    return setTimes;
}

// The prim as it stands at the time code: every sampled attribute's default is its value there.
SUsdTextPrim AtTime(const SUsdTextPrim& sPrim, double dTime)
{
    // The copy leaves the prim in the reader's map unchanged. Path and children are copied too,
    // and CheckMeshAt uses them to find the subsets.
    SUsdTextPrim sAt = sPrim;
    for (auto& [strName, sAttribute] : sAt.m_mapAttributes)
    {
        if (sAttribute.m_mapSamples.empty())
            continue;
        // A value holds until the next sample, and times before the first sample take the first.
        // With samples at 0 and 10, time 5 finds 10 and steps back to 0, time 10 finds the end and
        // steps back to 10, and time -1 stays at 0.
        auto it = sAttribute.m_mapSamples.upper_bound(dTime);
        if (it != sAttribute.m_mapSamples.begin())
            --it;
        sAttribute.m_sDefault = it->second;
        sAttribute.m_bHasDefault = true;
    }
    return sAt;
}

// Drops the string's leading mark, so "vertex comes back as vertex. An attribute without the
// metadata gives an empty string.
std::string Interpolation(const SUsdTextAttribute& sAttribute)
{
    const auto it = sAttribute.m_mapMetadata.find("interpolation");
    return it != sAttribute.m_mapMetadata.end() && !it->second.m_strText.empty()
               ? it->second.m_strText.substr(1)
               : std::string();
}
} // namespace

const SUsdTextAttribute* SUsdTextPrim::Attribute(const std::string& strName) const
{
    const auto it = m_mapAttributes.find(strName);
    return it != m_mapAttributes.end() ? &it->second : nullptr;
}

std::vector<std::string> SUsdTextPrim::Strings(const std::string& strAttribute) const
{
    std::vector<std::string> v;
    const SUsdTextAttribute* p = Attribute(strAttribute);
    if (p == nullptr || !p->m_bHasDefault)
        return v;
    const auto fnText = [](const SUsdTextValue& s)
    {
        const std::string& str = s.m_strText;
        return !str.empty() && (str[0] == '"' || str[0] == '@' || str[0] == '<') ? str.substr(1) : str;
    };
    // A scalar gives a list of one, so callers read single values and arrays the same way.
    if (p->m_sDefault.m_eKind == SUsdTextValue::SCALAR)
    {
        v.push_back(fnText(p->m_sDefault));
        return v;
    }
    for (const SUsdTextValue& s : p->m_sDefault.m_vElements)
        v.push_back(fnText(s));
    return v;
}

// Gives the numbers in text order: [(0, 1, 2), (3, 4, 5)] becomes six values. A missing attribute
// and an empty array both give an empty list; Attribute tells them apart.
std::vector<double> SUsdTextPrim::Numbers(const std::string& strAttribute) const
{
    std::vector<double> v;
    const SUsdTextAttribute* p = Attribute(strAttribute);
    if (p == nullptr || !p->m_bHasDefault)
        return v;
    // Flattens tuples and arrays of tuples.
    const std::function<void(const SUsdTextValue&)> fnWalk = [&](const SUsdTextValue& s)
    {
        if (s.m_eKind == SUsdTextValue::SCALAR)
            v.push_back(std::strtod(s.m_strText.c_str(), nullptr));
        for (const SUsdTextValue& e : s.m_vElements)
            fnWalk(e);
    };
    fnWalk(p->m_sDefault);
    return v;
}

bool CUsdTextReader::ReadFile(const std::string& strPath)
{
    // Binary mode keeps the bytes as they are on disk, so on Windows too the header test in Read
    // sees the real line ends.
    std::ifstream cFile(strPath, std::ios::binary);
    if (!cFile)
    {
        m_strError = "cannot open " + strPath;
        return false;
    }
    std::ostringstream cText;
    cText << cFile.rdbuf();
    return Read(cText.str());
}

bool CUsdTextReader::Read(const std::string& strText)
{
    // Clearing first lets one reader read several texts in turn. Pointers handed out by Prim and
    // PrimsOfType end here, since they lead into this map.
    m_mapPrims.clear();
    m_mapLayer.clear();
    m_vRoots.clear();
    m_strError.clear();
    // The ten characters include the line feed, so a carriage return right after 1.0 is refused.
    // The raw text has to be tested, because Tokenize drops the header as a comment.
    if (strText.compare(0, 10, "#usda 1.0\n") != 0)
        return Fail(1, "the text does not start with \"#usda 1.0\"");
    std::vector<SToken> vTokens;
    if (!Tokenize(strText, vTokens, m_strError))
        return false;
    CParser cParser(vTokens, m_mapPrims, m_mapLayer, m_vRoots);
    if (!cParser.Parse(m_strError))
        return false;
    return Check();
}

const SUsdTextPrim* CUsdTextReader::Prim(const std::string& strPath) const
{
    const auto it = m_mapPrims.find(strPath);
    return it != m_mapPrims.end() ? &it->second : nullptr;
}

// The prims come in the order of their paths, as the map holds them, and not in that of the text.
std::vector<const SUsdTextPrim*> CUsdTextReader::PrimsOfType(const std::string& strType) const
{
    std::vector<const SUsdTextPrim*> v;
    for (const auto& [strPath, sPrim] : m_mapPrims)
    {
        if (sPrim.m_strType == strType)
            v.push_back(&sPrim);
    }
    return v;
}

bool CUsdTextReader::Fail(int nLine, const std::string& strWhat)
{
    if (m_strError.empty())
        m_strError = "line " + std::to_string(nLine) + ": " + strWhat;
    return false;
}

bool CUsdTextReader::Check()
{
    static const std::set<std::string> c_setLayerKeys = {
        "customLayerData", "defaultPrim",   "doc",       "endTimeCode",        "framesPerSecond",
        "metersPerUnit",   "startTimeCode", "subLayers", "timeCodesPerSecond", "upAxis"};
    for (const auto& [strKey, sValue] : m_mapLayer)
    {
        if (c_setLayerKeys.count(strKey) == 0)
            return Fail(1, "undeclared layer metadata \"" + strKey + "\"");
        if (strKey == "customLayerData" && sValue.m_eKind != SUsdTextValue::DICTIONARY)
            return Fail(1, "customLayerData is not a dictionary");
    }
    // The default prim and the up axis may be absent and are checked only when given. The stored
    // "Root loses its mark and becomes the path /Root.
    const auto itDefault = m_mapLayer.find("defaultPrim");
    if (itDefault != m_mapLayer.end() && Prim("/" + itDefault->second.m_strText.substr(1)) == nullptr)
        return Fail(1, "the default prim " + itDefault->second.m_strText.substr(1) + " does not exist");
    const auto itAxis = m_mapLayer.find("upAxis");
    if (itAxis != m_mapLayer.end() && itAxis->second.m_strText != "\"Y" && itAxis->second.m_strText != "\"Z")
        return Fail(1, "the up axis is neither Y nor Z");
    for (const auto& [strPath, sPrim] : m_mapPrims)
    {
        if (!CheckPrim(sPrim))
            return false;
    }
    return true;
}

// The rules shared by the prim types come first: known type and metadata, fitting values, and
// targets that exist. Shaders, meshes and curves then get their own checks. The sets below list
// what is accepted, so a new prim type or metadata key has to be added to them.
bool CUsdTextReader::CheckPrim(const SUsdTextPrim& sPrim)
{
    // "" is a typeless prim, which only groups its children.
    static const std::set<std::string> c_setTypes = {
        "", "Scope", "Xform", "Mesh", "Material", "Shader", "GeomSubset", "BasisCurves", "PointInstancer"};
    static const std::set<std::string> c_setPrimKeys = {"apiSchemas", "kind",   "instanceable",
                                                        "hidden",     "active", "doc"};
    static const std::set<std::string> c_setInterpolations = {"constant", "uniform", "vertex", "varying",
                                                              "faceVarying"};
    if (c_setTypes.count(sPrim.m_strType) == 0)
        return Fail(sPrim.m_nLine, "unknown prim type \"" + sPrim.m_strType + "\" of " + sPrim.m_strPath);
    for (const auto& [strKey, sValue] : sPrim.m_mapMetadata)
    {
        if (c_setPrimKeys.count(strKey) == 0)
            return Fail(sPrim.m_nLine, "unknown prim metadata \"" + strKey + "\"");
    }
    for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
    {
        std::string strWhy;
        if (sAttribute.m_bHasDefault && !ValueFits(sAttribute.m_sDefault, sAttribute.m_strType, strWhy))
            return Fail(sAttribute.m_nLine, sPrim.m_strPath + "." + strName + ": " + strWhy);
        // Without a default there is no value to fit, so the declared type alone is checked, cut
        // at its bracket: color3f[] is looked up as color3f.
        if (!sAttribute.m_bHasDefault &&
            Arity(sAttribute.m_strType.substr(0, sAttribute.m_strType.find('['))) < 0)
            return Fail(sAttribute.m_nLine, sPrim.m_strPath + "." + strName + ": unknown value type");
        for (const auto& [dTime, sValue] : sAttribute.m_mapSamples)
        {
            if (!ValueFits(sValue, sAttribute.m_strType, strWhy))
                return Fail(sAttribute.m_nLine, sPrim.m_strPath + "." + strName + " sample: " + strWhy);
        }
        if (sAttribute.m_mapMetadata.count("interpolation") != 0 &&
            c_setInterpolations.count(Interpolation(sAttribute)) == 0)
            return Fail(sAttribute.m_nLine, sPrim.m_strPath + "." + strName + ": unknown interpolation");
        if (!sAttribute.m_strConnection.empty())
        {
            const std::string& strTarget = sAttribute.m_strConnection;
            // Splits at the last dot: /Mat/Tex.outputs:rgb asks the prim /Mat/Tex for the
            // attribute outputs:rgb. A target without a dot leaves pTarget null, and the || below
            // stops before uiDot is used.
            const std::size_t uiDot = strTarget.rfind('.');
            const SUsdTextPrim* pTarget =
                uiDot != std::string::npos ? Prim(strTarget.substr(0, uiDot)) : nullptr;
            if (pTarget == nullptr || pTarget->Attribute(strTarget.substr(uiDot + 1)) == nullptr)
                return Fail(sAttribute.m_nLine, sPrim.m_strPath + "." + strName + " connects to " +
                                                    strTarget + ", which does not exist");
        }
    }
    for (const auto& [strName, strTargets] : sPrim.m_mapRelationships)
    {
        // Each of the targets of a list (joined by ", ").
        for (std::size_t uiStart = 0; uiStart < strTargets.size();)
        {
            // min turns npos into the end of the text for the last target. "/A, /B" gives /A from
            // 0 to 2, then /B from 4 to 6; the next start, 8, ends the loop.
            const std::size_t uiEnd = std::min(strTargets.find(", ", uiStart), strTargets.size());
            const std::string strTarget = strTargets.substr(uiStart, uiEnd - uiStart);
            uiStart = uiEnd + 2;
            if (Prim(strTarget) == nullptr)
                return Fail(sPrim.m_nLine, sPrim.m_strPath + " " + strName + " targets " + strTarget +
                                               ", which does not exist");
        }
    }
    if (sPrim.m_strType == "Shader")
    {
        const SUsdTextAttribute* pId = sPrim.Attribute("info:id");
        if (pId == nullptr || !pId->m_bUniform || pId->m_strType != "token")
            return Fail(sPrim.m_nLine, "the shader " + sPrim.m_strPath + " has no uniform token info:id");
    }
    if (sPrim.m_strType == "Mesh")
        return CheckMesh(sPrim);
    if (sPrim.m_strType == "BasisCurves")
    {
        // Without samples the defaults are checked once, and a message then names no time.
        const std::set<double> setTimes = SampleTimes(sPrim);
        if (setTimes.empty())
            return CheckCurvesAt(sPrim, "");
        for (const double dTime : setTimes)
        {
            std::ostringstream cWhen;
            cWhen << " at time " << dTime;
            if (!CheckCurvesAt(AtTime(sPrim, dTime), cWhen.str()))
                return false;
        }
    }
    return true;
}

// Expects a prim whose defaults already hold for the wanted time; strWhen only goes into the
// messages. Curves of 4 and 3 vertices need seven points.
bool CUsdTextReader::CheckCurvesAt(const SUsdTextPrim& sPrim, const std::string& strWhen)
{
    std::size_t uiSum = 0;
    for (const double d : sPrim.Numbers("curveVertexCounts"))
        uiSum += static_cast<std::size_t>(d);
    if (uiSum != Count(sPrim, "points"))
        return Fail(sPrim.m_nLine,
                    sPrim.m_strPath + ": the curve vertex counts do not add up to the points" + strWhen);
    const SUsdTextAttribute* pWidths = sPrim.Attribute("widths");
    if (pWidths != nullptr)
    {
        const std::string strInterp = Interpolation(*pWidths);
        // Constant asks for one width; another interpolation, or none given, asks for one per
        // point.
        const std::size_t uiWant = strInterp == "constant" ? 1 : Count(sPrim, "points");
        if (Count(sPrim, "widths") != uiWant)
            return Fail(pWidths->m_nLine,
                        sPrim.m_strPath + ": widths do not match their interpolation" + strWhen);
    }
    return true;
}

// The times of the GeomSubset children join the mesh's own, since a subset may change between two
// samples of the mesh. A mesh sampled at 0 and 10 with a subset sampled at 5 is checked at 0, 5
// and 10, at 5 with the mesh values of 0.
bool CUsdTextReader::CheckMesh(const SUsdTextPrim& sPrim)
{
    std::set<double> setTimes = SampleTimes(sPrim);
    for (const std::string& strChild : sPrim.m_vChildren)
    {
        const SUsdTextPrim* pChild = Prim(strChild);
        if (pChild != nullptr && pChild->m_strType == "GeomSubset")
            setTimes.merge(SampleTimes(*pChild));
    }
    // NaN stands for "no time", which CheckMeshAt asks for with isnan. A number such as 0 would
    // not do, being a valid time code.
    if (setTimes.empty())
        return CheckMeshAt(sPrim, std::nan(""), "");
    for (const double dTime : setTimes)
    {
        std::ostringstream cWhen;
        cWhen << " at time " << dTime;
        if (!CheckMeshAt(AtTime(sPrim, dTime), dTime, cWhen.str()))
            return false;
    }
    return true;
}

// The topology comes first because the rest builds on it: primvars and subsets are measured
// against the numbers of faces, corners and points found here. sPrim already holds the values of
// the time, while dTime serves to bring the subsets to the same time.
bool CUsdTextReader::CheckMeshAt(const SUsdTextPrim& sPrim, double dTime, const std::string& strWhen)
{
    const std::vector<double> vCounts = sPrim.Numbers("faceVertexCounts");
    const std::vector<double> vIndices = sPrim.Numbers("faceVertexIndices");
    const std::size_t uiPoints = Count(sPrim, "points");
    std::size_t uiCorners = 0;
    for (const double d : vCounts)
    {
        // Tested before the cast below, so that a negative count does not turn into a huge size.
        if (d < 3.0)
            return Fail(sPrim.m_nLine, sPrim.m_strPath + strWhen + ": a face of fewer than three corners");
        uiCorners += static_cast<std::size_t>(d);
    }
    // Faces of 4 and 3 corners need seven indices.
    if (uiCorners != vIndices.size())
        return Fail(sPrim.m_nLine,
                    sPrim.m_strPath + strWhen + ": the face counts do not add up to the face indices");
    for (const double d : vIndices)
    {
        // Valid indices run from 0 to uiPoints - 1, so a mesh without points may have no index at
        // all.
        if (d < 0.0 || d >= static_cast<double>(uiPoints))
            return Fail(sPrim.m_nLine, sPrim.m_strPath + strWhen + ": a face index past the points");
    }
    const std::size_t uiFaces = vCounts.size();
    // The number of values an interpolation needs. For a cube of 8 points and 6 quads that is 1
    // for constant, 6 for uniform, 24 for faceVarying, and 8 for vertex and varying.
    const auto fnExpected = [&](const std::string& strInterp) -> std::size_t
    {
        if (strInterp == "constant")
            return 1;
        if (strInterp == "uniform")
            return uiFaces;
        if (strInterp == "faceVarying")
            return uiCorners;
        return uiPoints;
    };
    for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
    {
        const bool bPrimvar = strName.compare(0, 9, "primvars:") == 0;
        // The size test keeps size() - 8 from wrapping around for short names. Index attributes
        // are skipped because they are checked together with the primvar they belong to.
        const bool bIndices = strName.size() > 8 && strName.compare(strName.size() - 8, 8, ":indices") == 0;
        if (bIndices || (!bPrimvar && strName != "normals" && strName != "velocities"))
            continue;
        const std::string strInterp = Interpolation(sAttribute);
        if (bPrimvar && strInterp.empty())
            return Fail(sAttribute.m_nLine,
                        sPrim.m_strPath + strWhen + "." + strName + " has no interpolation");
        // normals and velocities may leave their interpolation out and then count as vertex; a
        // primvar without one has already failed above.
        const std::size_t uiWant = fnExpected(strInterp.empty() ? "vertex" : strInterp);
        const std::size_t uiValues = Count(sPrim, strName);
        // With indices it is their number that must suit the interpolation, and the values may be
        // fewer: a cube's faceVarying coordinates can be 4 values with 24 indices from 0 to 3.
        if (sPrim.Attribute(strName + ":indices") != nullptr)
        {
            const std::vector<double> vPrimvarIndices = sPrim.Numbers(strName + ":indices");
            if (vPrimvarIndices.size() != uiWant)
                return Fail(sAttribute.m_nLine, sPrim.m_strPath + strWhen + "." + strName + ": " +
                                                    std::to_string(vPrimvarIndices.size()) +
                                                    " indices where " + strInterp + " needs " +
                                                    std::to_string(uiWant));
            for (const double d : vPrimvarIndices)
            {
                if (d < 0.0 || d >= static_cast<double>(uiValues))
                    return Fail(sAttribute.m_nLine,
                                sPrim.m_strPath + strWhen + "." + strName + ": an index past the values");
            }
        }
        else if (uiValues != uiWant)
        {
            return Fail(sAttribute.m_nLine, sPrim.m_strPath + strWhen + "." + strName + ": " +
                                                std::to_string(uiValues) + " values where " + strInterp +
                                                " needs " + std::to_string(uiWant));
        }
    }
    // Collects the bound faces across the mesh's subsets, so it must be declared outside the loop.
    std::set<double> setBound;
    for (const std::string& strChild : sPrim.m_vChildren)
    {
        const SUsdTextPrim* pFound = Prim(strChild);
        if (pFound == nullptr || pFound->m_strType != "GeomSubset")
            continue;
        // sAt has to live as long as pChild, which may point at it. Without a time the subset is
        // read in place and sAt stays empty.
        const SUsdTextPrim sAt = std::isnan(dTime) ? SUsdTextPrim() : AtTime(*pFound, dTime);
        const SUsdTextPrim* pChild = std::isnan(dTime) ? pFound : &sAt;
        for (const double d : pChild->Numbers("indices"))
        {
            if (d < 0.0 || d >= static_cast<double>(uiFaces))
                return Fail(pChild->m_nLine, strChild + strWhen + ": a subset index past the faces");
            // insert gives false for a face that is already in the set. It stands behind the && so
            // that faces of other families are not recorded, and those subsets may overlap. A face
            // in no subset passes.
            if (pChild->Strings("familyName") == std::vector<std::string>{"materialBind"} &&
                !setBound.insert(d).second)
                return Fail(pChild->m_nLine, strChild + ": a face in two material subsets");
        }
    }
    return true;
}
} // namespace dvtest
