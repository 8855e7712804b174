(function() {
  var assignments = __ORVANTA_FILL_ASSIGNMENTS__;
  // Fills one stored login into the page. Each assignment names its target
  // by id, then name, then type; values go through the native value setter
  // and the events a typing user causes, so that page frameworks see them.
  // The fill runs again after 120 and 400 ms for pages that re-render their
  // login form right after showing it. Never throws into the page.
  var NOT_TEXT_TYPES = ['password', 'hidden', 'submit', 'button', 'checkbox', 'radio', 'image', 'reset'];
  var used = [];

  function typeOf(el) {
    return String(el.type || 'text').toLowerCase();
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

  function byName(name) {
    var named = [];
    try {
      named = document.querySelectorAll('[name="' + name.replace(/"/g, '\\"') + '"]');
    } catch (e) {}
    for (var i = 0; i < named.length; i++) {
      var el = fillable(named[i]);
      if (el) return el;
    }
    return null;
  }

  function byType(wantPassword) {
    var all = document.querySelectorAll('input, textarea');
    var hidden = null;
    for (var i = 0; i < all.length; i++) {
      var el = all[i];
      if (used.indexOf(el) >= 0) continue;
      var type = typeOf(el);
      if (wantPassword ? type !== 'password' : NOT_TEXT_TYPES.indexOf(type) >= 0) continue;
      if (el.offsetParent !== null) return el;
      if (!hidden) hidden = el;
    }
    return hidden;
  }

  function resolve(a) {
    var el = null;
    if (a.id) el = fillable(document.getElementById(a.id));
    if (!el && a.name) el = byName(a.name);
    if (!el) el = byType(String(a.fieldType || '').toLowerCase() === 'password');
    return el;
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
    if (!el || value == null) return;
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

  function applyAll() {
    used = [];
    for (var i = 0; i < assignments.length; i++) {
      try {
        var el = resolve(assignments[i]);
        if (el) used.push(el);
        setVal(el, assignments[i].value);
      } catch (e) {}
    }
  }

  try {
    applyAll();
    setTimeout(applyAll, 120);
    setTimeout(applyAll, 400);
  } catch (e) {}
})();
