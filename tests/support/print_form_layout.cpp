// Prints where the layout table puts the forms' named controls, one line each:
// "FORM NAME LEFT TOP WIDTH HEIGHT" in the window's client area. The main window and the
// About box are in pixels at 96 pixels per inch. The preview window, which is resizable, is
// laid out for the size and screen given:
//   print_form_layout [PREVIEW_CLIENT_WIDTH PREVIEW_CLIENT_HEIGHT DPI [PIXEL_RATIO]]
// (its client area in layout pixels, the screen's dots per inch, and the drawn pixels per
// layout pixel: Qt's scale factor, 1 on Windows); without them at its first size at 96 dpi.
// A line "FORM ClientArea 0 0 WIDTH HEIGHT" gives the client area of the main window (the
// status line's row included) and of the About box.
// The scripts that click the real windows read their positions from it.

#include "window/form_layout.h"
#include "window/preview_scale.h"

#include <iostream>
#include <string>

namespace {

void print(std::string_view form, const mc::form::Control& c) {
    if (!c.name.empty())
        std::cout << form << ' ' << c.name << ' ' << c.rect.left << ' ' << c.rect.top << ' '
                  << c.rect.width << ' ' << c.rect.height << '\n';
}

} // namespace

int main(int argc, char** argv) {
    for (const mc::form::Form* form : {&mc::form::kMainWindow, &mc::form::kAboutBox})
        for (const mc::form::Control& c : form->controls)
            print(form->name, c);
    const int statusRow = mc::form::kStatusLineHeight; // below the main window's form only
    print(mc::form::kMainWindow.name, {"ClientArea",
                                       mc::form::Kind::Rule,
                                       "",
                                       {0, 0, mc::form::kMainWindow.clientWidth,
                                        mc::form::kMainWindow.clientHeight + statusRow}});
    print(mc::form::kAboutBox.name,
          {"ClientArea",
           mc::form::Kind::Rule,
           "",
           {0, 0, mc::form::kAboutBox.clientWidth, mc::form::kAboutBox.clientHeight}});
    mc::form::PreviewMeasures measures;
    double dpi = 96, ratio = 1;
    try {
        if (argc >= 4) {
            measures.clientWidth = std::stoi(argv[1]);
            measures.clientHeight = std::stoi(argv[2]);
            dpi = std::stod(argv[3]);
        }
        if (argc >= 5)
            ratio = std::stod(argv[4]);
    } catch (const std::exception&) {
        std::cerr << "usage: print_form_layout [WIDTH HEIGHT DPI [PIXEL_RATIO]]\n";
        return 2;
    }
    measures.scale = mc::dpiScale(dpi);
    measures.legendHeight =
        mc::previewLegendHeight(mc::previewLegend(mc::previewLabelScale(ratio, dpi)), ratio);
    for (const mc::form::Control& c : mc::form::previewControls(measures))
        print(mc::form::kPreview.caption, c);
}
