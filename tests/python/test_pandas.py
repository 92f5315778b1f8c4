"""perevod.pandas.convert: the added columns, named as perevod-cli names them,
hold what the array functions give for the same rows."""

import numpy as np
import pandas as pd
import pytest

import perevod
import perevod.pandas
from conftest import OTHER_PZ_TO_WGS, OTHER_SK42_TO_PZ, assert_same_bits


@pytest.fixture
def frame(points):
    # Points of the zone around 63.5 degrees, which the plane functions convert.
    b, l, h = (a[:5000] for a in points["geodetic"])
    l = 63.5 + l / 60
    x, y = (a[:5000] for a in points["plane"])
    x, y = x * 0.8, 500000 + (y - 500000) / 10
    return pd.DataFrame({"B": b, "L": l, "H": h, "X": x, "Y": y, "name": "p"},
                        index=pd.RangeIndex(100, 5100))


def expected(command, df, meridian, **elements):
    b, l, h, x, y = (df[c].to_numpy() for c in "BLHXY")
    if command in ("wgs-to-sk42", "wgs-to-plane"):
        sk = perevod.wgs84_to_sk42(b, l, h, **elements)
        plane = perevod.sk42_to_plane(sk[0], sk[1], meridian)
        return (*sk, *plane) if command == "wgs-to-sk42" else plane
    if command == "plane-to-wgs":
        sk = perevod.plane_to_sk42(x, y, meridian)
        return (*sk, *perevod.sk42_to_wgs84(*sk, h, **elements))
    if command == "sk42-to-wgs":
        return perevod.sk42_to_wgs84(b, l, h, **elements)
    if command == "sk42-to-plane":
        return perevod.sk42_to_plane(b, l, meridian)
    return perevod.plane_to_sk42(x, y, meridian)


ADDED = {
    "wgs-to-sk42": ["B_SK42", "L_SK42", "H_SK42", "X_", "Y_"],
    "plane-to-wgs": ["B_SK42", "L_SK42", "B_WGS84", "L_WGS84", "H_WGS84"],
    "sk42-to-wgs": ["B_WGS84", "L_WGS84", "H_WGS84"],
    "sk42-to-plane": ["X_", "Y_"],
    "plane-to-sk42": ["B_SK42", "L_SK42"],
    "wgs-to-plane": ["X_", "Y_"],
}
DATUM = {"wgs-to-sk42", "plane-to-wgs", "sk42-to-wgs", "wgs-to-plane"}
PLANE = set(ADDED) - {"sk42-to-wgs"}


@pytest.mark.parametrize("command", ADDED)
def test_each_command_adds_its_columns(frame, command):
    # X and Y are inputs of some commands and outputs of others: renamed here.
    df = frame.rename(columns={"X": "x", "Y": "y"})
    reads = {"plane-to-wgs": ("x", "y", "H"), "plane-to-sk42": ("x", "y")}.get(command)
    kwargs = {"axial_meridian": "63.5"} if command in PLANE else {}
    if command in DATUM:
        kwargs.update(pz_to_wgs=OTHER_PZ_TO_WGS, sk42_to_pz=OTHER_SK42_TO_PZ)
    names = [n.rstrip("_") for n in ADDED[command]]
    assert list(perevod.pandas.added_columns(command)) == names

    out = perevod.pandas.convert(df, command, columns=reads, **kwargs)
    assert list(out.columns) == list(df.columns) + names
    assert out.index.equals(df.index)
    pd.testing.assert_frame_equal(out[df.columns], df)
    wanted = expected(command, frame, "63.5",
                      **{k: v for k, v in kwargs.items() if k != "axial_meridian"})
    for name, w in zip(names, wanted):
        assert out[name].dtype == np.float64
        assert_same_bits(out[name].to_numpy(), w)


def test_a_failing_row_is_named_by_its_label_or_gets_nan_in_every_added_column(frame):
    df = frame[["B", "L", "H"]].copy()
    df.loc[103, "L"] = 1e300  # the datum shift goes through, the plane fails
    with pytest.raises(perevod.InvalidFloatingPointOperation,
                       match=r"^row 103: Invalid floating point operation$") as raised:
        perevod.pandas.convert(df, "wgs-to-sk42", axial_meridian=63)
    assert raised.value.index == 103
    out = perevod.pandas.convert(df, "wgs-to-sk42", axial_meridian=63, errors="nan")
    added = list(perevod.pandas.added_columns("wgs-to-sk42"))
    assert out.loc[103, added].isna().all()
    assert not out.drop(index=103)[added].isna().any().any()


