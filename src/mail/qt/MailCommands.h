#pragma once

// The e-mail command ("e-Mail Photo ") and the mail setup at start-up: the photos go to the
// desktop's mail program, or the message window opens over the preview pane, as the
// "EMail Primary Option" setting says. The "E-Mail" page joins the options sheet (AddMailOptions).

#include <functional>

class QWidget;

namespace vmk {

class Catalogue;
class PageTreeDialog;

class CatalogueSession;
class CommandHost;
class PhotoBrowser;
class SettingsStore;
class UserPrompt;

struct MailCommandContext
{
    CommandHost &host;
    QWidget *owner; // the main window
    QWidget *previewPane; // the message window covers it
    CatalogueSession &session;
    PhotoBrowser &browser;
    SettingsStore &settings;
    UserPrompt &prompt;
    std::function<void(bool)> setEmbedded; // while the message window is open
    std::function<void(bool)> setAvailable; // whether e-mail can be used
};

// Installs the e-mail command, tells whether mail is available and removes old hand-off
// folders. The commands live as long as the owner.
void InstallMailCommands(MailCommandContext context);

// Adds the "E-Mail" page to the options sheet; OK that makes mail usable calls
// setAvailable(true).
void AddMailOptions(PageTreeDialog &sheet, Catalogue &catalogue, const MailCommandContext &context);

} // namespace vmk
