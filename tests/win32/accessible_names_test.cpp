// Each control of the main window and the About box, made as the window makes them, named as a
// screen reader reads it: through AccessibleObjectFromWindow and get_accName, in English and
// in German. Needs a display (scripts/wine-tests.sh runs it in a virtual one); prints what it
// read, one control a line.

#include "form_controls.h"
#include "form_keys.h"
#include "form_style.h"

#include "platform/utf16.h"
#include "text/language.h"
#include "window/form_layout.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <string>

namespace mc::win32 {
namespace {

// What could not be read keeps its default: an empty text or role 0.
struct Read {
    std::wstring name;
    std::wstring description;
    LONG role = 0;
};

// Failures are reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value; a window without an accessible object gives an empty Read. The object and both strings
// belong to the caller and are released here.
Read readAsScreenReader(HWND window) {
    Read read;
    IAccessible* object = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    if (!object)
        return read;
    // CHILDID_SELF asks for the object itself, not for one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text)
        read.name.assign(text, SysStringLen(text));
    SysFreeString(text);
    // Cleared so that a failed second call cannot leave the freed string to be freed again.
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text)
        read.description.assign(text, SysStringLen(text));
    SysFreeString(text);
    VARIANT role{};
    // A role may also come as a string; only the numeric form can be compared with the ROLE_SYSTEM
    // constants.
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        read.role = role.lVal;
    object->Release();
    return read;
}

// True for a name such as "...", where a screen reader has no word to speak. An empty name gives
// true as well, so the test checks for that separately to tell the two apart.
bool signsAlone(const std::wstring& name) {
    for (const wchar_t c : name)
        if (std::iswalnum(c))
            return false;
    return true;
}

// The names read of every control of both forms, by the control's name in the form.
std::map<std::string, Read> readForms() {
    std::map<std::string, Read> reads;
    const FormStyle style;
    for (const form::Form* form : {&form::kMainWindow, &form::kAboutBox}) {
        // Made without WS_VISIBLE: the controls need a parent window, but nothing has to appear on
        // the screen.
        HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(parent, nullptr);
        FormKeys keys;
        const FormControls controls(*form, parent, style, 101, keys);
        for (const form::Control& control : form->controls) {
            // Does not stop the loop, so one missing control does not hide the results of the
            // others.
            EXPECT_NE(controls.get(control), nullptr) << control.name;
            const Read read = readAsScreenReader(controls.get(control));
            // A rule only separates, so its role is checked and it is kept out of the map;
            // otherwise the test would demand a name for it.
            if (control.kind == form::Kind::Rule) {
                EXPECT_EQ(read.role, ROLE_SYSTEM_SEPARATOR) << "the rule of " << form->name;
                continue;
            }
            std::printf("%s %s: \"%s\" (role %ld) \"%s\"\n", std::string(form->name).c_str(),
                        std::string(control.name).c_str(), platform::narrow(read.name).c_str(),
                        static_cast<long>(read.role), platform::narrow(read.description).c_str());
            // Both forms share one map, so a control name used in both would keep only the reading
            // from the later form.
            reads[std::string(control.name)] = read;
        }
        // Comes after all readings, because the controls go together with their parent.
        DestroyWindow(parent);
    }
    return reads;
}

// `names` lists only the controls whose exact name is checked; the others must still have a name
// with a letter or digit in it.
struct Expected {
    const char* language;
    std::map<std::string, std::wstring> names;
};

class AccessibleNames : public testing::TestWithParam<Expected> {
  protected:
    // COM is set up on the thread before any accessible object is asked for, and given up after
    // each test.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        // The language outlives a test, so it is set back before the next one runs.
        text::setLanguage("");
        CoUninitialize();
    }
};

TEST_P(AccessibleNames, EveryControlIsNamedInWordsAsTheFormsTextsSay) {
    // Has to come before readForms, which creates the controls whose names are then read.
    text::setLanguage(GetParam().language);
    const std::map<std::string, Read> reads = readForms();
    for (const auto& [control, read] : reads) {
        EXPECT_FALSE(read.name.empty()) << control << " has no name";
        EXPECT_FALSE(signsAlone(read.name)) << control << " is named by signs alone";
    }
    // The texts' names, and a control they leave to its caption ("Execute") named by it.
    for (const auto& [control, name] : GetParam().names) {
        // Stops here when the control was not read, since at() below would throw instead of saying
        // which one is missing.
        ASSERT_TRUE(reads.contains(control)) << control;
        EXPECT_EQ(reads.at(control).name, name) << control;
    }
    // The description comes along with the name.
    EXPECT_FALSE(reads.at("BtPath").description.empty());
    EXPECT_EQ(reads.at("Image1").role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(reads.at("LbURL").role, ROLE_SYSTEM_LINK);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNames,
                         testing::Values(Expected{"en",
                                                  {{"EdPath", L"Track files"},
                                                   {"BtPath", L"Choose track files"},
                                                   {"BtAbout", L"About"},
                                                   {"Image1", L"Program icon"},
                                                   {"BtExecute", L"Execute"},
                                                   {"ChkBxReflect", L"Mirroring"},
                                                   {"BtOkay", L"Okay"}}},
                                         Expected{"de",
                                                  {{"EdPath", L"Streckendateien"},
                                                   {"BtPath", L"Streckendateien w\u00E4hlen"},
                                                   {"BtAbout", L"Info"},
                                                   {"Image1", L"Programmsymbol"},
                                                   {"BtExecute", L"Execute"},
                                                   {"BtOkay", L"Okay"}}}),
                         [](const testing::TestParamInfo<Expected>& param) {
                             // Becomes the end of the test's name, where gtest takes only letters,
                             // digits and underscores; "en" and "de" fit.
                             return std::string(param.param.language);
                         });

} // namespace
} // namespace mc::win32
