// Test support of the window programs' command loops in-process: the end of a program turned
// into an exception, the module start's end timer recorded instead of armed, and a script of
// steps that the idle routine plays, one per wait pass.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "utl_path.h"
#include "utl_start.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_menu.h"

namespace vistest {

// The end of the program under test, thrown by its exit hook with the exit code.
struct ProgramEnd {
  int code;
};
[[noreturn]] inline void throwend(int code) { throw ProgramEnd{code}; }
// Thrown by a script step to leave a loop that only an end timer would end.
struct LeaveLoop {};

// The end timer as the window library would arm it: recorded, never fired.
struct TimerLog {
  int ms = 0, count = 0;
};
inline TimerLog &timerlog() {
  static TimerLog t;
  return t;
}
inline int recordtimer(int ms, void (*)()) {
  timerlog().ms = ms;
  ++timerlog().count;
  return 7;
}

// The script: its steps, the next one, the passes after its end, and the program's own idle
// routine, which runs once the script is played (a wait that outlasts it by far fails).
struct IdleScript {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int extra = 0;
  int (*after)() = nullptr;
};
inline IdleScript &idlescript() {
  static IdleScript s;
  return s;
}
// scriptidle: the idle routine of the tests (vis_entry.idlefn).
inline int scriptidle() {
  if (!vis_cmdloop.idlewait) return 0;
  IdleScript &s = idlescript();
  if (s.next < s.steps.size()) {
    s.steps[s.next++]();
    return 0;
  }
  if (++s.extra > 100) throw std::runtime_error("the wait outlasted its script");
  return s.after ? s.after() : 0;
}

// playscript: the script steps, played from the first (the passes after its end counted anew).
inline void playscript(std::vector<std::function<void()>> steps) {
  IdleScript &s = idlescript();
  s.steps = std::move(steps);
  s.next = 0;
  s.extra = 0;
}
// startscript: a test's start: the end timer recorded (its log cleared), an empty script played
// by the tests' idle routine, after as the program's own idle routine.
inline void startscript(int (*after)()) {
  utl_startreset();
  utl_settimerstart(recordtimer);
  timerlog() = TimerLog{};
  playscript({});
  idlescript().after = after;
  vis_entry.idlefn = scriptidle;
}

// endscript: a test's end: the idle routine, the input state (a script step may have left a wait
// by throwing), the menus, the frame form and the module start as before the program started.
inline void endscript() {
  vis_entry.idlefn = nullptr;
  vis_cmdloopreset();
  vis_inputreset();
  vis_cmdhistreset();
  vis_clriactqueue();
  vis_abortcount = 0;
  vis_menureset();
  vis_frameform.style = 0;
  utl_startreset();
  utl_setprogdir(nullptr);
}

// leavewhen: a step that repeats on every wait pass until cond holds, then leaves the loop.
inline std::function<void()> leavewhen(std::function<bool()> cond) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  return [cond, deadline] {
    if (!cond()) {
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("the condition never held");
      --idlescript().next;
      return;
    }
    throw LeaveLoop{};
  };
}

}  // namespace vistest
