/*
 * Converts a catalogue of the previous version into a new catalogue file, using a Conversion
 * object that runs once per call. run checks the old file, creates the new catalogue and writes
 * its header, then takes the table path when the old file carries the Jet signature and the folder
 * path otherwise. Both paths build an OldPhoto, add a record, put its values, store its contents
 * in slots 4, 3, 2, 5, 1 and write the record; a record that fails part way is deleted again. Any
 * failure closes the catalogue, removes the new file if this run created it, and shows the reason
 * through the prompt. Added and skipped photos are counted in m_result and reported to photoDone.
 */
#include "catalogue/exchange/VersionThreeConversion.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/exchange/LegacyValues.h"
#include "platform/Ascii.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/SafePath.h"
#include "platform/Text.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <array>
#include <fstream>
#include <map>
#include <system_error>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// IsJetDatabase compares these 15 bytes at byte offset 4 of the first 20 bytes it reads.
constexpr std::string_view kJetSignature = "Standard Jet DB";
// Column identifiers; ColumnKey turns each into the attribute name that PutValues writes.
constexpr std::uint8_t kDateColumn = 1;
constexpr std::uint8_t kPersonsColumn = 2;
constexpr std::uint8_t kEventsColumn = 3;
constexpr std::uint8_t kLocationsColumn = 4;
constexpr std::uint8_t kNotesColumn = 5;
// The size limit handed to ReadWholeFile for the folder-form list: 64 << 20 = 67,108,864 bytes.
// Any result other than Ok ends the conversion with kUnableToOpenOld.
constexpr std::uintmax_t kLargestListFile = 64u << 20;

// The attribute name is '$' followed by the identifier as a single byte; kDateColumn (1) gives '$'
// and '\x01'.
std::string ColumnKey(std::uint8_t identifier)
{
    return std::string{'$', static_cast<char>(identifier)};
}

// A Null field gives an empty string; any other kind has its raw bytes decoded as stored text.
std::string Text(const LegacyField &field)
{
    if (field.kind == LegacyField::Null)
        return {};
    return DecodeStoredText(
        std::string_view(reinterpret_cast<const char *>(field.bytes.data()), field.bytes.size()));
}

// Prefixes the bytes with their count as 4 little-endian bytes. For example, 5 bytes become 05 00
// 00 00 followed by the 5 bytes.
std::vector<std::uint8_t> StoredForm(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> memory(bytes.size() + 4);
    const auto count = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), memory.begin() + 4);
    return memory;
}

// The values of one old photo in the default columns.
struct OldPhoto
{
    std::string name;
    DateTimeValue date;
    std::string persons;
    std::string events;
    std::string locations;
    std::string notes;
    // The table path takes this from field 13. The folder path takes the original file's
    // lowercased extension without the dot, so "Beach.TIF" gives "tif". When it is empty, no
    // attribute is written.
    std::string originalType;
};

// Puts the values into the record (not yet written); false with the reason in error.
bool PutValues(BlockFile &file, DirectoryInfo &record, const OldPhoto &photo, std::string &error)
{
    // All values are encoded first and set only afterwards, so an encoding failure returns before
    // the record gets any of them.
    std::vector<Attribute> values;
    // A default DateTimeValue means no date, and no date attribute is written.
    if (photo.date != DateTimeValue{})
        values.push_back({ColumnKey(kDateColumn), EncodeDateTimeValue(photo.date)});
    std::vector<std::uint8_t> list;
    // A list that parses to no entries is left out rather than written empty.
    if (const auto pairs = OldListPairs(photo.persons); !pairs.empty()) {
        if (!EncodePairList(pairs, list, error))
            return false;
        values.push_back({ColumnKey(kPersonsColumn), list});
    }
    if (const auto items = OldListItems(photo.events); !items.empty()) {
        if (!EncodeSingleList(items, list, error))
            return false;
        values.push_back({ColumnKey(kEventsColumn), list});
    }
    if (const auto pairs = OldListPairs(photo.locations); !pairs.empty()) {
        if (!EncodePairList(pairs, list, error))
            return false;
        values.push_back({ColumnKey(kLocationsColumn), list});
    }
    if (!photo.notes.empty())
        values.push_back({ColumnKey(kNotesColumn), EncodeTextValue(photo.notes)});
    for (const Attribute &value : values) {
        if (!file.SetAttribute(value.name, value.value, record, false)) {
            error = file.lastError();
            return false;
        }
    }
    // The original type is set after the column values; a failure here also returns lastError as
    // the reason.
    if (!photo.originalType.empty()
        && !file.SetStringAttribute(kOriginalTypeAttribute, photo.originalType, record, false)) {
        error = file.lastError();
        return false;
    }
    return true;
}

