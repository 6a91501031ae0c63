# SPDX-License-Identifier: GPL-3.0-or-later
"""The window driven from outside: on an X server of its own with a window
manager, real pointer and key events (xdotool), the desktop entry and the
accessibility interface a screen reader uses (AT-SPI).

    python3 desktop_test.py CASE

The program, the emulator and the folders come from the environment that
CTest gives (VV_PROGRAM, VV_EMULATOR, VV_SOURCE_DIR, VV_BUILD_DIR)."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Desktop, Failure, check, wait_until, find_accessible, application  # noqa: E402

PROGRAM = os.environ.get("VV_PROGRAM", "")
EMULATOR = os.environ.get("VV_EMULATOR", "")
SOURCE = os.environ.get("VV_SOURCE_DIR", "")
BUILD = os.environ.get("VV_BUILD_DIR", "")
SAMPLE = os.path.join(SOURCE, "examples", "school-bells.dat")
ENGLISH = os.path.join(SOURCE, "data", "english.lng")


class Emulator:
    """The time-switch emulator on a pseudo-terminal, its log in a file."""

    def __init__(self, desktop, *options):
        self.folder = os.path.join(desktop.scratch, "device")
        os.makedirs(self.folder, exist_ok=True)
        self.link = os.path.join(self.folder, "timeswitch")
        self.log = os.path.join(self.folder, "emulator.log")
        self.process = desktop.spawn([EMULATOR, "--verbose", "--link", self.link, "--state",
                                      os.path.join(self.folder, "device.state")] + list(options), log=self.log)
        wait_until(lambda: os.path.exists(self.link), "the emulator's terminal")

    def lines(self):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()

    def attempts(self, command="write programs"):
        return sum(1 for line in self.lines() if "(" + command + ") acknowledged" in line)


def working_folder(desktop, port=None, language=ENGLISH):
    """A folder with the settings file (English texts, COM1) and, for a
    device, the ports file that maps COM1 to the emulator."""
    folder = os.path.join(desktop.scratch, "work")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "vorevudoder.cfg"), "wb") as cfg:
        cfg.write(b"SP:COM1\r\n" + language.encode())
    if port:
        with open(os.path.join(folder, "vorevudoder.ports"), "w") as ports:
            ports.write("COM1=%s\n" % port)
    return folder


def start(desktop, arguments=(), folder=None, env=None, name="vorevudoder"):
    process = desktop.spawn([PROGRAM] + list(arguments), cwd=folder, env=env,
                            log=os.path.join(desktop.scratch, name + ".log"))
    return process


def program_log(desktop, name="vorevudoder"):
    path = os.path.join(desktop.scratch, name + ".log")
    return open(path, errors="replace").read() if os.path.exists(path) else ""


def ended(process, timeout=15.0):
    wait_until(lambda: process.poll() is not None, "the program to end", timeout)
    return process.returncode


# ---- the accessibility tree ----

def states(node, pyatspi):
    return node.getState()


def showing(pyatspi, node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def by_role_and_name(pyatspi, root, role, name=None, contains=None):
    def match(node):
        if node.getRoleName() != role or not showing(pyatspi, node):
            return False
        if name is not None and node.name != name:
            return False
        if contains is not None and contains not in (node.name + " " + text_of(node)):
            return False
        return True
    return find_accessible(root, match)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def all_text(root):
    """Every name and text under root, for a message's words."""
    out = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            out.append(node.name or "")
            out.append(text_of(node))
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return "\n".join(out)


def centre_on_screen(pyatspi, node, scale=1.0):
    component = node.queryComponent()
    x, y, w, h = component.getExtents(pyatspi.DESKTOP_COORDS)
    return round((x + w / 2) * scale), round((y + h / 2) * scale)


def accessible_scale(desktop, pyatspi, app, window):
    """Screen pixels per unit of the accessibility tree's rectangles. Qt
    gives them in its own scaled units, not the screen's, under
    QT_SCALE_FACTOR: measured from the window's width both ways."""
    node = next(app.getChildAtIndex(i) for i in range(app.childCount)
                if showing(pyatspi, app.getChildAtIndex(i)))
    width = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2]
    return round(desktop.geometry(window)[2] / width * 4) / 4


def dialog_with(pyatspi, app, words, timeout=60.0):
    """A shown dialog (or alert) of the program whose texts hold words."""
    def found():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            try:
                if window.getRoleName() in ("dialog", "alert", "file chooser") and showing(pyatspi, window) \
                        and words in all_text(window):
                    return window
            except Exception:
                continue
        return None
    return wait_until(found, "a dialog saying %r" % words, timeout)


