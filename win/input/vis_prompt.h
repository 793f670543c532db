// Status messages on the message line and queued text answers.
#pragma once

#include <string>

// vis_statmsg: shows text (at most 200 bytes, control characters as blanks) in normal colours
// and records it in the message history.
void vis_statmsg(const char *text);
void vis_statmsgf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// vis_clrmsg: clears the message line and empties the kept text.
void vis_clrmsg();
// vis_takeanswer: takes a queued text interaction: its text (at most max bytes plus the
// terminator; an interaction without text gives "") into answer and 1; 0 when none was taken.
int vis_takeanswer(char *answer, int max);

// vis_prompt: shows text with vis_statmsg unless the first queued interaction carries an answer.
void vis_prompt(const char *text);
void vis_promptf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Cancelled text answer: the single character 0x03 (cut to the maximum length).
enum { VIS_CANCELCHAR = 0x03, VIS_ABORTREADS = 6 };
// vis_clickedanswer: 1 when the last text answer came from a clickable popup choice.
extern int vis_clickedanswer;

// vis_abortinput: empties the interaction queue and sets the abort count to 6: the next reads of
// the command return at once as cancelled.
void vis_abortinput();
// vis_waitkey: waits for a key (a queued key interaction first); the key code is in the low
// byte, 0 there means cancelled (Esc or a pending abort).
int vis_waitkey(int dummy);
// vis_readtext: reads a text answer (at most max bytes) typed on the message line after the
// prompt (a leading "!" or "%" is not shown). Backspace/Delete remove, Enter ends, Esc cancels.
void vis_readtext(const char *prompt, char *answer, int max);
void vis_readtextf(const char *format, char *answer, int max, ...)
    __attribute__((format(printf, 1, 4)));
// vis_readedittext: the text input dialog; text holds the default on entry and the answer on
// return (at most max bytes). Prompt prefix "!" multi-line, "!!" multi-line read-only, "%" name
// mode of the single-line dialog.
void vis_readedittext(const char *prompt, char *text, int max);
void vis_readedittextf(const char *format, char *text, int max, ...)
    __attribute__((format(printf, 1, 4)));

// vis_editsave / vis_editload: the "&Speichern" and "&Laden" buttons: write the text (up to the
// first zero or max bytes) to the named file; append the file's bytes to text up to max bytes.
// 0, or -1 when the file cannot be opened (nothing happens then).
int vis_editsave(const char *file, const char *text, int max);
int vis_editload(const char *file, std::string *text, int max);
// vis_editnamechar: name mode: the character typed becomes "_" (blank, control character, "?",
// "*") or its lower-case form.
char vis_editnamechar(char c);
// vis_editcrlf: a multi-line default with every bare LF turned into CR LF when the result plus
// its terminator fits within max bytes; else unchanged.
std::string vis_editcrlf(const char *text, int max);
