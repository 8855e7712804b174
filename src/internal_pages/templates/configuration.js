// The configuration page. `cfg` (the page data) is defined before this
// script; esc, showStatus and go come from the shared page helpers.
(function () {
  "use strict";

  // The settings' defaults and the Ask AI providers come with the page data.
  const DEFAULTS = cfg.defaults;
  const PROVIDERS = cfg.aiProviders;
  const OTHER_MODEL = "__other__";

  const $ = (id) => document.getElementById(id);
  const status = $("status");
  const text = (id) => ($(id) ? $(id).textContent : "");

  function stringOr(value, fallback) {
    return typeof value === "string" ? value : fallback;
  }

  // Sets a select to `value`, or to `fallback` when no option has it.
  function choose(select, value, fallback) {
    select.value = stringOr(value, fallback);
    if (select.selectedIndex < 0) select.value = fallback;
  }

  function retentionFromCfg() {
    const days = parseInt(String(cfg.historyRetentionDays), 10);
    return days > 0 ? days : DEFAULTS.historyRetentionDays;
  }

  function syncRetention() {
    $("historyRetentionDays").disabled = !$("historyAutoClear").checked;
  }

  function syncDohCustomRow() {
    $("dohCustomRow").hidden = $("dohResolver").value !== "custom";
  }

  function fillGeneral() {
    $("homeUrl").value = stringOr(cfg.homeUrl, DEFAULTS.homeUrl);
    choose($("searchEngine"), cfg.searchEngine, DEFAULTS.searchEngine);
    choose($("tabLayout"), cfg.tabLayout, DEFAULTS.tabLayout);
    $("autoHideChrome").checked = cfg.autoHideChrome === true;
    $("historyAutoClear").checked = cfg.historyAutoClear !== false;
    $("historyRetentionDays").value = String(retentionFromCfg());
    // A stored theme the list does not know leaves the list without a choice.
    if ("themeId" in cfg) $("themeId").value = stringOr(cfg.themeId, DEFAULTS.themeId);
    syncRetention();
  }

  function fillDoh() {
    $("dohEnabled").checked = cfg.dohEnabled !== false;
    $("dohResolver").value = stringOr(cfg.dohResolver, DEFAULTS.dohResolver);
    $("dohCustomUrl").value = stringOr(cfg.dohCustomUrl, "");
    syncDohCustomRow();
  }

  // ---- Ask AI ----

  const ai = {
    lists: {},          // provider -> {models, error, recommended} from the shell
    asked: {},          // provider -> a model list was asked for
    keyCleared: false,  // "Clear saved key" was pressed since the last fill
    suggestion: "",     // what the model field was last filled with
    keyTimer: 0,
  };
  const modelNoteDefault = text("aiModelNote");

  const provider = () => $("aiProvider").value || "off";
  const providerOf = (p) => PROVIDERS.find((known) => known.id === p);
  const isKeyProvider = (p) => !!(providerOf(p) && providerOf(p).needsKey);
  const suggestedModel = (p) => (providerOf(p) ? providerOf(p).suggestedModel : undefined);
  const isReady = (p) => !!(cfg.aiReady && cfg.aiReady[p] === true);
  const savedModel = (p) => stringOr(cfg.aiModels && cfg.aiModels[p], "");
  // Ollama names "llama3.2" and "llama3.2:latest" the same model.
  const sameModel = (a, b) => a === b || a === b + ":latest" || b === a + ":latest";

  function setNote(message, cls) {
    const note = $("aiModelNote");
    note.textContent = message;
    note.classList.remove("warn", "err");
    if (cls) note.classList.add(cls);
  }

  function askShell(request, p) {
    window.location.hash = "orvanta-" + request + "?provider=" + encodeURIComponent(p) + "&n=" + Date.now();
  }

  function requestModels(p) {
    ai.asked[p] = true;
    delete ai.lists[p];
    askShell("ai-models", p);
    renderModels();
  }

  function addOption(select, value, label, disabled) {
    const option = document.createElement("option");
    option.value = value;
    option.textContent = label;
    option.disabled = !!disabled;
    select.appendChild(option);
    return option;
  }

  // Rebuilds the model list of the selected provider from the shell's answer
  // (or the suggested model) and selects what the model field holds.
  function renderModels() {
    const p = provider();
    const select = $("aiModelSelect");
    const field = $("aiModel");
    select.textContent = "";
    if (p === "off") return;
    const answer = ai.lists[p];
    const fromShell = !!(answer && answer.models.length);
    const recommended = fromShell ? answer.recommended : "";
    let models = fromShell ? answer.models.slice() : [{ id: suggestedModel(p), label: suggestedModel(p) }];
    const first = models.findIndex((m) => recommended && sameModel(m.id, recommended));
    if (first > 0) models.unshift(models.splice(first, 1)[0]);

    const listed = (id) => models.some((m) => sameModel(m.id, id));
    const saved = savedModel(p);
    let typed = field.value.trim();
    let retired = false;
    if (fromShell && saved && !listed(saved) && (typed === "" || typed === saved)) {
      retired = true;
      typed = models[0].id;
      field.value = typed;
    }

    for (const m of models) {
      let label = m.label !== m.id ? m.label + " (" + m.id + ")" : m.id;
      if (recommended && sameModel(m.id, recommended)) label += " — " + text("aiTextRecommended");
      addOption(select, m.id, label);
    }
    if (retired) addOption(select, saved, saved + " — " + text("aiTextGone"), true);
    if (typed && !listed(typed) && !(retired && typed === saved)) addOption(select, typed, typed);
    addOption(select, OTHER_MODEL, text("aiTextOther"));

    const match = Array.from(select.options).find((o) => !o.disabled && o.value !== OTHER_MODEL && sameModel(o.value, typed));
    if (match) {
      select.value = match.value;
    } else if (typed === "" && select.options.length > 1) {
      select.selectedIndex = 0;
      field.value = select.value;
    } else {
      select.value = OTHER_MODEL;
    }
    field.hidden = select.value !== OTHER_MODEL;

    if (retired) setNote(text("aiTextRetired"), "warn");
    else if (answer && answer.error) setNote(answer.error, "err");
    else if (fromShell) setNote(text("aiTextLive"));
    else if (ai.asked[p] && !answer) setNote(text("aiTextLoading"));
    else setNote(modelNoteDefault);
  }

  function syncAi(fillDefaults) {
    const p = provider();
    for (const guide of document.querySelectorAll(".ai-guide")) guide.hidden = guide.dataset.provider !== p;
    $("aiModelRow").hidden = p === "off";
    $("aiTestRow").hidden = p === "off";
    $("aiKeyRow").hidden = !isKeyProvider(p);
    $("aiBaseRow").hidden = p !== "ollama";
    const keySaved = isKeyProvider(p) && isReady(p) && !ai.keyCleared;
    $("aiKeySavedNote").hidden = !keySaved;
    $("aiClearKeyBtn").hidden = !keySaved;
    if (fillDefaults && p !== "off") {
      const field = $("aiModel");
      const suggestion = savedModel(p) || suggestedModel(p);
      if (field.value.trim() === "" || field.value === ai.suggestion) field.value = suggestion;
      ai.suggestion = suggestion;
      if (p === "ollama" && $("aiBaseUrl").value.trim() === "") {
        $("aiBaseUrl").value = stringOr(cfg.aiBases && cfg.aiBases.ollama, "") || DEFAULTS.ollamaAddress;
      }
    }
    renderModels();
    if ((isReady(p) || p === "ollama") && !ai.asked[p]) requestModels(p);
  }

  function fillAi() {
    choose($("aiProvider"), cfg.aiProvider, "off");
    const p = provider();
    $("aiModel").value = stringOr(cfg.aiModels && cfg.aiModels[p], "") || stringOr(cfg.aiModel, "");
    $("aiBaseUrl").value = stringOr(cfg.aiBases && cfg.aiBases.ollama, "") || stringOr(cfg.aiBaseUrl, "");
    $("aiKey").value = "";
    ai.keyCleared = false;
    ai.suggestion = "";
    syncAi(true);
  }

  window.__orvantaAiModels = function (p, models, error, recommended) {
    const list = Array.isArray(models) ? models : [];
    ai.lists[p] = {
      models: list
        .filter((m) => m && m.id !== undefined && m.id !== null && String(m.id) !== "")
        .map((m) => ({ id: String(m.id), label: m.label ? String(m.label) : String(m.id) })),
      error: error ? String(error) : "",
      recommended: recommended ? String(recommended) : "",
    };
    if (p === provider()) renderModels();
  };

  window.__orvantaAiTest = function (p, ok, message) {
    if (p !== provider()) return;
    const result = $("aiTestResult");
    result.classList.remove("ok", "err");
    result.textContent = ok ? "✓ " + message : String(message);
    result.classList.add(ok ? "ok" : "err");
    $("aiTestBtn").disabled = false;
  };

  $("aiProvider").addEventListener("change", () => {
    $("aiKey").value = "";
    $("aiModel").value = "";
    ai.keyCleared = false;
    syncAi(true);
  });
  $("aiModelSelect").addEventListener("change", () => {
    const select = $("aiModelSelect");
    const field = $("aiModel");
    if (select.value === OTHER_MODEL) {
      field.hidden = false;
      field.value = "";
      field.focus();
    } else {
      field.hidden = true;
      field.value = select.value;
    }
  });
  $("aiKey").addEventListener("input", () => {
    clearTimeout(ai.keyTimer);
    if ($("aiKey").value.trim().length < 8) return;
    ai.keyTimer = setTimeout(() => requestModels(provider()), 400);
  });
  $("aiBaseUrl").addEventListener("change", () => {
    if (provider() === "ollama") requestModels("ollama");
  });
  $("aiClearKeyBtn").addEventListener("click", () => {
    ai.keyCleared = true;
    $("aiKey").value = "";
    syncAi(false);
  });
  $("aiTestBtn").addEventListener("click", () => {
    const result = $("aiTestResult");
    $("aiTestBtn").disabled = true;
    result.classList.remove("ok", "err");
    result.textContent = text("aiTextTesting");
    askShell("ai-test", provider());
  });
  for (const button of document.querySelectorAll(".ai-pill__remove")) {
    button.addEventListener("click", () => {
      if (window.confirm(button.dataset.name + "\n\n" + text("aiTextRemove"))) {
        go("ai-remove", { provider: button.dataset.provider });
      }
    });
  }

  // ---- Saving ----

  function retentionToSend() {
    let days = parseInt($("historyRetentionDays").value, 10);
    if (!days) days = DEFAULTS.historyRetentionDays;  // empty, unreadable or 0
    return String(Math.min(3650, Math.max(1, days)));
  }

  const dohAtLoad = (() => {
    fillDoh();
    return $("dohEnabled").checked;
  })();

  function saveObject() {
    const object = {
      home_url: $("homeUrl").value.trim() || DEFAULTS.homeUrl,
      search_engine: $("searchEngine").value || DEFAULTS.searchEngine,
      chrome_auto_hide: $("autoHideChrome").checked ? "1" : "0",
      history_auto_clear_enabled: $("historyAutoClear").checked ? "1" : "0",
      history_retention_days: retentionToSend(),
      tab_layout: $("tabLayout").value || DEFAULTS.tabLayout,
      theme: $("themeId").value || DEFAULTS.themeId,
      doh_resolver: $("dohResolver").value || DEFAULTS.dohResolver,
      doh_custom_url: $("dohCustomUrl").value.trim(),
      ai_provider: provider(),
      ai_model: $("aiModel").value.trim(),
      ai_base_url: $("aiBaseUrl").value.trim(),
    };
    // Left out unless changed, so a profile that never chose keeps the
    // absent setting, which reads as enabled.
    if ($("dohEnabled").checked !== dohAtLoad) object.doh_enabled = $("dohEnabled").checked ? "1" : "0";
    const key = $("aiKey").value.trim();
    if (ai.keyCleared && !key) object.ai_api_key = "";
    else if (key) object.ai_api_key = key;
    return object;
  }

  function base64Utf8(textValue) {
    const bytes = new TextEncoder().encode(textValue);
    let binary = "";
    for (let i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }

  $("saveBtn").addEventListener("click", () => {
    const payload = base64Utf8(JSON.stringify(saveObject()));
    showStatus(status, pageText("saving"), null);
    go("save-configuration", { payload: payload });
  });
  $("resetBtn").addEventListener("click", () => {
    fillGeneral();
    fillDoh();
    fillAi();
    showStatus(status, pageText("formReset"), null);
  });
  $("historyAutoClear").addEventListener("change", syncRetention);
  $("dohResolver").addEventListener("change", syncDohCustomRow);
  for (const button of document.querySelectorAll(".lang-flag")) {
    button.addEventListener("click", () => go("set-language", { code: button.dataset.code || "en" }));
  }
  const makeDefault = $("makeDefaultBtn");
  if (makeDefault) {
    makeDefault.addEventListener("click", () => {
      showStatus(status, pageText("requestingDefault"), null);
      go("make-default-browser", { return: "config" });
    });
  }
  $("networkToolsBtn").addEventListener("click", () => go("open-network-tools"));
  $("openPrivacyBtn").addEventListener("click", () => go("open-privacy"));
  $("editManifestBtn").addEventListener("click", () => go("open-manifest"));

  fillGeneral();
  fillAi();
  // A known outcome is already shown, translated, in the banner at the top.
  if (!document.querySelector(".save-banner")) showStatus(status, cfg.statusMessage, cfg.statusOk);
})();
