#pragma once
// File names as the window handles them. On Windows the separators are "\" (and ":" after a
// drive letter), elsewhere "/". Everything that depends on that stays here.

#include <QString>

#include <filesystem>

namespace mc::paths {

// The separator written between a folder and a name.
QChar separator();

// Everything up to and including the last separator (or a drive's ":" on Windows).
QString pathPart(const QString& name);
// Everything after it.
QString fileNamePart(const QString& name);
// A folder as a file dialog keeps it: a final separator is dropped unless it follows ":".
QString withoutFinalSeparator(const QString& folder);
// A name in the system's own form (backslashes on Windows).
QString native(const QString& name);

// A name relative to the working directory made absolute; an absolute one is kept.
QString absolute(const QString& name);
// True for an existing regular file (false for a folder or a missing name).
bool fileExists(const QString& name);

std::filesystem::path toFsPath(const QString& name);

} // namespace mc::paths
