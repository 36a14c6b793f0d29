#pragma once
// The colour drops the colour widgets take (the colour button, the swatch): a drag that carries a colour is
// accepted, any other is ignored, and a drop gives its colour or, when it carries none or data that does
// not convert to one, changes nothing.
//
// Threading: GUI thread only.

class QColor;
class QDragEnterEvent;
class QDropEvent;

namespace dvforms
{
// Accepts the drag's proposed action when it carries a colour; ignores it otherwise.
void AcceptColorDrag(QDragEnterEvent* pEvent);
// The colour the drop carries into cColor and true; false with the event ignored when it carries no
// valid colour (cColor is then left as it was). The caller accepts the event once it took the colour.
bool ReadDroppedColor(QDropEvent* pEvent, QColor& cColor);
} // namespace dvforms
