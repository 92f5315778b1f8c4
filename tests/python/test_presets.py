"""The element presets: a name for both sets, the same bits as their texts,
the same rows as perevod-cli --elements, and each set given in place of its own."""

import numpy as np
import pytest

import perevod
import perevod.pandas
from conftest import DEFAULT_PZ_TO_WGS, DEFAULT_SK42_TO_PZ, assert_same_bits

PRESETS = sorted(perevod.ELEMENT_PRESETS)


def test_the_2001_preset_is_the_defaults_texts():
    sk, pz = perevod.ELEMENT_PRESETS["gost-r-51794-2001"]
    assert sk == DEFAULT_SK42_TO_PZ
    assert pz[:3] + pz[5:] == DEFAULT_PZ_TO_WGS and pz[3:5] == ("0.0", "0.0")
    assert set(PRESETS) == {"gost-r-51794-2001", "gost-r-51794-2008", "gost-32453-2017"}


@pytest.mark.parametrize("convert", [perevod.wgs84_to_sk42, perevod.sk42_to_wgs84])
@pytest.mark.parametrize("name", PRESETS)
def test_a_preset_gives_the_bits_of_its_texts(points, convert, name):
    b, l, h = (a[:20_000] for a in points["geodetic"])
    sk, pz = perevod.ELEMENT_PRESETS[name]
    named = convert(b, l, h, elements=name)
    for got, wanted in zip(named, convert(b, l, h, pz_to_wgs=pz, sk42_to_pz=sk)):
        assert_same_bits(got, wanted)
    for got, default in zip(named, convert(b, l, h)):
        if name == "gost-r-51794-2001":
            assert_same_bits(got, default)
        else:
            assert not np.array_equal(got, default)


@pytest.mark.parametrize("name", PRESETS)
def test_preset_rows_are_those_of_the_command_line(points, perevod_cli, name):
    b, l, h = (a[:5_000] for a in points["geodetic"])
    l = 63 + l / 60  # within the zone, where the command line writes X and Y
    texts = [[repr(float(v)) for v in a] for a in (b, l, h)]
    out = perevod_cli("wgs-to-sk42", "--axial-meridian", "63", "--elements", name,
                      text="".join(",".join(row) + "\n" for row in zip(*texts)))
    wanted = [tuple(line.split(","))[3:] for line in out.splitlines()]
    assert perevod.sheet_rows_wgs_to_sk42(*texts, 63, elements=name) == wanted


def test_a_set_given_replaces_its_own_of_the_preset_only():
    sk2001, _ = perevod.ELEMENT_PRESETS["gost-r-51794-2001"]
    _, pz2017 = perevod.ELEMENT_PRESETS["gost-32453-2017"]
    mixed = perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=pz2017, sk42_to_pz=sk2001)
    assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, elements="gost-32453-2017",
                                 sk42_to_pz=sk2001) == mixed
    assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, elements="gost-r-51794-2001",
                                 pz_to_wgs=pz2017) == mixed


def test_seven_pz_to_wgs_elements_turn_about_x_and_y():
    five = perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=DEFAULT_PZ_TO_WGS)
    dx, dy, dz, wz, m = DEFAULT_PZ_TO_WGS
    assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=(dx, dy, dz, 0, 0, wz, m)) == five
    for turned in ((dx, dy, dz, "0.0023", 0, wz, m), (dx, dy, dz, 0, "-0.00354", wz, m)):
        assert perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=turned) != five


@pytest.mark.parametrize("call, error, message", [
    (lambda: perevod.wgs84_to_sk42(55.0, 61.0, 0.0, elements="gost-r-51794"), ValueError,
     "elements must be one of gost-r-51794-2001, gost-r-51794-2008, gost-32453-2017, "
     "not 'gost-r-51794'"),
    (lambda: perevod.sheet_rows_plane_to_wgs("6113203.45", "416872.61", "0", 63, elements=2008),
     ValueError, "elements must be one of .*, not 2008"),
    (lambda: perevod.sk42_to_wgs84(55.0, 61.0, 0.0, pz_to_wgs=(0,) * 6), ValueError,
     r"pz_to_wgs holds seven elements \(dX, dY, dZ, wx, wy, wz, m\) or five "
     r"\(dX, dY, dZ, wz, m\), not 6"),
    (lambda: perevod.wgs84_to_sk42(55.0, 61.0, 0.0, pz_to_wgs=(0, 0, 0, "x", 0, 0, 0)),
     perevod.NotANumber, r"pz_to_wgs\[3\]: 'x' is not a valid floating point value"),
    (lambda: perevod.pandas.convert(
        __import__("pandas").DataFrame({"B": [55.0], "L": [61.0]}), "sk42-to-plane",
        axial_meridian=63, elements="gost-32453-2017"),
     ValueError, "sk42-to-plane takes no element sets"),
])
def test_bad_presets_and_sets_are_refused_by_name(call, error, message):
    with pytest.raises(error, match=message):
        call()