# ---- the cases ----

def cancel_during_upload(how, width=1024, height=768, scale=1):
    """Cancel clicked with the pointer, or Escape pressed, during an upload
    whose second half the device never answers: no further attempt reaches
    the device, and the operator is told that bank 1 holds the new programs and bank 2 the old.
    On a screen too small for the window, which then scrolls, the transfer's
    panel is scrolled into sight, wherever the focus had taken the view."""
    with Desktop(width, height) as desktop:
        emulator = Emulator(desktop, "--block-answer=upload2:none")
        folder = working_folder(desktop, port=emulator.link)
        env = dict(desktop.env)
        env["QT_SCALE_FACTOR"] = str(scale)
        program = start(desktop, folder=folder, env=env)
        window = desktop.wait_for_window("^Vorevudoder")
        pyatspi = desktop.accessibility()
        app = application(pyatspi, program.pid)
        units = scale  # the accessibility tree speaks in Qt's scaled units
        # Device > Send programs, with the pointer.
        device = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", name="Device"), "the Device menu")
        desktop.click(*centre_on_screen(pyatspi, device, units))
        upload = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", contains="Send programs"),
                            "the upload menu item")
        desktop.click(*centre_on_screen(pyatspi, upload, units))
        # The first attempt's second half runs into its time-out; the second
        # attempt begins.
        wait_until(lambda: emulator.attempts() >= 2, "the second attempt", timeout=30)
        stop = wait_until(lambda: by_role_and_name(pyatspi, app, "push button", name="Cancel the transfer"),
                          "the Cancel button")
        check_in_sight(desktop, pyatspi, window, stop, units, "the transfer's Cancel button")
        if how == "click":
            desktop.click(*centre_on_screen(pyatspi, stop, units))
        else:
            desktop.key(window, "Escape")
        question = dialog_with(pyatspi, app, "bank 1 now holds the new programs")
        attempts = emulator.attempts()
        check(attempts == 2, "attempt %d reached the device after Cancel" % attempts)
        # No, and the window is back; no attempt follows meanwhile.
        # Given to the question (the modal window over the main one) once the
        # window manager has made it active: a key sent before that went
        # nowhere on a busy machine.
        desktop.key(window, "alt+n")
        wait_until(lambda: not showing(pyatspi, question), "the question to close")
        time.sleep(1.0)
        check(emulator.attempts() == 2, "an attempt after the question")
        desktop.close_window(window)
        check(ended(program) == 0, "the program did not end cleanly:\n" + program_log(desktop))


