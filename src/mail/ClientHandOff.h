#pragma once

// Photos handed to the desktop's mail program: fitted to the attachment size, written as JPEG
// into a fresh private folder under the user's cache, and attached to a new message there. The
// folders stay until a later start removes them, as a mail program may read its attachments
// only when it sends.

#include "mail/MailPhotos.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class MailClientLauncher;
class UserPrompt;

inline constexpr std::size_t kMaxHandOffPhotos = 20;
inline constexpr std::string_view kHandOffTooMany = "Maximum of 20 photos may be sent";
inline constexpr std::string_view kHandOffFailed = "Error occurred trying to send message!";
inline constexpr std::string_view kHandOffSubject = "Attached Photos";
inline constexpr std::string_view kHandOffBody = "Hope that you like the attached photos";
inline constexpr std::chrono::hours kHandOffKeep{24 * 7};

// $XDG_CACHE_HOME/vellumark/mail (or ~/.cache/vellumark/mail).
std::filesystem::path HandOffRoot();

struct HandOff
{
    std::filesystem::path folder; // empty when it could not be made
    std::vector<std::filesystem::path> files;
    std::vector<std::string> missing; // photos without a picture to send
    std::string error;
};

// Writes the first kMaxHandOffPhotos of the named photos (telling the user when there were
// more) fitted within the "EMailAttachmentSize" size as "<name>.jpg" into a new folder of mode
// 0700 under root. In the names characters a file name may not hold become "_"; clashes are
// numbered.
HandOff WriteHandOffPhotos(MailPhotoSource &source, const std::vector<std::string> &names,
                           int attachmentSize, const std::filesystem::path &root,
                           UserPrompt &prompt);

// The whole hand-over: writes the photos and opens the mail program with them; a failure is
// told. True when the mail program has the message.
bool HandPhotosToMailClient(MailPhotoSource &source, const std::vector<std::string> &names,
                            int attachmentSize, const std::filesystem::path &root,
                            MailClientLauncher &launcher, UserPrompt &prompt);

// Removes the hand-off folders under root last changed before now - kHandOffKeep.
void RemoveOldHandOffFolders(
    const std::filesystem::path &root,
    std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

} // namespace vmk
