#include "catalogue/FieldText.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstring>

namespace vmk::catalogue {

void PutFieldText(std::span<std::uint8_t> field, std::string_view text, bool allowFull)
{
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    if (field.empty())
        return;
    const std::string_view cut = CutToByteLimit(text.substr(0, text.find('\0')),
                                                allowFull ? field.size() : field.size() - 1);
    std::memcpy(field.data(), cut.data(), cut.size());
}

bool GetFieldText(std::span<const std::uint8_t> field, std::string &text, bool allowFull)
{
    const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
    if (nul == field.end() && !allowFull)
        return false;
    text = DecodeStoredText(std::string_view(reinterpret_cast<const char *>(field.data()),
                                             static_cast<std::size_t>(nul - field.begin())));
    return true;
}

} // namespace vmk::catalogue
