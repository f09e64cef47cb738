/*
 * Decides whether e-mail can be offered, models the E-Mail options page over one MailSettings, and
 * estimates a message's size for the status line and the one-time size warning. The page is loaded
 * from the store, changed through choose and takeDiscovered, and written back with store. notes
 * tells what the current choice still lacks.
 */
#include "mail/MailSetup.h"

#include "mail/AccountDiscovery.h"
#include "mail/MailPhotos.h"

#include <cstdio>
#include <cstdlib>

namespace vmk {

bool MailAvailable(const MailSettings &settings, bool clientToolFound)
{
    // In compose mode the desktop mail tool is not needed, so clientToolFound is ignored.
    if (settings.compose)
        return !settings.fromAddress.empty() && !settings.serverAddress.empty();
    return clientToolFound;
}

MailOptionsPage MailOptionsPage::Load(const SettingsStore &store)
{
    MailOptionsPage page;
    page.settings = ReadMailSettings(store);
    // A stored attachment choice with both addresses set therefore loads as compose.
    if (!page.settings.fromAddress.empty() && !page.settings.serverAddress.empty())
        page.settings.compose = true;
    return page;
}

void MailOptionsPage::choose(bool compose)
{
    settings.compose = compose;
    if (!compose) {
        // Emptying the addresses keeps the next Load from turning compose back on for a page that
        // was saved in attachment mode.
        settings.fromAddress.clear();
        settings.serverAddress.clear();
    }
}

void MailOptionsPage::takeDiscovered(const DiscoveredAccount &account)
{
    settings.fromAddress = account.address;
    settings.serverAddress = account.server;
    // A port of 0 or less or an absent security keeps the current value, while the two addresses
    // above are replaced even when empty.
    if (account.port > 0)
        settings.port = account.port;
    if (account.security)
        settings.security = *account.security;
    if (!account.user.empty())
        settings.logonUser = account.user;
}

std::string MailOptionsPage::notes(bool clientToolFound) const
{
    if (!settings.compose) {
        if (!clientToolFound)
            return "Simple MAPI support is not installed. You must install MAPI support to use "
                   "this feature";
        return "E-Mail Support should be functional";
    }
    std::string text;
    // When both are missing, both sentences appear, each followed by two blanks.
    if (settings.fromAddress.empty())
        text += "From address is required.  ";
    if (settings.serverAddress.empty())
        text += "Server address is required.  ";
    if (text.empty())
        text = "From and server addresses are available and MAPI support is installed.   E-mail "
               "support should work";
    return text;
}

int EstimateMessageSize(int textLength, const std::vector<InlinePhotoSize> &inlinePhotos,
                        const std::vector<std::string> &attachmentEntries, int addedWidth,
                        int addedHeight)
{
    // Unsigned arithmetic wraps as the 32-bit sums always did, without undefined overflow.
    auto size = static_cast<unsigned>(2 * textLength + 100);
    for (const InlinePhotoSize &photo : inlinePhotos)
        size += (2u * static_cast<unsigned>(photo.width) * static_cast<unsigned>(photo.height) * 3u
                 + 100u)
            / 20u;
    // Entries without a readable size suffix add nothing; "harbour (640x400)" adds 640 * 400 * 6 /
    // 20 = 76,800.
    for (const std::string &entry : attachmentEntries)
        if (const auto parsed = ParseAttachmentEntry(entry))
            size += static_cast<unsigned>(parsed->width * parsed->height * 6 / 20);
    // The product is taken in 64 bits, and a negative width gives a negative result. Converting
    // that to unsigned wraps, so adding it subtracts: -320 by 200 removes 19,200.
    const long long added = static_cast<long long>(addedWidth) * std::llabs(addedHeight) * 6 / 20;
    size += static_cast<unsigned>(added);
    return static_cast<int>(size);
}

std::string MessageSizeStatus(int size)
{
    char text[96];
    std::snprintf(text, sizeof text,
                  "E-Mail message size is now approximately %.3fMB. Limit is 1.0MB",
                  size * 0.000001);
    return text;
}

bool MessageSizeWarning::due(int size)
{
    // Exactly 1,000,000 does not count. After the first true, every later call returns false, so
    // each message needs its own MessageSizeWarning.
    if (m_shown || size <= 1000000)
        return false;
    m_shown = true;
    return true;
}

} // namespace vmk
