"""What the browser's end-to-end tests share: a server of test pages on 127.0.0.1, the settings
the browser starts with, the browser started and ended, and check()."""

import contextlib
import http.server
import os
import signal
import subprocess
import threading


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class PageServer:
    """Serves `pages`, a path -> (body, headers) table, on 127.0.0.1 from a thread of its own;
    any other path is not found."""

    def __init__(self, pages):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path not in pages:
                    self.send_error(404)
                    return
                body, headers = pages[self.path]
                self.send_response(200)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()


def html(text):
    """A page of the table: `text` as UTF-8 HTML."""
    return text.encode(), {"Content-Type": "text/html; charset=utf-8"}


def store_settings(session, home_page, values=()):
    """The home page, and the DWORD `values` (name, number), in the settings the browser of
    `session` reads."""
    registry = session.env["VYN_REGISTRY_DIR"]
    os.makedirs(registry, exist_ok=True)
    lines = "".join(f"\"{name}\"=dword:{number:08x}\r\n" for name, number in values)
    with open(os.path.join(registry, "HKEY_CURRENT_USER.reg"), "w", encoding="utf-8") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\www.vynsoft.example\\WebBrowservynWebBrowser]\r\n"
                f"\"HomePage\"=\"{home_page}\"\r\n" + lines)


@contextlib.contextmanager
def browser(session):
    """The browser of `session` started, and ended when the block leaves."""
    process = subprocess.Popen([session.executable], cwd=session.app_dir, env=session.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
