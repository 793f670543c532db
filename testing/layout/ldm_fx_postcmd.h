// Test-only: the data-model part of the editor's post-command update and the undo commit that
// opens a command, for the tests and ldmtool (the editor shell runs its own).
#pragma once

#include "ldm_conn.h"

namespace ldmfix {

// begincmd: the undo commit before a command changes the element: when the data model asks for
// one, a fresh undo level (ldm_undotrim), with the element states of the levels moved along
// (the state before the command in slot N - 1, the command's own in slot N).
void begincmd();
// postcmd: the data-model steps of the post-command update in their order: the short flags of
// the nodes (drc_flagshorts), the connectivity update (ldm_connect(1, 0, progress)), the
// airlines of the nets it marked (ldm_updmincon) and the design rule check of what the command
// made (drc_checknew with the check settings, no markers). The connectivity update's result, or
// -1 when a later step failed.
int postcmd(LdmProgress progress = nullptr);
// undo, redo: one undo (redo) step of the element, then postcmd. postcmd's result.
int undo();
int redo();

}  // namespace ldmfix
