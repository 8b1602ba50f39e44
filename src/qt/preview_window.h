#pragma once
// The preview window: a track before and after the ticked options, side by side, with its
// name, its place among the tracks Execute would convert, its author, format version and
// comment; a track that fails to load shows its error instead. Non-modal and resizable; what
// it shows is decided by TMarrowgateCircuiteer.

#include "window/track_preview.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace mc {
class TMarrowgateCircuiteer;
}

namespace mc::qt {

class PictureView;

class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    PreviewWindow(TMarrowgateCircuiteer& form, QWidget* parent);

    void showPage(const PreviewPage& page);

    QLabel* LbFile = nullptr;   // the bare name
    QLabel* LbFolder = nullptr; // the folder it lies in
    QLabel* LbPosition = nullptr;
    QPushButton* BtPrevious = nullptr;
    QPushButton* BtNext = nullptr;
    QLabel* LbBefore = nullptr;
    QLabel* LbAfter = nullptr;
    PictureView* Before = nullptr;
    PictureView* After = nullptr;
    QLabel* LbError = nullptr;
    QLabel* LbAuthor = nullptr;
    QLabel* LbVersion = nullptr;
    QLabel* LbComment = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    TMarrowgateCircuiteer& m_form;
    QStackedWidget* m_pages = nullptr; // the pictures, or the error
};

} // namespace mc::qt
