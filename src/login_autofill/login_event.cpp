/*
 * Decodes the page scripts' login events, forms and fields from JSON and writes them back as JSON
 * objects. parse_login_form_probe_result trims the raw text, then tries a JSON string holding the
 * event before the text itself. Each try parses the document, refuses it when a one-pass SAX walk
 * meets a repeated member of the event, a form or a field, and only then decodes event, forms and
 * fields through record readers.
 */
#include "login_autofill/login_event.h"

#include <array>
#include <span>

#include "base/text.h"
#include "rpc/json.h"
#include "rpc/record.h"

namespace login_autofill {
namespace {

constexpr std::array<rpc::Field, 3> kFormMembers{{
    {"formId"},
    {"action"},
    {"fields"},
}};

// The indices matter outside this table: child_role takes member 4 as the forms list, and the
// decoder reads texts by index; members marked false default to empty.
constexpr std::array<rpc::Field, 9> kEventMembers{{
    {"kind"},
    {"origin"},
    {"host"},
    {"pageUrl"},
    {"forms", false},
    {"username", false},
    {"password", false},
    {"formAction", false},
    {"pageTitle", false},
}};

// Where a JSON container sits in an event: the records whose repeated
// members are refused, and the lists that hold them.
enum class Role { kEvent, kForms, kForm, kFields, kField, kOther };

// Finds a repeated member of a record of an event (the event, a form, a
// field) in one pass over the text, remembering a few bits per open
// container. The records' own decoders find the same with the source map,
// whose look-ups cost a walk over every repeated key of the document for each
// member of each record: 7,500 fields and one unknown key repeated 87,000
// times took seconds.
class RepeatedMemberFinder {
 public:
  using number_integer_t = rpc::Value::number_integer_t;
  using number_unsigned_t = rpc::Value::number_unsigned_t;
  using number_float_t = rpc::Value::number_float_t;
  using string_t = rpc::Value::string_t;
  using binary_t = rpc::Value::binary_t;

  bool found() const { return found_; }

  bool null() { return value(); }
  bool boolean(bool) { return value(); }
  bool number_integer(number_integer_t) { return value(); }
  bool number_unsigned(number_unsigned_t) { return value(); }
  bool number_float(number_float_t, const string_t&) { return value(); }
  bool string(string_t&) { return value(); }
  bool binary(binary_t&) { return value(); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Sets one bit per known member of the current record. A member name met twice sets found_ and
  // returns false, which stops the parse. Lists and other containers have no members, so their
  // keys only reset key to -1.
  bool key(string_t& k) {
    Frame& frame = stack_.back();
    frame.key = -1;
    const std::span<const rpc::Field> members = members_of(frame.role);
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name != k) continue;
      if (frame.seen & (1u << i)) {
        found_ = true;
        return false;
      }
      frame.seen |= 1u << i;
      frame.key = static_cast<int>(i);
    }
    return true;
  }

 private:
  struct Frame {
    Role role;
    bool object;
    unsigned seen = 0;  // members of the record met so far, by index
    int key = -1;       // the member whose value comes next, by index
    int index = 0;      // the next element's index, in an array
  };

  static std::span<const rpc::Field> members_of(Role role) {
    switch (role) {
      case Role::kEvent: return kEventMembers;
      case Role::kForm: return kFormMembers;
      case Role::kField: return form_field_members();
      default: return {};
    }
  }

  // The role of the container that opens next, from where it stands.
  Role child_role() const {
    // With no open container, the next one is the document's root, taken as the event.
    if (stack_.empty()) return Role::kEvent;
    const Frame& parent = stack_.back();
    // An object's child belongs to the member just keyed, an array's child to its position. In
    // {"forms":[{"fields":[{}]}]} the root is kEvent, the array under key 4 is kForms, its
    // elements kForm, the array under key 2 kFields, and each element there kField.
    const int member = parent.object ? parent.key : parent.index;
    switch (parent.role) {
      case Role::kEvent: return member == 4 ? Role::kForms : Role::kOther;
      case Role::kForms: return parent.object ? Role::kOther : Role::kForm;
      case Role::kForm: return member == 2 ? Role::kFields : Role::kOther;
      case Role::kFields: return parent.object ? Role::kOther : Role::kField;
      default: return Role::kOther;
    }
  }

