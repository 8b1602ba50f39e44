#pragma once
// The About box: program name, author notice, version, a picture and a link to the web site.

#include <QDialog>
#include <QLabel>

class QPushButton;

namespace mc {

class Platform;

// A label that reports clicks (the link).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(Platform& platform, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* LbProgramName = nullptr;
    QLabel* LbAuthor = nullptr;
    QLabel* LbVersion = nullptr;
    ClickableLabel* LbURL = nullptr;
    QLabel* LbThanks = nullptr;
    QPushButton* BtOkay = nullptr;

public slots:
    void BtOkayClick();
    void LbURLClick();

protected:
    // Escape does not close the box: it has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Platform& m_platform;
};

} // namespace mc
