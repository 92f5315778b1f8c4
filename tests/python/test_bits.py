"""Every result of the array functions has the bits the core computes for the
same point, on one thread and on many, with the standard's and other elements."""

import numpy as np
import pytest

import perevod
from conftest import OTHER_PZ_TO_WGS, OTHER_SK42_TO_PZ, assert_same_bits

ELEMENTS = {
    "standard": {},
    "other": {"pz_to_wgs": OTHER_PZ_TO_WGS, "sk42_to_pz": OTHER_SK42_TO_PZ},
}


@pytest.mark.parametrize("elements", ELEMENTS, ids=str)
@pytest.mark.parametrize("function, conversion", [
    (perevod.wgs84_to_sk42, "wgs84-to-sk42"),
    (perevod.sk42_to_wgs84, "sk42-to-wgs84"),
])
@pytest.mark.parametrize("threads", [1, None])
def test_datum_conversions(points, reference, function, conversion, elements, threads):
    b, l, h = points["geodetic"]
    expected = reference(conversion, (b, l, h), **ELEMENTS[elements])
    for actual, wanted in zip(function(b, l, h, threads=threads, **ELEMENTS[elements]), expected):
        assert_same_bits(actual, wanted)


def _refused(function, first, second, axial_meridian, results):
    """Where the plane checks refuse an element, from its inputs and the core's
    unchecked results: a forward latitude beyond 90 degrees or longitude
    beyond 11 degrees of the meridian (a Y beyond the eastings is written, as
    no zone number goes in front of it); an inverse Y outside 0 to 999999.99
    or latitude beyond 90 degrees."""
    outside = lambda y: ~((y >= 0) & (y <= 999999.99))
    with np.errstate(invalid="ignore"):
        if function is perevod.sk42_to_plane:
            return (np.abs(first) > 90) | (np.abs(second - float(axial_meridian)) > 11)
        return outside(second) | (np.abs(results[0]) > 90)


def _assert_checked_bits(function, conversion, first, second, axial_meridian, reference,
                         **options):
    """The function's results have the core's bits, NaN with a true mask where
    the plane checks refuse the element."""
    *actual, mask = function(first, second, axial_meridian, errors="nan", **options)
    wanted = reference(conversion, (first, second), axial_meridian)
    refused = _refused(function, first, second, axial_meridian, wanted)
    assert refused.any() and not refused.all()
    np.testing.assert_array_equal(mask, refused | np.isnan(wanted[0]))
    for a, w in zip(actual, wanted):
        assert_same_bits(a, np.where(refused, np.nan, w))


@pytest.mark.parametrize("axial_meridian", ["63", "-170.25", "63.1"])
@pytest.mark.parametrize("threads", [1, None])
def test_plane_conversions(points, reference, axial_meridian, threads):
    b, l, _ = points["geodetic"]
    _assert_checked_bits(perevod.sk42_to_plane, "sk42-to-plane", b, l, axial_meridian, reference,
                         threads=threads)
    x, y = points["plane"]
    _assert_checked_bits(perevod.plane_to_sk42, "plane-to-sk42", x, y, axial_meridian, reference,
                         threads=threads)


def test_a_float_axial_meridian_is_its_double_and_a_text_its_extended_value(points, reference):
    b, l, _ = points["geodetic"]
    # Within the zone, where the series is written.
    b, l = b[:1000], 63 + l[:1000] / 60
    exact = perevod.sk42_to_plane(b, l, 63.5)
    assert_same_bits(exact[1], perevod.sk42_to_plane(b, l, "63.5")[1])
    # 63.1 has no exact double: the text is read to extended as perevod-cli reads it.
    as_float = perevod.sk42_to_plane(b, l, 63.1, errors="nan")[1]
    as_text, refused = perevod.sk42_to_plane(b, l, "63.1", errors="nan")[1:]
    assert (as_float != as_text).any()
    wanted = reference("sk42-to-plane", (b, l), "63.1")[1]
    assert_same_bits(as_text, np.where(refused, np.nan, wanted))


def test_the_window_and_sheet_examples():
    b = perevod.parse_number("55.1359311333333")
    l = perevod.parse_number("61.6953231722222")
    sk = perevod.wgs84_to_sk42(b, l, 193.944)
    assert [perevod.format_general(v) for v in sk] == [
        "55.1355365800834", "61.6965978813482", "215.900297198102"]
    B, L = perevod.plane_to_sk42(6113203.45, 416872.61, 63)
    assert (perevod.format_general(B), perevod.format_general(L)) == (
        "55.135548982534", "61.6966005339527")
