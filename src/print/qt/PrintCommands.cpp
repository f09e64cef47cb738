/*
 * Wires the two print commands to the host; each opens its dialog modally on the printer current
 * at that moment, while a LongOperation marks the host busy for as long as the dialog runs.
 */
#include "print/qt/PrintCommands.h"

#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "print/qt/PhotoPrintDialog.h"
#include "print/qt/ReportDialog.h"
#include "views/qt/PhotoBrowser.h"

namespace vmk {

// The handlers keep references to host, browser and prompt, so these must outlive them.
void InstallPrintCommands(CommandHost &host, QWidget *owner, PhotoBrowser &browser,
                          std::function<QPrinter &()> printer, UserPrompt &prompt)
{
    // The dialogs print inside a progress window, which pumps events: a close waits.
    host.setHandler(cmd::kPrintReport, [&host, owner, &browser, printer, &prompt] {
        // Nothing opens without a catalogue; printing photos also needs at least one selected
        // photo.
        if (browser.catalogue() == nullptr)
            return;
        const LongOperation running(host);
        ReportDialog dialog({*browser.catalogue(), browser, printer(), prompt}, owner);
        dialog.exec();
    });
    host.setHandler(cmd::kPrintPhotos, [&host, owner, &browser, printer, &prompt] {
        if (browser.catalogue() == nullptr || browser.selectedPhotos().empty())
            return;
        const LongOperation running(host);
        PhotoPrintDialog dialog({*browser.catalogue(), browser, printer(), prompt}, owner);
        dialog.exec();
    });
}

} // namespace vmk
