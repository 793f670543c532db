// Moving the modal dialog item list out and back in: a caller that builds several dialog
// definitions ahead (User Language definition buffers, nested settings dialogs) parks the modal
// list in a stash, builds another one, and later makes the parked list the modal list again.
#pragma once

struct VisDialStash;

// vis_dialstashout: moves the modal item list (slot 0) into a new stash; the modal list is empty
// afterwards. Null when memory runs out (the modal list is unchanged) or while the modal dialog
// is running.
VisDialStash *vis_dialstashout();
// vis_dialstashin: frees the modal item list and makes the stash's list the modal list; the stash
// is consumed. -1 while the modal dialog is running (the stash stays the caller's).
int vis_dialstashin(VisDialStash *stash);
// vis_dialstashcount: items held by the stash (0 for null).
int vis_dialstashcount(const VisDialStash *stash);
// vis_dialstashfree: frees a stash with its items (null is ignored).
void vis_dialstashfree(VisDialStash *stash);
