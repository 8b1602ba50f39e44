/*
 * Splits names into folder and file part by scanning for the last separator, and puts them into
 * native, absolute or filesystem form through Qt. Relative names are resolved against the working
 * directory at the moment of the call.
 */
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mc::paths {

namespace {

bool isSeparator(QChar c)
{
#ifdef _WIN32
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

qsizetype lastSeparator(const QString& name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (isSeparator(name[i]))
            return i;
    // With no separator, -1 makes pathPart take left(0), an empty text, and fileNamePart take
    // mid(0), the whole name.
    return -1;
}

} // namespace

QChar separator()
{
#ifdef _WIN32
    return u'\\';
#else
    return u'/';
#endif
}

QString pathPart(const QString& name) { return name.left(lastSeparator(name) + 1); }

QString fileNamePart(const QString& name) { return name.mid(lastSeparator(name) + 1); }

QString withoutFinalSeparator(const QString& folder)
{
    // The size test keeps a lone "/" whole, and the ':' test keeps "C:\", since "C:" alone means
    // that drive's current folder.
    if (folder.size() > 1 && folder.back() == separator() && folder[folder.size() - 2] != u':')
        return folder.left(folder.size() - 1);
    return folder;
}

QString native(const QString& name) { return QDir::toNativeSeparators(name); }

QString absolute(const QString& name)
{
    return native(QFileInfo(QDir::current(), name).absoluteFilePath());
}

bool fileExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(QDir::current(), name);
    return info.exists() && info.isFile();
}

std::filesystem::path toFsPath(const QString& name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(name);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

} // namespace mc::paths
