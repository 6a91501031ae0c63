# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for one test: an X server (Xvfb) on a free display,
the openbox window manager, a session bus and the accessibility registry,
and helpers that drive the window the way a person does (xdotool) and read
it back (window manager properties, the accessibility tree).

Every process is started here and stopped by its own id at the end; the
display number comes from the X server (-displayfd) and the bus lives in a
scratch folder, so that tests running at the same time never meet."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_until(predicate, what, timeout=60.0, step=0.1):
    """Polls predicate until it gives something true; fails with `what`."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out: " + (what() if callable(what) else what))
        time.sleep(step)


class Desktop:
    def __init__(self, width=1024, height=768, scratch=None):
        self.scratch = scratch or tempfile.mkdtemp(prefix="vv-desktop-")
        self.width, self.height = width, height
        self.processes = []
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.home = os.path.join(self.scratch, "home")
        os.makedirs(self.home, exist_ok=True)
        self.env.update({
            "XDG_RUNTIME_DIR": runtime,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        try:
            self._start_x(width, height)
            self._start_bus()
            self._start_window_manager()
        except BaseException:
            self.stop()
            raise

    # ---- the session ----

    def spawn(self, argv, env=None, cwd=None, log=None):
        out = open(log, "wb") if log else subprocess.DEVNULL
        process = subprocess.Popen(argv, env=env or self.env, cwd=cwd or self.home, stdout=out,
                                   stderr=subprocess.STDOUT if log else subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def _start_x(self, width, height):
        read, write = os.pipe()
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp",
             "-auth", "/dev/null"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write)
        self.processes.append(process)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        check(number.isdigit(), "the X server did not start")
        self.display = ":" + number.decode()
        self.env["DISPLAY"] = self.display
        wait_until(lambda: self.run(["xprop", "-root"]).returncode == 0, "the X server's first client")

    def _start_bus(self):
        process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             "--address=unix:dir=" + self.scratch], env=self.env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        address = process.stdout.readline().decode().strip()
        check(address.startswith("unix:"), "the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = "/usr/libexec/at-spi-bus-launcher"
        self.spawn([launcher, "--launch-immediately"])
        # The registry answers once the accessibility bus is up.
        wait_until(lambda: self._a11y_address(), "the accessibility bus")

    def _a11y_address(self):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True)
        address = result.stdout.strip()
        if result.returncode != 0 or not address:
            return None
        # Only for the test's own reading of the tree: the program finds the
        # bus through the session bus, as on a desktop (Qt ignores the
        # enabled state when it is handed the address directly).
        self.a11y_address = address
        return address

    def _start_window_manager(self):
        # openbox gives up at once when its first connection is refused, which
        # happens now and then just after the X server has reported its number
        # (seen as "Failed to open the display"); it is started again then.
        log = os.path.join(self.scratch, "openbox.log")
        for attempt in range(5):
            process = self.spawn(["openbox", "--sm-disable"], log=log)
            running = wait_until(
                lambda: "_NET_SUPPORTING_WM_CHECK" in self.xprop_root() or process.poll() is not None,
                "the window manager", timeout=60.0)
            if process.poll() is None and running:
                return
            time.sleep(0.2 * (attempt + 1))
        with open(log, errors="replace") as text:
            raise Failure("the window manager did not start: " + text.read().strip())

    def accessibility(self):
        """pyatspi, speaking to this session's accessibility bus."""
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[name] = self.env[name]
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        import pyatspi
        return pyatspi

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.processes = []
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # ---- the window system ----

    def run(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True)

    def xprop_root(self):
        return self.run(["xprop", "-root"]).stdout

    def xdotool(self, *args):
        result = self.run(["xdotool"] + [str(a) for a in args])
        return result.stdout.strip()

    def visible_windows(self, title_pattern, pid=None):
        args = ["search", "--onlyvisible", "--name", title_pattern]
        if pid:
            args = ["search", "--onlyvisible", "--pid", pid, "--name", title_pattern]
        return [w for w in self.xdotool(*args).split() if w]

    def wait_for_window(self, title_pattern, pid=None, timeout=60.0):
        return wait_until(lambda: (self.visible_windows(title_pattern, pid) or [None])[-1],
                          "a visible window named /%s/" % title_pattern, timeout)

    def window_state(self, window):
        text = self.run(["xprop", "-id", str(window), "_NET_WM_STATE", "WM_STATE", "_NET_WM_NAME"]).stdout
        return text

    def geometry(self, window):
        """The window's own area on the screen: x, y, width, height. Read
        with xwininfo: xdotool's getwindowgeometry adds the window manager's
        frame offset to the position a second time."""
        text = self.run(["xwininfo", "-id", str(window)]).stdout
        values = {}
        for line in text.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def frame(self, window):
        """The window with the window manager's frame around it (title bar
        and borders, from _NET_FRAME_EXTENTS): x, y, width, height."""
        x, y, w, h = self.geometry(window)
        text = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout
        left = right = top = bottom = 0
        if "=" in text:
            left, right, top, bottom = (int(v) for v in text.split("=", 1)[1].split(","))
        return x - left, y - top, w + left + right, h + top + bottom

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", "1")

    def transient_for(self, window):
        text = self.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"]).stdout
        match = re.search(r"window id # (0x[0-9a-fA-F]+)", text)
        return int(match.group(1), 16) if match else None

    def active_window(self):
        text = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
        match = re.search(r"window id # (0x[0-9a-fA-F]+)", text)
        return int(match.group(1), 16) if match else None

    def clients(self):
        """The windows that the window manager manages (_NET_CLIENT_LIST)."""
        text = self.run(["xprop", "-root", "_NET_CLIENT_LIST"]).stdout
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text.partition("#")[2])]

    def modal_child(self, window):
        """The modal window (a message box, a dialog) that lies over window,
        over that one's own modal child if it has one; None when none does."""
        for client in self.clients():
            if self.transient_for(client) != window:
                continue
            state = self.run(["xprop", "-id", str(client), "_NET_WM_STATE"]).stdout
            if "_NET_WM_STATE_MODAL" in state and "_NET_WM_STATE_HIDDEN" not in state:
                return self.modal_child(client) or client
        return None

    def wait_for_modal(self, window, timeout=60.0):
        """The modal window over window, once the window manager has it."""
        return wait_until(lambda: self.modal_child(int(window)), "a modal window over %s" % window, timeout)

    def program_windows(self, pid, transient):
        """The program's shown windows that the window manager manages:
        those transient for another (its dialogs and message boxes) when
        transient is true, else the others."""
        clients = self.clients()
        return [w for w in self.visible_windows("", pid)
                if int(w) in clients and (self.transient_for(w) is not None) == transient]

    def activate(self, window, modal_first=True, timeout=10.0):
        """Gives window the keyboard, as a click on it does. The window
        manager keeps the keyboard on a modal window above it: that one is
        activated instead (unless modal_first is False). Waits, in short
        polls, until the window manager names it the active window, so that
        no step waits out xdotool's own time-out for a window that will
        never become active. Returns the window activated."""
        target = int(window)
        if modal_first:
            target = self.modal_child(target) or target
        self.xdotool("windowactivate", target)
        wait_until(lambda: self.active_window() == target,
                   lambda: "the window %#x to become active (active: %r)" % (target, self.active_window()), timeout,
                   step=0.02)
        return target

    def key(self, window, *keys):
        """Keys pressed in window, or in the modal window over it, which
        they reach there too."""
        self.activate(window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def close_window(self, window):
        """The window manager's close of that window, as its title bar
        button asks for it: the window manager is asked to close it
        (_NET_CLOSE_WINDOW) and sends the program a WM_DELETE_WINDOW request.
        Alt+F4 did the same through the keyboard, but went to whichever
        window the window manager had focused at that moment, which on a
        busy machine was not always the one just activated."""
        subprocess.run(["wmctrl", "-i", "-c", "%#x" % int(window)], env=self.env, check=True,
                       capture_output=True, timeout=30)


def find_accessible(root, predicate, limit=5000):
    """The first object under root (depth first) for which predicate holds."""
    stack = [root]
    seen = 0
    while stack and seen < limit:
        node = stack.pop()
        seen += 1
        try:
            if predicate(node):
                return node
            stack.extend(reversed([node.getChildAtIndex(i) for i in range(node.childCount)]))
        except Exception:
            continue
    return None


def application(pyatspi, pid, timeout=60.0):
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_until(found, "the program in the accessibility tree", timeout)
