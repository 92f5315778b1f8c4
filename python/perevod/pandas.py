"""The conversions of perevod-cli over the columns of a pandas DataFrame."""

import numpy as np
import pandas as pd

import perevod
from perevod._arrays import real_array
# Per command: the columns read by default, the columns added (named as
# perevod-cli --header names them), whether plane coordinates are involved.
from perevod._core import COMMANDS as _COMMANDS

#: The commands of perevod-cli, by name.
COMMANDS = tuple(_COMMANDS)


def input_columns(command):
    """The names of the columns `command` reads by default, in order."""
    return _COMMANDS[_command(command)][0]


def added_columns(command):
    """The names of the columns `command` adds, in order."""
    return _COMMANDS[_command(command)][1]


def _column(df, name):
    """The column as float64: numbers as the array functions take them; a
    missing value of a nullable column (<NA>) becomes NaN, which fails as NaN does."""
    column = df[name]
    what = f"column {name!r}"
    if not isinstance(column.dtype, pd.api.extensions.ExtensionDtype) \
            or column.dtype.kind not in "biuf":
        return real_array(what, column.to_numpy())
    missing = column.isna().to_numpy()
    values = real_array(what, column.to_numpy(dtype=column.dtype.numpy_dtype, na_value=0))
    return np.where(missing, np.nan, values) if missing.any() else values


def _command(command):
    if command not in _COMMANDS:
        raise ValueError(f"unknown command {command!r}; the commands are {', '.join(COMMANDS)}")
    return command


def _results(command, inputs, axial_meridian, elements, errors, threads):
    options = {"errors": errors, "threads": threads}
    collect = errors == "nan"

    def call(function, *args, **kwargs):
        results = function(*args, **kwargs, **options)
        return (results[:-1], results[-1]) if collect else (results, None)

    if command == "sk42-to-plane":
        return call(perevod.sk42_to_plane, *inputs, axial_meridian)
    if command == "plane-to-sk42":
        return call(perevod.plane_to_sk42, *inputs, axial_meridian)
    if command == "sk42-to-wgs":
        return call(perevod.sk42_to_wgs84, *inputs, **elements)
    if command == "plane-to-wgs":
        x, y, h = inputs
        (b, l), failed = call(perevod.plane_to_sk42, x, y, axial_meridian)
        wgs, failed_wgs = call(perevod.sk42_to_wgs84, b, l, h, **elements)
        return (b, l, *wgs), (failed if failed is None else failed | failed_wgs)
    sk, failed = call(perevod.wgs84_to_sk42, *inputs, **elements)
    plane, failed_plane = call(perevod.sk42_to_plane, sk[0], sk[1], axial_meridian)
    if failed is not None:
        failed = failed | failed_plane
    return ((*sk, *plane) if command == "wgs-to-sk42" else plane), failed


def convert(df, command, columns=None, axial_meridian=None, *, pz_to_wgs=None, sk42_to_pz=None,
            elements=None, errors="raise", threads=None):
    """A new DataFrame: df with the columns that perevod-cli `command` adds.

    df: the frame; it is not changed.
    command: "wgs-to-sk42", "plane-to-wgs", "sk42-to-wgs", "sk42-to-plane",
        "plane-to-sk42" or "wgs-to-plane".
    columns: the names of the input columns, in the command's order: B, L, H
        (decimal degrees and metres; WGS-84 or SK-42 as the command reads) or
        X, Y (metres, Y with the 500000 m false easting) and H (SK-42 height,
        metres). By default the names the command's header uses, such as
        ("B", "L", "H"). The columns hold numbers: NumPy's, or pandas'
        nullable Float64, Int64, ... whose <NA> counts as NaN.
    axial_meridian: the zone's axial meridian in decimal degrees (a number or a
        text), for every command that reads or writes plane coordinates.
    pz_to_wgs, sk42_to_pz, elements: the element sets and the preset they
        replace, as in perevod.wgs84_to_sk42, for every command that changes
        the datum.
    errors: "raise" raises for the first failing row, naming its index label;
        "nan" puts NaN into every added column of a failing row.
    threads: threads to use; None for all cores.

    The added columns are float64 with the bits of the array functions: for
    "wgs-to-sk42" B_SK42, L_SK42, H_SK42 from wgs84_to_sk42, then X, Y from
    sk42_to_plane of them, as a spreadsheet row computes them. An added column
    that df already has is an error.
    """
    default_columns, added, plane = _COMMANDS[_command(command)]
    datum = "wgs" in command
    columns = default_columns if columns is None else tuple(columns)
    if len(columns) != len(default_columns):
        raise ValueError(f"{command} reads {len(default_columns)} columns "
                         f"({', '.join(default_columns)}), not {len(columns)}")
    missing = [c for c in columns if c not in df.columns]
    if missing:
        raise KeyError(f"df has no column {missing[0]!r}")
    present = [c for c in added if c in df.columns]
    if present:
        raise ValueError(f"df already has the column {present[0]!r} that {command} adds")
    if plane and axial_meridian is None:
        raise ValueError(f"{command} needs axial_meridian")
    if not plane and axial_meridian is not None:
        raise ValueError(f"{command} takes no axial_meridian")
    if not datum and (pz_to_wgs is not None or sk42_to_pz is not None or elements is not None):
        raise ValueError(f"{command} takes no element sets")
    elements = {"pz_to_wgs": pz_to_wgs, "sk42_to_pz": sk42_to_pz,
                "elements": elements} if datum else {}

    inputs = [_column(df, c) for c in columns]
    try:
        results, failed = _results(command, inputs, axial_meridian, elements, errors, threads)
    except perevod.Error as e:
        if e.index is None:
            raise
        label = df.index[e.index]
        error = type(e)(f"row {label!r}: {e.core_message}")
        error.index, error.core_message = label, e.core_message
        if isinstance(e, perevod.NotANumber):
            error.text, error.argument = e.text, e.argument
        raise error from None
    out = df.copy()
    for name, values in zip(added, results):
        values = np.array(values, dtype=np.float64)
        if failed is not None:
            values[failed] = np.nan
        out[name] = values
    return out
