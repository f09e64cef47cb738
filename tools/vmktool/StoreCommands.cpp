// The database-file commands: create, read and change a catalogue file from the command line.

#include "StoreCommands.h"

#include "CatalogueCommands.h"
#include "ToolSupport.h"
#include "platform/BlockDevice.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <charconv>
#include <cstring>

namespace vmktool {
namespace {

using vmk::BlockFile;
using vmk::DirectoryInfo;
namespace store = vmk::store;

// Accepts only text that is wholly a decimal number from 1 to 5, so "3x", "" and "0" all fail. On
// failure it prints the slot meanings and returns false, and callers then return kExitUsage before
// any file is opened.
bool ParseSlot(const Invocation &invocation, const std::string &text, int &slot)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), slot);
    if (ec == std::errc() && end == text.data() + text.size() && slot >= 1 && slot <= 5)
        return true;
    invocation.err << "vmktool: SLOT must be 1 to 5 (1 original, 2 high resolution, 3 full "
                      "screen, 4 thumbnail, 5 sound clip), not \""
                   << text << "\"\n";
    return false;
}

} // namespace

// Opening with true as the second argument does the creating. The file is closed straight away
// because nothing else is written here, and a failed open reports the file's last error.
int StoreCreate(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.file.VMK_OpenDatabase(invocation.args[0], true))
        return ReportFailure(invocation, "cannot create " + invocation.args[0],
                             open.file.lastError());
    open.file.VMK_CloseDatabase();
    return kExitOk;
}

int StoreInfo(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    BlockFile &file = open.file;
    std::uint64_t allocated = 0;
    std::uint32_t firstDirectory = 0;
    if (!file.VMK_CountAllocatedBlocks(allocated, firstDirectory))
        return ReportFailure(invocation, "cannot count the blocks", file.lastError());
    // The counts come straight from the opened file. The header image's columns and options are
    // printed last, and whether that printing succeeds decides the exit code.
    invocation.out << "blocks: " << file.blockCount() << '\n'
                   << "allocated blocks: " << allocated << '\n'
                   << "photos: " << file.photos().size() << '\n'
                   << "layouts: " << file.layouts().size() << '\n'
                   << "last serial: " << file.lastSerial() << '\n';
    return PrintColumnsAndOptions(invocation, file.headerImage()) ? kExitOk : kExitFailed;
}

int StoreList(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    BlockFile &file = open.file;
    // Records in the order of the file's record list, photos and layouts together.
    for (const bool layouts : {false, true}) {
        for (const auto &record : layouts ? file.layouts() : file.photos()) {
            // Each row holds the kind, the serial and the name, then one tab-separated column for
            // each of slots 1 to 5.
            invocation.out << (layouts ? "layout" : "photo") << '\t' << record->serial << '\t'
                           << record->name;
            for (int slot = 1; slot <= 5; ++slot) {
                std::uint32_t count = 0;
                // The stored length is read for every slot, even an empty one. A failed read ends
                // the whole listing, and the rows already printed stay on the output.
                if (!file.storedFileLength(slot, *record, count))
                    return ReportFailure(invocation, "cannot read a stored file of " + record->name,
                                         file.lastError());
                invocation.out << '\t';
                // A zero slot value marks an empty slot and prints "-". This keeps an empty slot
                // apart from a stored file whose length is 0.
                if (record->slot(slot) == 0)
                    invocation.out << '-';
                else
                    invocation.out << count;
            }
            invocation.out << '\n';
        }
    }
    return kExitOk;
}

int StorePut(const Invocation &invocation)
{
    // The slot is checked before the file is opened, so a bad SLOT never touches the catalogue.
    int slot = 0;
    if (!ParseSlot(invocation, invocation.args[2], slot))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    BlockFile &file = open.file;
    // The name is looked up with the same false flag that FindNamedPhoto uses for photos, and a
    // record is added with that flag when none exists. So put fills an existing record or creates
    // a new one.
    DirectoryInfo *record = file.VMK_FindRecord(invocation.args[1], false);
    if (!record)
        record = file.VMK_AddRecord(invocation.args[1], false);
    if (!record)
        return ReportFailure(invocation, "cannot add " + invocation.args[1], file.lastError());
    // args[3] names the file whose contents go into the chosen slot of the record.
    if (!file.VMK_PutFile(slot, invocation.args[3], *record))
        return ReportFailure(invocation, "cannot store " + invocation.args[3], file.lastError());
    return kExitOk;
}