def check_in_sight(desktop, pyatspi, window, node, units, what):
    """The control lies whole on the screen, within the part of the window's
    client area that is in view (the scroll area's viewport where the
    window scrolls), so that the pointer reaches it there."""
    x, y, w, h = (v * units for v in node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    wx, wy, ww, wh = desktop.geometry(window)
    # The view: the viewport of the scroll area that holds the control, else
    # the window.
    view = (wx, wy, ww, wh)
    up = node.parent
    while up is not None:
        if up.getRoleName() == "scroll pane":
            view = tuple(v * units for v in up.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            break
        up = up.parent
    vx, vy, vw, vh = view
    check(x >= max(vx, 0) and y >= max(vy, 0) and x + w <= min(vx + vw, desktop.width)
          and y + h <= min(vy + vh, desktop.height),
          "%s at %s is out of sight: the view is %s, the screen %dx%d"
          % (what, (x, y, w, h), view, desktop.width, desktop.height))
    report("%s in sight at %s, the view %s" % (what, (x, y, w, h), view))


def open_file_at_start():
    """A file given at start (as the desktop entry's %f, with or without
    .dat), and a missing one: in every case the window is on the screen,
    with the file's list, or after the file's message."""
    with Desktop() as desktop:
        folder = working_folder(desktop)
        no_extension = os.path.join(desktop.scratch, "week program")
        shutil.copyfile(SAMPLE, no_extension)
        pyatspi = desktop.accessibility()
        for path in (SAMPLE, no_extension):
            program = start(desktop, [path], folder=folder)
            window = desktop.wait_for_window("^Vorevudoder")
            app = application(pyatspi, program.pid)
            # The list of bank 1 with the file's programs.
            wait_until(lambda: by_role_and_name(pyatspi, app, "push button", name="Exit"), "the list's Exit button")
            check(program.poll() is None, "the program ended")
            desktop.close_window(window)
            ended(program)
        missing = os.path.join(desktop.scratch, "gone.dat")
        program = start(desktop, [missing], folder=folder)
        desktop.wait_for_window("^Vorevudoder", program.pid)
        app = application(pyatspi, program.pid)
        dialog_with(pyatspi, app, "cannot be opened")
        # The message box is the program's managed window that is transient
        # for another; Return goes to it, as the window manager gives it the
        # keyboard above the main window.
        def windows(boxes):
            return desktop.program_windows(program.pid, boxes)
        box = wait_until(lambda: (windows(True) or [None])[0], "the message box's window")
        desktop.key(box, "Return")
        wait_until(lambda: not windows(True), "the message box to close")
        window = wait_until(lambda: (windows(False) or [None])[0], "the main window")
        desktop.close_window(window)
        ended(program)


def open_through_desktop_entry():
    """The installed desktop entry started as the desktop starts it
    (gtk-launch with the file), and the MIME type that leads there."""
    with Desktop() as desktop:
        prefix = os.path.join(desktop.scratch, "prefix")
        result = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], capture_output=True, text=True)
        check(result.returncode == 0, "cmake --install: " + result.stdout + result.stderr)
        share = os.path.join(prefix, "share")
        subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True, capture_output=True)
        env = dict(desktop.env)
        env["XDG_DATA_DIRS"] = share + ":/usr/share"
        env["PATH"] = os.path.join(prefix, "bin") + ":" + env.get("PATH", "/usr/bin:/bin")
        desktop.env = env
        working_folder(desktop)  # the home folder has none: the configuration folder gets one
        sample = os.path.join(desktop.scratch, "week.dat")
        shutil.copyfile(SAMPLE, sample)
        launcher = desktop.spawn(["gtk-launch", "vorevudoder", sample], env=env)
        window = desktop.wait_for_window("^Vorevudoder")
        pyatspi = desktop.accessibility()
        pid = int(desktop.xdotool("getwindowpid", window))
        app = application(pyatspi, pid)
        wait_until(lambda: by_role_and_name(pyatspi, app, "push button"), "the window's controls")
        # Started from the menu's folder (the home folder): nothing lands in
        # the home folder itself; the settings go with the preferences.
        wait_until(lambda: os.path.exists(os.path.join(desktop.home, ".config", "vorevudoder", "vorevudoder.cfg")),
                   "the settings file in the configuration folder")
        check(not os.path.exists(os.path.join(desktop.home, "vorevudoder.cfg")), "a settings file in the home folder")
        desktop.close_window(window)
        wait_until(lambda: not desktop.visible_windows("^Vorevudoder"), "the window to close")
        launcher.wait(timeout=10)


def close_question_taken_back():
    """Close, "save them now?" Yes, then Escape in the save dialog: the
    window stays with its edits; Escape at the question itself too. The next
    close asks again, and No ends the program."""
    with Desktop() as desktop:
        folder = working_folder(desktop)
        # Changed programs kept from an earlier run: loading them leaves
        # the window with unsaved edits.
        shutil.copyfile(SAMPLE, os.path.join(folder, "vorevudoder-recovery.dat"))
        program = start(desktop, folder=folder)
        pyatspi = desktop.accessibility()
        app = application(pyatspi, program.pid)
        dialog_with(pyatspi, app, "Load them?")
        desktop.key(desktop.wait_for_window("^Vorevudoder"), "Return")
        # The main window, alone once the question has gone.
        window = wait_until(lambda: not desktop.program_windows(program.pid, True)
                            and (desktop.program_windows(program.pid, False) or [None])[0], "the main window alone")

        desktop.close_window(window)
        question = dialog_with(pyatspi, app, "")
        desktop.key(desktop.wait_for_modal(window), "Escape")  # the question taken back
        wait_until(lambda: not showing(pyatspi, question), "the question to go")
        check(program.poll() is None, "the program ended at the question's Escape")

        desktop.close_window(window)
        dialog_with(pyatspi, app, "")
        asked = desktop.wait_for_modal(window)
        desktop.key(asked, "Return")  # Yes: save them
        chooser = wait_until(lambda: by_role_and_name(pyatspi, app, "file chooser")
                             or by_role_and_name(pyatspi, app, "dialog", contains="Save"), "the save dialog")
        saving = wait_until(lambda: desktop.modal_child(int(window)) not in (None, int(asked))
                            and desktop.modal_child(int(window)), "the save dialog's window")
        desktop.key(saving, "Escape")
        wait_until(lambda: not showing(pyatspi, chooser), "the save dialog to go")
        time.sleep(0.5)
        check(program.poll() is None, "the program ended after the save dialog was cancelled")
        check(desktop.visible_windows("^Vorevudoder"), "no window after the save dialog was cancelled")

        desktop.close_window(window)
        dialog_with(pyatspi, app, "")  # asked again: the edits are still unsaved
        desktop.key(desktop.wait_for_modal(window), "alt+n")
        check(ended(program) == 0, "the program did not end:\n" + program_log(desktop))


