// A photo's sound clip from the command line: what a WAVE file holds, and the clip in slot 5.

#include "SoundCommands.h"

#include "SoundOutput.h"
#include "ToolModule.h"
#include "ToolSupport.h"
#include "platform/Files.h"
#include "sound/SoundClip.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"

#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

using vmk::kLargestClip;

// Parses once and reports the parser's problem on failure. Bits are printed only when non-zero,
// "channel" takes an "s" for any count but 1, and the sample count is replaced by a note when a
// fact chunk is needed. The length is computed from the whole byte count, not dataSize.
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
    // Opened read-only with openFile. The photo comes from args[1].
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return false;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (!photo)
        return false;
    // Checked before ReadClip so that a photo without a clip gets its own message.
    if (!vmk::HasClip(*photo)) {
        invocation.err << "vmktool: \"" << invocation.args[1] << "\" has no sound clip\n";
        return false;
    }
    std::string error;
    if (!vmk::ReadClip(open.file, *photo, bytes, error)) {
        // The code from ReportFailure is dropped here; the caller returns kExitFailed.
        ReportFailure(invocation, "cannot read the clip", error);
        return false;
    }
    return true;
}

// One argument reads a WAVE file whole, with kLargestClip as the read limit; two arguments read
// the photo's clip from a catalogue.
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
    // Writes the clip bytes to OUT (args[2]) through WriteFileBeside.
    return WriteFileBeside(invocation, invocation.args[2], bytes);
}

int Import(const Invocation &invocation)
{
    // Opened for writing. ImportClip gets the catalogue's prompt, and its result sets the exit
    // code.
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
    // Like Import: a false result from DeleteClip gives kExitFailed.
    return vmk::DeleteClip(open.file, *photo, open.prompt) ? kExitOk : kExitFailed;
}

// The conversion needs the sound codecs, which only its module loads.
int Convert(const Invocation &invocation)
{
    // Runs the command by the name "sound convert" from the module file; the module's
    // VmkToolModuleCommand matches that same string.
    return RunInModule(kSoundModuleFileName, "sound convert", invocation);
}

// Used by "sound delete". NAME is optional only for info, which chooses by the number of
// arguments.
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
// The texts --to accepts; the module's Convert compares against them by string.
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

// Each entry gives the command name, summary, positionals, options and run function; only convert
// has options.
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