@pytest.mark.parametrize("dtype", ["Float64", "Float32", "Int64"])
def test_nullable_columns_convert_as_numbers_and_a_missing_value_fails_as_nan(frame, dtype):
    df = frame[["B", "L", "H"]].copy()
    if dtype == "Int64":
        df["H"] = np.arange(len(df)) * 7 - 100
    if dtype == "Float32":
        df = df.astype(np.float32)
    plain = perevod.pandas.convert(df, "wgs-to-sk42", axial_meridian=63)
    nullable = df.astype({"H": dtype} if dtype == "Int64" else dtype)
    out = perevod.pandas.convert(nullable, "wgs-to-sk42", axial_meridian=63)
    for name in perevod.pandas.added_columns("wgs-to-sk42"):
        assert_same_bits(out[name].to_numpy(), plain[name].to_numpy())

    nullable.loc[104, "H"] = pd.NA
    with pytest.raises(perevod.InvalidFloatingPointOperation,
                       match=r"^row 104: Invalid floating point operation$"):
        perevod.pandas.convert(nullable, "wgs-to-sk42", axial_meridian=63)
    masked = perevod.pandas.convert(nullable, "wgs-to-sk42", axial_meridian=63, errors="nan")
    added = list(perevod.pandas.added_columns("wgs-to-sk42"))
    assert masked.loc[104, added].isna().all()
    pd.testing.assert_frame_equal(masked.drop(index=104), out.drop(index=104)[masked.columns])
    pd.testing.assert_series_equal(masked["H"], nullable["H"])


@pytest.mark.parametrize("kwargs, error, message", [
    ({"command": "wgs-to-utm"}, ValueError, "unknown command 'wgs-to-utm'"),
    ({"command": "wgs-to-sk42"}, ValueError, "needs axial_meridian"),
    ({"command": "sk42-to-wgs", "axial_meridian": 63}, ValueError, "takes no axial_meridian"),
    ({"command": "sk42-to-plane", "axial_meridian": 63, "sk42_to_pz": (0,) * 7}, ValueError,
     "takes no element sets"),
    ({"command": "sk42-to-plane", "axial_meridian": 63, "columns": ("B",)}, ValueError,
     "reads 2 columns"),
    ({"command": "sk42-to-plane", "axial_meridian": 63, "columns": ("B", "Lon")}, KeyError,
     "no column 'Lon'"),
    ({"command": "sk42-to-plane", "axial_meridian": 63, "columns": ("B", "name")}, TypeError,
     "column 'name': numbers are expected"),
    ({"command": "sk42-to-plane", "axial_meridian": 63, "columns": ("B", "flag")}, TypeError,
     "column 'flag': real numbers are expected"),
    ({"command": "sk42-to-wgs", "columns": ("B", "L", "B_WGS84")}, ValueError,
     "already has the column 'B_WGS84'"),
])
def test_bad_arguments_are_refused_by_name(kwargs, error, message):
    df = pd.DataFrame({"B": [55.0], "L": [61.0], "H": [0.0], "name": ["p"],
                       "flag": pd.array([True], dtype="boolean")})
    if "B_WGS84" in kwargs.get("columns", ()):
        df["B_WGS84"] = 1.0
    with pytest.raises(error, match=message):
        perevod.pandas.convert(df, **kwargs)


def test_a_zone_number_takes_each_rows_meridian_on_its_side():
    df = pd.DataFrame({"B": [51.5, 55.5, 64.5, 64.5, 55.1],
                       "L": [0.5, -1.0, -179.5, 179.5, 61.6]})
    for zone, meridians in ((60, [-3, -3]), (30, [None, None, -183, 177]),
                            (31, [None, None, -177, 183]), (11, [None] * 4 + [63])):
        out = perevod.pandas.convert(df, "sk42-to-plane", zone=zone, errors="nan")
        for row, meridian in enumerate(meridians):
            if meridian is None:
                continue
            x, y = perevod.sk42_to_plane(df.B[row], df.L[row], meridian)
            assert_same_bits(out[["X", "Y"]].to_numpy()[row], [x, y])
    # Zone 60 for Chukotka is 176.5 degrees off: refused, as perevod-cli refuses it.
    with pytest.raises(perevod.Error, match=r"^row 2: longitude -179.5 is 176.5 degrees from "
                                            r"the axial meridian -3, beyond the 11 degrees"):
        perevod.pandas.convert(df, "sk42-to-plane", zone=60)


