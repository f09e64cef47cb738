#pragma once

// A real catalogue for the pane tests, with photos whose renditions are pictures made here.

#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <initializer_list>
#include <stdexcept>

namespace vmk::test {

// Orange at the left, blue at the right, with a soft vertical shade: easy to tell from the
// pane's dark blue background.
inline void MakePicture(CIDImage &image, int width, int height)
{
    if (image.Allocate(width, height) != codec::kOk)
        throw std::runtime_error("no memory for a test picture");
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            const bool left = x < width / 2;
            const int shade = 40 * y / height;
            p[0] = static_cast<std::uint8_t>(left ? 240 - shade : 40);
            p[1] = static_cast<std::uint8_t>(left ? 150 - shade : 110);
            p[2] = static_cast<std::uint8_t>(left ? 30 : 220 - shade);
        }
    }
}

class PaneCatalogue
{
public:
    PaneCatalogue()
    {
        if (!catalogue.create((dir / "photos.vmk").string()))
            throw std::runtime_error(catalogue.lastError());
    }
    ~PaneCatalogue() { catalogue.close(); }

    // A photo whose given renditions hold a width x height picture (no renditions: a record
    // only).
    DirectoryInfo *AddPhoto(const std::string &name, int width, int height,
                            std::initializer_list<ImageRole> roles)
    {
        DirectoryInfo *record = file.VMK_AddRecord(name, false);
        if (record == nullptr)
            throw std::runtime_error(file.lastError());
        RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
        for (ImageRole role : roles) {
            CIDImage image;
            MakePicture(image, width, height);
            if (!StoreRendition(store, *record, image, role))
                throw std::runtime_error(file.lastError());
        }
        return record;
    }

    TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
};

} // namespace vmk::test
