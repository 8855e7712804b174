// Form scanning shared by the hook, the probe and the fill script: the build
// puts this text in place of a script's line "// @insert form_scan.js". The
// script defines labelOf(el), the label text of a field.
//
// A login "container" is a FORM element holding a password input (or, for the
// first step of a two-step login, a user-name input alone), or for logins
// built without a form element the nearest ancestor of a password input that
// also holds a text-like input. Open shadow roots are searched like the
// document.

var SKIPPED_TYPES = ['hidden', 'submit', 'button', 'image', 'reset'];
var NOT_A_USER_INPUT = ['password', 'hidden', 'submit', 'button', 'checkbox', 'radio', 'image', 'reset', 'file',
  'range', 'color', 'search'];
var MAX_CONTAINER_LEVELS = 6;
// Names, ids and labels of password inputs that take a new password (sign-up
// and change-password forms), and of inputs that hold the current one.
var NEW_PASSWORD_HINT = /new|confirm|repeat|retype|re-enter|again|verify|neu|best[aä]tig|wiederhol|nouveau|nuev|新|確認|再入力/i;
var CURRENT_PASSWORD_HINT = /(^|[^a-z])(current|old|existing)|actuel|aktuell|alte[sn]?([^a-z]|$)|現在/i;
// Inputs whose name says they hold a user name on the first step of a
// two-step login (an e-mail address alone is a newsletter as often).
var USER_STEP_HINT = /user|login|identifier|account|signin|logon/i;

// Inputs that were password inputs once: a "show password" button turns them
// into text inputs without changing what they hold.
var wasPassword = typeof WeakSet === 'function' ? new WeakSet() : null;

function lower(text) {
  return String(text == null ? '' : text).toLowerCase();
}

function attr(el, name) {
  var value = el.getAttribute ? el.getAttribute(name) : null;
  return value == null ? '' : String(value);
}

function inputType(el) {
  return lower(el.type || 'text');
}

function isPasswordInput(el) {
  if (!el || el.tagName !== 'INPUT') return false;
  if (inputType(el) === 'password') {
    if (wasPassword) wasPassword.add(el);
    return true;
  }
  return !!wasPassword && wasPassword.has(el) && inputType(el) === 'text';
}

// `root` and the open shadow roots below it.
function rootsUnder(root) {
  var out = [root];
  var all = root.querySelectorAll('*');
  for (var i = 0; i < all.length; i++) {
    if (all[i].shadowRoot) out = out.concat(rootsUnder(all[i].shadowRoot));
  }
  return out;
}

// The document's roots while one scan runs: a scan asks for them several
// times, and finding them walks the whole document.
var documentRoots = null;

function withDocumentRoots(scan) {
  documentRoots = rootsUnder(document);
  try {
    return scan();
  } finally {
    documentRoots = null;
  }
}

// Every element under `root` matching `selector`, open shadow roots included.
function deepAll(root, selector) {
  var roots = root === document && documentRoots ? documentRoots : rootsUnder(root);
  var out = [];
  for (var r = 0; r < roots.length; r++) {
    var found = roots[r].querySelectorAll(selector);
    for (var i = 0; i < found.length; i++) out.push(found[i]);
  }
  return out;
}

function passwordInputs(container) {
  return deepAll(container, 'input').filter(isPasswordInput);
}

function isVisible(el) {
  try {
    if (el.getClientRects().length === 0) return false;
    var style = getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none' && Number(style.opacity) !== 0;
  } catch (e) {
    return true;
  }
}

function fillableInputs(container) {
  return deepAll(container, 'input, select, textarea').filter(function (el) {
    return !(el.tagName === 'INPUT' && SKIPPED_TYPES.indexOf(inputType(el)) >= 0);
  });
}

// The fields worth reporting: where some are visible, the invisible ones
// (honeypots, a hidden copy for small screens) are left out; a container
// shown later (a closed dialog) keeps them all.
function reportedInputs(container) {
  var all = fillableInputs(container);
  var visible = all.filter(isVisible);
  return visible.length > 0 ? visible : all;
}

function trimmedText(el) {
  return String(el.textContent || '').trim();
}

function rootOf(el) {
  return el.getRootNode ? el.getRootNode() : document;
}

