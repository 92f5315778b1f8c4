#!/usr/bin/python3
"""Converts every CSV file of a directory on a dask.distributed cluster, one
output file of the same name per input.

    convert_csv_directory.py INPUT_DIR OUTPUT_DIR [--command wgs-to-sk42]
        [--axial-meridian DEGREES] [--workers 4 | --scheduler tcp://host:8786]

All files have the same header line, which names the columns the command
reads (B, L, H for wgs-to-sk42); each output has them and the columns the
command adds. Without --scheduler a local cluster of --workers processes runs
the work.
"""

import argparse
import glob
import os

import dask.dataframe as dd
from dask.distributed import Client, LocalCluster

import perevod.dask


def convert_directory(source, target, command="wgs-to-sk42", axial_meridian=None):
    """Converts source/*.csv into target/ on the current Dask client."""
    inputs = sorted(glob.glob(os.path.join(source, "*.csv")))
    if not inputs:
        raise FileNotFoundError(f"no *.csv file in {source}")
    # One partition per file; "round_trip" reads each text as its nearest double.
    table = dd.read_csv(inputs, blocksize=None, float_precision="round_trip")
    converted = perevod.dask.convert(table, command, axial_meridian=axial_meridian)
    os.makedirs(target, exist_ok=True)
    converted.to_csv([os.path.join(target, os.path.basename(p)) for p in inputs], index=False)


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
