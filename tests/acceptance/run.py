#!/usr/bin/python3
"""Acceptance suite: the translator's roads through the real monster-editor.

Each case writes sample game files into a fresh folder, starts the editor
there under one Xvfb, types and clicks with xdotool, and judges the result by
the windows that appear (titles, message boxes, file dialogs), the process
(alive, exit code) and the translation files written (kmd dump). Each case
leaves a screenshot of its last screen in the screenshot folder.

Usage: run.py --editor BIN --sample-game BIN --kmd BIN --shots DIR [CASE...]
"""

import argparse
import ctypes
import json
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (OPEN_TITLE, TITLE, Clipboard, Display, Editor, Failure, Layout, Processes,  # noqa: E402
                      pixels, run, settle, wait_until, xdotool)

# A design position: Btn_Edit's left edge.
BTN_EDIT = 116

# Texts that both code pages hold (CP1251 for the editor, CP866 in the
# file), so that what is typed must come back byte for byte.
NOTE = "Перевод: Ёжиков И. И., 2024 (kelva)"


class Case:
    """One road, in its own folder, with its own editor processes."""

    def __init__(self, name, args, procs, display, root):
        # Faults found on the way that do not stop the road; the case fails
        # with them at its end.
        self.problems = []
        self.name = name
        self.args = args
        self.procs = procs
        self.display = display
        self.folder = os.path.join(root, name)
        os.makedirs(self.folder)
        self.editor = None
        self.window = None
        self.layout = None
        self.clipboards = []
        self.runs = 0

    # --- the editor ---

    def start(self, missing=(), data_home=None):
        """Writes the sample game (less the files in missing) and starts the editor.

        Each run has a user data folder of its own unless data_home names one
        to share with another run."""
        if self.editor:
            self.editor.stop()
        if self.runs == 0:
            run([self.args.sample_game, self.folder])
            for name in missing:
                os.remove(os.path.join(self.folder, name))
        self.runs += 1
        log = os.path.join(self.folder, f"editor-{self.runs}.log")
        data_home = data_home or self.path(f".data-{self.runs}")
        self.editor = Editor(self.procs, self.args.editor, self.folder, log, data_home)
        self.window = None
        return self.editor

    def main(self):
        """Waits for the main window, gives it the keyboard and measures it."""
        self.window = self.editor.wait_main()
        wait_until("painted main window", self._painted, timeout=10)
        self.window.focus()
        return self.window

    def _painted(self):
        try:
            self.layout = Layout(self.window)
            return True
        except Failure:
            return False

    def focus_main(self):
        self.window.focus()

    def expect_exit(self, timeout=10.0):
        """The editor ends with exit code 0, showing no message box on the way."""
        deadline = time.monotonic() + timeout
        while self.editor.alive():
            if self.editor.message_boxes():
                self.shot()
                raise Failure("a message box appeared instead of the window closing")
            if time.monotonic() > deadline:
                raise Failure(f"the editor is still running {timeout:g} s after it was asked to close")
            time.sleep(0.05)
        code = self.editor.wait_exit()
        if code != 0:
            raise Failure(f"the editor ended with exit code {code}, not 0")

    def expect_alive(self, what):
        settle(0.4)
        if not self.editor.alive():
            raise Failure(f"the editor ended {what} (exit code {self.editor.proc.returncode})")
        if self.editor.main_window() != self.window:
            raise Failure(f"the main window is gone {what}")

    # --- keyboard and mouse ---

    def type(self, text):
        """Types text into the focused control.

        Printable ASCII is typed key by key. Other letters (Cyrillic) are
        pasted: xdotool can type them only by binding each to a spare key
        for the moment of its key press, and the editor loses the letter
        whenever it reads the keyboard map after the binding was undone."""
        start = 0
        while start < len(text):
            ascii_run = " " <= text[start] <= "~"
            end = start
            while end < len(text) and (" " <= text[end] <= "~") == ascii_run:
                end += 1
            if ascii_run:
                xdotool("type", "--delay", 12, text[start:end])
            else:
                self.paste(text[start:end])
            start = end

    def key(self, *keys):
        xdotool("key", "--delay", 40, *keys)

    def click(self, point, repeat=1):
        self.layout.click(point, repeat=repeat)
        settle(0.15)

    def paste(self, text):
        """Puts text on the clipboard and pastes it with Ctrl+V."""
        for clip in self.clipboards:
            clip.close()
        self.clipboards = [Clipboard(self.procs, text)]
        self.key("ctrl+v")
        settle(0.15)

    # --- message boxes and dialogs ---

    def answer_box(self, key, what):
        """Waits for a message box, answers it with key and waits for it to close.

        Its text cannot be read from X (Qt under X offers no copy of it); the
        box is known by its empty caption, the answer by its effect."""
        box = self.editor.wait_box()
        if self.editor.file_dialogs():
            raise Failure(f"a file dialog is open beside the message box ({what})")
        if box.title() != TITLE:
            self.problems.append(f"the message box ({what}) is named \"{box.title()}\" on the screen, not \"{TITLE}\"")
        self.shot()
        box.focus()
        self.key(key)
        self.editor.wait_gone(box, f"message box ({what})")
        if self.editor.alive() and self.window:
            settle(0.1)
            if self.editor.alive() and self.editor.main_window():
                self.focus_main()
        return box

    def file_dialog(self, shortcut, what):
        """Runs a file dialog by its shortcut; no message box may come first."""
        self.key(shortcut)
        dialog = wait_until(f"{what} dialog", lambda: self._dialog_or_box(what), timeout=10)
        dialog.focus()
        return dialog

    def _dialog_or_box(self, what):
        if self.editor.message_boxes():
            self.shot()
            raise Failure(f"a message box appeared instead of the {what} dialog")
        dialogs = self.editor.file_dialogs()
        return dialogs[0] if dialogs else None

    def finish_dialog(self, dialog, path, what):
        """Types path into the dialog's file-name box (it has the focus) and confirms."""
        # The name box has the focus, its text selected: typing replaces it.
        settle(0.2)
        self.type(path)
        settle(0.3)
        self.shot()
        self.key("Return")
        self.editor.wait_gone(dialog, f"{what} dialog")
        settle(0.3)
        stray = [w for w in self.editor.windows() if w != self.window]
        if stray:
            # The window the dialog leaves behind holds the keyboard: the
            # next key would be lost. Reported; Escape takes it away.
            self.shot()
            os.replace(os.path.join(self.args.shots, f"{self.name}.png"),
                       os.path.join(self.args.shots, f"{self.name}-{what}-stray.png"))
            self.problems.append(f"after the {what} dialog closed, a window of the editor stayed on screen "
                                 f"({', '.join(map(repr, stray))}) and took the next key")
            self.key("Escape")
            for w in stray:
                self.editor.wait_gone(w, "window left by the dialog", timeout=5)
        self.focus_main()

    def save_as(self, path):
        dialog = self.file_dialog("ctrl+s", "save")
        self.finish_dialog(dialog, path, "save")
        wait_until(f"file {path}", lambda: os.path.exists(path), timeout=5)

    def open_file(self, path):
        dialog = self.file_dialog("ctrl+o", "open")
        if dialog.title() != OPEN_TITLE:
            raise Failure(f"the open dialog is titled \"{dialog.title()}\", not \"{OPEN_TITLE}\"")
        self.finish_dialog(dialog, path, "open")

    def is_modified(self):
        """Asks the editor without changing it: Open asks first only when data were changed.

        The question is answered No, the dialog cancelled."""
        self.key("ctrl+o")
        seen = wait_until("open dialog or question",
                          lambda: self.editor.message_boxes() or self.editor.file_dialogs(), timeout=10)
        window = seen[0]
        if window.wm_name_empty():
            window.focus()
            self.key("Escape")
            self.editor.wait_gone(window, "question before Open")
            if self.editor.file_dialogs():
                raise Failure("the open dialog came although the question was answered No")
            modified = True
        else:
            window.focus()
            self.key("Escape")
            self.editor.wait_gone(window, "open dialog")
            modified = False
        settle(0.1)
        self.focus_main()
        return modified

    # --- results ---

    def path(self, name):
        return os.path.join(self.folder, name)

    def dump(self, path):
        return json.loads(run([self.args.kmd, "dump", path]))

    def build(self, document, path):
        source = path + ".json"
        with open(source, "w", encoding="utf-8") as f:
            json.dump(document, f, ensure_ascii=False)
        # 1: written, with characters the file cannot keep named on stderr.
        done = subprocess.run([self.args.kmd, "build", source, path], capture_output=True, text=True, timeout=15)
        if done.returncode not in (0, 1):
            raise Failure(f"kmd build {source} failed ({done.returncode}): {done.stderr.strip()}")

    def translation_files(self):
        return sorted(n for n in os.listdir(self.folder) if n.endswith(".dat"))

    def shot(self):
        self.display.screenshot(os.path.join(self.args.shots, f"{self.name}.png"))

    def close(self):
        for clip in self.clipboards:
            clip.close()
        if self.editor:
            self.editor.stop()


def shown(value):
    """JSON of value with long texts cut, for a failure message."""
    def cut(v):
        if isinstance(v, str) and len(v) > 80:
            return f"{v[:40]}...({len(v)} characters)...{v[-20:]}"
        if isinstance(v, dict):
            return {k: cut(x) for k, x in v.items()}
        if isinstance(v, list):
            return [cut(x) for x in v]
        return v
    return json.dumps(cut(value), ensure_ascii=False, sort_keys=True)


def expect_equal(what, seen, expected):
    if seen != expected:
        raise Failure(f"{what}:\n  expected {shown(expected)}\n  seen     {shown(seen)}")


