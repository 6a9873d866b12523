#!/usr/bin/env python3
"""Measures the report tool over time (scripts/bench-history.sh runs it):

- --history --csv over 10,000 snapshot files against --check of the same
  files in one run (the reading and checking any history must do), natively,
  in rounds that alternate the two; the ratio of each round's two times;
- the peak memory of --history --csv over 100,000 snapshot files, natively
  and for the 32-bit Windows build under Wine;
- the CPU time a --watch of an unchanging file takes over a minute, at the
  default interval and at 0.05 s, natively and under Wine;
- under Wine, a Windows writer that saves every 100 ms, opening the file
  unshared as the game does and trying again when the open is refused,
  beside a watch: how many of 1,000 saves had an open refused.

    history_bench.py NATIVE_TOOL WINDOWS_TOOL WINDOWS_WRITER WINE_RUN [ROUNDS [PARTS]]

PARTS picks some of ratio,memory,idle,refused (all by default)."""
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "tool"))
from history_tool_reference import kept, played_image  # noqa: E402


def write_copies(folder, count, seed):
    """`count` sealed snapshots of one player, one a minute, under kept names."""
    rng = random.Random(seed)
    folder.mkdir(parents=True)
    start = 1714594500
    for i in range(count):
        (folder / kept(start + 60 * i).decode()).write_bytes(played_image(rng, 10 + i))
    return sorted(p.name for p in folder.iterdir())


def timed(command, cwd):
    start = time.perf_counter()
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if result.returncode not in (0, 1):
        sys.exit("failed (%d): %s" % (result.returncode, " ".join(command[:3])))
    return elapsed


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], statistics.median(values), q[2]


def history_against_check(tool, root, rounds):
    folder = root / "ten-thousand"
    names = write_copies(folder, 10000, 1)
    check = [tool, "--check"] + names
    history = [tool, "--history", "--csv", "."]
    timed(check, folder)  # warm the page cache
    timed(history, folder)
    checks, histories, ratios = [], [], []
    for i in range(rounds):
        pair = []
        for command in (check, history) if i % 2 == 0 else (history, check):
            pair.append((command is history, timed(command, folder)))
        times = dict(pair)
        checks.append(times[False])
        histories.append(times[True])
        ratios.append(times[True] / times[False])
    low, median, high = quartiles(ratios)
    print("--history --csv of 10,000 files: %.1f ms (median of %d); --check of the same files "
          "in one run: %.1f ms" % (statistics.median(histories) * 1000, rounds,
                                    statistics.median(checks) * 1000))
    print("  ratio per round: median %.2f (interquartile range %.2f-%.2f); goal <= 1.3"
          % (median, low, high))


