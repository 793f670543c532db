// Qt window-system layer, private: what several of its files share. Includes Qt; only the
// layer's own sources include it.
#pragma once

// Private to vux_platform_qt: built only in its folder (VUX_OWN_vux_platform_qt, cmake/vux.cmake).
#ifndef VUX_OWN_vux_platform_qt
#error "plq_int.h is private to vux_platform_qt: include its public header"
#endif

#include <Qt>

// Modifier keys. The layer's modifier bits (PlqMsg::mods): bit 0 Shift, bit 1 Ctrl, bit 2 left
// Alt, bit 3 right Alt. Qt reports the right Alt key (AltGr) as the group switch modifier,
// alone or with the Alt modifier; a synthesized right Alt carries both, so that the widgets
// answer it as an Alt key (mnemonics) and it comes back as bit 3.

// plq_modbits: the modifier bits of Qt's modifiers. The group switch modifier is right Alt; the
// Alt modifier beside it belongs to that key (both Alt keys held read as right Alt alone).
unsigned plq_modbits(Qt::KeyboardModifiers m);
// plq_qtmods: Qt's modifiers for modifier bits (right Alt: Alt and group switch).
Qt::KeyboardModifiers plq_qtmods(unsigned mods);

class QScrollBar;
class QWidget;

// plq_fitframe: once the window manager has framed the shown top-level window w (title bar and
// borders known), moves the whole frame into the available area of its screen; with shrink
// also makes the window smaller where the area is smaller than the frame. Returns false while
// the frame is not known yet (never without a window manager), true once it was looked at (at
// once on the offscreen platform, whose windows keep the sizes they are given).
bool plq_fitframe(QWidget *w, bool shrink);

// plq_scrollbaraction: carries out a scroll code (PLQ_SB_*) on a scroll bar as the user would:
// line and page steps, the ends, and a drag of the thumb to pos (the release reports the final
// position). Other codes do nothing.
void plq_scrollbaraction(QScrollBar *b, int code, int pos);
