/*
 * Turns one track into a thumbnail PNG for a file manager. runThumbnail checks the size, has
 * thumbnailInputPath turn the input into a local path, and checks that an output is named, all
 * before it touches a file; a mistake there ends in usage. Then it loads, draws, encodes and
 * writes inside one try block, so a failure in any of these steps is reported the same way.
 */
#include "thumbnail_command.h"

#include "text/message.h"

#include "batch_run.h"
#include "picture/png_file.h"
#include "picture/track_picture.h"
#include "platform/fs_path.h"
#include "convert/terminal_text.h"
#include "track/file_io.h"
#include "track/track_file.h"

#include <charconv>
#include <ostream>

namespace mc {

namespace fs = std::filesystem;

namespace {

// A PNG file begins with eight bytes that say it is one.
constexpr std::size_t kPngSignatureBytes = 8;

// Changes ASCII letters only, whatever the locale, and leaves the bytes of UTF-8 characters as
// they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i])
            return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "sftp://", "trash:///": a scheme (a letter, then letters, digits, "+", "-", ".") and "://".
bool hasOtherScheme(const std::string& input) {
    // A colon alone does not make a scheme: "a:b.trk" is still taken as a file's name.
    const auto colon = input.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = lower(input[i]);
        const bool ok = (c >= 'a' && c <= 'z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

int usage(std::ostream& err, const std::string& message) {
    err << text::tr("circuiteer: --thumbnail: {message}", {{"message", terminalText(message)}})
        << '\n'
        << text::tr("Run with --help for more information.") << '\n';
    return exit_status::kUsage;
}

} // namespace

std::optional<fs::path> thumbnailInputPath(const std::string& input, std::string& why) {
    if (!startsWithNoCase(input, "file:")) {
        if (hasOtherScheme(input)) {
            why = text::tr("{input} is not a local file (only file:// addresses are read)",
                           {{"input", input}});
            return std::nullopt;
        }
        return platform::pathFromUtf8(input);
    }
    std::string rest = input.substr(5);
    if (rest.starts_with("//")) {
        // The host: none, or this machine by its name "localhost".
        const auto slash = rest.find('/', 2);
        // Without a slash after the host, the host is all that remains and the path becomes empty,
        // which the check for an absolute path then refuses.
        const std::string host = rest.substr(2, slash == std::string::npos ? slash : slash - 2);
        std::string lowerHost;
        for (const char c : host)
            lowerHost.push_back(lower(c));
        if (!host.empty() && lowerHost != "localhost") {
            why = text::tr("{input} is on another machine ({host}), not a local file",
                           {{"input", input}, {"host", host}});
            return std::nullopt;
        }
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (!rest.starts_with("/")) {
        why = text::tr("{input} holds no absolute path", {{"input", input}});
        return std::nullopt;
    }
    // Checked before the escapes are decoded, so a name that holds these characters can still be
    // given with %3F or %23.
    if (rest.find_first_of("?#") != std::string::npos) {
        why = text::tr("{input} has a query or fragment, which no file's address has",
                       {{"input", input}});
        return std::nullopt;
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        // Both digits must lie within the text. "%41" gives 4 and 1, so 4 * 16 + 1 = 65, the
        // letter "A".
        const int high = i + 2 < rest.size() ? hexDigit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hexDigit(rest[i + 2]) : -1;
        // A zero byte is refused because it would end the name early where the system reads it as
        // a C string.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            why = text::tr("{input} has a bad escape (a \"%\" not followed by two hex digits, or "
                           "%00)",
                           {{"input", input}});
            return std::nullopt;
        }
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return platform::pathFromUtf8(path);
}

int runThumbnail(const std::string& size, const std::string& input, const std::string& output,
                 CliStreams s) {
    int side = 0;
    const char* end = size.data() + size.size();
    const auto parsed = std::from_chars(size.data(), end, side);
    // from_chars would accept a leading minus, so the digits are checked separately; a number too
    // large for an int shows up in parsed.ec.
    const bool digitsOnly =
        !size.empty() && size.find_first_not_of("0123456789") == std::string::npos;
    if (!digitsOnly || parsed.ec != std::errc() || parsed.ptr != end || side < kSmallestThumbnail ||
        side > kLargestFileManagerThumbnail)
        return usage(s.err, text::tr("size {size} is not a number of pixels within "
                                     "{smallest}..{largest}",
                                     {{"size", size},
                                      {"smallest", std::to_string(kSmallestThumbnail)},
                                      {"largest", std::to_string(kLargestFileManagerThumbnail)}}));
    std::string why;
    const auto source = thumbnailInputPath(input, why);
    if (!source)
        return usage(s.err, why);
    if (output.empty())
        return usage(s.err, text::tr("no OUTPUT file named"));
    try {
        TGRTrack track;
        LoadTrack(track, *source);
        const auto png = encodePng(thumbnailPicture(track, side));
        const fs::path target = platform::pathFromUtf8(output);
        // False means the target was not filled in place, and the safe writer takes over.
        if (!fillEmptyFileInPlace(target, png, kPngSignatureBytes))
            writeFileSafely(target, png);
    } catch (const std::exception& e) {
        // Names the input as the caller gave it, not the decoded path.
        reportFailure(s.err, input, e);
        return exit_status::kFailed;
    }
    return exit_status::kHandled;
}

} // namespace mc
