// Main window opening, frame drawing and idle update.
#pragma once

// Values of the opening and the idle update.
struct VisOpenState {
  int opened;
  int redrawreq;     // redraw request (set when the work area changed size)
  int idlenest;      // nesting count of vis_idleupdate
  int titlerestore;  // a title restore is pending
  int popuptextbg;   // background colour of popup texts (-1: none)
  int setupfound;    // the setup file was found by the last vis_loadsetup
};
extern VisOpenState vis_open;

void vis_loadsetup();
// vis_uicolors: the colour codes of the frame elements for the frame style (menu-bar style: the
// system colour codes).
void vis_uicolors();
// vis_drawtoolbar: fills the band one pixel around the tool bar and shows its picture.
void vis_drawtoolbar(int bandcolor);
void vis_openwin();
void vis_drawframe();
void vis_cursorreset();
void vis_relayout();
int vis_idleupdate();
