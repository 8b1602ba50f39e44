#include "window/ini_file.h"

#include "platform/fs_path.h"

#include "window/paths.h"

#include "track/file_io.h"
#include "track/track_error.h"

#define SI_NO_CONVERSION  // bytes in, bytes out: no code page conversion
#define SI_IMPLEMENTATION // the Debian header carries its implementation behind this
#include <SimpleIni.h>

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace mc {

struct IniStore {
    CSimpleIniA ini{false, false, false}; // CSimpleIniA matches names without regard to case
};

IniWriteError::IniWriteError(const std::filesystem::path& file)
    : std::runtime_error("In " + platform::utf8FromPath(file) + " kann nicht geschrieben werden") {}

IniFile::IniFile(std::filesystem::path file)
    : m_file(std::move(file)), m_store(std::make_unique<IniStore>()) {
    m_store->ini.SetSpaces(false); // Path=D:\Games\GR\ as Windows writes it
    try {
        InputFile input(m_file);
        std::vector<std::uint8_t> content(static_cast<std::size_t>(input.size()));
        std::size_t filled = 0;
        while (filled < content.size()) {
            const std::size_t got = input.readSome(std::span(content).subspan(filled));
            if (got == 0)
                break;
            filled += got;
        }
        content.resize(filled);
        m_store->ini.LoadData(reinterpret_cast<const char*>(content.data()), content.size());
    } catch (const std::exception&) {
        // A missing or unreadable file reads as an empty one.
    }
}

IniFile::~IniFile() = default;

bool IniFile::keyExists(const std::string& section, const std::string& key) const {
    return m_store->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const char* value = m_store->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : defaultValue;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (m_store->ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0)
        throw IniWriteError(m_file);
    std::string text;
    if (m_store->ini.Save(text) < 0)
        throw IniWriteError(m_file);
    try {
        writeFileSafely(m_file,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const TrackError&) {
        throw IniWriteError(m_file);
    }
}

} // namespace mc
