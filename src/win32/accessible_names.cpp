/*
 * Gives form controls a name, description and role of the form's choosing for accessibility
 * clients such as screen readers. nameForScreenReaders gathers the texts for a control and
 * subclasses its window with them. When a client then asks the window for its client-area object,
 * namedProcedure wraps the system's standard accessible object in a NamedAccessible and returns
 * that. The wrapper answers name, description and role from its texts where they are set and
 * forwards the other accessibility calls to the system object. The texts attached to the window
 * live until its WM_NCDESTROY, while each wrapper lives by its own reference count.
 */
#include "accessible_names.h"

#include "platform/utf16.h"
#include "window/accessible_texts.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <utility>

namespace mc::win32 {

namespace {

// One instance hangs on each subclassed window and every wrapper keeps its own copy. An empty or
// zero field makes the matching getter fall through to the system object.
struct Texts {
    std::wstring name;        // empty: the system's (the caption)
    std::wstring description; // empty: the system's
    LONG role = 0;            // 0: the system's
};

// CHILDID_SELF asks about the control itself. Any other child id, or a VARIANT of another type, is
// left to the system object to answer.
bool self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's IAccessible of a control, with the form's texts in place of its own.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the caller's reference to `system` without an AddRef; the destructor gives it
    // back.
    NamedAccessible(IAccessible* system, Texts texts)
        : m_system(system), m_texts(std::move(texts)) {}
    // A copy would release the same system reference a second time.
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves
        // all three ids.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // COM hands out each interface pointer with a reference that the receiver must
            // release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the object, and m_references with it, may be
        // gone by the return.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return m_system->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return m_system->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return m_system->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return m_system->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the form's texts and role; the rest as the system has it.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (self(child) && !m_texts.name.empty())
            return give(m_texts.name, name);
        return m_system->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (self(child) && !m_texts.description.empty())
            return give(m_texts.description, description);
        return m_system->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // With a null `role` the call goes on to the system object, so nothing is written through
        // it here.
        if (self(child) && m_texts.role != 0 && role) {
            VariantInit(role);
            role->vt = VT_I4;
            role->lVal = m_texts.role;
            return S_OK;
        }
        return m_system->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return m_system->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return m_system->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return m_system->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return m_system->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return m_system->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return m_system->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return m_system->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return m_system->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return m_system->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return m_system->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return m_system->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return m_system->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return m_system->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return m_system->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return m_system->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return m_system->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return m_system->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return m_system->put_accValue(child, value);
    }

  private:
    // Private, so the object can only live on the heap and end through Release.
    ~NamedAccessible() { m_system->Release(); }

    // Returns the text as a newly allocated BSTR, which the caller must free, as COM expects of an
    // out string.
    static HRESULT give(const std::wstring& text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    IAccessible* m_system;
    Texts m_texts;
    // Starts at 1 for the creator: namedProcedure drops that one after LresultFromObject has taken
    // its own, so the client's release ends the object.
    LONG m_references = 1;
};

// `data` is the Texts that nameForScreenReaders allocated for this window.
LRESULT CALLBACK namedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR /*id*/, DWORD_PTR data) {
    const auto* texts = reinterpret_cast<const Texts*>(data);
    // Object ids are 32 bits wide, so only the low half of lParam counts: OBJID_CLIENT is
    // 0xFFFFFFFC, and a 64-bit lParam may carry it zero-extended or sign-extended.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
        IAccessible* system = nullptr;
        // If the system object can't be had, the message falls through to the default handling and
        // the control stays accessible with its own texts.
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&system))) &&
            system) {
            // The texts are copied in, since a client may hold the object after the window and its
            // Texts are gone.
            auto* named = new NamedAccessible(system, *texts);
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release(); // the result holds its own reference
            return result;
        }
    } else if (message == WM_NCDESTROY) {
        // The window's last message: the subclass goes first, so that no later call can arrive
        // with the freed pointer. The id 0 must match the one given to SetWindowSubclass.
        RemoveWindowSubclass(window, namedProcedure, 0);
        delete texts;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Only pictures, rules and link labels need a role of their own; 0 keeps the system's, as for a
// plain label.
LONG roleOf(const form::Control& control) {
    switch (control.kind) {
    case form::Kind::Image:
        return ROLE_SYSTEM_GRAPHIC;
    case form::Kind::Rule:
        return ROLE_SYSTEM_SEPARATOR;
    case form::Kind::Label:
        return control.font == form::Font::Link ? ROLE_SYSTEM_LINK : 0;
    default:
        return 0;
    }
}

} // namespace

// Call it on the thread that owns the window, as SetWindowSubclass demands. The texts are computed
// once here, so later changes to `control` don't reach the client.
void nameForScreenReaders(HWND window, const form::Control& control) {
    const form::AccessibleText text = form::accessibleText(control);
    auto* texts =
        new Texts{platform::widen(text.name), platform::widen(text.description), roleOf(control)};
    // On success the window owns `texts` and namedProcedure deletes them; on failure nothing else
    // holds them, and the control keeps the system's texts.
    if (!SetWindowSubclass(window, namedProcedure, 0, reinterpret_cast<DWORD_PTR>(texts)))
        delete texts;
}

} // namespace mc::win32
