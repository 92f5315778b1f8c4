"""perevod.dask.convert on a real cluster of two worker processes gives the
single-process result; it declares its output without computing anything."""

import numpy as np
import pandas as pd
import pytest

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

import perevod  # noqa: E402
import perevod.dask  # noqa: E402
import perevod.pandas  # noqa: E402
from conftest import assert_same_bits  # noqa: E402


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       host="127.0.0.1", dashboard_address=None)
    try:
        with distributed.Client(cluster) as c:
            yield c
    finally:
        cluster.close()


@pytest.fixture(scope="module")
def frame():
    rng = np.random.default_rng(7)
    n = 200_000
    return pd.DataFrame({"B": rng.uniform(40, 70, n), "L": rng.uniform(20, 170, n),
                         "H": rng.uniform(-100, 3000, n), "id": np.arange(n)})


def test_two_worker_processes_give_the_single_process_result(client, frame):
    ddf = dd.from_pandas(frame, npartitions=8)
    lazy = perevod.dask.convert(ddf, "wgs-to-sk42", axial_meridian=63)
    out = client.compute(lazy).result()
    assert len(client.scheduler_info()["workers"]) == 2
    single = perevod.pandas.convert(frame, "wgs-to-sk42", axial_meridian=63)
    assert list(out.columns) == list(single.columns)
    assert out.index.equals(single.index)
    for name in single.columns:
        assert_same_bits(out[name].to_numpy(np.float64), single[name].to_numpy(np.float64))


def test_a_failing_row_comes_back_from_the_workers_as_the_cores_error(client, frame):
    bad = frame.head(1000).copy()
    bad.loc[500, "H"] = -np.inf
    lazy = perevod.dask.convert(dd.from_pandas(bad, npartitions=4), "wgs-to-sk42",
                                axial_meridian=63)
    with pytest.raises(perevod.FloatingPointOverflow, match="^row 500: Floating point overflow$"):
        client.compute(lazy).result()


def test_the_output_is_declared_and_nothing_runs_before_compute(frame):
    bad = frame.head(1000).copy()
    bad.loc[500, "B"] = np.nan
    lazy = perevod.dask.convert(dd.from_pandas(bad, npartitions=4), "sk42-to-wgs")
    assert list(lazy.columns) == ["B", "L", "H", "id", "B_WGS84", "L_WGS84", "H_WGS84"]
    assert (lazy.dtypes[["B_WGS84", "L_WGS84", "H_WGS84"]] == np.float64).all()
    with pytest.raises(perevod.InvalidFloatingPointOperation, match="^row 500: "):
        lazy.compute(scheduler="synchronous")


def test_bad_arguments_fail_at_once():
    ddf = dd.from_pandas(pd.DataFrame({"B": [55.0], "L": [61.0], "H": [0.0]}), npartitions=1)
    with pytest.raises(ValueError, match="needs axial_meridian"):
        perevod.dask.convert(ddf, "wgs-to-sk42")


def test_the_readme_example_writes_one_file_per_input(client, frame, tmp_path):
    import importlib.util
    import os
    path = os.path.join(os.path.dirname(__file__), "../../python/examples/convert_csv_directory.py")
    spec = importlib.util.spec_from_file_location("convert_csv_directory", path)
    example = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(example)

    source, target = tmp_path / "in", tmp_path / "out"
    source.mkdir()
    parts = {"north.csv": frame.iloc[:300], "south.csv": frame.iloc[300:1000]}
    for name, part in parts.items():
        part[["B", "L", "H"]].to_csv(source / name, index=False)
    example.convert_directory(str(source), str(target), "wgs-to-sk42", "63")

    assert sorted(os.listdir(target)) == sorted(parts)
    for name, part in parts.items():
        written = pd.read_csv(target / name, float_precision="round_trip")
        single = perevod.pandas.convert(part[["B", "L", "H"]].reset_index(drop=True),
                                        "wgs-to-sk42", axial_meridian="63")
        pd.testing.assert_frame_equal(written, single, check_exact=True)
