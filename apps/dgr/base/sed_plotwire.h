// Wiring of the plot outputs (menu 9) into dgr's command table, and their view of the editor.
#pragma once

// sed_plotwire: the handlers of 900 to 911; the output host (refusal without an element, the
// modified flag, redraw, junction and bus tap checks, the printer's sheet list, print loads,
// unsaved-changes question and window corners) and the plot defaults of the editor operations.
void sed_plotwire();
