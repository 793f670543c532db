// Net and pin airline visibility of the layout programs (lyt and routix): the update protocol
// around every visibility change and the selections they share (nets by name or pattern, nets of
// picked pins, single pins, every net, every pin). A net whose VIS byte is clear shows no airlines
// and is left alone by the router; a pin whose VIS byte is clear is excluded from routing.
//
// Update protocol: the airlines of the nets concerned are removed by a recomputation with airline
// mode 0 while the nets are still visible; then the flags change, the mode is restored and the
// nets concerned are marked dirty and recomputed. While the program's deferred switch is set (a
// User Language program runs the selection) the removal runs once for all nets at the start and
// the recomputation once at the end, and single pins are asked by name instead of picked.
//
// Results: 0 done (also cancelled or nothing to do), -1 failed ("Zu wenig Speicherplatz!" shown).
#pragma once

#include <utility>
#include <vector>

// Message slots (keys AIR*).
enum LedAirMsgId {
  LED_AIR_M_PINPICK,    // AIRPINPICK "Netzpin selektieren!"
  LED_AIR_M_PINNONL,    // AIRPINNONL "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!"
  LED_AIR_M_PINNOCON,   // AIRPINNOCON "Bauteil '%s' Pin '%s' besitzt keine Verbindung!"
  LED_AIR_M_PARTNAME,   // AIRPARTNAME "%Bauteilname ? " (part and pin name answers)
  LED_AIR_M_PARTPICK,   // AIRPARTPICK "Bauteil selektieren!"
  LED_AIR_M_PARTNOCON,  // AIRPARTNOCON "Bauteil '%s' besitzt keine Verbindung(en)!"
  LED_AIR_M_COUNT
};
constexpr int LED_AIR_MSGMAX = 600;  // bytes of one formatted message
// led_airmsg: the text of a slot ("" outside the slots).
const char *led_airmsg(int id);

// The program's part of the selections: its deferred switch, its net choice (led_asknet's
// arguments and results) and what follows a change of pin visibilities (lyt ends a running router
// mode; null: nothing). Set by the program at its start.
// The attribute selection asks the attribute kind with popup attrpopup and the pin mode (0 pin
// nets, 1 single pins) with askpinmode (0 answered, -1 cancelled); lyt asks the pin mode before
// the attribute, routix after it (pinmodelast). With strictpicks a picked pin missing from the
// netlist ends the pin selections and a named pair naming no pin is skipped without a message
// (routix); else both are reported and the selection goes on (lyt).
struct LedAirVisOps {
  int (*deferred)() = nullptr;  // null: never deferred
  int (*asknet)(char *name, int *net, int mode) = nullptr;
  int (*pinschanged)() = nullptr;
  int (*askpinmode)(int *choice) = nullptr;  // null: pin nets
  int attrpopup = 0;
  int pinmodelast = 0;
  int strictpicks = 0;
};
LedAirVisOps &led_airvisops();

// The protocol: led_airdrop removes the airlines of the nets (all for null) with mode 0 and
// keeps the mode 0 until led_airrestore; *oldmode the mode to restore. led_airrestore restores it
// and recomputes the nets (all for null). led_airnetchange sets the VIS byte of the nets under
// the protocol (without it when defer is set: the caller removed and recomputes all nets).
int led_airdrop(const std::vector<int> *nets, int *oldmode);
int led_airrestore(const std::vector<int> *nets, int oldmode);
int led_airnetchange(const std::vector<int> &nets, int vis, bool defer);
// led_airallnets: every net table index.
std::vector<int> led_airallnets();
// led_airfindpin: the netlist pin of part and pin names (table indexes); false after "not in the
// netlist" when there is none.
bool led_airfindpin(const char *partname, const char *pinname, int *part, int *pin);

// The selections. led_airnetloop (vis): nets asked among those of the other kind (a pattern
// matching every net of that name; after a pick further nets are picked) until cancelled or
// none is left. led_airpinnetloop (vis): the nets of picked pins until the pick is cancelled; a
// pin without a net ends it. led_airpinloop (vis): single pins, picked, or by part and pin name
// when deferred, until cancelled or an empty answer. led_airallpins (vis): every pin of every
// netlist part.
int led_airnetloop(int vis);
int led_airpinnetloop(int vis);
int led_airpinloop(int vis);
int led_airallpins(int vis);

// led_airpinschange: the pins (netlist part and pin indexes) take vis under the update protocol
// of their nets; the program's pin change follows when a pin was given.
int led_airpinschange(const std::vector<std::pair<int, int>> &pins, int vis);
// led_airpartschange: the nets of the pins of the parts (netlist part indexes), or with pinsonly
// the pins themselves, take vis.
int led_airpartschange(const std::vector<int> &parts, bool pinsonly, int vis);
// led_airpickparts: "Bauteil selektieren!" and part picks until the pick is cancelled; each
// picked part's nets (or pins) take vis; a part without a connected pin ends the selection with
// "Bauteil '%s' besitzt keine Verbindung(en)!".
int led_airpickparts(bool pinsonly, int vis);
// led_airattrsel (vis): the attribute kind (LED_ATTR_PARTS, _PINS, _NETS of led_choose.h), an
// attribute name and a value pattern (led_askattrval); the matching nets, or for parts and pins
// by the pin mode their nets or pins, take vis. A cancelled question ends without a change.
int led_airattrsel(int vis);
// led_airsideset: every net (pin mode 0) or every pin (1) made invisible, then those of the
// parts (netlist part indexes) visible; one update for all nets.
int led_airsideset(const std::vector<int> &parts, int pinmode);
