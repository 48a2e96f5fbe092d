#include "tests/ie_standin/document.h"

#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/children_collection.h"
#include "tests/ie_standin/element_collection.h"
#include "tests/ie_standin/text_node.h"
#include "tests/ie_standin/unknown_enumerator.h"

#include <shlguid.h>

namespace ie_standin {
namespace {

// An embedded object that is not a browser (a plug-in): nothing but IUnknown and IDispatch.
class embedded_object : public standin_root, public IDispatch_notimpl<> {
public:
    HRESULT internal_query_interface(REFIID riid, void** object) noexcept
    {
        return hvcom::query_interface_map(riid, object, { hvcom::iface<IDispatch>(this) });
    }
};

template <class I>
HRESULT hand_out_element(element* e, I** p)
{
    *p = e ? static_cast<I*>(e) : nullptr;
    if (*p)
        (*p)->AddRef();
    return S_OK;
}

} // namespace

standin_ptr<document> document::create(const std::wstring& url, const std::wstring& ready_state)
{
    auto d = make<document>();
    d->url_ = url;
    d->ready_state_ = ready_state;
    d->log_ = std::make_shared<page_log>();
    d->window_ = make<window>();
    d->window_->document_ = d.get();
    d->set_root(element::create(L"html").get());
    return d;
}

document::~document()
{
    if (window_)
        window_->document_ = nullptr;
    for (auto& f : frames_) {
        f.frame->container_ = nullptr;
        f.frame->frame_element_ = nullptr;
        if (f.frame_element)
            f.frame_element->frame_browser_ = nullptr;
    }
    for (auto& c : children_)
        c->adopt(nullptr);
}

HRESULT document::internal_query_interface(REFIID riid, void** object) noexcept
{
    if (object && faults_.refuses(riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLDocument2>(this), hvcom::iface_as<IHTMLDocument2>(IID_IDispatch, this),
          hvcom::iface_as<IHTMLDocument2>(IID_IHTMLDocument, this), hvcom::iface<IHTMLDocument3>(this),
          hvcom::iface<IHTMLDOMNode>(this), hvcom::iface<IServiceProvider>(this),
          hvcom::iface<IOleContainer>(this), hvcom::iface_as<IOleContainer>(IID_IParseDisplayName, this),
          hvcom::iface<IOleWindow>(this) });
}

void document::set_root(element* e)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == root_.get()) {
            (*it)->adopt(nullptr);
            children_.erase(it);
            break;
        }
    }
    root_ = static_cast<hvcom::com_object<element>*>(e);
    if (!e)
        return;
    children_.emplace_back(e);
    e->adopt(this);
}

void document::add_comment(const std::wstring& text, bool before_root)
{
    auto comment = text_node::create_comment(text);
    comment->adopt(this);
    auto at = children_.end();
    if (before_root)
        for (auto it = children_.begin(); it != children_.end(); ++it)
            if (it->get() == root_.get())
                at = it;
    children_.insert(at, hvcom::com_ptr<node>(comment.get()));
}

element* document::body() const
{
    if (!root_)
        return nullptr;
    for (std::size_t i = 0; i < root_->child_count(); ++i)
        if (element* e = root_->child(i)->as_element(); e && (e->is(L"body") || e->is(L"frameset")))
            return e;
    return nullptr;
}

element* document::focused_element() const
{
    const document* d = this;
    for (int depth = 0; d && depth < 64; ++depth) {
        auto* active = static_cast<element*>(d->active_.get());
        if (!active)
            return nullptr;
        browser* frame = active->frame_browser();
        if (!frame || !frame->current_document())
            return active;
        d = frame->current_document();
    }
    return nullptr;
}

bool document::user_focus(element* e)
{
    if (!e || !e->take_focus())
        return false;
    document* top = this;
    for (int depth = 0; depth < 64 && top->browser_ && top->browser_->container(); ++depth)
        top = top->browser_->container();
    if (top->window_)
        top->window_->fire(L"focus", static_cast<IHTMLElement*>(e));
    return true;
}

void document::drop_window()
{
    if (window_)
        window_->document_ = nullptr;
    window_ = nullptr;
}

browser* document::top_browser() const noexcept
{
    browser* b = browser_;
    for (int depth = 0; depth < 64 && b && b->container(); ++depth)
        b = b->container()->browser_;
    return b;
}

HWND document::window_handle() const noexcept
{
    if (hwnd_)
        return hwnd_;
    browser* top = top_browser();
    return top && top->windows() ? top->windows()->page() : nullptr;
}

std::vector<element*> document::elements(const std::wstring& tag) const
{
    std::vector<element*> found;
    if (!root_)
        return found;
    if (tag == L"*" || root_->is(lower_text(tag).c_str()))
        found.push_back(root_.get());
    root_->collect(lower_text(tag), found);
    return found;
}

element* document::element_by_id(const std::wstring& id) const
{
    for (element* e : elements())
        if (e->text_attribute(L"id") == id)
            return e;
    return nullptr;
}

element* document::element_by_name(const std::wstring& name) const
{
    for (element* e : elements())
        if (e->text_attribute(L"name") == name)
            return e;
    return nullptr;
}

browser* document::add_frame(element* frame_element, hvcom::com_object<document>* content, bool accessible)
{
    auto frame = browser::create();
    frame->container_ = this;
    frame->frame_element_ = frame_element;
    frame->accessible_ = accessible;
    if (content) {
        frame->show(content);
        content->log_ = log_;
    }
    if (frame_element)
        frame_element->frame_browser_ = frame.get();
    embeddings_.emplace_back(static_cast<IWebBrowser2*>(frame.get()));
    frames_.push_back({ standin_ptr<element>(static_cast<hvcom::com_object<element>*>(frame_element)), frame });
    return frame.get();
}

