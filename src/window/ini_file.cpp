#include "window/ini_file.h"

#include "platform/fs_path.h"
#include "window/file_trust.h"

#include "track/file_io.h"
#include "track/track_error.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mc {

namespace fs = std::filesystem;

namespace {

// A settings file larger than this is read only this far at the start: the keys the program
// reads are at its top, and the start stays quick whatever lies in the folder.
constexpr std::size_t kReadLimit = 1 << 20;

// A line of the file: where its text starts and ends (without "\r\n" or "\n").
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // the text's end
    std::size_t next = 0; // where the next line starts
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        Line line;
        line.begin = at;
        line.next = newline == std::string_view::npos ? text.size() : newline + 1;
        line.end = newline == std::string_view::npos ? text.size() : newline;
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The section a line opens ("[DIR]"), if it opens one.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(1, close - 1));
}

// Where a key's value stands in the text: the line, and where the value starts.
struct KeyPlace {
    std::size_t line = 0;
    std::size_t valueBegin = 0;
};

// Sections and keys found line by line; a line that is neither (garbage, a comment, a NUL
// byte in it) is passed over without hiding the lines after it.
struct Found {
    std::optional<std::size_t> sectionLine; // the first line opening the section
    std::size_t sectionLastLine = 0;        // its last line that is not blank
    std::optional<KeyPlace> key;
};

Found find(std::string_view text, const std::vector<Line>& lines, std::string_view section,
           std::string_view key) {
    Found found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = sectionOf(line)) {
            if (found.sectionLine && inSection)
                inSection = false;
            if (!found.sectionLine && sameName(*name, section)) {
                found.sectionLine = i;
                found.sectionLastLine = i;
                inSection = true;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmed(line).empty())
            found.sectionLastLine = i;
        const std::size_t equals = line.find('=');
        const std::string_view start = trimmed(line);
        if (equals == std::string_view::npos || start.starts_with(';') || start.starts_with('#'))
            continue;
        if (!found.key && sameName(trimmed(line.substr(0, equals)), key)) {
            std::size_t value = lines[i].begin + equals + 1;
            while (value < lines[i].end && (text[value] == ' ' || text[value] == '\t'))
                ++value;
            found.key = KeyPlace{i, value};
        }
    }
    return found;
}

std::string readFile(const fs::path& file, std::size_t limit) {
    try {
        InputFile input(file);
        std::string content(static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), limit)),
                            '\0');
        std::size_t filled = 0;
        while (filled < content.size()) {
            const std::size_t got = input.readSome(std::span(
                reinterpret_cast<std::uint8_t*>(content.data()) + filled, content.size() - filled));
            if (got == 0)
                break;
            filled += got;
        }
        content.resize(filled);
        return content;
    } catch (const std::exception&) {
        return {}; // a missing or unreadable file reads as an empty one
    }
}

// The settings file is the user's: a link to it is written through, to the file it leads to.
fs::path throughLinks(fs::path file) {
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(file, error)); ++hops) {
        const fs::path to = fs::read_symlink(file, error);
        if (error)
            break;
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    return file;
}

} // namespace

struct IniStore {
    std::string text;     // the file's bytes as read
    bool partial = false; // only its start was read
};

IniWriteError::IniWriteError(const std::filesystem::path& file)
    : std::runtime_error("In " + platform::utf8FromPath(file) + " kann nicht geschrieben werden") {}

IniFile::IniFile(std::filesystem::path file)
    : m_file(std::move(file)), m_store(std::make_unique<IniStore>()),
      m_refusal(settingsFileRefusal(m_file)) {
    if (m_refusal)
        return;
    m_store->text = readFile(m_file, kReadLimit + 1);
    if (m_store->text.size() > kReadLimit) {
        m_store->text.resize(kReadLimit);
        m_store->partial = true;
    }
}

IniFile::~IniFile() = default;

bool IniFile::keyExists(const std::string& section, const std::string& key) const {
    const auto& text = m_store->text;
    return find(text, linesOf(text), section, key).key.has_value();
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const std::string_view text = m_store->text;
    const auto lines = linesOf(text);
    const Found found = find(text, lines, section, key);
    if (!found.key)
        return defaultValue;
    const Line& line = lines[found.key->line];
    return std::string(
        trimmed(text.substr(found.key->valueBegin, line.end - found.key->valueBegin)));
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (m_store->partial) { // the whole file, to keep it whole
        m_store->text = readFile(m_file, SIZE_MAX);
        m_store->partial = false;
    }
    // Only the value changes, or one line (and its section) is added: every other byte of
    // the file stays as it was.
    std::string text = m_store->text;
    const auto lines = linesOf(text);
    const Found found = find(text, lines, section, key);
    const bool windowsLines = text.find("\r\n") != std::string::npos ||
                              (text.find('\n') == std::string::npos &&
                               fs::path::preferred_separator == fs::path::value_type('\\'));
    const std::string newline = windowsLines ? "\r\n" : "\n";
    if (found.key) {
        const Line& line = lines[found.key->line];
        text.replace(found.key->valueBegin, line.end - found.key->valueBegin, value);
    } else if (found.sectionLine) {
        const Line& last = lines[found.sectionLastLine];
        std::string added = key + "=" + value + newline;
        if (last.next == last.end) // the file's last line, without a newline
            added = newline + added;
        text.insert(last.next, added);
    } else {
        if (!text.empty() && text.back() != '\n')
            text += newline;
        text += "[" + section + "]" + newline + key + "=" + value + newline;
    }
    m_store->text = std::move(text); // read back from here even if the write fails
    const std::string& bytes = m_store->text;
    if (settingsFileRefusal(m_file))
        throw IniWriteError(m_file);
    try {
        writeFileSafely(
            throughLinks(m_file),
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const TrackError&) {
        throw IniWriteError(m_file);
    }
}

} // namespace mc
