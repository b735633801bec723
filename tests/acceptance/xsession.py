"""The real editor in a real X server, seen and driven as a person would.

Xvfb (started by scripts/xvfb) gives the screen, xdotool the keyboard and mouse, xprop the window
properties, ImageMagick's import the pixels, xclip the clipboard. There is no
window manager: a window gets the keyboard through `xdotool windowfocus`, and
the test gives the focus back to the main window after each dialog, as a
window manager would.

Every process started here is ended by its pid; every wait is bounded.
"""

import ctypes
import os
import re
import signal
import subprocess
import time

TITLE = "Редактор описаний монстров"
OPEN_TITLE = "Загрузка файла описаний"

# The client area as designed; controls are placed in it as the design says.
DESIGN_WIDTH, DESIGN_HEIGHT = 681, 417
CREAM = (255, 255, 224)
FEMALE_PINK = (255, 208, 224)

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A child outlives nothing: if this runner is killed (a ctest timeout),
    # the kernel ends the child too.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class Failure(Exception):
    """A check failed; the message says what was expected and what was seen."""


def wait_until(what, predicate, timeout=10.0, step=0.1):
    """Polls predicate until it returns a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {timeout:g} s")
        time.sleep(step)


def settle(seconds=0.25):
    """Gives the editor time to handle the events just sent.

    Key and mouse events have no reply; where the next check cannot poll
    for their effect, a short pause stands in."""
    time.sleep(seconds)


class Processes:
    """The processes this run started, each ended by its own pid."""

    def __init__(self):
        self._procs = []

    def start(self, argv, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)
        self._procs.append(proc)
        return proc

    def stop(self, proc, grace=3.0):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(grace)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(grace)
        if proc in self._procs:
            self._procs.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self._procs)):
            self.stop(proc)


def run(argv, timeout=15, check=True, input=None):
    """Runs a short command and returns its stdout as text."""
    done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, input=input,
                          preexec_fn=_die_with_parent)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def xdotool(*args, check=True):
    return run(["xdotool", *[str(a) for a in args]], check=check)


class Display:
    """The X server that scripts/xvfb started for this run (run.sh runs the
    suite under it)."""

    def __init__(self):
        self.name = os.environ.get("KMD_XVFB_DISPLAY", "")
        if not self.name:
            raise Failure("no X server of our own: run the suite through run.sh")
        os.environ["DISPLAY"] = self.name

    def screenshot(self, path):
        run(["import", "-window", "root", path], check=False)


def pixels(x, y, width, height):
    """The screen's pixels in a rectangle, row by row, as (r, g, b)."""
    out = run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "txt:-"])
    found = {}
    for line in out.splitlines():
        m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
        if m:
            px, py, r, g, b = map(int, m.groups())
            found[(px, py)] = (r, g, b)
    return [found.get((px, py)) for py in range(height) for px in range(width)]


def window_prop(window, prop):
    """The value of one property of a window as xprop prints it, or None."""
    out = run(["xprop", "-id", str(window), "-notype", prop], check=False)
    m = re.match(re.escape(prop) + r"\s*[=:]\s*(.*)", out.strip(), re.S)
    if not m or "not found" in m.group(1) or "no such atom" in m.group(1):
        return None
    return m.group(1).strip()


class Window:
    def __init__(self, wid):
        self.id = int(wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"window {self.id} \"{self.title()}\""

    def title(self):
        return xdotool("getwindowname", self.id, check=False).rstrip("\n")

    def wm_name_empty(self):
        return window_prop(self.id, "WM_NAME") in ("", '""')

    def types(self):
        return window_prop(self.id, "_NET_WM_WINDOW_TYPE") or ""

    def is_dialog(self):
        return "_NET_WM_WINDOW_TYPE_DIALOG" in self.types()

    def transient_for(self):
        value = window_prop(self.id, "WM_TRANSIENT_FOR")
        m = re.search(r"0x[0-9a-f]+", value or "")
        return int(m.group(0), 16) if m else None

    def geometry(self):
        out = xdotool("getwindowgeometry", "--shell", self.id)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self):
        xdotool("windowfocus", "--sync", self.id)

    def click(self, x, y, button=1, repeat=1):
        """Clicks at (x, y) relative to the window's top-left corner."""
        args = ["mousemove", "--window", self.id, x, y, "click"]
        if repeat > 1:
            args += ["--repeat", repeat, "--delay", 80]
        xdotool(*args, button)


