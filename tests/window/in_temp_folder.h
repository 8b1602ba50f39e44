#pragma once
// A fresh temporary folder as the working directory for one test; the earlier working
// directory comes back when the object goes.

#include "support/track_fixture.h"

#include <filesystem>

namespace mc::test {

class InTempFolder {
  public:
    InTempFolder() : m_saved(std::filesystem::current_path()) {
        std::filesystem::current_path(m_dir.path());
    }
    ~InTempFolder() { std::filesystem::current_path(m_saved); } // before the folder goes
    InTempFolder(const InTempFolder&) = delete;
    InTempFolder& operator=(const InTempFolder&) = delete;

  private:
    TempDir m_dir;
    std::filesystem::path m_saved;
};

} // namespace mc::test
