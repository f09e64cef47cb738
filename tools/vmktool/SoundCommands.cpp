// A photo's sound clip from the command line: what a WAVE file holds, and the clip in slot 5.

#include "SoundCommands.h"

#include "ToolSupport.h"
#include "platform/Files.h"
#include "sound/SoundClip.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"

#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

constexpr std::uint64_t kLargestClip = 0xFFFFFFFFu;

constexpr Positional kSound[] = {
    {"ACTION",
     "info PATH | info FILE NAME: the format, samples and length of a WAVE file or a photo's "
     "clip; export FILE NAME OUT: write the clip; import FILE NAME IN: store IN as the clip of a "
     "photo without one; delete FILE NAME: remove the clip; convert IN OUT --to FORMAT: write "
     "the WAVE file IN in another format"},
    {"ARGS", "the action's arguments", Arity::Many}};

constexpr std::string_view kFormatNames[] = {"plain", "gsm", "mp3"};
constexpr Option kSoundOptions[] = {
    {"--to", "FORMAT",
     "convert: plain (PCM, 22 050 Hz, 8 bit, mono), gsm (GSM 6.10) or mp3 (MPEG Layer-3)", false,
     kFormatNames}};

// Writes beside out and renames, so out is whole or untouched.
int WriteBeside(const Invocation &invocation, const std::filesystem::path &out,
                const std::vector<std::uint8_t> &bytes)
{
    std::filesystem::path part = out;
    part += ".part";
    std::string error;
    std::error_code ec;
    if (vmk::WritePrivateFile(part, bytes, error))
        std::filesystem::rename(part, out, ec);
    if (error.empty() && !ec)
        return kExitOk;
    std::filesystem::remove(part, ec);
    return ReportFailure(invocation, "cannot write " + out.string(),
                         error.empty() ? std::string("cannot rename the written file") : error);
}

int PrintInfo(const Invocation &invocation, const std::vector<std::uint8_t> &bytes)
{
    const vmk::WaveParse parse = vmk::ParseWave(bytes);
    if (parse.error != vmk::kWaveOk)
        return ReportFailure(invocation, "not a readable WAVE file", parse.problem);
    const vmk::WaveFormat &format = parse.info.format;
    invocation.out << "format: " << vmk::WaveFormatName(format.formatTag) << " (tag "
                   << format.formatTag << "), " << format.channels << " channel"
                   << (format.channels == 1 ? "" : "s") << ", " << format.samplesPerSec << " Hz";
    if (format.bitsPerSample != 0)
        invocation.out << ", " << format.bitsPerSample << " bit";
    invocation.out << ", " << format.avgBytesPerSec << " bytes a second, blocks of "
                   << format.blockAlign << '\n';
    if (parse.needsFact)
        invocation.out << "samples: unknown (no \"fact\" chunk)\n";
    else
        invocation.out << "samples: " << parse.info.sampleCount << '\n';
    invocation.out << "data: " << parse.info.dataSize << " bytes at " << parse.info.dataOffset
                   << '\n';
    invocation.out << "length: " << vmk::ClipDurationMs(bytes.size(), format) << " ms\n";
    return kExitOk;
}

bool WrongCount(const Invocation &invocation, std::size_t count, std::string_view usage)
{
    if (invocation.args.size() == count + 1)
        return false;
    invocation.err << "vmktool sound: usage: vmktool sound " << usage << '\n';
    return true;
}

vmk::DirectoryInfo *FindPhoto(const Invocation &invocation, vmk::BlockFile &file)
{
    vmk::DirectoryInfo *photo = file.VMK_FindRecord(invocation.args[2], false);
    if (!photo)
        invocation.err << "vmktool: no photo named \"" << invocation.args[2] << "\"\n";
    return photo;
}

int Info(const Invocation &invocation)
{
    std::vector<std::uint8_t> bytes;
    if (invocation.args.size() == 2) {
        if (vmk::ReadWholeFile(invocation.args[1], kLargestClip, bytes) != vmk::ReadFileResult::Ok)
            return ReportFailure(invocation, "cannot read " + invocation.args[1],
                                 "not a readable file");
        return PrintInfo(invocation, bytes);
    }
    if (WrongCount(invocation, 2, "info PATH | info FILE NAME"))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[1], Access::Read))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindPhoto(invocation, open.file);
    if (!photo)
        return kExitFailed;
    std::string error;
    if (!vmk::ReadClip(open.file, *photo, bytes, error))
        return ReportFailure(invocation, "cannot read the clip", error);
    if (!vmk::HasClip(*photo)) {
        invocation.err << "vmktool: \"" << invocation.args[2] << "\" has no sound clip\n";
        return kExitFailed;
    }
    return PrintInfo(invocation, bytes);
}

int Export(const Invocation &invocation)
{
    if (WrongCount(invocation, 3, "export FILE NAME OUT"))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[1], Access::Read))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindPhoto(invocation, open.file);
    if (!photo)
        return kExitFailed;
    if (!vmk::HasClip(*photo)) {
        invocation.err << "vmktool: \"" << invocation.args[2] << "\" has no sound clip\n";
        return kExitFailed;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!vmk::ReadClip(open.file, *photo, bytes, error))
        return ReportFailure(invocation, "cannot read the clip", error);
    return WriteBeside(invocation, invocation.args[3], bytes);
}

int Import(const Invocation &invocation)
{
    if (WrongCount(invocation, 3, "import FILE NAME IN"))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[1], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindPhoto(invocation, open.file);
    if (!photo)
        return kExitFailed;
    return vmk::ImportClip(open.file, *photo, invocation.args[3], open.prompt) ? kExitOk
                                                                               : kExitFailed;
}

int Delete(const Invocation &invocation)
{
    if (WrongCount(invocation, 2, "delete FILE NAME"))
        return kExitUsage;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[1], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindPhoto(invocation, open.file);
    if (!photo)
        return kExitFailed;
    return vmk::DeleteClip(open.file, *photo, open.prompt) ? kExitOk : kExitFailed;
}

int Convert(const Invocation &invocation)
{
    if (WrongCount(invocation, 2, "convert IN OUT --to plain|gsm|mp3"))
        return kExitUsage;
    const std::string *to = invocation.value("--to");
    if (to == nullptr) {
        invocation.err << "vmktool sound: convert needs --to plain|gsm|mp3\n";
        return kExitUsage;
    }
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
    if (vmk::ReadWholeFile(invocation.args[1], kLargestClip, source) != vmk::ReadFileResult::Ok)
        return ReportFailure(invocation, "cannot read " + invocation.args[1],
                             "not a readable file");
    std::vector<std::uint8_t> converted;
    std::string error;
    if (!vmk::ConvertWave(source, *format, converted, error))
        return ReportFailure(invocation, "cannot convert " + invocation.args[1], error);
    return WriteBeside(invocation, invocation.args[2], converted);
}

} // namespace

std::span<const Option> SoundOptions()
{
    return kSoundOptions;
}

std::span<const Positional> SoundPositionals()
{
    return kSound;
}

int RunSound(const Invocation &invocation)
{
    const std::string &action = invocation.args[0];
    if (action == "info")
        return Info(invocation);
    if (action == "export")
        return Export(invocation);
    if (action == "import")
        return Import(invocation);
    if (action == "delete")
        return Delete(invocation);
    if (action == "convert")
        return Convert(invocation);
    invocation.err << "vmktool sound: unknown action \"" << action
                   << "\" (info, export, import, delete or convert)\n";
    return kExitUsage;
}

} // namespace vmktool
