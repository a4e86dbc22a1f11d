#!/usr/bin/python3
"""The running program as a blind user meets it: keys alone, through the
accessibility bus a screen reader reads, and through Orca's own speech.

Each run is whole in itself: its own X server (Xvfb, on a display of its
own), its own D-Bus session bus and accessibility bus, a program folder of its
own with a fresh assessment file (or a copy of one whose questions are
answered), and, for the checks that listen to it, Orca speaking into a silent
speech-dispatcher. Everything it starts ends with it.

    screen_reader_test.py --program BUILD/quvera \\
        --make-file BUILD/tools/quvera-make-assessment-file \\
        --answered-file tests/fixtures/assessment-v1.quvera CHECK

CHECK is one of: option-groups, window-text, enter-presses, f10, secrets-unspoken,
who-signs-heard, laudo-tabs-named, laudo-lists-heard, laudo-choice-heard,
laudo-escape-from-bar, text-whole.
QUVERA_A11Y_KEEP=1 keeps the session's folder (every process's output, Orca's
debug output); QUVERA_A11Y_VERBOSE=1 tells each focus the keys reach.
"""

import argparse
import codecs
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# The longest any one thing may take to happen (a window to open, the focus to
# move, Orca to speak); generous for the sanitizer build.
WAIT_SECONDS = 20
POLL_SECONDS = 0.05

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


class Failure(Exception):
    pass


def wait_until(what, probe, seconds=WAIT_SECONDS):
    """Polls probe() until it returns something true, and returns it."""
    deadline = time.monotonic() + seconds
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Failure:
            raise
        except Exception as error:  # the bus may answer late for a new window
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"waited {seconds} s for {what}{detail}")
        _pause()


def _pause():
    """Lets the bus's events in for a moment."""
    if _events is None:
        time.sleep(POLL_SECONDS)
        return
    end = time.monotonic() + POLL_SECONDS
    while time.monotonic() < end:
        while _events.pending():
            _events.iteration(False)
        time.sleep(0.005)


# The main context the accessibility library delivers its events in, once
# the session's buses are known.
_events = None


def _die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def words(text):
    """The text with its blanks and line breaks made single spaces."""
    return " ".join(text.split())


class Speech:
    """What Orca says, from its debug output: one entry per utterance.

    Orca writes its debug file through a buffer that is flushed a line at a
    time only on a terminal, so it writes to a pseudo-terminal read here."""

    # The utterance, then the voice it is said in, written "{...}", " {...}"
    # or "[{...}]" by Orca's various paths.
    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(\[?\{.*\}\]?)?\s*$", re.DOTALL)

    def __init__(self, log_path):
        self._master, self._slave = os.openpty()
        self.path = os.ttyname(self._slave)
        self._log = open(log_path, "w", encoding="utf-8")
        self._lines = []
        self._partial = ""
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        # A character may come in two reads.
        decoder = codecs.getincrementaldecoder("utf-8")("replace")
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            text = decoder.decode(chunk).replace("\r", "")
            self._log.write(text)
            with self._lock:
                self._partial += text
                *complete, self._partial = self._partial.split("\n")
                for line in complete:
                    # A line break inside an utterance goes on indented.
                    if line.startswith(" " * 18) and self._lines:
                        self._lines[-1] += "\n" + line.strip()
                    else:
                        self._lines.append(line)

    def mark(self):
        with self._lock:
            return len(self._lines)

    def said(self, since=0):
        """The utterances since the mark, in order."""
        with self._lock:
            lines = self._lines[since:]
        said = []
        for line in lines:
            match = self.LINE.search(line)
            if match:
                said.append(words(match.group(1)))
        return said

    def keys_handled(self, since, kind):
        """How many key presses or releases (kind) Orca has handled since the
        mark."""
        start = "^^^^^ PROCESS ATSPI_KEY_%s_EVENT" % kind.upper()
        with self._lock:
            return sum(1 for line in self._lines[since:] if line.startswith(start))

    LOCUS = re.compile(r"locusOfFocus: \[(.*?)\]")

    def locus(self):
        """What Orca last took to have the focus, as "role | name"."""
        with self._lock:
            for line in reversed(self._lines):
                match = self.LOCUS.search(line)
                if match:
                    return match.group(1)
        return None

    def wait_for(self, what, predicate, since):
        try:
            return wait_until(f"Orca to say {what}",
                              lambda: predicate(" | ".join(self.said(since))))
        except Failure as failure:
            raise Failure(f"{failure}; it said {self.said(since)[-12:]}") from None

    def close(self):
        for fd in (self._slave, self._master):
            try:
                os.close(fd)
            except OSError:
                pass
        self._reader.join(timeout=2)
        self._log.close()


