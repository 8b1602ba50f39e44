#pragma once
// The About box: program name, author notice, version, a picture and a link to the web site.

#include "window/about_form.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace mc {
class WindowView;
}

namespace mc::qt {

class ClickableLabel;

class AboutBox : public QDialog {
    Q_OBJECT

  public:
    // `view` opens the link for the box's behaviour.
    explicit AboutBox(WindowView& view, QWidget* parent = nullptr);

    // Controls, named as in the form.
    QLabel* Image1 = nullptr;
    QLabel* LbProgramName = nullptr;
    QLabel* LbAuthor = nullptr;
    QLabel* LbVersion = nullptr;
    ClickableLabel* LbURL = nullptr;
    QLabel* LbThanks = nullptr;
    QPushButton* BtOkay = nullptr;

  protected:
    // Escape does not close the box: it has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TAboutBox m_form;
};

} // namespace mc::qt
