#pragma once

// "Publish HTML Pages...": the HTML Generator wizard over the open catalogue and the photos the
// list shows, its start page opened in the desktop's browser.

#include "platform/UrlOpener.h"

class QWidget;

namespace vmk {

class CatalogueSession;
class CommandHost;
class PhotoBrowser;
class UserPrompt;

// The desktop's program for the file (QDesktopServices: xdg-open on Linux).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openFile(const std::filesystem::path &file) override;
};

void InstallHtmlGeneratorCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                                 PhotoBrowser &browser, UserPrompt &prompt);

} // namespace vmk
