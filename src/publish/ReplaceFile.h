#pragma once

// Files written into a folder the user chose, under a name that stays inside it, by replacing
// (see WriteFileReplacing in platform/Files.h): a failure leaves the old file as it was.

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
