#pragma once

#include "platform.h"

namespace mc {

// The real desktop: QMessageBox, QFileDialog and the system's default handlers.
class QtPlatform : public Platform {
public:
    // With useNativeDialog false the file dialog is Qt's own (tests drive it that way).
    explicit QtPlatform(bool useNativeDialog = true) : m_nativeDialog(useNativeDialog) {}

    int warningOk(const QString& text) override;
    std::int32_t askOverwrite(QWidget* parent, const QString& text) override;
    void showError(const QString& text) override;
    bool runOpenDialog(QWidget* parent, OpenDialogState& state) override;
    void shellExecute(QWidget* owner, const QString& verb, const QString& target) override;

private:
    bool m_nativeDialog;
};

} // namespace mc
