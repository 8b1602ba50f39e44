// Prints where the layout table puts the forms' named controls, one line each:
// "NAME LEFT TOP WIDTH HEIGHT" in pixels at 96 pixels per inch, in the window's client area.
// The scripts that click the real windows read their positions from it.

#include "window/form_layout.h"

#include <iostream>

int main() {
    for (const mc::form::Form* form : {&mc::form::kMainWindow, &mc::form::kAboutBox})
        for (const mc::form::Control& c : form->controls)
            if (!c.name.empty())
                std::cout << c.name << ' ' << c.rect.left << ' ' << c.rect.top << ' '
                          << c.rect.width << ' ' << c.rect.height << '\n';
}