class Session:
    """Xvfb, the buses, optionally Orca, and the program, in a folder of
    their own; close() ends every process it started and their children."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quvera-a11y-")
        self.processes = []
        self.speech = None
        self.app = None
        self._last_focus = None

    def start(self, program, make_file, with_orca, answered_file=None, prepare=None):
        # Processes whose parent ends come here instead of to init, so that
        # the activated bus services end with the rest.
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.env = self._environment()
        if prepare is not None:
            prepare(self)
        self._start_x_server()
        self._start_session_bus()
        self._start_program(program, make_file, answered_file)
        if with_orca:
            self._start_orca()
        self.focus_window(self.window_named_like("Software Quvera"))

    # -- start-up ---------------------------------------------------------

    def _environment(self):
        env = {key: value for key, value in os.environ.items()
               if key in ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8")
        os.makedirs(env["XDG_CONFIG_HOME"])
        return env

    def _spawn(self, name, command, **kwargs):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        process = subprocess.Popen(command, env=kwargs.pop("env", self.env),
                                   stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, preexec_fn=_die_with_parent,
                                   **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    def _read_fd(self, fd, what):
        data = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise Failure(f"{what} did not start in {WAIT_SECONDS} s")
            chunk = os.read(fd, 4096)
            if not chunk:
                raise Failure(f"{what} ended at start-up")
            data += chunk
        os.close(fd)
        return data.decode().strip()

    def _start_x_server(self):
        # Xvfb picks a free display itself and writes its number when ready;
        # it never resets, which would refuse clients for a moment whenever
        # its last one (a helper setting a property) goes; and a key held
        # down while Orca takes its time never repeats.
        read_end, write_end = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset", "-r"], pass_fds=(write_end,))
        os.close(write_end)
        self.env["DISPLAY"] = ":" + self._read_fd(read_end, "Xvfb")

    def _start_session_bus(self):
        read_end, write_end = os.pipe()
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork",
                             f"--print-address={write_end}"], pass_fds=(write_end,))
        os.close(write_end)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_fd(read_end, "the session bus")
        # This process reads the bus as a screen reader does: its client
        # library finds the accessibility bus through the session bus.
        for key in list(os.environ):
            if key.startswith(("AT_SPI", "DBUS_", "XDG_")) or key == "DISPLAY":
                del os.environ[key]
        os.environ.update(self.env)

    def _start_orca(self):
        # speech-dispatcher with its silent module, started here and never
        # spawned by a client; ALSA plays into nothing.
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        shutil.copytree("/etc/speech-dispatcher", config)
        with open(os.path.join(config, "speechd.conf"), "a", encoding="utf-8") as conf:
            conf.write('\nAudioOutputMethod "alsa"\nAddModule "dummy" "sd_dummy" ""\n'
                       "DefaultModule dummy\nDisableAutoSpawn\n")
        with open(os.path.join(self.env["HOME"], ".asoundrc"), "w", encoding="utf-8") as asound:
            asound.write("pcm.!default { type null }\n")
        self._spawn("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                          "--config-dir", config])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_until("speech-dispatcher's socket", lambda: os.path.exists(socket))
        # Orca runs once per user: another one (another run of these checks)
        # is waited for, and a refusal is told.
        wait_until("another Orca of this user to end (Orca runs once per user)",
                   lambda: not self._other_orcas(), seconds=3 * WAIT_SECONDS)
        self.speech = Speech(os.path.join(self.root, "orca-debug.log"))
        orca = self._spawn("orca", ["orca", "--debug-file", self.speech.path])

        def orca_on():
            if orca.poll() is not None:
                raise Failure("Orca ended at start-up:\n" + self.log_tail("orca"))
            return "Screen reader on." in self.speech.said()

        wait_until("Orca to say that it is on", orca_on)

    @staticmethod
    def _other_orcas():
        """The Orca processes of this user, found as Orca itself finds them."""
        found = []
        for entry in os.listdir("/proc"):
            try:
                if (entry.isdigit() and os.stat(f"/proc/{entry}").st_uid == os.getuid()
                        and open(f"/proc/{entry}/comm", encoding="utf-8").read().strip() == "orca"):
                    found.append(entry)
            except OSError:
                pass  # ended meanwhile
        return found

    def _start_program(self, program, make_file, answered_file):
        """The program in a folder of its own, beside a fresh assessment file
        or a copy of one already answered."""
        folder = os.path.join(self.root, "program")
        os.makedirs(folder)
        shutil.copy2(program, os.path.join(folder, "quvera"))
        data_file = os.path.join(folder, "QuveraData.mdb")
        if answered_file:
            shutil.copyfile(answered_file, data_file)
        else:
            subprocess.run([make_file, data_file], check=True, env=self.env,
                           stdout=subprocess.DEVNULL)
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.program = self._spawn("quvera", [os.path.join(folder, "quvera")], env=env,
                                   cwd=folder)

        import pyatspi  # after the environment names this session's buses
        from gi.repository import Atspi, GLib
        global _events
        self.pyatspi = pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        # Every state and name is asked of the program, never remembered.
        desktop.set_cache_mask(Atspi.Cache.NONE)
        # The focus is followed as a screen reader follows it: by its events.
        self._last_focus = None
        pyatspi.Registry.registerEventListener(self._note_focus, "object:state-changed:focused",
                                               "focus:")
        _events = GLib.MainContext.default()

        def program_on_bus():
            if self.program.poll() is not None:
                raise Failure("the program ended at start-up:\n" + self.log_tail("quvera"))
            for app in desktop:
                if app is not None and app.get_process_id() == self.program.pid:
                    return app
            return None

        self.app = wait_until("the program on the accessibility bus", program_on_bus)

    # -- the program as the bus shows it -----------------------------------

    def has(self, obj, state):
        return obj.getState().contains(getattr(self.pyatspi, "STATE_" + state.upper()))

    def windows(self):
        return [w for w in self.app if w is not None and self.has(w, "showing")]

    def window_named_like(self, fragment):
        return wait_until(f"a window named like '{fragment}'",
                          lambda: next((w for w in self.windows() if fragment in w.name), None))

    def window_named(self, name):
        return wait_until(f"the window '{name}'",
                          lambda: next((w for w in self.windows() if w.name == name), None))

    def window_gone(self, name):
        wait_until(f"the window '{name}' to close",
                   lambda: all(w.name != name for w in self.windows()))

    def descendants(self, root, showing_only=True):
        found = []
        stack = [root]
        while stack:
            obj = stack.pop()
            for child in obj:
                if child is None or (showing_only and not self.has(child, "showing")):
                    continue
                found.append(child)
                stack.append(child)
        return found

    def _note_focus(self, event):
        if event.source is not None and (event.type.startswith("focus") or event.detail1):
            self._last_focus = event.source

    def focused(self):
        """The object that has the keyboard focus, as a screen reader finds it:
        the last one the program said took the focus, while it keeps it; else
        the innermost focused one in the active window (an open menu's item,
        not its menu bar's)."""
        last = self._last_focus
        try:
            if last is not None and self.has(last, "focused") and self.has(last, "showing"):
                return self._innermost_focused(last)
        except Exception:  # gone with its window
            pass
        best, best_depth = None, -1
        windows = self.windows()
        # Behind a dialog the main window's menu bar still says it is focused.
        active = [w for w in windows if self.has(w, "active")]
        for window in active or windows:
            stack = [(window, 0)]
            while stack:
                obj, depth = stack.pop()
                for child in obj:
                    if child is None or not self.has(child, "showing"):
                        continue
                    if depth + 1 > best_depth and self.has(child, "focused"):
                        best, best_depth = child, depth + 1
                    stack.append((child, depth + 1))
        return best

    def _innermost_focused(self, obj):
        """The focused object inside obj, as deep as it goes: Qt may say the
        menu bar took the focus after it said its first menu did."""
        while True:
            inner = next((child for child in obj
                          if child is not None and self.has(child, "showing")
                          and self.has(child, "focused")), None)
            if inner is None:
                return obj
            obj = inner

    def find(self, root, role, name):
        return wait_until(f"a {role} '{name}' in '{root.name}'",
                          lambda: next((o for o in self.descendants(root)
                                        if o.getRoleName() == role and o.name == name), None))

    def text_of(self, obj):
        text = obj.queryText()
        return text.getText(0, text.characterCount)

    def describe(self, obj):
        if obj is None:
            return "nothing"
        states = [self.pyatspi.stateToString(s) for s in obj.getState().getStates()]
        return (f"{obj.getRoleName()} '{obj.name}' (description '{obj.description}', "
                f"states {', '.join(states)})")

    def wait_focus(self, what, test):
        """Waits until the focused object passes test(obj), and returns it."""
        seen = [None]

        def probe():
            seen[0] = self.focused()
            return seen[0] if seen[0] is not None and test(seen[0]) else None

        try:
            return wait_until(what, probe, seconds=WAIT_SECONDS)
        except Failure as failure:
            raise Failure(f"{failure}; the focus is on {self.describe(seen[0])}") from None

    # -- the keyboard --------------------------------------------------------

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, check=True,
                              stdout=subprocess.PIPE, text=True).stdout

    def keys(self, *names, opens_window=False):
        """Presses each key (or combination, "shift+Tab") in turn.

        With Orca running, keys go down and up one at a time, each once Orca
        has had the one before, as a person types: Qt hands every key to the
        screen reader first and lets it on to the window only when the reader
        has answered, and keys that come faster than that reach the window
        out of order (a lone Alt then enters the menu bar and leaves it).
        A key that opens a modal window may lose its release to the window it
        leaves, which the modal one blocks: then only its press is awaited."""
        for name in names:
            if self.speech is None:
                # xdotool's own pause between a combination's keys: sent all
                # at once, Alt+I may reach the window as a lone Alt.
                self.xdotool("key", name)
                continue
            combination = name.split("+")
            for key, kind, action in ([(k, "pressed", "keydown") for k in combination] +
                                      [(k, "released", "keyup") for k in reversed(combination)]):
                mark = self.speech.mark()
                self.xdotool(action, key)
                if kind == "released" and opens_window:
                    continue
                wait_until(f"Orca to have the key {key} {kind} (in {name})",
                           lambda: self.speech.keys_handled(mark, kind) >= 1)

    def type(self, text):
        self.xdotool("type", "--delay", "0", text)

    def focus_window(self, window):
        """Gives the window the keyboard, as a window manager would: there is
        none here. Waits until the program reports the window active."""
        name = window.name

        def x_window():
            ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.program.pid)).split()
            for wid in ids:
                if self.xdotool("getwindowname", wid).strip() == name:
                    return wid
            return None

        wid = wait_until(f"the X window of '{name}'", x_window)
        self.xdotool("windowfocus", "--sync", wid)
        wait_until(f"'{name}' to be active", lambda: self.has(window, "active"))
        return window

    # -- the end ---------------------------------------------------------------

    def log_tail(self, name, lines=25):
        try:
            with open(os.path.join(self.root, name + ".log"), encoding="utf-8",
                      errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def close(self):
        # The program first, then the screen reader, the buses and X.
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        # What the buses started (the accessibility bus and its registry)
        # came here when their parents ended.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            children = self._children()
            if not children:
                break
            for pid in children:
                try:
                    late = time.monotonic() + 3 > deadline
                    os.kill(pid, signal.SIGKILL if late else signal.SIGTERM)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)
            while True:
                try:
                    pid, _ = os.waitpid(-1, os.WNOHANG)
                except ChildProcessError:
                    break
                if pid == 0:
                    break
        if self.speech is not None:
            self.speech.close()
        if os.environ.get("QUVERA_A11Y_KEEP"):
            print("kept:", self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _children():
        me = os.getpid()
        children = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == me:
                children.append(int(entry))
        return children


# -- the checks ---------------------------------------------------------------

def menu_bar_item(s, name):
    """Puts the main window's menu bar on `name` as a keyboard user does:
    Alt alone, then the arrow keys. (With a screen reader running, Qt holds
    the Alt of Alt+letter back for the reader while the letter's shortcut
    runs at once; a fast Alt+letter can then open a menu and close it.)"""
    main = s.window_named_like("Software Quvera")
    bar = next(o for o in s.descendants(main) if o.getRoleName() == "menu bar")
    names = [item.name for item in bar]
    if name not in names:
        raise Failure(f"the menu bar has no '{name}': {names}")
    s.keys("alt")
    s.wait_focus("Alt to enter the menu bar on its first menu",
                 lambda o: o.getRoleName() == "menu item" and o.name == names[0])
    for step in names[1:names.index(name) + 1]:
        s.keys("Right")
        s.wait_focus(f"Right to reach '{step}'",
                     lambda o, step=step: o.getRoleName() == "menu item" and o.name == step)


def option(session, obj, caption, question, chosen):
    """Whether obj is the option `caption` of `question`, chosen or not."""
    return (obj.getRoleName() == "radio button" and obj.name == caption
            and words(obj.description) == words(question)
            and session.has(obj, "checked") == chosen)


def open_screening_form(s):
    menu_bar_item(s, "Questionário")
    s.keys("Return", opens_window=True)
    return s.focus_window(s.window_named("Questionário"))


def check_option_groups(s):
    """On a file whose fifteen questions are answered, Tab and Shift+Tab
    enter each question on its chosen option and leave it at the next key,
    and Orca says the option is selected: the answered question is heard as
    answered."""
    first = "Possui equipamentos que geram ruído?"
    second = "Existem fontes geradoras de calor na empresa?"
    on_help = lambda question: (lambda o: o.getRoleName() == "push button"
                                and o.name == "Dúvida: " + question)

    def walk(steps):
        for key, what, test in steps:
            s.keys(key)
            reached = s.wait_focus(f"{key} to put the focus on {what}", test)
            if os.environ.get("QUVERA_A11Y_VERBOSE"):
                print(f"{key}: {s.describe(reached)}")

    open_screening_form(s)
    s.wait_focus("the first question's chosen 'Sim'", lambda o: option(s, o, "Sim", first, True))
    walk([("Tab", "the first question's help button", on_help(first))])
    mark = s.speech.mark()
    walk([("Tab", "the second question's chosen 'Não'",
           lambda o: option(s, o, "Não", second, True))])
    s.speech.wait_for("'Não', selected", lambda said: "selected radio button" in said, mark)
    heard = s.speech.said(mark)
    if any("not selected" in line for line in heard) or not any("Não" in l for l in heard):
        raise Failure(f"Orca announced the answered question as unanswered: {heard}")
    walk([
        # key, where the focus must be then, and how to know it
        ("Tab", "the second question's help button, out of the question", on_help(second)),
        ("Tab", "the third question's chosen 'Não'",
         lambda o: o.getRoleName() == "radio button" and o.name == "Não"
         and s.has(o, "checked") and words(o.description) not in (first, second)),
        ("shift+Tab", "the second question's help button", on_help(second)),
        ("shift+Tab", "the second question's chosen 'Não'",
         lambda o: option(s, o, "Não", second, True)),
        ("shift+Tab", "the first question's help button", on_help(first)),
        ("shift+Tab", "the first question's chosen 'Sim'",
         lambda o: option(s, o, "Sim", first, True)),
    ])


def shown_texts(s, window):
    """Every text the window shows: its labels and its frames' captions."""
    texts = []
    for obj in s.descendants(window):
        if obj.getRoleName() in ("label", "static") or (obj.getRoleName() == "panel" and obj.name):
            if obj.name.strip():
                texts.append(words(obj.name))
    return texts


def expect_read_whole(s, window, since):
    texts = shown_texts(s, window)
    if not texts:
        raise Failure(f"'{window.name}' shows no text on the bus")
    description = words(window.description)
    missing = [t for t in texts if t not in description]
    if missing:
        raise Failure(f"the description of '{window.name}' ('{description}') lacks {missing}")
    # In one breath with the window's name and role, as Orca presents a new
    # dialog: not from a later event that might as well not come.
    opening = window.name + " dialog "
    s.speech.wait_for(f"'{opening}' and then the whole text ({texts})",
                      lambda said: any(line.startswith(opening) and all(t in line for t in texts)
                                       for line in said.split(" | ")), since)


def check_window_text(s):
    """A help dialog and the support window are read out whole as they open,
    as a message box's text is: their description holds every text they show,
    and Orca says it with the window's name."""
    menu_bar_item(s, "Informações")
    s.keys("Down")
    s.wait_focus("the menu's 'Suporte'", lambda o: o.getRoleName() == "menu item"
                 and o.name == "Suporte")
    mark = s.speech.mark()
    s.keys("Return", opens_window=True)
    support = s.focus_window(s.window_named("General Information"))
    expect_read_whole(s, support, mark)
    s.keys("Escape")
    s.window_gone("General Information")

    open_screening_form(s)
    s.wait_focus("the first question", lambda o: o.getRoleName() == "radio button")
    s.keys("Tab")
    s.wait_focus("the first question's help button",
                 lambda o: o.getRoleName() == "push button" and o.name.startswith("Dúvida: "))
    mark = s.speech.mark()
    s.keys("space", opens_window=True)
    help_dialog = s.focus_window(s.window_named("Ruído"))
    expect_read_whole(s, help_dialog, mark)


def check_enter_presses(s):
    """Enter and the keypad's Enter press the focused button, a graphical one
    too, in the program's windows and in Qt's file dialog; Enter in a text
    box does what it did."""
    main = s.window_named_like("Software Quvera")

    # The results window's graphical buttons, reached from the screening form
    # of a file whose questions are all answered.
    s.keys("alt+q")
    s.focus_window(s.window_named("Questionário"))
    s.wait_focus("the first question", lambda o: o.getRoleName() == "radio button")
    s.keys("shift+Tab")
    s.wait_focus("'Análise dos Riscos'", lambda o: o.getRoleName() == "push button"
                 and o.name == "Análise dos Riscos")
    s.keys("Return")
    results = s.focus_window(s.window_named("Resultados"))
    tab_to(s, results, "push button", "Salvar e Sair")
    s.keys("Return")
    s.window_gone("Resultados")
    s.focus_window(s.window_named("Questionário"))
    s.wait_focus("'Análise dos Riscos' again", lambda o: o.name == "Análise dos Riscos")
    s.keys("shift+Tab")
    s.wait_focus("'Salvar e Sair'", lambda o: o.getRoleName() == "push button"
                 and o.name == "Salvar e Sair")
    s.keys("KP_Enter")
    s.window_gone("Questionário")

    # The company form: Enter in a text box presses nothing, on its buttons
    # it presses them.
    s.focus_window(main)
    s.keys("alt+c")
    form = s.focus_window(s.window_named("Cadastro"))
    name_box = s.wait_focus("the company's name box",
                            lambda o: o.getRoleName() == "text" and o.name == "Empresa:")
    s.keys("ctrl+a")
    s.type("ACME Ltda")
    wait_until("the name typed", lambda: s.text_of(name_box) == "ACME Ltda")
    s.keys("Return")
    time.sleep(0.3)  # nothing is to happen: give it the time it would take
    if s.text_of(name_box) != "ACME Ltda" or form.name not in [w.name for w in s.windows()]:
        raise Failure("Enter in the name box did something")
    tab_to(s, form, "push button", "Limpar dados")
    s.keys("Return")
    wait_until("Enter on 'Limpar dados' to clear the name", lambda: s.text_of(name_box) == "")
    tab_to(s, form, "text", "Empresa:")
    s.type("ACME")
    tab_to(s, form, "push button", "Salvar e Voltar")
    s.keys("KP_Enter")
    s.window_gone("Cadastro")

    # Qt's file dialog, and its graphical button to the parent folder (named
    # in Qt's Portuguese).
    s.focus_window(main)
    s.keys("ctrl+o")
    dialog = wait_until("the file dialog",
                        lambda: next((w for w in s.windows() if w.getRoleName() == "dialog"), None))
    s.focus_window(dialog)
    folder_box = next(o for o in s.descendants(dialog) if o.getRoleName() == "combo box")
    before = folder_box.name
    tab_to(s, dialog, "push button", "Pasta superior")
    s.keys("Return")
    wait_until(f"Enter on 'Pasta superior' to go up from {before}",
               lambda: folder_box.name != before)


def tab_to(s, window, role, name):
    """Tabs round the window until the focus is on the control named."""
    target = lambda o: o is not None and o.getRoleName() == role and o.name == name
    controls = [o for o in s.descendants(window) if s.has(o, "focusable")]
    if not any(target(o) for o in controls):
        raise Failure(f"'{window.name}' has no focusable {role} '{name}': "
                      f"{[s.describe(o) for o in controls]}")
    for _ in range(len(controls) + 1):
        if target(s.focused()):
            return
        before = s.focused()
        s.keys("Tab")
        wait_until("Tab to move the focus", lambda: s.focused() != before)
    raise Failure(f"Tab never reaches the {role} '{name}' in '{window.name}'")


def check_f10(s):
    """F10 opens the first menu, "Arquivo"; Alt and the access keys still
    open theirs."""
    main = s.window_named_like("Software Quvera")
    arquivo = s.find(main, "menu item", "Arquivo")
    popup = arquivo[0]
    if s.has(popup, "showing"):
        raise Failure("the Arquivo menu is open before F10")
    s.keys("F10")
    wait_until("F10 to open the Arquivo menu", lambda: s.has(popup, "showing"))
    s.keys("Down")
    s.wait_focus("Down to reach the menu's first item",
                 lambda o: o.getRoleName() == "menu item" and o.name == "Nova avaliação...")
    s.keys("Escape", "Escape")
    wait_until("Escape to close the menu", lambda: not s.has(popup, "showing"))
    s.keys("alt+i")
    informacoes = s.find(main, "menu item", "Informações")
    wait_until("Alt+I to open the Informações menu", lambda: s.has(informacoes[0], "showing"))
    s.keys("Escape")


# A password as a consultant might choose one: letters of both cases, digits
# and signs. Typed key by key, as a person types, since Orca sees each key.
SECRET = "Sigilo#AES-4711"
SECRET_KEYS = {"#": "shift+3", "-": "minus"}


def secret_keys():
    return [SECRET_KEYS.get(c, f"shift+{c.lower()}" if c.isupper() else c) for c in SECRET]


def open_signing_window(s):
    """The screening form, its results, and their signed-report button."""
    open_screening_form(s)
    s.wait_focus("the first question", lambda o: o.getRoleName() == "radio button")
    s.keys("shift+Tab")
    s.wait_focus("'Análise dos Riscos'", lambda o: o.getRoleName() == "push button"
                 and o.name == "Análise dos Riscos")
    s.keys("Return", opens_window=True)
    results = s.focus_window(s.window_named("Resultados"))
    tab_to(s, results, "push button", "Salvar PDF assinado")
    s.keys("Return", opens_window=True)
    return s.focus_window(s.window_named("Assinar relatório"))


def pieces(text, length=3):
    return {text[i:i + length] for i in range(len(text) - length + 1)}


def check_secret_boxes(s, window, box_name):
    """Types SECRET into the box, listening to every event of the bus and to
    Orca, and fails at the first trace of it."""
    tab_to(s, window, "password text", box_name)
    box = s.focused()
    # Orca echoes keys as it believes the focus is: the box is typed into
    # once Orca has it there.
    wait_until(f"Orca to have the focus on '{box_name}' (it has {s.speech.locus()})",
               lambda: s.speech.locus() == f"password text | {box_name}")
    heard = []

    def listen(event):
        try:
            source = event.source
            heard.append((event.type, str(event.any_data),
                          source.getRoleName() if source else "", source.name if source else ""))
        except Exception:  # an object gone meanwhile
            heard.append((event.type, str(event.any_data), "", ""))

    kinds = ["object", "window", "focus", "document"]
    s.pyatspi.Registry.registerEventListener(listen, *kinds)
    mark = s.speech.mark()
    try:
        s.keys(*secret_keys())
        wait_until(f"{len(SECRET)} characters to reach '{box_name}'",
                   lambda: sum(1 for kind, _, role, _ in heard
                               if kind.startswith("object:text-changed:insert")
                               and role == "password text") >= len(SECRET))
        # What Orca would say of the last key, said.
        time.sleep(1.0)
        _pause()
        shown = s.text_of(box)
        value = box.queryValue().currentValue if "Value" in box.get_interfaces() else ""
        s.keys("ctrl+a", "BackSpace")
        wait_until(f"'{box_name}' cleared", lambda: any(
            kind.startswith("object:text-changed:delete") for kind, *_ in heard))
        time.sleep(0.5)
        _pause()
    finally:
        s.pyatspi.Registry.deregisterEventListener(listen, *kinds)

    said = s.speech.said(mark)
    secret_characters = set(SECRET)
    for kind, data, role, name in heard:
        spoken = data + " " + name
        if any(piece in spoken for piece in pieces(SECRET)):
            raise Failure(f"the event {kind} from a {role} '{name}' carries '{data}'")
        if role == "password text" and kind.startswith("object:text-changed") and \
                secret_characters & set(data):
            raise Failure(f"'{box_name}' sent {kind} with '{data}'; Orca said {said}")
    if secret_characters & set(shown) or secret_characters & set(str(value)):
        raise Failure(f"'{box_name}' reads '{shown}' (value '{value}') on the bus")
    told = [line for line in said
            if any(piece in line for piece in pieces(SECRET))
            or line.strip().lower() in {c.lower() for c in SECRET}]
    if told:
        raise Failure(f"Orca said {told} while '{box_name}' was typed into; all it said: {said}")
    return said


def check_secrets_unspoken(s):
    """A password and a PIN typed into the signing window never reach the bus
    nor Orca's speech: each character is a bullet, or nothing."""
    window = open_signing_window(s)
    said = check_secret_boxes(s, window, "Senha:")
    tab_to(s, window, "radio button", "Arquivo de certificado (A1)")
    s.keys("Down")
    s.wait_focus("the option 'Token ou cartão (A3)'",
                 lambda o: o.getRoleName() == "radio button" and o.name == "Token ou cartão (A3)")
    said += check_secret_boxes(s, window, "PIN:")
    if os.environ.get("QUVERA_A11Y_VERBOSE"):
        print("Orca said:", said)


# A certificate file as an A1 holder has it, and its password.
CERTIFICATE_PASSWORD = "senhadocertificado"
HOLDER = "MARIA DA SILVA"
CPF = "12345678909"


def prepare_certificate(s):
    """A .p12 of a signing certificate, remembered as the last one chosen, so
    that the signing window opens with it."""
    folder = os.path.join(s.root, "certificado")
    os.makedirs(folder)
    key, cert, p12 = (os.path.join(folder, n) for n in ("chave.pem", "cert.pem", "maria.p12"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "365", "-subj", f"/CN={HOLDER}:{CPF}/O=ICP-Brasil",
                    "-addext", "keyUsage=critical,digitalSignature,nonRepudiation"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-out", p12,
                    "-passout", f"pass:{CERTIFICATE_PASSWORD}"], check=True)
    settings = os.path.join(s.env["XDG_CONFIG_HOME"], "quvera")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "quvera.ini"), "w", encoding="utf-8") as ini:
        ini.write(f"[Assinatura]\ntipo=A1\ncertificado={p12}\n")


