// dgr's start configuration: every editor parameter at its default, the undo-name history, the
// menu class bits, the library file and directory, and the commands that set the name
// parameters and mode switches (menu 8 "&Parameter" and the tag mode of menu 3).
#pragma once

// Defaults of the name parameters (a load sets them back).
inline constexpr const char *SED_DEF_PINMACRO = "pin";
inline constexpr const char *SED_DEF_LABELMACRO = "standard";
inline constexpr const char *SED_DEF_TAPMACRO = "bustap";
inline constexpr const char *SED_DEF_PORTMACRO = "port";

// sed_libconfig: locates dgr.dat (VUX_DGRLIB, else the data folders), sets every parameter of
// the editor state to its default, takes the menu class bits of 800..803 and allocates the
// undo-name history (setup depth + 1 empty names). A failed lookup or allocation shows "Zu wenig
// Speicherplatz!" and leaves the editor in the out-of-memory state.
void sed_libconfig();
// sed_libname: the default library of the setup as the current library file (entered file name
// form, ".ddb" appended without extension) and the directory of its expanded path. Nothing when
// the setup names no library. The packager setup's logical library becomes the default logical
// library file in the same form.
void sed_libname();
// sed_resetmacronames: the four name parameters back to their defaults.
void sed_resetmacronames();

// Commands. Each returns 0 or the result of the prompt or menu that ended it; a command on no
// element or another class is refused (led_msgbadlevel) with -1.
int sed_cmdblockname();   // 801 block mode and block name of a plan
int sed_cmdtagmode();     // 312 tag mode of a symbol or label
int sed_cmdjunction();    // 805 junction marker of a plan
int sed_cmdpinmacro();    // 806 pin marker macro name (symbol or label)
int sed_cmdcoordunit();   // 807 unit of the coordinate display
int sed_cmdlabelmacro();  // 809 standard label macro (plan)
int sed_cmdtapmacro();    // 810 bus tap label macro (plan)
int sed_cmdportmacro();   // 811 port label macro (plan)
int sed_cmdconsplit();    // 812 split mode of connections
int sed_cmdsymsplit();    // 813 split mode of symbols
