#include "window/form_layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mc::form {

std::size_t indexOf(const Form& form, const Control& control) {
    for (std::size_t i = 0; i < form.controls.size(); ++i)
        if (form.controls[i].name == control.name)
            return i;
    throw std::logic_error("the form " + std::string(form.name) + " has no control " +
                           std::string(control.name));
}

std::vector<std::size_t> tabOrder(const Form& form) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < form.controls.size(); ++i)
        if (form.controls[i].tabIndex >= 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return form.controls[a].tabIndex < form.controls[b].tabIndex;
    });
    return order;
}

} // namespace mc::form
