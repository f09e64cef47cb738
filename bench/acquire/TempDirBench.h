#pragma once

// A scratch folder for a benchmark's files, removed at the end of the run.

#include <filesystem>
#include <string>

#include <unistd.h>

namespace vmk::bench {

class TempDir
{
public:
    explicit TempDir(const std::string &name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace vmk::bench
