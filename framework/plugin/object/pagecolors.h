#pragma once
// The colours a page of a tabbed dialog takes from the control library: its background, its static
// controls and its group boxes the page colour of its visual style (the window colour in style 1,
// the blend otherwise), their text the buttons' text colour, grey when disabled. Its other controls
// keep the colours of the dialog they are on.

#include "platform/ui/message.h"

class QWidget;

namespace qx::flg {

int PageColorIndex(QWidget* page);
// The answer of a WM_CTLCOLOR* message of one of the page's controls.
LRESULT AnswerPageColors(QWidget* page, WPARAM dc, QWidget* control);
// Has `page` answer its statics and group boxes so, ahead of the control library's dialog colours.
void TakePageColors(QWidget* page);
// Fills the page's background with its colour, before the page paints the rest.
void PaintPageBackground(QWidget* page);
// The same two with one stock colour in every visual style (a wizard's pages).
void TakePageColors(QWidget* page, int colorIndex);
void PaintPageBackground(QWidget* page, int colorIndex);

} // namespace qx::flg
