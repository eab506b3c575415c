#pragma once
// The web engine profile of the browser: cookies, cache and history kept on disk for the user,
// pages asked for in French (Accept-Language "fr-FR,fr,en"), the engine's own pages and Qt's
// dialogs in French, every download handed to the download handler, each site in renderer
// processes of its own, and no local file read by a script.

class QWebEngineProfile;

namespace vyn {

// Created on first use, owned by the application object. The first call starts the engine.
QWebEngineProfile* BrowserProfile();

}  // namespace vyn
