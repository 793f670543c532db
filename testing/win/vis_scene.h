// The reference scene of the window library's tests: drawn by vis_harness into its main window
// and compared with win/tests/golden/vis_scene.png.
#pragma once

enum { VIS_SCENE_W = 320, VIS_SCENE_H = 240, VIS_SCENE_FONTSIZE = 13 };

// vis_drawscene: draws the scene into the main window (client area VIS_SCENE_W x VIS_SCENE_H,
// pinned 8 x 16 character cell).
void vis_drawscene();

// vis_drawframescene: opens the frame of the main window in the classic (menubar 0) or the
// menu-bar frame style with a tool bar of two rows below the work area and draws world figures,
// an open popup area, tool bar texts and a highlighted message. The frame layout, view and
// popup state are left as drawn.
void vis_drawframescene(int menubar);

// vis_definemenus: the test program's menus: main bar "&Datei" (entry 1, opens selection menu
// 100 in pull-down slot 1) and "Ende" (entry 2); the selection menu holds "&Laden" (1),
// "&Punkt" (2) with the cascaded sub-entry "als Kopie" and "!&Frage" (3, never recorded).
// Returns what vis_endmainmenu returns.
int vis_definemenus();
