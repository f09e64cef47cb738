#pragma once

// Cuts a style sheet's output into pages at its markers: '<New_Page Name="page.html">' closed by
// "</New_Page" and ">"; each page is what follows a marker up to the next one. Text before the
// first marker is dropped; a file without markers stays as it is.

#include "publish/WebJob.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vmk::publish {

// Writes the pages of text into the output folder. False, with the reason in error, when a
// marker has no usable Name (a plain file name), is not closed, or a page cannot be written;
// pages written before stay.
bool SplitPageText(std::string_view text, const std::filesystem::path &outputFolder,
                   std::string &error);
// The same for the file at path.
bool SplitPages(const WebGenerationJob &job, const std::filesystem::path &path, std::string &error);

} // namespace vmk::publish
