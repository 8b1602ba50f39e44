/*
 * Passes a click on the link to the view as an "open" of the configured site address.
 */
#include "window/about_form.h"

#include "window/app_config.h"

namespace mc {

void TAboutBox::LbURLClick() {
    m_view.shellExecute("open", config::kSiteUrl);
}

} // namespace mc
