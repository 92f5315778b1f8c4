"""Shapes and types of the array functions' inputs: each element gives what the
same point gives alone, whatever the layout it came in."""

import numpy as np
import pytest

import perevod
from conftest import assert_same_bits

B = np.array([[55.1, 40.0, -33.5], [0.0, 89.0, 12.25]])
L = np.array([[61.7, -120.0, 151.2], [0.0, 30.0, 63.0]])
H = np.array([[193.944, 0.0, -50.0], [1.0, 4000.0, 12.0]])


def one_by_one(function, *inputs, **kwargs):
    inputs = np.broadcast_arrays(*inputs)
    results = [function(*(float(a[i]) for a in inputs), **kwargs)
               for i in np.ndindex(inputs[0].shape)]
    return [np.array([r[k] for r in results]).reshape(inputs[0].shape)
            for k in range(len(results[0]))]


FUNCTIONS = [
    (perevod.wgs84_to_sk42, (B, L, H), {}),
    (perevod.sk42_to_wgs84, (B, L, H), {}),
    # Points of the zone: plane functions refuse the others.
    (perevod.sk42_to_plane, (B, 63 + L / 60), {"axial_meridian": 63}),
    (perevod.plane_to_sk42, (B * 1e5, L * 1e3 + 500000), {"axial_meridian": 63}),
]


@pytest.mark.parametrize("function, inputs, kwargs", FUNCTIONS,
                         ids=lambda v: getattr(v, "__name__", ""))
def test_two_dimensional_arrays_keep_their_shape(function, inputs, kwargs):
    results = function(*inputs, **kwargs)
    for actual, wanted in zip(results, one_by_one(function, *inputs, **kwargs)):
        assert actual.shape == B.shape and actual.dtype == np.float64
        assert_same_bits(actual, wanted)


def test_scalars_and_zero_dimensional_arrays_give_numpy_scalars():
    for b in (55.1, np.float64(55.1), np.array(55.1)):
        results = perevod.wgs84_to_sk42(b, 61.7, 193.944)
        assert all(isinstance(r, np.float64) for r in results)
    B_, L_, H_, failed = perevod.wgs84_to_sk42(55.1, 61.7, np.nan, errors="nan")
    assert np.isnan(B_) and failed == np.True_ and isinstance(failed, np.bool_)


@pytest.mark.parametrize("b, l, h", [
    (B, 61.7, 193.944),            # scalars with an array
    (B, L[0], H[:, :1]),           # rows and columns
    (B[:1], L, np.array([[5.0]])),
], ids=["scalars", "row-and-column", "ones"])
def test_broadcasting(b, l, h):
    results = perevod.wgs84_to_sk42(b, l, h)
    wanted = one_by_one(perevod.wgs84_to_sk42, b, l, h)
    for actual, w in zip(results, wanted):
        assert actual.shape == np.broadcast_shapes(np.shape(b), np.shape(l), np.shape(h))
        assert_same_bits(actual, w)


def test_shapes_that_do_not_broadcast_are_refused_by_name():
    with pytest.raises(ValueError, match=r"b \(2, 3\), l \(2,\), h \(\)"):
        perevod.wgs84_to_sk42(B, L[:, 0], 0)


def test_non_contiguous_input_reads_the_elements_it_shows():
    big = np.arange(60, dtype=np.float64).reshape(6, 10) + 20
    views = (big[::2, ::3], big.T[::3, 1::2], big[::-1, ::-4])
    for view in views:
        assert not view.flags.c_contiguous
        results = perevod.wgs84_to_sk42(view, view, 100.0)
        for actual, w in zip(results, perevod.wgs84_to_sk42(view.copy(), view.copy(), 100.0)):
            assert_same_bits(actual, w)


def test_lists_float32_and_integers_are_converted_exactly():
    b32 = np.array([55.1, 40.5], dtype=np.float32)
    wanted = perevod.wgs84_to_sk42(b32.astype(np.float64), [61, 30], [0, 100])
    for inputs in ((b32, [61, 30], [0, 100]),
                   (b32, np.array([61, 30], dtype=np.int16), np.array([0, 100], dtype=np.uint8)),
                   (list(map(float, b32)), (61.0, 30.0), [0.0, 100.0])):
        for actual, w in zip(perevod.wgs84_to_sk42(*inputs), wanted):
            assert_same_bits(actual, w)


@pytest.mark.parametrize("value, error, message", [
    (np.array([1.5], dtype=np.longdouble), TypeError, "longdouble|float128"),
    (np.array(["55.1"]), TypeError, "texts are read by parse_number"),
    (np.array([1 + 2j]), TypeError, "real numbers"),
    (np.array([2**60]), ValueError, "beyond 2\\*\\*53"),
    (np.array([object()]), TypeError, "object"),
])
def test_inputs_that_do_not_convert_exactly_are_refused_by_name(value, error, message):
    with pytest.raises(error, match="^h: .*(" + message + ")"):
        perevod.wgs84_to_sk42(55.0, 61.0, value)


def test_empty_arrays_give_empty_results():
    results = perevod.sk42_to_plane(np.empty((0, 3)), 61.0, 63)
    assert [r.shape for r in results] == [(0, 3), (0, 3)]


def test_results_do_not_depend_on_the_thread_count(points):
    b, l, h = (a[:50_000] for a in points["geodetic"])
    one = perevod.wgs84_to_sk42(b, l, h, threads=1)
    for threads in (2, 7, 64):
        for actual, w in zip(perevod.wgs84_to_sk42(b, l, h, threads=threads), one):
            assert_same_bits(actual, w)


# A count of the wrong type is a TypeError, one out of range a ValueError.
@pytest.mark.parametrize("threads, error", [
    (0, ValueError), (-1, ValueError), (10**10, ValueError),
    (1.5, TypeError), (True, TypeError), ("4", TypeError), (4.0, TypeError),
])
def test_a_bad_thread_count_is_refused(threads, error):
    with pytest.raises(error, match="threads") as raised:
        perevod.wgs84_to_sk42(55.0, 61.0, 0.0, threads=threads)
    assert type(raised.value) is error


def test_the_conversion_lets_other_python_threads_run(points):
    import threading
    import time
    b, l, h = (np.tile(a, 2) for a in points["geodetic"])
    worker = threading.Thread(target=perevod.wgs84_to_sk42, args=(b, l, h), kwargs={"threads": 1})
    start = last = time.perf_counter()
    longest = 0.0
    worker.start()
    while worker.is_alive():
        now = time.perf_counter()
        longest = max(longest, now - last)
        last = now
    # Holding the GIL, the conversion would stop this loop for all its time.
    assert longest < (last - start) / 2
