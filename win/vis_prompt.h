// Status messages on the message line and queued text answers.
#pragma once

// vis_statmsg: shows text (at most 200 bytes, control characters as blanks) in normal colours
// and records it in the message history.
void vis_statmsg(const char *text);
void vis_statmsgf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// vis_clrmsg: clears the message line and empties the kept text.
void vis_clrmsg();
// vis_takeanswer: takes a queued text interaction: its text (at most max bytes plus the
// terminator; an interaction without text gives "") into answer and 1; 0 when none was taken.
int vis_takeanswer(char *answer, int max);