class Conversion
{
public:
    Conversion(const ConversionRequest &request, SettingsStore &settings, UserPrompt &prompt,
               Progress &progress)
        : m_request(request)
        , m_prompt(prompt)
        , m_progress(progress)
        , m_file(prompt)
        , m_catalogue(m_file, settings, SettingsMirror::Off)
    { }

    // IsJetDatabase is called before the regular-file check. A file shorter than 20 bytes, or one
    // that cannot be read, counts as not Jet and goes the folder way.
    ConversionResult run()
    {
        const bool jet = IsJetDatabase(m_request.oldPath);
        std::error_code ec;
        if (!fs::is_regular_file(m_request.oldPath, ec))
            return fail(std::string(kUnableToOpenOld));
        // Creation failure does not go through fail, because m_created is still false. The file is
        // removed only if m_file reports that it created it.
        if (!m_catalogue.create(m_request.newPath)) {
            m_result.error = m_catalogue.lastError();
            if (m_file.createdFile())
                fs::remove(m_request.newPath, ec);
            m_prompt.tell(ConversionFailedText(m_result.error), PromptIcon::Error);
            return m_result;
        }
        // From here on, fail removes the new file.
        m_created = true;
        if (!m_catalogue.VMK_WriteHeader())
            return fail(m_catalogue.lastError());
        // Both paths leave their reason in m_result.error through stop, and fail then shows it.
        if (!(jet ? convertTable() : convertFolder()))
            return fail(m_result.error);
        m_catalogue.close();
        m_result.converted = true;
        return m_result;
    }

private:
    // Leaves converted false, closes the catalogue before removing the file, and tells the user
    // "Unable to convert database" followed by the reason.
    ConversionResult fail(std::string error)
    {
        m_result.error = std::move(error);
        m_catalogue.close();
        if (m_created) {
            std::error_code ec;
            fs::remove(m_request.newPath, ec);
        }
        m_prompt.tell(ConversionFailedText(m_result.error), PromptIcon::Error);
        return m_result;
    }

    // Every photo counts either as added or as skipped, and photoDone is called only when the
    // request set it.
    void done(const std::string &name, bool added)
    {
        ++(added ? m_result.photos : m_result.skipped);
        if (m_request.photoDone)
            m_request.photoDone(name, added);
    }

    // Returns false so that callers can write "return stop(...)" all the way up to run, which
    // passes m_result.error on to fail.
    bool stop(std::string error)
    {
        m_result.error = std::move(error);
        return false;
    }

    // --- Table conversion ---
    bool convertTable()
    {
        // Uses the request's row factory when it has one; otherwise a HelperRowSource reads the
        // table "Photos" through the program at LegacyHelperPath.
        std::unique_ptr<LegacyRowSource> rows = m_request.rows
            ? m_request.rows(m_request.oldPath)
            : std::make_unique<HelperRowSource>(LegacyHelperPath(), m_request.oldPath, "Photos");
        const int year = CurrentYear();
        LegacyRow row;
        std::string error;
        // End finishes with success. Failed, or a row with fewer than 14 fields (tableRow reads
        // indices 0 to 13), stops the whole conversion.
        for (;;) {
            const RowResult result = rows->next(row, error);
            if (result == RowResult::End)
                return true;
            if (result == RowResult::Failed)
                return stop(std::string(kUnableToOpenOld) + "\n" + error);
            if (row.size() < 14)
                return stop(std::string(kUnableToOpenOld)
                            + "\nthe table Photos has fewer fields than a catalogue has");
            if (!tableRow(row, year))
                return false;
        }
    }

