"""AccessibilityEndToEnd: the browser as a screen reader meets it, over AT-SPI. The main window is
a frame named by its caption; its toolbar buttons carry the options dialog's French names and
every control of the window, of a popup and of the "Ouvrir" dialog has a French name; the page's
heading, link and field reach the reader with their text; a status message is announced; Ctrl+L
asks for an address and opens it.

Usage: accessibility_end_to_end.py EXECUTABLE (under an X server, inside dbus-run-session)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "selfupdate"))

import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

from desktop import Desktop  # noqa: E402
from end_to_end import PageServer, browser, check, html, store_settings  # noqa: E402
from session import Session  # noqa: E402

HOME = ("<!DOCTYPE html><html lang='fr'><head><meta charset='utf-8'><title>Accueil lisible</title>"
        "</head><body><h1>Bienvenue sur le site</h1>"
        "<p><a href='/suite' id='suite'>Lire la suite</a></p>"
        "<label>Votre nom <input id='nom'></label>"
        "<p><a href='/fenetre' target='_blank' id='fenetre' "
        "style='display:block;font-size:40px'>Ouvrir une fenêtre</a></p></body></html>")
NEXT = ("<!DOCTYPE html><html lang='fr'><head><meta charset='utf-8'><title>La suite</title></head>"
        "<body><h1>Deuxième page</h1></body></html>")
POPUP = ("<!DOCTYPE html><html lang='fr'><head><meta charset='utf-8'><title>Petite fenêtre</title>"
         "</head><body><p>Dans la fenêtre</p></body></html>")
PAGES = {"/": html(HOME), "/suite": html(NEXT), "/fenetre": html(POPUP)}

TOOLBAR = ["Page d'accueil", "Page précédente", "Page suivante", "Arrêter", "Rafraîchir",
           "Page de recherche", "Annuler", "Refaire", "Coller", "Sélectionner tout",
           "Chercher dans la page", "Aperçu avant impression", "Imprimer", "Propriétés de la page",
           "Configuration"]

# Roles of controls a user acts on or reads: each must carry a name.
CONTROLS = {"push button", "check box", "radio button", "text", "entry", "password text",
            "combo box", "list", "list box", "page tab", "progress bar", "status bar",
            "tool bar", "spin button", "slider", "link"}


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:
        return []


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def unnamed_controls(window):
    """The program's own controls shown under `window` without a name; the page's tree is the
    page's."""
    found, stack = [], [window]
    while stack:
        node = stack.pop()
        for child in children(node):
            if role(child) == "document web":
                continue
            stack.append(child)
            if role(child) in CONTROLS and showing(child) and not (child.name or "").strip():
                found.append(f"{role(child)} under {node.name!r} ({role(node)})")
    return found


# Every toolbar button shown.
BUTTON_SETTINGS = ["PageAccueil", "PagePrecedente", "PageSuivante", "Arreter", "Rafraichir",
                   "PageRecherche", "Annuler", "Refaire", "Coller", "SelectionnerTout",
                   "ChercherDansPage", "ApercuAvantImpression", "Imprimer", "ProprietesPage"]


class Announcements:
    """Names of the notifications the program shows, as a screen reader hears of them."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self._event, "object:state-changed:showing")

    def _event(self, event):
        try:
            if event.detail1 and role(event.source) == "notification":
                self.heard.append(event.source.name)
        except Exception:
            pass

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.heard


def main(executable):
    desktop = Desktop()
    announcements = Announcements()
    session = Session(executable)
    server = PageServer(PAGES)
    base = server.base
    try:
        store_settings(session, base + "/", [(name, 1) for name in BUTTON_SETTINGS])
        with browser(session) as process:
            app = desktop.application("vynWebBrowser", pid=process.pid)
            window = desktop.window(app, "Accueil lisible", timeout=60)
            check(role(window) == "frame", f"the main window is a {role(window)!r}, not a frame")

            # The page reaches the reader: heading, links, field.
            heading = desktop.find(window, "heading", "Bienvenue sur le site", timeout=60)
            desktop.find(window, "link", "Lire la suite")
            desktop.find(window, "text", "Votre nom")

            names = [b.name for b in desktop.find_all(window, "push button")]
            for name in TOOLBAR:
                check(name in names, f"no toolbar button named {name!r} among {names}")
            unnamed = unnamed_controls(window)
            check(not unnamed, "controls without a name in the main window: " + ", ".join(unnamed))
            desktop.find(window, "status bar", "Barre d'état")

            # A status message is announced: the zoom, typed in the page.
            desktop.click(heading)
            desktop.keys("ctrl+equal")
            desktop.wait("the zoom announced", lambda: "Zoom : 110 %" in announcements.pump())
            desktop.keys("ctrl+0")

            # A popup: a frame named by its page, its controls named.
            desktop.click(desktop.find(window, "link", "Ouvrir une fenêtre"))
            popup = desktop.window(app, "Petite fenêtre", timeout=60)
            check(role(popup) == "frame", f"the popup is a {role(popup)!r}, not a frame")
            desktop.find(popup, "status bar", "Barre d'état")
            unnamed = unnamed_controls(popup)
            check(not unnamed, "controls without a name in the popup: " + ", ".join(unnamed))
            desktop.keys("ctrl+w")
            desktop.wait("the popup closed",
                         lambda: not [c for c in children(app) if c.name == "Petite fenêtre"])

            # Ctrl+L: the "Ouvrir" dialog, named, opens the address typed.
            desktop.click(heading)
            desktop.keys("ctrl+l")
            dialog = desktop.window(app, "Ouvrir")
            unnamed = unnamed_controls(dialog)
            check(not unnamed, "controls without a name in Ouvrir: " + ", ".join(unnamed))
            field = desktop.find(dialog, "text", "Adresse")
            field.queryEditableText().setTextContents(base + "/suite")
            desktop.keys("Return")
            desktop.window(app, "La suite", timeout=60)
            desktop.find(desktop.window(app, "La suite"), "heading", "Deuxième page", timeout=60)
            print("accessibility end to end: ok")
    finally:
        server.close()
        session.remove()


if __name__ == "__main__":
    main(sys.argv[1])
