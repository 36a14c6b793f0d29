/*
 * Keeps the data of one key or mouse event in a record that each state object allocates at
 * construction and holds until it is destroyed. Setters write into the record and getters read
 * from it, while the pixel position serves as the source for the whole-number coordinates, the
 * view fractions and the comparison. The two drag flags sit outside the record, so copying handles
 * them separately.
 */
#include "framework/OrlInputState.h"

#include "framework/OrlNumeric.h"

#include <cmath>
#include <cstdint>
#include <limits>

class OrlKeyStateDef
{
public:
    virtual ~OrlKeyStateDef() = default;

    unsigned char m_cKeyAsChar = 0;
    unsigned int m_nKeyAsCode = 0;
    unsigned int m_nRepeatCount = 0;
};

class OrlMouseStateDef
{
public:
    virtual ~OrlMouseStateDef() = default;

    // Indexed directly by EMouseButtonType: left 0, middle 1, right 2.
    bool m_abButtonDown[3] = {false, false, false};
    OrlVec2 m_vecCoords;
    int m_nViewHeight = 0;
    int m_nViewWidth = 0;
    OrlMouseState::EMouseButtonType m_eEventButton = OrlMouseState::MOUSE_BUTTON_NONE;
};

namespace
{
// Guards the three-element array: MOUSE_BUTTON_NONE is 4 and would index past its end.
bool IsRecordedButton(OrlMouseState::EMouseButtonType eButton)
{
    return eButton >= OrlMouseState::MOUSE_BUTTON_LEFT && eButton <= OrlMouseState::MOUSE_BUTTON_RIGHT;
}

// Gives a fraction, not a number out of 100: 320 in a view 640 wide gives 0.5. Nothing is clamped,
// so a position outside the view gives a value below 0 or above 1.
float Percent(float fValue, int nSize)
{
    return nSize > 0 ? fValue / static_cast<float>(nSize) : 0.0f;
}

// The subtraction is done in 64 bits because coordinates limited to the int range can lie further
// apart than an int can hold: 2147483647 minus -2147483648 is 4294967295.
bool WithinTwo(int nA, int nB)
{
    const std::int64_t nDifference = static_cast<std::int64_t>(nA) - nB;
    return nDifference >= -2 && nDifference <= 2;
}
} // namespace

OrlKeyState::OrlKeyState() : m_pDef(std::make_unique<OrlKeyStateDef>()) {}

OrlKeyState::OrlKeyState(const OrlKeyState& cSource)
    : m_pDef(std::make_unique<OrlKeyStateDef>(*cSource.m_pDef))
{
}

// Copies into the existing record, which makes self-assignment harmless. With no move operations
// declared, a moved-from state is copied too and keeps its record, so m_pDef is never null.
OrlKeyState& OrlKeyState::operator=(const OrlKeyState& cSource)
{
    *m_pDef = *cSource.m_pDef;
    return *this;
}

OrlKeyState::~OrlKeyState() = default;

unsigned char OrlKeyState::GetKeyAsChar() const
{
    return m_pDef->m_cKeyAsChar;
}

unsigned int OrlKeyState::GetKeyAsCode() const
{
    return m_pDef->m_nKeyAsCode;
}

unsigned int OrlKeyState::GetRepeatCount() const
{
    return m_pDef->m_nRepeatCount;
}

void OrlKeyState::SetKeyAsChar(unsigned char cKey)
{
    m_pDef->m_cKeyAsChar = cKey;
}

void OrlKeyState::SetKeyAsCode(unsigned int nCode)
{
    m_pDef->m_nKeyAsCode = nCode;
}

void OrlKeyState::SetRepeatCount(unsigned int nCount)
{
    m_pDef->m_nRepeatCount = nCount;
}

OrlMouseState::OrlMouseState() : m_pDef(std::make_unique<OrlMouseStateDef>()) {}

OrlMouseState::OrlMouseState(const OrlMouseState& cSource)
    : m_bLeftDragSequence(cSource.m_bLeftDragSequence), m_bMiddleDragSequence(cSource.m_bMiddleDragSequence),
      m_pDef(std::make_unique<OrlMouseStateDef>(*cSource.m_pDef))
{
}

OrlMouseState& OrlMouseState::operator=(const OrlMouseState& cSource)
{
    *m_pDef = *cSource.m_pDef;
    m_bLeftDragSequence = cSource.m_bLeftDragSequence;
    m_bMiddleDragSequence = cSource.m_bMiddleDragSequence;
    return *this;
}

OrlMouseState::~OrlMouseState() = default;

void OrlMouseState::SetCoords(const OrlVec2& vecCoords)
{
    m_pDef->m_vecCoords = vecCoords;
}

const OrlVec2& OrlMouseState::GetCoords() const
{
    return m_pDef->m_vecCoords;
}

int OrlMouseState::GetX() const
{
    return OrlTruncateToInt(m_pDef->m_vecCoords.x);
}

int OrlMouseState::GetY() const
{
    return OrlTruncateToInt(m_pDef->m_vecCoords.y);
}

void OrlMouseState::SetButtonDown(EMouseButtonType eButton, bool bDown)
{
    if (IsRecordedButton(eButton))
    {
        m_pDef->m_abButtonDown[eButton] = bDown;
    }
}

bool OrlMouseState::IsRecordedButtonDown(EMouseButtonType eButton) const
{
    // The range test must stand first, since it keeps the array from being read with a bad index.
    return IsRecordedButton(eButton) && m_pDef->m_abButtonDown[eButton];
}

void OrlMouseState::SetEventButton(EMouseButtonType eButton)
{
    // Stored without a range check, unlike the button flags, because MOUSE_BUTTON_NONE is a valid
    // value here.
    m_pDef->m_eEventButton = eButton;
}

OrlMouseState::EMouseButtonType OrlMouseState::GetEventButton() const
{
    return m_pDef->m_eEventButton;
}

void OrlMouseState::SetViewSize(int nWidth, int nHeight)
{
    m_pDef->m_nViewWidth = nWidth;
    m_pDef->m_nViewHeight = nHeight;
}

float OrlMouseState::GetPercentWidth() const
{
    return Percent(m_pDef->m_vecCoords.x, m_pDef->m_nViewWidth);
}

float OrlMouseState::GetPercentHeight() const
{
    return Percent(m_pDef->m_vecCoords.y, m_pDef->m_nViewHeight);
}

bool OrlMouseState::operator==(const OrlMouseState& cOther) const
{
    // Compares truncated coordinates: x of 10.0 and 12.9 match as 10 and 12, while 10.9 and 13.0
    // do not, as 10 and 13. The relation is not transitive (0 matches 2 and 2 matches 4, but 0
    // does not match 4), so it cannot serve as a key for grouping or lookup.
    return WithinTwo(GetX(), cOther.GetX()) && WithinTwo(GetY(), cOther.GetY());
}
