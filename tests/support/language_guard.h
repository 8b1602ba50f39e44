#pragma once
// A test's language: set for the test, English again after it.

#include "text/language.h"

#include <string_view>

namespace mc::test {

class LanguageGuard {
  public:
    explicit LanguageGuard(std::string_view language) { text::setLanguage(language); }
    ~LanguageGuard() { text::setLanguage("en"); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;
};

} // namespace mc::test
