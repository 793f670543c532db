// The router tests' host: fills every hook of RteHostHooks with a recorder, answers the idle
// polls from a script and can fail a hook or act inside one (a host calling back into the
// engine). One per process; fakehost() is it.
//
// Each hook call is recorded as one line: the role and its arguments, ints as "%d", reals as
// "%g", e.g. "statusline(0,0,0,0,0,-1,-4,-1,-1,-1,0,0)", "drawbegin(1)", "search(1.5,2,0.25,3)".
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct FakeHost {
  std::vector<std::string> calls;  // every hook call, in order
  std::deque<int> idle;            // answers of the next idle polls (0 once empty)
  std::string failrole;            // this role answers failrc at its failat-th call (1 first)
  int failat = 0;
  int failrc = 1;
  // Runs inside every hook call, after it was recorded, with the role's name.
  std::function<void(const std::string &)> inside;
};

FakeHost &fakehost();
// fakehost_install: a fresh recorder (record, script and failure cleared) bound with
// rte_sethooks; the search display hook too (r_init clears it: set it again afterwards with
// rte_setsearchhook(fakehost_search)).
void fakehost_install();
// rt_writeback: the calls between the last write-back begin ("drawbegin(1)") and its end.
std::vector<std::string> rt_writeback(const std::vector<std::string> &calls);
int fakehost_search(double x, double y, double half, int colour);
