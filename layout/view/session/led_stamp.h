// The copy stamp both editors share: copied and loaded multi-line texts and measurements get new
// identifiers "<stamp>_<n>" derived from it, n numbering the old identifiers within one
// operation through the window library's name list.
//
// Format: "YYYYMMDDhhmmss" (14 characters) from the layout model's clock (ldm_setclock, so
// tests pin the time); "" outside a copy or load. One process-global buffer; one thread.
#pragma once

// led_grouptimestamp: sets the stamp from the clock and empties the window library's name list
// (the identifier numbering). led_groupclearstamp empties the stamp; led_groupstamp the current
// stamp ("" outside a copy or load; the buffer itself, 15 bytes, which the copy sets).
void led_grouptimestamp();
void led_groupclearstamp();
char *led_groupstamp();
