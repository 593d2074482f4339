#!/usr/bin/env python3
"""Runs the program and an empty Qt window side by side and prints ratios.

Figures, each over N alternating runs:
  start      process start -> first frame painted (both report it on stderr with VELMORA_BENCH=1),
             and broken down by the markers each prints on the way (median of each phase)
  pss_idle   PSS of the empty window / of the program on its first screen, once settled
  pss_dash   PSS of the program idle on the dashboard after signing in (demo backend)
  by kind    the three PSS figures above split by kind of mapping (/proc/<pid>/smaps)
  signin     sign-in submitted -> dashboard filled (all start-up loads answered)
  webengine  whether QtWebEngine was mapped on the road to the dashboard (must be no)
  card       the new student's home page shown -> its scorecard card drawn, against a bare
             QWebEngineView program's window shown -> the same page drawn
  pss_cards  PSS of the program idle on the new student's home page with both web cards, against
             the bare QWebEngineView program idle on the scorecard page
  ecard      the profile page's E-Card pressed -> the card's page drawn (bench/ecard_bench), against
             the bare QWebEngineView program's window shown -> the same page drawn: pressed
             POINTER_REST_MS after the pointer came to the row (the web engine gets ready from
             there), and pressed at once with no pointer on it
  web steps  the e-card pressed at once and the scorecard, step by step to the page drawn (the
             web-view module, the engine's environment, its view, the page's load)
Absolute times on shared machines are noisy: read the ratios and the medians.
"""
import argparse
import json
import os
import re
import select
import shutil
import statistics
import subprocess
import tempfile
import time
import urllib.request

DEMO_EMAIL = "demo.student@velmora.example"
NEW_EMAIL = "new.student@velmora.example"
NEW_STUDENT_ID = "10477"
DEMO_PASSWORD = "demo1234"
SETTLE_S = 1.0
# From the pointer coming to rest on the E-Card row to the click.
POINTER_REST_MS = 300


def now_ms():
    return time.monotonic() * 1000.0


def read_pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


# Kinds of mapping, in the order the table prints them: the first rule a mapping's path matches.
KINDS = ["heap and anonymous", "window buffers", "fonts", "our libraries", "Qt libraries and plugins",
         "other libraries", "other files"]
SMAPS_HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def mapping_kind(path):
    if not path or path.startswith("["):
        return "heap and anonymous"  # [heap], [stack], anonymous memory, [vvar]...
    if path.startswith("/SYSV") or path.startswith("/memfd:") or path.startswith("/dev/shm/") or path.startswith("/dev/dri"):
        return "window buffers"  # the X server's shared images and the like
    name = path.split(" (deleted)")[0]
    if name.endswith((".ttf", ".otf", ".ttc", ".pfb", ".cache-8")) or "/fontconfig/" in name:
        return "fonts"
    base = os.path.basename(name)
    if base.startswith(("libapp.", "libvelmora_")):
        return "our libraries"
    if base.startswith(("libQt6", "libqt6", "libQCoro6")) or "/qt6/plugins/" in name:
        return "Qt libraries and plugins"
    if ".so" in base:
        return "other libraries"
    return "other files"


def read_pss_by_kind_kb(pid):
    """PSS of a process summed by kind of mapping."""
    out = dict.fromkeys(KINDS, 0)
    kind = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                header = SMAPS_HEADER.match(line)
                if header:
                    kind = mapping_kind(header.group(1).strip())
                elif line.startswith("Pss:") and kind:
                    out[kind] += int(line.split()[1])
    except OSError:
        pass
    return out


def maps_have(pid, needle):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return needle in f.read()
    except OSError:
        return False


class Marks:
    """Reads the VELMORA_BENCH lines of a process's stderr as they come."""

    def __init__(self, proc):
        self.proc = proc
        self.seen = {}  # event -> monotonic ms
        self.cpu = {}  # event -> processor ms the process had used
        self.buf = b""

    def wait(self, event, timeout_s):
        deadline = time.monotonic() + timeout_s
        while event not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None and not self._pending():
                return None
            r, _, _ = select.select([self.proc.stderr], [], [], min(left, 0.2))
            if r:
                chunk = os.read(self.proc.stderr.fileno(), 65536)
                if not chunk:
                    continue
                self.buf += chunk
                *lines, self.buf = self.buf.split(b"\n")
                for line in lines:
                    parts = line.decode(errors="replace").split()
                    if len(parts) in (3, 4) and parts[0] == "VELMORA_BENCH":
                        self.seen.setdefault(parts[1], float(parts[2]))
                        if len(parts) == 4:
                            self.cpu.setdefault(parts[1], float(parts[3]))
        return self.seen[event]

    def _pending(self):
        r, _, _ = select.select([self.proc.stderr], [], [], 0)
        return bool(r)


