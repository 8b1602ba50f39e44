#pragma once
// The preview window: a track before and after the ticked options, side by side, each drawn
// at the size it is shown at, with the legend under them, its name, its place among the tracks
// Execute would convert, what Execute would write, its author, format version and comment; a
// track that fails to load shows its error instead. Non-modal and resizable; what it shows is
// decided by TMarrowgateCircuiteer.

#include "window/preview_placement.h"
#include "window/track_preview.h"

#include <QMargins>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace mc {

class PictureView;
class TMarrowgateCircuiteer;

class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    PreviewWindow(TMarrowgateCircuiteer& form, QWidget* parent);

    void showPage(const PreviewPage& page);
    // The side each picture is shown at now, in the screen's pixels.
    int pictureSide() const;
    // What the window needs round its two pictures, its frame `frame` included, in the
    // screen's coordinates, and `scale` the screen's pixels per pixel at 96 dpi.
    PreviewFrameNeeds frameNeeds(const QMargins& frame, double scale);
    // Lays the window out at its size now, so that pictureSide() holds at once.
    void settleLayout();

    QLabel* LbFile = nullptr;   // the bare name
    QLabel* LbFolder = nullptr; // the folder it lies in
    QLabel* LbPosition = nullptr;
    QPushButton* BtPrevious = nullptr;
    QPushButton* BtNext = nullptr;
    QLabel* LbBefore = nullptr;
    QLabel* LbAfter = nullptr;
    PictureView* Before = nullptr;
    PictureView* After = nullptr;
    PictureView* Legend = nullptr; // under the pictures
    QLabel* LbError = nullptr;
    QLabel* LbOutput = nullptr; // what Execute would write
    QLabel* LbAuthor = nullptr;
    QLabel* LbVersion = nullptr;
    QLabel* LbComment = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    TMarrowgateCircuiteer& m_form;
    QStackedWidget* m_pages = nullptr; // the pictures, or the error
    QTimer* m_resized = nullptr;       // a resize has settled: draw anew at the new size
    int m_drawnSide = 0;               // the picture side of the page last asked for
};

} // namespace mc
