// The layout editor's idle routine, which the window library calls on every pass of every wait.
#pragma once

// led_idle: waits for the next window message (unless an input was posted), runs the autosave
// check, refreshes after size or paint events (zoom event pending with an element loaded),
// recentres after scroll bar or cursor key moves, and serves a close request: at the main menu
// (no command running) it sets the close mark and posts input -1, so that the command loop runs
// the end command (9036); while a command runs it asks for confirmation and, confirmed, runs the
// exit event program, cleans up and ends the process with exit code 0. Returns 0.
int led_idle();
