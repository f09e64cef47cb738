#pragma once

// Whether e-mail can be used, the "E-Mail" options page as a model, and the running estimate of
// a message's size that the message window shows.

#include "mail/MailSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct DiscoveredAccount;

// Attachment mode hands the photos to the desktop's mail program through its mail tool
// (clientToolFound); compose mode sends itself and needs a sender and a server.
bool MailAvailable(const MailSettings &settings, bool clientToolFound);

// The "E-Mail" page without widgets. The password is not part of it: it goes to the keyring.
struct MailOptionsPage
{
    MailSettings settings;

    // Compose is chosen whenever both addresses are known, whatever the stored choice.
    static MailOptionsPage Load(const SettingsStore &store);
    // The attachment choice empties both addresses; compose keeps them.
    void choose(bool compose);
    // The addresses, the server's setup, "Get default..." and the two check boxes.
    bool composeControlsEnabled() const { return settings.compose; }
    // "Get default E-Mail address and mail server": empty results replace too.
    void takeDiscovered(const DiscoveredAccount &account);
    std::string notes(bool clientToolFound) const;
    void store(SettingsStore &out) const { WriteMailSettings(out, settings); }
};

inline constexpr std::string_view kMailUnavailable =
    "E Mail is not available because no default Mail Client has been specified that supports "
    "MAPI";
inline constexpr std::string_view kMailSizeWarning =
    "Warning - E-Mail message is now over one megabyte in size.\nSee status line for "
    "approximate message size.";

struct InlinePhotoSize
{
    int width = 0;
    int height = 0;
};

// The estimate of a message in bytes (32-bit arithmetic, as the status line has always shown
// it): two bytes a character of text plus 100, each inline photo (2 * w * h * 3 + 100) / 20,
// each attachment entry w * h * 6 / 20 by its size suffix, and a photo about to be added or a
// change of size (addedWidth * |addedHeight| * 6 / 20, negative when a photo shrinks).
int EstimateMessageSize(int textLength, const std::vector<InlinePhotoSize> &inlinePhotos,
                        const std::vector<std::string> &attachmentEntries, int addedWidth,
                        int addedHeight);
// "E-Mail message size is now approximately 0.002MB. Limit is 1.0MB".
std::string MessageSizeStatus(int size);

// The size warning is given once a message.
class MessageSizeWarning
{
public:
    // True the first time size is over one megabyte.
    bool due(int size);

private:
    bool m_shown = false;
};

} // namespace vmk
