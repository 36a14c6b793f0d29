#pragma once
// OrlKeyState and OrlMouseState: the records of one keyboard and one mouse event that the display system
// fills from the window system and hands to display objects (KeyPressed, MouseButtonPress2D and the like
// of OrlDisplayObject). Each is a thin value class over an owned implementation record; copying copies
// the record's contents, never the pointer, so a copy is independent of its source.

#include "framework/OrlVector.h"

#include <memory>

class OrlKeyStateDef;
class OrlMouseStateDef;

class OrlKeyState
{
public:
    // Character, code and repeat count 0.
    OrlKeyState();
    OrlKeyState(const OrlKeyState& cSource);
    OrlKeyState& operator=(const OrlKeyState& cSource);
    ~OrlKeyState();

    unsigned char GetKeyAsChar() const;
    unsigned int GetKeyAsCode() const;
    unsigned int GetRepeatCount() const;
    void SetKeyAsChar(unsigned char cKey);
    void SetKeyAsCode(unsigned int nCode);
    void SetRepeatCount(unsigned int nCount);

private:
    std::unique_ptr<OrlKeyStateDef> m_pDef;
};

class OrlMouseState
{
public:
    enum EMouseButtonType
    {
        MOUSE_BUTTON_LEFT = 0,
        MOUSE_BUTTON_MIDDLE = 1,
        MOUSE_BUTTON_RIGHT = 2,
        // The event button of a record that no button event filled.
        MOUSE_BUTTON_NONE = 4
    };

    // Position (0, 0), view size 0 x 0, no button down, event button MOUSE_BUTTON_NONE.
    OrlMouseState();
    OrlMouseState(const OrlMouseState& cSource);
    OrlMouseState& operator=(const OrlMouseState& cSource);
    ~OrlMouseState();

    // The pointer position in pixels of the view.
    void SetCoords(const OrlVec2& vecCoords);
    const OrlVec2& GetCoords() const;
    // The coordinates truncated toward zero and limited to the int range; NaN reads as 0.
    int GetX() const;
    int GetY() const;

    // Records the state of a button in this event; other values than left, middle and right are
    // ignored.
    void SetButtonDown(EMouseButtonType eButton, bool bDown);
    // Whether the button was recorded as down in this event; false for other values than left, middle
    // and right.
    bool IsRecordedButtonDown(EMouseButtonType eButton) const;
    // Whether the button is held down now, as the application services tell (false without them); the
    // recorded flags are not read.
    bool IsButtonDown(EMouseButtonType eButton) const;
    // The button that caused the event.
    void SetEventButton(EMouseButtonType eButton);
    EMouseButtonType GetEventButton() const;

    // The size of the view the coordinates belong to, in pixels.
    void SetViewSize(int nWidth, int nHeight);
    // x / view width and y / view height; 0 when that size is 0 or negative.
    float GetPercentWidth() const;
    float GetPercentHeight() const;

    // True when the positions differ by at most 2 pixels on each axis; buttons are not compared.
    bool operator==(const OrlMouseState& cOther) const;
    bool operator!=(const OrlMouseState& cOther) const { return !(*this == cOther); }

    // Set on the records of the synthetic drags by which a camera sequence or the capture camera moves a
    // view's camera: a left-button drag and a middle-button drag. Copied with the record.
    bool m_bLeftDragSequence = false;
    bool m_bMiddleDragSequence = false;

private:
    std::unique_ptr<OrlMouseStateDef> m_pDef;
};
