// The matcher follows the string library of Lua 5.4 step by step (MIT licence, Lua.org, PUC-Rio); only
// the step count and its check are added. Errors are raised with a long jump: nothing here owns memory.
#include "script/CLuaSandbox.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace
{
// A backtracking matcher for Lua patterns, with the four Lua-callable functions built on it.
// FindAux, GMatchAux and GSub run Match from successive start positions. Match walks the pattern
// and hands repeats and captures to helpers, which call it back for the rest of the pattern and
// try something shorter, longer or undone when that fails. One SMatchState carries bounds,
// captures, depth and step count between them: PrepareState fills it once per subject and pattern,
// and ResetState must run before each attempt. A match is answered as the pointer just past the
// matched text, or nullptr.
constexpr char c_chEscape = '%';
constexpr const char* c_pszSpecials = "^$*+?.([%-";
constexpr int c_nMaxCalls = 200;
constexpr int c_nMaxCaptures = 32;
// Marks a capture whose ')' has not been reached; the next value marks a '()' that records only a
// place. Both are negative, so neither can be taken for the 0 of an empty capture.
constexpr std::ptrdiff_t c_nUnfinished = -1;
constexpr std::ptrdiff_t c_nPosition = -2;
// The matcher's steps between two checks.
constexpr int c_nCheckSteps = 10000;

// Lives on the C stack in FindAux and GSub, and inside the iterator's userdata for gmatch. Its
// pointers run into Lua's own strings, so those must stay on the stack or in upvalues while the
// state is in use.
struct SMatchState
{
    const char* m_pSourceInit;
    const char* m_pSourceEnd;
    const char* m_pPatternEnd;
    lua_State* m_pState;
    int m_nMatchDepth;
    // Not touched by ResetState, so many short failed attempts along a subject add up to a check
    // just as one long attempt does.
    int m_nSteps;
    unsigned char m_uLevel;
    struct
    {
        const char* m_pInit;
        std::ptrdiff_t m_nLength;
    } m_aCaptures[c_nMaxCaptures];
};

// The ctype functions are defined only for EOF and the unsigned char range, so a byte such as
// 0xE9, negative where char is signed, has to pass through here first.
unsigned char Byte(char ch)
{
    return static_cast<unsigned char>(ch);
}

void Step(SMatchState* pMs)
{
    if (++pMs->m_nSteps < c_nCheckSteps)
        return;
    // Zeroed before the call, so that counting starts afresh even if the call leaves by a long
    // jump.
    pMs->m_nSteps = 0;
    CLuaSandbox::CountLibrarySteps(pMs->m_pState, c_nCheckSteps);
}

// Declared ahead because the repeat and capture helpers call it for the rest of the pattern while
// it calls them. An empty match answers s itself.
const char* Match(SMatchState* pMs, const char* s, const char* p);

// Turns the digit of a back reference into an index: '1' gives 0. '%0' gives -1 and raises, as
// does a capture not yet opened or still open, so '(a%1)' is an error once the matcher reaches the
// reference.
int CheckCapture(SMatchState* pMs, int l)
{
    l -= '1';
    if (l < 0 || l >= pMs->m_uLevel || pMs->m_aCaptures[l].m_nLength == c_nUnfinished)
        return luaL_error(pMs->m_pState, "invalid capture index %%%d", l + 1);
    return l;
}

// Searches from the newest capture down, so that parentheses close inside out: in '((a)b)' the
// first ')' closes index 1, and the second finds that one closed and takes index 0.
int CaptureToClose(SMatchState* pMs)
{
    int nLevel = pMs->m_uLevel;
    for (nLevel--; nLevel >= 0; nLevel--)
    {
        if (pMs->m_aCaptures[nLevel].m_nLength == c_nUnfinished)
            return nLevel;
    }
    return luaL_error(pMs->m_pState, "invalid pattern capture");
}

// Answers the place just after one pattern item, where a repeat suffix would stand: the '+' of
// '%d+', the '*' of '[a-z]*'. It also proves the item complete, which SingleMatch and
// MatchBracketClass rely on.
const char* ClassEnd(SMatchState* pMs, const char* p)
{
    switch (*p++)
    {
        case c_chEscape:
            if (p == pMs->m_pPatternEnd)
                luaL_error(pMs->m_pState, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^')
                p++;
            // The body runs before the first test for ']', so a ']' right after '[' or '[^' is a
            // member: '[]a]' ends at its second one. Reading *p at the pattern's end is valid
            // because Lua ends its strings with a NUL.
            do
            {
                if (p == pMs->m_pPatternEnd)
                    luaL_error(pMs->m_pState, "malformed pattern (missing ']')");
                if (*(p++) == c_chEscape && p < pMs->m_pPatternEnd)
                    p++;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

// The lower case of cl picks the test and an upper-case letter turns the answer round: for '%D'
// and '7', isdigit is true and the result false. A character that names no class stands for
// itself, as in '%.'.
bool MatchClass(int c, int cl)
{
    bool bResult;
    switch (std::tolower(cl))
    {
        case 'a':
            bResult = std::isalpha(c) != 0;
            break;
        case 'c':
            bResult = std::iscntrl(c) != 0;
            break;
        case 'd':
            bResult = std::isdigit(c) != 0;
            break;
        case 'g':
            bResult = std::isgraph(c) != 0;
            break;
        case 'l':
            bResult = std::islower(c) != 0;
            break;
        case 'p':
            bResult = std::ispunct(c) != 0;
            break;
        case 's':
            bResult = std::isspace(c) != 0;
            break;
        case 'u':
            bResult = std::isupper(c) != 0;
            break;
        case 'w':
            bResult = std::isalnum(c) != 0;
            break;
        case 'x':
            bResult = std::isxdigit(c) != 0;
            break;
        // The deprecated class of the zero byte, which the library still reads.
        case 'z':
            bResult = c == 0;
            break;
        default:
            return cl == c;
    }
    return std::isupper(cl) != 0 ? !bResult : bResult;
}

// p points at '[' and ec at the closing ']', which is ep - 1 for the ep of ClassEnd. The loop
// steps before it reads, so it begins at the first member; bSign is the answer on a hit, its
// opposite the answer without one.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool bSign = true;
    if (*(p + 1) == '^')
    {
        bSign = false;
        p++;
    }
    while (++p < ec)
    {
        if (*p == c_chEscape)
        {
            p++;
            if (MatchClass(c, Byte(*p)))
                return bSign;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            // For 'a-f' p moves on to the 'f' and the lower end lies two back. In '[a-]' the '-'
            // stands right before ec, so the range test fails and both characters are plain
            // members.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return bSign;
        }
        else if (Byte(*p) == c)
            return bSign;
    }
    return !bSign;
}

bool SingleMatch(SMatchState* pMs, const char* s, const char* p, const char* ep)
{
    if (s >= pMs->m_pSourceEnd)
        return false;
    const int c = Byte(*s);
    switch (*p)
    {
        case '.':
            return true;
        case c_chEscape:
            return MatchClass(c, Byte(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return Byte(*p) == c;
    }
}

// p points at the two delimiters after '%b'. For '()' on '(a(b)c)x' the count goes 1, 2, 1, 0 and
// the answer points at the 'x'; a subject that ends with the count above 0 fails.
const char* MatchBalance(SMatchState* pMs, const char* s, const char* p)
{
    if (p >= pMs->m_pPatternEnd - 1)
        luaL_error(pMs->m_pState, "malformed pattern (missing arguments to '%%b')");
    if (s >= pMs->m_pSourceEnd || *s != *p)
        return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int nOpen = 1;
    while (++s < pMs->m_pSourceEnd)
    {
        Step(pMs);
        // The closer is tested first, so that with equal delimiters, as in '%b||', the next one
        // ends the match instead of nesting.
        if (*s == e)
        {
            if (--nOpen == 0)
                return s + 1;
        }
        else if (*s == b)
            nOpen++;
    }
    return nullptr;
}

// Takes as many characters as fit, then gives them back one at a time until the rest of the
// pattern matches. 'a*ab' on 'aaab' takes three, fails at the 'b', gives one back and matches
// 'ab'.
const char* MaxExpand(SMatchState* pMs, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (SingleMatch(pMs, s + i, p, ep))
    {
        // Counted here because this loop runs along the subject without calling Match.
        Step(pMs);
        i++;
    }
    while (i >= 0)
    {
        const char* pResult = Match(pMs, s + i, ep + 1);
        if (pResult != nullptr)
            return pResult;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only when that fails: 'a-b' on
// 'aab' tries offsets 0, 1 and 2 and ends at 3. Match counts a step for each turn.
const char* MinExpand(SMatchState* pMs, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        const char* pResult = Match(pMs, s, ep + 1);
        if (pResult != nullptr)
            return pResult;
        if (!SingleMatch(pMs, s, p, ep))
            return nullptr;
        s++;
    }
}

// The rest of the pattern is matched inside this call, with the new capture in place. On failure
// the level drops again, so that the caller's next alternative sees no trace of it.
const char* StartCapture(SMatchState* pMs, const char* s, const char* p, std::ptrdiff_t nWhat)
{
    const int nLevel = pMs->m_uLevel;
    if (nLevel >= c_nMaxCaptures)
        luaL_error(pMs->m_pState, "too many captures");
    pMs->m_aCaptures[nLevel].m_pInit = s;
    pMs->m_aCaptures[nLevel].m_nLength = nWhat;
    pMs->m_uLevel = static_cast<unsigned char>(nLevel + 1);
    const char* pResult = Match(pMs, s, p);
    if (pResult == nullptr)
        pMs->m_uLevel--;
    return pResult;
}

const char* EndCapture(SMatchState* pMs, const char* s, const char* p)
{
    const int l = CaptureToClose(pMs);
    pMs->m_aCaptures[l].m_nLength = s - pMs->m_aCaptures[l].m_pInit;
    const char* pResult = Match(pMs, s, p);
    // Reopened because a repeat before the ')' may get here again with another length, and
    // CaptureToClose must then find the capture open.
    if (pResult == nullptr)
        pMs->m_aCaptures[l].m_nLength = c_nUnfinished;
    return pResult;
}

// A position capture's -2 becomes a huge size here, larger than what is left of the subject, so a
// reference to it fails before memcmp is reached.
const char* MatchCapture(SMatchState* pMs, const char* s, int l)
{
    l = CheckCapture(pMs, l);
    const std::size_t uiLength = static_cast<std::size_t>(pMs->m_aCaptures[l].m_nLength);
    if (static_cast<std::size_t>(pMs->m_pSourceEnd - s) >= uiLength &&
        std::memcmp(pMs->m_aCaptures[l].m_pInit, s, uiLength) == 0)
        return s + uiLength;
    return nullptr;
}

// Simple items are handled in the loop by moving s and p; calls are made where a choice may have
// to be undone. Leaving the switch with bDefault false means that s is already the final answer,
// because that case has dealt with the rest of the pattern.
const char* Match(SMatchState* pMs, const char* s, const char* p)
{
    if (pMs->m_nMatchDepth-- == 0)
        luaL_error(pMs->m_pState, "pattern too complex");
    Step(pMs);
    for (;;)
    {
        if (p == pMs->m_pPatternEnd)
            break;
        bool bDefault = false;
        switch (*p)
        {
            case '(':
                s = *(p + 1) == ')' ? StartCapture(pMs, s, p + 2, c_nPosition)
                                    : StartCapture(pMs, s, p + 1, c_nUnfinished);
                break;
            case ')':
                s = EndCapture(pMs, s, p + 1);
                break;
            case '$':
                if (p + 1 != pMs->m_pPatternEnd)
                {
                    bDefault = true;
                    break;
                }
                s = s == pMs->m_pSourceEnd ? s : nullptr;
                break;
            case c_chEscape:
                switch (*(p + 1))
                {
                    case 'b':
                        s = MatchBalance(pMs, s, p + 2);
                        if (s != nullptr)
                        {
                            p += 4;
                            continue;
                        }
                        break;
                    case 'f':
                    {
                        p += 2;
                        if (*p != '[')
                            luaL_error(pMs->m_pState, "missing '[' after '%%f' in pattern");
                        const char* ep = ClassEnd(pMs, p);
                        // Outside the subject a NUL is assumed, so '%f[%w]' can hold at the first
                        // character and '%f[%W]' after the last. m_pSourceInit is the subject's
                        // real start, so a search begun further on still sees the character before
                        // it.
                        const char chPrevious = s == pMs->m_pSourceInit ? '\0' : *(s - 1);
                        const char chCurrent = s < pMs->m_pSourceEnd ? *s : '\0';
                        if (!MatchBracketClass(Byte(chPrevious), p, ep - 1) &&
                            MatchBracketClass(Byte(chCurrent), p, ep - 1))
                        {
                            p = ep;
                            continue;
                        }
                        s = nullptr;
                        break;
                    }
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '9':
                        s = MatchCapture(pMs, s, Byte(*(p + 1)));
                        if (s != nullptr)
                        {
                            p += 2;
                            continue;
                        }
                        break;
                    default:
                        bDefault = true;
                        break;
                }
                break;
            default:
                bDefault = true;
                break;
        }
        if (!bDefault)
            break;
        const char* ep = ClassEnd(pMs, p);
        const char chNext = ep < pMs->m_pPatternEnd ? *ep : '\0';
        if (!SingleMatch(pMs, s, p, ep))
        {
            // A miss is accepted where zero repeats are allowed; '+' is absent because it needs
            // one hit.
            if (chNext == '*' || chNext == '?' || chNext == '-')
            {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (chNext == '?')
        {
            const char* pResult = Match(pMs, s + 1, ep + 1);
            if (pResult != nullptr)
            {
                s = pResult;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (chNext == '+')
            s = MaxExpand(pMs, s + 1, p, ep);
        else if (chNext == '*')
            s = MaxExpand(pMs, s, p, ep);
        else if (chNext == '-')
            s = MinExpand(pMs, s, p, ep);
        else
        {
            // Going round the loop instead of calling Match keeps long literal patterns from using
            // up the depth.
            s++;
            p = ep;
            continue;
        }
        break;
    }
    pMs->m_nMatchDepth++;
    return s;
}

// The capture i as a pointer and length; a position capture is pushed and answers c_nPosition.
std::ptrdiff_t GetOneCapture(SMatchState* pMs, int i, const char* s, const char* e, const char** ppCapture)
{
    if (i >= pMs->m_uLevel)
    {
        if (i != 0)
            luaL_error(pMs->m_pState, "invalid capture index %%%d", i + 1);
        *ppCapture = s;
        return e - s;
    }
    const std::ptrdiff_t nLength = pMs->m_aCaptures[i].m_nLength;
    *ppCapture = pMs->m_aCaptures[i].m_pInit;
    if (nLength == c_nUnfinished)
        luaL_error(pMs->m_pState, "unfinished capture");
    else if (nLength == c_nPosition)
        lua_pushinteger(pMs->m_pState, (pMs->m_aCaptures[i].m_pInit - pMs->m_pSourceInit) + 1);
    return nLength;
}

void PushOneCapture(SMatchState* pMs, int i, const char* s, const char* e)
{
    const char* pCapture = nullptr;
    const std::ptrdiff_t nLength = GetOneCapture(pMs, i, s, e, &pCapture);
    if (nLength != c_nPosition)
        lua_pushlstring(pMs->m_pState, pCapture, static_cast<std::size_t>(nLength));
}

int PushCaptures(SMatchState* pMs, const char* s, const char* e)
{
    // find passes a null s because it has pushed both ends itself, so a pattern without captures
    // adds nothing there. The other functions pass s and get the whole match as one value.
    const int nLevels = pMs->m_uLevel == 0 && s != nullptr ? 1 : pMs->m_uLevel;
    luaL_checkstack(pMs->m_pState, nLevels, "too many captures");
    for (int i = 0; i < nLevels; i++)
        PushOneCapture(pMs, i, s, e);
    return nLevels;
}

// strpbrk and strlen stop at a NUL, so a pattern with embedded zeros is read piece by piece. A
// pattern of 'a', NUL, 'b' has pieces at 0 and 2; then uiUpTo is 4, past the length 3, and the
// loop ends.
bool NoSpecials(const char* p, std::size_t uiLength)
{
    std::size_t uiUpTo = 0;
    do
    {
        if (std::strpbrk(p + uiUpTo, c_pszSpecials) != nullptr)
            return false;
        uiUpTo += std::strlen(p + uiUpTo) + 1;
    } while (uiUpTo <= uiLength);
    return true;
}

const char* MemFind(const char* s1, std::size_t l1, const char* s2, std::size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    const char* pInit;
    // l2 becomes the length after the first character and l1 the number of possible starts. For
    // 'lo' in 'hello' these are 1 and 4: the 'l' at 2 fails the compare, one start is left, and 3
    // matches.
    l2--;
    l1 = l1 - l2;
    while (l1 > 0 && (pInit = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr)
    {
        pInit++;
        if (std::memcmp(pInit, s2 + 1, l2) == 0)
            return pInit - 1;
        l1 -= static_cast<std::size_t>(pInit - s1);
        s1 = pInit;
    }
    return nullptr;
}

// The answer is at least 1, so callers can subtract 1 without wrapping. With length 5, -1 gives 5,
// while 0 and -9 give 1; a large positive value passes unchanged, and callers test it against the
// length.
std::size_t RelativePosition(lua_Integer nPos, std::size_t uiLength)
{
    if (nPos > 0)
        return static_cast<std::size_t>(nPos);
    if (nPos == 0)
        return 1;
    if (nPos < -static_cast<lua_Integer>(uiLength))
        return 1;
    return uiLength + static_cast<std::size_t>(nPos) + 1;
}

// Sets what stays the same for all attempts; the capture level is left unset until ResetState.
void PrepareState(SMatchState* pMs, lua_State* pState, const char* s, std::size_t ls, const char* p,
                  std::size_t lp)
{
    pMs->m_pState = pState;
    pMs->m_nMatchDepth = c_nMaxCalls;
    pMs->m_nSteps = 0;
    pMs->m_pSourceInit = s;
    pMs->m_pSourceEnd = s + ls;
    pMs->m_pPatternEnd = p + lp;
}

void ResetState(SMatchState* pMs)
{
    pMs->m_uLevel = 0;
    pMs->m_nMatchDepth = c_nMaxCalls;
}

int FindAux(lua_State* pState, bool bFind)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(pState, 1, &ls);
    const char* p = luaL_checklstring(pState, 2, &lp);
    const std::size_t uiInit = RelativePosition(luaL_optinteger(pState, 3, 1), ls) - 1;
    if (uiInit > ls)
    {
        luaL_pushfail(pState);
        return 1;
    }
    if (bFind && (lua_toboolean(pState, 4) != 0 || NoSpecials(p, lp)))
    {
        const char* s2 = MemFind(s + uiInit, ls - uiInit, p, lp);
        if (s2 != nullptr)
        {
            lua_pushinteger(pState, (s2 - s) + 1);
            lua_pushinteger(pState, static_cast<lua_Integer>((s2 - s) + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
    }
    else
    {
        SMatchState sMs;
        const char* s1 = s + uiInit;
        const bool bAnchor = *p == '^';
        if (bAnchor)
        {
            p++;
            lp--;
        }
        PrepareState(&sMs, pState, s, ls, p, lp);
        // The subject's end is tried as well, so that '$' or an empty match can succeed there.
        // With an anchor the loop runs once.
        do
        {
            ResetState(&sMs);
            const char* pResult = Match(&sMs, s1, p);
            if (pResult != nullptr)
            {
                if (bFind)
                {
                    lua_pushinteger(pState, (s1 - s) + 1);
                    lua_pushinteger(pState, pResult - s);
                    return PushCaptures(&sMs, nullptr, nullptr) + 2;
                }
                return PushCaptures(&sMs, s1, pResult);
            }
        } while (s1++ < sMs.m_pSourceEnd && !bAnchor);
    }
    luaL_pushfail(pState);
    return 1;
}

int Find(lua_State* pState)
{
    return FindAux(pState, true);
}

int MatchFunction(lua_State* pState)
{
    return FindAux(pState, false);
}

struct SGMatchState
{
    const char* m_pSource;
    const char* m_pPattern;
    // The end of the previous match. A new match that ends there is empty and is skipped;
    // otherwise 'abc' with '%w*' would yield an empty string after 'abc'.
    const char* m_pLastMatch;
    SMatchState m_sMs;
};

int GMatchAux(lua_State* pState)
{
    auto* pGm = static_cast<SGMatchState*>(lua_touserdata(pState, lua_upvalueindex(3)));
    // The iterator may be called from another coroutine than the one that made it, so errors and
    // results must go to the current state.
    pGm->m_sMs.m_pState = pState;
    for (const char* pSource = pGm->m_pSource; pSource <= pGm->m_sMs.m_pSourceEnd; pSource++)
    {
        ResetState(&pGm->m_sMs);
        const char* e = Match(&pGm->m_sMs, pSource, pGm->m_pPattern);
        if (e != nullptr && e != pGm->m_pLastMatch)
        {
            pGm->m_pSource = pGm->m_pLastMatch = e;
            return PushCaptures(&pGm->m_sMs, pSource, e);
        }
    }
    return 0;
}

int GMatch(lua_State* pState)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(pState, 1, &ls);
    const char* p = luaL_checklstring(pState, 2, &lp);
    std::size_t uiInit = RelativePosition(luaL_optinteger(pState, 3, 1), ls) - 1;
    // With exactly two strings left, the userdata lands at index 3 and the closure takes all three
    // as upvalues. The strings are not read from there; they keep the memory alive that the
    // iterator's pointers run into.
    lua_settop(pState, 2);
    auto* pGm = static_cast<SGMatchState*>(lua_newuserdatauv(pState, sizeof(SGMatchState), 0));
    if (uiInit > ls)
        uiInit = ls + 1;
    PrepareState(&pGm->m_sMs, pState, s, ls, p, lp);
    pGm->m_pSource = s + uiInit;
    pGm->m_pPattern = p;
    pGm->m_pLastMatch = nullptr;
    lua_pushcclosure(pState, &GMatchAux, 3);
    return 1;
}

void AddString(SMatchState* pMs, luaL_Buffer* pBuffer, const char* s, const char* e)
{
    std::size_t l = 0;
    lua_State* pState = pMs->m_pState;
    const char* pNew = lua_tolstring(pState, 3, &l);
    const char* p;
    while ((p = static_cast<const char*>(std::memchr(pNew, c_chEscape, l))) != nullptr)
    {
        luaL_addlstring(pBuffer, pNew, static_cast<std::size_t>(p - pNew));
        // A '%' at the very end leaves p on the string's closing NUL, which fits no case and
        // raises.
        p++;
        if (*p == c_chEscape)
            luaL_addchar(pBuffer, *p);
        else if (*p == '0')
            luaL_addlstring(pBuffer, s, static_cast<std::size_t>(e - s));
        else if (std::isdigit(Byte(*p)) != 0)
        {
            const char* pCapture = nullptr;
            const std::ptrdiff_t nLength = GetOneCapture(pMs, *p - '1', s, e, &pCapture);
            if (nLength == c_nPosition)
                luaL_addvalue(pBuffer);
            else
                luaL_addlstring(pBuffer, pCapture, static_cast<std::size_t>(nLength));
        }
        else
            luaL_error(pState, "invalid use of '%c' in replacement string", c_chEscape);
        l -= static_cast<std::size_t>(p + 1 - pNew);
        pNew = p + 1;
    }
    luaL_addlstring(pBuffer, pNew, l);
}

// Answers whether the text was replaced. A false or nil from the function or table keeps the
// matched text and is no change, although GSub still counts the match.
bool AddValue(SMatchState* pMs, luaL_Buffer* pBuffer, const char* s, const char* e, int nType)
{
    lua_State* pState = pMs->m_pState;
    switch (nType)
    {
        case LUA_TFUNCTION:
        {
            lua_pushvalue(pState, 3);
            const int n = PushCaptures(pMs, s, e);
            lua_call(pState, n, 1);
            break;
        }
        case LUA_TTABLE:
            PushOneCapture(pMs, 0, s, e);
            lua_gettable(pState, 3);
            break;
        default:
            AddString(pMs, pBuffer, s, e);
            return true;
    }
    if (lua_toboolean(pState, -1) == 0)
    {
        // The buffer may keep a value of its own on the stack, so the result has to go before
        // anything is added.
        lua_pop(pState, 1);
        luaL_addlstring(pBuffer, s, static_cast<std::size_t>(e - s));
        return false;
    }
    if (lua_isstring(pState, -1) == 0)
    {
        luaL_error(pState, "invalid replacement value (a %s)", luaL_typename(pState, -1));
        return false;
    }
    luaL_addvalue(pBuffer);
    return true;
}

int GSub(lua_State* pState)
{
    std::size_t uiSource = 0;
    std::size_t lp = 0;
    const char* pSource = luaL_checklstring(pState, 1, &uiSource);
    const char* p = luaL_checklstring(pState, 2, &lp);
    const char* pLastMatch = nullptr;
    const int nType = lua_type(pState, 3);
    // The length plus 1 is the most matches possible: an empty pattern matches 'abc' 4 times.
    const lua_Integer nMax = luaL_optinteger(pState, 4, static_cast<lua_Integer>(uiSource) + 1);
    const bool bAnchor = *p == '^';
    lua_Integer n = 0;
    bool bChanged = false;
    luaL_argexpected(
        pState, nType == LUA_TNUMBER || nType == LUA_TSTRING || nType == LUA_TFUNCTION || nType == LUA_TTABLE,
        3, "string/function/table");
    luaL_Buffer sBuffer;
    luaL_buffinit(pState, &sBuffer);
    if (bAnchor)
    {
        p++;
        lp--;
    }
    SMatchState sMs;
    PrepareState(&sMs, pState, pSource, uiSource, p, lp);
    while (n < nMax)
    {
        ResetState(&sMs);
        const char* e = Match(&sMs, pSource, p);
        if (e != nullptr && e != pLastMatch)
        {
            n++;
            // AddValue stands first so that it runs for every match; after the first change, the
            // other order would skip it.
            bChanged = AddValue(&sMs, &sBuffer, pSource, e, nType) || bChanged;
            pSource = pLastMatch = e;
        }
        else if (pSource < sMs.m_pSourceEnd)
            luaL_addchar(&sBuffer, *pSource++);
        else
            break;
        if (bAnchor)
            break;
    }
    if (!bChanged)
        lua_pushvalue(pState, 1);
    else
    {
        luaL_addlstring(&sBuffer, pSource, static_cast<std::size_t>(sMs.m_pSourceEnd - pSource));
        luaL_pushresult(&sBuffer);
    }
    lua_pushinteger(pState, n);
    return 2;
}
} // namespace

// The string library must be open already, since luaL_setfuncs writes into the table that
// lua_getglobal leaves on top. Its other entries stay as they are.
void InstallPatternFunctions(lua_State* pState)
{
    static const luaL_Reg c_aFunctions[] = {
        {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &GMatch}, {"gsub", &GSub}, {nullptr, nullptr}};
    lua_getglobal(pState, LUA_STRLIBNAME);
    luaL_setfuncs(pState, c_aFunctions, 0);
    lua_pop(pState, 1);
}