def peak_memory(command, cwd):
    """The peak resident set of one run, measured in a process of its own."""
    probe = ("import resource, subprocess, sys\n"
             "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, "
             "stderr=subprocess.DEVNULL)\n"
             "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    start = time.perf_counter()
    out = subprocess.run([sys.executable, "-c", probe] + command, cwd=cwd, capture_output=True,
                         text=True, check=True).stdout.split()
    return int(out[0]), int(out[1]), time.perf_counter() - start


def memory(native, windows, wine_run, root):
    folder = root / "hundred-thousand"
    write_copies(folder, 100000, 2)
    for name, command in (("natively (64-bit)", [native]),
                          ("the 32-bit Windows build under Wine", [wine_run, windows])):
        code, kib, seconds = peak_memory(command + ["--history", "--csv", "."], folder)
        rows = subprocess.run(command + ["--history", "--csv", "."], cwd=folder,
                              capture_output=True).stdout.count(b"\r\n") - 1
        print("--history --csv of 100,000 files %s: peak resident %.1f MiB, %d rows, exit %d, "
              "%.1f s" % (name, kib / 1024, rows, code, seconds))


def cpu_seconds(pid):
    """utime + stime of a running process, from /proc."""
    fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_of(prefix):
    """The pid of the Wine server of `prefix`, or None."""
    wanted = b"WINEPREFIX=" + os.fsencode(prefix)
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and (entry / "comm").read_text().startswith("wineserver") \
                    and wanted in (entry / "environ").read_bytes().split(b"\0"):
                return int(entry.name)
        except OSError:
            continue
    return None


def idle_cpu(native, windows, wine_run, root, seconds):
    """The natively run watches side by side; those under Wine one at a
    time, with the CPU their Wine server spends for them."""
    folder = root / "idle"
    folder.mkdir()
    (folder / "Rating.sav").write_bytes(played_image(random.Random(3), 40))
    groups = [[("natively", [native], "1"), ("natively", [native], "0.05")],
              [("under Wine", [wine_run, windows], "1")],
              [("under Wine", [wine_run, windows], "0.05")]]
    for group in groups:
        runs = [(name, interval, subprocess.Popen(
            command + ["--watch", "Rating.sav", "--interval", interval], cwd=folder,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)) for name, command, interval in group]
        time.sleep(10)  # past start-up
        server = wineserver_of(os.environ.get("QUILLMERE_WINEPREFIX", "")) \
            if group[0][0] == "under Wine" else None
        before = {id(p): cpu_seconds(p.pid) for _, _, p in runs}
        server_before = cpu_seconds(server) if server else 0.0
        time.sleep(seconds)
        server_used = cpu_seconds(server) - server_before if server else 0.0
        for name, interval, process in runs:
            used = cpu_seconds(process.pid) - before[id(process)]
            extra = " (and %.3f s of its Wine server's)" % server_used if server else ""
            print("--watch of an unchanging file %s, interval %s s: %.3f s of CPU in %d s "
                  "(%.3f %%)%s" % (name, interval, used, seconds, used / seconds * 100, extra))
            process.send_signal(signal.SIGINT)
        for _, _, process in runs:
            process.wait(timeout=60)


def refused_opens(windows, writer, wine_run, root, saves):
    results = []
    for interval in ("0.05", "1"):
        folder = root / ("writer-" + interval)
        folder.mkdir()
        (folder / "Rating.sav").write_bytes(played_image(random.Random(4), 5))
        # Into a file: a pipe nobody reads until the end would fill and hold the watch.
        lines = open(folder / "watch.jsonl", "wb")
        watch = subprocess.Popen([wine_run, windows, "--watch", "Rating.sav", "--interval",
                                  interval, "--json"], cwd=folder, stdout=lines,
                                 stderr=subprocess.DEVNULL)
        time.sleep(5)
        started = time.perf_counter()
        out = subprocess.run([wine_run, writer, "--generate", str(saves), "Rating.sav", "100"],
                             cwd=folder, capture_output=True, text=True).stdout.split()
        elapsed = time.perf_counter() - started
        time.sleep(3)
        watch.send_signal(signal.SIGINT)
        watch.wait(timeout=60)
        lines.close()
        reported = (folder / "watch.jsonl").read_bytes().count(b'"changes"')
        refused = int(out[3]) if len(out) == 4 else -1
        results.append("under Wine, a writer saving every 100 ms (unshared, retrying), %d saves in "
                     "%.0f s, beside --watch --interval %s: opens refused %d (%.1f %% of saves); "
                     "saves the watch reported %d" % (saves, elapsed, interval, refused,
                                                      refused / saves * 100, reported))
    print("\n".join(results))


def main():
    native, windows, writer, wine_run = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 31
    parts = sys.argv[6].split(",") if len(sys.argv) > 6 else ["ratio", "memory", "idle", "refused"]
    with tempfile.TemporaryDirectory() as directory:
        root = Path(directory)
        if "ratio" in parts:
            history_against_check(native, root, rounds)
        if "memory" in parts:
            memory(native, windows, wine_run, root)
        if "idle" in parts:
            idle_cpu(native, windows, wine_run, root, 60)
        if "refused" in parts:
            refused_opens(windows, writer, wine_run, root, 1000)


if __name__ == "__main__":
    main()
