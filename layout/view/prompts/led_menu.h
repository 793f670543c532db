// Menu input of the layout editor: the wait for a command of the main menu (id 50, with the
// Undo and Redo entries 9003 and 9004 named by the undo steps) or for an entry of a popup menu,
// running key-bound and menu-bound User Language programs meanwhile; and the texts of the
// power layer entries of the layer menus.
#pragma once

// Answers of popup menus besides the entry number.
constexpr int LED_MENU_CANCEL = 9000;  // popup cancelled (abort key)
constexpr int LED_MENU_AGAIN = 9001;   // a bound program ran instead: show the menu again

// led_menuinput: menu 50 answers a command id (the default when nothing was chosen); a popup
// its entry number, LED_MENU_CANCEL or LED_MENU_AGAIN. allowpopup lets a view popup request
// run the view popup while waiting.
//
// The main menu files the pending undo name into the current slot first (when the data model
// asks for a new level and the names changed), names the Undo and Redo entries, and takes the
// plain text of the picked entry (at most LED_UNDONAME_MAX bytes, empty for none) as the new
// pending name. A key that runs a program ("Taste %s" as the pending name at the main menu)
// runs it with the interpreter's new-command flag set and the wait repeats; so does a posted
// input (which is dropped). A popup answer of 10000 or more runs the menu-bound program, if
// any, and answers LED_MENU_AGAIN.
int led_menuinput(int menu, int def, int allowpopup);

// led_powermenutext: sets entry `entry` of menu `menu` to the text of power layer index
// (0..11): without a net "%2d: ---" (index + 1), short form "%Vers&orgungslage 1" for index 0,
// "Verso&rgungslage 2" for the others; with a net "%2d: &%s", short form "V%d: %s" (index + 1,
// net name). text (when not null) receives the text too (LED_POWERTEXTMAX bytes). 0, or -1 for
// an index outside 0..11 (nothing set).
constexpr int LED_POWERTEXTMAX = 80;
int led_powermenutext(int menu, int entry, int index, int shortform, char *text = nullptr);
