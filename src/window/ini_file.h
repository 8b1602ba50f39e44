#pragma once
// A plain Windows INI file: section and key names matched without regard to case, values
// read and written verbatim (a path such as D:\Games\GR\ keeps its single backslashes).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace mc {

struct IniStore;

// Raised when the file cannot be written: "In <file> kann nicht geschrieben werden".
class IniWriteError : public std::runtime_error {
  public:
    explicit IniWriteError(const std::filesystem::path& file);
};

class IniFile {
  public:
    // Reads the file if it is there; a missing or unreadable file counts as empty.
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
    // back from this object.
    void writeString(const std::string& section, const std::string& key, const std::string& value);

  private:
    std::filesystem::path m_file;
    std::unique_ptr<IniStore> m_store;
};

} // namespace mc