    // Field layout: 12 is the name, 6 the date, 7 the time, 8 to 11 persons, events, locations and
    // notes, 13 the original type, and 1 to 5 the contents for the slots of the same number.
    bool tableRow(const LegacyRow &row, int year)
    {
        OldPhoto photo;
        photo.name = Text(row[12]);
        m_progress.report("Adding " + photo.name + " to database");
        // Non-DateTime fields are returned unchanged. "05/17/1998 14:30:00" gives the date
        // "05/17/1998" and the time "14:30:00". Text without a blank gives an empty time, and a
        // date of "12/30/1899" becomes empty.
        const auto datePart = [](const LegacyField &field, bool time) {
            std::string text = Text(field);
            if (field.kind != LegacyField::DateTime)
                return text;
            // "MM/DD/YYYY HH:MM:SS"; a time alone has the date 12/30/1899, which is no date.
            const std::size_t blank = text.find(' ');
            const std::string date = text.substr(0, blank);
            if (time)
                return blank == std::string::npos ? std::string() : text.substr(blank + 1);
            return date == "12/30/1899" ? std::string() : date;
        };
        photo.date = OldDateTime(datePart(row[6], false), datePart(row[7], true), year);
        photo.persons = Text(row[8]);
        photo.events = Text(row[9]);
        photo.locations = Text(row[10]);
        photo.notes = Text(row[11]);
        photo.originalType = Text(row[13]);

        // Contents in slot order 4, 3, 2, 5, 1, from fields of the same number.
        constexpr std::array<int, 5> kSlots{4, 3, 2, 5, 1};
        // A row whose five content fields are all Null is counted as skipped, and no record is
        // added for it.
        bool any = false;
        for (const int slot : kSlots)
            any |= row[static_cast<std::size_t>(slot)].kind != LegacyField::Null;
        if (!any) {
            done(photo.name, false);
            return true;
        }
        DirectoryInfo *record = m_file.VMK_AddRecord(photo.name, false);
        // Unlike the folder path, a failure here ends the whole conversion without asking the
        // user.
        if (record == nullptr)
            return stop("Unable to insert photo into database\n" + m_file.lastError());
        std::string error;
        // Every failure after the record exists goes through dropped, so no half-filled record is
        // left behind.
        if (!PutValues(m_file, *record, photo, error))
            return dropped(record,
                           "Error writing information to database, conversion aborted\n" + error);
        for (const int slot : kSlots) {
            const LegacyField &field = row[static_cast<std::size_t>(slot)];
            if (field.kind == LegacyField::Null)
                continue;
            // The declared length must equal the bytes received; the message reports the received
            // count.
            if (field.declared != field.bytes.size())
                return dropped(record,
                               "Error retreiving " + std::string(SlotName(slot)) + " for "
                                   + photo.name + "\n Invalid photo file length = "
                                   + std::to_string(field.bytes.size()));
            // Table contents are stored as bytes with the 4-byte count prefix from StoredForm,
            // whereas the folder path passes file paths instead.
            if (!m_file.VMK_PutFile(slot, StoredForm(field.bytes), *record, 0))
                return dropped(record,
                               "Error writing image to database, conversion aborted\n"
                                   + m_file.lastError());
        }
        // The record is written only after all of its values and contents are in place.
        if (!m_file.VMK_WriteRecord(*record))
            return dropped(record,
                           "Error writing photo to database, conversion aborted\n"
                               + m_file.lastError());
        done(photo.name, true);
        return true;
    }

