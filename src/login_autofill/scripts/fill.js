(function() {
  var assignments = __ORVANTA_FILL_ASSIGNMENTS__;
  var target = __ORVANTA_FILL_TARGET__;
  // Fills one stored login into one login form of the page. `target.hosts`
  // are the hosts the login belongs to: in a document of any other host the
  // script does nothing. `target.formId` and `target.action`, when given,
  // name the form the page reported; otherwise the form that holds the
  // assigned fields is used. Forms that post to a host the login does not
  // belong to are never filled, and nothing outside the chosen form is
  // touched. Each assignment names its field by id, then name, then type,
  // visible fields first; values go through the native value setter and the
  // events a typing user causes, so that page frameworks see them. The fill
  // runs again after 120 and 400 ms for pages that re-render their login
  // form right after showing it; those repeats fill only fields that are
  // still empty, so that what the user typed in the meantime stays. Each
  // pass leaves the keyboard focus where it found it. Never throws into the
  // page.
  var NOT_TEXT_TYPES = ['password', 'hidden', 'submit', 'button', 'checkbox', 'radio', 'image', 'reset', 'search',
    'file', 'range', 'color'];
  var SEARCH_HINT = /search|query|suche|recherche|buscar|検索/i;

  function labelOf(el) {
    var text = labelElementText(el);
    return text !== null ? text : attr(el, 'aria-label') || attr(el, 'placeholder') || '';
  }

  // @insert form_scan.js

  var used = [];

  function hostAllowed(host) {
    var hosts = target.hosts || [];
    return hosts.indexOf(comparableHost(host)) >= 0;
  }

  // A form posting to a host that is neither the page's nor one of the
  // login's is a look-alike placed to catch the login.
  function postsElsewhere(container) {
    if (!container.form) return false;
    try {
      var action = new URL(formAction(container.el), location.href);
      if (action.protocol !== 'http:' && action.protocol !== 'https:') return false;
      var host = comparableHost(action.hostname);
      return host !== comparableHost(location.hostname) && !hostAllowed(host);
    } catch (e) {
      return true;
    }
  }

  function isSearchField(el) {
    if (inputType(el) === 'search' || attr(el, 'role') === 'searchbox') return true;
    if (SEARCH_HINT.test(hintOf(el)) || attr(el, 'name') === 'q') return true;
    return !!(el.closest && el.closest('[role="search"], search'));
  }

  // Component libraries put the id on a wrapper around the real input.
  function fillable(el) {
    if (!el) return null;
    if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') return el;
    try {
      return el.querySelector('input, textarea');
    } catch (e) {
      return null;
    }
  }

  function quoted(text) {
    return '"' + String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
  }

  // The first element of `list` that is visible, else the first one.
  function preferVisible(list) {
    for (var i = 0; i < list.length; i++) {
      if (isVisible(list[i])) return list[i];
    }
    return list.length ? list[0] : null;
  }

  function byAttribute(container, name, value) {
    var found = [];
    try {
      var named = deepAll(container, '[' + name + '=' + quoted(value) + ']');
      for (var i = 0; i < named.length; i++) {
        var el = fillable(named[i]);
        if (el && used.indexOf(el) < 0) found.push(el);
      }
    } catch (e) {}
    return preferVisible(found);
  }

  // Password inputs in order of preference: visible before hidden, the
  // current password before a new one or its confirmation.
  function byType(container, wantPassword) {
    var all = deepAll(container, 'input, textarea').filter(function (el) {
      if (used.indexOf(el) >= 0) return false;
      if (wantPassword) return isPasswordInput(el) && passwordRole(el) !== 'new';
      return NOT_TEXT_TYPES.indexOf(inputType(el)) < 0 && !isPasswordInput(el) && !isSearchField(el);
    });
    return preferVisible(all);
  }

  function resolve(container, a) {
    var el = null;
    if (a.id) el = byAttribute(container.el, 'id', a.id);
    if (!el && a.name) el = byAttribute(container.el, 'name', a.name);
    if (!el) el = byType(container.el, String(a.fieldType || '').toLowerCase() === 'password');
    if (el && String(a.fieldType || '').toLowerCase() !== 'password' && isSearchField(el)) return null;
    return el;
  }

  // How many assignments find their field by id or name in the container.
  function namedMatches(container) {
    var count = 0;
    used = [];
    for (var i = 0; i < assignments.length; i++) {
      var a = assignments[i];
      if ((a.id && byAttribute(container.el, 'id', a.id)) || (a.name && byAttribute(container.el, 'name', a.name))) {
        count++;
      }
    }
    return count;
  }

  function chooseContainer() {
    var candidates = loginContainers().filter(function (c) {
      if (postsElsewhere(c)) return false;
      if (target.formId == null && target.action == null) return true;
      var id = c.form ? attr(c.el, 'id') : '';
      var action = c.form ? formAction(c.el) : '';
      return id === String(target.formId || '') && action === String(target.action || '');
    });
    var best = null;
    var bestScore = -1;
    for (var i = 0; i < candidates.length; i++) {
      var score = namedMatches(candidates[i]) * 2 + (isVisible(candidates[i].el) ? 1 : 0);
      if (score > bestScore) {
        best = candidates[i];
        bestScore = score;
      }
    }
    return best;
  }

  function fire(el, type) {
    try {
      el.dispatchEvent(new Event(type, { bubbles: true }));
    } catch (e) {
      try {
        var ev = document.createEvent('Event');
        ev.initEvent(type, true, true);
        el.dispatchEvent(ev);
      } catch (e2) {}
    }
  }

  function key(el, type) {
    try {
      el.dispatchEvent(new KeyboardEvent(type, { bubbles: true }));
    } catch (e) {
      fire(el, type);
    }
  }

  function setVal(el, value) {
    if (!el || value == null || value === '') return;
    try {
      el.focus();
    } catch (e) {}
    var set = false;
    try {
      var proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      var descriptor = Object.getOwnPropertyDescriptor(proto, 'value');
      if (descriptor && descriptor.set) {
        descriptor.set.call(el, value);
        set = true;
      }
    } catch (e) {}
    if (!set) {
      try {
        el.value = value;
      } catch (e) {}
    }
    fire(el, 'input');
    fire(el, 'change');
    key(el, 'keydown');
    key(el, 'keyup');
    try {
      el.blur();
    } catch (e) {}
  }

  // The element that has the keyboard focus, inside shadow roots too.
  function focusedElement() {
    var el = document.activeElement;
    while (el && el.shadowRoot && el.shadowRoot.activeElement) el = el.shadowRoot.activeElement;
    return el;
  }

  // Filling focuses each field in turn. The user may be typing elsewhere by
  // the time a repeat runs, so the focus goes back to where it was; the pass
  // runs in one task, so no keystroke lands in between.
  function restoreFocus(el) {
    if (!el || el === document.body || el === focusedElement()) return;
    try {
      el.focus();
    } catch (e) {}
  }

  // Every field is found before any is filled: filling changes the page, and
  // looking at a changed page makes the browser lay it out again.
  function applyAll(onlyEmpty) {
    try {
      if (!hostAllowed(location.hostname)) return;
      var container = chooseContainer();
      if (!container) return;
      used = [];
      var fields = [];
      for (var i = 0; i < assignments.length; i++) {
        try {
          if (assignments[i].value == null || assignments[i].value === '') continue;
          var el = resolve(container, assignments[i]);
          if (!el) continue;
          used.push(el);
          if (onlyEmpty && el.value) continue;
          fields.push([el, assignments[i].value]);
        } catch (e) {}
      }
      if (!fields.length) return;
      var focused = focusedElement();
      for (var j = 0; j < fields.length; j++) setVal(fields[j][0], fields[j][1]);
      restoreFocus(focused);
    } catch (e) {}
  }

  try {
    applyAll(false);
    setTimeout(applyAll, 120, true);
    setTimeout(applyAll, 400, true);
  } catch (e) {}
})();
