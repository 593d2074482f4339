#!/usr/bin/env python3
"""Runs bench/responsiveness_bench several times (one walk per process) and merges the walks.

The walks share the computer's caches (XDG_CACHE_HOME: GStreamer's plug-in registry, the OpenGL
driver's compiled shaders), as a student's computer keeps them between runs: the first walk is the
program's first run on the computer, the others are later runs. Per road: the first walk's longest
round trip of a window ping, then over the later walks the longest, its 99th percentile over all
the road's pings and the same two for the empty window pinged alongside, and in how many walks the
program's longest round trip on the road went over 200 ms. Then the sign-in's markers (median ms
after the submit).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def percentile(values, p):
    if not values:
        return 0.0
    values = sorted(values)
    return values[min(len(values) - 1, int(p * (len(values) - 1) + 0.5))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--walks", type=int, default=5)
    ap.add_argument("--trace", action="store_true")
    args = ap.parse_args()

    walks = []
    cache = tempfile.mkdtemp(prefix="velmora-walk-cache-")
    env = dict(os.environ, VELMORA_BENCH_CACHE=cache)
    for n in range(args.walks):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "walk.json")
            cmd = [args.bench, "--json", out] + (["--trace"] if args.trace else [])
            run = subprocess.run(cmd, capture_output=True, text=True, timeout=900, env=env)
            if args.trace or run.returncode != 0:
                sys.stdout.write(run.stdout)
            if run.returncode != 0:
                sys.stderr.write(run.stderr[-4000:])
                print(f"walk {n + 1}: the bench ended with {run.returncode}")
            if os.path.exists(out):
                with open(out) as f:
                    walks.append(json.load(f))
        time.sleep(1.0)
    if not walks:
        return 1

    shutil.rmtree(cache, ignore_errors=True)
    names = [r["road"] for r in walks[0]["roads"]]
    rows = []
    later = walks[1:] or walks
    print(f"round trip of a window ping every 100 ms, per road: the first walk (the computer's caches empty), "
          f"then {len(later)} later walk(s)")
    print(f"{'road':<56} {'1st walk':>9}   {'longest':>9} {'p99':>9}   {'empty:max':>9} {'p99':>9}  {'>200 ms':>7}")
    for i, name in enumerate(names):
        program, empty, over, longest_per_walk = [], [], 0, []
        first = max(walks[0]["roads"][i]["program"], default=0.0) if i < len(walks[0]["roads"]) else 0.0
        over += first > 200
        for w in later:
            if i >= len(w["roads"]):
                continue
            road = w["roads"][i]
            program += road["program"]
            empty += road["empty"]
            worst = max(road["program"], default=0.0)
            longest_per_walk.append(worst)
            if w is not walks[0]:
                over += worst > 200
        row = {"road": name, "first_walk": first, "longest": max(program, default=0.0), "p99": percentile(program, 0.99),
               "empty_longest": max(empty, default=0.0), "empty_p99": percentile(empty, 0.99),
               "walks_over_200": over, "longest_per_walk": longest_per_walk}
        rows.append(row)
        print(f"{name[:56]:<56} {first:6.1f} ms   {row['longest']:6.1f} ms {row['p99']:6.1f} ms   "
              f"{row['empty_longest']:6.1f} ms {row['empty_p99']:6.1f} ms  {over:>3}/{len(walks)}")
    print(f"longest round trip of the program on any road: first walk "
          f"{max(r['first_walk'] for r in rows):.1f} ms, later walks {max(r['longest'] for r in rows):.1f} ms")
    everything = [t for w in walks for r in w["roads"] for t in r["program"]]
    blank = [t for w in walks for r in w["roads"] for t in r["empty"]]
    print(f"p99 over every road of every walk: program {percentile(everything, 0.99):.1f} ms, "
          f"empty window {percentile(blank, 0.99):.1f} ms")

    marks = {}
    for w in walks:
        for m in w.get("sign_in", []):
            marks.setdefault(m["event"], []).append(m["ms"])
    if marks:
        print("sign-in, marker by marker (median ms after the submit)")
        for event, values in sorted(marks.items(), key=lambda kv: statistics.median(kv[1])):
            print(f"  {event:<40} {statistics.median(values):8.1f}   (n={len(values)})")
    with open(args.out, "w") as f:
        json.dump({"roads": rows, "walks": len(walks)}, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
