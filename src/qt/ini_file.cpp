#include "ini_file.h"

#include "paths.h"

#include "track/file_io.h"
#include "track/track_error.h"

#define SI_NO_CONVERSION // bytes in, bytes out: no code page conversion
#define SI_IMPLEMENTATION // the Debian header carries its implementation behind this
#include <SimpleIni.h>

#include <QFile>


namespace mc {

namespace {

// INI files are single-byte text in the system's code page: the bytes go through as they are.
std::string bytesOf(const QString& text) { return text.toLocal8Bit().toStdString(); }
QString textOf(const char* bytes) { return QString::fromLocal8Bit(bytes); }

} // namespace

struct IniStore {
    CSimpleIniA ini{false, false, false}; // CSimpleIniA matches names without regard to case
};

IniWriteError::IniWriteError(const QString& fileName)
    : std::runtime_error(("In " + fileName + " kann nicht geschrieben werden").toStdString())
{
}

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName)), m_store(std::make_unique<IniStore>())
{
    m_store->ini.SetSpaces(false); // Path=D:\Games\GR\ as Windows writes it
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.readAll();
        m_store->ini.LoadData(content.constData(), static_cast<std::size_t>(content.size()));
    }
}

IniFile::~IniFile() = default;

bool IniFile::keyExists(const QString& section, const QString& key) const
{
    return m_store->ini.GetValue(bytesOf(section).c_str(), bytesOf(key).c_str(), nullptr) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const char* value = m_store->ini.GetValue(bytesOf(section).c_str(), bytesOf(key).c_str(), nullptr);
    return value ? textOf(value) : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (m_store->ini.SetValue(bytesOf(section).c_str(), bytesOf(key).c_str(), bytesOf(value).c_str()) < 0)
        throw IniWriteError(m_fileName);
    std::string text;
    if (m_store->ini.Save(text) < 0)
        throw IniWriteError(m_fileName);
    // Replaced in one step, so a failed write never leaves half a settings file.
    try {
        writeFileSafely(paths::toFsPath(m_fileName),
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const TrackError&) {
        throw IniWriteError(m_fileName);
    }
}

} // namespace mc
