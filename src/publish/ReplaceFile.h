#pragma once

// Files written into a folder the user chose: the bytes go to a fresh file beside the target
// (created exclusively, never through a link) that is then renamed over it. A link of that name
// is replaced rather than followed, and a full disk or any other failure leaves the old file as
// it was and no cut file behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vmk::publish {

// name is a data name (JoinDataName refuses one that would leave the folder). False with the
// reason in error.
bool WriteFileReplacing(const std::filesystem::path &folder, const std::string &name,
                        std::span<const std::uint8_t> bytes, std::string &error);

} // namespace vmk::publish
