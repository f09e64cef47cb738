#pragma once

// Catalogues for measuring and looking at the photo list: photos with a date, persons, an event,
// a location and a note, some with a sound clip, and thumbnails (renditions) where asked for.

#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "images/CIDImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmk::sample {

inline void SetValue(BlockFile &file, DirectoryInfo &record, std::uint8_t identifier,
                     const std::vector<std::uint8_t> &value, bool write)
{
    const std::string name = std::string("$") + static_cast<char>(identifier);
    if (!file.SetAttribute(name, value, record, write))
        throw std::runtime_error(file.lastError());
}

// The information of photo number i (values of the default columns).
inline void DescribePhoto(BlockFile &file, DirectoryInfo &record, int i)
{
    static const std::array<const char *, 6> kFirst = {"Ann",    "bob",   "Carla",
                                                       "Dieter", "Émile", "Zoë"};
    static const std::array<const char *, 5> kEvents = {"Birthday", "Holiday in the hills",
                                                        "wedding", "Garden", "School trip"};
    static const std::array<std::pair<const char *, const char *>, 4> kPlaces = {
        {{"Bergen", "Vestland"}, {"Lyon", "Rhône"}, {"Porto", "Norte"}, {"", "Tirol"}}};
    DateTimeValue date;
    if (i % 17 != 5) { // a few photos have no date
        date.year = 1995 + (i * 7) % 30;
        date.month = 1 + (i * 5) % 12;
        date.day = 1 + (i * 11) % 28;
        date.time = (i % 3 == 0) ? 0 : 1 + (i * 3607) % 86400;
    }
    SetValue(file, record, 1, EncodeDateTimeValue(date), false);
    std::string error;
    std::vector<std::uint8_t> value;
    const std::vector<FieldPair> persons = {
        {kFirst[static_cast<std::size_t>(i) % kFirst.size()], "Smith"}};
    if (EncodePairList(persons, value, error))
        SetValue(file, record, 2, value, false);
    const std::vector<std::string> events = {kEvents[static_cast<std::size_t>(i) % kEvents.size()]};
    if (EncodeSingleList(events, value, error))
        SetValue(file, record, 3, value, false);
    const auto &place = kPlaces[static_cast<std::size_t>(i) % kPlaces.size()];
    if (EncodePairList(std::vector<FieldPair>{{place.first, place.second}}, value, error))
        SetValue(file, record, 4, value, false);
    SetValue(file, record, 5,
             EncodeTextValue("Photo " + std::to_string(i)
                             + " of the sample: a note long enough "
                               "to wrap in its cell and end with an ellipsis when cut."),
             true);
}

// A short stored "sound clip" (the list only asks whether there is one).
inline void AddSound(BlockFile &file, DirectoryInfo &record)
{
    std::vector<std::uint8_t> memory = {8, 0, 0, 0, 'R', 'I', 'F', 'F', 0, 0, 0, 0};
    if (!file.VMK_PutFile(5, memory, record, 0))
        throw std::runtime_error(file.lastError());
}

} // namespace vmk::sample
