#include "CatalogueCommands.h"
#include "Command.h"
#include "ExifCommands.h"
#include "ImageCommands.h"
#include "ImportCommands.h"
#include "MailCommands.h"
#include "MaintenanceCommands.h"
#include "RenditionCommands.h"
#include "StoreCommands.h"

namespace vmktool {

std::span<const Command> Commands()
{
    // Commands appear in the help in this order.
    static constexpr Command kCommands[] = {
        {"create", "FILE", "create a new, empty catalogue file", StoreCreate},
        {"new", "FILE", "create a catalogue file with the default columns and options",
         CatalogueNew},
        {"info", "FILE",
         "block count, allocated blocks, photos, layouts, last serial, columns and options",
         StoreInfo},
        {"list", "FILE", "one line per record: kind, serial, name, bytes in slots 1-5", StoreList},
        {"put", "FILE NAME SLOT PATH", "store a file in a photo's slot (adds the photo)", StorePut},
        {"get", "FILE NAME SLOT OUT", "write a photo's stored file to OUT", StoreGet},
        {"rm", "FILE NAME", "remove a record with its stored files", StoreRemove},
        {"dump", "FILE", "block map: number, kind, links", StoreDump},
        {"set", "FILE NAME COLUMN VALUE",
         "set a photo's value in a column from display text (dates as 3/07/2001 4:22 PM, list "
         "items separated by \";\", two fields by \"|\", empty text removes the value)",
         CatalogueSet},
        {"show", "FILE NAME", "every column of a photo as display text, and its caption",
         CatalogueShow},
        {"verify", "FILE", "check every block and chain; exit 0 when the catalogue is sound",
         VerifyDatabase},
        {"compact", "FILE", "verify, then move blocks down and cut the file to its used blocks",
         CompactDatabase},
        {"recover", "IN OUT [--yes|--no]",
         "copy every sound record of a damaged catalogue into a new one; IN is only read; the "
         "answer to the default-columns question (default --no); exit 0 when every block was "
         "scanned",
         RecoverDatabase},
        {"exif", "[--date | --entries] FILE",
         "Exif tags of a JPEG or TIFF file; --date: the date taken; --entries: raw entries",
         RunExif},
        {"convert", "IN OUT [--quality Q] [--fit WxH] [--hq]",
         "convert a picture to JPEG, PNG or TIFF, optionally fitted into a box", RunConvert},
        {"identify", "FILE", "show a picture's format, size, resolution and Exif", RunIdentify},
        {"import", "FILE [--prefix P] [--on-duplicate skip|replace|add] PATH...",
         "import picture files and folders (all levels down) as photos: one line per file and a "
         "summary; clashing names get a counter unless told otherwise; exit 1 when a file failed",
         ImportFiles},
        {"renditions", "FILE NAME",
         "per picture slot of a photo: stored bytes, picture size and format (upright)",
         ShowRenditions},
        {"mail", "FILE --to ADDR --subject S --text T ...",
         "compose a message with photos of the catalogue and send it through the mail server of "
         "the settings; more options: --from ADDR, --cc ADDR, --inline NAME (fitted to 320 x "
         "200), --attach NAME (at the EMailAttachmentSize setting), --server HOST[:PORT], "
         "--security none|starttls|tls, --user NAME, --allow-plain-auth, --ca-file PEM (also "
         "trusted), --print (the message to standard output, not sent); the password from "
         "VMK_SMTP_PASSWORD or the keyring; SOURCE_DATE_EPOCH fixes the message's time",
         SendMail},
    };
    return kCommands;
}

} // namespace vmktool
