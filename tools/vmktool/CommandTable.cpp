/*
 * Builds vmktool's command table: the positional and option lists of the simpler commands as
 * constant arrays, and Commands, which returns every command in help order. Each entry pairs a
 * name and summary with its positionals, its options and the function that runs it. Many commands
 * take these lists and summaries from functions their own modules declare. "sound" and "print"
 * have no run function but a span of actions instead. Option fields are filled in declaration
 * order: a fourth field of true marks an option repeatable, a fifth gives its choices, and a sixth
 * names the option it excludes.
 */
#include "CatalogueCommands.h"
#include "Command.h"
#include "ExchangeCommands.h"
#include "ExifCommands.h"
#include "ExternalEditCommands.h"
#include "FileExportCommands.h"
#include "FilterCommands.h"
#include "ImageCommands.h"
#include "ImportCommands.h"
#include "InfoEditCommands.h"
#include "LayoutCommands.h"
#include "MailClientCommands.h"
#include "MailCommands.h"
#include "MaintenanceCommands.h"
#include "PrintCommands.h"
#include "PropertyCommands.h"
#include "PublishCommands.h"
#include "RenditionCommands.h"
#include "RetouchCommands.h"
#include "ScanCommands.h"
#include "SlideShowCommands.h"
#include "SoundCommands.h"
#include "StoreCommands.h"

namespace vmktool {
namespace {

// Shared by every command that takes only the catalogue: create, new, properties, info, list,
// dump, filter, verify, compact and mail.
constexpr Positional kFile[] = {{"FILE", "the catalogue file (.vmk)"}};
// Catalogue and photo name, shared by show, renditions and photo-info.
constexpr Positional kFileName[] = {{"FILE", "the catalogue file (.vmk)"},
                                    {"NAME", "the photo's name"}};
// All four positionals are Arity::One, so put always receives exactly four arguments. The slot
// numbers 1 to 5 appear only in the help text; SLOT has no choices list here.
constexpr Positional kPut[] = {{"FILE", "the catalogue file (.vmk)"},
                               {"NAME", "the photo's name; a missing photo is added"},
                               {"SLOT",
                                "1 original, 2 high resolution, 3 full screen, 4 "
                                "thumbnail, 5 sound clip"},
                               {"PATH", "the file to store, byte for byte"}};
// The same shape as put's list, but the last argument is the file to write rather than the one to
// read.
constexpr Positional kGet[] = {{"FILE", "the catalogue file (.vmk)"},
                               {"NAME", "the photo's name"},
                               {"SLOT",
                                "1 original, 2 high resolution, 3 full screen, 4 "
                                "thumbnail, 5 sound clip"},
                               {"OUT", "the file to write"}};
// Unlike the photo-only lists, rm's name may belong to any record, a photo or a layout.
constexpr Positional kRemove[] = {{"FILE", "the catalogue file (.vmk)"},
                                  {"NAME", "the record's name (a photo or a layout)"}};
// VALUE's help describes the text that CatalogueSet hands to the value parser. Empty text removes
// the value, so an empty argument still counts as given.
constexpr Positional kSet[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"NAME", "the photo's name"},
    {"COLUMN", "the column's name"},
    {"VALUE",
     "display text: dates as 3/07/2001 4:22 PM, list items separated by \";\", two "
     "fields by \"|\"; empty text removes the value"}};
// IN is only read; everything recovered goes into OUT.
constexpr Positional kRecover[] = {{"IN", "the damaged catalogue; it is only read"},
                                   {"OUT", "the new catalogue to write"}};
// --yes names --no as the option it excludes, so the parser refuses both together. --no sets no
// exclusion of its own.
constexpr Option kRecoverOptions[] = {
    {"--yes",
     "",
     "answer yes to the question whether to give the new catalogue the default "
     "columns",
     false,
     {},
     "--no"},
    {"--no", "", "answer no to it (the default)"}};
constexpr Positional kPicture[] = {{"FILE", "a picture file"}};
constexpr Positional kExifFile[] = {{"FILE", "a JPEG or TIFF file"}};
// --date names --entries as excluded, so the two can never be combined.
constexpr Option kExifOptions[] = {{"--date",
                                    "",
                                    "only the date the picture was taken; exit 1 when it has none",
                                    false,
                                    {},
                                    "--entries"},
                                   {"--entries", "", "the raw entries of every directory"}};
constexpr Positional kConvert[] = {{"IN", "the picture to read"},
                                   {"OUT", "the picture to write; its ending chooses the format"}};
// --quality and --fit each take one value. --hq is a flag because its value name is empty.
constexpr Option kConvertOptions[] = {
    {"--quality", "Q", "JPEG quality, 1 to 100 (default 90)"},
    {"--fit", "WxH", "fit the picture into a box of WIDTH x HEIGHT pixels, keeping its shape"},
    {"--hq", "", "with --fit: the slower, smoother resampling"}};
// Import's own choices. ExchangeCommands keeps a separate array of the same name in its own
// anonymous namespace, so the two do not clash.
constexpr std::string_view kDuplicateChoices[] = {"skip", "replace", "add"};
// PATH may be Many because it is the last positional. At least one path must follow FILE, and each
// arrives as its own argument.
constexpr Positional kImport[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"PATH", "picture files, and folders whose pictures (all levels down) are imported",
     Arity::Many}};
