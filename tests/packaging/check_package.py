#!/usr/bin/python3
"""The installed tree of the browser, from `cmake --install` or from the newest .deb in dist/.

check_package.py install BUILD_DIR VERSION: installs into a temporary prefix, checks the files,
the validators, both programs' command lines, starts the installed browser until its main window
shows and opens its about box, which it loads from the installed module (needs DISPLAY and a
D-Bus session).
check_package.py deb DIST_DIR VERSION: unpacks the newest package with dpkg-deb -x and runs
both programs from there; exits 77 (skipped) when there is no package.
"""
import contextlib
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

# The desktop driver of the self-update test, imported where a window is checked.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "selfupdate"))

SKIP = 77
ICON_SIZES = (16, 32, 48, 128, 256)
# The step under way and the files whose contents tell why it failed.
current_step = "start"
outputs = []


def fail(message):
    print(f"FAIL in step '{current_step}': {message}")
    for path in outputs:
        with open(path, errors="replace") as f:
            text = f.read()
        print(f"--- {os.path.basename(path)} ({len(text)} characters) ---")
        print(text[-20000:])
    sys.stdout.flush()
    sys.exit(1)


@contextlib.contextmanager
def step(name):
    """Names the step in the output as it starts, and in the failure of anything it waits for."""
    global current_step
    current_step = name
    print("== " + name, flush=True)
    try:
        yield
    except AssertionError as error:  # a wait of the desktop driver that ran out
        fail(str(error))
    except Exception:  # anything else: its traceback, under its step
        fail(traceback.format_exc())


def browser_output(home, name):
    """A file in `home` for a started browser's output, printed if the check fails."""
    path = os.path.join(home, name + ".log")
    outputs.append(path)
    return open(path, "w")


def run(command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        fail(f"{command[0]} exited {result.returncode}: {result.stdout}{result.stderr}")
    return result.stdout


def isolated_env(home):
    env = dict(os.environ)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                 "XDG_RUNTIME_DIR"):
        path = os.path.join(home, name.lower())
        os.makedirs(path, mode=0o700)
        env[name] = path
    env.update(HOME=home, TMPDIR=home, VYN_REGISTRY_DIR=os.path.join(home, "registry"),
               QTWEBENGINE_DISABLE_SANDBOX="1")
    return env


def check_programs(prefix, version, env):
    usage = run([os.path.join(prefix, "bin/vynupdate"), "--help"], env)
    if "vynupdate check ADDRESS" not in usage:
        fail("vynupdate --help prints no usage: " + usage)
    lines = run([os.path.join(prefix, "bin/vynWebBrowser"), "--version"], env).splitlines()
    if not lines or lines[0] != "vynWebBrowser " + version:
        fail(f"vynWebBrowser --version printed {lines!r}, not 'vynWebBrowser {version}' first")
    if len(lines) != 3 or not lines[1].startswith("Moteur web : ") \
            or "Correctifs de sécurité : " not in lines[2]:
        fail(f"vynWebBrowser --version does not name its web engine: {lines!r}")


