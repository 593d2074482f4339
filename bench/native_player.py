#!/usr/bin/env python3
"""The popup player against a minimal libmpv program, alternating runs on the same clip.

  first frame  PopupPreloader::nativeFor(clip) -> first drawn picture (native_player_bench), against
               mpv_create -> first picture of a minimal program (minimal_mpv); cold is the first in
               its process (the media module, or libmpv's first use, on the way), warm the second
  pss          PSS one prepared, unshown player adds to the program, against the minimal program's
               whole PSS with its clip open, and against what opening the clip added there
Absolute times on a shared machine are noisy: read the ratios of the medians.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys


def run(cmd, env):
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        sys.exit(f"{cmd[0]} failed: {out.stderr.strip()[-400:]}")
    return json.loads(out.stdout.strip().splitlines()[-1])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--clip", required=True)
    p.add_argument("--runs", type=int, default=5)
    a = p.parse_args()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    ours, mini = [], []
    for _ in range(a.runs):
        ours.append(run([os.path.join(a.build, "bench", "native_player_bench"), a.clip], env))
        mini.append(run([os.path.join(a.build, "bench", "minimal_mpv"), a.clip], env))

    def med(rows, key):
        return statistics.median(r[key] for r in rows)

    def added(rows):
        return statistics.median(r["pss_after_kb"] - r["pss_before_kb"] for r in rows)

    rows = [
        ("first frame, cold (ms)", med(ours, "cold_ms"), med(mini, "cold_ms")),
        ("first frame, warm (ms)", med(ours, "warm_ms"), med(mini, "warm_ms")),
        ("PSS added by one prepared player vs minimal total (KB)", added(ours), med(mini, "pss_after_kb")),
        ("PSS added by one prepared player vs minimal added (KB)", added(ours), added(mini)),
    ]
    print(f"{'figure':58} {'ours':>10} {'minimal':>10} {'ratio':>7}   (median of {a.runs} runs)")
    for name, x, y in rows:
        print(f"{name:58} {x:10.1f} {y:10.1f} {x / y if y else float('nan'):7.2f}")


if __name__ == "__main__":
    main()