// --on-duplicate accepts only the three choices, so a misspelled value is refused with exit 2
// before import runs.
constexpr Option kImportOptions[] = {
    {"--prefix", "P", "put P before each photo's name"},
    {"--on-duplicate", "WHAT",
     "what a clashing name does: skip, replace or add (the default: add with a counter)", false,
     kDuplicateChoices}};
// The only values --security accepts.
constexpr std::string_view kSecurityChoices[] = {"none", "starttls", "tls"};
// --to, --cc, --inline and --attach are repeatable and keep their values in command-line order.
// --allow-plain-auth and --print are flags, and the others take one value each.
constexpr Option kMailOptions[] = {
    {"--to", "ADDR", "a recipient (at least one)", true},
    {"--cc", "ADDR", "a copy recipient", true},
    {"--from", "ADDR", "the sender (default: the EMailFromAddress setting)"},
    {"--subject", "S", "the subject (needed; may be empty)"},
    {"--text", "T", "the message text (needed; may be empty)"},
    {"--inline", "NAME", "a photo shown in the text, fitted to 320 x 200", true},
    {"--attach", "NAME", "a photo attached at the EMailAttachmentSize setting", true},
    {"--server", "HOST[:PORT]", "the mail server (default: the settings)"},
    {"--security", "MODE", "none, starttls or tls", false, kSecurityChoices},
    {"--user", "NAME", "log in as NAME; the password from VMK_SMTP_PASSWORD or the keyring"},
    {"--allow-plain-auth", "", "allow a password in the clear on an unencrypted connection"},
    {"--ca-file", "PEM", "also trust the certificates in PEM"},
    {"--print", "", "print the message to standard output instead of sending it"}};
// NAME is Many and last, so at least one photo name must follow FILE.
constexpr Positional kMailClient[] = {{"FILE", "the catalogue file (.vmk)"},
                                      {"NAME", "the photos to attach (at most 20)", Arity::Many}};
// mail-client's only option, a flag.
constexpr Option kMailClientOptions[] = {
    {"--print", "", "write the files and print the mail program's arguments, running nothing"}};

} // namespace

