// Builds a catalogue to look at the photo list with: views_sample_catalogue OUT.vmk PICTURE...
// Every picture becomes a photo with its renditions, its information and, for every third one,
// a sound clip. "views_sample_catalogue --view-mode N FILE [PERCENT]" sets the view mode the list
// opens in (and the preview pane's share of the width in that mode).

#include "SampleCatalogue.h"
#include "renditions/StoragePolicy.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: views_sample_catalogue OUT.vmk PICTURE...\n"
                     "       views_sample_catalogue --view-mode N FILE [PERCENT]\n";
        return 2;
    }
    using namespace vmk;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    if (std::string_view(argv[1]) == "--view-mode" && (argc == 4 || argc == 5)) {
        const auto mode = static_cast<std::int16_t>(std::atoi(argv[2]));
        if (!catalogue.open(argv[3])
            || (argc == 5
                && !catalogue.SetIntOption("StartupLastWindowSize_" + std::to_string(mode),
                                           static_cast<std::int16_t>(std::atoi(argv[4])),
                                           HeaderWrite::Later))
            || !catalogue.SetIntOption("PhotoListView", mode, HeaderWrite::Now)) {
            std::cerr << catalogue.lastError() << "\n";
            return 1;
        }
        catalogue.close();
        return 0;
    }
    if (!catalogue.create(argv[1])) {
        std::cerr << catalogue.lastError() << "\n";
        return 1;
    }
    RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
    try {
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path path(argv[i]);
            DirectoryInfo *record = file.VMK_AddRecord(path.filename().string(), false);
            if (record == nullptr)
                throw std::runtime_error(file.lastError());
            CIDImage image;
            if (!LoadPictureFile(path, image)
                || !StoreImportRenditions(store, *record, image, path))
                throw std::runtime_error("cannot store " + path.string() + ": " + file.lastError());
            sample::DescribePhoto(file, *record, i);
            if (i % 3 == 0)
                sample::AddSound(file, *record);
        }
    } catch (const std::exception &error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    catalogue.close();
    return 0;
}