# ---- the focus chain and the accessibility tree ----

ITEM_ROLES = {"list item", "table cell", "tree item"}


def focused(pyatspi, app):
    """The object with the keyboard focus. A list's current item keeps its
    focused state while the focus is elsewhere: a control that is not such
    an item wins over one."""
    candidates = [node for node, role, name, value in walk(pyatspi, app)
                  if node.getState().contains(pyatspi.STATE_FOCUSED) and showing(pyatspi, node)]
    controls = [node for node in candidates if node.getRoleName() not in ITEM_ROLES]
    return (controls or candidates or [None])[0]


def tab_through(desktop, pyatspi, app, window, limit=80):
    """Presses Tab until the focus comes round again; the objects that had
    the focus, each with its on-screen rectangle when it had it."""
    seen = []
    keys = set()
    for _ in range(limit):
        desktop.xdotool("key", "--clearmodifiers", "Tab")
        time.sleep(0.15)
        node = focused(pyatspi, app)
        if node is None:
            continue
        key = (node.getRoleName(), node.name, node.getIndexInParent(), node.parent.name if node.parent else "")
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Tab that stays on the control it was on moves among the control's
        # own parts (the fields of a date): the walk goes on past it.
        if seen and key == seen[-1][3]:
            continue
        if key in keys:
            break
        keys.add(key)
        seen.append((node.getRoleName(), node.name, (x, y, w, h), key))
    return [control[:3] for control in seen]


def check_on_screen(controls, width, height, where, scale):
    check(controls, "no control of %s took the focus" % where)
    for role, name, (x, y, w, h) in controls:
        # Its middle on the screen: the operator sees what has the focus and
        # can click it.
        cx, cy = (x + w / 2) * scale, (y + h / 2) * scale
        check(0 <= cx < width and 0 <= cy < height,
              "%s: the %s %r is off the %dx%d screen at %s" % (where, role, name, width, height, (x, y, w, h)))


def check_frame_on_screen(desktop, window, width, height, what):
    """The window with its title bar and borders lies on the screen; its
    frame's rectangle."""
    x, y, w, h = desktop.frame(window)
    check(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
          "%s's frame %s does not fit the %dx%d screen" % (what, (x, y, w, h), width, height))
    report("%s's frame: %dx%d at %d,%d" % (what, w, h, x, y))
    return x, y, w, h


def fitted_window(desktop, pyatspi, app, title, width, height, units, what):
    """A window of the program, once shown: its frame lies on the screen and
    Tab reaches each of its controls on the screen."""
    window = desktop.wait_for_window(title)
    time.sleep(0.5)  # framed by the window manager, and fitted in again
    x, y, w, h = check_frame_on_screen(desktop, window, width, height, what)
    controls = tab_through(desktop, pyatspi, app, window)
    check_on_screen(controls, width, height, what, units)
    report("%s %dx%d: %d controls reached" % (what, w, h, len(controls)))
    return window, controls


