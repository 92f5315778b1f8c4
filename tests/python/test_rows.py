"""The sheet's text rows are the texts perevod-cli writes, and the number text
functions of single values."""

import numpy as np
import pytest

import perevod
from conftest import OTHER_PZ_TO_WGS, OTHER_SK42_TO_PZ


def exact_text(v):
    """The decimal that is exactly the double: read to extended it is that double again."""
    return np.format_float_positional(v, unique=False, precision=1100, trim="-")


def cli_rows(perevod_cli, command, columns, *options, check=True):
    text = "".join(",".join(row) + "\n" for row in zip(*columns))
    out = perevod_cli(command, *options, text=text, check=check)
    return [tuple(line.split(",")) for line in out.splitlines()]


ELEMENT_OPTIONS = {
    "standard": ({}, []),
    "other": ({"pz_to_wgs": OTHER_PZ_TO_WGS, "sk42_to_pz": OTHER_SK42_TO_PZ},
              ["--pz-to-wgs", ",".join(OTHER_PZ_TO_WGS), "--sk42-to-pz", ",".join(OTHER_SK42_TO_PZ)]),
}


@pytest.mark.parametrize("elements", ELEMENT_OPTIONS)
def test_wgs_rows_are_the_command_lines_texts(points, perevod_cli, elements):
    kwargs, options = ELEMENT_OPTIONS[elements]
    b, l, h = (a[:20_000] for a in points["geodetic"])
    # Within the zone, where the command line writes X and Y.
    l = 63.1 + l / 60
    texts = [[exact_text(v) for v in a] for a in (b, l, h)]
    wanted = [row[3:] for row in cli_rows(perevod_cli, "wgs-to-sk42", texts,
                                          "--axial-meridian", "63.1", *options)]
    assert perevod.sheet_rows_wgs_to_sk42(*texts, "63.1", **kwargs) == wanted
    # Numbers stand for the cells that hold exactly them.
    assert perevod.sheet_rows_wgs_to_sk42(b, l, h, "63.1", **kwargs) == wanted


@pytest.mark.parametrize("elements", ELEMENT_OPTIONS)
def test_plane_rows_are_the_command_lines_texts(points, perevod_cli, elements):
    kwargs, options = ELEMENT_OPTIONS[elements]
    x, y = points["plane"]
    h = points["geodetic"][2]
    # Centimetre texts as surveyors write them: their extended value is no double.
    texts = [[f"{v:.2f}" for v in a] for a in (x, y, h)]
    empty = [""] * len(x)
    # The command line refuses some rows that the sheet's rows convert (a Y
    # with a zone number given without --zone-prefix, a latitude beyond 90
    # degrees): they come out empty. It also brings longitudes into
    # (-180, 180], which the sheet's rows do not; the other rows are compared.
    lines = cli_rows(perevod_cli, "plane-to-wgs",
                     [empty, empty, empty, empty, empty, texts[2], texts[0], texts[1]],
                     "--axial-meridian", "63", "--keep-going", *options, check=False)
    wanted = [row[:5] for row in lines]
    rows = perevod.sheet_rows_plane_to_wgs(*texts, 63, **kwargs)
    compared = [i for i, row in enumerate(wanted)
                if any(row) and all(-180 < float(rows[i][k]) <= 180 for k in (1, 4))]
    assert len(compared) > len(x) // 10
    assert [rows[i] for i in compared] == [wanted[i] for i in compared]


def test_the_readmes_rows():
    assert perevod.sheet_rows_wgs_to_sk42(["55.1359311333333"], ["61.6953231722222"],
                                          "193.944", 63) == [
        ("55.1355365800834", "61.6965978813482", "215.900297198102", "6113202.07", "416872.42")]
    assert perevod.sheet_rows_plane_to_wgs("6113203.45", "416872.61", "193.944", "63") == [
        ("55.1359435456235", "61.6953258786999", "171.986196911974", "55.135548982534",
         "61.6966005339527")]


