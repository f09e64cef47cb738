#pragma once

// Photos of a message: the attachment list's entries ("name (640x400)") and the fetching of
// each photo's JPEG at its send size from whatever holds the photos (the open catalogue).

#include "mail/MimeComposer.h"

#include <optional>
#include <string>
#include <string_view>

namespace vmk {

struct AttachmentEntry
{
    std::string name;
    int width = 0;
    int height = 0;
};

// "harbour (640x400)".
std::string FormatAttachmentEntry(const AttachmentEntry &entry);

// The size from the text after the last "(": digits up to "x" are the width, digits after it
// the height; the text before it, less the one blank before "(", is the name. Nothing when the
// entry has no such size or a size of 0 or over 20000.
std::optional<AttachmentEntry> ParseAttachmentEntry(std::string_view entry);

// The size attached photos are reduced to, by the "EMailAttachmentSize" setting: 0 320 x 200,
// 1 640 x 400, 2 800 x 600, 3 1600 x 1200; other values read as 0.
AttachmentEntry AttachmentSize(int setting);

enum class MailPhotoUse { Inline, Attachment };

struct FittedJpeg
{
    MailBytes jpeg;
    int width = 0; // the picture's size after fitting
    int height = 0;
};

// Where the photos come from: a JPEG of the named photo fitted within width x height (the
// viewing rendition for inline photos, the editing one for attachments), or nothing when no
// photo has that name or its picture cannot be had.
class MailPhotoSource
{
public:
    virtual ~MailPhotoSource() = default;
    virtual std::optional<FittedJpeg> fittedJpeg(std::string_view name, int width, int height,
                                                 MailPhotoUse use) = 0;
};

// The photo as the composer takes it, with the size its JPEG has; the JPEG is empty when the
// source has no such photo.
MailPhoto LoadMailPhoto(MailPhotoSource &source, std::string_view name, int width, int height,
                        MailPhotoUse use);

} // namespace vmk