class Editor:
    """One run of monster-editor in a folder, and its windows."""

    def __init__(self, procs, binary, folder, log_path, data_home):
        """data_home is the process's user data folder, where it keeps its
        recovery journal: a run sees another's journal only when given the
        same one."""
        self._procs = procs
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        os.makedirs(data_home, exist_ok=True)
        env.update(LC_ALL="C.UTF-8", HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
                   XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=self._runtime_dir(folder))
        self._log = open(log_path, "wb")
        self.proc = procs.start([binary], cwd=folder, env=env, stdout=self._log, stderr=subprocess.STDOUT)
        self.main_seen = False

    @staticmethod
    def _runtime_dir(folder):
        path = os.path.join(folder, ".runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    # --- the process ---

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=10.0):
        """Waits for the editor to end and returns its exit code."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the editor is still running after {timeout:g} s") from None

    def stop(self):
        self._procs.stop(self.proc)
        self._log.close()

    def kill(self):
        """Ends the editor at once (SIGKILL), as a crash or a power cut would."""
        self.proc.kill()
        self.proc.wait(10)

    # --- its windows ---

    def windows(self):
        """The editor's visible top-level windows."""
        if not self.alive():
            return []
        out = xdotool("search", "--onlyvisible", "--pid", self.proc.pid, check=False)
        found = [Window(w) for w in out.split()]
        if any(w.title() == TITLE and not w.wm_name_empty() for w in found):
            self.main_seen = True
        return found

    def main_window(self):
        # A message box bears the program's name too, as the window
        # system's name of a window without a caption: its WM_NAME is empty.
        for w in self.windows():
            if w.title() == TITLE and not w.wm_name_empty() and w.transient_for() is None:
                return w
        return None

    def message_boxes(self):
        """Visible message boxes: dialogs with an empty caption."""
        return [w for w in self.windows() if w.is_dialog() and w.wm_name_empty()]

    def file_dialogs(self):
        """Visible dialogs with a caption other than the main window's."""
        return [w for w in self.windows()
                if w.is_dialog() and not w.wm_name_empty() and w.title() != TITLE]

    def wait_main(self, timeout=20.0):
        return wait_until("main window titled \"" + TITLE + "\"", self.main_window, timeout)

    def wait_box(self, timeout=10.0):
        return wait_until("message box", lambda: (self.message_boxes() or [None])[0], timeout)

    def wait_file_dialog(self, timeout=10.0):
        return wait_until("file dialog", lambda: (self.file_dialogs() or [None])[0], timeout)

    def wait_gone(self, window, what, timeout=10.0):
        wait_until(f"closing of the {what}", lambda: window not in self.windows(), timeout)

    def assert_no_box(self, what, seconds=0.8):
        """Checks, for a while, that no message box shows up."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.message_boxes():
                raise Failure(f"a message box appeared {what}")
            time.sleep(0.1)


class Layout:
    """Window-relative points of the main window's controls.

    Controls are placed by their design positions in the client area: those
    anchored at the top keep their distance from the client's top, those
    anchored at the bottom from its bottom. The client's top (below the
    menu bar) is found from the pixels: the first cream row of Edit_Copyright,
    whose design top is 40 and whose frame is one pixel."""

    def __init__(self, window):
        self.window = window
        x, y, self.width, self.height = window.geometry()
        self.screen_x, self.screen_y = x, y
        column = pixels(x + 200, y, 1, 120)
        first_cream = next((i for i, p in enumerate(column) if p == CREAM), None)
        if first_cream is None:
            raise Failure("Edit_Copyright (cream) not found below the menu bar")
        self.top = first_cream - 41
        self.client_height = self.height - self.top
        self.bottom_shift = self.client_height - DESIGN_HEIGHT

    def top_anchored(self, cx, cy):
        return cx, self.top + cy

    def bottom_anchored(self, cx, cy):
        return cx, self.top + self.bottom_shift + cy

    def pages_left(self):
        half = self.width // 2 - 2 * 4
        return half + 3 * 4

    # --- the controls ---

    def edit_copyright(self):
        return self.top_anchored(100 + 60, 40 + 12)

    def edit_search(self):
        return self.bottom_anchored(100 + 60, 384 + 12)

    def button(self, left):
        """A speed button by its design left edge (Btn_New 4, ... Btn_Restore 212)."""
        return self.top_anchored(left + 14, 4 + 14)

    def russian_memo(self):
        # Pages is anchored on all four sides; the Russian memo fills the
        # lower half of the page, ending a few pixels above Pages' bottom.
        return self.pages_left() + 80, self.top + self.bottom_shift + 381 - 50

    def female_tab(self):
        row_y = self.top + 8 + 10
        row = pixels(self.screen_x + self.pages_left(), self.screen_y + row_y, self.width - self.pages_left(), 1)
        pink = [i for i, p in enumerate(row) if p == FEMALE_PINK]
        if not pink:
            raise Failure("the Female tab (pink) not found on the page control's tab row")
        return self.pages_left() + (pink[0] + pink[-1]) // 2, row_y

    def click(self, point, repeat=1):
        self.window.click(*point, repeat=repeat)
        # Away from the buttons, so that no tool tip covers the window.
        xdotool("mousemove", "--window", self.window.id, self.width - 4, self.height - 4)


class Clipboard:
    """Holds a text on the CLIPBOARD selection while it runs."""

    def __init__(self, procs, text):
        self._procs = procs
        self.proc = procs.start(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(text.encode())
        self.proc.stdin.close()
        wait_until("clipboard text", lambda: run(["xclip", "-o", "-selection", "clipboard"], check=False) == text,
                   timeout=5)

    def close(self):
        self._procs.stop(self.proc)

