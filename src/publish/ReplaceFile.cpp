/*
 * Checks through JoinDataName that name stays inside the folder, then hands the resolved path to
 * the platform's replacing write; a refused name returns its error unwritten.
 */
#include "publish/ReplaceFile.h"

#include "platform/Files.h"
#include "platform/SafePath.h"

namespace vmk::publish {

bool WriteFileReplacing(const std::filesystem::path &folder, const std::string &name,
                        std::span<const std::uint8_t> bytes, std::string &error)
{
    const DataPath target = JoinDataName(folder, name);
    if (!target.ok()) {
        error = target.error;
        return false;
    }
    return vmk::WriteFileReplacing(target.path, bytes, error);
}

} // namespace vmk::publish
