// Menu input of the layout editor: the wait for a command of the main menu (id 50, with the
// Undo and Redo entries 9003 and 9004 named by the undo steps) or for an entry of a popup menu,
// running key-bound and menu-bound User Language programs meanwhile.
#pragma once

// Answers of popup menus besides the entry number.
constexpr int LED_MENU_CANCEL = 9000;  // popup cancelled (abort key)
constexpr int LED_MENU_AGAIN = 9001;   // a bound program ran instead: show the menu again

// led_menuinput: menu 50 answers a command id (the default when nothing was chosen); a popup
// its entry number, LED_MENU_CANCEL or LED_MENU_AGAIN. allowpopup lets a view popup request
// run the view popup while waiting.
int led_menuinput(int menu, int def, int allowpopup);
