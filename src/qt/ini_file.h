#pragma once
// A plain Windows INI file: section and key names matched without regard to case, values
// read and written verbatim (a path such as D:\Games\GR\ keeps its single backslashes).

#include <QString>

#include <memory>
#include <stdexcept>

namespace mc {

struct IniStore;

// Raised when the file cannot be written: "In <file> kann nicht geschrieben werden".
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const QString& fileName);
};

class IniFile {
public:
    // Reads the file if it is there; a missing or unreadable file counts as empty.
    explicit IniFile(QString fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // A key with an empty value is present.
    bool keyExists(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Stores the value and writes the file at once.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QString m_fileName;
    std::unique_ptr<IniStore> m_store;
};

} // namespace mc
