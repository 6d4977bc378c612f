// A test helper shared by the suites: a fresh folder of its own under the system temporary folder
// (a unique name made by mkdtemp), removed with everything in it when the helper goes.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace phtest {

class ScratchDir {
  public:
    // `prefix` starts the folder's name; the rest is unique. It names no test: parameterised
    // test names hold slashes.
    explicit ScratchDir(std::string_view prefix = "ph-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        namespace fs = std::filesystem;
        // A test may have taken the owner's rights away from a folder inside; give them back
        // on the way down, so that everything can go.
        const auto all = fs::perms::owner_all;
        std::error_code ec, ignored;
        fs::permissions(path_, all, fs::perm_options::add, ignored);
        for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->symlink_status(ignored).type() == fs::file_type::directory)
                fs::permissions(it->path(), all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    std::string string() const { return path_.string(); }
    // The path of `name` inside, as text.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace phtest