# The phases of the start, each between two markers (None: the process's start, before the fork); the
# empty window has only the markers of the first, fourth from last, and last two rows.
PHASES = [
    ("process start -> main", None, "main_entered"),
    ("main -> QApplication made", "main_entered", "application_ready"),
    ("QApplication -> app library loaded", "application_ready", "app_loaded"),
    ("app library -> fonts registered", "app_loaded", "fonts_registered"),
    ("fonts -> root view and splash built", "fonts_registered", "splash_built"),
    ("splash built -> first paint (layout)", "splash_built", "paint_started"),
    ("QApplication -> first paint", "application_ready", "paint_started"),
    ("first paint -> frame done", "paint_started", "first_frame"),
    ("process start -> first frame", None, "first_frame"),
]


# The sign-in, step by step from the submit: the login's answer, the device record's, the dashboard
# built (with its home page), its first frame out, and every start-up load answered.
SIGNIN_PHASES = [
    ("submit -> login answered", "sign_in_submitted", "sign_in_answered"),
    ("login -> device record answered", "sign_in_answered", "device_checked"),
    ("device record -> dashboard built", "device_checked", "dashboard_built"),
    ("dashboard built -> first frame out", "dashboard_built", "dashboard_shown"),
    ("first frame -> every load answered", "dashboard_shown", "dashboard_filled"),
    ("submit -> dashboard filled", "sign_in_submitted", "dashboard_filled"),
]


# A first web page, step by step from the press or the page shown (the first marker of each row
# that came after the start): the web-view module mapped and made, the engine's environment
# started, the engine's view made, the page's load started, the page drawn. A step already done
# before the start (the pointer came to the row first) counts from the start.
WEB_STEPS = ["web_module_loaded", "web_environment_ready", "web_view_made", "web_load_started"]
WEB_STEP_NAMES = ["-> web module loaded", "-> environment started", "-> engine's view made", "-> page's load started",
                  "-> page drawn", "start -> page drawn"]


def record_web(marks, since, until, into):
    a = marks.seen.get(since)
    end = marks.seen.get(until)
    if a is None or end is None:
        return
    prev = a
    for name, event in zip(WEB_STEP_NAMES, WEB_STEPS + [until]):
        t = marks.seen.get(event)
        if t is None:
            continue
        t = max(t, a)
        into.setdefault(name, []).append(t - prev)
        prev = t
    into.setdefault(WEB_STEP_NAMES[-1], []).append(end - a)


def record_signin(marks, into):
    for name, since, until in SIGNIN_PHASES:
        for clock, seen in (("wall", marks.seen), ("cpu", marks.cpu)):
            a, b = seen.get(since), seen.get(until)
            if a is not None and b is not None:
                into.setdefault(clock, {}).setdefault(name, []).append(b - a)


def record_phases(t0, marks, into):
    """Each phase's elapsed and processor time; the process had used no processor time at its start."""
    for name, since, until in PHASES:
        for clock, seen, origin in (("wall", marks.seen, t0), ("cpu", marks.cpu, 0.0)):
            a = origin if since is None else seen.get(since)
            b = seen.get(until)
            if a is not None and b is not None:
                into.setdefault(clock, {}).setdefault(name, []).append(b - a)


def record_kinds(pid, into):
    for kind, kb in read_pss_by_kind_kb(pid).items():
        into.setdefault(kind, []).append(kb)


def start(cmd, env):
    t0 = now_ms()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return t0, proc, Marks(proc)


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def fresh_env(home, extra=None):
    env = dict(os.environ)
    for k in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env.pop(k, None)
    env.update(HOME=home, VELMORA_BENCH="1", QT_QPA_PLATFORM="xcb")
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # the engine refuses to start its sandbox as root
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    if extra:
        env.update(extra)
    return env