def test_a_bad_cell_is_named_by_row_and_argument_and_empty_mode_goes_on():
    x = ["6113203.45", "6113203.45", " 6113203.45 ", "6113203.45"]
    y = ["416872.61", "416872,61", "416872.61", "416872.61"]
    h = ["1", "1", "1", "\t1"]
    with pytest.raises(perevod.NotANumber) as raised:
        perevod.sheet_rows_plane_to_wgs(x, y, h, 63)
    assert str(raised.value) == "index 1, y: '416872,61' is not a valid floating point value"
    assert (raised.value.index, raised.value.text, raised.value.argument) == (1, "416872,61", "y")

    rows, failed = perevod.sheet_rows_plane_to_wgs(x, y, h, 63, errors="empty")
    assert failed.tolist() == [False, True, False, True]
    assert rows[1] == rows[3] == ("",) * 5  # row 3 had written its SK-42 texts before h failed
    assert rows[0] == rows[2]


def test_rows_of_different_lengths_are_refused():
    with pytest.raises(ValueError, match="h has 2 values where another argument has 3"):
        perevod.sheet_rows_wgs_to_sk42([1.0, 2.0, 3.0], 0.0, [0.0, 0.0], 63)


@pytest.mark.parametrize("text, value", [
    ("  12.5  ", 12.5), ("-0.12e-6", -1.2e-7), ("+7", 7.0), ("08", 8.0), (".", 0.0), ("5.", 5.0),
])
def test_parse_number_reads_the_grammar(text, value):
    assert perevod.parse_number(text) == value


@pytest.mark.parametrize("text", ["", "-", "e5", "1,5", "1 5", "1.2.3", "\t1", "- 1", "nan", "inf"])
def test_parse_number_refuses_other_texts(text):
    with pytest.raises(perevod.NotANumber) as raised:
        perevod.parse_number(text)
    assert str(raised.value) == f"'{text}' is not a valid floating point value"


def test_parse_number_extended_keeps_what_a_double_cannot():
    extended = perevod.parse_number("6113203.45", extended=True)
    assert isinstance(extended, np.longdouble) and extended != np.longdouble(6113203.45)
    assert perevod.format_general(perevod.parse_number("1e400", extended=True)) == "1E400"
    with pytest.raises(perevod.FloatingPointOverflow):
        perevod.parse_number("1e400")


@pytest.mark.parametrize("value, text", [
    (55, "55"), (-8, "-8"), (-0.0, "0"), (0.0001, "0.0001"), (0.00001, "1E-5"),
    (123456789012345, "123456789012345"), (1e15, "1E15"), (np.longdouble(1) / 3, "0.333333333333333"),
])
def test_format_general(value, text):
    assert perevod.format_general(value) == text


@pytest.mark.parametrize("value, precision, decimals, text", [
    (193.944, 8, 4, "193.9440"), (-25.5, 8, 4, "-25.5000"), (0.05, 8, 5, "0.05000"),
    (-0.000004, 8, 5, "0.00000"), (-0.000006, 8, 5, "-0.00001"), (59.999996, 8, 5, "60.00000"),
    (12345.67891, 8, 4, "12345.6790"), (0.125, 8, 2, "0.13"),
])
def test_format_fixed(value, precision, decimals, text):
    assert perevod.format_fixed(value, precision, decimals) == text


@pytest.mark.parametrize("call, error", [
    (lambda: perevod.format_general(np.nan), perevod.InvalidFloatingPointOperation),
    (lambda: perevod.format_general("1.5"), TypeError),
    (lambda: perevod.format_fixed(1.0, 0, 2), ValueError),
    (lambda: perevod.format_fixed(1.0, 8, -1), ValueError),
    (lambda: perevod.parse_number(1.5), TypeError),
])
def test_number_text_refuses_what_it_cannot_write_or_read(call, error):
    with pytest.raises(error):
        call()
