// Prints where the layout table puts the forms' named controls, one line each:
// "FORM NAME LEFT TOP WIDTH HEIGHT" in the window's client area. The main window and the
// About box are in pixels at 96 pixels per inch. The preview window, which is resizable, is
// laid out for the size and screen given:
//   print_form_layout [--json] [PREVIEW_CLIENT_WIDTH PREVIEW_CLIENT_HEIGHT DPI [PIXEL_RATIO]]
// (its client area in layout pixels, the screen's dots per inch, and the drawn pixels per
// layout pixel: Qt's scale factor, 1 on Windows); without them at its first size at 96 dpi.
// A line "FORM ClientArea 0 0 WIDTH HEIGHT" gives the client area of the main window (the
// status line's row included) and of the About box.
// With --json it prints the same as one JSON object instead, with the windows' captions and
// the controls' kinds and captions beside the places, as the windows show them in the
// system's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the programs choose it):
//   {"forms": {"MarrowgateCircuiteer": {"caption": "...", "controls": {"BtExecute":
//    {"kind": "Button", "caption": "Execute", "rect": [87, 86, 75, 25]}, ...}}, ...},
//    "warningTitle": "Warnung"}
// The end-to-end tests that click the real windows read their positions from it.

#include "text/language.h"
#include "window/form_layout.h"
#include "window/preview_scale.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string_view kindName(mc::form::Kind kind) {
    switch (kind) {
    case mc::form::Kind::Button:
        return "Button";
    case mc::form::Kind::CheckBox:
        return "CheckBox";
    case mc::form::Kind::EditBox:
        return "EditBox";
    case mc::form::Kind::Label:
        return "Label";
    case mc::form::Kind::Image:
        return "Image";
    case mc::form::Kind::Rule:
        return "Rule";
    case mc::form::Kind::StatusLine:
        return "StatusLine";
    }
    return "";
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// A caption as the window shows it; an empty one stays empty.
std::string shown(std::string_view caption) {
    return caption.empty() ? std::string() : mc::form::shownCaption(caption);
}

struct FormOut {
    std::string_view name;
    std::string_view caption;
    std::vector<mc::form::Control> controls;
};

void printLines(const std::vector<FormOut>& forms) {
    for (const FormOut& form : forms)
        for (const mc::form::Control& c : form.controls)
            if (!c.name.empty())
                std::cout << form.name << ' ' << c.name << ' ' << c.rect.left << ' ' << c.rect.top
                          << ' ' << c.rect.width << ' ' << c.rect.height << '\n';
}

void printJson(const std::vector<FormOut>& forms) {
    std::cout << "{\"forms\": {";
    const char* formSep = "";
    for (const FormOut& form : forms) {
        std::cout << formSep << '\n'
                  << quoted(form.name) << ": {\"caption\": " << quoted(shown(form.caption))
                  << ", \"controls\": {";
        formSep = ",";
        const char* sep = "";
        for (const mc::form::Control& c : form.controls) {
            if (c.name.empty())
                continue;
            std::cout << sep << "\n  " << quoted(c.name)
                      << ": {\"kind\": " << quoted(kindName(c.kind))
                      << ", \"caption\": " << quoted(shown(c.caption)) << ", \"rect\": ["
                      << c.rect.left << ", " << c.rect.top << ", " << c.rect.width << ", "
                      << c.rect.height << "]}";
            sep = ",";
        }
        std::cout << "}}";
    }
    std::cout << "},\n\"warningTitle\": " << quoted(mc::form::kWarningTitle) << "}\n";
}

} // namespace

int main(int argc, char** argv) {
    mc::text::useSystemLanguage();
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool json = !args.empty() && args.front() == "--json";
    if (json)
        args.erase(args.begin());

    std::vector<FormOut> forms;
    for (const mc::form::Form* form : {&mc::form::kMainWindow, &mc::form::kAboutBox})
        forms.push_back(
            {form->name, form->caption, {form->controls.begin(), form->controls.end()}});
    const int statusRow = mc::form::kStatusLineHeight; // below the main window's form only
    forms[0].controls.push_back({"ClientArea",
                                 mc::form::Kind::Rule,
                                 "",
                                 {0, 0, mc::form::kMainWindow.clientWidth,
                                  mc::form::kMainWindow.clientHeight + statusRow}});
    forms[1].controls.push_back(
        {"ClientArea",
         mc::form::Kind::Rule,
         "",
         {0, 0, mc::form::kAboutBox.clientWidth, mc::form::kAboutBox.clientHeight}});

    mc::form::PreviewMeasures measures;
    double dpi = 96, ratio = 1;
    try {
        if (args.size() >= 3) {
            measures.clientWidth = std::stoi(args[0]);
            measures.clientHeight = std::stoi(args[1]);
            dpi = std::stod(args[2]);
        }
        if (args.size() >= 4)
            ratio = std::stod(args[3]);
    } catch (const std::exception&) {
        std::cerr << "usage: print_form_layout [--json] [WIDTH HEIGHT DPI [PIXEL_RATIO]]\n";
        return 2;
    }
    measures.scale = mc::dpiScale(dpi);
    measures.legendHeight =
        mc::previewLegendHeight(mc::previewLegend(mc::previewLabelScale(ratio, dpi)), ratio);
    forms.push_back({mc::form::kPreview.caption, mc::form::kPreview.caption,
                     mc::form::previewControls(measures)});

    if (json)
        printJson(forms);
    else
        printLines(forms);
}