def screen_fit(width, height, scale):
    """Every control of the main window, the list and editor, the week view
    and the Devices window with its dialogs can be reached on the screen:
    Tab to each and read where it is."""
    with Desktop(width, height) as desktop:
        emulator = Emulator(desktop)
        folder = working_folder(desktop, port=emulator.link)
        with open(os.path.join(folder, "vorevudoder.devices"), "w") as devices:
            devices.write("[gym]\nport=COM2\nprograms=week.dat\n")
        env = dict(desktop.env)
        env["QT_SCALE_FACTOR"] = str(scale)
        program = start(desktop, folder=folder, env=env)
        window = desktop.wait_for_window("^Vorevudoder")
        pyatspi = desktop.accessibility()
        app = application(pyatspi, program.pid)
        time.sleep(1.5)  # the window manager has framed it, and the window has fitted the frame in
        check_frame_on_screen(desktop, window, width, height, "the main window")
        desktop.activate(window)
        units = accessible_scale(desktop, pyatspi, app, window)
        main = tab_through(desktop, pyatspi, app, window)
        check_on_screen(main, width, height, "main window", units)
        report("main window at %dx%d, scale %s: %d controls reached" % (width, height, scale, len(main)))

        desktop.key(window, "F4")  # the list of bank 1 with the editor
        wait_until(lambda: by_role_and_name(pyatspi, app, "push button", name="Exit"), "the program list")
        listed = tab_through(desktop, pyatspi, app, window)
        check_on_screen(listed, width, height, "program list", units)
        report("list and editor: %d controls reached" % len(listed))
        exit_button = by_role_and_name(pyatspi, app, "push button", name="Exit")
        desktop.click(*centre_on_screen(pyatspi, exit_button, units))
        wait_until(lambda: not by_role_and_name(pyatspi, app, "push button", name="Exit"), "the list to close")

        desktop.key(window, "F6")  # the week view
        week = desktop.wait_for_window("Week view")
        time.sleep(0.5)
        x, y, w, h = check_frame_on_screen(desktop, week, width, height, "the week view")
        weekly = tab_through(desktop, pyatspi, app, week)
        check_on_screen(weekly, width, height, "week view", units)
        report("week view %dx%d: %d controls reached" % (w, h, len(weekly)))
        desktop.close_window(week)

        desktop.key(window, "F7")
        devices, controls = fitted_window(desktop, pyatspi, app, "^Devices$", width, height, units,
                                          "the Devices window")
        # A device chosen, the controls that act on one device take the focus.
        row = wait_until(lambda: by_role_and_name(pyatspi, app, "table cell", name="gym"), "the device's row")
        desktop.click(*centre_on_screen(pyatspi, row, units))
        chosen = tab_through(desktop, pyatspi, app, devices)
        check_on_screen(chosen, width, height, "the Devices window with a device chosen", units)
        names = [name for role, name, place in chosen]
        for caption in ("Edit…", "Remove", "Its year…", "Print…", "Open devices file…"):
            check(caption in names, "Tab did not reach %r in the Devices window: %s" % (caption, names))
        desktop.key(devices, "alt+e")
        edit, _ = fitted_window(desktop, pyatspi, app, "^Device gym$", width, height, units, "the device's dialog")
        desktop.key(edit, "Escape")
        desktop.key(devices, "alt+y")
        year, _ = fitted_window(desktop, pyatspi, app, "^The year of gym$", width, height, units, "the year dialog")
        desktop.key(year, "Escape")
        desktop.close_window(devices)
        desktop.close_window(window)
        ended(program)


def report(line):
    print(line, flush=True)


BAD_ROLES = {"filler", "unknown", "invalid", "redundant object"}


def walk(pyatspi, root):
    """Every object under root: (node, role, name, value)."""
    out = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            role = node.getRoleName()
            value = ""
            try:
                value = str(node.queryValue().currentValue)
            except Exception:
                value = text_of(node)
            out.append((node, role, node.name or "", value))
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return out


def check_window(pyatspi, window, where):
    """Every focusable object that is shown has a proper role and a name
    that is not just its value; the window itself is a window."""
    check(window.getRoleName() not in BAD_ROLES, "%s has the role %s" % (where, window.getRoleName()))
    objects = walk(pyatspi, window)
    focusable = 0
    for node, role, name, value in objects:
        state = node.getState()
        if not (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)):
            continue
        # An editable combo box's entry field is the box's own part, named
        # with it.
        if role == "text" and node.parent is not None and node.parent.getRoleName() == "combo box":
            continue
        focusable += 1
        check(role not in BAD_ROLES, "%s: a focusable %s named %r" % (where, role, name))
        check(name.strip(), "%s: a focusable %s without a name" % (where, role))
        check("\t" not in name, "%s: the %s %r carries a tab" % (where, role, name))
        if role in ("combo box", "text", "spin button") and value:
            check(name != value, "%s: the %s is named by its value %r" % (where, role, value))
    report("%s: %d objects, %d focusable" % (where, len(objects), focusable))
    return objects


