// Shell pieces that the window programs share with the layout editor: the copy of a library
// element into the design file, the standard angle popup, the font choice, and the crash frame that
// asks to save the loaded element when the program meets a memory access fault.
//
// Crash frame: the program registers its hooks (LedCrashHooks) at start and installs the handler
// for SIGSEGV and SIGBUS. The handler puts the default action back first (a second fault ends the
// process), asks "Speicherzugriffsfehler! Sicherungsversuch nach '%s' (J/N) ?" with the save
// target when the element is modified, cancels the running edit and saves through the hooks,
// and ends the process with exit code 255.
#pragma once

// led_copymacro: copies element (cls, name) with everything it references from library into
// the current design file (led_st().file); elements the design file holds already are kept. 0,
// or -1 after the database error (both files closed).
int led_copymacro(int cls, const char *name, const char *library);

// led_angquadrant: the quarter turn nearest to angle (radians, normalised to 0..2pi by the
// angle inputs): floor((angle + pi/4) * 2/pi) modulo 4; angles from 7pi/4 on give 0.
int led_angquadrant(double angle);
// led_stdangle: the standard angle popup 105 over the program's standard angle (radians) and
// mirror flag, the current pair preselected: entries 1..4 set 0, 90, 180, 270 degrees unmirrored,
// 5..8 the same mirrored; others change nothing. 0.
int led_stdangle(double *angle, int *mirror);
// led_selectfont: asks a font name (the loaded font, else font, as the default) with prompt; a
// name that loads becomes font (size bytes with the terminator) and the view is redrawn. A
// cancel ends; a name that normalises to nothing "Ungueltiger Name '%s'!", one that does not load
// the database error. 0.
int led_selectfont(const char *prompt, char *font, int size);

// The program's part of the crash frame.
struct LedCrashHooks {
  int (*modified)();        // 1 when the loaded element has changes to save
  const char *(*target)();  // the file named by the question (valid until the next call)
  void (*cancel)();         // ends the running edit (called only while a command runs)
  int (*save)();            // saves; 0 or -1
};
// led_setcrashhooks: registers the program's hooks (copied).
void led_setcrashhooks(const LedCrashHooks &h);
// led_crashsave: the crash handler's work without the exit: 1 saved, 0 not modified or answered
// N, -1 the save failed.
int led_crashsave();
// led_oncrash: the handler (led_crashsave, then exit code 255).
[[noreturn]] void led_oncrash(int sig);
// led_installcrash: led_oncrash for SIGSEGV and SIGBUS.
void led_installcrash();
