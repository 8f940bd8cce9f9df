#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vc::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating or truncating it.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or an empty string when it cannot be read.
std::string read_bytes(const std::filesystem::path& path);

}  // namespace vc::test
