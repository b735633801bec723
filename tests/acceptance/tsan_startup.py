#!/usr/bin/python3
"""Starts a ThreadSanitizer build of monster-editor several times under one
Xvfb, each time in a fresh folder with the sample game: waits for the main
window, closes it with Escape, and reads what TSan wrote. A race report with
a frame in this project's own sources fails the run; reports that lie wholly
inside the system's libraries (Qt, glib, fontconfig, built without TSan, whose
atomics it cannot see) are counted only.
Usage: tsan_startup.py --editor BIN --sample-game BIN --source DIR [--runs N]
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Display, Editor, Failure, Processes, run  # noqa: E402

REPORT = re.compile(r"^WARNING: ThreadSanitizer: (.*?)$(.*?)^={10,}$", re.M | re.S)
# The two accesses that race: who made each, and its stack (not where the
# memory was allocated or the threads created).
ACCESS = re.compile(r"^  (?:Previous )?(?:[Aa]tomic )?(?:[Rr]ead|[Ww]rite)[^\n]* by ([^\n]*):\n((?:    #[^\n]*\n)+)", re.M)
FRAME = re.compile(r"^    #\d+ .*? (\S+?)(?::\d+)* \(([^+)]+)", re.M)


def reports(log, source, build):
    """(ours, theirs): the reports of a race in our code, and the others.
    A race is ours when our code makes one of the racing accesses itself (its
    innermost frame outside TSan is ours), or when a thread other than the
    main one makes it with our code on its stack: a thread we started. Qt's
    own threads racing with the main thread inside Qt, which TSan reports
    because Qt was built without it and its atomics are unseen, are not,
    even when the main thread's stack passes through our code further out.
    The program's frames name their files relative to the build folder."""
    def own(path):
        path = os.path.realpath(os.path.join(build, path))
        return path.startswith(source + os.sep) and not path.startswith(build + os.sep)

    ours, theirs = [], []
    for m in REPORT.finditer(log):
        mine = False
        for who, stack in ACCESS.findall(m.group(0)):
            frames = [(path, module) for path, module in FRAME.findall(stack) if not module.startswith("libtsan")]
            if frames and own(frames[0][0]):
                mine = True
            if not who.startswith("main thread") and any(own(path) for path, _ in frames):
                mine = True
        (ours if mine else theirs).append(m.group(0))
    return ours, theirs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--sample-game", required=True)
    parser.add_argument("--source", required=True, help="the project's source folder")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    source = os.path.realpath(args.source)
    # The build folder: the editor is its ui/monster-editor.
    build = os.path.dirname(os.path.dirname(os.path.realpath(args.editor)))
    Display()
    procs = Processes()
    root = tempfile.mkdtemp(prefix="kmd-tsan-")
    # Every report is written, none stops the program; the exit code says
    # whether there were any.
    os.environ["TSAN_OPTIONS"] = "halt_on_error=0:exitcode=66:second_deadlock_stack=1"
    ours_all, theirs_count, failed = [], 0, []
    started = time.monotonic()
    try:
        for n in range(1, args.runs + 1):
            folder = os.path.join(root, f"run-{n}")
            os.makedirs(folder)
            run([args.sample_game, folder])
            log_path = os.path.join(folder, "editor.log")
            editor = Editor(procs, os.path.abspath(args.editor), folder, log_path, os.path.join(folder, ".data"))
            try:
                window = editor.wait_main(timeout=60)
                window.focus()
                time.sleep(0.5)
                run(["xdotool", "key", "Escape"])
                code = editor.wait_exit(60)
                if code not in (0, 66):
                    failed.append(f"run {n}: the editor ended with exit code {code}")
            except Failure as e:
                failed.append(f"run {n}: {e}")
            finally:
                editor.stop()
            with open(log_path, encoding="utf-8", errors="replace") as f:
                ours, theirs = reports(f.read(), source, build)
            ours_all += ours
            theirs_count += len(theirs)
            print(f"run {n}: {len(ours)} race report(s) in our code, {len(theirs)} inside system libraries only",
                  flush=True)
    finally:
        procs.stop_all()
        if os.environ.get("TSAN_KEEP"):
            print(f"logs kept under {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    for report in ours_all:
        print(report, flush=True)
    print(f"tsan-startup: {args.runs} start-ups in {time.monotonic() - started:.0f} s; "
          f"{len(ours_all)} report(s) in our code, {theirs_count} inside system libraries only")
    for problem in failed:
        print("FAIL " + problem)
    return 1 if ours_all or failed else 0


if __name__ == "__main__":
    sys.exit(main())