def test_zone_auto_and_the_zone_number_in_front_of_y_go_round_trip(points):
    b, l, _ = (a[:3000] for a in points["geodetic"])
    df = pd.DataFrame({"B": b, "L": l})
    out = perevod.pandas.convert(df, "sk42-to-plane", zone="auto", zone_prefix=True)
    zones = np.floor(np.mod(l, 360) / 6) + 1
    meridians = np.floor(l / 6) * 6 + 3
    for row in range(0, 3000, 97):
        x, y = perevod.sk42_to_plane(b[row], l[row], meridians[row])
        assert_same_bits(out.X[row], x)
        assert out.Y[row] == zones[row] * 1e6 + y
    back = perevod.pandas.convert(out.rename(columns={"B": "B0", "L": "L0"}), "plane-to-sk42",
                                  zone_prefix=True)
    # Within the series' round trip (0.0001 arc seconds within 3 degrees).
    np.testing.assert_allclose(back.B_SK42, b, rtol=0, atol=0.0001 / 3600)
    np.testing.assert_allclose(np.mod(back.L_SK42 - l + 180, 360) - 180, 0, atol=0.0001 / 3600)
    # The easting is the float64 Y less its zone's millions, exactly.
    plain = perevod.pandas.convert(pd.DataFrame({"X": [6113203.45], "Y": [11416872.61]}),
                                   "plane-to-sk42", zone_prefix=True)
    assert_same_bits(plain.to_numpy()[0, 2:],
                     perevod.plane_to_sk42(6113203.45, 11416872.61 - 11e6, 63))


def test_a_y_without_its_zone_number_is_a_failing_row():
    df = pd.DataFrame({"X": [6113203.45] * 3, "Y": [11416872.61, 416872.61, 61416872.61]},
                      index=["a", "b", "c"])
    with pytest.raises(perevod.Error, match=r"^row 'b': Y 416872.61 has no zone number from 1 "
                                            r"to 60 in front of its six whole digits$"):
        perevod.pandas.convert(df, "plane-to-sk42", zone_prefix=True)
    out = perevod.pandas.convert(df, "plane-to-sk42", zone_prefix=True, errors="nan")
    assert out.B_SK42.isna().tolist() == [False, True, True]


def test_a_y_beyond_the_eastings_fails_only_where_its_zone_number_goes_in_front():
    # 6 degrees east of zone 11's meridian at latitude 35: Y is past 1,000,000.
    df = pd.DataFrame({"B": [55.1, 35.0], "L": [61.6, 69.0]}, index=["a", "b"])
    plain = perevod.pandas.convert(df, "sk42-to-plane", zone=11)
    assert plain.Y["b"] > 1e6
    with pytest.raises(perevod.Error, match=r"^row 'b': Y 1\d{6}\.\d\d is not from 0 to "
                                            r"999999.99, so the zone number cannot be written"):
        perevod.pandas.convert(df, "sk42-to-plane", zone=11, zone_prefix=True)
    out = perevod.pandas.convert(df, "sk42-to-plane", zone=11, zone_prefix=True, errors="nan")
    assert out.Y.isna().tolist() == [False, True]
    assert out.Y["a"] == 11e6 + plain.Y["a"]


@pytest.mark.parametrize("kwargs, message", [
    ({"command": "sk42-to-plane", "axial_meridian": 63, "zone": 11},
     "either axial_meridian or zone, not both"),
    ({"command": "sk42-to-plane", "zone": 61}, "zone must be 'auto' or a zone number from 1 to 60"),
    ({"command": "sk42-to-plane", "zone": True}, "zone must be 'auto' or a zone number"),
    ({"command": "plane-to-sk42", "zone": "auto"}, "zone='auto' takes the zone from a longitude"),
    ({"command": "plane-to-sk42", "zone": 11, "zone_prefix": True},
     "zone_prefix takes the zone from each Y"),
    ({"command": "plane-to-sk42"}, "needs axial_meridian, zone or zone_prefix"),
    ({"command": "sk42-to-plane", "zone_prefix": True}, "needs axial_meridian or zone"),
    ({"command": "sk42-to-plane", "axial_meridian": "63.5", "zone_prefix": True},
     "the axial meridian is not that of a zone"),
    ({"command": "sk42-to-wgs", "zone": 11}, "sk42-to-wgs uses no zone"),
])
def test_the_zone_is_given_one_way_as_perevod_cli_takes_it(kwargs, message):
    df = pd.DataFrame({"B": [55.0], "L": [61.0], "H": [0.0], "x": [6113203.45],
                       "y": [416872.61]})
    if kwargs["command"].startswith("plane"):
        kwargs["columns"] = ("x", "y")
    with pytest.raises(ValueError, match=message):
        perevod.pandas.convert(df, **kwargs)


def test_the_zone_of_a_meridian_west_of_greenwich_goes_in_front_of_y():
    df = pd.DataFrame({"B": [66.5], "L": [-171.5]})
    west = perevod.pandas.convert(df, "sk42-to-plane", axial_meridian=-171, zone_prefix=True)
    zone = perevod.pandas.convert(df, "sk42-to-plane", zone=32, zone_prefix=True)
    pd.testing.assert_frame_equal(west, zone)
    assert 32e6 < zone.Y[0] < 33e6
