#pragma once
// The preview window: a track before and after the ticked options, side by side, each drawn
// at the size it is shown at, with the legend under them, its name, its place among the tracks
// Execute would convert, what Execute would write, its author, format version and comment; a
// track that fails to load shows its error instead. Non-modal and resizable; what it shows is
// decided by TMarrowgateCircuiteer.

#include "window/form_layout.h"

#include <string>
#include "window/preview_placement.h"
#include "window/track_preview.h"

#include <QMargins>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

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
    // The side each picture is shown at now, in the screen's pixels.
    int pictureSide() const;
    // The labels' and the legend's scale on this screen.
    double labelScale() const;
    // What the window needs round its two pictures with the frame `frame` round it, for the
    // placement rule.
    PreviewFrameNeeds frameNeeds(const QMargins& frame) const;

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
    void showEvent(QShowEvent* event) override;

  private:
    // The layout table's measures at the window's size now, the captions measured in its font.
    form::PreviewMeasures measures() const;
    // A line of the preview's texts, in layout pixels.
    int lineHeight() const;
    void placeControls();

    TMarrowgateCircuiteer& m_form;
    QLabel* LbOutputCaption = nullptr;
    QLabel* LbAuthorCaption = nullptr;
    QLabel* LbVersionCaption = nullptr;
    QLabel* LbCommentCaption = nullptr;
    QTimer* m_resized = nullptr; // restarted at each step of a resize
    int m_legendHeight = 0;      // in layout pixels
    bool m_showError = false;
    // The page's texts that are fitted to the width at each layout (text_fit.h).
    std::string m_name, m_folder, m_comment, m_output, m_author, m_version, m_afterTitle;
};

} // namespace mc::qt
