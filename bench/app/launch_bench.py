"""Inner part of bench/app/launch.sh: runs inside the throw-away keyring and X display."""
import argparse
import base64
import os
import statistics
import subprocess
import tempfile
import time
import uuid
from xml.sax.saxutils import escape

EMAIL = "bench.launch@example.org"
PASSWORD = "Passw0rd-di-prova"
MASTER = "Master-Pr0va!"
ENTRIES = 1000  # --entries changes it


def field(state, name):
    for line in open(state, encoding="utf-8"):
        if line.startswith(name + "="):
            return line.split("=", 1)[1].strip()
    raise KeyError(name)


def seed_velandra(build, state):
    subprocess.run([f"{build}/bin/velandra-seed-vault", "--url", field(state, "url"), "--key",
                    field(state, "key"), "--outbox", field(state, "outbox"), "--email", EMAIL,
                    "--password", PASSWORD, "--master", MASTER, "--count", str(ENTRIES),
                    "--keep-session"], check=True)


def keepassxc_database(folder):
    """A KeePass XML export with the same number of entries, imported into a .kdbx."""
    def uid():
        return base64.b64encode(uuid.uuid4().bytes).decode()
    entries = []
    for i in range(ENTRIES):
        strings = {"Title": f"Servizio {i}", "UserName": f"utente{i}@example.org",
                   "Password": f"pw-{uuid.uuid4().hex[:16]}", "URL": f"https://servizio{i}.example.org",
                   "Notes": "Nota di prova"}
        body = "".join(f"<String><Key>{k}</Key><Value>{escape(v)}</Value></String>" for k, v in strings.items())
        entries.append(f"<Entry><UUID>{uid()}</UUID>{body}</Entry>")
    xml = (f'<?xml version="1.0" encoding="utf-8" standalone="yes"?><KeePassFile><Meta>'
           f"<Generator>bench</Generator><DatabaseName>bench</DatabaseName></Meta><Root><Group>"
           f"<UUID>{uid()}</UUID><Name>bench</Name>{''.join(entries)}</Group></Root></KeePassFile>")
    xml_path = os.path.join(folder, "bench.xml")
    kdbx = os.path.join(folder, "bench.kdbx")
    with open(xml_path, "w", encoding="utf-8") as out:
        out.write(xml)
    # The key derivation takes as long as Velandra's, so neither side's unlock is favoured.
    subprocess.run(["keepassxc-cli", "import", "-q", "-p", "-t", "100", xml_path, kdbx],
                   input=f"{MASTER}\n{MASTER}\n", text=True, check=True)
    config = os.path.expanduser("~/.config/keepassxc")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "keepassxc.ini"), "w", encoding="utf-8") as out:
        # No first-run question about update checks, no tray, no reopened files, and no hand-over
        # to a copy still closing from the run before.
        out.write("[General]\nSingleInstance=false\nUpdateCheckMessageShown=true\nCheckForUpdates=false\n"
                  "RememberLastDatabases=false\nOpenPreviousDatabasesOnStartup=false\n"
                  "[GUI]\nShowTrayIcon=false\n")
    return kdbx


def visible_window(pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                            capture_output=True, text=True)
    return result.stdout.split()[0] if result.stdout.split() else None


def resident_kib(pid):
    """VmRSS and Pss (shared pages divided among their users) in KiB."""
    rss = pss = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
    return rss, pss


def cpu_ms(pid):
    """User plus system CPU time the process has used so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def wait_for(predicate, deadline_s=30.0):
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.005)
    raise TimeoutError


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def trace_marks(trace_file, launched):
    """The marks printed so far, in ms since `launched` (epoch ms)."""
    found = {}
    for line in open(trace_file, encoding="utf-8", errors="replace"):
        parts = line.split()
        # "velandra-startup NAME EPOCH_MS RSS_KIB"
        if len(parts) >= 3 and parts[0] == "velandra-startup" and parts[1] not in found:
            found[parts[1]] = int(parts[2]) - launched
    return found


def velandra_env(state, **extra):
    return dict(os.environ, VELANDRA_BACKEND_URL=field(state, "url"),
                VELANDRA_PUBLISHABLE_KEY=field(state, "key"), VELANDRA_STARTUP_TRACE="1", **extra)


def type_into(window, text):
    """Keys typed into the window as a user types them (XTEST), the window focused first."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)


