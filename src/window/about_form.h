#pragma once
// The About box's behaviour: its texts come from app_config.h, its one action opens the web
// site. A front end builds the labels, the picture and "Okay", and calls LbURLClick when the
// link is clicked.

#include "window/window_view.h"

namespace mc {

class TAboutBox {
  public:
    explicit TAboutBox(WindowView& view) : m_view(view) {}

    // Opens the site in the system's web browser; the box stays open.
    void LbURLClick();

  private:
    WindowView& m_view;
};

} // namespace mc
