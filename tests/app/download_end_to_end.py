"""DownloadEndToEnd: the browser as a person meets it. Its home page, served on 127.0.0.1, is
one big link to a file the server sends as an attachment; the X pointer clicks it, the French
save dialog opens in the download folder with the server's name, a click on "Enregistrer"
saves it, and the downloads window says so. The file lands whole under its name, and nothing
else is left in the folder.

Usage: download_end_to_end.py EXECUTABLE (under an X server, inside dbus-run-session)."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "selfupdate"))

from desktop import Desktop, DesktopError  # noqa: E402
from end_to_end import PageServer, browser, check, html, store_settings  # noqa: E402
from session import Session  # noqa: E402

CONTENT = "".join(f"{n};ligne {n};{n * n}\n" for n in range(20000)).encode()
PAGE = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Rapports</title></head>"
        "<body style='margin:0'><a href='/rapport.csv' style='position:fixed;left:0;top:0;"
        "width:100%;height:100%;font-size:40px'>Télécharger le rapport</a></body></html>")
PAGES = {"/": html(PAGE),
         "/rapport.csv": (CONTENT, {"Content-Type": "text/csv",
                                    "Content-Disposition": 'attachment; filename="rapport.csv"'})}


def field_text(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def main(executable):
    desktop = Desktop()
    session = Session(executable)
    server = PageServer(PAGES)
    try:
        store_settings(session, server.base + "/")
        with browser(session) as process:
            app = desktop.application("vynWebBrowser", pid=process.pid)
            window = desktop.window(app, "Rapports", timeout=60)

            # A page the engine has not painted yet lets a click through: click until it asks.
            dialog = None
            for _ in range(10):
                desktop.click(window)
                try:
                    dialog = desktop.window(app, "Enregistrer sous", timeout=5)
                    break
                except DesktopError:
                    pass
            check(dialog is not None, "no save dialog after clicking the link")
            desktop.wait("the server's name in the save dialog", lambda: "rapport.csv" in [
                field_text(f) for f in desktop.find_all(dialog, "text")])
            downloads = os.path.join(session.env["HOME"], "Downloads")
            desktop.press(dialog, "push button", re.compile(r"^&?Enregistrer$"))

            target = os.path.join(downloads, "rapport.csv")
            desktop.wait("the downloaded file", lambda: os.path.exists(target) and
                         sorted(os.listdir(downloads)) == ["rapport.csv"], timeout=60)
            with open(target, "rb") as f:
                check(f.read() == CONTENT, "the saved file is not the server's")
            finished = desktop.window(app, "Téléchargements")
            desktop.find(finished, "label", re.compile(r"« rapport\.csv » enregistré dans"))
            print(f"saved {len(CONTENT)} bytes as {target}")
    finally:
        server.close()
        session.remove()


if __name__ == "__main__":
    main(sys.argv[1])