void document::add_embedded_object() { embeddings_.emplace_back(static_cast<IDispatch*>(make<embedded_object>().get())); }

std::vector<browser*> document::frames() const
{
    std::vector<browser*> found;
    for (const auto& f : frames_)
        found.push_back(f.frame.get());
    return found;
}

std::wstring document::title_text() const
{
    const auto titles = elements(L"title");
    return titles.empty() ? std::wstring() : titles.front()->text_content();
}

// --- IHTMLDocument2 ---

HRESULT document::collection(const std::wstring& tag, IHTMLElementCollection** p)
{
    try {
        return element_collection::hand_out(elements(tag), p, this);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT document::get_all(IHTMLElementCollection** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_all"))
        return hr;
    return collection(L"*", p);
}

HRESULT document::get_forms(IHTMLElementCollection** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_forms"))
        return hr;
    return collection(L"form", p);
}

HRESULT document::get_body(IHTMLElement** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_body"))
        return hr;
    return hand_out_element<IHTMLElement>(body(), p);
}

HRESULT document::get_activeElement(IHTMLElement** p)
{
    if (p)
        *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_activeElement"))
        return hr;
    return active_.copy_to(p);
}

HRESULT document::get_title(BSTR* p)
{
    return answer_text(faults_, L"get_title", p, [&] { return title_text(); });
}

HRESULT document::get_readyState(BSTR* p)
{
    return answer_text(faults_, L"get_readyState", p, [&] { return ready_state_; });
}

HRESULT document::get_URL(BSTR* p)
{
    return answer_text(faults_, L"get_URL", p, [&] { return url_; });
}

HRESULT document::get_parentWindow(IHTMLWindow2** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_parentWindow"))
        return hr;
    if (!window_)
        return E_ACCESSDENIED;
    *p = static_cast<IHTMLWindow2*>(window_.get());
    (*p)->AddRef();
    return S_OK;
}

// --- IHTMLDocument3 ---

HRESULT document::get_documentElement(IHTMLElement** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_documentElement"))
        return hr;
    return hand_out_element<IHTMLElement>(root_.get(), p);
}

HRESULT document::getElementById(BSTR v, IHTMLElement** pel)
{
    if (!pel)
        return E_POINTER;
    *pel = nullptr;
    if (HRESULT hr = faults_.check(L"getElementById"))
        return hr;
    try {
        return hand_out_element<IHTMLElement>(v ? element_by_id(v) : nullptr, pel);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT document::getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl)
{
    if (!pelColl)
        return E_POINTER;
    *pelColl = nullptr;
    if (HRESULT hr = faults_.check(L"getElementsByTagName"))
        return hr;
    if (!v)
        return E_INVALIDARG;
    return collection(v, pelColl);
}

// --- IHTMLDOMNode: the document node ---

HRESULT document::get_nodeType(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = node::document_type;
    return S_OK;
}

HRESULT document::get_parentNode(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    return S_OK;
}

HRESULT document::hasChildNodes(VARIANT_BOOL* fChildren)
{
    if (!fChildren)
        return E_POINTER;
    *fChildren = children_.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT document::get_childNodes(IDispatch** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_childNodes"))
        return hr;
    try {
        auto c = children_collection::create(children_);
        *p = static_cast<IHTMLDOMChildrenCollection*>(c.get());
        (*p)->AddRef();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT document::get_nodeName(BSTR* p) { return hand_out_text(L"#document", p); }

HRESULT document::get_nodeValue(VARIANT* p)
{
    if (!p)
        return E_POINTER;
    VariantInit(p);
    V_VT(p) = VT_NULL;
    return S_OK;
}

HRESULT document::get_firstChild(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = children_.empty() ? nullptr : children_.front()->dom();
    if (*p)
        (*p)->AddRef();
    return S_OK;
}

HRESULT document::get_lastChild(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = children_.empty() ? nullptr : children_.back()->dom();
    if (*p)
        (*p)->AddRef();
    return S_OK;
}

// --- IServiceProvider ---

HRESULT document::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (HRESULT hr = faults_.check(L"QueryService"))
        return hr;
    if (!IsEqualGUID(guidService, SID_SWebBrowserApp) || !browser_)
        return E_NOINTERFACE;
    return static_cast<IWebBrowser2*>(browser_)->QueryInterface(riid, ppvObject);
}

// --- IOleContainer ---

HRESULT document::EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum)
{
    if (!ppenum)
        return E_POINTER;
    *ppenum = nullptr;
    if (HRESULT hr = faults_.check(L"EnumObjects"))
        return hr;
    try {
        std::vector<hvcom::com_ptr<IUnknown>> objects;
        if (grfFlags & OLECONTF_EMBEDDINGS)
            objects = embeddings_;
        auto e = unknown_enumerator::create(std::move(objects));
        *ppenum = static_cast<IEnumUnknown*>(e.get());
        (*ppenum)->AddRef();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT document::LockContainer(WINBOOL) { return S_OK; }

// --- IOleWindow ---

HRESULT document::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = nullptr;
    if (HRESULT hr = faults_.check(L"GetWindow"))
        return hr;
    *phwnd = window_handle();
    return *phwnd ? S_OK : E_FAIL;
}

} // namespace ie_standin