def check_who_signs_heard(s):
    """Once the certificate file and its password are given, Orca says who
    signs, once, and "Assinar e salvar" describes it."""
    window = open_signing_window(s)
    tab_to(s, window, "password text", "Senha:")
    mark = s.speech.mark()
    s.keys(*CERTIFICATE_PASSWORD)
    valid_until = subprocess.run(
        ["date", "-d", "+365 days", "+%d/%m/%Y"], check=True, stdout=subprocess.PIPE,
        text=True).stdout.strip()
    # The certificate is its own issuer.
    expected = (f"Assina: {HOLDER}, emitido por {HOLDER}:{CPF}, válido até {valid_until}, "
                f"CPF ***.{CPF[3:6]}.{CPF[6:9]}-**")
    s.speech.wait_for(f"'{expected}'", lambda said: expected in said, mark)
    button = s.find(window, "push button", "Assinar e salvar")
    if words(button.description) != expected:
        raise Failure(f"'Assinar e salvar' is described as '{button.description}'")
    # Said once: nothing more said of it while the window stays as it is.
    time.sleep(1.5)
    _pause()
    times = sum(line.count(expected) for line in s.speech.said(mark))
    if times != 1:
        raise Failure(f"Orca said who signs {times} times: {s.speech.said(mark)}")


