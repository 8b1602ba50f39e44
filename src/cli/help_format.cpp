/*
 * Lays out the --help text for CLI11, which calls the make_ methods of HelpFormatter for the
 * description and for each option. These get the raw text from CLI11 and pass it to wrapText,
 * which splits it into paragraphs and words and fills the lines anew. Names and descriptions share
 * one column, kOptionColumn.
 */
#include "help_format.h"

#include <vector>

namespace mc {

namespace {

// The column the descriptions of the options start in.
constexpr std::size_t kOptionColumn = 26;

// The views point into the text passed in, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n'))
            ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n')
            ++end;
        if (end > i)
            out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace

std::string wrapText(std::string_view text, std::size_t width, std::size_t firstIndent,
                     std::size_t indent) {
    std::string out;
    bool first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> paragraph = words(text.substr(start, end - start));
        if (!paragraph.empty()) {
            // The paragraph before already ended its line, so one more line break makes the blank
            // line between them.
            if (!out.empty())
                out += '\n';
            std::size_t column = 0;
            for (const std::string_view word : paragraph) {
                const std::size_t lead = first ? firstIndent : indent;
                // The column counts the indent too. At width 80 and column 75, a word of four
                // characters still fits (75 + 1 + 4 = 80), one of five does not.
                if (column > 0 && column + 1 + word.size() > width) {
                    out += '\n';
                    column = 0;
                }
                if (column == 0) {
                    out.append(lead, ' ');
                    column = lead;
                    first = false;
                } else {
                    out += ' ';
                    ++column;
                }
                out += word;
                column += word.size();
            }
            out += '\n';
        }
        // Steps over the blank line; after the last paragraph this passes the end of the text and
        // stops the loop.
        start = end + 2;
    }
    return out;
}

HelpFormatter::HelpFormatter() {
    column_width(kOptionColumn);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string text = app->get_description();
    return text.empty() ? std::string() : wrapText(text, kHelpWidth, 0, 0) + "\n";
}

std::string HelpFormatter::make_option(const CLI::Option* opt, bool isPositional) const {
    std::string name = "  " + make_option_name(opt, isPositional) + make_option_opts(opt);
    const std::string description = make_option_desc(opt);
    if (description.empty())
        return name + "\n";
    // A name of 25 characters, its two leading blanks included, still leaves one blank before the
    // description; from 26 on it does not, and the subtraction below relies on that.
    if (name.size() + 1 > kOptionColumn) // the description starts on the next line
        return name + "\n" + wrapText(description, kHelpWidth, kOptionColumn, kOptionColumn);
    // The first line filled from the description's column, its blanks then taken by the name.
    name.append(kOptionColumn - name.size(), ' ');
    return name +
           wrapText(description, kHelpWidth, kOptionColumn, kOptionColumn).substr(kOptionColumn);
}

// Replaces what CLI11 would add by itself, such as type names and defaults: an argument shows only
// if the option's own text names it.
std::string HelpFormatter::make_option_opts(const CLI::Option* opt) const {
    if (!opt->get_option_text().empty())
        return " " + opt->get_option_text();
    return {};
}

} // namespace mc
