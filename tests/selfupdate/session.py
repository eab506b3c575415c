"""An isolated browser session: its own home, settings, documents and temporary folders, an
application folder holding a copy of the browser and its about box module, and the browser
started from there."""

import glob
import os
import shutil
import subprocess
import tempfile
import time

import release


class Session:
    def __init__(self, old_executable):
        self.root = tempfile.mkdtemp(prefix="vyn-selfupdate-")
        self.app_dir = os.path.join(self.root, "app")
        self.release_dir = os.path.join(self.root, "release")
        home = os.path.join(self.root, "home")
        for folder in (self.app_dir, home, os.path.join(self.root, "tmp")):
            os.makedirs(folder)
        self.executable = os.path.join(self.app_dir, "vynWebBrowser")
        shutil.copy2(old_executable, self.executable)
        # The about box, with the update wizard, is a module the browser loads from beside itself.
        self.module = os.path.join(self.app_dir, release.MODULE)
        shutil.copy2(release.module_of(old_executable), self.module)
        self.documents = os.path.join(home, "Documents")
        self.env = dict(
            os.environ,
            HOME=home,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            XDG_STATE_HOME=os.path.join(home, ".local", "state"),
            TMPDIR=os.path.join(self.root, "tmp"),
            VYN_REGISTRY_DIR=os.path.join(self.root, "registry"),
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QTWEBENGINE_DISABLE_SANDBOX="1",
            QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu",
            LANG="fr_FR.UTF-8",
        )
        self.env.pop("VYN_UPDATE_URL", None)
        self.env.pop("VYN_UPDATE_PUBLIC_KEY", None)

    def start(self, update_url, public_key):
        """Starts the browser over the control file at `update_url`, signed with `public_key`."""
        env = dict(self.env, VYN_UPDATE_URL=update_url, VYN_UPDATE_PUBLIC_KEY=public_key)
        return subprocess.Popen([self.executable], cwd=self.app_dir, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log(self):
        path = os.path.join(self.documents, "WUPDATE.LOG")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def programs_running(self):
        """The processes still running a program of the session or working in its folders."""
        running = []
        for proc in glob.glob("/proc/[0-9]*"):
            for link in ("exe", "cwd"):
                try:
                    target = os.readlink(os.path.join(proc, link))
                except OSError:
                    continue
                if target == self.root or target.startswith(self.root + os.sep):
                    running.append(proc)
                    break
        return running

    def remove(self, timeout=30.0):
        """Removes the session once the programs it started have ended (up to `timeout`
        seconds: the caller has ended or signalled them)."""
        deadline = time.monotonic() + timeout
        while self.programs_running() and time.monotonic() < deadline:
            time.sleep(0.05)
        shutil.rmtree(self.root, ignore_errors=True)