def translation(note, *monsters):
    return {"note": note,
            "monsters": [{"index": i, "male": male, "female": female} for i, male, female in monsters]}


def search(c, text):
    c.click(c.layout.edit_search())
    c.type(text)
    settle(0.2)


# --- the cases ---

def case_start_up(c):
    """The window comes up with its title and size; unchanged, Escape closes it at once."""
    c.start()
    window = c.main()
    expect_equal("main window title", window.title(), TITLE)
    expect_equal("client width", c.layout.width, 681)
    # The menu bar's height is measured to a pixel. The designed client
    # height, unless the whole window would then be lower than the smallest
    # one (480, frame included; no window manager here, so no frame).
    expected = max(417, 480 - c.layout.top)
    if abs(c.layout.client_height - expected) > 1:
        raise Failure(f"client height (below the menu bar): expected {expected}, seen {c.layout.client_height}")
    c.shot()
    c.key("Escape")
    c.expect_exit()


def missing_game_file(name):
    def case(c):
        """Without a game file a message box comes instead of the window; Enter ends the program."""
        c.start(missing=[name])
        box = c.editor.wait_box()
        c.shot()
        if c.editor.main_seen or c.editor.main_window():
            raise Failure("the main window appeared although " + name + " is missing")
        box.focus()
        c.key("Return")
        deadline = time.monotonic() + 10
        while c.editor.alive() and time.monotonic() < deadline:
            c.editor.windows()
            time.sleep(0.05)
        code = c.editor.wait_exit(1)
        expect_equal("exit code", code, 0)
        if c.editor.main_seen:
            raise Failure("the main window appeared after the message box")
    return case


def case_translate_and_save(c):
    """Search, Enter, type both descriptions and the note, Ctrl+S: the file holds exactly them."""
    c.start()
    c.main()
    search(c, "cave r")                      # row 42, monster 41: "cave rat"
    c.key("Return")                          # Edit, from the search box
    settle()
    c.paste("Серый зверь живёт в пещерах.\nБоится огня")
    c.type(" и воды.")
    c.key("Return")                          # Accept, from the Russian pane
    settle()
    c.click(c.layout.female_tab())
    c.key("ctrl+c")                          # Edit: the female pane gets the focus
    settle()
    c.type("Самка осторожна; её глаза видят во тьме.")
    c.key("ctrl+a")                          # Accept
    settle()
    c.click(c.layout.edit_copyright())
    c.type(NOTE)
    settle()
    saved = c.path("перевод.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved), translation(
        NOTE, (41, "Серый зверь живёт в пещерах.\r\nБоится огня и воды.",
               "Самка осторожна; её глаза видят во тьме.")))
    c.shot()
    # Everything is saved: closing asks nothing.
    c.key("Escape")
    c.expect_exit()


