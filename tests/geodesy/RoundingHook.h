// A test build of geodesy's sources whose every rounding to double is seen
// first: compiled with -include of this header, each call of RoundToDouble
// becomes one of SeenRoundToDouble, which hands the extended value to the
// watcher of the calling thread, if any, and rounds as RoundToDouble does.
// The production build never includes it.
#pragma once

#include "geodesy/Faults.h"

namespace rounding_hook {

// Sees the extended values of the roundings made while it is watching.
class Watcher {
 public:
  virtual void See(long double extended) = 0;

 protected:
  ~Watcher() = default;
};

// The watcher of this thread while the computation it watches runs.
inline thread_local Watcher* watching = nullptr;

}  // namespace rounding_hook

namespace geodesy {

inline double SeenRoundToDouble(long double v) {
  if (rounding_hook::watching) rounding_hook::watching->See(v);
  return RoundToDouble(v);
}

}  // namespace geodesy

#define RoundToDouble SeenRoundToDouble
