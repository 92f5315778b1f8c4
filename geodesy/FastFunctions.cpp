#include "geodesy/FastFunctions.h"

#include <gnu/libc-version.h>

#include <cstdio>

// The C library's maximum errors, for the long double functions on x86-64 in
// round-to-nearest: sinl 2 ulp, cosl 1, sincosl 1, tanl 2, powl 1 (glibc's
// manual, "Known Maximum Errors in Math Functions", generated from
// sysdeps/x86_64/fpu/libm-test-ulps). The bounds take 3 ulp (6u) for each. The
// table is kept for the releases named in LibraryFiguresHold; with any other
// release the fast path is off.

namespace geodesy {

bool LibraryFiguresHold() {
  int major = 0, minor = 0;
  if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2) return false;
  return major == 2 && minor >= 36 && minor <= 42;
}

}  // namespace geodesy