def case_new_and_open(c):
    """New asks when data were changed; Open brings a file's texts back, unmodified."""
    fixture = translation("Старая заметка",
                          (0, "Пепельный гоблин.\r\nВторая строка.", "Самка гоблина."),
                          (414, "", "Последний монстр."))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.click(c.layout.edit_copyright())
    c.type("черновик")
    c.key("ctrl+n")
    c.answer_box("Escape", "New with a changed note, answered No")
    if not c.is_modified():
        raise Failure("after New answered No the note no longer counts as changed")
    c.key("ctrl+n")
    c.answer_box("Return", "New with a changed note, answered Yes")
    if c.is_modified():
        raise Failure("after New answered Yes something still counts as changed")
    c.open_file(source)
    if c.is_modified():
        raise Failure("right after Open something counts as changed")
    copy = c.path("copy.dat")
    c.save_as(copy)
    expect_equal("texts after Open, saved again", c.dump(copy), fixture)
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_guard_accepted_change(c):
    """An accepted change: Ctrl+X and Escape ask; No keeps the window, Yes ends the program."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1, from the list
    settle()
    c.type("Пепельный гоблин")
    c.key("Return")                          # Accept
    settle()
    c.key("ctrl+x")
    c.answer_box("Escape", "Exit with an accepted change, answered No")
    c.expect_alive("after Exit was answered No")
    c.key("Escape")
    c.answer_box("Escape", "Escape with an accepted change, answered with Escape")
    c.expect_alive("after the question was dismissed with Escape")
    c.key("ctrl+x")
    c.answer_box("Return", "Exit with an accepted change, answered Yes")
    c.expect_exit()


def case_guard_changed_note(c):
    """A note typed and never saved counts as a change: Escape in the note box asks."""
    c.start()
    c.main()
    c.click(c.layout.edit_copyright())
    c.type("заметка")
    c.key("Escape")
    c.answer_box("Escape", "Escape with a changed note, answered No")
    c.expect_alive("after the question was answered No")
    c.key("BackSpace", *["BackSpace"] * 6)   # the note back to empty: nothing changed
    settle()
    c.key("ctrl+x")
    c.expect_exit()


def case_guard_unaccepted_text(c):
    """Text typed in a Russian pane and not accepted is never lost without a question."""
    c.start()
    c.main()
    c.key("ctrl+c")                          # Edit on row 1
    settle()
    c.type("не принято")
    c.key("ctrl+x")                          # taken by the window even inside the pane
    c.answer_box("Escape", "Exit with typed text not accepted, answered No")
    c.expect_alive("after the question was answered No")
    c.key("Escape")                          # Cancel drops the typed text
    settle()
    c.key("ctrl+x")
    c.expect_exit()


def case_cancel_and_restore(c):
    """Escape in a Russian pane cancels; Restore brings back the saved text."""
    fixture = translation("", (0, "Старый текст.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.open_file(source)
    # A double click anywhere on the list, its header included, edits the current row.
    c.click(c.layout.top_anchored(120, 72 + 4 + 8), repeat=2)
    settle()
    c.type("Новый ")
    c.key("Escape")                          # Cancel: the window stays
    c.expect_alive("after Escape in the Russian pane while editing")
    if c.is_modified():
        raise Failure("Cancel stored the typed text")
    c.click(c.layout.button(BTN_EDIT))
    c.type("Другой ")
    c.key("ctrl+a")
    settle()
    if not c.is_modified():
        raise Failure("the accepted text does not count as a change")
    c.key("ctrl+c", "ctrl+r")                # Edit, Restore the saved text
    settle()
    c.key("Return")                          # Accept the restored text
    settle()
    if c.is_modified():
        raise Failure("after Restore and Accept the record still counts as changed")
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_fixed_monster(c):
    """Row 374 cannot be edited: Enter shows an information box and the mode stays view."""
    c.start()
    c.main()
    search(c, "tomb se")                     # row 374, monster 373: "tomb serpent"
    c.key("Return")
    c.answer_box("Return", "Edit on the fixed monster")
    c.click(c.layout.russian_memo())
    c.type("нельзя")
    c.key("ctrl+a")                          # would accept, were it editing
    settle()
    if c.is_modified():
        raise Failure("text typed after the refusal was stored")
    c.shot()
    c.key("Escape")                          # view mode: Escape closes the window
    c.expect_exit()


def case_note_limit(c):
    """A note of 128 characters is refused by Save before any dialog; 127 are saved."""
    c.start()
    c.main()
    note = "Примечание переводчика: " + "x" * (128 - 24)
    assert len(note) == 128
    c.click(c.layout.edit_copyright())
    c.type(note)
    settle()
    c.key("ctrl+s")
    c.answer_box("Return", "Save with a note of 128 characters")
    if c.translation_files():
        raise Failure(f"a file was written: {c.translation_files()}")
    c.key("BackSpace")
    settle()
    saved = c.path("note127.dat")
    c.save_as(saved)
    expect_equal("saved note of 127 characters", c.dump(saved), translation(note[:127]))
    c.key("Escape")
    c.expect_exit()


def case_description_limit(c):
    """A description of 8192 characters is refused by Accept and editing goes on; 8191 are kept."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.paste("ж" * 8192)
    c.key("Return")
    c.answer_box("Return", "Accept of 8192 characters")
    # Still editing, the focus back in the pane: one character less is accepted.
    c.key("BackSpace", "Return")
    settle()
    saved = c.path("long.dat")
    c.save_as(saved)
    expect_equal("saved description of 8191 characters", c.dump(saved), translation("", (0, "ж" * 8191, "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def journal_files(data_home):
    folder = os.path.join(data_home, "monster-editor")
    if not os.path.isdir(folder):
        return []
    return sorted(n for n in os.listdir(folder) if n.endswith(".kmj"))


def work_then_kill(c, data_home):
    """Accepts a text on row 1, types into row 2's pane, waits for the journal, kills the editor."""
    c.start(data_home=data_home)
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("Принятый текст.")
    c.key("Return")                          # Accept
    settle()
    c.key("Down")                            # row 2
    settle()
    c.key("ctrl+c")                          # Edit
    settle()
    c.type("Набранный текст")
    settle(3.0)                              # the journal is written 2 s after the first key
    wait_until("the recovery journal", lambda: journal_files(data_home), timeout=5)
    c.shot()
    c.editor.kill()


RECOVERY_YES = "recovery question, answered Yes (the default)"


def recover_and_save(c, data_home, questions, bring_back, what, expected, saved_name="recovered.dat"):
    """The tail every recovery road shares: the editor starts again with data_home, each
    question in turn is answered Yes (Return), bring_back(c) brings the work back in the main
    window, Save writes it, the file holds expected, the journal is gone after Save, and
    Escape closes the editor."""
    c.start(data_home=data_home)
    for question in questions:
        c.answer_box("Return", question)
    c.main()
    bring_back(c)
    saved = c.path(saved_name)
    c.save_as(saved)
    expect_equal(what, c.dump(saved), expected)
    wait_until("the journal removed after Save", lambda: not journal_files(data_home), timeout=5)
    c.shot()
    c.key("Escape")
    c.expect_exit()


def accept_recovered(c):
    """Back in edit mode on row 2 with the typed text: Accept takes it."""
    c.key("ctrl+a")
    settle()
    if not c.is_modified():
        raise Failure("the recovered work does not count as changed")


def case_recover_after_kill(c):
    """kill -9 while editing; the next start offers the work back, Yes restores it, Save keeps it."""
    data_home = c.path(".data-shared")
    work_then_kill(c, data_home)
    recover_and_save(c, data_home, [RECOVERY_YES], accept_recovered, "saved recovered work",
                     translation("", (0, "Принятый текст.", ""), (1, "Набранный текст", "")))


def case_recover_past_foreign_lock(c):
    """A lock another computer left beside the journal: asked about, Yes takes it, the work comes back."""
    data_home = c.path(".data-shared")
    work_then_kill(c, data_home)
    folder = os.path.join(data_home, "monster-editor")
    lock = os.path.join(folder, journal_files(data_home)[0] + ".lock")
    with open(lock, "w") as f:
        f.write("4242\nmonster-editor\nfar-away-host\n")
    recover_and_save(c, data_home,
                     ["question about the other computer's lock, answered Yes (the default)", RECOVERY_YES],
                     accept_recovered, "saved recovered work",
                     translation("", (0, "Принятый текст.", ""), (1, "Набранный текст", "")))


def case_recover_declined_and_deleted(c):
    """No to the recovery question, Yes to deleting: the work is gone and is not offered again."""
    data_home = c.path(".data-shared")
    work_then_kill(c, data_home)
    c.start(data_home=data_home)
    c.answer_box("Escape", "recovery question, answered No")
    c.answer_box("Return", "delete question, answered Yes")
    c.main()
    if c.is_modified():
        raise Failure("declined work was restored all the same")
    if journal_files(data_home):
        raise Failure("the journal is still there after it was deleted")
    c.key("Escape")
    c.expect_exit()
    c.start(data_home=data_home)
    c.main()
    c.editor.assert_no_box("at the start after the journal was deleted")
    c.key("Escape")
    c.expect_exit()


def case_recover_replace_after_kill(c):
    """Replace All, wait, kill -9: the next start offers the replaced texts back, Yes restores them, Save keeps them."""
    data_home = c.path(".data-shared")
    fixture = translation("", (0, "Серый зверь.", "Самка, зверь."), (3, "Зверь у воды.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start(data_home=data_home)
    c.main()
    c.open_file(source)
    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("зверь")
    c.key("Tab")
    c.paste("хищник")
    c.key("Return")                          # Replace all: how many, asked first
    box = c.editor.wait_box()
    box.focus()
    c.key("Return")                          # Yes
    c.editor.wait_gone(box, "replace question")
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    settle(4.0)                              # nothing typed: the journal is there at once
    wait_until("the recovery journal", lambda: journal_files(data_home), timeout=5)
    c.shot()
    c.editor.kill()

    def replaced_is_changed(c):
        if not c.is_modified():
            raise Failure("the recovered replacement does not count as changed")

    recover_and_save(c, data_home, [RECOVERY_YES], replaced_is_changed, "saved recovered replacement",
                     translation("", (0, "Серый хищник.", "Самка, хищник."), (3, "Хищник у воды.", "")))  # case kept


def case_save_over_unseen_change(c):
    """kmd rewrites the open file; Save over it asks first, No keeps kmd's file, Yes writes over it."""
    source = c.path("Monsters.dat")
    c.build(translation("", (0, "Первый текст.", "")), source)
    c.start()
    c.main()
    c.open_file(source)
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("Дописано. ")
    c.key("Return")                          # Accept
    settle()
    theirs = translation("kmd", (5, "Текст другой программы.", ""))
    c.build(theirs, source)
    for answer, expected in (("Escape", theirs), ("Return", None)):
        dialog = c.file_dialog("ctrl+s", "save")
        settle(0.2)
        c.type(source)
        settle(0.3)
        c.key("Return")
        # The dialog's own question about an existing file: Yes.
        confirm = wait_until("the dialog's replace question",
                             lambda: [w for w in c.editor.file_dialogs() if w != dialog], timeout=10)[0]
        confirm.focus()
        c.key("Cyrillic_de")
        c.editor.wait_gone(confirm, "replace question")
        c.editor.wait_gone(dialog, "save dialog")
        c.answer_box(answer, "file changed by another program")
        if expected:
            expect_equal("kmd's file after No", c.dump(source), expected)
            if not c.is_modified():
                raise Failure("after No the work no longer counts as changed")
    expect_equal("file after Yes", c.dump(source), translation("", (0, "Дописано. Первый текст.", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_restore_then_undo(c):
    """Restore replaces the typed text; Ctrl+Z in the pane brings it back, and Accept keeps it."""
    source = c.path("Monsters.dat")
    c.build(translation("", (0, "Сохранённый текст.", "")), source)
    c.start()
    c.main()
    c.open_file(source)
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("Набрано. ")
    c.key("ctrl+r")                          # Restore: the saved text again
    settle()
    c.key("ctrl+z")                          # the pane's undo: the typed text is back
    settle()
    c.key("ctrl+a")                          # Accept
    settle()
    saved = c.path("undone.dat")
    c.save_as(saved)
    expect_equal("text after Restore and undo", c.dump(saved),
                 translation("", (0, "Набрано. Сохранённый текст.", "")))
def snap(c, step):
    """A screenshot of a step on the way, beside the case's last one."""
    c.shot()
    os.replace(os.path.join(c.args.shots, f"{c.name}.png"), os.path.join(c.args.shots, f"{c.name}-{step}.png"))


def find_window(c, title):
    """The find window, by its caption, once it is up; it gets the keyboard."""
    window = wait_until(f"window \"{title}\"",
                        lambda: next((w for w in c.editor.windows() if w.title() == title), None), timeout=10)
    window.focus()
    settle(0.2)
    return window


def case_progress_find_replace(c):
    """Ctrl+J to the next untranslated monster, Ctrl+F to a match, Ctrl+H across the Russian texts."""
    done = [(i, f"Серый зверь номер {i}.", f"Самка, Зверь {i}.") for i in range(5)]
    fixture = translation("", *done, (5, "Этот зверь уже описан.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.open_file(source)
    # Monster 5 lacks only its female text: Ctrl+J goes there and turns to the Female page.
    c.key("ctrl+j")
    settle()
    c.key("Return")                          # Edit: the pane of the active page
    settle()
    c.paste("Самка бродит одна.")
    c.key("Return")                          # Accept: "Переведено" goes from 5 to 6
    settle(0.4)
    snap(c, "progress")

    # "storm moth" is monster 354's name, so found in its name and its two English texts.
    c.key("ctrl+f")
    find = find_window(c, "Поиск")
    c.type("storm moth")
    c.key("Return")                          # the list of matches gets the focus
    settle(0.3)
    c.key("Down", "Down")                    # the female description's match
    snap(c, "find")
    c.key("Return")                          # to row 355, Female page
    c.editor.wait_gone(find, "find window")
    c.focus_main()
    c.key("Return")                          # Edit
    settle()
    c.paste("Ночная моль.")
    c.key("Return")
    settle()

    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("зверь")
    c.key("Tab")
    c.paste("хищник")
    c.key("Return")                          # Replace all: how many, asked first
    box = c.editor.wait_box()
    snap(c, "replace")
    box.focus()
    c.key("Return")                          # Yes
    c.editor.wait_gone(box, "replace question")
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    saved = c.path("progress.dat")
    c.save_as(saved)
    # "Сохранять регистр" is on: the capital of "Зверь" stays.
    expected = [(i, f"Серый хищник номер {i}.", f"Самка, Хищник {i}.") for i in range(5)]
    expected += [(5, "Этот хищник уже описан.", "Самка бродит одна."), (354, "", "Ночная моль.")]
    expect_equal("saved translation", c.dump(saved), translation("", *expected))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_replace_keeping_case(c):
    """Ctrl+H lists the matches of a pasted, accepted text; Space unchecks one;
    Replace All with "Сохранять регистр" gives each match the replacement in
    its form; Save keeps it."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.paste("Крыса бежит, за ней крыса и КРЫСА. Старая крыса спит.")
    c.key("Return")                          # Accept
    settle()
    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("крыса")
    c.key("Tab")
    c.paste("Мышь")
    c.key("shift+Tab")
    c.key("Return")                          # the list of the four matches gets the focus
    settle(0.3)
    c.key("Down", "Down", "Down", "space")   # the fourth left unchecked
    settle()
    snap(c, "list")
    c.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")  # back over the options and Где
    c.key("Return")                          # Replace All, from the replacement
    box = c.editor.wait_box()
    box.focus()
    c.key("Return")                          # Yes
    c.editor.wait_gone(box, "replace question")
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    saved = c.path("мыши.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (0, "Мышь бежит, за ней мышь и МЫШЬ. Старая крыса спит.", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_scoped_replace(c):
    """Ctrl+H with Где: эта страница swaps a pronoun on the current monster's
    Male page only, one step of the work; in edit mode Ctrl+H replaces in the
    Russian panes as typed, which Accept then takes; Save keeps both."""
    source = c.path("Monsters.dat")
    c.build(translation("", (0, "Он видит. Он спит.", "Он тут."), (1, "Он там.", "Он там.")), source)
    c.start()
    c.main()
    c.open_file(source)
    search(c, "ash gob")                     # row 1, monster 0, its Male page
    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("он")
    c.key("Tab")
    c.paste("она")
    c.key("Tab")                             # Где
    c.key("Home", "Down")                    # эта страница
    c.key("Tab", "Tab", "space")             # over Учитывать регистр to Только слова целиком
    c.key("shift+Tab", "shift+Tab", "shift+Tab", "Return")  # Replace All, from the replacement
    box = c.editor.wait_box()
    box.focus()
    c.key("Return")                          # Yes
    c.editor.wait_gone(box, "replace question")
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    c.click(c.layout.female_tab())
    c.key("ctrl+c")                          # Edit, on the Female page
    settle()
    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("он")
    c.key("Tab")
    c.paste("оно")
    c.key("Return")                          # this page (as chosen before), its Russian pane as typed
    settle(0.4)
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    c.key("ctrl+a")                          # Accept
    settle(0.3)
    saved = c.path("scoped.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (0, "Она видит. Она спит.", "Оно тут."), (1, "Он там.", "Он там.")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def pane_marks(c):
    """Bounding boxes (window coordinates) of the orange ground and of the red
    wave on the Russian pane of the Male page, each None when absent."""
    x0 = c.layout.pages_left()
    y0 = c.layout.russian_memo()[1] - 125
    width, height = c.layout.width - x0, 160
    found = {"orange": [], "red": []}
    seen = pixels(c.layout.screen_x + x0, c.layout.screen_y + y0, width, height)
    for i, p in enumerate(seen):
        if p is None:
            continue
        r, g, b = p
        if p == (255, 165, 0):
            found["orange"].append((x0 + i % width, y0 + i // width))
        elif r - max(g, b) >= 100:
            # The wave is drawn smoothed: red laid over the pane's blue.
            found["red"].append((x0 + i % width, y0 + i // width))

    def box(points):
        if not points:
            return None
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        return min(xs), min(ys), max(xs), max(ys)
    return box(found["orange"]), box(found["red"])


def case_marks_and_replacement(c):
    """A pasted text shows its «quoted» word on orange and its misspelt word
    with a red wave; the context menu replaces the guillemets; the file holds
    the replacement."""
    c.start()
    c.main()
    search(c, "cave r")                      # row 42, monster 41
    c.key("Return")                          # Edit
    settle()
    c.paste("Кот «ёж» чудовеще живёт в пещерах.")
    # The dictionary loads in the background after the window is shown.
    orange, red = wait_until("both marks on the Russian pane",
                             lambda: all(pane_marks(c)) and pane_marks(c), timeout=15)
    c.shot()
    # Both guillemets come before the misspelt word, on the same line.
    if not (orange[2] < red[0] and orange[1] <= red[3] + 2 and red[1] - orange[3] < 12):
        raise Failure(f"marks out of place: orange {orange}, red {red}")
    c.window.click((orange[0] + orange[2]) // 2 if orange[2] - orange[0] < 10 else orange[0] + 2,
                   (orange[1] + orange[3]) // 2, button=3)
    settle(0.6)
    c.key("Down", "Down", "Return")          # "Заменить все такие знаки"
    settle(0.4)
    c.focus_main()
    orange, red = pane_marks(c)
    if orange or not red:
        c.shot()
        raise Failure(f"after the replacement: orange {orange}, red {red} (expected no orange, the wave kept)")
    c.click(c.layout.russian_memo())
    c.key("Return")                          # Accept, from the Russian pane
    settle()
    saved = c.path("marks.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (41, "Кот \"ёж\" чудовеще живёт в пещерах.", "")))
    c.shot()


def suggestion_count(word):
    """How many suggestions the editor's spelling menu lists for word: the
    system dictionary's, through the same library, up to the menu's seven."""
    hunspell = ctypes.CDLL("libhunspell-1.7.so.0")
    hunspell.Hunspell_create.restype = ctypes.c_void_p
    hunspell.Hunspell_create.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    hunspell.Hunspell_get_dic_encoding.restype = ctypes.c_char_p
    hunspell.Hunspell_get_dic_encoding.argtypes = [ctypes.c_void_p]
    hunspell.Hunspell_suggest.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                          ctypes.c_char_p]
    hunspell.Hunspell_destroy.argtypes = [ctypes.c_void_p]
    handle = hunspell.Hunspell_create(b"/usr/share/hunspell/ru_RU.aff", b"/usr/share/hunspell/ru_RU.dic")
    try:
        encoding = hunspell.Hunspell_get_dic_encoding(handle).decode()
        found = ctypes.POINTER(ctypes.c_char_p)()
        return min(7, hunspell.Hunspell_suggest(handle, ctypes.byref(found), word.encode(encoding)))
    finally:
        hunspell.Hunspell_destroy(handle)


def case_word_added_with_its_forms(c):
    """A word in a case form added to the dictionary from the pane's menu:
    its other forms lose their wave too, and the user's word list keeps the
    nominative with the word it declines like."""
    if not os.path.exists("/usr/share/hunspell/ru_RU.dic"):
        raise Failure("no ru_RU dictionary in /usr/share/hunspell (the road needs Debian's hunspell-ru)")
    c.start()
    c.main()
    search(c, "cave r")                      # row 42, monster 41
    c.key("Return")                          # Edit
    settle()
    c.paste("Паучиху видели там, паучихи спят.")
    red = wait_until("the wave under both words", lambda: pane_marks(c)[1], timeout=15)
    # The menu on the first word: its suggestions, Пропустить, Добавить в словарь.
    c.window.click(red[0] + 6, red[1] - 5, button=3)
    settle(0.6)
    c.key(*(["Down"] * (suggestion_count("паучиху") + 2)), "Return")
    settle(0.4)
    c.focus_main()
    wait_until("no wave left on the pane", lambda: not pane_marks(c)[1], timeout=5)
    lists = [os.path.join(d, "words.txt") for d, _, names in os.walk(c.path(".data-1")) if "words.txt" in names]
    if len(lists) != 1:
        raise Failure(f"the user's word list: {len(lists)} files named words.txt under the data folder")
    with open(lists[0], encoding="utf-8") as f:
        expect_equal("the user's word list", f.read(), "паучиха/муха\n")
    c.shot()


def findings(c, path):
    """kmd check's findings of the translation file at path, in the panel's order."""
    return json.loads(run([c.args.kmd, "check", "--game", c.folder, path], check=False))["findings"]


def case_checks_panel(c):
    """F8 lists the findings of a file with planted faults; Enter goes to the
    double space, which is mended and accepted; the list then holds what kmd
    check finds in the mended work, the mended finding gone from it."""
    male0 = "Серый  зверь бродит по пещерам и ищет добычу среди камней."
    fixture = translation("", (0, male0, ""), (1, "Крыса  живёт в норе.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    planted = findings(c, source)
    # The first finding with a place: the double space of monster 0.
    k = next(i for i, f in enumerate(planted) if f["length"] > 0)
    expect_equal("the planted fault", {key: planted[k][key] for key in ("index", "check", "start", "length")},
                 {"index": 0, "check": "double-space", "start": 5, "length": 2})
    c.main()
    c.open_file(source)
    c.key("F8")                              # the panel, its list focused on the first finding
    settle(0.5)
    c.key(*(["Down"] * k))
    snap(c, "list")
    c.key("Return")                          # to monster 0, Male page, the two spaces selected
    settle(0.3)
    c.key("ctrl+c")                          # Edit: the selection stays
    settle(0.3)
    c.type(" ")                              # one space for the two
    c.key("ctrl+a")                          # Accept: checked again at once
    settle(0.4)
    mended = male0.replace("  ", " ")
    c.build(translation("", (0, mended, ""), (1, "Крыса  живёт в норе.", "")), c.path("mended.dat"))
    now = findings(c, c.path("mended.dat"))
    if len(now) != len(planted) - 1:
        raise Failure(f"kmd check finds {len(now)} findings after the mend, not {len(planted) - 1}")
    # Row k of the list is now the finding after the mended one; going
    # there and typing a letter shows where it points.
    c.key("F8")                              # the list gets the focus back
    settle(0.3)
    c.key("Home", *(["Down"] * k))
    snap(c, "after")
    c.key("Return")
    settle(0.3)
    c.key("ctrl+c")
    settle(0.3)
    c.paste("Ж")
    c.key("ctrl+a")
    settle(0.3)
    target = now[k]
    texts = {0: mended, 1: "Крыса  живёт в норе."}
    text = texts[target["index"]]
    texts[target["index"]] = text[:target["start"]] + "Ж" + text[target["start"] + target["length"]:]
    saved = c.path("checked.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (0, texts[0], ""), (1, texts[1], "")))
    c.shot()


def case_po_round_trip(c):
    """Export to PO, a script translates in the PO, import asks about typed text, Save: kmd dump has it."""
    fixture = translation("Заметка", (0, "Пепельный гоблин.", ""), (41, "", "Самка крысы."))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.open_file(source)
    exported = c.path("work.po")
    c.finish_dialog(c.file_dialog("ctrl+shift+e", "PO export"), exported, "PO export")
    wait_until(f"file {exported}", lambda: os.path.exists(exported), timeout=10)
    # Another reader sees the English paragraphs as "\n", never the stand-in
    # of a lone LF.
    paragraphs = json.loads(run(["/usr/bin/python3", "-c",
                                 "import json, polib, sys\n"
                                 "po = polib.pofile(sys.argv[1])\n"
                                 "print(json.dumps([sum('\\n' in e.msgid for e in po),"
                                 " sum('\u240a' in e.msgid for e in po)]))\n", exported]))
    if paragraphs[0] == 0 or paragraphs[1] != 0:
        raise Failure(f"msgids with \"\\n\" and with \"\u240a\" as polib reads the export: {paragraphs}")
    # Another tool edits the PO: a new translation, a changed one and an
    # entry naming no monster, which the import reports in its box.
    script = (
        "import polib, sys\n"
        "po = polib.pofile(sys.argv[1])\n"
        "for e in po:\n"
        "    if e.msgctxt == 'monster 41 male': e.msgstr = 'Серая крыса.\\nЖивёт в пещерах.'\n"
        "    if e.msgctxt == 'monster 0 male': e.msgstr = 'Пепельный гоблин, исправлено.'\n"
        "po.append(polib.POEntry(msgctxt='monster 999 male', msgid='x', msgstr='y'))\n"
        "po.save(sys.argv[1])\n")
    run(["/usr/bin/python3", "-c", script, exported])
    c.key("ctrl+c")                          # Edit on row 1, then typed text not accepted
    settle()
    c.type("не принято")
    c.key("ctrl+shift+i")
    c.answer_box("Return", "PO import with typed text, answered Yes")
    dialog = wait_until("PO import dialog", lambda: c._dialog_or_box("PO import"), timeout=10)
    dialog.focus()
    # The import's report comes as soon as the dialog closes.
    settle(0.2)
    c.type(exported)
    settle(0.3)
    c.key("Return")
    c.editor.wait_gone(dialog, "PO import dialog")
    c.answer_box("Return", "the PO import's report")
    if not c.is_modified():
        raise Failure("after the PO import nothing counts as changed")
    saved = c.path("imported.dat")
    c.save_as(saved)
    expect_equal("translation after the PO import", c.dump(saved), translation(
        "Заметка", (0, "Пепельный гоблин, исправлено.", ""),
        (41, "Серая крыса.\r\nЖивёт в пещерах.", "Самка крысы.")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_similar_texts(c):
    """Ctrl+Shift+S shows the similar texts; Ctrl+1 takes the best one's Russian
    text into the pane, on the Male page of a near-copy and on the Female page
    of a monster whose male text is translated; Accept, Save: kmd dump has them."""
    # In the sample game monster 178's male text ("iron eel") is monster
    # 158's ("hill eel") with two words other: the name and a number. Monster
    # 10's ("ash wraith") female text is its male one with other pronouns.
    hag, wraith = "Старая карга бродит у реки.", "Призрак стонет на пепелище."
    fixture = translation("", (10, wraith, ""), (158, hag, ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    catalog = json.loads(run([c.args.kmd, "catalog", c.folder]))
    copy, origin = catalog[178]["text_eng_male"].split(), catalog[158]["text_eng_male"].split()
    if len(copy) != len(origin) or sum(a != b for a, b in zip(copy, origin)) != 2:
        raise Failure("the sample game's monster 178 is no longer monster 158's text with two words other")
    c.main()
    c.open_file(source)
    c.key("ctrl+shift+s")                    # the panel, shown on the right
    settle(0.5)
    search(c, "iron eel")                    # row 179
    c.key("Return")                          # Edit: the Russian male pane
    settle(0.5)
    snap(c, "near-copy")
    c.key("ctrl+1")                          # the best match: monster 158's Russian text
    settle()
    c.key("Return")                          # Accept
    settle()
    c.key("ctrl+shift+s")                    # hidden again, so the window is as designed
    settle(0.3)
    c.click(c.layout.edit_search())
    c.key("End", *["BackSpace"] * len("iron eel"))
    c.type("ash wr")                         # row 11
    settle(0.2)
    c.click(c.layout.female_tab())
    c.key("ctrl+shift+s")
    settle(0.5)
    c.key("ctrl+c")                          # Edit: the female pane gets the focus
    settle(0.3)
    snap(c, "female")
    c.key("ctrl+1")                          # its own male text comes first
    settle()
    c.key("ctrl+a")                          # Accept
    settle()
    saved = c.path("similar.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (10, wraith, wraith), (158, hag, ""), (178, hag, "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_female_from_male(c):
    """A monster whose male Russian is accepted and whose female English differs
    only in pronouns: Female page, Edit, Ctrl+G lists the changes, "Взять" takes
    them into the pane, Accept, Save: kmd dump has the female text."""
    # Monster 10's ("ash wraith") female text is its male one with other pronouns.
    male = ("Пепельного призрака первым описал священник, который лишился из-за него 5 пальцев. "
            "Солдаты клянутся, что однажды он утащил целую телегу. Никто не видел, чтобы он ел жёлуди.")
    female = ("Пепельного призрака первым описал священник, который лишился из-за неё 5 пальцев. "
              "Солдаты клянутся, что однажды она утащила целую телегу. Никто не видел, чтобы она ела жёлуди.")
    source = c.path("Monsters.dat")
    c.build(translation("", (10, male, "")), source)
    c.start()
    c.main()
    c.open_file(source)
    search(c, "ash wr")                      # row 11
    c.click(c.layout.female_tab())
    c.key("ctrl+c")                          # Edit: the female pane gets the focus
    settle(0.3)
    c.key("ctrl+g")
    find_window(c, "Женский вариант из мужского")
    snap(c, "review")
    c.key("Return")                          # "Взять", the checked changes
    wait_until("the review closed", lambda: not any(w.title() == "Женский вариант из мужского"
                                                     for w in c.editor.windows()), timeout=10)
    c.focus_main()
    settle(0.3)
    c.key("ctrl+a")                          # Accept
    settle()
    saved = c.path("female.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved), translation("", (10, male, female)))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_similar_memory(c):
    """Ctrl+Shift+K attaches an older translation file as a memory; the panel
    shows its match for the same description, named by the file; Ctrl+1 takes
    it, Accept, Save: kmd dump has it, and the memory file is as it was."""
    # Monster 178's ("iron eel") male text is monster 158's with two words other.
    hag, old_eel = "Старая карга бродит у реки.", "Железный угорь из старого перевода."
    source = c.path("Monsters.dat")
    c.build(translation("", (158, hag, "")), source)
    memory = c.path("старый.dat")
    c.build(translation("Старый перевод", (178, old_eel, "")), memory)
    before = c.dump(memory)
    c.start()
    c.main()
    c.open_file(source)
    dialog = c.file_dialog("ctrl+shift+k", "memory")
    if dialog.title() != "Подключить память":
        raise Failure(f"the memory dialog is titled \"{dialog.title()}\"")
    c.finish_dialog(dialog, memory, "memory")   # the panel comes with it
    settle(0.5)
    search(c, "iron eel")                    # row 179
    c.key("Return")                          # Edit: the Russian male pane
    settle(0.5)
    snap(c, "memory")
    c.key("ctrl+1")                          # the best match: the memory's own text for it, 100 %
    settle()
    c.key("Return")                          # Accept
    settle()
    saved = c.path("с памятью.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved), translation("", (158, hag, ""), (178, old_eel, "")))
    expect_equal("memory file", c.dump(memory), before)
    c.shot()
    c.key("ctrl+shift+s")                    # hidden again
    settle(0.3)
    c.key("Escape")
    c.expect_exit()


def case_similar_sentences(c):
    """A sentence shared by two monsters' otherwise different texts: with the
    cursor on it in the English pane, Alt+1 puts the Russian sentence of the
    translated one at the cursor of the Russian pane; Accept, Save: kmd dump
    has it."""
    # In the sample game monsters 0 ("ash goblin") and 60 ("dune goblin")
    # share the sentence their beast's kin all share, right after the
    # opening; the rest of their texts differ.
    c.start()
    catalog = json.loads(run([c.args.kmd, "catalog", c.folder]))
    split = lambda text: re.split(r"(?<=[.!?])\s+", text.replace("\r\n", " ").strip())
    origin, shared = split(catalog[0]["text_eng_male"]), split(catalog[60]["text_eng_male"])
    if len(origin) < 3 or origin[1] != shared[1] or origin[0] == shared[0] or origin[2] == shared[2]:
        raise Failure("the sample game's monsters 0 and 60 no longer share just their second sentence")
    # Monster 0 translated sentence by sentence, each as long as its English.
    def russian(k, english):
        text = ("Сородичи гоблина" if k == 1 else f"Фраза {k}") + " да" * len(english)
        return text[:max(len(english) - 1, 12)].rstrip() + "."
    kin = russian(1, origin[1])
    source = c.path("Monsters.dat")
    c.build(translation("", (0, " ".join(russian(k, e) for k, e in enumerate(origin)), "")), source)
    c.main()
    c.open_file(source)
    c.key("ctrl+shift+s")                    # the panel, its sentence index built in the background
    search(c, "dune gob")                    # row 61
    c.click((c.layout.pages_left() + 80, c.layout.top + 70))   # into the English pane
    c.key("ctrl+Home", *["Right"] * (len(shared[0]) + 4))    # into its second sentence
    settle(1.0)
    c.click(c.layout.button(BTN_EDIT))       # Edit: the Russian male pane, its cursor in it
    settle(0.5)
    snap(c, "rows")
    c.key("alt+1")                           # the kin sentence's Russian, at the cursor
    settle()
    c.key("Return")                          # Accept
    settle()
    saved = c.path("sentences.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved),
                 translation("", (0, " ".join(russian(k, e) for k, e in enumerate(origin)), ""), (60, kin, "")))
    c.shot()
    c.key("ctrl+shift+s")                    # hidden again
    settle(0.3)
    c.key("Escape")
    c.expect_exit()


def case_bring_back_cancelled(c):
    """Escape throws typed text away; Ctrl+Shift+U brings it back with its cursor, Accept and Save keep it."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("гоблин")
    c.key("Home")
    c.type("Злой ")                          # the cursor stands after "Злой "
    c.key("Escape")                          # Cancel
    settle()
    if c.is_modified():
        raise Failure("Cancel stored the typed text")
    c.key("ctrl+shift+u")                    # back in edit mode, the text and the cursor as they were
    settle()
    c.type("старый ")
    c.key("Return")                          # Accept
    settle()
    saved = c.path("вернул.dat")
    c.save_as(saved)
    expect_equal("saved brought-back text", c.dump(saved), translation("", (0, "Злой старый гоблин", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_reopen_closed_work(c):
    """Ctrl+X and Yes over unsaved work; the next start asks nothing, Ctrl+Shift+T brings it back, Save keeps it."""
    data_home = c.path(".data-shared")
    c.start(data_home=data_home)
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("Закрытый без сохранения.")
    c.key("Return")                          # Accept
    settle()
    c.key("ctrl+x")
    c.answer_box("Return", "Exit with an accepted change, answered Yes")
    c.expect_exit()
    if journal_files(data_home):
        raise Failure("the journal is still there after the close")

    def bring_back_closed(c):
        c.editor.assert_no_box("at the start after a close answered Yes")
        if c.is_modified():
            raise Failure("the closed work came back by itself")
        c.key("ctrl+shift+t")                # nothing changed here: no question
        settle()
        c.editor.assert_no_box("bringing closed work back over unchanged work")
        if not c.is_modified():
            raise Failure("the work brought back does not count as changed")

    recover_and_save(c, data_home, [], bring_back_closed, "saved closed work",
                     translation("", (0, "Закрытый без сохранения.", "")), saved_name="закрытая.dat")


def case_line_break_key(c):
    """Ctrl+M types a line break between two words; Enter accepts, Save keeps both lines."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("Первая")
    c.key("ctrl+m")
    c.type("вторая")
    c.key("ctrl+Return")                     # Enter with a modifier still accepts
    settle()
    saved = c.path("строки.dat")
    c.save_as(saved)
    expect_equal("saved two lines", c.dump(saved), translation("", (0, "Первая\r\nвторая", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_replace_unheld_everywhere(c):
    """Texts and a note holding characters the file cannot keep; Ctrl+Shift+R asks and
    replaces them all, Ctrl+Shift+H undoes it, again and Save: kmd dump holds the replacements."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.paste("Кот • ёж — зверь…")
    c.key("Return")                          # Accept
    settle()
    c.click(c.layout.edit_copyright())
    c.paste("Перевод «Кельвы»")
    c.focus_main()
    c.key("ctrl+shift+r")
    c.answer_box("Escape", "replacing the unheld characters, answered No")
    c.key("ctrl+shift+r")
    c.answer_box("Return", "replacing the unheld characters, answered Yes")
    c.key("ctrl+shift+h")                    # "Отменить замену"
    settle()
    c.editor.assert_no_box("undoing the replacement")
    undone = c.path("отменено.dat")
    c.save_as(undone)
    # The file keeps its own stand-ins for what it cannot hold; the texts
    # came back as typed, so the replacements are not in it.
    if "Кот * ёж" in json.dumps(c.dump(undone), ensure_ascii=False):
        raise Failure("the undone replacement was saved")
    c.key("ctrl+shift+r")
    c.answer_box("Return", "replacing the unheld characters again, answered Yes")
    saved = c.path("заменено.dat")
    c.save_as(saved)
    expect_equal("saved replacements", c.dump(saved),
                 translation("Перевод \"Кельвы\"", (0, "Кот * ёж - зверь...", "")))
    # Nothing left to replace: no question, a notice.
    c.key("ctrl+shift+r")
    c.editor.assert_no_box("with nothing left to replace")
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_close_on_a_busy_machine(c):
    """With the editor's core kept busy by other programs, Escape right after the window
    comes still closes it at once: the dictionary, loading in the background at idle
    priority, is not waited for at idle priority."""
    cpu = max(os.sched_getaffinity(0))
    editor = c.start()
    # Every thread of the editor on the one core; threads it starts later
    # inherit that.
    for tid in os.listdir(f"/proc/{editor.proc.pid}/task"):
        try:
            os.sched_setaffinity(int(tid), {cpu})
        except OSError:
            pass
    hogs = [c.procs.start(["taskset", "-c", str(cpu), sys.executable, "-c", "while True: pass"])
            for _ in range(4)]
    try:
        c.main()
        c.key("Escape")
        c.expect_exit()
    finally:
        for hog in hogs:
            c.procs.stop(hog, grace=1.0)


def case_undo_redo_history(c):
    """Accept texts for two monsters, Replace All a word in both, Ctrl+Z twice (the
    replacement, then the second Accept), Ctrl+Shift+Z once (that Accept again),
    Save: both accepted, nothing replaced."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.paste("Серый волк.")
    c.key("Return")                          # Accept
    settle()
    c.key("Down")                            # row 2
    settle()
    c.key("Return")
    settle()
    c.paste("Серый кот.")
    c.key("Return")
    settle()
    c.key("ctrl+h")
    replace = find_window(c, "Замена в русских описаниях")
    c.paste("Серый")
    c.key("Tab")
    c.paste("Белый")
    c.key("Return")                          # Replace all: how many, asked first
    box = c.editor.wait_box()
    box.focus()
    c.key("Return")                          # Yes
    c.editor.wait_gone(box, "replace question")
    replace.focus()
    c.key("Escape")
    c.editor.wait_gone(replace, "replace window")
    c.focus_main()
    settle()
    c.key("ctrl+z")                          # the replacement
    settle()
    c.key("ctrl+z")                          # the second Accept
    settle()
    snap(c, "undone")
    c.key("ctrl+shift+z")                    # the second Accept again
    settle()
    saved = c.path("история.dat")
    c.save_as(saved)
    expect_equal("saved after undo and redo", c.dump(saved),
                 translation("", (0, "Серый волк.", ""), (1, "Серый кот.", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def open_recent(c, number):
    """Opens the Файл menu with a click and picks its recent file by number."""
    c.window.click(20, max(c.layout.top // 2, 4))
    settle(0.5)
    c.key(str(number))
    settle(0.4)


def case_recent_files(c):
    """Open two files, New; the Файл menu's recent files open them again by
    number; a deleted one is said and dropped from the list."""
    first = translation("Первый", (0, "Первый файл.", ""))
    second = translation("Второй", (1, "", "Второй файл."))
    first_path, second_path = c.path("first.dat"), c.path("second.dat")
    c.build(first, first_path)
    c.build(second, second_path)
    c.start()
    c.main()
    c.open_file(first_path)
    c.open_file(second_path)
    c.key("ctrl+n")                          # nothing changed: no question
    settle()
    c.editor.assert_no_box("New over unchanged work")
    open_recent(c, 2)                        # first.dat, the older one
    c.editor.assert_no_box("opening a recent file over unchanged work")
    c.focus_main()
    copy = c.path("copy.dat")
    c.save_as(copy)                          # copy.dat now stands first
    expect_equal("first file opened from the recent list", c.dump(copy), first)
    os.remove(second_path)
    open_recent(c, 3)                        # copy, first, second: the deleted one
    c.answer_box("Return", "a recent file that is gone")
    c.key("ctrl+n")
    settle()
    open_recent(c, 2)                        # copy, first: first.dat again
    c.focus_main()
    again = c.path("again.dat")
    c.save_as(again)
    expect_equal("first file opened again", c.dump(again), first)
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_pane_clipboard_keys(c):
    """In a Russian pane Ctrl+Insert copies, Shift+Insert pastes and Shift+Delete cuts; Save keeps the result."""
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("abc")
    c.key("shift+Home", "ctrl+Insert", "End", "shift+Insert")
    c.key("shift+Home", "shift+Delete", "shift+Insert", "shift+Insert")
    settle()
    c.key("Return")                          # Accept
    settle()
    saved = c.path("keys.dat")
    c.save_as(saved)
    expect_equal("text after copy, paste and cut", c.dump(saved), translation("", (0, "abcabcabcabc", "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def clipboard_owned():
    """True while some client holds the CLIPBOARD selection."""
    return bool(run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False).strip())


def case_paste_from_empty_clipboard(c):
    """With nothing ever copied, Shift+Insert and Ctrl+V in a Russian pane paste nothing; Accept and Save work."""
    # Nothing of this case owns the clipboard, and the editors of earlier
    # cases have ended: the server's clipboard is as a fresh one's.
    wait_until("a clipboard nobody holds", lambda: not clipboard_owned(), timeout=10)
    c.start()
    c.main()
    c.key("Return")                          # Edit on row 1
    settle()
    c.type("abc")
    c.key("shift+Insert", "ctrl+v", "ctrl+m", "shift+Insert")
    c.expect_alive("on a paste from an empty clipboard")
    c.type("d")
    c.key("Return")                          # Accept
    settle()
    saved = c.path("paste.dat")
    c.save_as(saved)
    expect_equal("text after pastes of nothing", c.dump(saved), translation("", (0, "abc\r\nd", "")))
    c.expect_alive("after Save")
    c.shot()
    c.key("Escape")
    c.expect_exit()


def review_states(c, path):
    """(index, page) -> state and index -> note as kmd dump shows them."""
    states, notes = {}, {}
    for m in c.dump(path)["monsters"]:
        for page in ("male", "female"):
            if f"{page}_state" in m:
                states[(m["index"], page)] = m[f"{page}_state"]
        if "note" in m:
            notes[m["index"]] = m["note"]
    return states, notes


def case_review_marks(c):
    """Two descriptions "Требует проверки" and a note come back after Save and a restart; F6 visits both; the PO export has both fuzzy."""
    fixture = translation("", (0, "Пепельный гоблин.", ""), (1, "Пепельная крыса.", ""), (2, "Пепельный змий.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.open_file(source)
    c.key("ctrl+shift+f")                    # row 1, monster 0, male
    c.key("Down")
    settle(0.2)
    c.key("ctrl+shift+f")                    # monster 1, male
    c.key("ctrl+shift+n")
    note = "Проверить род: крыса или крыс?"
    dialog = wait_until("note dialog", lambda: next(
        (w for w in c.editor.windows() if w.title().startswith("Заметка: ")), None), timeout=10)
    dialog.focus()
    settle(0.2)
    c.type(note)
    settle(0.2)
    c.key("ctrl+Return")
    c.editor.wait_gone(dialog, "note dialog")
    c.focus_main()
    if not c.is_modified():
        raise Failure("marks and a note set, yet nothing counts as changed")
    marked = c.path("marked.dat")
    c.save_as(marked)
    wait_until("side file", lambda: os.path.exists(marked + ".review"), timeout=5)
    expect_equal("review marks after Save", review_states(c, marked),
                 ({(0, "male"): "needs-review", (1, "male"): "needs-review"}, {1: note}))

    c.start()
    c.main()
    c.open_file(marked)
    exported = c.path("work.po")
    c.finish_dialog(c.file_dialog("ctrl+shift+e", "PO export"), exported, "PO export")
    wait_until(f"file {exported}", lambda: os.path.exists(exported), timeout=10)
    seen = json.loads(run(["/usr/bin/python3", "-c",
                           "import json, polib, sys\n"
                           "po = polib.pofile(sys.argv[1])\n"
                           "print(json.dumps([[e.msgctxt for e in po if 'fuzzy' in e.flags],"
                           " [e.tcomment for e in po if e.tcomment]], ensure_ascii=False))\n", exported]))
    expect_equal("fuzzy entries and translator comments of the export", seen,
                 [["monster 0 male", "monster 1 male"], [note]])
    c.key("F6")                              # from monster 0 to monster 1
    c.key("ctrl+shift+p")
    c.key("F6")                              # round to monster 0
    c.key("ctrl+shift+p")
    settle(0.2)
    reviewed = c.path("reviewed.dat")
    c.save_as(reviewed)
    wait_until("side file", lambda: os.path.exists(reviewed + ".review"), timeout=5)
    expect_equal("review marks after F6 and Ctrl+Shift+P twice", review_states(c, reviewed),
                 ({(0, "male"): "reviewed", (1, "male"): "reviewed"}, {1: note}))
    c.key("ctrl+shift+f")                    # monster 0 again waits for review
    settle(0.2)
    before = os.stat(reviewed + ".review").st_mtime_ns
    c.key("F2")                              # the quick save writes the side file too
    wait_until("side file written again", lambda: os.stat(reviewed + ".review").st_mtime_ns != before, timeout=10)
    expect_equal("review marks after F2", review_states(c, reviewed),
                 ({(0, "male"): "needs-review", (1, "male"): "reviewed"}, {1: note}))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_review_undo_and_recovery(c):
    """Marks are steps of the work's history: Ctrl+Z takes them back, Ctrl+Shift+Z brings them again; killed with only marks unsaved, the next start offers them back and Save writes them beside the file."""
    data_home = c.path(".data-shared")
    fixture = translation("", (0, "Пепельный гоблин.", ""), (1, "Пепельная крыса.", ""))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start(data_home=data_home)
    c.main()
    c.open_file(source)
    c.key("ctrl+shift+f")                    # monster 0, male: waits for review
    c.key("Down")
    settle(0.2)
    c.key("ctrl+shift+p")                    # monster 1, male: reviewed
    settle(0.2)
    c.key("ctrl+z")                          # the review undone
    settle(0.2)
    c.key("ctrl+z")                          # and the first mark
    settle(0.2)
    if c.is_modified():
        raise Failure("both marks undone, yet the work counts as changed")
    c.focus_main()
    c.key("ctrl+shift+z")
    settle(0.2)
    c.key("ctrl+shift+z")
    settle(0.5)
    wait_until("the recovery journal", lambda: journal_files(data_home), timeout=5)
    c.shot()
    c.editor.kill()

    def marks_back(c):
        if not c.is_modified():
            raise Failure("the recovered marks do not count as changed")
        c.focus_main()

    recovered = translation("", (0, "Пепельный гоблин.", ""), (1, "Пепельная крыса.", ""))
    recovered["monsters"][0]["male_state"] = "needs-review"
    recovered["monsters"][1]["male_state"] = "reviewed"
    recover_and_save(c, data_home, [RECOVERY_YES], marks_back, "saved recovered work and its marks", recovered)


def case_window_remembered(c):
    """The window moved and resized, closed, and started again: it comes back in the same place and size."""
    c.start()
    window = c.main()
    xdotool("windowsize", "--sync", window.id, 760, 540)
    xdotool("windowmove", "--sync", window.id, 37, 29)
    wait_until("window moved and resized", lambda: window.geometry() == (37, 29, 760, 540), timeout=10)
    settle(0.3)
    c.key("Escape")
    c.expect_exit()
    c.start()
    window = c.main()
    deadline = time.monotonic() + 5
    while window.geometry() != (37, 29, 760, 540) and time.monotonic() < deadline:
        time.sleep(0.1)
    expect_equal("window after the restart", window.geometry(), (37, 29, 760, 540))
    c.shot()
    c.key("Escape")
    c.expect_exit()


def case_quick_save(c):
    """F2 after Open writes the opened file at once, with no dialog and no question; the texts are in it."""
    fixture = translation("Заметка", (0, "", "Самка гоблина."))
    source = c.path("Monsters.dat")
    c.build(fixture, source)
    c.start()
    c.main()
    c.open_file(source)
    c.key("ctrl+c")                          # Edit on row 1: the male pane gets the focus
    settle()
    c.paste("Пепельный гоблин.")
    c.key("Return")                          # Accept
    settle()
    before = os.stat(source).st_mtime_ns
    c.key("F2")
    wait_until("the opened file written again", lambda: os.stat(source).st_mtime_ns != before, timeout=10)
    settle(0.3)
    if c.editor.file_dialogs() or c.editor.message_boxes():
        c.shot()
        raise Failure("F2 brought a dialog or a message box")
    expect_equal("the file after F2", c.dump(source),
                 translation("Заметка", (0, "Пепельный гоблин.", "Самка гоблина.")))
    if c.is_modified():
        raise Failure("after F2 the work still counts as changed")
    c.shot()
    c.key("Escape")
    c.expect_exit()


def retype_search(c, text):
    """Types text into the list's search box in place of what it holds."""
    c.click(c.layout.edit_search())
    c.key("End", "shift+Home")
    c.type(text)
    settle(0.2)


def term_marks(c):
    """Bounding box (window coordinates) of the green dashed underline of a
    term on the English pane of the Male page, or None."""
    x0 = c.layout.pages_left()
    y0 = c.layout.top + 30
    width, height = c.layout.width - x0, c.layout.russian_memo()[1] - 70 - y0
    seen = pixels(c.layout.screen_x + x0, c.layout.screen_y + y0, width, height)
    points = [(x0 + i % width, y0 + i // width) for i, p in enumerate(seen)
              if p is not None and p[1] - max(p[0], p[2]) >= 80]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def case_glossary_terms(c):
    """"Trappers" selected in an English pane goes into the glossary as
    "Зверобои"; another monster's English shows it marked, and its context
    menu inserts "Зверобоев"; the saved file holds it; F8 leads to a text that
    translated the term otherwise; the glossary goes out as TBX and a CSV comes in."""
    c.start()
    c.main()
    data_home = c.path(".data-1")
    catalog = json.loads(run([c.args.kmd, "catalog", c.folder]))
    with_term = [m for m in catalog if "Trappers" in m["text_eng_male"]]
    first, other = with_term[0], next(m for m in with_term[1:] if "Trappers" not in m["text_eng_female"])
    c.key("ctrl+f")
    find = find_window(c, "Поиск")
    c.type("Trappers")
    c.key("Return")                          # the list of matches
    settle(0.3)
    c.key("Return")                          # the first: "Trappers" selected in its English pane
    c.editor.wait_gone(find, "find window")
    c.focus_main()
    dialog = c.file_dialog("ctrl+shift+a", "add to glossary")
    expect_equal("the dialog's title", dialog.title(), "Добавить в глоссарий")
    c.paste("Зверобои")                      # the Russian term's box has the focus
    c.key("Return")
    c.editor.wait_gone(dialog, "add to glossary dialog")
    c.focus_main()
    stored = wait_until("the glossary file", lambda: [
        n for n in os.listdir(os.path.join(data_home, "monster-editor")) if n.startswith("terms-")], timeout=5)
    with open(os.path.join(data_home, "monster-editor", stored[0]), encoding="utf-8") as f:
        expect_equal("the glossary file", f.read(), "kmd-terms 1\nTrappers\tЗверобои\n")

    retype_search(c, other["name_eng"])
    box = wait_until("the term marked in another monster's English", lambda: term_marks(c), timeout=10)
    c.key("Return")                          # Edit
    settle()
    snap(c, "marked")
    c.window.click((box[0] + box[2]) // 2, box[1] - 5, button=3)
    settle(0.6)
    c.key("Down", "Down", "Right")           # the forms the dictionary lacks
    settle(0.3)
    c.key("Return")                          # the first: the genitive plural
    settle(0.3)
    c.focus_main()
    c.click(c.layout.russian_memo())
    c.key("End")
    c.paste(" боятся все звери.")
    c.key("ctrl+a")                          # Accept
    settle(0.3)
    retype_search(c, first["name_eng"])
    c.key("Return")
    settle()
    c.paste("Охотники продают его зубы.")
    c.key("ctrl+a")
    settle(0.3)
    saved = c.path("terms.dat")
    c.save_as(saved)
    texts = {first["index"]: "Охотники продают его зубы.", other["index"]: "Зверобоев боятся все звери."}
    expect_equal("saved translation", c.dump(saved),
                 translation("", *[(i, texts[i], "") for i in sorted(texts)]))

    # The checks panel lists what kmd check finds with the same glossary.
    found = json.loads(run(["env", f"XDG_DATA_HOME={data_home}", c.args.kmd, "check", "--game", c.folder, saved],
                           check=False))["findings"]
    k = next((i for i, f in enumerate(found) if f["check"] == "terms"), None)
    if k is None or found[k]["index"] != first["index"]:
        raise Failure(f"kmd check with the editor's glossary: no terms finding on monster {first['index']}: {found}")
    c.key("F8")
    settle(0.5)
    c.key(*(["Down"] * k))
    snap(c, "finding")
    c.key("Return")                          # to the text that translated the term otherwise
    settle(0.3)
    c.key("ctrl+c")                          # Edit: the cursor at the text's start
    settle(0.3)
    c.paste("Ж")
    c.key("ctrl+a")
    settle(0.3)

    exported = c.path("glossary.tbx")
    dialog = c.file_dialog("ctrl+shift+w", "export glossary")
    c.finish_dialog(dialog, exported, "export glossary")
    wait_until("the exported glossary", lambda: os.path.exists(exported), timeout=5)
    with open(exported, encoding="utf-8") as f:
        if "<term>Зверобои</term>" not in f.read():
            raise Failure("the exported TBX lacks the term")
    with open(c.path("more.csv"), "w", encoding="utf-8") as f:
        f.write("English,Russian\nsilver piece,серебряная монета\n")
    dialog = c.file_dialog("ctrl+shift+m", "import glossary")
    c.finish_dialog(dialog, c.path("more.csv"), "import glossary")
    with open(os.path.join(data_home, "monster-editor", stored[0]), encoding="utf-8") as f:
        expect_equal("the glossary after the import", f.read(),
                     "kmd-terms 1\nTrappers\tЗверобои\nsilver piece\tсеребряная монета\n")
    dialog = c.file_dialog("ctrl+shift+q", "glossary")
    expect_equal("the glossary list's title", dialog.title(), "Глоссарий")
    c.shot()
    c.key("Escape")
    c.editor.wait_gone(dialog, "glossary list")
    c.focus_main()
    c.save_as(c.path("terms2.dat"))
    expect_equal("saved after the finding", c.dump(c.path("terms2.dat"))["monsters"][0]["male"],
                 "Ж" + texts[first["index"]])
def case_findings_lead_into_pane(c):
    """F8, Enter on a finding: its monster in edit mode, the place selected in
    the Russian pane with the focus there, so typing mends it; Accept, then F4
    goes on to the next finding the same way."""
    male0, male1 = "Пепельный  гоблин бродит по пещерам.", "Пепельный  пасюк живёт в норе."
    source = c.path("Monsters.dat")
    c.build(translation("", (0, male0, ""), (1, male1, "")), source)
    c.start()
    planted = findings(c, source)
    k = next(i for i, f in enumerate(planted) if f["length"] > 0)
    expect_equal("the planted fault", {key: planted[k][key] for key in ("index", "check", "start", "length")},
                 {"index": 0, "check": "double-space", "start": 9, "length": 2})
    c.main()
    c.open_file(source)
    c.key("F8")                              # the panel, its list focused on the first finding
    settle(0.5)
    c.key(*(["Down"] * k))
    c.key("Return")                          # edit mode, the two spaces selected in the pane
    settle(0.4)
    c.type(" ")                              # typed over them, no click, no Ctrl+C
    c.key("ctrl+a")                          # Accept: the finding leaves
    settle(0.4)
    mended = male0.replace("  ", " ")
    c.build(translation("", (0, mended, ""), (1, male1, "")), c.path("mended.dat"))
    now = findings(c, c.path("mended.dat"))
    if len(now) != len(planted) - 1:
        raise Failure(f"kmd check finds {len(now)} findings after the mend, not {len(planted) - 1}")
    c.key("F4")                              # the finding after the mended one
    settle(0.4)
    c.paste("Ж")
    c.key("ctrl+a")
    settle(0.3)
    target = now[k]
    texts = {0: mended, 1: male1}
    text = texts[target["index"]]
    texts[target["index"]] = text[:target["start"]] + "Ж" + text[target["start"] + target["length"]:]
    saved = c.path("checked.dat")
    c.save_as(saved)
    expect_equal("saved translation", c.dump(saved), translation("", (0, texts[0], ""), (1, texts[1], "")))
    c.shot()
    c.key("Escape")
    c.expect_exit()


CASES = {
    "start_up": case_start_up,
    "close_on_a_busy_machine": case_close_on_a_busy_machine,
    "missing_kelva": missing_game_file("KELVA.exe"),
    "missing_adom": missing_game_file("ADOM.exe"),
    "translate_and_save": case_translate_and_save,
    "new_and_open": case_new_and_open,
    "guard_accepted_change": case_guard_accepted_change,
    "guard_changed_note": case_guard_changed_note,
    "guard_unaccepted_text": case_guard_unaccepted_text,
    "cancel_and_restore": case_cancel_and_restore,
    "fixed_monster": case_fixed_monster,
    "note_limit": case_note_limit,
    "description_limit": case_description_limit,
    "recover_after_kill": case_recover_after_kill,
    "recover_declined_and_deleted": case_recover_declined_and_deleted,
    "recover_past_foreign_lock": case_recover_past_foreign_lock,
    "recover_replace_after_kill": case_recover_replace_after_kill,
    "save_over_unseen_change": case_save_over_unseen_change,
    "restore_then_undo": case_restore_then_undo,
    "progress_find_replace": case_progress_find_replace,
    "replace_keeping_case": case_replace_keeping_case,
    "scoped_replace": case_scoped_replace,
    "marks_and_replacement": case_marks_and_replacement,
    "po_round_trip": case_po_round_trip,
    "checks_panel": case_checks_panel,
    "similar_texts": case_similar_texts,
    "similar_memory": case_similar_memory,
    "similar_sentences": case_similar_sentences,
    "female_from_male": case_female_from_male,
    "bring_back_cancelled": case_bring_back_cancelled,
    "reopen_closed_work": case_reopen_closed_work,
    "line_break_key": case_line_break_key,
    "replace_unheld_everywhere": case_replace_unheld_everywhere,
    "recent_files": case_recent_files,
    "pane_clipboard_keys": case_pane_clipboard_keys,
    "window_remembered": case_window_remembered,
    "quick_save": case_quick_save,
    "findings_lead_into_pane": case_findings_lead_into_pane,
    "paste_from_empty_clipboard": case_paste_from_empty_clipboard,
    "review_marks": case_review_marks,
    "review_undo_and_recovery": case_review_undo_and_recovery,
    "glossary_terms": case_glossary_terms,
    "word_added_with_its_forms": case_word_added_with_its_forms,
    "undo_redo_history": case_undo_redo_history,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--sample-game", required=True)
    parser.add_argument("--kmd", required=True)
    parser.add_argument("--shots", required=True, help="folder for the screenshots")
    parser.add_argument("--keep", action="store_true", help="keep the case folders")
    parser.add_argument("cases", nargs="*", help=f"cases to run (default all: {', '.join(CASES)})")
    args = parser.parse_args()
    for name in ("editor", "sample_game", "kmd"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.shots = os.path.abspath(args.shots)
    os.makedirs(args.shots, exist_ok=True)
    unknown = [n for n in args.cases if n not in CASES]
    if unknown:
        parser.error(f"unknown case(s): {', '.join(unknown)}")
    selected = args.cases or list(CASES)

    procs = Processes()
    root = tempfile.mkdtemp(prefix="kmd-acceptance-")
    failed = []
    started = time.monotonic()
    try:
        display = Display()
        print(f"acceptance: Xvfb on {display.name}; folders under {root}", flush=True)
        for name in selected:
            case = Case(name, args, procs, display, root)
            t0 = time.monotonic()
            try:
                CASES[name](case)
                if case.problems:
                    raise Failure("; ".join(case.problems))
                print(f"PASS {name} ({time.monotonic() - t0:.1f} s)", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported, then the next case runs
                failed.append(name)
                try:
                    case.shot()
                except Exception:  # noqa: BLE001
                    pass
                detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
                if case.problems and not str(e).startswith(case.problems[0]):
                    detail += "; also: " + "; ".join(case.problems)
                print(f"FAIL {name} ({time.monotonic() - t0:.1f} s): {detail}", flush=True)
                log = case.editor and case.editor._log.name
                if log and os.path.exists(log):
                    with open(log, encoding="utf-8", errors="replace") as f:
                        text = f.read().strip()
                    if text:
                        print("  editor output:\n    " + text.replace("\n", "\n    "), flush=True)
                print(f"  screenshot: {os.path.join(args.shots, name + '.png')}", flush=True)
            finally:
                case.close()
    finally:
        procs.stop_all()
        if not args.keep and not failed:
            shutil.rmtree(root, ignore_errors=True)
    print(f"acceptance: {len(selected) - len(failed)} of {len(selected)} passed in "
          f"{time.monotonic() - started:.0f} s" + (f"; failed: {', '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
