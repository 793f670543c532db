// Database error texts and the standard messages several programs share.
#pragma once

#include <string>

// vis_fatalbox: non-zero: vis_ddberrmsg also shows its text in a "Fataler Fehler" box.
extern int vis_fatalbox;

// vis_ddberrtext: the message for the current database error (code, recorded file, element and
// class); a name the message needs that was not recorded selects the plain text. Code 6 carries
// the rescue hint.
std::string vis_ddberrtext();
// vis_ddberrmsg: shows that message highlighted on the message line (codes 1 and 7 through
// vis_errnomem / vis_errname first); in fatal-box mode then in a box of kind 3 and returns its
// result; else 0.
int vis_ddberrmsg();
void vis_fnametoolong();
void vis_errclipdata();
void vis_errclipboard();
int vis_confirm();
int vis_confirmquit(int unsaved);
