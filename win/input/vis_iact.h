// Interaction queue: User Language answers queued in advance for the library's requests.
//
// One process-global first-in first-out list of VisIact records. A consumer pops the kind it
// asks for; a first record of another kind empties the whole queue (the program's sequence has
// gone out of step) and one stored without its use flag only consumes the request, which the
// user then answers. Every store clears the abort count of the text input.
#pragma once

enum { VIS_IACT_MOUSE = 0, VIS_IACT_TEXT = 1, VIS_IACT_MENU = 2, VIS_IACT_KEY = 3 };

struct VisIact {
  double x, y;  // world position of a mouse interaction
  char *text;   // owned copy of a text interaction's text, or null
  int value;    // mouse: option bits; menu: the picked value
  int key;      // key code (key interactions: the low byte)
  int state;    // mouse: result code of the pointer read; menu: bits 4..6 the button state
  int kind;     // VIS_IACT_*
  int use;      // 1: take the stored values; 0: consume one request only
};

// vis_abortcount: input requests still to be answered as cancelled (the text input's count).
extern int vis_abortcount;

// vis_storeiact: queues an interaction (flags bit 0 = use flag, bit 1 = in front). 0 or -1
// (out of memory, queue unchanged).
int vis_storeiact(int kind, int flags, double x, double y, const char *text, int value, int key,
                  int state);
// vis_peekiact: the first record's fields into the non-null outs (text: the record's own copy);
// 0, or -1 when the queue is empty.
int vis_peekiact(int *kind, int *use, double *x, double *y, char **text, int *value, int *key,
                 int *state);
// vis_popiact: the first record when it has the kind and its use flag (caller frees it with
// vis_freeiact); null otherwise (a kind mismatch empties the queue, a record without use flag is
// dropped).
VisIact *vis_popiact(int kind);
void vis_clriactqueue();
void vis_freeiact(VisIact *ia);
void vis_useiactmouse();
// vis_iactcount: number of queued records.
int vis_iactcount();
// vis_iactcapacity: capacity of the queue's array (0 when it was freed).
int vis_iactcapacity();