  bool value() {
    // Every finished value, scalar or container, advances the position of an enclosing array so
    // child_role sees the right index; object frames ignore it.
    if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
    return true;
  }

  bool open(bool object) {
    stack_.push_back({child_role(), object});
    return true;
  }

  // Calling value after the pop counts the closed container as one element of its parent array.
  bool close() {
    stack_.pop_back();
    return value();
  }

  std::vector<Frame> stack_;
  bool found_ = false;
};

bool has_repeated_member(std::string_view text) {
  RepeatedMemberFinder finder;
  // A parse error stops the walk with found still false; the caller only reaches this after the
  // document has already parsed.
  rpc::Value::sax_parse(text.begin(), text.end(), &finder);
  return finder.found();
}

std::optional<LoginAutofillEvent> event_from_text(std::string_view text) {
  auto doc = rpc::parse_document(text);
  // Decoding gets no source map, so repeated members are refused here by the one-pass finder
  // instead.
  if (!doc || has_repeated_member(text)) return std::nullopt;
  auto event = decode_autofill_event(doc->value);
  if (!event) return std::nullopt;
  return std::move(*event);
}

}  // namespace

Result<LoginFormInfo> decode_form_info(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "LoginFormInfo", kFormMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginFormInfo form;
  auto form_id = reader->string_or(0, {});
  if (!form_id) return fail(std::move(form_id).error());
  auto action = reader->string_or(1, {});
  if (!action) return fail(std::move(action).error());
  auto fields =
      reader->list<LoginFormField>(2, [&](const rpc::Value& v) { return decode_form_field(v, source); });
  if (!fields) return fail(std::move(fields).error());
  return LoginFormInfo{std::move(*form_id), std::move(*action), std::move(*fields)};
}

Result<LoginAutofillEvent> decode_autofill_event(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "LoginAutofillEvent", kEventMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginAutofillEvent event;
  // Pairs of member index and target string; index 4, the forms list, is decoded separately below.
  const std::pair<std::size_t, std::string*> texts[] = {
      {0, &event.kind},     {1, &event.origin},   {2, &event.host},        {3, &event.page_url},
      {5, &event.username}, {6, &event.password}, {7, &event.form_action}, {8, &event.page_title},
  };
  for (const auto& [i, target] : texts) {
    auto text = reader->string_or(i, {});
    if (!text) return fail(std::move(text).error());
    *target = std::move(*text);
  }
  auto forms = reader->list<LoginFormInfo>(4, [&](const rpc::Value& v) { return decode_form_info(v, source); });
  if (!forms) return fail(std::move(forms).error());
  event.forms = std::move(*forms);
  return event;
}

rpc::Json to_json(const LoginAutofillEvent& event) {
  rpc::Json forms = rpc::Json::array();
  for (const LoginFormInfo& form : event.forms) {
    rpc::Json fields = rpc::Json::array();
    for (const LoginFormField& field : form.fields) fields.push_back(to_json(field));
    rpc::Json json = rpc::Json::object();
    json["action"] = form.action;
    json["fields"] = std::move(fields);
    json["formId"] = form.form_id;
    forms.push_back(std::move(json));
  }
  rpc::Json json = rpc::Json::object();
  json["formAction"] = event.form_action;
  json["forms"] = std::move(forms);
  json["host"] = event.host;
  json["kind"] = event.kind;
  json["origin"] = event.origin;
  json["pageTitle"] = event.page_title;
  json["pageUrl"] = event.page_url;
  json["password"] = event.password;
  json["username"] = event.username;
  return json;
}

std::optional<LoginAutofillEvent> parse_login_form_probe_result(std::string_view raw) {
  if (!base::is_valid_utf8(raw)) return std::nullopt;
  const std::string_view text = base::trim_unicode_whitespace(raw);
  // These texts stand for no value and answer nothing before any parse.
  if (text.empty() || text == "undefined" || text == "null") return std::nullopt;
  // A JSON string whose content decodes as an event wins; otherwise the trimmed text itself is
  // tried, so an event object given directly still works.
  if (auto doc = rpc::parse_document(text); doc && doc->value.is_string()) {
    if (auto event = event_from_text(doc->value.get_ref<const std::string&>())) return event;
  }
  return event_from_text(text);
}

}  // namespace login_autofill
