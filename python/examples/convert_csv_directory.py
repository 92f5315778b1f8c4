#!/usr/bin/python3
"""Converts every CSV file of a directory on a dask.distributed cluster, one
output file of the same name per input.

    convert_csv_directory.py INPUT_DIR OUTPUT_DIR [--command wgs-to-sk42]
        [--axial-meridian DEGREES] [--workers 4 | --scheduler tcp://host:8786]

Every file has a header line that names the columns the command reads (B, L,
H for wgs-to-sk42); they are read as float64 whether a file's values have
decimals or not. Each output has the input's columns and those the command
adds; it appears under its name only when it is complete, so an output
directory never holds a partial file. An error names the file and the row.
Without --scheduler a local cluster of --workers processes runs the work.
"""

import argparse
import glob
import os
import uuid

import dask
import numpy as np
import pandas as pd
from dask.distributed import Client, LocalCluster

import perevod
import perevod.pandas


def _in_file(error, source):
    """error with the file named in its message; the same class and attributes."""
    if isinstance(error, perevod.Error):
        named = type(error)(f"{source}: {error}")
        named.__dict__.update(error.__dict__)
        return named
    return ValueError(f"{source}: {error}")


def convert_file(source, target, command="wgs-to-sk42", axial_meridian=None):
    """Converts the CSV file source into target, written under a temporary
    name beside it and renamed when complete."""
    columns = perevod.pandas.input_columns(command)
    try:
        # "round_trip" reads each text as its nearest double.
        table = pd.read_csv(source, float_precision="round_trip",
                            dtype={c: np.float64 for c in columns})
        # Dask runs the files side by side: one thread for each.
        converted = perevod.pandas.convert(table, command, axial_meridian=axial_meridian,
                                           threads=1)
    except ValueError as e:
        raise _in_file(e, source) from None
    directory, name = os.path.split(target)
    temporary = os.path.join(directory, f".{name}.{uuid.uuid4().hex}.part")
    try:
        with open(temporary, "x", newline="") as out:
            converted.to_csv(out, index=False)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, target)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def _failure(*args):
    """convert_file's error, returned, or None: one failing file does not stop the others."""
    try:
        convert_file(*args)
    except Exception as e:  # noqa: BLE001 - handed back to convert_directory
        return e
    return None


def convert_directory(source, target, command="wgs-to-sk42", axial_meridian=None):
    """Converts source/*.csv into target/ on the current Dask client, a task
    per file; when every task has ended, raises the error of the first file
    that failed, if any."""
    inputs = sorted(glob.glob(os.path.join(source, "*.csv")))
    if not inputs:
        raise FileNotFoundError(f"no *.csv file in {source}")
    os.makedirs(target, exist_ok=True)
    tasks = [dask.delayed(_failure)(path, os.path.join(target, os.path.basename(path)),
                                    command, axial_meridian)
             for path in inputs]
    failures = [e for e in dask.compute(*tasks) if e is not None]
    if failures:
        if len(failures) > 1:
            failures[0].add_note(f"{len(failures) - 1} more files failed as well")
        raise failures[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--command", default="wgs-to-sk42")
    parser.add_argument("--axial-meridian", help="degrees, for the commands with plane coordinates")
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--scheduler", help="address of a running scheduler")
    args = parser.parse_args()
    if args.scheduler:
        with Client(args.scheduler):
            convert_directory(args.source, args.target, args.command, args.axial_meridian)
        return
    with LocalCluster(n_workers=args.workers, threads_per_worker=1) as cluster, Client(cluster):
        convert_directory(args.source, args.target, args.command, args.axial_meridian)


if __name__ == "__main__":
    main()
