// Form scanning shared by the hook and the probe: the build puts this text in
// place of a script's line "// @insert form_scan.js". The script defines
// labelOf(el), the label text of a field.

var SKIPPED_TYPES = ['hidden', 'submit', 'button', 'image', 'reset'];

function lower(text) {
  return String(text == null ? '' : text).toLowerCase();
}

function attr(el, name) {
  var value = el.getAttribute(name);
  return value == null ? '' : String(value);
}

function inputType(el) {
  return lower(el.type || 'text');
}

function isPasswordInput(el) {
  return !!el && el.tagName === 'INPUT' && inputType(el) === 'password';
}

function passwordInputs(container) {
  var inputs = container.getElementsByTagName('input');
  var out = [];
  for (var i = 0; i < inputs.length; i++) {
    if (isPasswordInput(inputs[i])) out.push(inputs[i]);
  }
  return out;
}

function fillableInputs(container) {
  var all = container.querySelectorAll('input, select, textarea');
  var out = [];
  for (var i = 0; i < all.length; i++) {
    var el = all[i];
    if (el.tagName === 'INPUT' && SKIPPED_TYPES.indexOf(inputType(el)) >= 0) continue;
    out.push(el);
  }
  return out;
}

function trimmedText(el) {
  return String(el.textContent || '').trim();
}

// The text of the field's label element: the label naming its id, else the
// label enclosing it; null when there is neither.
function labelElementText(el) {
  var id = attr(el, 'id');
  if (id) {
    try {
      var byFor = document.querySelector('label[for="' + id.replace(/"/g, '') + '"]');
      if (byFor) return trimmedText(byFor);
    } catch (e) {}
  }
  var enclosing = el.closest ? el.closest('label') : null;
  return enclosing ? trimmedText(enclosing) : null;
}

function describe(el) {
  var type = el.tagName === 'INPUT' ? (el.type || 'text') : el.tagName === 'TEXTAREA' ? 'textarea' : 'select';
  return {
    id: attr(el, 'id'),
    name: attr(el, 'name'),
    type: String(type),
    autocomplete: attr(el, 'autocomplete'),
    label: labelOf(el),
    value: el.value == null ? '' : String(el.value)
  };
}

// The form's resolved action, read through the prototype so that an input
// named "action" cannot stand in for it.
function formAction(form) {
  try {
    var getter = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
    return String(getter.call(form) || '');
  } catch (e) {
    return '';
  }
}

// One record per form that holds a password input; forms with the same id
// and action count once.
function findLoginForms() {
  var forms = document.getElementsByTagName('form');
  var seen = Object.create(null);
  var out = [];
  for (var i = 0; i < forms.length; i++) {
    var form = forms[i];
    if (passwordInputs(form).length === 0) continue;
    var record = { formId: attr(form, 'id'), action: formAction(form), fields: [] };
    var key = record.formId + '|' + record.action;
    if (seen[key]) continue;
    seen[key] = true;
    record.fields = fillableInputs(form).map(describe);
    out.push(record);
  }
  return out;
}
