// Test helper: sets or clears environment variables for the life of the guard and restores the
// earlier values (in reverse order) when it ends. Include as "test_env.h".
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vuxtest {

class Env {
 public:
  Env() = default;
  Env(const Env &) = delete;
  Env &operator=(const Env &) = delete;
  ~Env() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }
  void set(const char *name, const std::string &value) {
    save(name);
    setenv(name, value.c_str(), 1);
  }
  void clear(const char *name) {
    save(name);
    unsetenv(name);
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  void save(const char *name) {
    const char *v = std::getenv(name);
    saved_.push_back({name, v ? v : "", v != nullptr});
  }
  std::vector<Saved> saved_;
};

}  // namespace vuxtest
