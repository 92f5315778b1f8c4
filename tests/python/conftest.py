"""Shared fixtures: seeded random points and the two programs the results are
compared with, the core's reference helper and perevod-cli."""

import os
import subprocess

import numpy as np
import pytest

# Elements other than the standard's, as texts for both sides.
OTHER_PZ_TO_WGS = ("-1.1", "-0.3", "-0.9", "-0.2", "-0.22e-6")
OTHER_SK42_TO_PZ = ("23.57", "-140.95", "-79.8", "0.02", "-0.35", "-0.79", "-0.22e-6")
DEFAULT_PZ_TO_WGS = ("-1.08", "-0.27", "-0.90", "-0.16", "-0.12e-6")
DEFAULT_SK42_TO_PZ = ("25", "-141", "-80", "0.0", "-0.35", "-0.66", "0.00e-6")


@pytest.fixture(scope="session")
def points():
    """100,000 seeded random points of each kind of input."""
    rng = np.random.default_rng(20261224)
    n = 100_000
    return {
        "geodetic": (rng.uniform(-89.9, 89.9, n), rng.uniform(-180, 180, n),
                     rng.uniform(-500, 9000, n)),
        "plane": (rng.uniform(-1e7, 1e7, n), rng.uniform(-2e6, 3e6, n)),
    }


@pytest.fixture(scope="session")
def reference():
    """The core's results for points, straight from the C++ core."""
    program = os.environ["PEREVOD_CORE_REFERENCE"]

    def run(conversion, inputs, axial_meridian="63", pz_to_wgs=DEFAULT_PZ_TO_WGS,
            sk42_to_pz=DEFAULT_SK42_TO_PZ):
        data = np.ascontiguousarray(np.stack(inputs, axis=-1), dtype=np.float64)
        done = subprocess.run(
            [program, conversion, axial_meridian, ",".join(pz_to_wgs), ",".join(sk42_to_pz)],
            input=data.tobytes(), capture_output=True, check=True)
        out = np.frombuffer(done.stdout, dtype=np.float64).reshape(len(inputs[0]), -1)
        return tuple(out[:, k].copy() for k in range(out.shape[1]))

    return run


@pytest.fixture(scope="session")
def perevod_cli():
    """Runs perevod-cli on the given text and returns its output text; with
    check=False rows that failed (exit status 1) are let through."""
    program = os.environ["PEREVOD_CLI"]

    def run(*args, text, check=True):
        done = subprocess.run([program, *args], input=text, capture_output=True, text=True,
                              check=check)
        assert done.returncode in (0, 1), done.stderr
        return done.stdout

    return run


def assert_same_bits(actual, expected):
    """Equal as doubles bit for bit, NaNs included."""
    actual = np.asarray(actual, dtype=np.float64)
    expected = np.asarray(expected, dtype=np.float64)
    assert actual.shape == expected.shape
    differ = actual.view(np.uint64) != expected.view(np.uint64)
    assert not differ.any(), (
        f"{differ.sum()} of {differ.size} differ, first at {np.argmax(differ)}: "
        f"{actual.flat[np.argmax(differ)]!r} != {expected.flat[np.argmax(differ)]!r}")
