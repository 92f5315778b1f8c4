"""Faults of the core as Python errors naming the first failing element, and
errors="nan" with its mask."""

import numpy as np
import pytest

import perevod

# Inputs that fail, each with the error the core raises for it.
FAULTS = [
    ("nan latitude", perevod.wgs84_to_sk42, (np.nan, 61.0, 0.0), {},
     perevod.InvalidFloatingPointOperation, "Invalid floating point operation"),
    ("infinite height", perevod.wgs84_to_sk42, (55.0, 61.0, -np.inf), {},
     perevod.FloatingPointOverflow, "Floating point overflow"),
    # Times the scale difference of 0: infinity times zero.
    ("infinite height, no scale", perevod.sk42_to_wgs84, (55.0, 61.0, np.inf), {},
     perevod.InvalidFloatingPointOperation, "Invalid floating point operation"),
    # On the equator N + H = 0 in the longitude shift of the first stage.
    ("height of minus N", perevod.wgs84_to_sk42, (0.0, 0.0, -6378136.5), {},
     perevod.FloatingPointDivisionByZero, "Floating point division by zero"),
    ("longitude beyond 64 bits", perevod.sk42_to_plane, (55.0, 1e300), {"axial_meridian": 63},
     perevod.InvalidFloatingPointOperation, "Invalid floating point operation"),
    # The plane checks of perevod-cli: no point of the zone.
    ("easting beyond a zone's", perevod.plane_to_sk42, (6113203.45, 11416872.61),
     {"axial_meridian": 63}, perevod.Error,
     "Y 11416872.61 is not from 0 to 999999.99, an easting without the zone number in front"),
    ("latitude beyond the pole", perevod.plane_to_sk42, (2e7, 500000.0), {"axial_meridian": 63},
     perevod.Error, "X and Y give a latitude beyond 90 degrees; they are no point of the zone"),
    ("latitude of 1e308", perevod.sk42_to_plane, (1e308, 61.0), {"axial_meridian": 63},
     perevod.Error, "latitude 1E308 is beyond 90 degrees; it has no plane coordinates"),
    ("longitude beyond the series", perevod.sk42_to_plane, (55.0, 37.6), {"axial_meridian": 63},
     perevod.Error, "longitude 37.6 is 25.4 degrees from the axial meridian 63, beyond the 11 "
     "degrees within which the plane series holds to 1 m"),
    ("infinite northing", perevod.plane_to_sk42, (np.inf, 500000.0), {"axial_meridian": 63},
     perevod.InvalidFloatingPointOperation, "Invalid floating point operation"),
]


@pytest.mark.parametrize("name, function, bad, kwargs, error, message", FAULTS,
                         ids=[f[0] for f in FAULTS])
def test_the_first_failing_element_is_named_and_nan_mode_masks_every_one(
        name, function, bad, kwargs, error, message):
    good = (55.0, 61.0, 100.0)[:len(bad)] if function is not perevod.plane_to_sk42 \
        else (6113203.45, 416872.61)
    n = 20_000  # large enough for several threads
    columns = [np.full(n, g) for g in good]
    failing = [7, 12_345, 19_999]
    for column, value in zip(columns, bad):
        column[failing] = value

    with pytest.raises(error) as raised:
        function(*columns, **kwargs)
    assert str(raised.value) == f"index 7: {message}"
    assert raised.value.index == 7

    *results, mask = function(*columns, errors="nan", **kwargs)
    assert np.flatnonzero(mask).tolist() == failing
    alone = function(*good, **kwargs)
    for result, value in zip(results, alone):
        assert np.isnan(result[failing]).all()
        assert (np.delete(result, failing) == value).all()


def test_a_scalar_fault_has_no_index_and_a_two_dimensional_one_a_tuple():
    with pytest.raises(perevod.InvalidFloatingPointOperation) as raised:
        perevod.wgs84_to_sk42(np.nan, 0.0, 0.0)
    assert str(raised.value) == "Invalid floating point operation" and raised.value.index is None
    b = np.zeros((3, 4))
    b[2, 1] = b[2, 3] = np.nan
    with pytest.raises(perevod.Error, match=r"^index \(2, 1\): ") as raised:
        perevod.wgs84_to_sk42(b, 0.0, 0.0)
    assert raised.value.index == (2, 1)
    assert isinstance(raised.value, ValueError)


def test_a_fault_leaves_the_next_call_clean():
    with pytest.raises(perevod.FloatingPointOverflow):
        perevod.wgs84_to_sk42(55.0, 61.0, -np.inf, threads=1)
    assert np.isfinite(perevod.wgs84_to_sk42(55.0, 61.0, 0.0, threads=1)).all()