// The text of the field's label element: the label naming its id, else the
// label enclosing it; null when there is neither.
function labelElementText(el) {
  var id = attr(el, 'id');
  if (id) {
    try {
      var byFor = rootOf(el).querySelector('label[for="' + id.replace(/"/g, '') + '"]');
      if (byFor) return trimmedText(byFor);
    } catch (e) {}
  }
  var enclosing = el.closest ? el.closest('label') : null;
  return enclosing ? trimmedText(enclosing) : null;
}

function hintOf(el) {
  return [attr(el, 'name'), attr(el, 'id'), labelOf(el)].join(' ');
}

// "new" for an input that takes a new password, "current" for one that
// holds the present one, "" when it does not say.
function passwordRole(el) {
  var ac = lower(attr(el, 'autocomplete'));
  if (ac.indexOf('current-password') >= 0) return 'current';
  if (ac.indexOf('new-password') >= 0) return 'new';
  var hint = hintOf(el);
  if (CURRENT_PASSWORD_HINT.test(hint)) return 'current';
  if (NEW_PASSWORD_HINT.test(hint)) return 'new';
  return '';
}

function describe(el) {
  var type = el.tagName === 'INPUT' ? (el.type || 'text') : el.tagName === 'TEXTAREA' ? 'textarea' : 'select';
  if (isPasswordInput(el)) type = 'password';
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

function isUserInput(el) {
  return el.tagName === 'INPUT' && NOT_A_USER_INPUT.indexOf(inputType(el)) < 0 && !isPasswordInput(el);
}

// The user-name input of a two-step login's first step: the only visible
// text-like input of its form, named or marked as a user name.
function userStepInput(form) {
  var candidates = deepAll(form, 'input').filter(isUserInput).filter(isVisible);
  if (candidates.length !== 1) return null;
  var el = candidates[0];
  if (lower(attr(el, 'autocomplete')).indexOf('username') >= 0) return el;
  return USER_STEP_HINT.test(attr(el, 'name') + ' ' + attr(el, 'id')) ? el : null;
}

function hasUserInput(node) {
  return deepAll(node, 'input').some(isUserInput);
}

// The element that holds a form-less password input and its user-name
// input: the nearest ancestor (at most six levels up, below the body) that
// contains another text-like input; else the body.
function looseContainer(input) {
  var node = input.parentElement;
  for (var level = 0; level < MAX_CONTAINER_LEVELS && node && node !== document.body; level++) {
    if (hasUserInput(node)) return node;
    node = node.parentElement || (node.parentNode && node.parentNode.host) || null;
  }
  return document.body;
}

// The login containers of the document, in document order: forms first,
// then containers of form-less password inputs. Each is {el, form, fields,
// userStep}; forms with the same id and action count once.
function loginContainers() {
  return withDocumentRoots(findContainers);
}

function findContainers() {
  var out = [];
  var seen = Object.create(null);
  var forms = deepAll(document, 'form');
  for (var i = 0; i < forms.length; i++) {
    var form = forms[i];
    var hasPassword = passwordInputs(form).length > 0;
    var userStep = hasPassword ? null : userStepInput(form);
    if (!hasPassword && !userStep) continue;
    var key = attr(form, 'id') + '|' + formAction(form);
    if (seen[key]) continue;
    seen[key] = true;
    out.push({ el: form, form: true, userStep: !!userStep });
  }
  var used = [];
  var loose = passwordInputs(document);
  for (var p = 0; p < loose.length; p++) {
    if (loose[p].form || (loose[p].closest && loose[p].closest('form'))) continue;
    var container = looseContainer(loose[p]);
    if (!container || used.indexOf(container) >= 0) continue;
    used.push(container);
    out.push({ el: container, form: false, userStep: false, password: loose[p] });
  }
  return out;
}

function recordOf(container) {
  var fields = reportedInputs(container.el);
  if (container.password && fields.every(function (el) { return !isPasswordInput(el); })) {
    fields.push(container.password);
  }
  return {
    formId: container.form ? attr(container.el, 'id') : '',
    action: container.form ? formAction(container.el) : '',
    fields: fields.map(describe)
  };
}

function findLoginForms() {
  return loginContainers().map(recordOf);
}

// The host as stored logins name it: lower-case, without trailing dots and
// without one leading "www.".
function comparableHost(host) {
  var h = lower(host).replace(/\.+$/, '');
  return h.length > 3 && h.indexOf('www.') === 0 ? h.slice(4) : h;
}
