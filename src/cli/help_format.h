#pragma once
// circuiteer --help as a terminal shows it: every line within 80 columns, each option with
// its names and arguments, without CLI11's lists of the options it excludes (a usage error
// says which two clash).

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace mc {

// The widest line of --help, in characters.
inline constexpr std::size_t kHelpWidth = 80;

// The words of `text` in lines of at most `width` characters, each line after `indent`
// blanks but the first, which is after `firstIndent`. Paragraphs (parted by a blank line)
// stay parted; the lines within one are filled anew. A word wider than the room gets a line
// of its own. Every line ends in "\n".
std::string wrapText(std::string_view text, std::size_t width, std::size_t firstIndent,
                     std::size_t indent);

class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter();
    std::string make_description(const CLI::App* app) const override;
    std::string make_option(const CLI::Option* opt, bool isPositional) const override;
    std::string make_option_opts(const CLI::Option* opt) const override;
};

} // namespace mc
