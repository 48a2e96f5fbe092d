#pragma once
// The page-control layer: the input controls of a live page (text, password, checkbox and list
// controls of the page and of every frame in it that lets us in), their classification, labels
// and paths, and finding the control that a manifest field names.
//
// A document-model call counts as done only when it answers S_OK; a failed one is traced
// through CHECK_HR and that element, frame or step is passed over, so one bad element never
// stops an enumeration. The value of a password control is never read.
#include "include_extension/control_kinds.h"
#include "include_extension/control_paths.h"
#include "manifest/manifest.h"
#include "support/com/com_ptr.h"

#include <windows.h>
#include <mshtml.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#define COOKIE_IECONTROLTYPE L"hvieagent_iecontroltype"

namespace ffagent {
struct datatofillin_t;
struct profileitem_t;
} // namespace ffagent

// The document-free part of a control. Texts are UTF-8.
struct ffcontrolinfo {
    int32_t kind = controlkind_unknown;
    int32_t memid = -1;        // tick count when the control got its path; training keeps it
    std::string top;           // address of the page (only in a controllist_t built with one)
    std::string parent;        // URL of the frame document that holds it; empty in the page itself
    std::string form;          // the form's "name", else its "id"; empty without either
    std::string path;          // control path
    std::string displayname;   // label text
    std::string value;         // the value; "1"/"0" for a checkbox; a list's selected option text
    std::vector<std::string> options;   // a list's option texts
};

class label_index_t;

// One control of a live page: the info part, the element's "name" and "id", and the element.
class ffcontrol : public ffcontrolinfo {
public:
    // Classifies the node and fills the record; the path's texts go into table. kind stays 0
    // when the node is not a usable control (another element, invisible, without name and id).
    // A visible control of a known kind has its kind stored on the element.
    ffcontrol(IHTMLDOMNode* node, nametable_t& table);

    // The element as IHTMLElement; null when it offers none.
    hvcom::com_ptr<IHTMLElement> getDOMElement() const;
    IHTMLDOMNode* node() const { return m_domelement.get(); }
    bool isVisible() const;

    // Finds and stores the label text (displayname unchanged when none is found). S_OK;
    // E_POINTER when the node is no element; E_FAIL when its document cannot be reached, or in
    // the LABEL stage when the control has neither name nor id. labels, when given, is the
    // index of the document's LABEL elements shared by the controls of one list.
    HRESULT label(label_index_t* labels = nullptr);

    // Where the control is on the screen; all 0 when its element cannot say. Always S_OK.
    HRESULT screenrect(RECT& rect) const;

    // Writes the item's value into the element: a text or password control takes it as its
    // value, a checkbox is checked exactly for "1", a list selects the option whose text is the
    // value in any letter case (none when no option has it). Other kinds take nothing (S_OK).
    // The result of the write; S_OK for a list.
    HRESULT setvalue(const ffagent::profileitem_t& item) const;

    std::wstring m_esName;   // the element's "name"
    std::wstring m_esId;     // the element's "id"

private:
    void classify_input(IHTMLInputElement* input, std::wstring& form);
    void classify_select(IHTMLSelectElement* select, std::wstring& form);

    hvcom::com_ptr<IHTMLDOMNode> m_domelement;
    bool StopFindLabel = false;   // the label walk met a stop node
    friend class label_walk_t;
};

// The controls of a page and of its frames, in enumeration order, with the name table that
// their paths index into.
class iecontrols {
public:
    explicit iecontrols(IHTMLDocument2* document);

    std::vector<ffcontrol> controls;
    nametable_t nametable;

    // The first control that is the field's control (form_table: split_path of the form's names).
    const ffcontrol* findcontrol(const field_t& field, const nametable_t& form_table) const;
    // The form has fields, at least one of them fillable, and every fillable one has a control.
    bool hasform(const form_t& form) const;
    // The screen rectangle of the field's control; E_FAIL (rect untouched) when there is none.
    HRESULT controlrect(const field_t& field, const nametable_t& form_table, RECT& rect) const;

    // Fills the manifest's selected form with the data and submits it when the data asks.
    // E_POINTER when no form is selected; otherwise what fill answers.
    HRESULT send(const manifest_t& manifest, const ffagent::datatofillin_t& data) const;
    // Writes each fillable field's value into its control, in field order, and stops at the
    // first field without a control or a written value (earlier values stay on the page). With
    // every field written (S_OK) and submitprofile 1, submits the form. E_FAIL, or the failed
    // write, for an unresolved field or a form without fillable fields; E_POINTER when the
    // submit finds nothing to submit with.
    HRESULT fill(const form_t& form, const ffagent::datatofillin_t& data) const;

private:
    // The first control of each decoded full name, and of each form-and-id part of one, as
    // matching compares them. Built on first use, so a list decodes each control once and finds
    // a field's control in one look-up, however many fields and forms ask.
    struct match_index_t {
        std::size_t built_for = static_cast<std::size_t>(-1);   // controls.size() when built
        std::unordered_map<std::string, std::size_t> by_fullname;
        std::unordered_map<std::string, std::size_t> by_form_and_id;
    };
    const match_index_t& match_index() const;
    mutable match_index_t m_index;
};

// A document-free copy of a page's controls, labels computed on the way.
class controllist_t {
public:
    controllist_t() = default;
    controllist_t(iecontrols& page, const std::string& top);

    bool haspassword() const;

    std::vector<ffcontrolinfo> controls;
    // The "name" and "id" of each password control (UTF-8): what a form sent by GET puts into
    // the page address beside the typed password.
    std::vector<std::string> password_names;
    std::string extra_text;    // left empty here; callers carry their own along with the list
    int32_t extra_number = 0;
};

// A field that filling and recognition look for: in use and not a button.
bool field_fillable(const field_t& field);
// The control is the field's control: their full names agree, or the field's ends with '.' and
// names the control's form and id.
bool control_matches_field(const nametable_t& list_table, const field_t& field, const ffcontrol& control,
                           const nametable_t& form_table);

namespace CIEControl {
// The kind an earlier classification stored on the element; 0 when there is none.
int32_t getStoredType(IHTMLElement* element);
} // namespace CIEControl

namespace abs_element {
// Invisible: offsetWidth 0, or offsetHeight 0 under a non-zero width. A failed read counts as
// visible.
bool getVisibility(IHTMLElement* element);
} // namespace abs_element

// An attribute's value as text (getAttribute with flag 2); E_UNEXPECTED, value untouched, when
// it is not a string.
HRESULT get_string_attribute(IHTMLElement* element, const wchar_t* name, std::wstring& value);