int StoreGet(const Invocation &invocation)
{
    int slot = 0;
    if (!ParseSlot(invocation, invocation.args[2], slot))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    BlockFile &file = open.file;
    // Only the false-flag records are searched here, as in FindNamedPhoto, which prints its own
    // message when the name is missing.
    DirectoryInfo *record = FindNamedPhoto(invocation, file, invocation.args[1]);
    if (record == nullptr)
        return kExitFailed;
    if (!file.VMK_GetFile(slot, invocation.args[3], *record))
        return ReportFailure(invocation, "cannot read the stored file", file.lastError());
    // An empty slot is not a failure. VMK_GetFile has already succeeded, and only a warning about
    // the empty output file is added.
    if (record->slot(slot) == 0)
        invocation.err << "vmktool: slot " << slot << " is empty; wrote an empty file\n";
    return kExitOk;
}

int StoreRemove(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    BlockFile &file = open.file;
    // Photo-flag records are searched before layout-flag ones, so when both share the name, the
    // first one found is removed.
    DirectoryInfo *record = file.VMK_FindRecord(invocation.args[1], false);
    if (!record)
        record = file.VMK_FindRecord(invocation.args[1], true);
    if (!record) {
        invocation.err << "vmktool: no record named \"" << invocation.args[1] << "\"\n";
        return kExitFailed;
    }
    if (!file.VMK_DeleteRecord(record))
        return ReportFailure(invocation, "cannot remove " + invocation.args[1], file.lastError());
    return kExitOk;
}

// The block map reads the raw blocks, so it also shows files that no longer open.
int StoreDump(const Invocation &invocation)
{
    vmk::BlockDevice device;
    std::string error;
    if (!device.open(invocation.args[0], vmk::BlockDevice::Access::ReadOnly, error)) {
        invocation.err << "vmktool: cannot open " << invocation.args[0] << ": " << error << '\n';
        return kExitFailed;
    }
    std::uint64_t length = 0;
    if (!device.length(length, error)) {
        invocation.err << "vmktool: " << error << '\n';
        return kExitFailed;
    }
    store::Block block;
    // Only whole blocks are read, length / kBlockBytes of them. A trailing partial block is never
    // read and is reported only after the loop.
    for (std::uint64_t n = 0; n < length / store::kBlockBytes; ++n) {
        if (!device.read(n, block.data(), 1, error)) {
            invocation.err << "vmktool: block " << n << ": " << error << '\n';
            return kExitFailed;
        }
        const std::uint8_t *b = block.data();
        // Every block kind keeps its next link at kNextOffset. The word at offset 8 is read for
        // all blocks and printed as previous or owner depending on the signature.
        const std::uint32_t next = store::GetU32(b + store::kNextOffset);
        const std::uint32_t third = store::GetU32(b + 8);
        invocation.out << n << '\t';
        // Compares the block's first four bytes with a four-character signature array.
        const auto is = [&](const char(&signature)[4]) {
            return std::memcmp(b, signature, 4) == 0;
        };
        if (is(store::kHeaderSignature)) {
            invocation.out << "header\tnext=" << next;
        } else if (is(store::kAllocationSignature)) {
            invocation.out << "allocation\tnext=" << next << " previous=" << third;
            // Only the first allocation block has its words at offsets 12 and 16 printed, as
            // directory and serial.
            if (n == store::kFirstAllocationBlock)
                invocation.out << " directory=" << store::GetU32(b + 12)
                               << " serial=" << store::GetU32(b + 16);
        } else if (is(store::kDirectorySignature)) {
            // An entry counts as used when its first byte is non-zero, checked over all
            // kEntriesPerBlock entry offsets.
            unsigned used = 0;
            for (unsigned i = 0; i < store::kEntriesPerBlock; ++i)
                used += b[store::EntryOffset(i)] != 0 ? 1 : 0;
            invocation.out << "directory\tnext=" << next << " previous=" << third
                           << " entries=" << used;
        } else if (is(store::kFileSignature)) {
            // The owner is printed as the word at offset 8 and the entry index byte, joined by a
            // colon.
            invocation.out << "file\tnext=" << next << " owner=" << third << ':'
                           << unsigned{b[store::kFileEntryIndex]}
                           << " bytes=" << store::GetU16(b + store::kFileDataLength);
        } else if (is(store::kFileContinuationSignature)) {
            invocation.out << "file+\tnext=" << next << " previous=" << third
                           << " bytes=" << store::GetU16(b + store::kFileDataLength);
        } else if (std::all_of(block.begin(), block.end(), [](std::uint8_t c) { return c == 0; })) {
            invocation.out << "free";
        } else {
            invocation.out << "unknown";
        }
        invocation.out << '\n';
    }
    if (length % store::kBlockBytes != 0)
        invocation.out << "(" << length % store::kBlockBytes << " bytes after the last block)\n";
    return kExitOk;
}

} // namespace vmktool
