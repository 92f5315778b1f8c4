"""The fast path gives the exact path's bits in whatever floating-point
environment the caller left: a rounding mode or x87 precision set through
ctypes, flush-to-zero or denormals-are-zero, a fault flag up. Each side runs in
a process of its own, with PEREVOD_EXACT=1 for the exact one, the environment
set on its calling thread (which the threads of a call inherit)."""

import os
import subprocess
import sys

import numpy as np
import pytest

import perevod

# name: (x87 control bits cleared, set; MXCSR bits cleared, set; FE_ flags raised)
X87_ROUNDING, X87_PRECISION, SSE_ROUNDING = 0x0C00, 0x0300, 0x6000
FE_INVALID, FE_OVERFLOW = 0x01, 0x08
CASES = {
    "upward": (X87_ROUNDING, 0x0800, SSE_ROUNDING, 0x4000, 0),
    "downward": (X87_ROUNDING, 0x0400, SSE_ROUNDING, 0x2000, 0),
    "toward zero": (X87_ROUNDING, 0x0C00, SSE_ROUNDING, 0x6000, 0),
    "x87 precision of 53 bits": (X87_PRECISION, 0x0200, 0, 0, 0),
    "x87 precision of 24 bits": (X87_PRECISION, 0x0000, 0, 0, 0),
    "flush to zero": (0, 0, 0, 0x8000, 0),
    "denormals are zero": (0, 0, 0, 0x0040, 0),
    "invalid operation flag up": (0, 0, 0, 0, FE_INVALID),
    "overflow flag up": (0, 0, 0, 0, FE_OVERFLOW),
}

# Sets the case's environment through the C library's fenv_t (x86-64: the x87
# control word at offset 0, MXCSR at 28), converts seeded points of the region
# with every array function and, on a fifth of them, the sheet's rows; saves
# the results and prints fast_path().
CHILD = r"""
import ctypes, ctypes.util, sys
import numpy as np
import perevod

x87_clear, x87_set, sse_clear, sse_set, raised = map(int, sys.argv[1:6])
rng = np.random.default_rng(20270104)
n = 100_000
b, l, h = rng.uniform(35, 82, n), rng.uniform(19, 190, n), rng.uniform(-100, 5000, n)
x, y = rng.uniform(3.9e6, 8.1e6, n), rng.uniform(1e5, 9e5, n)

libm = ctypes.CDLL(ctypes.util.find_library("m"))
env = (ctypes.c_ubyte * 32)()
assert libm.fegetenv(env) == 0
x87 = (int.from_bytes(bytes(env[0:2]), "little") & ~x87_clear) | x87_set
sse = (int.from_bytes(bytes(env[28:32]), "little") & ~sse_clear) | sse_set
env[0:2] = list(x87.to_bytes(2, "little"))
env[28:32] = list(sse.to_bytes(4, "little"))
assert libm.fesetenv(env) == 0
if raised:
    libm.feraiseexcept(raised)
state = perevod.fast_path()
results = [*perevod.wgs84_to_sk42(b, l, h, errors="nan")[:3],
           *perevod.sk42_to_wgs84(b, l, h, errors="nan")[:3],
           *perevod.sk42_to_plane(b, l, 63, errors="nan")[:2],
           *perevod.plane_to_sk42(x, y, 63, errors="nan")[:2]]
m = n // 5
rows = (perevod.sheet_rows_wgs_to_sk42(b[:m], l[:m], h[:m], 63)
        + perevod.sheet_rows_plane_to_wgs(x[:m], y[:m], h[:m], 63))
np.save(sys.argv[6], np.stack(results))
with open(sys.argv[6] + ".rows", "w") as f:
    f.write("\n".join(",".join(row) for row in rows))
print(state)
"""


def run(case, path, exact):
    env = dict(os.environ)
    env.pop("PEREVOD_EXACT", None)
    if exact:
        env["PEREVOD_EXACT"] = "1"
    done = subprocess.run([sys.executable, "-c", CHILD, *map(str, CASES[case]), str(path)],
                          env=env, capture_output=True, text=True, check=True)
    with open(str(path) + ".rows") as f:
        rows = f.read().split("\n")
    return done.stdout.strip(), np.load(path), rows


def test_the_fast_path_is_on_here():
    assert perevod.fast_path() == "on"


def test_perevod_exact_turns_it_off():
    env = dict(os.environ, PEREVOD_EXACT="1")
    done = subprocess.run([sys.executable, "-c", "import perevod; print(perevod.fast_path())"],
                          env=env, capture_output=True, text=True, check=True)
    assert done.stdout == "off: PEREVOD_EXACT is set\n"


@pytest.mark.parametrize("case", CASES)
def test_no_bit_differs_from_the_exact_path(case, tmp_path):
    fast_state, fast, fast_rows = run(case, tmp_path / "fast.npy", exact=False)
    _, exact, exact_rows = run(case, tmp_path / "exact.npy", exact=True)
    differing = np.count_nonzero(fast.view(np.uint64) != exact.view(np.uint64))
    assert differing == 0, f"{differing} of {fast.size} values differ"
    assert len(fast_rows) == len(exact_rows)
    differing = sum(f != e for f, e in zip(fast_rows, exact_rows))
    assert differing == 0, f"{differing} of {len(fast_rows)} rows differ"
    # A flag left up is cleared as a call starts; the modes hold for the call.
    assert fast_state == ("on" if case.endswith("flag up") else
                          "off: the floating-point environment is not round-to-nearest with "
                          "64-bit x87 precision, without flush-to-zero or denormals-are-zero, "
                          "with no fault flag up")