def accessibility_walk():
    """The accessibility tree of the main window, the list screen, the week
    view with a firing chosen, and the dialogs: names, roles, and the
    chosen firing announced."""
    with Desktop() as desktop:
        emulator = Emulator(desktop)
        folder = working_folder(desktop, port=emulator.link)
        program = start(desktop, [SAMPLE], folder=folder)
        window = desktop.wait_for_window("^Vorevudoder")
        pyatspi = desktop.accessibility()
        app = application(pyatspi, program.pid)
        wait_until(lambda: by_role_and_name(pyatspi, app, "push button", name="Exit"), "the program list")

        def top(name_part):
            return wait_until(lambda: next((app.getChildAtIndex(i) for i in range(app.childCount)
                                            if showing(pyatspi, app.getChildAtIndex(i))
                                            and name_part in (app.getChildAtIndex(i).name or "")), None),
                              "the window " + name_part)

        check_window(pyatspi, top("Vorevudoder"), "list screen")
        exit_button = by_role_and_name(pyatspi, app, "push button", name="Exit")
        desktop.click(*centre_on_screen(pyatspi, exit_button))
        wait_until(lambda: not by_role_and_name(pyatspi, app, "push button", name="Exit"), "the list to close")
        main = top("Vorevudoder")
        check_window(pyatspi, main, "main window")
        # The week view, with Tab to a firing of the chart.
        events = []
        from gi.repository import GLib
        listener = lambda event: events.append((event.type, event.source.name if event.source else "",
                                                 event.source.description if event.source else ""))
        pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-description",
                                               "focus:", "object:state-changed:focused")
        # The Programs menu: its items are named by their words, the keys
        # stand apart; after Escape the menu bar keeps the keyboard, and F6
        # still opens the week view.
        programs = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", name="Programs"), "the menu")
        desktop.click(*centre_on_screen(pyatspi, programs))
        week_item = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", contains="Week view"),
                               "the week view menu item")
        check(week_item.name == "Week view", "the week view item is named %r" % week_item.name)
        undo_item = by_role_and_name(pyatspi, app, "menu item", contains="Undo")
        check(undo_item is not None and undo_item.name == "Undo",
              "the undo item is named %r" % (undo_item.name if undo_item else None))
        desktop.xdotool("key", "Escape")
        wait_until(lambda: not by_role_and_name(pyatspi, app, "menu item", contains="Week view"), "the menu to close")
        desktop.xdotool("key", "F6")
        week_window = desktop.wait_for_window("Week view")
        week = top("Week view")
        chart = wait_until(lambda: find_accessible(week, lambda n: n.name == "Week chart"), "the week chart")
        chart.queryComponent().grabFocus()
        time.sleep(0.3)
        desktop.key(week_window, "Tab")
        description = wait_until(lambda: chart.description, "the chosen firing as the chart's description")
        for word in ("Program", "Time", "Outputs"):
            check(word in description, "the chosen firing %r does not name its %s" % (description, word))
        context = GLib.MainContext.default()
        wait_until(lambda: [context.iteration(False) for _ in range(50)] and
                   any(e[2] and "Program" in e[2] for e in events), "an event announcing the firing")
        pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-description",
                                                 "focus:", "object:state-changed:focused")
        check_window(pyatspi, week, "week view")
        report("week view: the chosen firing: " + description)
        desktop.close_window(week_window)

        # A dialog: the ports.
        settings = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", name="Settings"), "the menu")
        desktop.click(*centre_on_screen(pyatspi, settings))
        ports_item = wait_until(lambda: by_role_and_name(pyatspi, app, "menu item", contains="Ports"),
                                "the ports menu item")
        desktop.click(*centre_on_screen(pyatspi, ports_item))
        dialog = dialog_with(pyatspi, app, "COM1")
        check_window(pyatspi, dialog, "ports dialog")
        desktop.xdotool("key", "Escape")
        desktop.close_window(window)
        ended(program)


CASES = {
    "cancel_click": lambda: cancel_during_upload("click"),
    "cancel_escape": lambda: cancel_during_upload("escape"),
    "cancel_click_scaled": lambda: cancel_during_upload("click", 1280, 800, 2),
    "open_file": open_file_at_start,
    "desktop_entry": open_through_desktop_entry,
    "close_taken_back": close_question_taken_back,
    "screen_fit_scaled": lambda: screen_fit(1280, 800, 2),
    "screen_fit_small": lambda: screen_fit(800, 600, 1),
    "accessibility_walk": accessibility_walk,
}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        print("usage: desktop_test.py {%s}" % ",".join(CASES), file=sys.stderr)
        return 2
    try:
        CASES[sys.argv[1]]()
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