// The array is a function-local static, built once on the first call (thread-safely, by the
// language's rules) and kept for the program's life, so the returned span never dangles. Entries
// whose summary or lists come from functions call those functions during that first build. Help
// lists commands in array order, so moving an entry changes the help.
std::span<const Command> Commands()
{
    // Commands appear in the help in this order.
    static const Command kCommands[] = {
        {"create", "Create a new, empty catalogue file.", kFile, {}, StoreCreate},
        {"new",
         "Create a catalogue file with the default columns and options, then set the "
         "properties given.",
         kFile, PropertyOptions(), CatalogueNew},
        {"properties",
         "Print a catalogue's storage, quality, resizing and import-date properties, or set "
         "those given (all are checked before any is stored).",
         kFile, PropertyOptions(), CatalogueProperties},
        {"column",
         "Add a column from a template, or change or delete a column (deleting removes its "
         "values from every photo first).",
         ColumnPositionals(), ColumnOptions(), CatalogueColumn},
        {"info",
         "Show the block count, allocated blocks, photos, layouts, last serial, columns and "
         "options of a catalogue.",
         kFile,
         {},
         StoreInfo},
        {"list",
         "One line per record: kind, serial, name, bytes in slots 1-5.",
         kFile,
         {},
         StoreList},
        {"put", "Store a file in a photo's slot (adds the photo).", kPut, {}, StorePut},
        {"get", "Write a photo's stored file to OUT.", kGet, {}, StoreGet},
        {"rm", "Remove a record with its stored files.", kRemove, {}, StoreRemove},
        {"dump", "Show the block map: number, kind, links.", kFile, {}, StoreDump},
        {"set", "Set a photo's value in a column from display text.", kSet, {}, CatalogueSet},
        {"apply",
         "Change one column of many photos: replace, add to or delete from their values, or move "
         "their dates; prints how many photos changed.",
         ApplyPositionals(),
         {},
         ApplyColumn},
        {"rename-item",
         "Rename an item of a selection column in every photo that holds it, or remove it; "
         "prints how many photos changed.",
         RenameItemPositionals(),
         {},
         RenameItemEverywhere},
        {"rename",
         "Give a photo a new name no other photo has.",
         RenamePositionals(),
         {},
         RenamePhotoCommand},
        {"show",
         "Show every column of a photo as display text, and its caption.",
         kFileName,
         {},
         CatalogueShow},
        {"filter",
         "Print the photos the list's filters keep, in database order, each filter on what the "
         "ones before kept; exit 1 when none is kept.",
         kFile, FilterOptions(), FilterPhotos},
        {"verify",
         "Check every block and chain; exit 0 when the catalogue is sound.",
         kFile,
         {},
         VerifyDatabase},
        {"compact",
         "Verify, then move blocks down and cut the file to its used blocks.",
         kFile,
         {},
         CompactDatabase},
        {"recover",
         "Copy every sound record of a damaged catalogue into a new one; exit 0 when every block "
         "was scanned.",
         kRecover, kRecoverOptions, RecoverDatabase},
        {"exif", "Show the Exif tags of a JPEG or TIFF file.", kExifFile, kExifOptions, RunExif},
        {"convert", ConvertSummary(), kConvert, kConvertOptions, RunConvert},
        {"identify",
         "Show a picture's format, size, resolution and whether it has Exif.",
         kPicture,
         {},
         RunIdentify},
        {"import", ImportSummary(), kImport, kImportOptions, ImportFiles},
        {"export-db",
         "Copy photos (and with --layouts the print layouts) into another catalogue: a line per "
         "record and a summary; exit 1 on failure.",
         ExportDbPositionals(), ExportDbOptions(), ExportDb},
        {"import-db",
         "Copy every photo and print layout of another catalogue into this one: a line per "
         "record and a summary; exit 1 on failure.",
         ImportDbPositionals(), ImportDbOptions(), ImportDb},
        {"convert-v3",
         "Convert a catalogue of the previous version into a new catalogue: a line per photo and "
         "a summary; exit 1 on failure (the new file is then removed).",
         ConvertV3Positionals(),
         {},
         ConvertV3},
        {"retouch", RetouchSummary(), RetouchPositionals(), RetouchOptions(), RunRetouch},
        {"renditions",
         "Per picture slot of a photo: stored bytes, picture size and format (upright).",
         kFileName,
         {},
         ShowRenditions},
        {"photo-info",
         "The Photo Properties lines of a photo: renditions, sound clip, original and its Exif "
         "listing.",
         kFileName,
         {},
         ShowPhotoInfo},
        {"edit-external",
         "A photo edited in another picture program: the program runs on the photo's file and is "
         "waited for; a changed file is stored by the storage policy. Exit 1 when nothing was "
         "stored.",
         ExternalEditPositionals(), ExternalEditOptions(), EditExternally},
        {"sound",
         "A WAVE file's format, samples and length, its conversion, and a photo's sound clip: "
         "show, export, import, delete.",
         {},
         {},
         nullptr,
         SoundActions()},
        {"slideshow", SlideShowSummary(), SlideShowPositionals(), SlideShowOptions(),
         RenderSlideShowTransition},
        {"xml", XmlSummary(), XmlPositionals(), XmlOptions(), WriteCatalogueXml},
        {"web", WebSummary(), WebPositionals(), WebOptions(), PublishWebPages},
        {"export", ExportSummary(), ExportPositionals(), ExportOptions(), ExportFiles},
        {"cd", CdSummary(), CdPositionals(), CdOptions(), CreateCd},
        {"scan", ScanSummary(), ScanPositionals(), ScanOptions(), Scan},
        {"mail",
         "Compose a message with photos of the catalogue and send it through the mail server of "
         "the settings. SOURCE_DATE_EPOCH fixes the message's time.",
         kFile, kMailOptions, SendMail},
        {"mail-account",
         "Show the sender and mail server of the desktop's mail program (Thunderbird or "
         "Evolution, by the mailto handler).",
         {},
         {},
         ShowMailAccount},
        {"mail-client",
         "Hand photos to the desktop's mail program as attachments of a new message "
         "(xdg-email).",
         kMailClient, kMailClientOptions, HandToMailClient},
        {"layout",
         "The print layouts of a catalogue: list them, show one a line per object, copy a "
         "layout stream out or in, or print one as a PDF.",
         LayoutPositionals(), LayoutOptions(), RunLayout},
        {"print",
         "A report or photo prints of a catalogue as a PDF.",
         {},
         {},
         nullptr,
         PrintActions()},
    };
    // The array converts to a span covering all its entries, so adding an entry needs no count
    // kept elsewhere.
    return kCommands;
}

} // namespace vmktool
