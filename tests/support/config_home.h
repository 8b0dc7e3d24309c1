// A configuration home of a test's own: a fresh directory that XDG_CONFIG_HOME (and any
// other variable the test names) points at while it lives. The variables get their old
// values back, and the directory goes with everything in it, when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace support {

class ConfigHome {
  public:
    explicit ConfigHome(const std::string& label) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("vexil-" + label + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a directory for " + pattern);
        }
        root_ = pattern;
        set("XDG_CONFIG_HOME", root_.string());
    }
    ~ConfigHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1)
                       : unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    // Sets a variable (null: unsets it) until the home ends.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    const std::filesystem::path& root() const { return root_; }
    // The program's folder in it, which holds VEXIL.INI (the Windows directory).
    std::filesystem::path programDir() const { return root_ / "vexil"; }

  private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace support
