/*
 * Holds the user-visible texts in German and English and hands them out by key. A caller gets a
 * text from lookup_text and, where it contains "{}", passes it through fill_placeholder to insert
 * a value such as a version or a hotkey. The table is constant data, so no setup has to come
 * before the first lookup and the two functions share no changing state. Keys are plain strings
 * repeated by the code that uses them, for example the "theme.err." keys returned by the theme
 * file loader, so renaming a row means changing those places as well.
 */
#include "texts/text_table.h"

#include <algorithm>

namespace vc::texts {

// Headings of the settings panel ("h.") are written in normal case; the panel upper-cases them when drawing.
// Texts with "{}" receive one value through fill_placeholder.
constexpr std::array<TextRow, TEXT_COUNT> TEXTS{{
    // Program name, tabs, page pills and the footer button
    {"app", "VESKORA Chat", "VESKORA Chat"},
    {"tab.connection", "Verbindung", "Connection"},
    {"tab.chat", "Chat", "Chat"},
    {"tab.settings", "Einstellungen", "Settings"},
    {"sub.overlay", "Overlay", "Overlay"},
    {"sub.design", "Design", "Design"},
    {"sub.filter", "Filter", "Filter"},
    {"sub.updates", "Updates", "Updates"},
    {"sub.help", "Hilfe", "Help"},
    {"sub.donate", "Spenden", "Donate"},
    {"sub.info", "Info", "Info"},
    {"footer.overlay", "Overlay starten", "Start overlay"},

    // Toast of the footer button while no channel is set
    {"toast.channel.first", "Gib zuerst einen Kanal ein.", "Enter a channel first."},

    // Help page
    {"help.guide", "Anleitung", "Guide"},
    {"help.guide.text",
     "Die Anleitung zeigt dir Schritt für Schritt, wie du deinen Kanal verbindest, das Overlay über dein "
     "Spiel legst und den Chat in OBS aufnimmst.",
     "The guide shows you step by step how to connect your channel, place the overlay over your game and "
     "capture the chat in OBS."},
    {"help.guide.go", "Anleitung öffnen", "Open the guide"},
    {"help.support", "Support", "Support"},
    {"help.mail", "Oder per E-Mail:", "Or by e-mail:"},
    {"help.support.text",
     "Fragen, Probleme oder Ideen? Auf unserem Discord helfen wir dir gerne weiter.",
     "Questions, problems or ideas? We are happy to help you on our Discord."},
    {"help.support.go", "Discord beitreten", "Join the Discord"},

    // Donate page
    {"donate.title", "VESKORA unterstützen", "Support VESKORA"},
    {"donate.text",
     "VESKORA Chat ist kostenlos. Wenn dir das Overlay gefällt, hilft eine kleine Spende, es "
     "weiterzuentwickeln.",
     "VESKORA Chat is free. If you like the overlay, a small donation helps to keep it growing."},
    {"donate.go", "Jetzt spenden", "Donate now"},
    {"donate.note",
     "Der Link öffnet die Spendenseite im Browser. In der App selbst wird nichts bezahlt oder eingegeben.",
     "The link opens the donation page in your browser. Nothing is paid or entered in the app itself."},

    // Panel header and generic buttons
    {"settings", "Einstellungen", "Settings"},
    {"close", "Schliessen", "Close"},
    {"back", "Zurück", "Back"},

    // Connection page
    {"h.twitch", "Twitch", "Twitch"},
    {"twitch.placeholder", "Kanalname, z. B. veskora", "Channel name, e.g. veskora"},
    {"connect", "Verbinden", "Connect"},
    {"disconnect", "Trennen", "Disconnect"},
    {"twitch.info",
     "Anonym, ohne Login. Nur der Kanalname wird gebraucht.",
     "Anonymous, no login. Only the channel name is needed."},
    {"h.youtube", "YouTube", "YouTube"},
    {"youtube.enable", "YouTube-Chat anzeigen", "Show YouTube chat"},
    {"youtube.placeholder", "@Kanal, Kanal-Link oder Video-Link", "@handle, channel link or video link"},
    {"youtube.info",
     "Der Chat erscheint, sobald der Kanal live ist.",
     "The chat appears as soon as the channel is live."},
    {"h.kick", "Kick", "Kick"},
    {"kick.enable", "Kick-Chat anzeigen", "Show Kick chat"},
    {"kick.placeholder", "Kanalname", "Channel name"},
    {"h.start", "Beim Start", "On startup"},
    {"autoconnect", "Letzten Kanal beim Start verbinden", "Connect to last channel on startup"},
    {"h.language", "Sprache", "Language"},

    // Source status lines
    {"status.off", "Nicht verbunden", "Not connected"},
    {"status.connecting", "Verbinde …", "Connecting …"},
    {"status.connected", "Verbunden", "Connected"},
    {"status.error", "Fehler", "Error"},
    {"status.offline", "Nicht live", "Not live"},

    // Chat page
    {"h.text", "Text", "Text"},
    {"fontsize", "Textgrösse", "Text size"},
    {"h.show", "Anzeige", "Display"},
    {"badges", "Badges anzeigen", "Show badges"},
    {"platform", "Plattform-Symbol anzeigen", "Show platform icon"},
    {"maxmsg", "Maximale Anzahl Nachrichten", "Maximum number of messages"},
    {"h.emotes", "Emotes", "Emotes"},
    {"emotes.twitch", "Twitch-Emotes sind immer an.", "Twitch emotes are always on."},
    {"animate", "Animierte Emotes abspielen", "Play animated emotes"},

    // Filter page: highlights
    {"h.highlight", "Hervorheben", "Highlights"},
    {"hl.mentions", "Erwähnungen hervorheben", "Highlight mentions"},
    {"hl.mentions.hint",
     "Nachrichten mit «@{}» erscheinen in der Hervorhebungsfarbe.",
     "Messages with “@{}” appear in the highlight colour."},
    {"hl.channel", "deinkanal", "yourchannel"},
    {"hl.words", "Stichwörter", "Keywords"},
    {"hl.words.none", "Noch keine. Zum Beispiel: Giveaway, Frage", "None yet. For example: giveaway, question"},
    {"hl.placeholder", "Stichwort, mehrere mit Komma trennen", "Keyword, separate several with commas"},
    {"hl.color", "Hervorhebungsfarbe", "Highlight colour"},

    // Filter page: bots, commands and hidden users
    {"h.bots", "Bots", "Bots"},
    {"hidebots", "Bots ausblenden", "Hide bots"},
    {"bot.placeholder", "Bot-Name, z. B. nightbot", "Bot name, e.g. nightbot"},
    {"add", "Hinzufügen", "Add"},
    {"h.commands", "Befehle", "Commands"},
    {"hidecommands", "Befehle wie «!discord» ausblenden", "Hide commands like «!discord»"},
    {"h.users", "Ausgeblendete Benutzer", "Hidden users"},
    {"user.placeholder", "Benutzername", "Username"},
    {"users.none", "Noch niemand ausgeblendet.", "Nobody hidden yet."},
    {"filtered", "Ausgefiltert seit Start", "Filtered since start"},

    // Design page: theme list and theme files
    {"h.themes", "Themes", "Themes"},
    {"theme.template", "Vorlage", "Template"},
    {"theme.new", "Neues Theme", "New theme"},
    {"theme.duplicate", "Duplizieren", "Duplicate"},
    {"theme.import", "Importieren", "Import"},
    {"theme.export", "Exportieren", "Export"},
    {"theme.builtin",
     "Vorlagen bleiben unverändert. «Duplizieren» macht eine Kopie zum Bearbeiten.",
     "Templates stay as they are. «Duplicate» makes a copy you can edit."},
    {"h.edit", "Theme bearbeiten", "Edit theme"},
    {"theme.name", "Name des Themes", "Theme name"},
    {"theme.rename", "Umbenennen", "Rename"},
    {"theme.reset", "Zurücksetzen", "Reset"},
    {"theme.delete", "Löschen", "Delete"},
    {"theme.delete.confirm", "Wirklich löschen?", "Really delete?"},
    {"theme.file", "VESKORA Theme", "VESKORA theme"},
    {"theme.imported", "Theme importiert", "Theme imported"},
    {"theme.exported", "Theme gespeichert", "Theme saved"},
    {"theme.err.large", "Datei zu gross – keine Theme-Datei", "File too large – not a theme file"},
    {"theme.err.invalid", "Keine gültige Theme-Datei", "Not a valid theme file"},
    {"theme.err.color", "Ungültige Farbe in der Theme-Datei", "Invalid colour in the theme file"},
    {"theme.err.write", "Speichern hat nicht geklappt", "Could not save the file"},
    {"theme.err.name", "Name leer oder schon vergeben", "Name empty or already taken"},

    // Design page: theme editor
    {"h.colors", "Farben", "Colours"},
    {"c.msgbg", "Nachrichtenhintergrund", "Message background"},
    {"c.msgop", "Deckkraft des Hintergrunds", "Background opacity"},
    {"c.accent", "Akzentfarbe", "Accent colour"},
    {"c.text", "Textfarbe", "Text colour"},
    {"namecolor", "Farbe der Namen", "Name colour"},
    {"nc.platform", "Plattform", "Platform"},
    {"nc.custom", "Eigene", "Custom"},
    {"nc.accent", "Akzent", "Accent"},
    {"nc.text", "Text", "Text"},
    {"c.name", "Eigene Namensfarbe", "Custom name colour"},
    {"h.font", "Schrift", "Font"},
    {"linespacing", "Zeilenabstand", "Line spacing"},
    {"padding", "Innenabstand", "Padding"},
    {"gap", "Abstand zwischen Nachrichten", "Gap between messages"},
    {"radius", "Eckenradius", "Corner radius"},
    {"h.read", "Lesbarkeit", "Readability"},
    {"outline", "Textkontur", "Text outline"},
    {"shadow", "Textschatten", "Text shadow"},
    {"accentbar", "Akzentleiste", "Accent bar"},

    // Overlay page: hiding, overlay behaviour, hotkeys
    {"h.hide", "Automatisch ausblenden", "Auto-hide"},
    {"hide.enable", "Nachrichten nach einer Weile ausblenden", "Hide messages after a while"},
    {"hide.after", "Ausblenden nach", "Hide after"},
    {"hide.duration", "Dauer des Ausblendens", "Fade-out time"},
    {"h.overlay", "Overlay", "Overlay"},
    {"start.overlay", "Nach dem Start direkt ins Overlay", "Go straight to the overlay at start"},
    {"overlay.click", "Klicks gehen durch das Overlay", "Clicks pass through the overlay"},
    {"overlay.top", "Immer im Vordergrund", "Always on top"},
    {"h.hotkeys", "Tastenkürzel", "Hotkeys"},
    {"hk.settings", "Einstellungen öffnen", "Open settings"},
    {"hk.history", "Verlauf einblenden", "Show history"},
    {"hotkey.apply", "Übernehmen", "Apply"},
    {"hotkey.failed", "Schon belegt", "Already in use"},
    {"hotkey.ok", "Aktiv", "Active"},
    {"hotkey.same", "Gleiches Kürzel wie «Einstellungen öffnen»", "Same hotkey as «Open settings»"},

    // Overlay page: game tip, window and OBS; the overlay hint and the title bar tooltip
    {"h.tip", "Tipp", "Tip"},
    {"tip.game",
     "Starte Spiele im Modus «Randloses Fenster» bzw. «Vollbild (Fenster)», damit das Overlay sichtbar ist.",
     "Start games in «Borderless window» or «Windowed fullscreen» mode so the overlay is visible."},
    {"tip.ok", "Verstanden", "Got it"},
    {"hint.overlay", "Overlay aktiv – {} öffnet die Einstellungen", "Overlay on – {} opens the settings"},
    {"hint.tray", "das Tray-Symbol", "the tray icon"},
    {"hide.window", "Fenster ausblenden", "Hide window"},
    {"h.window", "Fenster", "Window"},
    {"window.reset", "Fenster zurücksetzen", "Reset window"},
    {"window.info",
     "Leiste ziehen verschiebt, Ränder und Ecken ändern die Grösse, Doppelklick auf die Leiste maximiert.",
     "Drag the bar to move, drag edges and corners to resize, double-click the bar to maximize."},
    {"h.obs", "OBS", "OBS"},
    {"obs.info",
     "In OBS «Fensteraufnahme» wählen, Fenster «VESKORA Chat», Aufnahmemethode «Windows 10 (1903 und neuer)». "
     "Der Hintergrund bleibt transparent.",
     "In OBS add «Window Capture», window «VESKORA Chat», capture method «Windows 10 (1903 and up)». The "
     "background stays transparent."},
    {"obs.chroma", "Grüner Hintergrund für Chroma-Key", "Green background for chroma key"},

    // Tray menu
    {"tray.overlay.start", "Overlay starten", "Start overlay"},
    {"tray.overlay.stop", "Overlay beenden", "Stop overlay"},
    {"tray.settings", "Einstellungen …", "Settings …"},
    {"tray.support", "Hilfe und Support", "Help and support"},
    {"tray.donate", "VESKORA unterstützen", "Support VESKORA"},
    {"tray.quit", "Beenden", "Quit"},

    // System lines and the message list
    {"sys.connected", "Verbunden mit", "Connected to"},
    {"sys.welcome",
     "Willkommen! Gib in den Einstellungen deinen Kanal ein.",
     "Welcome! Enter your channel in the settings."},
    {"empty", "Noch keine Nachrichten", "No messages yet"},
    {"empty.nochannel", "Kein Kanal verbunden", "No channel connected"},
    {"newmsgs", "Neue Nachrichten ↓", "New messages ↓"},

    // About page
    {"about.title", "Über VESKORA Chat", "About VESKORA Chat"},
    {"about.by", "Ein Projekt von VESKORA", "A project by VESKORA"},
    {"about.license", "Lizenz", "Licence"},
    {"about.privacy", "Datenschutz", "Privacy"},
    {"about.notices", "Lizenzhinweise", "Licence notices"},
    {"about.disclaimer",
     "Kein offizielles Produkt von Twitch, Kick oder YouTube.",
     "Not an official product of Twitch, Kick or YouTube."},
    {"about.changelog", "Versionsverlauf", "Changelog"},

    // Updates page, update toasts
    {"updates.installed", "Installierte Version", "Installed version"},
    {"upd.last", "Zuletzt gesucht", "Last checked"},
    {"upd.check", "Nach Updates suchen", "Check for updates"},
    {"upd.checking", "Suche …", "Checking …"},
    {"upd.latest", "Du hast die neueste Version.", "You have the latest version."},
    {"upd.available", "Update verfügbar", "Update available"},
    {"upd.install", "Jetzt installieren", "Install now"},
    {"upd.later", "Später", "Later"},
    {"upd.skip", "Version überspringen", "Skip version"},
    {"upd.skipped", "Diese Version hast du übersprungen.", "You skipped this version."},
    {"upd.show", "Update wieder anzeigen", "Show update again"},
    {"upd.loading", "Lade herunter …", "Downloading …"},
    {"upd.auto", "Automatische Updates", "Automatic updates"},
    {"upd.auto.hint",
     "Lädt Updates im Hintergrund und installiert sie beim Beenden von VESKORA Chat.",
     "Downloads updates in the background and installs them when you quit VESKORA Chat."},
    {"upd.security.hint",
     "Wichtige Sicherheitsupdates werden immer installiert: beim nächsten Start, nie während das Overlay "
     "läuft.",
     "Important security updates are always installed: at the next start, never while the overlay is running."},
    {"upd.critical", "Wichtiges Sicherheitsupdate", "Important security update"},
    {"upd.critical.when",
     "Wird beim nächsten Start installiert, nie während das Overlay läuft.",
     "Will be installed at the next start, never while the overlay is running."},
    {"upd.on_quit", "Bereit: wird beim Beenden installiert.", "Ready: will be installed when you quit."},
    {"upd.ready.toast",
     "Update auf Version {} wird beim Beenden installiert",
     "Update to version {} will be installed when you quit"},
    {"upd.critical.toast",
     "Wichtiges Sicherheitsupdate wird beim Beenden installiert",
     "Important security update will be installed when you quit"},

    // Dialogs
    {"dlg.important.title", "Neues Update – jetzt installieren?", "New update – install now?"},
    {"dlg.security.title",
     "Wichtiges Sicherheitsupdate wird installiert",
     "Important security update is being installed"},
    {"dlg.security.installing",
     "Wird installiert, VESKORA Chat startet danach neu …",
     "Installing, VESKORA Chat starts again afterwards …"},
    {"dlg.failed.title", "Update nicht installiert", "Update not installed"},
    {"dlg.failed.text",
     "Version {} konnte nicht installiert werden. Deine bisherige Version läuft weiter. Klappt es wieder "
     "nicht, hilft dir der Support auf Discord.",
     "Version {} could not be installed. Your current version keeps running. If it fails again, the support "
     "on Discord will help you."},
    {"dlg.retry", "Erneut versuchen", "Try again"},
    {"dlg.discord", "Zum Support-Discord", "Open support Discord"},
    {"dlg.close", "Schliessen", "Close"},
    {"dlg.ok", "OK", "OK"},
    {"dlg.continue", "Weiter", "Continue"},
    {"dlg.notice.title", "Hinweis", "Notice"},
    {"dlg.allusers.title", "Windows fragt nach der Erlaubnis", "Windows will ask for permission"},
    {"dlg.allusers.text",
     "VESKORA Chat ist für alle Benutzer installiert. Für das Update fragt Windows gleich nach der Erlaubnis "
     "(Administratorrechte).",
     "VESKORA Chat is installed for all users. For the update, Windows will ask for permission (administrator "
     "rights)."},
    {"dlg.crash.title", "VESKORA Chat ist abgestürzt", "VESKORA Chat crashed"},
    {"dlg.crash.text",
     "Beim letzten Mal wurde VESKORA Chat unerwartet beendet. Der Bericht bleibt auf deinem PC und enthält "
     "keine Kanalnamen und keine Chat-Inhalte. Wenn du ihn auf Discord schickst, hilft das, den Fehler zu "
     "beheben.",
     "Last time VESKORA Chat ended unexpectedly. The report stays on your PC and contains no channel names "
     "and no chat content. If you send it on Discord, it helps to fix the error."},
    {"dlg.crash.copy", "Bericht kopieren", "Copy report"},
    {"dlg.crash.copied", "Bericht in die Zwischenablage kopiert", "Report copied to the clipboard"},

    // Update errors
    {"upd.err.offline",
     "Server nicht erreichbar, später erneut versuchen.",
     "Server not reachable, please try again later."},
    {"upd.err.notfound",
     "Auf dem Server liegt noch keine Update-Information.",
     "There is no update information on the server yet."},
    {"upd.err.signature",
     "Update-Information ist nicht echt signiert. Aus Sicherheit abgebrochen.",
     "The update information is not genuinely signed. Stopped for safety."},
    {"upd.err.file", "Update-Information ist fehlerhaft.", "The update information is damaged."},
    {"upd.err.download",
     "Download unvollständig oder beschädigt. Bitte erneut versuchen.",
     "Download incomplete or damaged. Please try again."},
    {"upd.err.write", "Update konnte nicht gespeichert werden.", "The update could not be saved."},
    {"upd.err.start", "Installer konnte nicht gestartet werden.", "The installer could not be started."},

    // Document views and the what's-new card
    {"about.back", "Zurück", "Back"},
    {"whatsnew.title", "Neu in Version", "New in version"},
    {"whatsnew.more", "… und mehr im Versionsverlauf", "… and more in the changelog"},
    {"whatsnew.ok", "Super", "Great"},
}};

// A row left out above would be zero-filled by the array and show up as an empty key.
static_assert(std::ranges::none_of(TEXTS, [](const TextRow& row) { return row.key.empty(); }));

// Goes through the rows from the top and returns at the first key that matches byte for byte, so
// case and dots count. Nothing in this code rejects a repeated key: a second row with the same key
// would compile, yet its texts would never be shown. The result views the constant table and stays
// valid for the whole run, so callers can keep it without copying. lookup_text(true, "back") gives
// "Zurück", and lookup_text(false, "back") gives "Back".
std::string_view lookup_text(bool german, std::string_view key) {
    for (const TextRow& row : TEXTS) {
        // There are just two languages, so whatever is not German gets English. That fits
        // Settings::sanitize, which replaces a language other than "de" or "en" by "en". The text
        // is returned as stored, with any "{}" still in it.
        if (row.key == key) return german ? row.de : row.en;
    }
    // An unknown key gives a visible mark instead of an error, so a mistyped key shows up on
    // screen and the caller needs no failure path. Because "?" is returned like an ordinary text,
    // callers cannot tell from the type that the lookup failed.
    return "?";
}

// Copies the text piece by piece and puts the value in place of each "{}". A text without a marker
// comes back unchanged, and an empty value simply removes the marker. With "x {} y" and "F1", the
// marker is found at 2, "x " and "F1" are appended, the search goes on from 4 and finds nothing,
// and the rest " y" completes "x F1 y". The result owns its characters, so neither argument has to
// outlive the call.
std::string fill_placeholder(std::string_view text, std::string_view value) {
    constexpr std::string_view marker = "{}";
    std::string out;
    // Enough for a text with one marker, which needs two bytes less than this sum. A text with
    // several markers may outgrow it, which costs another allocation but does not change the
    // result.
    out.reserve(text.size() + value.size());
    // Marks the end of what has been handled so far: everything in text before it is already in
    // out, either copied or replaced.
    std::size_t from = 0;
    // Only the original text is searched, never out. A value that itself contains "{}" therefore
    // appears literally, and the loop ends after as many rounds as text has markers, whatever the
    // value holds.
    for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
        // Copies the stretch between the previous marker and this one. It is empty when text
        // starts with a marker or when two markers touch, and appending nothing is harmless.
        out.append(text, from, at - from);
        out.append(value);
        // Steps over both characters of the marker. Without this the next search would find the
        // same marker again and the loop would not end. As at + 2 is at most the length of text,
        // from remains a valid start for the search and for the appends.
        from = at + marker.size();
    }
    // Adds what follows the last marker, or the whole text when there was none. If text ends with
    // a marker, from equals its length, which append accepts as a start and which adds nothing.
    out.append(text, from);
    return out;
}

}  // namespace vc::texts