def test_an_axial_meridian_that_overflows_fails_every_element():
    with pytest.raises(perevod.FloatingPointOverflow, match="^index 0: "):
        perevod.sk42_to_plane([55.0, 56.0], 61.0, "1e308")
    *_, mask = perevod.sk42_to_plane([55.0, 56.0], 61.0, "1e308", errors="nan")
    assert mask.all()


# A text that is no number, given as an element or an axial meridian: the
# error names the argument and carries the text and the core's message.
NOT_NUMBERS = [
    (perevod.wgs84_to_sk42, (55.0, 61.0, 0.0),
     {"pz_to_wgs": ("-1.08", "-0.27", "-0,90", "-0.16", "0")}, "pz_to_wgs[2]", "-0,90"),
    (perevod.sk42_to_wgs84, (55.0, 61.0, 0.0),
     {"sk42_to_pz": ("25", "-141", "-80", "0", "-0.35", "-0.66", "")}, "sk42_to_pz[6]", ""),
    (perevod.wgs84_to_sk42, (55.0, 61.0, 0.0), {"pz_to_wgs": ("x", 0, 0, 0, 0)},
     "pz_to_wgs[0]", "x"),
    (perevod.plane_to_sk42, (6113203.45, 416872.61, "63°"), {}, "axial_meridian", "63°"),
    (perevod.sk42_to_plane, ([55.0, 56.0], 61.0, "6 3"), {"errors": "nan"}, "axial_meridian",
     "6 3"),
    (perevod.sheet_rows_wgs_to_sk42, (["55"], ["61"], ["0"], "63,5"), {}, "axial_meridian",
     "63,5"),
    (perevod.sheet_rows_plane_to_wgs, (["6113203.45"], ["416872.61"], ["0"], 63),
     {"pz_to_wgs": ("0", "0", "0", "0", "1e"), "errors": "empty"}, "pz_to_wgs[4]", "1e"),
]


@pytest.mark.parametrize("function, args, kwargs, argument, text", NOT_NUMBERS,
                         ids=[f"{c[0].__name__}-{c[3]}" for c in NOT_NUMBERS])
def test_a_text_that_is_no_number_is_named_with_its_attributes(function, args, kwargs, argument,
                                                               text):
    with pytest.raises(perevod.NotANumber) as raised:
        function(*args, **kwargs)
    core = f"'{text}' is not a valid floating point value"
    error = raised.value
    assert (error.argument, error.text, error.core_message, error.index) == \
        (argument, text, core, None)
    assert str(error) == (core if argument == "axial_meridian" else f"{argument}: {core}")


def test_an_element_beyond_the_doubles_is_named():
    with pytest.raises(perevod.FloatingPointOverflow) as raised:
        perevod.wgs84_to_sk42(55.0, 61.0, 0.0, sk42_to_pz=(0, 0, "1e400", 0, 0, 0, 0))
    assert str(raised.value) == "sk42_to_pz[2]: Floating point overflow"
    assert (raised.value.core_message, raised.value.index) == ("Floating point overflow", None)


@pytest.mark.parametrize("kwargs, error, message", [
    ({"pz_to_wgs": (1, 2, 3)}, ValueError, "pz_to_wgs holds seven elements .* or five"),
    ({"sk42_to_pz": (0,) * 5}, ValueError, "sk42_to_pz holds seven elements"),
    ({"sk42_to_pz": (0,) * 6 + (None,)}, TypeError, r"sk42_to_pz\[6\] must be a number"),
    ({"errors": "ignore"}, ValueError, "errors must be 'raise' or 'nan'"),
])
def test_bad_options_are_refused_by_name(kwargs, error, message):
    with pytest.raises(error, match=message):
        perevod.wgs84_to_sk42(55.0, 61.0, 0.0, **kwargs)


def test_elements_as_numbers_and_as_texts_of_the_same_doubles_agree():
    texts = ("-1.5", "-0.25", "-1", "-0.125", "-1e-6")
    numbers = tuple(float(t) for t in texts)
    assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=texts) == \
        perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=numbers)
    assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=texts) != \
        perevod.wgs84_to_sk42(55.0, 61.0, 0.0)


def test_an_axial_meridian_that_is_neither_number_nor_text():
    with pytest.raises(TypeError, match="axial_meridian"):
        perevod.plane_to_sk42(6113203.45, 416872.61, None)