def seed_returning_student(home):
    """The onboarding was seen before: the splash leads to the login form."""
    folder = os.path.join(home, ".local", "share", "velmora_student_portal_new")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "preferences.json"), "w") as f:
        json.dump({"is_viewed": True}, f)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def summary(values):
    if not values:
        return None
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "n": len(values)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    program = os.path.join(args.build, "velmora_student_portal_new")
    empty = os.path.join(args.build, "bench", "empty_window")
    backend_exe = os.path.join(args.build, "velmora_demo_backend")

    # The demo student answered both policies before, so the sign-in leads straight to the dashboard;
    # the popups and the welcome video load the web engine, so the dashboard's figures go without them.
    backend = subprocess.Popen([backend_exe, "--policies-accepted", "--no-popups"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    base = backend.stdout.readline().strip()
    origin = base.rsplit("/velmora/pages/apis", 1)[0]
    demo = {"VELMORA_BASE_URL": base, "VELMORA_PORTAL_URL": origin, "VELMORA_SITE_URL": origin,
            "VELMORA_VIDEO_UPLOAD_URL": origin + "/demo/pages/video_upload.html",
            "VELMORA_STUDENT_DETAILS_URL": origin + "/velmora/pages/orientation/update_std_details.php"}
    # The new student has sent the details form already: the home page shows the two cards alone.
    urllib.request.urlopen(urllib.request.Request(
        f"{origin}/velmora/pages/orientation/update_std_details.php?id={NEW_STUDENT_ID}", data=b"phone=1"), timeout=10).read()
    scorecard = f"{base}/scoreboard.php?student_id={NEW_STUDENT_ID}"
    bare = os.path.join(args.build, "bench", "bare_web_view")
    ecard_bench = os.path.join(args.build, "bench", "ecard_bench")
    ecard = f"{origin}/demo/pages/ecard.html"

    res = {k: [] for k in ("start_empty", "start_program", "pss_empty", "pss_program", "pss_dash", "signin",
                           "card_program", "card_bare", "card_bare_start", "pss_cards", "pss_bare",
                           "ecard_program", "ecard_at_once", "ecard_bare")}
    phases = {"program": {}, "empty": {}, "signin": {}}
    web = {"ecard_at_once": {}, "card_program": {}}
    kinds = {"empty": {}, "program": {}, "dash": {}}
    webengine_seen = False
    try:
        for run in range(args.runs):
            home = tempfile.mkdtemp(prefix="velmora-bench-")
            try:
                # Each pair runs in turn first, and each start waits for the machine to settle after
                # the previous process, so neither side always pays for the other's exit.
                order = [lambda: measure_empty(empty, home, res, phases, kinds),
                         lambda: measure_program(program, home, demo, res, phases, kinds)]
                if run % 2:
                    order.reverse()
                for phase in order:
                    time.sleep(SETTLE_S)
                    webengine_seen |= phase()
                # The web cards: the program first, which signs the new student in (the backend then
                # serves that student's scorecard), then the bare view on the same page.
                if shutil.which("xdotool"):
                    time.sleep(SETTLE_S)
                    measure_new_student(program, home, demo, res, web["card_program"])
                    time.sleep(SETTLE_S)
                    measure_bare(bare, home, scorecard, res)
                # The e-card and the bare view on the same page, in turn first.
                if os.path.exists(ecard_bench):
                    pair = [lambda: measure_ecard(ecard_bench, home, demo, res, POINTER_REST_MS, "ecard_program"),
                            lambda: measure_bare(bare, home, ecard, res, key="ecard_bare")]
                    if run % 2:
                        pair.reverse()
                    for phase in pair:
                        time.sleep(SETTLE_S)
                        phase()
                    time.sleep(SETTLE_S)
                    measure_ecard(ecard_bench, home, demo, res, 0, "ecard_at_once", web["ecard_at_once"])
            finally:
                shutil.rmtree(home, ignore_errors=True)
    finally:
        stop(backend)

    report = {k: summary(v) for k, v in res.items()}
    report["webengine_on_road"] = webengine_seen
    report["phases"] = {side: {clock: {k: summary(v) for k, v in c.items()} for clock, c in p.items()}
                        for side, p in phases.items()}
    report["web_steps"] = {side: {k: summary(v) for k, v in steps.items()} for side, steps in web.items()}
    report["pss_by_kind"] = {side: {k: summary(v) for k, v in p.items()} for side, p in kinds.items()}
    with open(args.out, "w") as f:
        json.dump(report, f, indent=2)
    print_table(report)


def measure_empty(empty, home, res, phases, kinds):
    """The empty window: start -> first frame, then its settled memory."""
    t0, p, m = start([empty, "--stay"], fresh_env(home))
    t = m.wait("first_frame", 20)
    if t is not None:
        res["start_empty"].append(t - t0)
        record_phases(t0, m, phases["empty"])
        time.sleep(1.5)
        res["pss_empty"].append(read_pss_kb(p.pid))
        record_kinds(p.pid, kinds["empty"])
    stop(p)
    return False


def measure_program(program, home, demo, res, phases, kinds):
    """The program: start -> first frame and memory on its first screen, then the sign-in as the demo
    student up to the filled dashboard and the memory idle there. True if QtWebEngine was mapped."""
    webengine_seen = False
    seed_returning_student(home)
    t0, p, m = start([program], fresh_env(home, demo))
    t = m.wait("first_frame", 30)
    if t is not None:
        res["start_program"].append(t - t0)
        record_phases(t0, m, phases["program"])
        time.sleep(1.5)
        res["pss_program"].append(read_pss_kb(p.pid))
        record_kinds(p.pid, kinds["program"])
        webengine_seen |= maps_have(p.pid, "libQt6WebEngineCore")
        if shutil.which("xdotool"):
            xdotool_signin(m)
            sub = m.wait("sign_in_submitted", 15)
            filled = m.wait("dashboard_filled", 30)
            if sub is not None and filled is not None:
                res["signin"].append(filled - sub)
                record_signin(m, phases["signin"])
                time.sleep(2.0)
                res["pss_dash"].append(read_pss_kb(p.pid))
                record_kinds(p.pid, kinds["dash"])
                webengine_seen |= maps_have(p.pid, "libQt6WebEngineCore")
    stop(p)
    return webengine_seen


def measure_new_student(program, home, demo, res, web):
    """The new student's home page: shown -> scorecard drawn, then the memory with both cards."""
    seed_returning_student(home)
    _, p, m = start([program], fresh_env(home, demo))
    if m.wait("first_frame", 30) is not None:
        xdotool_signin(m, NEW_EMAIL)
        shown = m.wait("home_shown", 30)
        drawn = m.wait("scoreboardWebView_drawn", 30)
        other = m.wait("orientationImageWebView_drawn", 30)
        if shown is not None and drawn is not None:
            res["card_program"].append(drawn - shown)
            record_web(m, "home_shown", "scoreboardWebView_drawn", web)
        if other is not None:
            time.sleep(2.0)
            res["pss_cards"].append(read_pss_kb(p.pid))
    stop(p)


def measure_ecard(program, home, demo, res, press_after_ms, key, web=None):
    """The profile page's E-Card, pressed `press_after_ms` after the pointer came to it (0: at once,
    no pointer): pressed -> the card's page drawn."""
    _, p, m = start([program, DEMO_EMAIL, DEMO_PASSWORD, str(press_after_ms)], fresh_env(home, demo))
    pressed = m.wait("ecard_pressed", 30)
    drawn = m.wait("ecard_drawn", 30)
    if pressed is not None and drawn is not None:
        res[key].append(drawn - pressed)
        if web is not None:
            record_web(m, "ecard_pressed", "ecard_drawn", web)
    stop(p)


def measure_bare(bare, home, url, res, key=None):
    """The bare QWebEngineView: window shown -> page drawn, then its memory on the page."""
    t0, p, m = start([bare, url], fresh_env(home))
    painted = m.wait("window_shown", 30)
    drawn = m.wait("page_drawn", 30)
    if key and painted is not None and drawn is not None:
        res[key].append(drawn - painted)
    elif painted is not None and drawn is not None:
        res["card_bare"].append(drawn - painted)
        res["card_bare_start"].append(drawn - t0)
        time.sleep(2.0)
        res["pss_bare"].append(read_pss_kb(p.pid))
    stop(p)


def xdotool_signin(marks, email=DEMO_EMAIL):
    """Walks the splash and the login form with the keyboard, as a user could."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "velmora_student_portal_new"],
                           capture_output=True, text=True, timeout=10, check=False)
    windows = found.stdout.split()
    if not windows:
        return
    # No window manager runs under Xvfb: the window gets the keyboard by being focused directly.
    xdotool("windowfocus", windows[0])
    # The splash's one control, "GET STARTED"; then the login form: Tab reaches the e-mail field,
    # Enter there moves to the password field, Enter in the password field signs in.
    xdotool("key", "Tab", "Return")
    if marks.wait("login_page_shown", 10) is None:
        return
    time.sleep(0.5)  # the page's transition
    xdotool("key", "Tab")
    xdotool("type", "--delay", "5", email)
    xdotool("key", "Return")
    xdotool("type", "--delay", "5", DEMO_PASSWORD)
    xdotool("key", "Return")


def print_table(r):
    def fmt(s, unit, scale=1.0):
        if not s:
            return "      n/a"
        return f"{s['median'] * scale:9.1f} {unit} (min {s['min'] * scale:.1f}, max {s['max'] * scale:.1f}, n={s['n']})"

    def ratio(a, b):
        if not a or not b or not b["median"]:
            return "   n/a"
        return f"{a['median'] / b['median']:6.2f}x"

    print("figure                         median (min, max)                          ratio to empty window")
    print(f"start -> first frame, empty    {fmt(r['start_empty'], 'ms')}")
    print(f"start -> first frame, program  {fmt(r['start_program'], 'ms')}   {ratio(r['start_program'], r['start_empty'])}")
    print(f"PSS, empty window              {fmt(r['pss_empty'], 'MB', 1 / 1024)}")
    print(f"PSS, program first screen      {fmt(r['pss_program'], 'MB', 1 / 1024)}   {ratio(r['pss_program'], r['pss_empty'])}")
    print(f"PSS, program idle on dashboard {fmt(r['pss_dash'], 'MB', 1 / 1024)}   {ratio(r['pss_dash'], r['pss_empty'])}")
    print(f"sign-in -> dashboard filled    {fmt(r['signin'], 'ms')}")
    print(f"QtWebEngine loaded on the road to the dashboard: {'yes' if r['webengine_on_road'] else 'no'}")
    print_phases(r["phases"])
    print_signin(r["phases"]["signin"])
    print_kinds(r["pss_by_kind"])
    print("figure                         median (min, max)                          ratio to bare QWebEngineView")
    print(f"shown -> page drawn, bare view {fmt(r['card_bare'], 'ms')}")
    print(f"start -> page drawn, bare view {fmt(r['card_bare_start'], 'ms')}")
    print(f"home -> scorecard drawn        {fmt(r['card_program'], 'ms')}   {ratio(r['card_program'], r['card_bare'])}"
          f" (to the bare view's start: {ratio(r['card_program'], r['card_bare_start'])})")
    print(f"PSS, bare web view on the page {fmt(r['pss_bare'], 'MB', 1 / 1024)}")
    print(f"PSS, new student's home, cards {fmt(r['pss_cards'], 'MB', 1 / 1024)}   {ratio(r['pss_cards'], r['pss_bare'])}")
    print(f"e-card page, bare view         {fmt(r['ecard_bare'], 'ms')}")
    print(f"E-Card pressed -> card drawn   {fmt(r['ecard_program'], 'ms')}   {ratio(r['ecard_program'], r['ecard_bare'])}")
    print(f"{'  no pointer on the row first':31}{fmt(r['ecard_at_once'], 'ms')}   {ratio(r['ecard_at_once'], r['ecard_bare'])}")
    print_web(r.get("web_steps", {}))


def median_of(s):
    return s["median"] if s else None


def print_phases(p):
    def cell(side, clock, name):
        s = p[side].get(clock, {}).get(name)
        return f"{s['median']:8.1f}" if s else "       -"

    # Processor time is what the process itself spent: a loaded machine changes it far less than the
    # elapsed time, which also holds the waits for the X server and for the processor.
    print("start, phase by phase (median ms)              elapsed: program   empty   cpu: program   empty")
    for name, _, _ in PHASES:
        print(f"  {name:<44} {cell('program', 'wall', name)} {cell('empty', 'wall', name)}"
              f"       {cell('program', 'cpu', name)} {cell('empty', 'cpu', name)}")


def print_signin(p):
    def cell(clock, name):
        s = p.get(clock, {}).get(name)
        return f"{s['median']:8.1f}" if s else "       -"

    print("sign-in, phase by phase (median ms)            elapsed       cpu")
    for name, _, _ in SIGNIN_PHASES:
        print(f"  {name:<44} {cell('wall', name)}  {cell('cpu', name)}")


def print_web(w):
    def cell(side, name):
        s = w.get(side, {}).get(name)
        return f"{s['median']:8.1f}" if s else "       -"

    print("first web page, step by step (median ms)       E-Card at once   home -> scorecard")
    for name in WEB_STEP_NAMES:
        print(f"  {name:<44} {cell('ecard_at_once', name)}         {cell('card_program', name)}")


def print_kinds(k):
    def mb(s):
        return f"{s['median'] / 1024:8.1f}" if s else "     n/a"

    print("PSS by kind of mapping (median MB)         empty window  first screen  dashboard")
    totals = {side: 0.0 for side in ("empty", "program", "dash")}
    for kind in KINDS:
        cells = [k[side].get(kind) for side in ("empty", "program", "dash")]
        for side, c in zip(("empty", "program", "dash"), cells):
            totals[side] += median_of(c) or 0
        print(f"  {kind:<40} {mb(cells[0])}      {mb(cells[1])}      {mb(cells[2])}")
    print(f"  {'sum of the medians':<40} {totals['empty'] / 1024:8.1f}      {totals['program'] / 1024:8.1f}"
          f"      {totals['dash'] / 1024:8.1f}")


if __name__ == "__main__":
    main()
