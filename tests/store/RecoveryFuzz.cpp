// Fuzz target: any bytes as a damaged catalogue. Recovery must end without a crash, hang or
// huge allocation, must not change the input, and the catalogue it writes must open and verify.

#include "catalogue/Catalogue.h"
#include "catalogue/HeaderImage.h"
#include "catalogue/Recovery.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

struct IgnoredLines final : vmk::RecoveryLists
{
    void status(const std::string &) override { }
    void error(const std::string &) override { }
};

std::vector<char> ReadBack(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 64 * 4096)
        return 0; // larger files add nothing but time
    const auto folder = std::filesystem::temp_directory_path();
    const std::string id = std::to_string(::getpid());
    static const std::string in = (folder / ("vmk-recovery-fuzz-" + id + ".vmk")).string();
    static const std::string out = (folder / ("vmk-recovery-fuzz-" + id + "-out.vmk")).string();
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove(out);
    vmk::ScriptedUserPrompt prompt;
    prompt.queue(vmk::PromptAnswer::Yes); // the column question, when it is asked
    vmk::MemorySettingsStore settings;
    vmk::SilentProgress progress;
    IgnoredLines lines;
    const vmk::RecoveryResult result =
        vmk::VMK_RecoverDatabase(in, out, lines, prompt, settings, progress);

    const std::vector<char> after = ReadBack(in);
    if (after.size() != size
        || !std::equal(after.begin(), after.end(), reinterpret_cast<const char *>(data)))
        std::abort(); // the input was changed
    if (result == vmk::RecoveryResult::Completed) {
        vmk::BlockFile file(prompt);
        vmk::Catalogue catalogue(file, settings, vmk::SettingsMirror::Off);
        if (!catalogue.open(out))
            std::abort(); // recovery wrote a catalogue our own reader refuses
        if (!file.VMK_VerifyDatabase(progress, [&](std::string &error) {
                return vmk::CheckHeaderImage(file.headerImage(), error);
            }))
            std::abort();
    }
    // Nothing of a run is left in the shared temporary folder.
    std::filesystem::remove(out);
    std::filesystem::remove(in);
    return 0;
}
