/*
 * Writes a file in two steps: the bytes go to out with ".part" appended, and only a successful
 * write is renamed over out.
 */
#include "SoundOutput.h"

#include "ToolSupport.h"
#include "sound/WaveWriter.h"

#include <system_error>

namespace vmktool {

int WriteFileBeside(const Invocation &invocation, const std::filesystem::path &out,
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
    // Either step failed. The part file is removed. An empty error means the write worked but the
    // rename did not, which picks the generic message below.
    std::filesystem::remove(part, ec);
    return ReportFailure(invocation, "cannot write " + out.string(),
                         error.empty() ? std::string("cannot rename the written file") : error);
}

} // namespace vmktool