def open_laudo_window(s):
    """The menu bar's "Laudo", as the other windows are opened here; the
    window opens on its first tab, in the CNPJ box, where Orca is then."""
    menu_bar_item(s, "Laudo")
    s.keys("Return", opens_window=True)
    window = s.focus_window(s.window_named("Dados do laudo"))
    s.wait_focus("the CNPJ box", lambda o: o.getRoleName() == "text" and o.name == "CNPJ")
    wait_until(f"Orca to be in the CNPJ box (it is on {s.speech.locus()})",
               lambda: s.speech.locus() == "text | CNPJ")
    return window


def turn_tab(s):
    """Ctrl+Page Down, the next tab: a shortcut too."""
    s.xdotool("key", "ctrl+Next")


def tab_until(s, what, test, key="Tab", most=30):
    """Presses key until the focused object passes test(obj)."""
    for _ in range(most):
        if s.focused() is not None and test(s.focused()):
            return s.focused()
        before = s.focused()
        s.keys(key)
        wait_until(f"{key} to move the focus", lambda: s.focused() != before)
    raise Failure(f"{key} never reaches {what}; the focus is on {s.describe(s.focused())}")


def item_of(list_name, item_name=None):
    """Whether an object is an item (named item_name) of the list named."""
    return lambda o: (o.getRoleName() == "list item" and o.parent is not None
                      and o.parent.name == list_name
                      and (item_name is None or o.name == item_name))


