// Replayer of the router's call log: runs a log text statement by statement against the engine
// with the recording host (route_fakehost.h).
//
// Statements (blanks, tabs and line ends may stand between them, nowhere else):
//   il[N]=INT;  ipl[N]=INT;  fpl[N]=REAL;  plj[N]=0xHEX;     array elements, N 0..1,000,000
//   status=CALL(ARG,...);                                    a call of the call table
// INT is a decimal int; REAL a decimal number as "%.16f" writes it, or "nan", "-nan", "inf",
// "-inf"; an array argument is the array's name. The arrays start as zeros and keep their
// elements from statement to statement. Strict: an unknown call, a malformed statement, a wrong
// argument count or kind, an index above 1,000,000 or a count argument beyond that stops the
// replay with its line number.
#pragma once

#include <string>
#include <vector>

struct ReplayCall {
  int line;          // line of the statement's start, from 1
  std::string call;  // the call's name
  int result;        // what the call answered
  int kind;          // the error kind rte_lasterror reported after it
};

// route_replay: runs the log text. 0 when every statement ran; -1 with *error set to
// "line N: <reason>" at the first statement it refuses (the calls before it have run). The
// calls are appended to *calls when it is not null.
int route_replay(const std::string &text, std::vector<ReplayCall> *calls, std::string *error);
