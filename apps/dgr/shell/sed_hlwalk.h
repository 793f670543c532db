// Net highlight carried into bus hierarchies: the names under which a highlighted member net is
// found again after another plan of the design was loaded.
//
// A member net (a net tapped from a bus by a bus tap label) has no global name of its own, so
// the plain remembered name cannot find it again. Walking the connection lines of the plan, the
// bus tap labels lead from a net to the bus it is tapped from (level 0 the highlighted net, each
// bus one level further out, at most 4 levels). Where a chain ends on a bus with a global name
// that is not generated ("@..."), the path name
//   byte 3, tap label of level 0, byte 3, tap label of level 1, ..., byte 3, the bus's name
// (at most 205 bytes) is added to or removed from the named net highlight list (sed_hlnetset),
// as the net highlight's restore reads it: each part a name in the scope of the next part's net,
// the last part a global name. Not reentrant; process-global through the model.
#pragma once

struct SedMacro;

// sed_hilightwalk: the object walk's macro callback of the propagation: a bus tap label (class
// 803) names the current level; its pin marker (802) whose net is the current level's net and
// whose tapped bus has a net descends, once per global name of that bus, into the next level.
// Always 2 (enter the contents).
int sed_hilightwalk(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                    int *busnet);
// sed_hilightpropagate: the path names reaching net number `number` added (add 1, with marks h
// and c) or removed (add 0) from the named highlight list. The count of names handled, or -1
// when a walk failed or memory ran out (vis_errnomem shown for the latter).
int sed_hilightpropagate(int number, int add, int h, int c);
// sed_hilightapply: the highlight state h and code c given to the net of net item `item`
// through the net highlight hook (sed_edops().nethighlight); when the net has a generated name,
// or in a sub-block a block-local one ("&", "?", "/&"), the change is propagated (removed when
// the hook refused it or both h and c are 0). The hook's answer, -1 without a hook or net.
int sed_hilightapply(int item, int h, int c);
