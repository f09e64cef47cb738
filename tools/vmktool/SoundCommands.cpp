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

using vmk::kLargestClip;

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

// The clip of photo NAME in catalogue FILE (the first two arguments); false when the error
// stream has said why there is none.
bool ReadPhotoClip(const Invocation &invocation, std::vector<std::uint8_t> &bytes)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return false;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (!photo)
        return false;
    if (!vmk::HasClip(*photo)) {
        invocation.err << "vmktool: \"" << invocation.args[1] << "\" has no sound clip\n";
        return false;
    }
    std::string error;
    if (!vmk::ReadClip(open.file, *photo, bytes, error)) {
        ReportFailure(invocation, "cannot read the clip", error);
        return false;
    }
    return true;
}

int Info(const Invocation &invocation)
{
    std::vector<std::uint8_t> bytes;
    if (invocation.args.size() == 1) {
        if (vmk::ReadWholeFile(invocation.args[0], kLargestClip, bytes) != vmk::ReadFileResult::Ok)
            return ReportFailure(invocation, "cannot read " + invocation.args[0],
                                 "not a readable file");
    } else if (!ReadPhotoClip(invocation, bytes)) {
        return kExitFailed;
    }
    return PrintInfo(invocation, bytes);
}

int Export(const Invocation &invocation)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadPhotoClip(invocation, bytes))
        return kExitFailed;
    return WriteBeside(invocation, invocation.args[2], bytes);
}

int Import(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (!photo)
        return kExitFailed;
    return vmk::ImportClip(open.file, *photo, invocation.args[2], open.prompt) ? kExitOk
                                                                               : kExitFailed;
}

int Delete(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (!photo)
        return kExitFailed;
    return vmk::DeleteClip(open.file, *photo, open.prompt) ? kExitOk : kExitFailed;
}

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
    if (vmk::ReadWholeFile(invocation.args[0], kLargestClip, source) != vmk::ReadFileResult::Ok)
        return ReportFailure(invocation, "cannot read " + invocation.args[0],
                             "not a readable file");
    std::vector<std::uint8_t> converted;
    std::string error;
    if (!vmk::ConvertWave(source, *format, converted, error))
        return ReportFailure(invocation, "cannot convert " + invocation.args[0], error);
    return WriteBeside(invocation, invocation.args[1], converted);
}

const Positional kPhoto[] = {{"FILE", "the catalogue file (.vmk)"}, {"NAME", "the photo's name"}};
const Positional kInfo[] = {{"FILE", "a WAVE file, or a catalogue file (.vmk) with NAME"},
                            {"NAME", "the photo whose clip to show", Arity::Optional}};
const Positional kExport[] = {{"FILE", "the catalogue file (.vmk)"},
                              {"NAME", "the photo's name"},
                              {"OUT", "the WAVE file to write"}};
const Positional kImport[] = {{"FILE", "the catalogue file (.vmk)"},
                              {"NAME", "the photo's name"},
                              {"IN", "the WAVE file to store, byte for byte"}};
const Positional kConvert[] = {{"IN", "the WAVE file to read"}, {"OUT", "the WAVE file to write"}};
constexpr std::string_view kFormatNames[] = {"plain", "gsm", "mp3"};
constexpr Option kConvertOptions[] = {
    {"--to",
     "FORMAT",
     "plain (PCM, 22 050 Hz, 8 bit, mono), gsm (GSM 6.10) or mp3 (MPEG Layer-3)",
     false,
     kFormatNames,
     {},
     1,
     true}};

const Command kActions[] = {
    {"sound info",
     "The format, samples and length of a WAVE file or of a photo's clip.",
     kInfo,
     {},
     Info},
    {"sound export", "Write a photo's clip to a file.", kExport, {}, Export},
    {"sound import",
     "Store a WAVE file as the clip of a photo that has none.",
     kImport,
     {},
     Import},
    {"sound delete", "Remove a photo's clip.", kPhoto, {}, Delete},
    {"sound convert", "Write a WAVE file in another format.", kConvert, kConvertOptions, Convert},
};

} // namespace

std::span<const Command> SoundActions()
{
    return kActions;
}

} // namespace vmktool