def heard(said, utterance):
    """Whether one of Orca's utterances is utterance, or starts with it
    followed by a stop."""
    return any(line == utterance or line.startswith(utterance + ".")
               for line in said.split(" | "))


def check_laudo_tabs_named(s):
    """Each tab of "Dados do laudo" is named as the keyboard enters it: on
    opening, "Empresa"; at each Ctrl+Page Down, the next tab's name, before
    its first box."""
    mark = s.speech.mark()
    window = open_laudo_window(s)
    s.speech.wait_for("'Empresa panel' as the window opens",
                      lambda said: heard(said, "Empresa panel"), mark)
    for name, first_box in [("Responsável técnico", "Nome"), ("Avaliação", "Data da avaliação"),
                            ("Agentes", None)]:
        mark = s.speech.mark()
        turn_tab(s)
        s.speech.wait_for(f"'{name} panel' at Ctrl+Page Down",
                          lambda said, name=name: heard(said, f"{name} panel"), mark)
        if first_box is not None:
            s.wait_focus(f"the first box of '{name}'", lambda o, box=first_box: o.name == box)
        s.find(window, "panel", name)


# The fixture's first hazard found, the first on the list of agents.
FIRST_AGENT = "1 - Possui equipamentos que geram ruído?"


def check_laudo_lists_heard(s):
    """Tab or Ctrl+Page Down onto a list says its current item, not only how
    many it has: "Grupos avaliados" (a group just included), "Agentes
    encontrados", and the checkable "Grupos expostos", whose item says
    whether it is checked."""
    window = open_laudo_window(s)
    turn_tab(s)
    turn_tab(s)
    s.wait_focus("the first box of 'Avaliação'", lambda o: o.name == "Data da avaliação")
    tab_to(s, window, "push button", "Incluir grupo")
    s.keys("space")
    s.wait_focus("the new group's 'Setor'", lambda o: o.getRoleName() == "text"
                 and o.name == "Setor")
    mark = s.speech.mark()
    tab_until(s, "'Grupo 1' of 'Grupos avaliados'", item_of("Grupos avaliados", "Grupo 1"),
              key="shift+Tab")
    s.speech.wait_for("'Grupo 1' as the list takes the keyboard",
                      lambda said: heard(said, "Grupo 1"), mark)

    mark = s.speech.mark()
    turn_tab(s)
    s.wait_focus(f"'{FIRST_AGENT}' of 'Agentes encontrados'",
                 item_of("Agentes encontrados", FIRST_AGENT))
    s.speech.wait_for(f"'{FIRST_AGENT}' as the list takes the keyboard",
                      lambda said: heard(said, FIRST_AGENT), mark)

    # Qt tells an item that is checked, never one that could be: the item not
    # checked is heard by its name alone.
    mark = s.speech.mark()
    s.keys("Tab")
    group = s.wait_focus("'Grupo 1' of 'Grupos expostos'", item_of("Grupos expostos", "Grupo 1"))
    s.speech.wait_for("'Grupo 1'", lambda said: heard(said, "Grupo 1"), mark)
    # Checked with space, the item tells the bus so. (Orca 43 presents the
    # change of a focused list item with its expandable state alone, and says
    # nothing; it says "checked" as it comes back to the item.)
    told = []

    def listen(event):
        if event.source is not None and event.source.name == "Grupo 1":
            told.append(event.detail1)

    s.pyatspi.Registry.registerEventListener(listen, "object:state-changed:checked")
    try:
        s.keys("space")
        wait_until("space to check 'Grupo 1'", lambda: s.has(group, "checked"))
        wait_until("'Grupo 1' to tell the bus it is checked", lambda: 1 in told)
    finally:
        s.pyatspi.Registry.deregisterEventListener(listen, "object:state-changed:checked")
    s.keys("shift+Tab")
    s.wait_focus(f"'{FIRST_AGENT}' again", item_of("Agentes encontrados", FIRST_AGENT))
    mark = s.speech.mark()
    s.keys("Tab")
    s.wait_focus("'Grupo 1' of 'Grupos expostos' again", item_of("Grupos expostos", "Grupo 1"))
    s.speech.wait_for("'Grupo 1', checked", lambda said: heard(said, "Grupo 1 checked"), mark)


