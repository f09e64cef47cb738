// Fuzz target: any bytes as a catalogue file. Opening, loading every record, verifying, reading
// every stored file, a small add / store / delete and compaction must end in a clear result,
// never a crash, hang or huge allocation.

#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 64 * 4096)
        return 0; // larger files add nothing but time
    static const std::string path = (std::filesystem::temp_directory_path()
                                     / ("vmk-store-fuzz-" + std::to_string(::getpid()) + ".vmk"))
                                        .string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    vmk::SilentProgress progress;
    if (file.VMK_OpenDatabase(path, false)) {
        file.VMK_VerifyDatabase(progress);
        std::vector<std::uint8_t> memory;
        for (const vmk::RecordList *list : {&file.photos(), &file.layouts()}) {
            for (const auto &record : *list) {
                for (int slot = 1; slot <= 5; ++slot) {
                    std::uint32_t count = 0;
                    file.storedFileLength(slot, *record, count);
                    file.VMK_GetFile(slot, memory, *record);
                    file.VMK_GetFileTime(slot, *record);
                }
            }
        }
        std::uint64_t allocated = 0;
        std::uint32_t firstDirectory = 0;
        file.VMK_CountAllocatedBlocks(allocated, firstDirectory);
        // Writing into a damaged file must stay inside its bounds as well.
        if (vmk::DirectoryInfo *record = file.VMK_AddRecord("fuzz", false)) {
            const std::vector<std::uint8_t> stored = {5, 0, 0, 0, 1, 2, 3, 4, 5};
            file.VMK_PutFile(1, stored, *record, 1);
            file.SetStringAttribute("$1", std::string(300, 'v'), *record, true);
            file.VMK_GetFile(1, memory, *record);
            file.VMK_DeleteRecord(record);
        }
        if (!file.photos().empty())
            file.VMK_DeleteRecord(file.photos().front().get());
        file.VMK_CloseDatabase();
    }
    // Compaction of whatever is left, sound or not, and a check of its result.
    if (file.VMK_OpenDatabase(path, false)) {
        bool reopenRequired = false;
        file.VMK_CompactDatabase(progress, reopenRequired);
        file.VMK_CloseDatabase();
        if (file.VMK_OpenDatabase(path, false))
            file.VMK_VerifyDatabase(progress);
        file.VMK_CloseDatabase();
    }
    std::remove(path.c_str());
    return 0;
}
