"""DownloadEndToEnd: the browser as a person meets it. Its home page, served on 127.0.0.1, is
one big link to a file the server sends as an attachment; the X pointer clicks it, the French
save dialog opens in the download folder with the server's name, a click on "Enregistrer"
saves it, and the downloads window says so. The file lands whole under its name, and nothing
else is left in the folder.

Usage: download_end_to_end.py EXECUTABLE (under an X server, inside dbus-run-session)."""

import http.server
import os
import re
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "selfupdate"))

from desktop import Desktop, DesktopError  # noqa: E402
from session import Session  # noqa: E402

CONTENT = "".join(f"{n};ligne {n};{n * n}\n" for n in range(20000)).encode()
PAGE = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Rapports</title></head>"
        "<body style='margin:0'><a href='/rapport.csv' style='position:fixed;left:0;top:0;"
        "width:100%;height:100%;font-size:40px'>Télécharger le rapport</a></body></html>").encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/":
            body, headers = PAGE, {"Content-Type": "text/html; charset=utf-8"}
        elif self.path == "/rapport.csv":
            body, headers = CONTENT, {"Content-Type": "text/csv",
                                      "Content-Disposition": 'attachment; filename="rapport.csv"'}
        else:
            self.send_error(404)
            return
        self.send_response(200)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def field_text(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def store_home_page(session, url):
    registry = session.env["VYN_REGISTRY_DIR"]
    os.makedirs(registry, exist_ok=True)
    with open(os.path.join(registry, "HKEY_CURRENT_USER.reg"), "w", encoding="utf-8") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\www.vynsoft.example\\WebBrowservynWebBrowser]\r\n"
                f"\"HomePage\"=\"{url}\"\r\n")


def main(executable):
    desktop = Desktop()
    session = Session(executable)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    process = None
    try:
        store_home_page(session, f"http://127.0.0.1:{server.server_address[1]}/")
        process = subprocess.Popen([session.executable], cwd=session.app_dir, env=session.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        desktop.wait("the server's name in the save dialog",
                     lambda: "rapport.csv" in [field_text(f) for f in desktop.find_all(dialog, "text")])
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
        if process and process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        server.shutdown()
        time.sleep(0.5)
        session.remove()


if __name__ == "__main__":
    main(sys.argv[1])