    bool dropped(DirectoryInfo *record, std::string error)
    {
        m_file.VMK_DeleteRecord(record);
        return stop(std::move(error));
    }

    // Maps slot 1 to 5 onto index 0 to 4: 1 Original, 2 High Resolution, 3 Full Screen, 4
    // Thumbnail, 5 Sound.
    static std::string_view SlotName(int slot)
    {
        constexpr std::array<std::string_view, 5> kNames{"Original", "High Resolution",
                                                         "Full Screen", "Thumbnail", "Sound"};
        return kNames[static_cast<std::size_t>(slot - 1)];
    }

    // --- Folder conversion ---
    // The files of one folder beside the old file, found without regard to case: by whole
    // name, or by name without extension.
    struct FolderIndex
    {
        // Keys are lowercased. byStem holds only files that have an extension. When two files
        // share a key, emplace keeps the first one seen.
        std::map<std::string, fs::path> byName;
        std::map<std::string, fs::path> byStem;
    };

    // Takes the first entry of base whose name matches folderName ignoring ASCII case and is a
    // directory. With no match, or an iteration error, the index stays empty and no file is found
    // in it.
    static FolderIndex IndexFolder(const fs::path &base, std::string_view folderName)
    {
        FolderIndex index;
        std::error_code ec;
        fs::path folder;
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            if (EqualsIgnoringAsciiCase(it->path().filename().string(), folderName)
                && it->is_directory(ec)) {
                folder = it->path();
                break;
            }
        }
        if (folder.empty())
            return index;
        // Only regular files are indexed; subfolders and other entries are passed over.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            const fs::path &path = it->path();
            index.byName.emplace(AsciiLower(path.filename().string()), path);
            if (path.has_extension())
                index.byStem.emplace(AsciiLower(path.stem().string()), path);
        }
        return index;
    }

    // The file name + ending in the folder; the name must be one a folder can hold.
    static const fs::path *FindFile(const FolderIndex &index, const std::string &name,
                                    std::string_view ending)
    {
        const std::string file = name + std::string(ending);
        if (!JoinDataName(fs::path("."), file).ok())
            return nullptr;
        const auto found = index.byName.find(AsciiLower(file));
        return found == index.byName.end() ? nullptr : &found->second;
    }

    // The five folders are indexed once, and then each non-empty line of the list is one photo.
    bool convertFolder()
    {
        std::vector<std::uint8_t> bytes;
        if (ReadWholeFile(m_request.oldPath, kLargestListFile, bytes) != ReadFileResult::Ok)
            return stop(std::string(kUnableToOpenOld));
        const fs::path base = fs::path(m_request.oldPath).parent_path();
        const FolderIndex thumbnails = IndexFolder(base, "Thumbnail Pictures");
        const FolderIndex fullScreen = IndexFolder(base, "Full Screen Pictures");
        const FolderIndex highRes = IndexFolder(base, "High Resolution Images");
        const FolderIndex sounds = IndexFolder(base, "Recordings");
        const FolderIndex originals = IndexFolder(base, "Original Images");
        const int year = CurrentYear();
        // Lines end at '\n' and a trailing '\r' is dropped, so CRLF lists work too. A last line
        // without a newline is still read, because npos consumes the rest.
        std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.empty())
                continue;
            const OldFolderLine fields = ParseOldFolderLine(DecodeStoredText(line));
            OldPhoto photo;
            photo.name = fields.name;
            photo.date = OldDateTime(fields.date, fields.time, year);
            photo.persons = fields.persons;
            photo.events = fields.events;
            photo.locations = fields.locations;
            photo.notes = fields.notes;
            m_progress.report("Adding " + photo.name + " to database");

            // Index i holds slot i + 1, which is the order folderPhoto expects.
            std::array<const fs::path *, 5> files{}; // slots 1..5
            const std::string key = AsciiLower(photo.name);
            // The original is matched by stem with any extension, so "Beach" finds "beach.tif",
            // but only after the name passes JoinDataName.
            if (JoinDataName(fs::path("."), photo.name).ok()) {
                if (const auto found = originals.byStem.find(key); found != originals.byStem.end())
                    files[0] = &found->second;
            }
            files[1] = FindFile(highRes, photo.name, ".jpg");
            files[2] = FindFile(fullScreen, photo.name, ".jpg");
            files[3] = FindFile(thumbnails, photo.name, ".jpg");
            files[4] = FindFile(sounds, photo.name, ".wav");
            if (files[0] != nullptr) {
                // Entries in byStem always have an extension, so substr(1) removes only the dot.
                const std::string extension = files[0]->extension().string();
                photo.originalType = AsciiLower(std::string_view(extension).substr(1));
            }
            // A photo with none of the five files gets a warning, counts as skipped, and is not
            // added.
            if (std::all_of(files.begin(), files.end(), [](auto *f) { return f == nullptr; })) {
                m_prompt.tell(
                    photo.name + " found without any photo files.\nPhoto is not added to library",
                    PromptIcon::Warning);
                done(photo.name, false);
                continue;
            }
            std::string error;
            // A failed photo counts as skipped. Any answer other than Yes stops the conversion
            // with that photo's error.
            if (!folderPhoto(photo, files, error)) {
                done(photo.name, false);
                if (m_prompt.ask("Error writing photo(" + photo.name + ") to new database.\n"
                                     + error + "\n\nDo you wish to continue?",
                                 PromptButtons::YesNo)
                    != PromptAnswer::Yes)
                    return stop(error);
                continue;
            }
            done(photo.name, true);
        }
        return true;
    }

    // After the first failure, the remaining slots are skipped through ok. The record is deleted
    // on any failure, and error holds the first reason.
    bool folderPhoto(const OldPhoto &photo, const std::array<const fs::path *, 5> &files,
                     std::string &error)
    {
        DirectoryInfo *record = m_file.VMK_AddRecord(photo.name, false);
        if (record == nullptr) {
            error = m_file.lastError();
            return false;
        }
        bool ok = PutValues(m_file, *record, photo, error);
        // Same slot order as the table path: thumbnail, full screen, high resolution, sound,
        // original.
        for (const int slot : {4, 3, 2, 5, 1}) {
            const fs::path *file = files[static_cast<std::size_t>(slot - 1)];
            if (!ok || file == nullptr)
                continue;
            if (!m_file.VMK_PutFile(slot, file->string(), *record)) {
                error = m_file.lastError();
                ok = false;
            }
        }
        if (ok && !m_file.VMK_WriteRecord(*record)) {
            error = m_file.lastError();
            ok = false;
        }
        if (!ok)
            m_file.VMK_DeleteRecord(record);
        return ok;
    }

    // Held by reference, so the request must outlive the Conversion; ConvertVersion3 keeps both
    // within one expression.
    const ConversionRequest &m_request;
    UserPrompt &m_prompt;
    Progress &m_progress;
    // Must stay declared before m_catalogue, which the constructor builds on it.
    BlockFile m_file;
    Catalogue m_catalogue;
    bool m_created = false;
    ConversionResult m_result;
};

} // namespace

std::string ConversionFailedText(const std::string &error)
{
    return "Unable to convert database\n" + error;
}

// An unreadable file, or one shorter than 20 bytes, returns false.
bool IsJetDatabase(const std::string &path)
{
    char head[20] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(head, sizeof head))
        return false;
    return std::string_view(head + 4, kJetSignature.size()) == kJetSignature;
}

ConversionResult ConvertVersion3(const ConversionRequest &request, SettingsStore &settings,
                                 UserPrompt &prompt, Progress &progress)
{
    return Conversion(request, settings, prompt, progress).run();
}

} // namespace vmk
