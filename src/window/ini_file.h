#pragma once
// A plain Windows INI file: section and key names matched without regard to case, values
// read and written verbatim (a path such as D:\Games\GR\ keeps its single backslashes).

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mc {

struct IniStore;

// Raised when the file cannot be written: "In <file> kann nicht geschrieben werden".
class IniWriteError : public std::runtime_error {
  public:
    explicit IniWriteError(const std::filesystem::path& file);
};

class IniFile {
  public:
    // Reads the file if it is there and may be read (settingsFileRefusal); a missing,
    // unreadable or refused file counts as empty.
    explicit IniFile(std::filesystem::path file);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // A key with an empty value is present.
    bool keyExists(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Stores the value and replaces the file at once (a temporary file renamed over it, so a
    // failed write leaves the old file whole). After a failed write the value is still read
    // back from this object. A file that may not be written (settingsFileRefusal, looked at
    // again) is not: IniWriteError.
    void writeString(const std::string& section, const std::string& key, const std::string& value);

    // Why the file was not read (the status line's sentence), or nothing.
    std::optional<std::string_view> refusal() const { return m_refusal; }

  private:
    std::filesystem::path m_file;
    std::unique_ptr<IniStore> m_store;
    std::optional<std::string_view> m_refusal;
};

} // namespace mc