def check_files(prefix):
    expected = ["bin/vynWebBrowser", "bin/vynupdate",
                "share/applications/vynWebBrowser.desktop",
                "share/metainfo/vynwebbrowser.metainfo.xml",
                "share/icons/hicolor/scalable/apps/vynwebbrowser.svg",
                "share/man/man1/vynupdate.1.gz", "share/man/man1/vynWebBrowser.1.gz",
                "share/vynwebbrowser/qtwebengine_dictionaries/fr-FR.bdic"]
    expected += [f"share/icons/hicolor/{n}x{n}/apps/vynwebbrowser.png" for n in ICON_SIZES]
    missing = [path for path in expected if not os.path.isfile(os.path.join(prefix, path))]
    if missing:
        fail("not installed: " + ", ".join(missing))
    for n in ICON_SIZES:
        with open(os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/vynwebbrowser.png"), "rb") as f:
            header = f.read(24)
        size = (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big"))
        if header[:8] != b"\x89PNG\r\n\x1a\n" or size != (n, n):
            fail(f"the {n}x{n} icon is not a {n}x{n} PNG")


VERSION_NOTE = b"\x04\x00\x00\x00\x34\x00\x00\x00\x01\x00\x00\x00VYN\x00"


def version_note(path):
    """The 52-byte version record of the program or module at `path`, or None."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(VERSION_NOTE)
    return data[at + len(VERSION_NOTE):at + len(VERSION_NOTE) + 52] if at >= 0 else None


def check_about_module(prefix):
    """The about box module sits in the package's own folder of libraries, where the browser
    looks for it, and carries the browser's version note: it loads no module of another build."""
    modules = glob.glob(os.path.join(prefix, "lib/vynwebbrowser/vynWebBrowser-about.so")) + \
        glob.glob(os.path.join(prefix, "lib/*/vynwebbrowser/vynWebBrowser-about.so"))
    if len(modules) != 1:
        fail(f"the about box module is not installed once in lib/.../vynwebbrowser: {modules}")
    note = version_note(modules[0])
    if note is None or note != version_note(os.path.join(prefix, "bin/vynWebBrowser")):
        fail("the about box module does not carry the browser's version note")
    if os.stat(modules[0]).st_mode & 0o022:
        fail("the about box module may be written by others")


def validate(prefix):
    checks = [("desktop-file-validate", "share/applications/vynWebBrowser.desktop", []),
              ("appstreamcli", "share/metainfo/vynwebbrowser.metainfo.xml", ["validate", "--no-net"])]
    for tool, path, arguments in checks:
        if shutil.which(tool) is None:
            print(f"SKIPPED: {tool} is not installed (scripts/install-deps installs it)")
            continue
        run([tool] + arguments + [os.path.join(prefix, path)])


def about_box_shows(prefix, env, version):
    """The installed browser finds its about box module in the package's folder of libraries,
    takes it as its own build and shows the about box with its version."""
    import browser
    from desktop import Desktop
    desktop = Desktop()
    env = dict(env, QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="fr_FR.UTF-8")
    output = browser_output(env["HOME"], "browser-about")
    process = subprocess.Popen([os.path.join(prefix, "bin/vynWebBrowser"), "about:blank"], env=env,
                               stdout=output, stderr=subprocess.STDOUT)
    try:
        app = desktop.application("vynWebBrowser", pid=process.pid)
        shown = browser.shown_version(desktop, browser.open_about(desktop, app))
        if shown != version:
            fail(f"the installed about box shows {shown!r}, not {version!r}")
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()


def main_window_shows(prefix, env, home):
    from desktop import x_windows
    if not os.environ.get("DISPLAY"):
        fail("no DISPLAY: run under xvfb-run")
    page = os.path.join(home, "start.html")
    with open(page, "w") as f:
        f.write("<html><title>Installed</title><body>installed</body></html>")
    env = dict(env, QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
    output = browser_output(home, "browser-main-window")
    browser = subprocess.Popen([os.path.join(prefix, "bin/vynWebBrowser"), page], env=env,
                               stdout=output, stderr=subprocess.STDOUT)
    try:
        # The title follows the document: the window shows the address given on the command line.
        deadline = time.monotonic() + 120
        while not (shown := x_windows("--onlyvisible", "--pid", str(browser.pid), "--name", "^Installed$")):
            if browser.poll() is not None or time.monotonic() > deadline:
                titles = [subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                         text=True).stdout.strip()
                          for window in x_windows("--onlyvisible", "--pid", str(browser.pid))]
                ended = f"ended with {browser.poll()}" if browser.poll() is not None else "runs"
                fail("no visible window titled 'Installed' within 120 s; the browser " + ended +
                     ", its visible windows: " + (", ".join(repr(t) for t in titles) or "none"))
            time.sleep(0.1)
        if shutil.which("xprop"):
            window = sorted(shown)[0]
            icon = run(["xprop", "-id", window, "_NET_WM_ICON"])
            if "not found" in icon or "no such" in icon:
                fail("the window has no icon")
    finally:
        browser.send_signal(signal.SIGKILL)
        browser.wait()


def main():
    mode, where, version = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as temp:
        home = os.path.join(temp, "home")
        os.mkdir(home)
        env = isolated_env(home)
        if mode == "install":
            prefix = os.path.join(temp, "prefix")
            with step("cmake --install into a temporary prefix"):
                run(["cmake", "--install", where, "--prefix", prefix])
            with step("installed files"):
                check_files(prefix)
                check_about_module(prefix)
            with step("validators"):
                validate(prefix)
            with step("command lines"):
                check_programs(prefix, version, env)
            with step("main window with the start page"):
                main_window_shows(prefix, env, home)
            with step("about box from the installed module"):
                about_box_shows(prefix, env, version)
        else:
            packages = sorted(glob.glob(os.path.join(where, "vynwebbrowser_*.deb")), key=os.path.getmtime)
            if not packages:
                print(f"SKIPPED: no package in {where}; scripts/package makes one")
                sys.exit(SKIP)
            root = os.path.join(temp, "root")
            with step("dpkg-deb -x " + os.path.basename(packages[-1])):
                run(["dpkg-deb", "-x", packages[-1], root])
            prefix = os.path.join(root, "usr")
            with step("packaged files"):
                check_files(prefix)
                check_about_module(prefix)
            with step("command lines"):
                check_programs(prefix, version, env)
    print("OK")


main()
