// Reading the date taken of 1,000 JPEG files: the reader in process, and exiv2 and exiftool each
// run once over the same files (one process for all files, their fastest ordinary use). Run from
// a release build:
//   build/release/bin/exif_bench
// The files are camera-like JPEGs of 800 x 600 pixels with an Exif segment holding a thumbnail,
// made once per run with /usr/bin/convert and exiftool in a temporary folder.

#include "images/exif/ExifReader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;

class PictureFolder
{
public:
    PictureFolder()
    {
        char pattern[] = "/tmp/vmk-exif-bench-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        m_dir = pattern;
        const std::string dir = "'" + m_dir.string() + "'";
        const std::string make =
            "/usr/bin/convert -size 800x600 plasma:fractal -seed 3 -quality 85 " + dir
            + "/base.jpg && /usr/bin/convert -size 160x120 gradient:red-blue " + dir
            + "/thumb.jpg && exiftool -q -q -overwrite_original -Make=ACME '-Model=Bench 1' "
              "'-ModifyDate=2003:07:14 16:05:09' '-DateTimeOriginal=2003:07:14 16:05:08' "
              "'-CreateDate=2003:07:14 16:05:07' -FNumber=4.9 -ISO=100 -ExposureTime=0.004 "
              "-FocalLength=21.3 '-ThumbnailImage<="
            + m_dir.string() + "/thumb.jpg' " + dir + "/base.jpg";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("cannot make the pictures (convert, exiftool)");
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "photo%04d.jpg", i);
            std::filesystem::copy_file(m_dir / "base.jpg", m_dir / name);
            m_files.push_back(m_dir / name);
        }
        std::filesystem::remove(m_dir / "base.jpg");
        std::filesystem::remove(m_dir / "thumb.jpg");
    }
    ~PictureFolder() { std::filesystem::remove_all(m_dir); }

    const std::filesystem::path &dir() const { return m_dir; }
    const std::vector<std::filesystem::path> &files() const { return m_files; }

private:
    std::filesystem::path m_dir;
    std::vector<std::filesystem::path> m_files;
};

const PictureFolder &Pictures()
{
    static const PictureFolder folder;
    return folder;
}

// Runs command and counts the lines it prints.
int CountOutputLines(const std::string &command)
{
    std::FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(pipe)) != EOF;)
        lines += c == '\n';
    pclose(pipe);
    return lines;
}

void BM_VellumarkDates(benchmark::State &state)
{
    const PictureFolder &pictures = Pictures();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::filesystem::path &file : pictures.files()) {
            std::string date;
            found += vmk::ReadExif(file, nullptr, &date) ? 1 : 0;
            benchmark::DoNotOptimize(date);
        }
    }
    state.counters["dates"] = found;
}

void BM_Exiv2Dates(benchmark::State &state)
{
    const std::string command = "exiv2 -q -K Exif.Photo.DateTimeOriginal -Pv '"
        + Pictures().dir().string() + "'/*.jpg 2>/dev/null";
    int found = 0;
    for (auto _ : state)
        found = CountOutputLines(command);
    state.counters["dates"] = found;
}

void BM_ExiftoolDates(benchmark::State &state)
{
    const std::string command =
        "exiftool -q -s3 -DateTimeOriginal '" + Pictures().dir().string() + "' 2>/dev/null";
    int found = 0;
    for (auto _ : state)
        found = CountOutputLines(command);
    state.counters["dates"] = found;
}

void BM_ExiftoolFastDates(benchmark::State &state)
{
    // -fast2: exiftool's own shortcut that stops before the picture data.
    const std::string command =
        "exiftool -fast2 -q -s3 -DateTimeOriginal '" + Pictures().dir().string() + "' 2>/dev/null";
    int found = 0;
    for (auto _ : state)
        found = CountOutputLines(command);
    state.counters["dates"] = found;
}

} // namespace

BENCHMARK(BM_VellumarkDates)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Exiv2Dates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExiftoolDates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExiftoolFastDates)->Unit(benchmark::kMillisecond)->Iterations(3);