def check_laudo_choice_heard(s):
    """Down on a closed combo box says the new choice: the company's "UF",
    and an agent's "Conclusão"."""
    window = open_laudo_window(s)
    tab_to(s, window, "combo box", "UF")
    for choice in ["AC - Acre", "AL - Alagoas"]:
        mark = s.speech.mark()
        s.keys("Down")
        s.wait_focus(f"'UF' to show '{choice}'", lambda o, c=choice: o.name == c)
        s.speech.wait_for(f"'{choice}'", lambda said, c=choice: c in said, mark)
    for _ in range(3):
        turn_tab(s)
    s.wait_focus(f"'{FIRST_AGENT}'", item_of("Agentes encontrados", FIRST_AGENT))
    tab_to(s, window, "combo box", "Conclusão")
    for choice in ["Não caracterizada", "Insalubre, grau médio (20 %)"]:
        mark = s.speech.mark()
        s.keys("Down")
        s.wait_focus(f"'Conclusão' to show '{choice}'", lambda o, c=choice: o.name == c)
        s.speech.wait_for(f"'{choice}'", lambda said, c=choice: c in said, mark)


def check_laudo_escape_from_bar(s):
    """"Dados do laudo" opened from the menu bar (F10, the arrows, Enter) and
    closed with Escape leaves Orca in the main window, not on the menu bar's
    "Laudo"."""
    main = s.window_named_like("Software Quvera")
    s.xdotool("key", "F10")  # a shortcut: Qt runs it before Orca has the key
    for _ in range(4):
        if s.focused() is not None and s.focused().name == "Laudo":
            break
        before = s.focused()
        s.keys("Right")
        wait_until("Right to move in the menu bar", lambda: s.focused() != before)
    s.wait_focus("the menu bar's 'Laudo'", lambda o: o.getRoleName() == "menu item"
                 and o.name == "Laudo")
    s.keys("Return", opens_window=True)
    s.focus_window(s.window_named("Dados do laudo"))
    s.wait_focus("the CNPJ box", lambda o: o.getRoleName() == "text" and o.name == "CNPJ")
    mark = s.speech.mark()
    s.keys("Escape")
    s.window_gone("Dados do laudo")
    # As a window manager gives the keyboard back to the window below.
    s.focus_window(main)
    s.speech.wait_for(f"'{main.name}' as the window closes",
                      lambda said: heard(said, f"{main.name} frame"), mark)
    # Whatever else comes, it is not the menu bar taking the keyboard back.
    time.sleep(1.0)
    _pause()
    said = s.speech.said(mark)
    last = max(i for i, line in enumerate(said) if line.startswith(f"{main.name} frame"))
    if any(line.startswith("Laudo") for line in said[last:]):
        raise Failure(f"Orca went back to the menu bar's 'Laudo': {said}")
    focus = s.focused()
    if focus is not None and focus.getRoleName() == "menu item":
        raise Failure(f"the menu bar kept the keyboard: {s.describe(focus)}")


