"""A release of a newer vynWebBrowser, made in a folder and served over HTTP on 127.0.0.1.

The control file announces the newer version by its version note; the new executable and its
about box module are application components, so the updater replaces them once the running
browser has ended. Plain
HTTP is taken only signed: the control file is signed with a throw-away minisign key, whose
public key the browser is given in VYN_UPDATE_PUBLIC_KEY, and binds every text and file by its
size and SHA-256.
"""

import hashlib
import http.server
import os
import shutil
import subprocess
import threading
import time

WHATS_NEW_RTF = (
    r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Tahoma;}}"
    r"{\colortbl;\red0\green64\blue128;}"
    r"\f0\fs20{\cf1\b\fs24 Nouveaut\'e9s de la version %(version)s}\par\par"
    r"\'95  D\'e9marrage plus rapide du navigateur\par"
    r"\'95  La mise \'e0 jour se fait depuis la bo\'eete \'ab A propos de... \'bb\par"
    r"\'95  {\i Corrections} de l'affichage de la barre d'\'e9tat\par}"
)

LICENCE = (
    "Contrat de licence de vynWebBrowser\n\n"
    "Ce logiciel est fourni tel quel, sans garantie d'aucune sorte. Vous pouvez l'installer et\n"
    "l'utiliser sur autant de postes que vous le souhaitez. Vous ne pouvez pas le revendre.\n"
)

GUIDE = "Guide de démarrage de vynWebBrowser\n\nCliquez sur la maison pour revenir à l'accueil.\n"


# The about box module, which the browser loads only when it carries the browser's own build.
MODULE = "vynWebBrowser-about.so"


def module_of(executable):
    """The about box module built beside `executable`."""
    return os.path.join(os.path.dirname(executable), MODULE)


def make_release(folder, new_executable, version):
    """Writes the files of the release into `folder`; the control file is written by serve()."""
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(new_executable, os.path.join(folder, "vynWebBrowser_NEW"))
    shutil.copyfile(module_of(new_executable), os.path.join(folder, MODULE + "_NEW"))
    with open(os.path.join(folder, "nouveautes.rtf"), "w", encoding="ascii") as f:
        f.write(WHATS_NEW_RTF % {"version": version})
    with open(os.path.join(folder, "licence.txt"), "w", encoding="utf-8") as f:
        f.write(LICENCE)
    with open(os.path.join(folder, "guide.txt"), "w", encoding="utf-8") as f:
        f.write(GUIDE)


def _bound(folder, name, size_key):
    """The lines that bind a file of the release: its size and SHA-256."""
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    return f"{size_key}={len(data)}\nsha256={hashlib.sha256(data).hexdigest()}\n"


def control_file(base_url, version, folder):
    return (
        "[update]\n"
        f"newversion={version}\n"
        "localversion={APP}\\vynWebBrowser\n"
        f"descr=Version {version} du navigateur\\nDémarrage plus rapide\n"
        "[whatsnew]\n"
        f"file={base_url}/nouveautes.rtf\n"
        + _bound(folder, "nouveautes.rtf", "size") +
        "[eula]\n"
        f"file={base_url}/licence.txt\n"
        + _bound(folder, "licence.txt", "size") +
        "[application]\n"
        "appupdate=1\n"
        "appname={APP}\\vynWebBrowser\n"
        f"appcomps=vynWebBrowser_NEW {MODULE}_NEW\n"
        "[files]\n"
        "count=3\n"
        "[file1]\n"
        f"url={base_url}/vynWebBrowser_NEW\n"
        f"descr=Navigateur vynWebBrowser {version}\n"
        + _bound(folder, "vynWebBrowser_NEW", "filesize") +
        "mandatory=1\n"
        "[file2]\n"
        f"url={base_url}/{MODULE}_NEW\n"
        f"descr=Boîte « A propos de... » et mise à jour {version}\n"
        + _bound(folder, MODULE + "_NEW", "filesize") +
        "mandatory=1\n"
        "[file3]\n"
        f"url={base_url}/guide.txt\n"
        "descr=Guide de démarrage\n"
        + _bound(folder, "guide.txt", "filesize") +
        "targetdir={APP}\n"
    )


def sign(control_path, key_folder):
    """Signs the control file with a new key made in `key_folder`; returns its public key line."""
    os.makedirs(key_folder, exist_ok=True)
    public, secret = os.path.join(key_folder, "demo.pub"), os.path.join(key_folder, "demo.key")
    quiet = dict(stdout=subprocess.DEVNULL, check=True)
    subprocess.run(["minisign", "-G", "-W", "-p", public, "-s", secret], **quiet)
    subprocess.run(["minisign", "-S", "-s", secret, "-m", control_path], **quiet)
    with open(public, encoding="ascii") as f:
        return f.read().splitlines()[1]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    slow_start = False

    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        # With slow_start the first MiB of the executable takes about two seconds, so that the
        # download page can be seen.
        if self.slow_start and self.path.endswith("_NEW"):
            for _ in range(16):
                outputfile.write(source.read(65536))
                time.sleep(0.12)
        shutil.copyfileobj(source, outputfile)


def serve(folder, new_executable, version, slow_start=False):
    """Starts a server for `folder` on a free loopback port; returns (server, control-file URL,
    the public key that signed it). The key is made beside the folder, never served."""
    handler_class = type("Handler", (_QuietHandler,), {"slow_start": slow_start})
    handler = lambda *a, **k: handler_class(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    control_path = os.path.join(folder, "vynWebBrowser.INF")
    with open(control_path, "w", encoding="utf-8") as f:
        f.write(control_file(base, version, folder))
    public_key = sign(control_path, folder.rstrip("/") + "-keys")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, base + "/vynWebBrowser.INF", public_key