def submit(pid, window):
    """Presses Return in the window; the wall clock (epoch ms) and the CPU time just before."""
    cpu = cpu_ms(pid)
    pressed = time.time() * 1000
    subprocess.run(["xdotool", "key", "--window", window, "Return"], check=True)
    return pressed, cpu


def frame_times(log_file, offset):
    """Frame times (ms) Qt Quick printed (QSG_RENDER_TIMING) after byte `offset` of its log."""
    times = []
    with open(log_file, encoding="utf-8", errors="replace") as log:
        log.seek(offset)
        for line in log:
            # "qt.scenegraph.time.renderloop: Frame rendered with 'basic' renderloop in 12ms, ..."
            parts = line.replace(",", " ").split()
            if parts and parts[0].startswith("qt.scenegraph.time.renderloop") and "rendered" in parts:
                times.append(float(parts[parts.index("in") + 1].rstrip("ms")))
    return times


def scroll_cpu_ms(pid, window, height_fraction):
    """CPU time of 300 wheel steps (100 a second for 3 s) over the window's list, which both
    programs show right of the middle, at `height_fraction` of the window's height."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                              text=True, check=True).stdout
    size = dict(line.split("=", 1) for line in geometry.split())
    x, y = int(size["WIDTH"]) * 5 // 8, int(int(size["HEIGHT"]) * height_fraction)
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], check=True)
    time.sleep(0.5)
    before = cpu_ms(pid)
    subprocess.run(["xdotool", "click", "--repeat", "300", "--delay", "10", "5"], check=True)
    time.sleep(0.3)
    return cpu_ms(pid) - before


def run_velandra_unlock(build, state, trace_file):
    """Launch, wait for the usable unlock form, type the master password, press Return: time
    from the key to the first frame that shows the list (the app's mark), CPU
    time in between, memory with the list shown, then frame times while the list scrolls."""
    env = velandra_env(state, QSG_RENDER_TIMING="1", QT_MESSAGE_PATTERN="%{category}: %{message}")
    with open(trace_file, "w") as trace:
        launched = time.time() * 1000
        process = subprocess.Popen([f"{build}/bin/velandra"], env=env, stderr=trace)
    try:
        window = wait_for(lambda: visible_window(process.pid))
        wait_for(lambda: "unlock-ready" in trace_marks(trace_file, launched))
        time.sleep(1)  # the form settled, as a user sees it before typing
        type_into(window, MASTER)
        time.sleep(0.5)
        pressed, cpu_before = submit(process.pid, window)
        marks = wait_for(lambda: (lambda m: m if "vault-list-shown" in m else None)(
            trace_marks(trace_file, pressed)), 60)
        cpu = cpu_ms(process.pid) - cpu_before
        time.sleep(2)
        memory = resident_kib(process.pid)
        scroll_from = os.path.getsize(trace_file)
        scroll_cpu = scroll_cpu_ms(process.pid, window, 0.75)
        frames = frame_times(trace_file, scroll_from)
    finally:
        stop(process)
    in_app = marks["vault-list-shown"] - marks.get("unlock-submitted", float("nan"))
    return marks["vault-list-shown"], in_app, cpu, memory, frames, scroll_cpu, marks


def run_keepassxc_unlock(kdbx):
    """KeePassXC on the locked database: type the password into its unlock form, press Return,
    time until its window's title shows the database open (its list drawn with it), CPU time
    in between, memory with the list shown."""
    process, window = start_keepassxc(kdbx, [])
    try:
        time.sleep(1)
        type_into(window, MASTER)
        time.sleep(0.5)
        pressed, cpu_before = submit(process.pid, window)

        def unlocked():
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout
            return "bench" in name and "[" not in name
        wait_for(unlocked)
        shown = time.time() * 1000 - pressed
        cpu = cpu_ms(process.pid) - cpu_before
        time.sleep(2)
        memory = resident_kib(process.pid)
        # The same window size as Velandra's (the screen's), so both scroll as many rows; its
        # list is then in the upper half, above the entry's details.
        subprocess.run(["xdotool", "windowsize", "--sync", window, "1280", "800"], check=True)
        time.sleep(1)
        scroll_cpu = scroll_cpu_ms(process.pid, window, 0.3)
    finally:
        stop(process)
    return shown, cpu, memory, scroll_cpu


def run_velandra(build, state, trace_file):
    env = velandra_env(state)
    with open(trace_file, "w") as trace:
        launched = time.time() * 1000
        process = subprocess.Popen([f"{build}/bin/velandra"], env=env, stderr=trace)
    if os.environ.get("VELANDRA_BENCH_PERF"):  # a CPU profile of this launch, for looking into it
        subprocess.Popen(["perf", "record", "-F", "1000", "-g", "-p", str(process.pid), "-o",
                          os.environ["VELANDRA_BENCH_PERF"]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        try:
            wait_for(lambda: visible_window(process.pid))
        except TimeoutError:
            raise SystemExit("velandra showed no window; its output:\n" + open(trace_file).read())
        window_ms = time.time() * 1000 - launched

        found = wait_for(lambda: (lambda m: m if "unlock-ready" in m else None)(trace_marks(trace_file, launched)))
        cpu = cpu_ms(process.pid)
        if os.environ.get("VELANDRA_BENCH_VERBOSE"):
            print("velandra marks:", " ".join(f"{k}={v:.0f}" for k, v in sorted(found.items(), key=lambda kv: kv[1])))
        time.sleep(2)  # what the form holds once it has settled
        memory = resident_kib(process.pid)
        if os.environ.get("VELANDRA_BENCH_SMAPS"):
            subprocess.run(["cp", f"/proc/{process.pid}/smaps", os.environ["VELANDRA_BENCH_SMAPS"]])
    finally:
        stop(process)
    return window_ms, found, memory, cpu


def start_keepassxc(kdbx, arguments, password=None):
    """KeePassXC on the database, its output kept beside it; waits for its first window (on a
    loaded machine its start has taken over 30 s)."""
    log = os.path.join(os.path.dirname(kdbx), "keepassxc.log")
    with open(log, "w") as out:
        process = subprocess.Popen(["keepassxc"] + arguments + [kdbx], stdin=subprocess.PIPE, stdout=out,
                                   stderr=out, text=True)
    if password:
        process.stdin.write(password + "\n")
        process.stdin.flush()
    try:
        return process, wait_for(lambda: visible_window(process.pid), 120)
    except TimeoutError:
        stop(process)
        raise SystemExit(f"keepassxc showed no window (exit {process.returncode}); its output:\n" + open(log).read())


def run_keepassxc(kdbx, unlock):
    launched = time.time() * 1000
    process, window = start_keepassxc(kdbx, ["--pw-stdin"] if unlock else [], MASTER if unlock else None)
    try:
        window_ms = time.time() * 1000 - launched
        cpu = cpu_ms(process.pid)
        unlocked_ms = None
        if unlock:
            def unlocked():
                name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                      text=True).stdout
                return "bench" in name and "[" not in name
            wait_for(unlocked)
            unlocked_ms = time.time() * 1000 - launched
        time.sleep(2)
        memory = resident_kib(process.pid)
    finally:
        stop(process)
    return window_ms, unlocked_ms, memory, cpu


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    global ENTRIES
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--state", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--entries", type=int, default=ENTRIES)
    args = parser.parse_args()
    ENTRIES = args.entries
    folder = tempfile.mkdtemp()
    seed_velandra(args.build, args.state)
    kdbx = keepassxc_database(folder)
    trace_file = os.path.join(folder, "trace.log")

    rows = {"velandra": [], "keepassxc-locked": [], "keepassxc-unlocked": [], "velandra-unlock": [],
            "keepassxc-unlock": []}
    # Interleaved, so a change in the machine's load falls on both programs alike.
    for _ in range(args.runs):
        rows["velandra"].append(run_velandra(args.build, args.state, trace_file))
        rows["keepassxc-locked"].append(run_keepassxc(kdbx, unlock=False))
        rows["keepassxc-unlocked"].append(run_keepassxc(kdbx, unlock=True))
        rows["velandra-unlock"].append(run_velandra_unlock(args.build, args.state, trace_file))
        rows["keepassxc-unlock"].append(run_keepassxc_unlock(kdbx))

    velandra = rows["velandra"]
    print(f"runs: {args.runs}, {ENTRIES} entries (medians; memory in MiB, RSS / PSS)")
    print(f"velandra  first window {median([r[0] for r in velandra]):7.0f} ms")
    for mark in velandra[0][1]:
        print(f"velandra  mark {mark:<15} {median([r[1].get(mark, float('nan')) for r in velandra]):7.0f} ms")
    print(f"velandra  at unlock form  RSS {median([r[2][0] for r in velandra]) / 1024:6.1f}"
          f"  PSS {median([r[2][1] for r in velandra]) / 1024:6.1f}")
    print(f"velandra  CPU time launch to usable form {median([r[3] for r in velandra]):7.0f} ms")
    locked, unlocked = rows["keepassxc-locked"], rows["keepassxc-unlocked"]
    print(f"keepassxc CPU time launch to its unlock form {median([r[3] for r in locked]):7.0f} ms")
    print(f"keepassxc first window (its unlock form) {median([r[0] for r in locked]):7.0f} ms")
    print(f"keepassxc at unlock form  RSS {median([r[2][0] for r in locked]) / 1024:6.1f}"
          f"  PSS {median([r[2][1] for r in locked]) / 1024:6.1f}")
    print(f"keepassxc launch to unlocked list {median([r[1] for r in unlocked]):7.0f} ms")
    print(f"keepassxc with list shown RSS {median([r[2][0] for r in unlocked]) / 1024:6.1f}"
          f"  PSS {median([r[2][1] for r in unlocked]) / 1024:6.1f}")
    usable = median([r[1]["unlock-ready"] for r in velandra])
    print(f"ratio launch-to-usable velandra/keepassxc: {usable / median([r[0] for r in locked]):.2f}")
    print(f"ratio RSS at unlock form velandra/keepassxc-with-list: "
          f"{median([r[2][0] for r in velandra]) / median([r[2][0] for r in unlocked]):.2f}")

    v_unlock, k_unlock = rows["velandra-unlock"], rows["keepassxc-unlock"]
    v_shown, k_shown = median([r[0] for r in v_unlock]), median([r[0] for r in k_unlock])
    v_cpu, k_cpu = median([r[2] for r in v_unlock]), median([r[1] for r in k_unlock])
    v_rss, k_rss = median([r[3][0] for r in v_unlock]), median([r[2][0] for r in k_unlock])
    print(f"unlock: Return pressed to the list shown (ms): velandra {v_shown:.0f}"
          f" (runs {' '.join(f'{r[0]:.0f}' for r in v_unlock)}; in the app, submitted to shown"
          f" {median([r[1] for r in v_unlock]):.0f}), keepassxc {k_shown:.0f}"
          f" (runs {' '.join(f'{r[0]:.0f}' for r in k_unlock)}), ratio {v_shown / k_shown:.2f}")
    for mark in [m for m, at in v_unlock[0][6].items() if at >= 0]:
        print(f"velandra  unlock mark {mark:<18} {median([r[6].get(mark, float('nan')) for r in v_unlock]):7.0f} ms after Return")
    print(f"unlock: CPU time in between (ms): velandra {v_cpu:.0f}, keepassxc {k_cpu:.0f}, ratio {v_cpu / k_cpu:.2f}")
    print(f"with the list shown, RSS / PSS (MiB): velandra {v_rss / 1024:.1f} / "
          f"{median([r[3][1] for r in v_unlock]) / 1024:.1f}, keepassxc {k_rss / 1024:.1f} / "
          f"{median([r[2][1] for r in k_unlock]) / 1024:.1f}, RSS ratio {v_rss / k_rss:.2f}")
    # The CPU the 3 s of scrolling cost, whatever the renderer (the software renderer prints
    # no frame times).
    v_scroll, k_scroll = median([r[5] for r in v_unlock]), median([r[3] for r in k_unlock])
    print(f"CPU while scrolling the list 3 s (300 wheel steps): velandra {v_scroll:.0f} ms"
          f" (runs {' '.join(f'{r[5]:.0f}' for r in v_unlock)}), keepassxc {k_scroll:.0f} ms"
          f" (runs {' '.join(f'{r[3]:.0f}' for r in k_unlock)}), ratio {v_scroll / k_scroll:.2f}")
    frames = sorted(t for r in v_unlock for t in r[4])
    if frames:
        print(f"velandra scrolling the list (all runs): {len(frames)} frames, frame time median "
              f"{median(frames):.1f} ms, 99th percentile {frames[min(len(frames) - 1, int(0.99 * len(frames)))]:.1f}"
              f" ms, longest {frames[-1]:.1f} ms, over 16.7 ms: {sum(1 for t in frames if t > 16.7)}")


if __name__ == "__main__":
    main()