# Identifiers as typed into the laudo's boxes, each ending on a character
# that Orca once dropped.
WHOLE_TEXTS = [("CNPJ", "12.ABC.345/01DE-35"), ("CEP", "01310-200")]


def check_text_whole(s):
    """A text box's value is read whole: the bus holds one run of text to its
    last character, and Orca says it all as the keyboard comes back to the
    box."""
    window = open_laudo_window(s)
    for name, value in WHOLE_TEXTS:
        tab_to(s, window, "text", name)
        box = s.focused()
        s.type(value)
        wait_until(f"'{value}' typed into '{name}'", lambda: s.text_of(box) == value)
        text = box.queryText()
        _, start, end = text.getAttributeRun(len(value) - 1)
        if (start, end) != (0, len(value)):
            raise Failure(f"'{name}' holds '{value}' in a run from {start} to {end}")
        s.keys("Tab")
        wait_until(f"Orca to leave '{name}'",
                   lambda n=name: s.speech.locus() not in (None, f"text | {n}"))
        mark = s.speech.mark()
        s.keys("shift+Tab")
        wait_until(f"Orca to come back to '{name}'",
                   lambda n=name: s.speech.locus() == f"text | {n}")
        # Said whole, with the box, and never cut short of its last character.
        first_words = lambda said: [words(line).split(" ")[0].rstrip(".")
                                    for line in said.split(" | ") if line.strip()]
        s.speech.wait_for(f"'{name}: text.' and '{value}' whole",
                          lambda said, n=name, v=value: f"{n}: text." in said
                          and v in first_words(said), mark)
        time.sleep(0.5)
        _pause()
        said = s.speech.said(mark)
        if value[:-1] in first_words(" | ".join(said)):
            raise Failure(f"Orca said '{value}' without its last character: {said}")


