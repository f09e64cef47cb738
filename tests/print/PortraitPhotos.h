#pragma once

// The photos a layout test places: one of 200 x 300 pixels called "portrait".

#include "images/CIDImage.h"
#include "print/LayoutObjects.h"

namespace vmk::test {

class PortraitPhotos final : public LayoutPhotos
{
public:
    bool load(const std::string &name, CIDImage &picture, int &width, int &height) override
    {
        if (name != "portrait")
            return false;
        width = 200;
        height = 300;
        return picture.Allocate(width, height) == codec::kOk;
    }
};

} // namespace vmk::test
