// The start and the cancel of an editing command: the changed flag remembered and the pending
// undo step closed at the start; everything the command changed since then taken back at a
// cancel.
#pragma once

// sed_cmdbegin: remembers the element changed flag for sed_abortcmd and closes the undo step
// still pending from the previous command (sed_undocommit).
void sed_cmdbegin();
// sed_cmdstartmodified: the changed flag sed_cmdbegin remembered.
int &sed_cmdstartmodified();

// sed_abortcmd: takes back everything the running command changed since its undo step began:
//   1. the cancel indicator (common integer parameter 35) becomes 1;
//   2. the nodes of the working generation that the one before it lacks are erased (one path
//      group);
//   3. the nets are updated (a failure ends here);
//   4. the undo level steps back by one (the command's nodes leave the view, the ones it retired
//      come back);
//   5. the nodes visible now that were not before the step back are drawn (one path group);
//   6. the nets are updated again, the grid redrawn, the remembered changed flag restored, the
//      undo step closed and the User Language interaction queue emptied.
// 0, or the net update's negative result.
int sed_abortcmd();