# Each check: whether Orca listens, and whether the file holds answers.
CHECKS = {
    "option-groups": (check_option_groups, True, True),
    "window-text": (check_window_text, True, False),
    "enter-presses": (check_enter_presses, False, True),
    "f10": (check_f10, False, False),
    "secrets-unspoken": (check_secrets_unspoken, True, True),
    "who-signs-heard": (check_who_signs_heard, True, True, prepare_certificate),
    "laudo-tabs-named": (check_laudo_tabs_named, True, True),
    "laudo-lists-heard": (check_laudo_lists_heard, True, True),
    "laudo-choice-heard": (check_laudo_choice_heard, True, True),
    "laudo-escape-from-bar": (check_laudo_escape_from_bar, True, False),
    "text-whole": (check_text_whole, True, False),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--make-file", required=True)
    parser.add_argument("--answered-file", required=True,
                        help="an assessment file whose fifteen questions are answered")
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    check, with_orca, answered, *prepare = CHECKS[args.check]

    session = None
    # A stop from outside (a test timeout) ends the session too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    started = time.monotonic()
    try:
        session = Session()
        session.start(args.program, args.make_file, with_orca,
                      args.answered_file if answered else None,
                      prepare[0] if prepare else None)
        check(session)
    except Failure as failure:
        print(f"FAIL {args.check}: {failure}")
        if session is not None:
            try:
                print("focus:", session.describe(session.focused()))
            except Exception:
                pass
            if session.speech is not None:
                print("Orca said last:", session.speech.said()[-15:])
            print("program output:\n" + session.log_tail("quvera"))
        return 1
    finally:
        if session is not None:
            session.close()
    print(f"PASS {args.check} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
