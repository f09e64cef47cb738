// The module of "vmktool sound convert" (libvmktool_sound.so): the conversion needs libsndfile
// and libsamplerate, which no other command loads.

#include "SoundOutput.h"
#include "ToolModule.h"
#include "ToolSupport.h"
#include "platform/Files.h"
#include "sound/SoundClip.h"
#include "sound/SoundConvert.h"

#include <cstring>

namespace vmktool {
namespace {

using vmk::kLargestClip;

// --to picks one of the formats FindSoundFormats found, each of which may be absent: "plain",
// "gsm", and any other text selects the MPEG Layer-3 format. An absent format ends the command
// before the input is read.
int Convert(const Invocation &invocation)
{
    const std::string *to = invocation.value("--to");
    vmk::SoundFormats formats;
    vmk::FindSoundFormats(formats);
    const std::optional<vmk::WaveFormat> &format = *to == "plain" ? formats.plain
        : *to == "gsm"                                            ? formats.gsm610
                                                                  : formats.mpegLayer3;
    if (!format) {
        const std::string name = *to == "gsm" ? "GSM 6.10" : "MPEG Layer-3";
        return ReportFailure(invocation, "cannot write " + name,
                             "this build has no encoder for it");
    }
    std::vector<std::uint8_t> source;
    // The whole input is read, with kLargestClip as the limit, then converted in memory and
    // written to args[1].
    if (vmk::ReadWholeFile(invocation.args[0], kLargestClip, source) != vmk::ReadFileResult::Ok)
        return ReportFailure(invocation, "cannot read " + invocation.args[0],
                             "not a readable file");
    std::vector<std::uint8_t> converted;
    std::string error;
    if (!vmk::ConvertWave(source, *format, converted, error))
        return ReportFailure(invocation, "cannot convert " + invocation.args[0], error);
    return WriteFileBeside(invocation, invocation.args[1], converted);
}

} // namespace
} // namespace vmktool

// C linkage and default visibility keep the name unmangled and exported, so the module can be
// looked up by this name.
extern "C" __attribute__((visibility("default"))) vmktool::RunFunction
VmkToolModuleCommand(const char *command);

vmktool::RunFunction VmkToolModuleCommand(const char *command)
{
    // Gives Convert only for exactly "sound convert" and a null pointer for any other name;
    // command must not be null, since strcmp reads it.
    return std::strcmp(command, "sound convert") == 0 ? &vmktool::Convert : nullptr;
}
